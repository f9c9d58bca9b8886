// The DirectShow camera stack against fake COM objects: enumeration, property
// bags, binding, the two property interfaces, the kernel-streaming route for
// ids 13 and 19, property pages, errors. Every test ends with no fake alive
// and no call on a released fake.

// The camera headers come before the Windows ones, whose "interface" macro
// would otherwise rename a member.
#include "camera/DeviceLayer.h"
#include "camera/dshow/ComApartment.h"
#include "camera/dshow/DShowCameraStack.h"
#include "camera/dshow/DShowFilter.h"
#include "system/win/WideString.h"

#include "FakeCom.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tavelo;
using namespace tavelo::dshow;
namespace fake = tavelo::test::fakecom;

namespace {

// The two paths differ only in the instance part (1a2b3c against 9f8e7d), as for two cameras of
// one model on different ports. Tests that give both the same name can tell them apart by path
// alone.
const std::wstring kPathA =
    L"\\\\?\\usb#vid_046d&pid_0825&mi_00#7&1a2b3c&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";
const std::wstring kPathB =
    L"\\\\?\\usb#vid_046d&pid_0825&mi_00#7&9f8e7d&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";

class DShowStack : public testing::Test {
protected:
    void SetUp() override {
        // The thread enters its apartment before a test touches the stack. Repeated calls on one
        // thread return the same object, so doing this for each test does not stack up entries.
        ComApartment::forThisThread();
        fake::resetLedger();
    }
    void TearDown() override {
        // A forgotten Release leaves live above zero, while one Release too many lands on a fake
        // whose count is already zero and shows up in zombieCalls. This runs after the test body's
        // own pointers are gone, so whatever is still counted was really left behind.
        EXPECT_EQ(fake::ledger().live, 0) << "fakes still referenced: a leak";
        EXPECT_EQ(fake::ledger().zombieCalls, 0) << "calls on released fakes: a release too many";
        fake::resetLedger();
    }

    // A source handing out a fake enumerator for these devices.
    static DeviceEnumeratorSource source(std::vector<std::shared_ptr<fake::Device>> devices) {
        // The lambda keeps its own copy of the list, so one source can be asked repeatedly and
        // makes a new enumerator each time. The enumerator arrives with one reference, which adopt
        // takes over without adding another.
        return [devices](ComPtr<ICreateDevEnum>& out) {
            out = ComPtr<ICreateDevEnum>::adopt(fake::newDeviceEnumerator(devices));
            return S_OK;
        };
    }
    static std::unique_ptr<DShowCameraStack> stack(std::vector<std::shared_ptr<fake::Device>> devices) {
        return std::make_unique<DShowCameraStack>(source(std::move(devices)));
    }
    // Returns null when nothing is listed. The monikers die on return, so the filter handed out
    // has to live without the moniker that made it.
    static std::shared_ptr<CaptureFilter> bindFirst(CameraStack& s) {
        std::vector<std::unique_ptr<DeviceMoniker>> monikers;
        EXPECT_EQ(s.enumerateVideoInputs(monikers), S_OK);
        if (monikers.empty())
            return nullptr;
        // Starts as a failure, so that a bind which forgets to write its result is noticed.
        HResult result = E_FAIL;
        auto filter = monikers.front()->bind(result);
        EXPECT_EQ(result, S_OK);
        return filter;
    }
};

// For an empty category the fake answers S_FALSE with a null enumerator, as Windows does; the
// stack has to turn that into S_OK and an empty list. A source that fails outright must have its
// code passed on unchanged.
TEST_F(DShowStack, AnEmptyCategoryIsAnEmptyListAndAFailedEnumeratorIsAnError) {
    std::vector<std::unique_ptr<DeviceMoniker>> monikers;
    EXPECT_EQ(stack({})->enumerateVideoInputs(monikers), S_OK);
    EXPECT_TRUE(monikers.empty());

    DShowCameraStack broken([](ComPtr<ICreateDevEnum>&) { return REGDB_E_CLASSNOTREG; });
    EXPECT_EQ(broken.enumerateVideoInputs(monikers), REGDB_E_CLASSNOTREG);
    EXPECT_TRUE(monikers.empty());
}

TEST_F(DShowStack, PropertyBagValuesArriveAsUtf8AndMissingOnesFail) {
    // The name mixes characters of one, two, three and four UTF-8 bytes; the last one is a
    // surrogate pair in Windows wide strings, so a conversion working unit by unit would fail
    // here.
    auto named = fake::makeDevice(L"Kamera \u00dcbersicht \u65e5\u672c \U0001F4F7", kPathA, L"Besch\u00e4ftigt");
    auto bare = fake::makeDevice(L"Bare", std::nullopt);
    auto numeric = fake::makeDevice(L"x", kPathB);
    // The long makes the fake bag answer with VT_I4 instead of a string.
    numeric->bag[L"FriendlyName"] = 42L;
    auto s = stack({named, bare, numeric});
    std::vector<std::unique_ptr<DeviceMoniker>> monikers;
    ASSERT_EQ(s->enumerateVideoInputs(monikers), S_OK);
    ASSERT_EQ(monikers.size(), 3u);

    std::string text;
    EXPECT_EQ(monikers[0]->readProperty("FriendlyName", text), S_OK);
    // The literal is split because b is a hex digit: written in one piece, the escape \x9c would
    // swallow it. The same goes for the f further down.
    EXPECT_EQ(text, "Kamera \xc3\x9c"
                    "bersicht \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x93\xb7");
    EXPECT_EQ(monikers[0]->readProperty("Description", text), S_OK);
    EXPECT_EQ(text, "Besch\xc3\xa4"
                    "ftigt");
    EXPECT_EQ(monikers[0]->readProperty("Problem", text), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));

