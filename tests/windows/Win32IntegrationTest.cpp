// The Win32 integrations under a real (or Wine's) desktop: global hot keys,
// device notifications, start with Windows. Hot keys are one per desktop, so
// these tests never run alongside each other (see CMakeLists.txt).

#include "remote/windows/Win32HotkeyRegistrar.h"
#include "system/LocalPeer.h"
#include "system/win/DeviceChangeWatcher.h"
#include "system/win/StartWithWindows.h"
#include "system/win/StartWithWindowsEntry.h"
#include "system/win/WideString.h"

#include <gtest/gtest.h>

#include <dbt.h>

#include <cstring>

using namespace tavelo::win;

namespace {

constexpr unsigned kF9 = VK_F9;

// Two registrars in one process stand in for two programs, because a combination is held per
// window and a second window asking for it is refused like a stranger.
TEST(Win32Hotkeys, RegistersReportsATakenCombinationAndDispatchesWmHotkey) {
    std::vector<int> fired;
    Win32HotkeyRegistrar first([&](int id) { fired.push_back(id); });
    ASSERT_TRUE(first.ready()) << "no desktop (run under Xvfb)";
    // Each entry is an id, three modifier flags and a key. Read against the messages posted below,
    // the flags are Ctrl, Alt and Shift: 7 is Ctrl+Alt+F9 and 8 is Ctrl+Shift+K.
    auto outcomes = first.apply({{7, true, true, false, kF9}, {8, true, false, true, 'K'}});
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].status, HotkeyOutcome::Status::Registered);
    EXPECT_EQ(outcomes[1].status, HotkeyOutcome::Status::Registered);

    // Another program (here: another window) asking for the same combination.
    Win32HotkeyRegistrar second([](int) {});
    auto conflict = second.apply({{1, true, true, false, kF9}});
    ASSERT_EQ(conflict.size(), 1u);
    EXPECT_EQ(conflict[0].status, HotkeyOutcome::Status::Taken);
    EXPECT_EQ(conflict[0].error, static_cast<DWORD>(ERROR_HOTKEY_ALREADY_REGISTERED));
    // A refused entry must not count as held, or a later rebuild would try to withdraw a
    // combination that belongs to the other window.
    EXPECT_TRUE(second.registeredIds().empty());

    // A press arrives as WM_HOTKEY: id in wParam, modifiers and key in lParam.
    ASSERT_TRUE(::PostMessageW(first.window(), WM_HOTKEY, 8, MAKELPARAM(MOD_CONTROL | MOD_SHIFT, 'K')));
    ASSERT_TRUE(::PostMessageW(first.window(), WM_HOTKEY, 7, MAKELPARAM(MOD_CONTROL | MOD_ALT, kF9)));
    // Posting only queues the messages, so nothing has fired until this pump. The expected order
    // 8, 7 is the posting order, not the order of registration.
    MessageWindow::pumpPending();
    EXPECT_EQ(fired, (std::vector<int>{8, 7}));

    // MAKELPARAM puts the modifiers in the low word and the key in the high word; the parser has
    // to split them the same way round.
    const auto parsed = parseHotkeyMessage(WM_HOTKEY, 7, MAKELPARAM(MOD_CONTROL | MOD_ALT, kF9));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->id, 7);
    EXPECT_EQ(parsed->modifiers, static_cast<unsigned>(MOD_CONTROL | MOD_ALT));
    EXPECT_EQ(parsed->virtualKey, kF9);
    EXPECT_FALSE(parseHotkeyMessage(WM_KEYDOWN, 7, 0));

    // A rebuild withdraws everything first: the combination is free again
    // once the new set no longer holds it.
    outcomes = first.apply({{9, false, true, false, 'M'}});
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].status, HotkeyOutcome::Status::Registered);
    EXPECT_EQ(first.registeredIds(), (std::vector<int>{9}));
    // This must follow the rebuild of the first registrar: the same request was refused above, and
    // only dropping id 7 there lets it succeed now.
    conflict = second.apply({{1, true, true, false, kF9}});
    EXPECT_EQ(conflict[0].status, HotkeyOutcome::Status::Registered);

    // Rebuilding with the same set again is no conflict with itself.
    outcomes = first.apply({{9, false, true, false, 'M'}});
    EXPECT_EQ(outcomes[0].status, HotkeyOutcome::Status::Registered);

    // The same combination twice in one set: the second is our own duplicate,
    // not another program's.
    outcomes = first.apply({{10, false, true, false, 'N'}, {11, false, true, false, 'N'}});
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].status, HotkeyOutcome::Status::Registered);
    EXPECT_EQ(outcomes[1].status, HotkeyOutcome::Status::Duplicate);
    // Only id 10 holds Ctrl-free Alt+N; listing 11 as well would claim a registration that was
    // never made.
    EXPECT_EQ(first.registeredIds(), (std::vector<int>{10}));
}

