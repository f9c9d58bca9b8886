// The settings file: defaults, value forms, per-camera sections.

#include "profiles/SettingsFile.h"
#include "OrdinaryUser.h"
#include "ProfilesTestEnv.h"
#include "profiles/AutoLoad.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavelo {
namespace {

using test::readFile;
using test::writeFile;

// Tests everything kept in Tavelo.ini: the general options, the labels, and one section per camera
// for locks, row order and autoload profile. Most tests write through one function and then look
// at the result twice, as raw text for order and line ends and through the matching reader. Later
// ones cover sharing: two processes changing the same file, two instances saving different
// options, and a SettingsReadPass that keeps one reading for as long as the object lives and the
// file stays unchanged.
class Settings : public test::InPrivateHome {};

TEST_F(Settings, FirstStartGivesTheDefaultsAndCreatesTheDataFolderOnly) {
    const auto s = loadGeneralSettings();
    EXPECT_FALSE(s.startAtLogin);
    EXPECT_FALSE(s.smoothMotion);
    EXPECT_EQ(s.smoothingPause, 0);
    EXPECT_EQ(s.windowX, 0);
    EXPECT_EQ(s.windowY, 0);
    EXPECT_FALSE(s.startInTray);
    EXPECT_FALSE(s.trayOnClose);
    // The one option among these that starts switched on, so its absence from the file must not
    // read as false.
    EXPECT_TRUE(s.showLogAfterAutoload);
    EXPECT_FALSE(s.initialInfo);
    EXPECT_FALSE(s.watchUsb);
    EXPECT_EQ(s.lastCameraUsed, 0);
    for (const auto& label : s.labels)
        EXPECT_FALSE(label.has_value());
    // Loading prepares the folder, so a later save finds it there.
    EXPECT_TRUE(std::filesystem::is_directory(documents() / "Tavelo6"));
    EXPECT_FALSE(std::filesystem::exists(settingsPath())) << "reading creates no file";
}

TEST_F(Settings, WriteSettingsWritesAFreshFileInItsOrder) {
    // Fields not set here keep their defaults and are written all the same, so the file ends up
    // with every option, not just the changed ones.
    GeneralSettings s;
    s.smoothMotion = true;
    s.smoothingPause = 64;
    s.windowX = 120;
    s.windowY = -8;
    s.lastCameraUsed = -1;
    s.programPath = "/opt/tavelo/Tavelo.exe";
    s.labels[prop::Brightness] = "Helligkeit";
    // An empty label is not the same as no label when saving: it writes "Contrast=" with nothing
    // behind it, while labels without a value write no line.
    s.labels[prop::Contrast] = "";
    s.labels[prop::LowLightCompensation] = "Low Light Compensation";
    ASSERT_TRUE(saveGeneralSettings(s));
    // The key names differ from the field names: startAtLogin is stored as StartWithWindows and
    // watchUsb as MonitorUSB. The smoothing pause and the window position belong to a section of
    // their own, apart from the other options.
    EXPECT_EQ(readFile(settingsPath()), "[Tavelo-Settings]\r\n"
                                        "StartWithWindows=0\r\n"
                                        "SmoothPTZ=1\r\n"
                                        "StartIntoTray=0\r\n"
                                        "SendToTrayOnExit=0\r\n"
                                        "ShowLogAfterAutoload=1\r\n"
                                        "InitialInfo=0\r\n"
                                        "MonitorUSB=0\r\n"
                                        "LastCamUsed=-1\r\n"
                                        "ExePath=/opt/tavelo/Tavelo.exe\r\n"
                                        "[Camera Settings]\r\n"
                                        "Smoothing=64\r\n"
                                        "WindowPosX=120\r\n"
                                        "WindowPosY=-8\r\n"
                                        "[language]\r\n"
                                        "Brightness=Helligkeit\r\n"
                                        "Contrast=\r\n"
                                        "LowLightCompensation=Low Light Compensation\r\n");

    const auto back = loadGeneralSettings();
    EXPECT_TRUE(back.smoothMotion);
    EXPECT_EQ(back.smoothingPause, 64);
    EXPECT_EQ(back.windowY, -8);
    EXPECT_EQ(back.labels[prop::Brightness], "Helligkeit");
    EXPECT_FALSE(back.labels[prop::Contrast].has_value()) << "an empty label is no custom label";
    EXPECT_EQ(back.programPath, "") << "ExePath is only written";
}

TEST_F(Settings, ALabelWithALineBreakStaysOneKey) {
    GeneralSettings s;
    // Written as it stands, this label would open a second settings section and switch on starting
    // at login. The line break characters become spaces, two for each CRLF, and the whole text
    // stays the value of Zoom.
    s.labels[prop::Zoom] = "Zoom\r\n[Tavelo-Settings]\r\nStartWithWindows=1";
    ASSERT_TRUE(saveGeneralSettings(s));
    const auto back = loadGeneralSettings();
    EXPECT_FALSE(back.startAtLogin);
    EXPECT_EQ(back.labels[prop::Zoom], "Zoom  [Tavelo-Settings]  StartWithWindows=1");
}

struct LastCamCase {
    const char* stored;
    std::int32_t read;
};

// Shows the stored text of a failing case instead of the address of its characters.
void PrintTo(const LastCamCase& c, std::ostream* os) {
    *os << c.stored;
}

class LastCamUsed : public test::InPrivateHome, public testing::WithParamInterface<LastCamCase> {};

TEST_P(LastCamUsed, NegativeReadsAsMinusOne) {
    std::filesystem::create_directories(dataFolder());
    // The value is written as raw text, because saving through GeneralSettings could not produce
    // entries such as "x".
    writeFile(settingsPath(), std::string("[Tavelo-Settings]\r\nLastCamUsed=") + GetParam().stored + "\r\n");
    EXPECT_EQ(loadGeneralSettings().lastCameraUsed, GetParam().read);
}

// Any negative number means -1, down to the smallest 32-bit value. Text that is no number falls
// back to the default 0 and not to -1.
INSTANTIATE_TEST_SUITE_P(Cases, LastCamUsed,
                         testing::Values(LastCamCase{"-5", -1}, LastCamCase{"-1", -1}, LastCamCase{"3", 3},
                                         LastCamCase{"x", 0}, LastCamCase{"-2147483648", -1}));

TEST_F(Settings, RewritingKeepsHotkeysAndUnknownKeys) {
    std::filesystem::create_directories(dataFolder());
    // Neither the [Hotkeys] section nor FromANewerVersion belongs to GeneralSettings, so the load
    // below can't carry them over; they survive only if saving edits the file rather than
    // rebuilding it.
    const std::string old = "[Hotkeys]\r\nkey1=Logi C920 - desk;Ctrl+Alt+1\r\n"
                            "[Tavelo-Settings]\r\nStartWithWindows=1\r\nFromANewerVersion=7\r\n";
    writeFile(settingsPath(), old);
    GeneralSettings s = loadGeneralSettings();
    EXPECT_TRUE(s.startAtLogin);
    s.startAtLogin = false;
    ASSERT_TRUE(saveGeneralSettings(s));
    const auto text = readFile(settingsPath());
    // Tests for a prefix, since more keys follow. StartWithWindows changes on its own line, and
    // SmoothPTZ, which the old file lacked, is added at the end of the existing section.
    EXPECT_EQ(text.rfind("[Hotkeys]\r\nkey1=Logi C920 - desk;Ctrl+Alt+1\r\n"
                         "[Tavelo-Settings]\r\nStartWithWindows=0\r\nFromANewerVersion=7\r\nSmoothPTZ=0\r\n",
                         0),
              0u)
        << text;
}

TEST_F(Settings, SortOrderRoundTrip) {
    // The braces set the entries the loop leaves out to zero, because the comparison below covers
    // the whole order.
    SortOrder order{};
    // Turns the order around: property 1 gets place 17 and property 17 gets place 1. A reader that
    // ignored the file and returned the default would be caught.
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        order[no] = 18 - no;
    ASSERT_TRUE(saveSortOrder("Logi C920", order));
    EXPECT_EQ(loadSortOrder("Logi C920"), order);
    EXPECT_EQ(loadSortOrder("Other Cam"), defaultSortOrder());
}

TEST_F(Settings, APartialSortOrderSectionGivesTheDefaultOrder) {
    std::filesystem::create_directories(dataFolder());
    // A stored order counts as a whole or not at all. Mixing it with defaults would give places
    // twice: Brightness would be at 17 from the file and Roll at 17 by default.
    writeFile(settingsPath(), "[Logi C920]\r\nBrightnessSortOrder=17\r\nContrastSortOrder=16\r\nZoomSortOrder=1\r\n");
    const auto order = loadSortOrder("Logi C920");
    EXPECT_EQ(order, defaultSortOrder());
    EXPECT_EQ(order[prop::Brightness], 1);
    EXPECT_EQ(order[prop::Roll], 17);
    EXPECT_EQ(order[prop::BacklightCompensation], 8);
}

TEST_F(Settings, AStoredSortNumberOf9999CountsAsMissing) {
    SortOrder order{};
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        order[no] = no;
    // The marker is written to the file like any other number. On reading, Zoom then has no place,
    // and one gap is enough to drop the entire order.
    order[prop::Zoom] = kNoSortOrder;
    ASSERT_TRUE(saveSortOrder("Cam", order));
    EXPECT_EQ(loadSortOrder("Cam"), defaultSortOrder());
}

TEST_F(Settings, LocksAreWrittenInTheirOrderAndReadBack) {
    // Two locks are set and the rest stay 0; the zeros are written out too, so the section holds a
    // line for each of them.
    CameraLocks locks{};
    locks[prop::Brightness] = 1;
    locks[prop::Frequency] = 1;
    ASSERT_TRUE(writeLocks("Logi C920", locks));
    const auto text = readFile(settingsPath());
    // The lines don't follow the property numbers: low light and frequency come first, then
    // backlight compensation, and only then brightness. The check is for a prefix, so the keys
    // after these four are left open.
    EXPECT_EQ(text.rfind("[Logi C920]\r\nLowLightCompensation_Lock=0\r\nFrequency_Lock=1\r\n"
                         "BacklightCompensation_Lock=0\r\nBrightness_Lock=1\r\n",
                         0),
              0u)
        << text;
    EXPECT_EQ(readLocks("Logi C920"), locks);
    EXPECT_EQ(readLocks("Other"), CameraLocks{});
}

TEST_F(Settings, TwoCamerasWithOneFriendlyNameShareLocksOrderAndAutoload) {
    // Cameras are addressed by friendly name here; the second camera of the
    // same model finds what the first stored.
    const std::string model = "USB Camera HD";
    CameraLocks locks{};
    locks[prop::Zoom] = 1;
    ASSERT_TRUE(writeLocks(model, locks));
    SortOrder order = defaultSortOrder();
    // Swapping two places keeps every number used exactly once, so the order is complete and still
    // differs from the default.
    std::swap(order[prop::BacklightCompensation], order[prop::Brightness]);
    ASSERT_TRUE(saveSortOrder(model, order));
    ASSERT_TRUE(writeAutoloadEntry(model, "desk"));

    EXPECT_EQ(readLocks(model), locks);
    EXPECT_EQ(loadSortOrder(model), order);
    EXPECT_EQ(autoloadProfileName(model), "desk");
    const auto text = readFile(settingsPath());
    // The first and the last occurrence of the header are at the same position only if there is
    // just one.
    EXPECT_EQ(text.find("[USB Camera HD]"), text.rfind("[USB Camera HD]")) << "one section for both";
}

TEST_F(Settings, CameraSectionsFromWindowsFiles) {
    // Tavelo.ini written by the Windows version: ANSI, a camera name with an
    // umlaut, CRLF.
    std::filesystem::create_directories(dataFolder());
    // Byte FC is the letter ü in the Windows ANSI code page and isn't valid UTF-8, so the file
    // can't be taken for a UTF-8 one.
    writeFile(settingsPath(), "[Kamera f\xFCr B\xFCro]\r\nBrightness_Lock=1\r\nAutoLoadProfile=desk\r\n");
    // The name passed in is UTF-8, so the section is found only if the file's text is converted
    // before names are compared.
    CameraLocks locks = readLocks("Kamera für Büro");
    EXPECT_EQ(locks[prop::Brightness], 1);
    EXPECT_EQ(readAutoloadEntry("Kamera für Büro", ""), "desk");
    ASSERT_TRUE(writeAutoloadEntry("Kamera für Büro", "couch"));
    // Saving converts back to the encoding the file had. The changed key keeps its line, and the
    // lock before it is untouched.
    EXPECT_EQ(readFile(settingsPath()), "[Kamera f\xFCr B\xFCro]\r\nBrightness_Lock=1\r\nAutoLoadProfile=couch\r\n")
        << "stays ANSI";
}

TEST_F(Settings, ReadOnlyDataFolderGivesUnableToWrite) {
    // The folder has to exist before its write permission is taken away; with mode 0555 files in
    // it can be read but no new one can be created.
    ASSERT_TRUE(ensureDataFolder());
    ::chmod(home().c_str(), 0755);
    ::chmod(dataFolder().c_str(), 0555);
    // Saving happens inside the function because it may run in a child process. That process
    // inherits HOME from this one, so it works on the same settings path, and only the message
    // text comes back.
    const auto message = test::asOrdinaryUser([] { return saveGeneralSettings(GeneralSettings{}).message(); });
    ::chmod(dataFolder().c_str(), 0755);
    // This comes after the folder has its write permission back, so a skipped test leaves a folder
    // that can be cleaned up.
    if (!message)
        GTEST_SKIP() << "no ordinary user to test with";
    EXPECT_EQ(*message, "Unable to write to " + settingsPath().string());
    EXPECT_FALSE(std::filesystem::exists(settingsPath()));
}

// Two processes each counting up one key of the settings file through
// read-modify-write: with the file's lock held around each, no count is lost.
TEST_F(Settings, ConcurrentReadModifyWritesKeepEachOthersChanges) {
    // The folder is made before the processes split, so neither child depends on the other having
    // created it.
    ASSERT_TRUE(ensureDataFolder());
    const auto file = settingsPath();
    constexpr int kRounds = 40;
    // Runs in a child and never returns. Ending with _exit skips destructors, so the child neither
    // removes the private home the parent still uses nor goes on with the remaining tests.
    auto countUp = [&] {
        for (int i = 0; i < kRounds; ++i) {
            // The file object lives for one round only. It must be opened before the count is read
            // and kept until the commit, or the other process could store a count in between that
            // this one then overwrites.
            IniFile ini = openSettingsFile(file);
            const auto n = ini.readInteger("Counter", "n", 0);
            ::usleep(200); // widen the window between read and write
            ini.writeInteger("Counter", "n", n + 1);
            // A failed commit ends the child with status 1, so the parent reports a write error
            // and not just a wrong total.
            if (!ini.commit())
                ::_exit(1);
        }
        ::_exit(0);
    };
    pid_t children[2];
    for (auto& child : children) {
        child = ::fork();
        // A negative number means no process was started; going on would have the loop below wait
        // for it.
        ASSERT_GE(child, 0);
        if (child == 0)
            countUp();
    }
    for (const auto child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Two children with 40 rounds each give 80. A lost update would show as a smaller number.
    EXPECT_EQ(IniFile(file).readInteger("Counter", "n", 0), 2 * kRounds);
}

TEST_F(Settings, ClosingWritesOnlyTheOptionsThisInstanceChanged) {
    const GeneralSettings loaded = loadGeneralSettings();
    // Another instance turns USB watching on meanwhile.
    GeneralSettings other = loaded;
    other.watchUsb = true;
    // Without a second argument every option is written, whoever changed it last.
    ASSERT_TRUE(saveGeneralSettings(other));
    // This one changed only the tray option.
    GeneralSettings mine = loaded;
    mine.startInTray = true;
    // The second argument is the state this instance started from, and only fields that differ
    // from it are written. watchUsb is false in both, so it is left alone; a full save would have
    // put that false over the other instance's true.
    ASSERT_TRUE(saveGeneralSettings(mine, &loaded));
    const GeneralSettings now = loadGeneralSettings();
    EXPECT_TRUE(now.watchUsb) << "the other instance's change stays";
    EXPECT_TRUE(now.startInTray);
}

// A start-up pass reads the options, then per camera its locks, row order
// and autoload profile: within one pass the file is read once, and read
// again only when it was written or replaced meanwhile.
TEST_F(Settings, APassReadsTheFileOnceUnlessItChanges) {
    const std::string cameras[] = {"Cam A", "Cam B", "Cam C"};
    std::string text = "[Tavelo-Settings]\r\nSmoothPTZ=1\r\n";
    for (const auto& cam : cameras)
        text += "[" + cam + "]\r\nBrightness_Lock=1\r\nAutoLoadProfile=desk\r\n";
    ensureFolder(settingsPath().parent_path());
    writeFile(settingsPath(), text);

    // One round makes 13 calls: the general settings once, then four readers for each of three
    // cameras. The cameras have no sort keys, so an absent order must not cause another reading
    // either.
    auto readLikeAStartUp = [&] {
        EXPECT_TRUE(loadGeneralSettings().smoothMotion);
        for (const auto& cam : cameras) {
            EXPECT_EQ(readLocks(cam)[prop::Brightness], 1);
            EXPECT_EQ(loadSortOrder(cam), defaultSortOrder());
            EXPECT_EQ(autoloadProfileName(cam), "desk");
            EXPECT_FALSE(autoloadEntryText(cam).empty());
        }
    };
    {
        // The pass lasts as long as this object, which is why the first part of the test has a
        // block of its own.
        const SettingsReadPass pass;
        // The counter runs on through the whole process, so only differences between two readings
        // of it mean anything.
        const auto before = settingsFileReads();
        readLikeAStartUp();
        EXPECT_EQ(settingsFileReads() - before, 1u);

        // A write of ours in the pass: its own read, then one new reading.
        CameraLocks locks{};
        locks[prop::Brightness] = 0;
        ASSERT_TRUE(writeLocks("Cam A", locks));
        // Taken after the write, because writing reads the file itself and that reading must not
        // count here.
        const auto afterWrite = settingsFileReads();
        EXPECT_EQ(readLocks("Cam A")[prop::Brightness], 0);
        EXPECT_EQ(readLocks("Cam B")[prop::Brightness], 1);
        // Two calls, one reading: the first notices that the file has changed, and the second uses
        // what it found.
        EXPECT_EQ(settingsFileReads() - afterWrite, 1u);

        // Another program replaces the file: the next read sees it.
        const auto other = settingsPath().parent_path() / "other.tmp";
        // The new content is complete before the rename puts it in place, so no reader can meet a
        // half-written file. It has no section for Cam B, whose earlier "desk" must therefore
        // vanish as well.
        writeFile(other, "[Cam A]\r\nAutoLoadProfile=studio\r\n");
        std::filesystem::rename(other, settingsPath());
        EXPECT_EQ(autoloadProfileName("Cam A"), "studio");
        EXPECT_EQ(autoloadProfileName("Cam B"), "");
    }
    // Outside a pass every routine reads the file.
    const auto before = settingsFileReads();
    // The same question twice in a row costs two readings once the pass has ended, since nothing
    // is kept between the calls.
    EXPECT_EQ(autoloadProfileName("Cam A"), "studio");
    EXPECT_EQ(autoloadProfileName("Cam A"), "studio");
    EXPECT_EQ(settingsFileReads() - before, 2u);
}

TEST_F(Settings, APassOfAnUnreadableFileReadsDefaults) {
    ensureFolder(settingsPath().parent_path());
    // A named pipe stands where the settings file should be. A plain blocking open for reading
    // would wait for a writer that never comes, so the test also shows that such a path can't hang
    // the program.
    ASSERT_EQ(::mkfifo(settingsPath().c_str(), 0600), 0);
    const SettingsReadPass pass;
    // This option is true by default, so the check tells real defaults from values that are merely
    // zero.
    EXPECT_TRUE(loadGeneralSettings().showLogAfterAutoload);
    EXPECT_EQ(loadSortOrder("Cam A"), defaultSortOrder());
    EXPECT_EQ(autoloadProfileName("Cam A"), "");
}

} // namespace
} // namespace tavelo