    EXPECT_EQ(monikers[1]->readProperty("DevicePath", text), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(monikers[1]->readProperty("Description", text), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(monikers[2]->readProperty("FriendlyName", text), DISP_E_TYPEMISMATCH) << "a number is no name";
}

// Five devices go in and two come out. The virtual one has a path and a readable bag and is still
// left out; its path starts with root# where the kept ones start with usb#. Broken shares its path
// with Second, so dropping the one must not drop the other.
TEST_F(DShowStack, TheDeviceListSkipsDevicesWithoutPathOrBagAndKeepsTheirOrder) {
    auto a = fake::makeDevice(L"Caf\u00e9 Cam", kPathA);
    auto noPath = fake::makeDevice(L"Software source", std::nullopt);
    auto noBag = fake::makeDevice(L"Broken", kPathB);
    noBag->bindStorageResult = E_ACCESSDENIED;
    auto virtualCam = fake::makeDevice(L"Virtual", L"\\\\?\\root#image#0000#{65e8773d-8f56-11d0-a3b9-00a0c9223196}");
    auto b = fake::makeDevice(L"Second", kPathB, L"desc");
    DeviceLayer camera(stack({a, noPath, noBag, virtualCam, b}));
    const auto list = camera.devices();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "Caf\xc3\xa9 Cam");
    EXPECT_EQ(list[0].description, "") << "no Description is an empty one";
    EXPECT_EQ(list[1].name, "Second");
    EXPECT_EQ(list[1].description, "desc");
}

TEST_F(DShowStack, TwoIdenticalCamerasAreBoundByTheirPaths) {
    auto a = fake::makeDevice(L"HD Webcam C525", kPathA);
    auto b = fake::makeDevice(L"HD Webcam C525", kPathB);
    // Different brightness values mark the devices, so reading id 0 later tells which of the two
    // was bound.
    a->procAmp[0].value = 11;
    b->procAmp[0].value = 22;
    const auto src = source({a, b});

    ComPtr<IBaseFilter> filter;
    std::wstring upper = kPathB;
    for (auto& c : upper)
        c = static_cast<wchar_t>(towupper(c));
    ASSERT_EQ(bindVideoInput(src, win::toUtf8(upper), "HD Webcam C525", filter), S_OK);
    ComPtr<IAMVideoProcAmp> procAmp;
    ASSERT_EQ(filter.query(IID_IAMVideoProcAmp, procAmp), S_OK);
    long value = 0, flags = 0;
    EXPECT_EQ(procAmp->Get(0, &value, &flags), S_OK);
    EXPECT_EQ(value, 22) << "the path, compared without case, picks the second camera";

    // With an empty path only the name is left to go by, and both cameras carry it, so the order
    // of the list decides.
    ASSERT_EQ(bindVideoInput(src, "", "HD Webcam C525", filter), S_OK);
    ASSERT_EQ(filter.query(IID_IAMVideoProcAmp, procAmp), S_OK);
    EXPECT_EQ(procAmp->Get(0, &value, &flags), S_OK);
    EXPECT_EQ(value, 11) << "by name: the first of the same name";

    // Neither path nor name matches. The filter still holds the camera from the bind before, and a
    // failed bind must leave it empty.
    EXPECT_EQ(bindVideoInput(src, "\\\\?\\usb#other", "Other", filter), DeviceNotFound);
    EXPECT_FALSE(filter);

    // The device layer binds by the path as well.
    DeviceLayer camera(stack({a, b}));
    // The name "second" belongs to neither device, so the bind can succeed only through the path.
    camera.setDeviceName(win::toUtf8(kPathB), "second");
    auto bound = camera.captureFilter();
    ASSERT_TRUE(bound);
    std::int32_t v = 0, f = 0;
    EXPECT_EQ(bound->queryInterface(PropertyInterface::VideoProcAmp)->get(0, v, f), S_OK);
    EXPECT_EQ(v, 22);
}

TEST_F(DShowStack, GetSetAndRangeAnswerTheDevicesCodes) {
    auto device = fake::makeDevice(L"Cam", kPathA);
    auto s = stack({device});
    auto filter = bindFirst(*s);
    ASSERT_TRUE(filter);
    auto procAmp = filter->queryInterface(PropertyInterface::VideoProcAmp);
    auto control = filter->queryInterface(PropertyInterface::CameraControl);
    ASSERT_TRUE(procAmp && control);

    RawRange range;
    // These are the exposure numbers that makeDevice stores under camera-control id 4.
    EXPECT_EQ(control->getRange(4, range), S_OK);
    EXPECT_EQ(range.min, -11);
    EXPECT_EQ(range.max, -2);
    EXPECT_EQ(range.defaultValue, -6);
    EXPECT_EQ(range.caps, 3);

    std::int32_t value = 0, flags = 0;
    EXPECT_EQ(control->get(4, value, flags), S_OK);
    EXPECT_EQ(flags, modeflags::Auto);
    // Exposure starts in auto; -8 lies within -11 to -2 and caps 3 allows both modes, so the
    // device takes the value and switches to manual.
    EXPECT_EQ(control->set(4, -8, modeflags::Manual), S_OK);
    EXPECT_EQ(control->get(4, value, flags), S_OK);
    EXPECT_EQ(value, -8);
    EXPECT_EQ(flags, modeflags::Manual);
    EXPECT_EQ(device->cameraControl[4].value, -8) << "written to the device";

    struct Case {
        const char* what;
        PropertyInterface family;
        std::int32_t id;
        std::int32_t value;
        std::int32_t flags;
        HResult expected;
    };
    // Brightness (id 0) runs from -64 to 64 and has caps 2, manual only: 65 is one too high, and
    // auto, which is 1, shares no bit with 2. The last two ids are in neither the normal nor the
    // kernel-streaming table of their family.
    const Case cases[] = {
        {"value above the range", PropertyInterface::VideoProcAmp, 0, 65, modeflags::Manual, E_INVALIDARG},
        {"flags neither auto nor manual", PropertyInterface::VideoProcAmp, 0, 1, 0, E_INVALIDARG},
        {"auto on a manual-only property", PropertyInterface::VideoProcAmp, 0, 1, modeflags::Auto, E_INVALIDARG},
        {"unknown id", PropertyInterface::VideoProcAmp, 9, 1, modeflags::Manual, hr::PropIdUnsupported},
        {"unknown camera-control id", PropertyInterface::CameraControl, 0, 1, modeflags::Manual, hr::PropIdUnsupported},
    };
    for (const auto& c : cases) {
        auto set = filter->queryInterface(c.family);
        EXPECT_EQ(set->set(c.id, c.value, c.flags), c.expected) << c.what;
        value = 1234;
        // The E_INVALIDARG rows are faults of the written value or flags, and reading id 0 would
        // work. Only for an unknown id must get and getRange fail with the same code as set.
        if (hr::failed(c.expected) && c.expected != E_INVALIDARG) {
            EXPECT_EQ(set->get(c.id, value, flags), c.expected) << c.what;
            EXPECT_EQ(value, 1234) << c.what << ": out-values untouched on failure";
            EXPECT_EQ(set->getRange(c.id, range), c.expected) << c.what;
        }
    }

    // The settings live in the device: a new bind sees them.
    auto again = bindFirst(*s);
    // A second filter object on the same device record, so -8 can only come from the device and
    // not from something kept in the first filter.
    EXPECT_EQ(again->queryInterface(PropertyInterface::CameraControl)->get(4, value, flags), S_OK);
    EXPECT_EQ(value, -8);
    EXPECT_EQ(device->binds, 2);
}

TEST_F(DShowStack, AMissingFamilyIsNoInterface) {
    auto device = fake::makeDevice(L"Cam", kPathA);
    device->hasCameraControl = false;
    auto s = stack({device});
    auto filter = bindFirst(*s);
    ASSERT_TRUE(filter);
    EXPECT_TRUE(filter->queryInterface(PropertyInterface::VideoProcAmp));
    EXPECT_FALSE(filter->queryInterface(PropertyInterface::CameraControl));
}

TEST_F(DShowStack, PowerLineFrequencyAndAutoExposurePriorityFallBackToKernelStreaming) {
    auto device = fake::makeDevice(L"Cam", kPathA);
    device->hasKsControl = true;
    // The numbers are minimum, maximum, step, default, caps, value and flags. Id 13 exists only in
    // the kernel-streaming table, so the normal interface first answers that it does not know it.
    device->ksProcAmp[13] = fake::Property{0, 2, 1, 1, 2, 1, 2};
    device->ksCameraControl[19] = fake::Property{0, 1, 1, 0, 2, 0, 2};
    // Planted so that a fallback taken for id 3 would succeed and be caught by the check further
    // down.
    device->ksProcAmp[3] = fake::Property{}; // saturation: never asked this way
    auto s = stack({device});
    auto filter = bindFirst(*s);
    ASSERT_TRUE(filter);
    auto procAmp = filter->queryInterface(PropertyInterface::VideoProcAmp);
    auto control = filter->queryInterface(PropertyInterface::CameraControl);

    std::int32_t value = -1, flags = -1;
    EXPECT_EQ(procAmp->get(13, value, flags), S_OK);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(flags, modeflags::Manual);
    EXPECT_EQ(procAmp->set(13, 2, modeflags::Manual), S_OK);
    EXPECT_EQ(device->ksProcAmp[13].value, 2);
    // The kernel-streaming side refuses 5 with E_INVALIDARG because the maximum is 2, but the
    // caller has to see the first answer, that of IAMVideoProcAmp.
    EXPECT_EQ(procAmp->set(13, 5, modeflags::Manual), hr::PropIdUnsupported)
        << "a rejected fallback reports the interface's own answer";
    RawRange range;
    // The fake spreads this over several requests: bounds and step come with basic support, the
    // default with the default values, and caps only with a read of the current value.
    EXPECT_EQ(procAmp->getRange(13, range), S_OK);
    EXPECT_EQ(range.min, 0);
    EXPECT_EQ(range.max, 2);
    EXPECT_EQ(range.step, 1);
    EXPECT_EQ(range.defaultValue, 1);
    EXPECT_EQ(range.caps, 2);

    EXPECT_EQ(control->set(19, 1, modeflags::Manual), S_OK);
    EXPECT_EQ(control->get(19, value, flags), S_OK);
    EXPECT_EQ(value, 1);

    EXPECT_EQ(procAmp->get(3, value, flags), hr::PropIdUnsupported) << "only 13 and 19 take the fallback";
    EXPECT_EQ(procAmp->get(19, value, flags), hr::PropIdUnsupported) << "19 belongs to camera control";

    // Without IKsControl the interface's answer stands.
    auto plain = fake::makeDevice(L"Plain", kPathB);
    auto s2 = stack({plain});
    auto f2 = bindFirst(*s2);
    EXPECT_EQ(f2->queryInterface(PropertyInterface::VideoProcAmp)->get(13, value, flags), hr::PropIdUnsupported);
}

TEST_F(DShowStack, ADeviceThatWentAwayAnswersNotConnectedWithTheSystemsText) {
    auto device = fake::makeDevice(L"Cam", kPathA);
    auto s = stack({device});
    auto filter = bindFirst(*s);
    ASSERT_TRUE(filter);
    auto procAmp = filter->queryInterface(PropertyInterface::VideoProcAmp);
    // Pulled after the bind, so the interface already in hand has to report the loss.
    device->unplugged = true;
    std::int32_t value = 0, flags = 0;
    EXPECT_EQ(procAmp->get(0, value, flags), hr::DeviceNotConnected);
    EXPECT_EQ(procAmp->set(0, 1, modeflags::Manual), hr::DeviceNotConnected);
    std::vector<std::unique_ptr<DeviceMoniker>> monikers;
    // An unplugged fake is still listed; only binding it fails. The result starts as S_OK below to
    // show that bind writes the code.
    ASSERT_EQ(s->enumerateVideoInputs(monikers), S_OK);
    HResult result = S_OK;
    EXPECT_FALSE(monikers[0]->bind(result));
    EXPECT_EQ(result, hr::DeviceNotConnected);

    EXPECT_EQ(s->errorText(hr::DeviceNotConnected).value_or(""), "The device is not connected.");
    EXPECT_EQ(s->errorText(hr::PropIdUnsupported).value_or(""), "Element not found.");
    EXPECT_TRUE(s->errorText(E_INVALIDARG).has_value());
}

TEST_F(DShowStack, PropertyPagesAreOfferedOnlyWhenTheDeviceHasSome) {
    auto none = fake::makeDevice(L"Cam", kPathA);
    auto some = fake::makeDevice(L"Cam", kPathB);
    some->propertyPages = 2;
    auto s = stack({none, some});
    std::vector<std::unique_ptr<DeviceMoniker>> monikers;
    ASSERT_EQ(s->enumerateVideoInputs(monikers), S_OK);
    HResult result = S_OK;
    auto first = monikers[0]->bind(result);
    auto second = monikers[1]->bind(result);
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->hasPropertyPages());
    // Only the camera without pages is told to show them; the other is merely asked whether it has
    // some.
    EXPECT_EQ(first->showPropertyPages("Cam"), S_FALSE) << "no frame for a device without pages";
    EXPECT_TRUE(second->hasPropertyPages());
}

