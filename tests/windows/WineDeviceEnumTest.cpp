// The system's device enumerator (Wine's under the cross build): an empty
// video input category, and a fake camera registered the way capture
// drivers register theirs, listed and bound through COM; tavelo-list.exe on
// both. These tests change the machine's video input category and so run
// one at a time (see CMakeLists.txt).

#include "camera/dshow/ComApartment.h"
#include "camera/dshow/DShowCameraStack.h"
#include "system/win/WideString.h"

#include "FakeCom.h"
#include "Process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace tavelo;
using namespace tavelo::dshow;
namespace fake = tavelo::test::fakecom;

namespace {

// {7A5E1000-2C1F-4D8B-9E7A-5A7E10CA3E01}: the fake camera's class.
constexpr CLSID kFakeCameraClass = {0x7A5E1000, 0x2C1F, 0x4D8B, {0x9E, 0x7A, 0x5A, 0x7E, 0x10, 0xCA, 0x3E, 0x01}};
constexpr wchar_t kInstanceKey[] = L"Software\\Classes\\CLSID\\{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\Instance\\{"
                                   L"7A5E1000-2C1F-4D8B-9E7A-5A7E10CA3E01}";
const std::wstring kFakeName = L"Wine Test Kamera \u00e9";
const std::wstring kFakePath = L"\\\\?\\usb#vid_7a5e&pid_0001#wine-test#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";

void setString(HKEY key, const wchar_t* name, const std::wstring& value) {
    ASSERT_EQ(::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                               static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

// Registers the fake camera in the category for the lifetime of the object
// (and its class in this process, so that binding reaches the fake).
class RegisteredFakeCamera {
public:
    explicit RegisteredFakeCamera(std::shared_ptr<fake::Device> device) {
        HKEY key = nullptr;
        if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kInstanceKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            return;
        wchar_t clsid[40] = {};
        ::StringFromGUID2(kFakeCameraClass, clsid, 40);
        setString(key, L"FriendlyName", kFakeName);
        setString(key, L"CLSID", clsid);
        setString(key, L"DevicePath", kFakePath);
        ::RegCloseKey(key);
        m_factory = ComPtr<IClassFactory>::adopt(fake::newFilterFactory(std::move(device)));
        m_ok = SUCCEEDED(::CoRegisterClassObject(kFakeCameraClass, m_factory.get(), CLSCTX_INPROC_SERVER,
                                                 REGCLS_MULTIPLEUSE, &m_cookie));
    }
    ~RegisteredFakeCamera() {
        if (m_cookie)
            ::CoRevokeClassObject(m_cookie);
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kInstanceKey);
        ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, kInstanceKey);
    }
    bool ok() const { return m_ok; }

private:
    ComPtr<IClassFactory> m_factory;
    DWORD m_cookie = 0;
    bool m_ok = false;
};

class SystemEnumerator : public testing::Test {
protected:
    void SetUp() override {
        ComApartment::forThisThread();
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kInstanceKey);
        ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, kInstanceKey);
        fake::resetLedger();
    }
    void TearDown() override {
        EXPECT_EQ(fake::ledger().live, 0);
        EXPECT_EQ(fake::ledger().zombieCalls, 0);
        fake::resetLedger();
    }

    static test::ProcessResult runList() {
        test::ProcessOptions options;
        options.unsetEnv = {"TAVELO_SIM_CAMERAS", "TAVELO_SIM_STATS"};
        // Every property of a listed camera binds it anew through the
        // system enumerator, which is slow on a busy machine.
        options.timeout = std::chrono::minutes(3);
        return test::runProcess(TAVELO_LIST_PROGRAM, {}, options);
    }
};

TEST_F(SystemEnumerator, TheEmptyCategoryIsAnEmptyListAndTavelolistPrintsNoCameras) {
    DShowCameraStack stack;
    std::vector<std::unique_ptr<DeviceMoniker>> monikers;
    EXPECT_EQ(stack.enumerateVideoInputs(monikers), S_OK);
    EXPECT_TRUE(monikers.empty()) << "this machine has cameras; the test needs an empty category";

    const auto run = runList();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out), nlohmann::json::parse(R"({"cameras":[]})")) << run.out;
}

TEST_F(SystemEnumerator, ARegisteredCameraIsListedAndBoundThroughCom) {
    auto device = fake::makeDevice(L"unused", std::nullopt);
    device->procAmp[0].value = 17;
    {
        RegisteredFakeCamera registered(device);
        ASSERT_TRUE(registered.ok());

        DShowCameraStack stack;
        std::vector<std::unique_ptr<DeviceMoniker>> monikers;
        ASSERT_EQ(stack.enumerateVideoInputs(monikers), S_OK);
        DeviceMoniker* ours = nullptr;
        for (auto& m : monikers) {
            std::string name;
            if (SUCCEEDED(m->readProperty("FriendlyName", name)) && name == win::toUtf8(kFakeName))
                ours = m.get();
        }
        ASSERT_TRUE(ours) << "the system enumerator does not list the registered camera";
        std::string path;
        EXPECT_EQ(ours->readProperty("DevicePath", path), S_OK);
        EXPECT_EQ(path, win::toUtf8(kFakePath));

        HResult result = E_FAIL;
        auto filter = ours->bind(result);
        ASSERT_EQ(result, S_OK);
        ASSERT_TRUE(filter);
        auto procAmp = filter->queryInterface(PropertyInterface::VideoProcAmp);
        ASSERT_TRUE(procAmp);
        std::int32_t value = 0, flags = 0;
        EXPECT_EQ(procAmp->get(0, value, flags), S_OK);
        EXPECT_EQ(value, 17);
        EXPECT_EQ(procAmp->set(0, -5, modeflags::Manual), S_OK);
        EXPECT_EQ(device->procAmp[0].value, -5);

        ComPtr<IBaseFilter> byPath;
        EXPECT_EQ(bindVideoInput(systemDeviceEnumerator, win::toUtf8(kFakePath), "", byPath), S_OK);
        EXPECT_TRUE(byPath);

        // tavelo-list.exe, another process, lists the camera from the
        // registry; its class lives only in this process, so the list says
        // the camera cannot be reached rather than showing values.
        const auto run = runList();
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto out = nlohmann::json::parse(run.out);
        ASSERT_EQ(out["cameras"].size(), 1u) << run.out;
        EXPECT_EQ(out["cameras"][0]["name"], win::toUtf8(kFakeName));
        EXPECT_EQ(out["cameras"][0]["path"], win::toUtf8(kFakePath));
    }
    const auto after = runList();
    EXPECT_EQ(nlohmann::json::parse(after.out)["cameras"].size(), 0u) << "the registration is gone";
}

} // namespace