// A DEV_BROADCAST_DEVICEINTERFACE_W with a name, as the system sends it.
std::vector<unsigned char> interfaceBroadcast(const GUID& cls, const std::wstring& name) {
    // The structure declares a name of one character, so the length is counted from the offset of
    // the name. For "abc" that is 28 + 4 * 2 = 36 bytes, NUL included.
    const std::size_t size = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) + (name.size() + 1) * sizeof(wchar_t);
    std::vector<unsigned char> bytes(size, 0);
    auto* b = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(bytes.data());
    b->dbcc_size = static_cast<DWORD>(size);
    b->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    b->dbcc_classguid = cls;
    std::memcpy(b->dbcc_name, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
    // The caller must keep this vector alive while its address travels as an LPARAM, since the
    // message carries only the pointer.
    return bytes;
}

TEST(Win32DeviceChanges, ArrivalAndRemovalOfADeviceInterfaceAreParsed) {
    const GUID camera = watchedDeviceClasses()[1];
    const std::wstring path = L"\\\\?\\USB#VID_046D&PID_0825&MI_00#7&1a2b#{e5323777-f976-4f5b-9b55-b94699c46e44}";
    auto arrival = interfaceBroadcast(camera, path);
    auto change = parseDeviceChange(DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(arrival.data()));
    ASSERT_TRUE(change);
    EXPECT_EQ(change->kind, DeviceChange::Kind::Arrival);
    EXPECT_TRUE(IsEqualGUID(change->interfaceClass, camera));
    EXPECT_EQ(change->name, toUtf8(path));

    // The same buffer serves for the removal: the kind comes from the event code alone, not from
    // the data.
    change = parseDeviceChange(DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(arrival.data()));
    ASSERT_TRUE(change);
    EXPECT_EQ(change->kind, DeviceChange::Kind::Removal);

    // A name that runs to the end of the structure without its NUL stays inside it.
    auto unterminated = interfaceBroadcast(camera, L"abc");
    // The size drops from 36 to 34, which leaves (34 - 28) / 2 = 3 characters. The X then replaces
    // the NUL just past that size, still inside the vector, so a parser that looked for a
    // terminator instead of obeying the size would return more than "abc".
    reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(unterminated.data())->dbcc_size -= sizeof(wchar_t);
    reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(unterminated.data())->dbcc_name[3] = L'X';
    change = parseDeviceChange(DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(unterminated.data()));
    ASSERT_TRUE(change);
    EXPECT_EQ(change->name, "abc");

    // A volume broadcast shares only the header with a device interface, so the type has to be
    // checked before any class or name is read.
    DEV_BROADCAST_HDR volume{};
    volume.dbch_size = sizeof volume;
    volume.dbch_devicetype = DBT_DEVTYP_VOLUME;
    EXPECT_FALSE(parseDeviceChange(DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&volume)));
    EXPECT_FALSE(parseDeviceChange(DBT_DEVNODES_CHANGED, 0));
    // An arrival without data must give no change rather than be dereferenced.
    EXPECT_FALSE(parseDeviceChange(DBT_DEVICEARRIVAL, 0));
}

