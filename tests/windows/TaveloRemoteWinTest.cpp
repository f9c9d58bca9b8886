// tavelo-remote.exe under Windows, against a responder that speaks the
// keypad file exchange as the program does, in the user's real data folder
// (Documents\Tavelo6): names outside the ANSI code page on the command line
// and in the answer, and no Tavelo at all.

#include "KeypadResponder.h"
#include "Process.h"
#include "TempDir.h"
#include "profiles/DataFolder.h"
#include "remote/KeypadExchange.h"
#include "system/ProgramArgs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

using namespace tavelo;
using namespace tavelo::test;
using tavelo::test::readFile;
using tavelo::test::writeFile;
using namespace std::chrono_literals;

namespace {

// "Kämera 日本 - Büro ✓": Latin-1, CJK and a symbol; the ANSI code page
// holds only the first kind.
const std::string kEntry = "K\xC3\xA4mera \xE6\x97\xA5\xE6\x9C\xAC - B\xC3\xBCro \xE2\x9C\x93";

std::string withoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

class TaveloRemoteExe : public testing::Test {
protected:
    void SetUp() override {
        setProgramArgs(std::vector<std::string>{});
        folder = dataFolder();
        std::filesystem::create_directories(folder);
        clearExchange();
    }
    void TearDown() override { clearExchange(); }
    void clearExchange() {
        std::error_code ec;
        std::filesystem::remove(commandFilePath(folder), ec);
        std::filesystem::remove(resultFilePath(folder), ec);
    }
    static ProcessResult remote(std::vector<std::string> args) {
        ProcessOptions options;
        options.timeout = 60s;
        return runProcess(TAVELO_REMOTE_PROGRAM, args, options);
    }

    std::filesystem::path folder;
};

TEST_F(TaveloRemoteExe, ApplyCarriesANameOutsideTheAnsiCodePage) {
    KeypadResponder responder(folder, {});
    const auto run = remote({"apply", kEntry});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(responder.commands().size(), 1u);
    EXPECT_EQ(responder.commands()[0], (KeypadCommand{KeypadCommandKind::ApplyProfile, kEntry}));
    EXPECT_FALSE(std::filesystem::exists(commandFilePath(folder)));
}

TEST_F(TaveloRemoteExe, ListPrintsTheAnswerAsUtf8) {
    KeypadResponder responder(folder,
                              {{"K\xC3\xA4mera \xE6\x97\xA5\xE6\x9C\xAC", {"B\xC3\xBCro \xE2\x9C\x93", "Plain"}}});
    const auto run = remote({"list"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Standard output is in text mode, as for every console program here.
    EXPECT_EQ(withoutCarriageReturns(run.out), kEntry + "\nK\xC3\xA4mera \xE6\x97\xA5\xE6\x9C\xAC - Plain\n");
}

TEST_F(TaveloRemoteExe, WithNoTaveloRunningSaysSoAndWithdrawsTheCommand) {
    const auto run = remote({"--timeout", "0.3", "apply", kEntry});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("no Tavelo answered within 0.3 s"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(commandFilePath(folder))) << "a Tavelo started later must not act on it";
}

// The exchange's file primitives on Windows: a command file is created only
// where nothing of its name is, only the file read is deleted, a folder in
// the way is moved aside.
TEST(ExchangeFilesOnWindows, CreateReadAndAcknowledge) {
    TempDir dir;
    const auto path = commandFilePath(dir.path());
    FileIdentity created;
    ASSERT_EQ(createFileAtomically(path, applyCommandText("Cam - One"), &created), CreateOutcome::Created);
    EXPECT_EQ(entryIdentity(path), created);
    EXPECT_EQ(createFileAtomically(path, applyCommandText("Cam - Two")), CreateOutcome::Taken);
    const auto first = readKeypadCommandFile(dir.path());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->command, (KeypadCommand{KeypadCommandKind::ApplyProfile, "Cam - One"}));
    EXPECT_EQ(first->identity, created);

    // A newer command in its place is not deleted.
    ASSERT_TRUE(writeFileAtomically(path, applyCommandText("Cam - Two")).ok());
    EXPECT_EQ(acknowledgeKeypadCommand(dir.path(), *first), Acknowledgement::Newer);
    const auto second = readKeypadCommandFile(dir.path());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->command, (KeypadCommand{KeypadCommandKind::ApplyProfile, "Cam - Two"}));
    EXPECT_EQ(acknowledgeKeypadCommand(dir.path(), *second), Acknowledgement::Done);
    EXPECT_FALSE(std::filesystem::exists(path));

    // A folder with a file in it.
    std::filesystem::create_directory(path);
    writeFile(path / "notes.txt", "mine");
    EXPECT_EQ(createFileAtomically(path, "x"), CreateOutcome::Taken);
    const auto folder = readKeypadCommandFile(dir.path());
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->command, KeypadCommand{});
    std::filesystem::path movedTo;
    EXPECT_EQ(acknowledgeKeypadCommand(dir.path(), *folder, &movedTo), Acknowledgement::MovedAside);
    EXPECT_EQ(readFile(movedTo / "notes.txt"), "mine");
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
