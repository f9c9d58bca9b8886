/*
 * Exercises an exchange of commands and answers through files in one folder. A sender creates a
 * command file, the reader parses it and later acknowledges it, which clears the file away, and
 * the answer to a query goes into a result file. The first tests work on text alone; later ones
 * use temporary folders in which links, pipes, folders or unreadable files take the place of the
 * expected file. The last ones cover the camera and profile text that commands carry, and the
 * activity messages.
 */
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

// GoogleTest finds this overload by the argument's type and prints the case name in place of the
// raw bytes of the struct.
void PrintTo(const CommandCase& c, std::ostream* out) {
    *out << c.name;
}

class CommandFileTable : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandFileTable, ReadsTheCommand) {
    EXPECT_EQ(parseKeypadCommand(GetParam().file), GetParam().expected);
}

// The default command stands for a file that was there but held nothing usable. It is distinct
// from an empty optional, which means that no command was read.
const KeypadCommand kIgnored{};
KeypadCommand query() {
    return {KeypadCommandKind::QueryCameras, {}};
}
KeypadCommand apply(std::string entry) {
    return {KeypadCommandKind::ApplyProfile, std::move(entry)};
}

// Section and key names are matched without regard to case, but the command value is exact: [ipc]
// with COMMAND works, ipc_querycams does not. A profile command needs a usable camdata; a missing,
// empty, blank or bare 42 value makes the whole command ignored. The binary case passes its length
// of 7 because the text begins with a null byte, which would otherwise end it at once.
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
    [](const auto& test) { return std::string(test.param.name); });

TEST(CommandFileText, WhatTheClientWritesReadsBack) {
    EXPECT_EQ(parseKeypadCommand(queryCommandText()), query());
    // Outer spaces and quotes belong to the entry, so the writer has to protect them from being
    // trimmed by the reader. "Cam - 42" also shows that 42 is refused only when it is the whole
    // value.
    for (const std::string entry : {"Cam - Desk", "A - B - C", " Cam - Desk ", "\"Cam\" - x", "Cam - 42"})
        EXPECT_EQ(parseKeypadCommand(applyCommandText(entry)), apply(entry)) << entry;
    EXPECT_EQ(queryCommandText(), "[IPC]\r\ncommand=IPC_querycams\r\n");
}

TEST(QueryResultText, ListsEveryProfileCameraByCameraInListOrder) {
    // Two cameras share a name and are both listed, not merged. The camera without profiles adds
    // no line, so the count is 2 + 0 + 2 + 2 = 6.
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
    // A bad profile name costs only its own line, while a bad camera name costs that camera all
    // its lines. Of the six pairs here, two remain.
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
    // Each of the three answers is shorter than the one before it, so bytes left over from an
    // earlier answer would show up in the comparison.
    ASSERT_TRUE(writeQueryResult(dir.path(), composeQueryResult({{"Cam", {"A", "B", "C"}}})));
    EXPECT_EQ(readFile(resultFilePath(dir.path())), "Cam - A\r\nCam - B\r\nCam - C\r\n");
    ASSERT_TRUE(writeQueryResult(dir.path(), composeQueryResult({{"Other", {"\xC3\x9C"}}})));
    EXPECT_EQ(readFile(resultFilePath(dir.path())), "Other - \xC3\x9C\r\n") << "written as UTF-8";
    ASSERT_TRUE(writeQueryResult(dir.path(), composeQueryResult({})));
    EXPECT_EQ(readFile(resultFilePath(dir.path())), "");
    // Counts whatever is in the folder, under any name, so a temporary file left by one of the
    // three writes would raise the number above 1.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1u);
}

// A result file that is a link: the file it points to stays as it is.
TEST(QueryResultFile, ALinkIsReplacedNotFollowed) {
    TempDir dir;
    TempDir elsewhere;
    const auto target = elsewhere.path() / "precious.txt";
    writeFile(target, "keep me");
    std::filesystem::create_symlink(target, resultFilePath(dir.path()));
    ASSERT_TRUE(writeQueryResult(dir.path(), composeQueryResult({{"Cam", {"A"}}})));
    EXPECT_EQ(readFile(target), "keep me");
    // symlink_status looks at the entry itself. Asking about the path directly would follow a link
    // and report a regular file even if the link were still there.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(resultFilePath(dir.path()))));
    EXPECT_EQ(readFile(resultFilePath(dir.path())), "Cam - A\r\n");
}

