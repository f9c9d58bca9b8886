#include "remote/KeypadExchange.h"
#include "profiles/TextEncoding.h"
#include "remote/EntryText.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace tavelo;
using tavelo::test::readFile;
using tavelo::test::TempDir;
using tavelo::test::writeFile;

namespace {

struct CommandCase {
    const char* name;
    std::string file;
    KeypadCommand expected;
};

void PrintTo(const CommandCase& c, std::ostream* out) {
    *out << c.name;
}

class CommandFileTable : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandFileTable, ReadsTheCommand) {
    EXPECT_EQ(parseKeypadCommand(GetParam().file), GetParam().expected);
}

const KeypadCommand kIgnored{};
KeypadCommand query() {
    return {KeypadCommandKind::QueryCameras, {}};
}
KeypadCommand apply(std::string entry) {
    return {KeypadCommandKind::ApplyProfile, std::move(entry)};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandFileTable,
    testing::Values(
        CommandCase{"query", "[IPC]\r\ncommand=IPC_querycams\r\n", query()},
        CommandCase{"queryIgnoresCamdata", "[IPC]\ncommand=IPC_querycams\ncamdata=Cam - P\n", query()},
        CommandCase{"apply", "[IPC]\r\ncommand=IPC_setprofile\r\ncamdata=Cam - Desk\r\n", apply("Cam - Desk")},
        CommandCase{"applyNameWithSeparator", "[IPC]\ncommand=IPC_setprofile\ncamdata=A - B - C\n", apply("A - B - C")},
        CommandCase{"applyUtf8BomAndNonAscii",
                    "\xEF\xBB\xBF[IPC]\ncommand=IPC_setprofile\ncamdata=Kam\xC3\xA9ra - \xC3\x9C\n",
                    apply("Kam\xC3\xA9ra - \xC3\x9C")},
        CommandCase{"sectionNameFolded", "[ipc]\nCOMMAND=IPC_querycams\n", query()},
        CommandCase{"camdataMissing", "[IPC]\ncommand=IPC_setprofile\n", kIgnored},
        CommandCase{"camdata42", "[IPC]\ncommand=IPC_setprofile\ncamdata=42\n", kIgnored},
        CommandCase{"camdataEmpty", "[IPC]\ncommand=IPC_setprofile\ncamdata=\n", kIgnored},
        CommandCase{"camdataSpace", "[IPC]\ncommand=IPC_setprofile\ncamdata=\" \"\n", kIgnored},
        CommandCase{"camdataSpaceUnquoted", "[IPC]\ncommand=IPC_setprofile\ncamdata= \n", kIgnored},
        CommandCase{"commandMissing", "[IPC]\ncamdata=Cam - Desk\n", kIgnored},
        CommandCase{"commandUnknown", "[IPC]\ncommand=IPC_reboot\n", kIgnored},
        CommandCase{"commandCaseDiffers", "[IPC]\ncommand=ipc_querycams\n", kIgnored},
        CommandCase{"otherSection", "[Other]\ncommand=IPC_querycams\n", kIgnored}, CommandCase{"empty", "", kIgnored},
        CommandCase{"binary", std::string("\0\xff\xfe[IPC", 7), kIgnored}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandFileText, WhatTheClientWritesReadsBack) {
    EXPECT_EQ(parseKeypadCommand(queryCommandText()), query());
    for (const std::string entry : {"Cam - Desk", "A - B - C", " Cam - Desk ", "\"Cam\" - x", "Cam - 42"})
        EXPECT_EQ(parseKeypadCommand(applyCommandText(entry)), apply(entry)) << entry;
    EXPECT_EQ(queryCommandText(), "[IPC]\r\ncommand=IPC_querycams\r\n");
}

TEST(QueryResultText, ListsEveryProfileCameraByCameraInListOrder) {
    const std::vector<CameraProfiles> cameras = {
        {"Webcam B", {"Zeta", "Alpha"}},
        {"No profiles", {}},
        {"Cam - Two", {"Desk - Evening", "Plain"}},
        {"Webcam B", {"Zeta", "Alpha"}},
    };
    const auto result = composeQueryResult(cameras);
    EXPECT_EQ(result.records, 6u);
    EXPECT_EQ(result.text, "Webcam B - Zeta\r\nWebcam B - Alpha\r\nCam - Two - Desk - Evening\r\nCam - Two - Plain\r\n"
                           "Webcam B - Zeta\r\nWebcam B - Alpha\r\n");
    EXPECT_EQ(composeQueryResult({}).records, 0u);
    EXPECT_EQ(composeQueryResult({{"Cam", {}}}).text, "");
}

// Profile files named by hand with a line break or with bytes that are not
// UTF-8 add no false entries and keep the file valid UTF-8: one line per
// entry a keypad can send back.
TEST(QueryResultText, NamesThatAreNotOneLineOfUtf8AreLeftOut) {
    const std::vector<CameraProfiles> cameras = {
        {"Cam", {"Evening", "Fake\r\nCam - Injected", "Late\nNight", "bad\xFF", "Вечер"}},
        {"Broken\nCamera", {"Desk"}},
    };
    const auto result = composeQueryResult(cameras);
    EXPECT_EQ(result.text, "Cam - Evening\r\nCam - Вечер\r\n");
    EXPECT_EQ(result.records, 2u);
    EXPECT_TRUE(text::isValidUtf8(result.text));
}

TEST(QueryResultFile, ASecondQueryReplacesTheFirstAndKeepsNoTemporaryFile) {
    TempDir dir;
    ASSERT_TRUE(writeQueryResult(dir.path(), composeQueryResult({{"Cam", {"A", "B", "C"}}})));
    EXPECT_EQ(readFile(resultFilePath(dir.path())), "Cam - A\r\nCam - B\r\nCam - C\r\n");
    ASSERT_TRUE(writeQueryResult(dir.path(), composeQueryResult({{"Other", {"\xC3\x9C"}}})));
    EXPECT_EQ(readFile(resultFilePath(dir.path())), "Other - \xC3\x9C\r\n") << "written as UTF-8";
    ASSERT_TRUE(writeQueryResult(dir.path(), composeQueryResult({})));
    EXPECT_EQ(readFile(resultFilePath(dir.path())), "");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1u);
}

