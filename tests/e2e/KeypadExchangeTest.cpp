// The keypad file exchange with the real program running on the simulated
// cameras: queries, applying profiles, commands that name nothing, and
// tavelo-remote talking to the running program.

#include "RunningTavelo.h"

#include "profiles/TextEncoding.h"

#include <algorithm>
#include <future>

using namespace tavelo;
using namespace tavelo::test;
using namespace std::chrono_literals;

namespace {

const std::filesystem::path kRemote = TAVELO_REMOTE_PROGRAM;

// Profile files named by hand with a line break, or with bytes that are not
// UTF-8, add no false entries to "tavelo-remote list": one valid line per
// entry.
TEST(KeypadExchange, NamesWithLineBreaksOrInvalidUtf8AddNoFalseEntries) {
    RunningTavelo tavelo;
    tavelo.writeProfile("Tavelo_Demo_PTZ_Pro", "Desk", -10);
    tavelo.writeProfile("Tavelo_Demo_PTZ_Pro", "Fake\n" + kWebcam + " - Evening", 15);
    tavelo.writeProfile("Tavelo_Demo_PTZ_Pro", "bad\xFF", 20);
    tavelo.writeProfile("Tavelo_Demo_PTZ_Pro", "Вечер", 30);
    tavelo.start();
    const auto listed = tavelo.run(kRemote, {"list"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(lines(listed.out), (std::vector<std::string>{kPtz + " - Desk", kPtz + " - Вечер"})) << listed.out;
    EXPECT_TRUE(text::isValidUtf8(readFile(resultFilePath(tavelo.dataFolder()))));
}

TEST(KeypadExchange, TheRunningProgramAnswersQueriesAppliesProfilesAndIgnoresCommandsThatNameNothing) {
    RunningTavelo tavelo;
    tavelo.writeProfile("Tavelo_Demo_PTZ_Pro", "Desk", -10);
    tavelo.writeProfile("Tavelo_Demo_PTZ_Pro", "Desk - Evening", 15);
    tavelo.writeProfile("Tavelo_Demo_Webcam", "Evening", 99);
    // The command is written while the program is still starting.
    tavelo.start();
    ASSERT_TRUE(tavelo.command(queryCommandText()));

    // Cameras in list order, each camera's profiles together, CR LF endings.
    const std::string result = readFile(resultFilePath(tavelo.dataFolder()));
    const auto records = lines(result);
    ASSERT_EQ(records.size(), 3u) << result;
    for (const auto& record : records)
        EXPECT_TRUE(endsWith(record, "\r")) << record;
    std::vector<std::string> ptz(records.begin(), records.begin() + 2);
    std::sort(ptz.begin(), ptz.end());
    EXPECT_EQ(ptz, (std::vector<std::string>{kPtz + " - Desk\r", kPtz + " - Desk - Evening\r"}));
    EXPECT_EQ(records[2], kWebcam + " - Evening\r");
    ASSERT_TRUE(waitFor([&] { return !tavelo.activity().empty(); }, 10s));
    EXPECT_TRUE(endsWith(tavelo.activity().back(), " Streamdeck requested a cam and profiles list, 3 records sent"))
        << tavelo.activity().back();

    // A profile whose name contains " - ".
    ASSERT_TRUE(tavelo.command(applyCommandText(kPtz + " - Desk - Evening")));
    EXPECT_EQ(tavelo.brightness(kPtz), 15);
    EXPECT_TRUE(waitFor(
        [&] {
            return endsWith(tavelo.activity().back(),
                            " StreamDeck activated profile \"Desk - Evening\" for camera \"Tavelo Demo PTZ Pro\"");
        },
        10s))
        << tavelo.activity().back();

    // Commands that name nothing to do: the file goes, nothing else happens.
    const auto activityBefore = tavelo.activity();
    const std::string resultBefore = readFile(resultFilePath(tavelo.dataFolder()));
    const std::vector<std::string> nothing = {
        "[IPC]\ncommand=IPC_unknown\ncamdata=" + kPtz + " - Desk\n",
        "[IPC]\ncamdata=" + kPtz + " - Desk\n",
        "[IPC]\ncommand=IPC_setprofile\n",
        "[IPC]\ncommand=IPC_setprofile\ncamdata=42\n",
        "[IPC]\ncommand=IPC_setprofile\ncamdata= \n",
        "[IPC]\ncommand=IPC_setprofile\ncamdata=\n",
    };
    for (const auto& text : nothing) {
        ASSERT_TRUE(tavelo.command(text));
        EXPECT_EQ(tavelo.brightness(kPtz), 15) << text;
    }
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(tavelo.activity(), activityBefore);
    EXPECT_EQ(readFile(resultFilePath(tavelo.dataFolder())), resultBefore);

    // A second query replaces the first result.
    tavelo.writeProfile("Tavelo_Demo_Webcam", "Morning", 1);
    ASSERT_TRUE(tavelo.command(queryCommandText()));
    EXPECT_EQ(lines(readFile(resultFilePath(tavelo.dataFolder()))).size(), 4u);

    // tavelo-remote against the running program.
    const auto listed = tavelo.run(kRemote, {"list"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_NE(listed.out.find(kWebcam + " - Morning"), std::string::npos) << listed.out;
    const auto applied = tavelo.run(kRemote, {"apply", kWebcam + " - Evening"});
    EXPECT_EQ(applied.exitCode, 0) << applied.err;
    EXPECT_EQ(tavelo.brightness(kWebcam), 99);
    ASSERT_TRUE(waitFor(
        [&] {
            return endsWith(tavelo.activity().back(),
                            " StreamDeck activated profile \"Evening\" for camera \"" + kWebcam + "\"");
        },
        10s));

    const ProcessResult ended = tavelo.stop();
    EXPECT_EQ(ended.exitCode, 99) << "the program ended on its own\n" << ended.err;
    EXPECT_EQ(tavelo.log().find("Keypad command failed"), std::string::npos) << tavelo.log();
}

// Clients run at the same moment: each waits its turn at the command file,
// and each one told "done" had its command carried out.
TEST(KeypadExchange, TenParallelClientsEachGetTheirCommandCarriedOut) {
    RunningTavelo tavelo;
    constexpr int kClients = 10;
    for (int i = 0; i < kClients; ++i)
        tavelo.writeProfile("Tavelo_Demo_PTZ_Pro", "P" + std::to_string(i), 10 + i);
    ASSERT_TRUE(tavelo.start());
    ASSERT_TRUE(tavelo.waitUntilUp());

    std::vector<std::future<ProcessResult>> applies;
    for (int i = 0; i < kClients; ++i)
        applies.push_back(std::async(std::launch::async, [&tavelo, i] {
            return tavelo.run(kRemote, {"--timeout", "60", "apply", kPtz + " - P" + std::to_string(i)});
        }));
    std::vector<int> done;
    for (int i = 0; i < kClients; ++i) {
        const ProcessResult applied = applies[static_cast<std::size_t>(i)].get();
        EXPECT_EQ(applied.exitCode, 0) << "P" << i << ": " << applied.err;
        if (applied.exitCode == 0)
            done.push_back(i);
    }
    // The lists of many clients at once: none deletes what another reads.
    std::vector<std::future<ProcessResult>> lists;
    for (int i = 0; i < 3 * kClients; ++i)
        lists.push_back(std::async(std::launch::async, [&tavelo] {
            return tavelo.run(kRemote, {"--timeout", "60", "list"});
        }));
    for (auto& list : lists) {
        const ProcessResult listed = list.get();
        EXPECT_EQ(listed.exitCode, 0) << listed.err;
        EXPECT_EQ(lines(listed.out).size(), static_cast<std::size_t>(kClients)) << listed.out;
    }

    ASSERT_EQ(tavelo.stop().exitCode, 99);
    const std::string log = tavelo.log();
    for (const int i : done)
        EXPECT_NE(log.find("P" + std::to_string(i) + " loaded"), std::string::npos)
            << "P" << i << " was reported done but never loaded\n"
            << log;
    EXPECT_EQ(log.find("Keypad command failed"), std::string::npos) << log;
}

// Links in the data folder under the exchange's names: nothing outside the
// folder is read or written. A folder with files under the command file's
// name is moved aside, and the exchange goes on.
TEST(KeypadExchange, LinksAreNotFollowedAndAFolderInTheWayIsMovedAside) {
    RunningTavelo tavelo;
    TempDir elsewhere;
    tavelo.writeProfile("Tavelo_Demo_PTZ_Pro", "Desk", 33);
    ASSERT_TRUE(tavelo.start());
    ASSERT_TRUE(tavelo.waitUntilUp());
    const long brightness = tavelo.brightness(kPtz);
    ASSERT_NE(brightness, 33);

    // A command file that is a link to someone's file holding a command.
    const auto foreignCommand = elsewhere.path() / "someone.cmf";
    writeFile(foreignCommand, applyCommandText(kPtz + " - Desk"));
    std::filesystem::create_symlink(foreignCommand, commandFilePath(tavelo.dataFolder()));
    ASSERT_TRUE(waitFor(
        [&] { return !std::filesystem::exists(std::filesystem::symlink_status(commandFilePath(tavelo.dataFolder()))); },
        20s))
        << "the link is taken away";
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(tavelo.brightness(kPtz), brightness) << "the command behind the link was carried out";
    EXPECT_EQ(readFile(foreignCommand), applyCommandText(kPtz + " - Desk"));

    // A result file that is a link: the query writes its own file, not through the link.
    const auto foreignResult = elsewhere.path() / "precious.txt";
    writeFile(foreignResult, "keep me\n");
    std::filesystem::create_symlink(foreignResult, resultFilePath(tavelo.dataFolder()));
    const ProcessResult listed = tavelo.run(kRemote, {"--timeout", "30", "list"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.out, kPtz + " - Desk\n");
    EXPECT_EQ(readFile(foreignResult), "keep me\n");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(resultFilePath(tavelo.dataFolder()))));

    // A folder with a file in it named command.cmf.
    const auto folder = commandFilePath(tavelo.dataFolder());
    std::filesystem::create_directory(folder);
    writeFile(folder / "notes.txt", "mine");
    const ProcessResult applied = tavelo.run(kRemote, {"--timeout", "30", "apply", kPtz + " - Desk"});
    EXPECT_EQ(applied.exitCode, 0) << applied.err;
    EXPECT_EQ(tavelo.brightness(kPtz), 33);
    EXPECT_EQ(readFile(tavelo.dataFolder() / "command.cmf.folder" / "notes.txt"), "mine");
    ASSERT_EQ(tavelo.stop().exitCode, 99);
    EXPECT_NE(tavelo.log().find("Desk loaded"), std::string::npos) << tavelo.log();
}

} // namespace