TEST(QueryResultFile, AFailedWriteSaysSoAndLeavesTheOldFile) {
    TempDir dir;
    ASSERT_TRUE(writeQueryResult(dir.path(), composeQueryResult({{"Cam", {"A"}}})));
    // Returning false makes the write fail at the last step, before the new file takes the old
    // one's name, which is why the old answer can still be read afterwards.
    setBeforeRenameHook([](const auto&, const auto&) { return false; }); // the disk fills up
    const auto written = writeQueryResult(dir.path(), composeQueryResult({{"Cam", {"B"}}}));
    // The hook stays set until it is cleared, and would make later writes fail as well.
    setBeforeRenameHook(nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(written.message(), "Unable to write to " + resultFilePath(dir.path()).string());
    EXPECT_EQ(readFile(resultFilePath(dir.path())), "Cam - A\r\n");
}

// Reads the command file and deletes it as the watcher does after carrying it out.
Acknowledgement readAndAcknowledge(const std::filesystem::path& folder,
                                   std::optional<KeypadCommand>* command = nullptr) {
    const auto file = readKeypadCommandFile(folder);
    // Keeps "no file" (an empty optional) apart from "a file with nothing usable" (kIgnored),
    // which the tests below rely on.
    if (command)
        *command = file ? std::optional<KeypadCommand>(file->command) : std::nullopt;
    // Without a file there is nothing to delete, so this counts as done.
    return file ? acknowledgeKeypadCommand(folder, *file) : Acknowledgement::Done;
}

TEST(CommandFile, ReadAndAcknowledged) {
    TempDir dir;
    EXPECT_FALSE(readKeypadCommand(dir.path())) << "no file, no command";
    writeFile(commandFilePath(dir.path()), applyCommandText("Cam - Desk"));
    std::optional<KeypadCommand> command;
    EXPECT_EQ(readAndAcknowledge(dir.path(), &command), Acknowledgement::Done);
    EXPECT_EQ(command, apply("Cam - Desk"));
    EXPECT_FALSE(std::filesystem::exists(commandFilePath(dir.path())));
    // Once acknowledged, the same command must not be delivered a second time.
    EXPECT_FALSE(readKeypadCommand(dir.path()));
}

TEST(CommandFile, SomethingOtherThanAnOrdinarySmallFileIsIgnoredUnread) {
    TempDir dir;
    const auto path = commandFilePath(dir.path());
    // Opening a pipe for reading waits until someone opens it for writing, so a reader that tried
    // would hang this test instead of failing it. Acknowledging also has to remove the pipe,
    // because the next step writes an ordinary file at the same path.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    std::optional<KeypadCommand> command;
    EXPECT_EQ(readAndAcknowledge(dir.path(), &command), Acknowledgement::Done);
    EXPECT_EQ(command, kIgnored) << "a pipe would block the reader";

    // The text begins with a valid query and is padded by a comment line past the size limit. If
    // the file were parsed, the result would be a query, so kIgnored shows that the size decided.
    writeFile(path, "[IPC]\ncommand=IPC_querycams\n;" + std::string(kMaxCommandFileSize, 'x'));
    EXPECT_EQ(readAndAcknowledge(dir.path(), &command), Acknowledgement::Done);
    EXPECT_EQ(command, kIgnored);

    // This succeeds only because the oversized file was removed by the acknowledgement above.
    std::filesystem::create_directory(path);
    EXPECT_EQ(readAndAcknowledge(dir.path(), &command), Acknowledgement::Done);
    EXPECT_EQ(command, kIgnored);
    EXPECT_FALSE(std::filesystem::exists(path)) << "an empty folder is removed";
}

// A command file that is a link: the file it points to is neither read nor
// touched; the link itself goes.
TEST(CommandFile, ALinkIsNotFollowed) {
    TempDir dir;
    TempDir elsewhere;
    const auto target = elsewhere.path() / "someone.cmf";
    writeFile(target, applyCommandText("Cam - Desk"));
    const auto path = commandFilePath(dir.path());
    std::filesystem::create_symlink(target, path);
    std::optional<KeypadCommand> command;
    EXPECT_EQ(readAndAcknowledge(dir.path(), &command), Acknowledgement::Done);
    EXPECT_EQ(command, kIgnored);
    // Checks the link itself rather than its target, which must still exist.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)));
    EXPECT_EQ(readFile(target), applyCommandText("Cam - Desk"));
}

// A folder with files in it under the command file's name would keep every
// command out: it is renamed aside, its files kept.
TEST(CommandFile, AFolderWithFilesIsMovedAsideAndTheExchangeGoesOn) {
    TempDir dir;
    const auto path = commandFilePath(dir.path());
    // The second round finds "command.cmf.folder" already taken by the first, so the folder moves
    // to a numbered name and the earlier one keeps its contents.
    for (int round = 1; round <= 2; ++round) {
        std::filesystem::create_directory(path);
        writeFile(path / "notes.txt", "mine");
        const auto file = readKeypadCommandFile(dir.path());
        ASSERT_TRUE(file);
        EXPECT_EQ(file->command, kIgnored);
        std::filesystem::path movedTo;
        EXPECT_EQ(acknowledgeKeypadCommand(dir.path(), *file, &movedTo), Acknowledgement::MovedAside);
        EXPECT_EQ(movedTo.filename().string(), round == 1 ? "command.cmf.folder" : "command.cmf.folder-2");
        EXPECT_EQ(readFile(movedTo / "notes.txt"), "mine");
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    // Creation succeeds only where nothing has the name, so this proves that the path is free for
    // senders again.
    EXPECT_EQ(createFileAtomically(path, applyCommandText("Cam - Desk")), CreateOutcome::Created);
    EXPECT_EQ(readKeypadCommand(dir.path()), apply("Cam - Desk"));
}

// Only the file that was read is deleted: a command written over it while the
// first was carried out is the next one.
TEST(CommandFile, ANewerCommandInItsPlaceIsNotDeleted) {
    TempDir dir;
    const auto path = commandFilePath(dir.path());
    writeFile(path, applyCommandText("Cam - One"));
    const auto first = readKeypadCommandFile(dir.path());
    ASSERT_TRUE(first);
    // Puts a different file at the same path between reading and acknowledging. Acknowledging gets
    // the file that was read, must notice that the path now holds another one, and has to leave
    // that one alone.
    ASSERT_TRUE(writeFileAtomically(path, applyCommandText("Cam - Two")));
    EXPECT_EQ(acknowledgeKeypadCommand(dir.path(), *first), Acknowledgement::Newer);
    std::optional<KeypadCommand> command;
    // The second command is still waiting and goes through the normal read and delete.
    EXPECT_EQ(readAndAcknowledge(dir.path(), &command), Acknowledgement::Done);
    EXPECT_EQ(command, apply("Cam - Two"));
}

// Senders create the command file only where none is: one of two wins, the
// other waits its turn.
TEST(CommandFile, CreatedOnlyWhereNoneIs) {
    TempDir dir;
    const auto path = commandFilePath(dir.path());
    FileIdentity created;
    EXPECT_EQ(createFileAtomically(path, applyCommandText("Cam - One"), &created), CreateOutcome::Created);
    // The identity handed out on creation equals the one looked up from the path, so a sender can
    // recognise its own file later.
    EXPECT_EQ(entryIdentity(path), created);
    EXPECT_EQ(createFileAtomically(path, applyCommandText("Cam - Two")), CreateOutcome::Taken);
    EXPECT_EQ(readKeypadCommand(dir.path()), apply("Cam - One"));
    std::filesystem::remove(path);
    // A plain existence check follows links and would call this path free, because the target is
    // missing. Creation has to see the link itself as an occupant and must not create "nowhere"
    // through it.
    std::filesystem::create_symlink(dir.path() / "nowhere", path);
    EXPECT_EQ(createFileAtomically(path, "x"), CreateOutcome::Taken) << "a dangling link is not followed";
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "nowhere"));
    // Failed is kept apart from Taken: here no earlier command is in the way, the folder itself
    // does not exist.
    EXPECT_EQ(createFileAtomically(dir.path() / "missing" / "command.cmf", "x"), CreateOutcome::Failed);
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
    // An empty result, not kIgnored: a caller given kIgnored would go on to acknowledge the file
    // and so delete a command that nobody has read.
    EXPECT_FALSE(readKeypadCommand(dir.path()));
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(readKeypadCommand(dir.path()), apply("Cam - Desk"));
}