// No capture graph yet: the stack says it cannot stream, so the window has
// no picture button, and a bound camera hands out no picture stream.
TEST_F(DShowStack, CannotStreamAPictureYet) {
    auto device = fake::makeDevice(L"HD Webcam C525", kPathA);
    DeviceLayer camera(stack({device}));
    EXPECT_FALSE(camera.stack().streamsPictures());
    camera.setDeviceName(win::toUtf8(kPathA), "webcam");
    auto bound = camera.captureFilter();
    // The bind has to succeed first, or the null stream below would prove nothing.
    ASSERT_TRUE(bound);
    EXPECT_EQ(bound->openPictureStream(), nullptr);
}

TEST(ComApartmentTest, TheUiThreadEntersOnceAndAMultithreadedThreadKeepsItsApartment) {
    // Apartment state belongs to a thread, and the test thread may have entered one already, so
    // each case gets a fresh thread.
    std::thread([] {
        ComApartment first;
        EXPECT_EQ(first.result(), S_OK);
        ComApartment again;
        // S_FALSE is COM's answer to a repeated entry in the same mode.
        EXPECT_EQ(again.result(), S_FALSE);
        EXPECT_EQ(&ComApartment::forThisThread(), &ComApartment::forThisThread());
        EXPECT_TRUE(ComApartment::forThisThread().usable());
    }).join();
    std::thread([] {
        ASSERT_EQ(::CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        {
            ComApartment sta;
            // The thread is already multithreaded and cannot change its mode. COM works there all
            // the same, hence usable, but this failed entry must not be matched by a
            // CoUninitialize.
            EXPECT_EQ(sta.result(), RPC_E_CHANGED_MODE);
            EXPECT_TRUE(sta.usable());
        }
        ::CoUninitialize(); // balanced: the guard did not uninitialise
    }).join();
}

TEST(ComPtrTest, PutReleasesWhatItHeldAndCopiesShareOneReferenceEach) {
    // This test has no fixture, so it resets and checks the ledger itself. The inner block makes
    // each pointer give up its reference before the final count.
    fake::resetLedger();
    {
        auto device = fake::makeDevice(L"Cam", kPathA);
        ComPtr<IBaseFilter> a = ComPtr<IBaseFilter>::adopt(fake::newFilter(device));
        ComPtr<IBaseFilter> b = a;
        ComPtr<IBaseFilter> c = std::move(b);
        EXPECT_FALSE(b);
        ComPtr<IAMCameraControl> control;
        EXPECT_EQ(a.query(IID_IAMCameraControl, control), S_OK);
        // The failed query also drops the camera-control reference held until then. The filter's
        // count goes 1 for a, 2 with the copy, still 2 after the move, 3 with control, and back to
        // 2 here.
        EXPECT_EQ(a.query(IID_IPropertyBag, control), E_NOINTERFACE);
        EXPECT_FALSE(control);
        // put() gives up c's reference and hands out an empty slot, as a COM out-parameter needs;
        // otherwise the write into it would lose the old filter.
        IBaseFilter** slot = c.put();
        EXPECT_EQ(*slot, nullptr);
        *slot = fake::newFilter(device);
        // Two filters live now: the first through a, the new one through c.
        EXPECT_EQ(fake::ledger().live, 2);
    }
    EXPECT_EQ(fake::ledger().live, 0);
    EXPECT_EQ(fake::ledger().zombieCalls, 0);
    fake::resetLedger();
}

} // namespace