TEST(Win32DeviceChanges, TheWatcherRegistersItsClassesAndReportsWhatItsWindowReceives) {
    std::vector<DeviceChange> seen;
    DeviceChangeWatcher watcher([&](const DeviceChange& c) { seen.push_back(c); });
    ASSERT_TRUE(watcher.window()) << "no desktop (run under Xvfb)";
    // Equal counts mean that no class was refused; otherwise the failure text carries the
    // registration error.
    EXPECT_EQ(watcher.registeredClasses(), watchedDeviceClasses().size()) << "error " << watcher.registrationError();

    auto arrival = interfaceBroadcast(watchedDeviceClasses()[0], L"\\\\?\\USB#VID_1234&PID_5678#1#{a5dcbf10}");
    // SendMessageW calls the window procedure directly for a window of this thread, so the
    // callback has run by the time it returns and no pump is needed.
    EXPECT_EQ(
        ::SendMessageW(watcher.window(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(arrival.data())),
        TRUE);
    // This message is answered with TRUE but names no device, which is why exactly one change has
    // been seen afterwards.
    EXPECT_EQ(::SendMessageW(watcher.window(), WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0), TRUE);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, DeviceChange::Kind::Arrival);
    EXPECT_EQ(seen[0].name, "\\\\?\\USB#VID_1234&PID_5678#1#{a5dcbf10}");
}

TEST(Win32DeviceChanges, OnlyCameraInterfacesCanChangeTheCameraList) {
    // The table below picks classes by index, so it depends on the order of this list.
    const auto& classes = watchedDeviceClasses(); // USB device, video camera, capture
    const std::string path = "\\\\?\\USB#VID_046D&PID_0825#7&1a2b";
    const struct {
        std::size_t classIndex;
        DeviceChange::Kind kind;
        tavelo::DeviceEvent::Action action;
        bool cameraChange;
    } cases[] = {
        {0, DeviceChange::Kind::Arrival, tavelo::DeviceEvent::Action::Added, false},
        {1, DeviceChange::Kind::Arrival, tavelo::DeviceEvent::Action::Added, true},
        {2, DeviceChange::Kind::Removal, tavelo::DeviceEvent::Action::Removed, true},
        {0, DeviceChange::Kind::Removal, tavelo::DeviceEvent::Action::Removed, false},
    };
    for (const auto& c : cases) {
        // Class 0 stays a non-camera change in both directions, while classes 1 and 2 count as
        // camera changes. The path has to pass through unaltered in each case.
        const auto event = deviceEventOf({c.kind, classes[c.classIndex], path});
        EXPECT_EQ(event.action, c.action) << c.classIndex;
        EXPECT_EQ(tavelo::isCameraChange(event), c.cameraChange) << c.classIndex;
        EXPECT_EQ(event.devicePath, path);
        EXPECT_FALSE(tavelo::deviceTraceLines(event).empty()) << "every arrival and removal is traced";
    }
}

TEST(Win32StartWithWindows, TheOptionsEntryWritesAndRemovesTheRunValue) {
    tavelo::StartWithWindowsEntry entry;
    // The test works on the real startup entry, so it first removes whatever an earlier run left,
    // and it ends with the entry removed.
    ASSERT_TRUE(entry.disable());
    EXPECT_FALSE(entry.exists());
    const auto enabled = entry.enable(L"C:\\Tavelo \u00e9\\tavelo.exe");
    EXPECT_TRUE(enabled) << enabled.message();
    EXPECT_TRUE(entry.exists());
    // The quotes keep the space in the folder name from splitting the command. The fallback text
    // only makes a missing value readable in the failure.
    EXPECT_EQ(startupRunValue().value_or(L"(none)"), L"\"C:\\Tavelo \u00e9\\tavelo.exe\"");
    EXPECT_TRUE(entry.disable());
    EXPECT_FALSE(entry.exists());
    EXPECT_TRUE(entry.disable()) << "nothing to remove is no failure";
    EXPECT_EQ(tavelo::autostartOptionCaption(), "Start with Windows");
}