struct SplitCase {
    std::string text;
    std::optional<EntryName> split;
};

TEST(EntryTextSplit, CutsAtTheSeparatorAndUsesTheFirstTwoFields) {
    // The separator is a hyphen with a space on both sides, so "Cam -Desk" has none. "A - B - C"
    // splits into three fields and the third is dropped. An empty first field refuses the text,
    // whereas an empty third one does no harm.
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
    // Names here contain the separator, so plain splitting would go wrong: "Studio - Left - Plain"
    // would become camera "Studio" with profile "Left". Resolving compares the whole text with the
    // listed pairs first.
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
    // The text fits both camera "A" with profile "B - C" and camera "A - B" with profile "C"; the
    // camera listed earlier wins.
    EXPECT_EQ(resolveEntryText("A - B - C", cameras), (EntryName{"A", "B - C"})) << "the first in list order";
    // No listed pair gives this text, so it falls back to the plain split, which leaves the caller
    // a name to report.
    EXPECT_EQ(resolveEntryText("Cam - Gone", cameras), (EntryName{"Cam", "Gone"})) << "a missing profile by name";
    EXPECT_EQ(resolveEntryText("Nothing", cameras), std::nullopt);
}

TEST(ActivityText, NamesWhatHappened) {
    // The texts are compared exactly, including the leading spaces, the trailing space of the
    // hotkey message and the two spellings of the sender's name.
    EXPECT_EQ(queryActivityText(0), " Streamdeck requested a cam and profiles list, 0 records sent");
    EXPECT_EQ(applyActivityText({"Cam", "Desk"}), " StreamDeck activated profile \"Desk\" for camera \"Cam\"");
    EXPECT_EQ(hotkeyActivityText("Alt+F5", {"Cam", "Desk"}),
              " Hotkey (Alt+F5) activated Profile \"Desk\" for camera \"Cam\" ");
}

} // namespace
