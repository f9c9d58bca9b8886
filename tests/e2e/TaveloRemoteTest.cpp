// tavelo-remote against no Tavelo and against a small responder that speaks
// the keypad file exchange as the program does.

#include "KeypadResponder.h"
#include "PrivateHome.h"
#include "Process.h"
#include "remote/KeypadExchange.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace tavelo;
using namespace tavelo::test;
using namespace std::chrono_literals;

namespace {

const std::filesystem::path kProgram = TAVELO_REMOTE_PROGRAM;

// Each test gets its own home folder, so a command or result file left by one test can't reach the
// next. The program and the test work out the exchange folder separately, the program from HOME
// and the test from the two functions below, and the exchange works only if both arrive at the
// same path.
class TaveloRemote : public testing::Test {
protected:
    ProcessResult remote(std::vector<std::string> args) {
        ProcessOptions options;
        home.addTo(options);
        // This limits the whole child process and is separate from the --timeout argument, which
        // limits how long the program waits for an answer.
        options.timeout = 30s;
        return runProcess(kProgram, args, options);
    }
    std::filesystem::path documentsFolder() const { return home.documents() / "Tavelo6"; }
    std::filesystem::path appDataFolder() const { return home.dataHome() / "Tavelo6"; }

    // The program finds its folders from HOME.
    PrivateHome home{PrivateHome::Xdg::FromHome};
};

using Responder = KeypadResponder;

TEST_F(TaveloRemote, WithNoTaveloRunningSaysSoWithItsOwnExitCodeAndWithdrawsTheCommand) {
    const auto run = remote({"--timeout", "0.3", "apply", "Cam - Desk"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("no Tavelo answered within 0.3 s"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(documentsFolder().string()), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(commandFilePath(documentsFolder())))
        << "a Tavelo started later must not act on it";

    // The option is given here after the verb and with an equals sign, so both places and both
    // spellings are covered. Standard output must stay empty, or a script would take the text for
    // list entries.
    const auto list = remote({"list", "--timeout=0.2"});
    EXPECT_EQ(list.exitCode, 3);
    EXPECT_EQ(list.out, "");
}

TEST_F(TaveloRemote, ListPrintsTheResultOfItsQuery) {
    std::filesystem::create_directories(documentsFolder());
    // An answer left over from an earlier exchange. If the program read it before the responder
    // replied, the exact comparison of the output below would fail.
    writeFile(resultFilePath(documentsFolder()), "Stale - Old\r\n");
    // "Cam - Two" and "Desk - Evening" hold the separator themselves, and the last profile name is
    // one non-ASCII letter in UTF-8, which has to come out as the same two bytes.
    Responder responder(documentsFolder(), {{"Cam - Two", {"Desk - Evening", "Plain"}}, {"Webcam", {"\xC3\x9C"}}});
    const auto run = remote({"list"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Cam - Two - Desk - Evening\nCam - Two - Plain\nWebcam - \xC3\x9C\n");
    ASSERT_EQ(responder.commands().size(), 1u);
    EXPECT_EQ(responder.commands()[0].kind, KeypadCommandKind::QueryCameras);
}

TEST_F(TaveloRemote, ApplySendsTheEntryTextAndWaitsForTheAcknowledgement) {
    std::filesystem::create_directories(documentsFolder());
    // The responder has no cameras, yet the run must end with 0: success stands for the
    // acknowledgement, not for a match with a known entry.
    Responder responder(documentsFolder(), {});
    const auto run = remote({"apply", "Cam - Two - Desk - Evening"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(responder.commands().size(), 1u);
    EXPECT_EQ(responder.commands()[0], (KeypadCommand{KeypadCommandKind::ApplyProfile, "Cam - Two - Desk - Evening"}));
    EXPECT_FALSE(std::filesystem::exists(commandFilePath(documentsFolder())));
}

TEST_F(TaveloRemote, AppDataUsesTheSameFolderAsTheProgramStartedWithIt) {
    std::filesystem::create_directories(appDataFolder());
    Responder responder(appDataFolder(), {{"Cam", {"A"}}});
    const auto run = remote({"-appdata", "list"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Cam - A\n");
    // The responder still serves the other folder, so an answer here would mean that the switch
    // makes no difference.
    EXPECT_EQ(remote({"--timeout", "0.2", "list"}).exitCode, 3) << "nobody answers in the Documents folder";
}

TEST_F(TaveloRemote, WrongArgumentsAreUsageErrors) {
    const std::vector<std::vector<std::string>> cases = {{},
                                                         {"frobnicate"},
                                                         {"apply"},
                                                         {"apply", "NoSeparator"},
                                                         {"list", "extra"},
                                                         {"--timeout"},
                                                         {"--timeout", "soon", "list"},
                                                         {"--timeout", "-1", "list"},
                                                         {"--verbose", "list"}};
    for (const auto& args : cases) {
        const auto run = remote(args);
        EXPECT_EQ(run.exitCode, 2) << testing::PrintToString(args);
        EXPECT_NE(run.err.find("tavelo-remote: "), std::string::npos) << run.err;
    }
    // None of the wrong calls may leave a command behind, "apply" without a separator included,
    // since a Tavelo could pick it up.
    EXPECT_FALSE(std::filesystem::exists(commandFilePath(documentsFolder())));
    const auto help = remote({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Exit codes:"), std::string::npos);
    EXPECT_NE(help.out.find("--version"), std::string::npos);
    const auto version = remote({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "tavelo-remote " TAVELO_VERSION "\n");
}

} // namespace