TEST(QueryResultFile, AFailedWriteSaysSoAndLeavesTheOldFile) {
    TempDir dir;
    ASSERT_TRUE(writeQueryResult(dir.path(), composeQueryResult({{"Cam", {"A"}}})));
    setBeforeRenameHook([](const auto&, const auto&) { return false; }); // the disk fills up
    const auto written = writeQueryResult(dir.path(), composeQueryResult({{"Cam", {"B"}}}));
    setBeforeRenameHook(nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(written.message(), "Unable to write to " + resultFilePath(dir.path()).string());
    EXPECT_EQ(readFile(resultFilePath(dir.path())), "Cam - A\r\n");
}

TEST(CommandFile, ReadAndAcknowledged) {
    TempDir dir;
    EXPECT_FALSE(readKeypadCommand(dir.path())) << "no file, no command";
    EXPECT_TRUE(acknowledgeKeypadCommand(dir.path()));
    writeFile(commandFilePath(dir.path()), applyCommandText("Cam - Desk"));
    EXPECT_EQ(readKeypadCommand(dir.path()), apply("Cam - Desk"));
    EXPECT_TRUE(acknowledgeKeypadCommand(dir.path()));
    EXPECT_FALSE(std::filesystem::exists(commandFilePath(dir.path())));
    EXPECT_FALSE(readKeypadCommand(dir.path()));
}

TEST(CommandFile, SomethingOtherThanAnOrdinarySmallFileIsIgnoredUnread) {
    TempDir dir;
    const auto path = commandFilePath(dir.path());
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(readKeypadCommand(dir.path()), kIgnored) << "a pipe would block the reader";
    EXPECT_TRUE(acknowledgeKeypadCommand(dir.path()));

    writeFile(path, "[IPC]\ncommand=IPC_querycams\n;" + std::string(kMaxCommandFileSize, 'x'));
    EXPECT_EQ(readKeypadCommand(dir.path()), kIgnored);
    EXPECT_TRUE(acknowledgeKeypadCommand(dir.path()));

    std::filesystem::create_directory(path);
    EXPECT_EQ(readKeypadCommand(dir.path()), kIgnored);
}

// A sender's file that cannot be opened at this moment (on Windows, while it
// is being replaced) is not taken as an empty command and removed: the
// command is read at the next look.
TEST(CommandFile, AFileThatCannotBeOpenedNowIsReadAtTheNextLook) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: permissions do not stop reading";
    TempDir dir;
    const auto path = commandFilePath(dir.path());
    writeFile(path, applyCommandText("Cam - Desk"));
    std::filesystem::permissions(path, std::filesystem::perms::none);
    EXPECT_FALSE(readKeypadCommand(dir.path()));
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(readKeypadCommand(dir.path()), apply("Cam - Desk"));
}

struct SplitCase {
    std::string text;
    std::optional<EntryName> split;
};

TEST(EntryTextSplit, CutsAtTheSeparatorAndUsesTheFirstTwoFields) {
    const SplitCase cases[] = {
        {"Cam - Desk", EntryName{"Cam", "Desk"}},
        {"A - B - C", EntryName{"A", "B"}},
        {"Cam -Desk", std::nullopt},
        {"Cam", std::nullopt},
        {" - Desk", std::nullopt},
        {"", std::nullopt},
        {"Cam - Desk - ", EntryName{"Cam", "Desk"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitEntryText(c.text), c.split) << c.text;
    EXPECT_EQ(entryText("Cam", "Desk"), "Cam - Desk");
}

TEST(EntryTextResolve, FindsNamesContainingTheSeparatorByTheWholeText) {
    const std::vector<CameraProfiles> cameras = {
        {"Cam", {"Desk"}},
        {"Studio - Left", {"Bright - Warm", "Plain"}},
        {"A", {"B - C"}},
        {"A - B", {"C"}},
    };
    EXPECT_EQ(resolveEntryText("Cam - Desk", cameras), (EntryName{"Cam", "Desk"}));
    EXPECT_EQ(resolveEntryText("Studio - Left - Bright - Warm", cameras),
              (EntryName{"Studio - Left", "Bright - Warm"}));
    EXPECT_EQ(resolveEntryText("Studio - Left - Plain", cameras), (EntryName{"Studio - Left", "Plain"}));
    EXPECT_EQ(resolveEntryText("A - B - C", cameras), (EntryName{"A", "B - C"})) << "the first in list order";
    EXPECT_EQ(resolveEntryText("Cam - Gone", cameras), (EntryName{"Cam", "Gone"})) << "a missing profile by name";
    EXPECT_EQ(resolveEntryText("Nothing", cameras), std::nullopt);
}

TEST(ActivityText, NamesWhatHappened) {
    EXPECT_EQ(queryActivityText(0), " Streamdeck requested a cam and profiles list, 0 records sent");
    EXPECT_EQ(applyActivityText({"Cam", "Desk"}), " StreamDeck activated profile \"Desk\" for camera \"Cam\"");
    EXPECT_EQ(hotkeyActivityText("Alt+F5", {"Cam", "Desk"}),
              " Hotkey (Alt+F5) activated Profile \"Desk\" for camera \"Cam\" ");
}

} // namespace