TEST(Win32StartWithWindows, TheRunValueIsQuotedAndTheStartupMarkGoesBothWays) {
    disableStartWithWindows();
    // An ASSERT inside a lambda leaves only the lambda, not the test. The check for the mark after
    // the first call is what stops the test if writing failed.
    const auto writeMark = [] {
        HKEY key = nullptr;
        ASSERT_EQ(
            ::RegCreateKeyExW(HKEY_CURRENT_USER, StartupApprovedKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        // Only the first byte is given; the language fills the other eleven with zero.
        const BYTE disabled[12] = {3};
        ASSERT_EQ(::RegSetValueExW(key, StartupValueName, 0, REG_BINARY, disabled, sizeof disabled), ERROR_SUCCESS);
        ::RegCloseKey(key);
    };
    writeMark();
    ASSERT_TRUE(startupApprovalPresent());

    const std::filesystem::path program = L"C:\\Program Files\\Tavelo Kamera\\tavelo.exe";
    const auto result = enableStartWithWindows(program);
    EXPECT_TRUE(result.ok()) << result.message();
    EXPECT_EQ(startupRunValue().value_or(L"(none)"), L"\"C:\\Program Files\\Tavelo Kamera\\tavelo.exe\"");
    EXPECT_FALSE(startupApprovalPresent()) << "turning the option on clears a disabled mark";

    // Enabling has just cleared the mark, so it is written again to show that disabling removes it
    // by itself.
    writeMark();
    disableStartWithWindows();
    EXPECT_FALSE(startupRunValue());
    EXPECT_FALSE(startupApprovalPresent()) << "turning it off removes the mark too";

    disableStartWithWindows(); // nothing there: silent
    EXPECT_FALSE(startupRunValue());

    EXPECT_EQ(runningProgram().extension(), L".exe");
    EXPECT_TRUE(runningProgram().is_absolute());
}

TEST(Win32LocalPeer, BothEndsOfAPipeOfThisUserAreTheSameUser) {
    const std::string user = tavelo::currentUserId();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // for the text form of a Windows security identifier.
    EXPECT_EQ(user.rfind("S-1-", 0), 0u) << user;

    // The process id in the name keeps test processes running at the same time from opening each
    // other's pipe.
    const std::wstring name = L"\\\\.\\pipe\\tavelo-peer-test-" + std::to_wstring(::GetCurrentProcessId());
    HANDLE server =
        ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 64, 64, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE) << ::GetLastError();
    // The client opens before the server connects. On this single thread the reverse order would
    // block, as ConnectNamedPipe on a synchronous pipe waits for a client.
    HANDLE client = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(client, INVALID_HANDLE_VALUE) << ::GetLastError();
    ::ConnectNamedPipe(server, nullptr); // already connected: ERROR_PIPE_CONNECTED

    // Each end asks about the process at the other end; here both are this process, so both
    // answers must be yes.
    EXPECT_TRUE(tavelo::localPeerIsSameUser(reinterpret_cast<INT_PTR>(server)));
    EXPECT_TRUE(tavelo::localPeerIsSameUser(reinterpret_cast<INT_PTR>(client)));
    // -1 is INVALID_HANDLE_VALUE and 0 a null handle: a peer that cannot be determined counts as a
    // different user.
    EXPECT_FALSE(tavelo::localPeerIsSameUser(-1));
    EXPECT_FALSE(tavelo::localPeerIsSameUser(0));
    ::CloseHandle(client);
    ::CloseHandle(server);
}

} // namespace
