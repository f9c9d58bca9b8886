// The program run by a script: "tavelo -silent -file:<profile>" against the
// simulated cameras, checking the exit code and what reached the cameras.

#include "PrivateHome.h"
#include "Process.h"
#include "SimFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

using namespace tavelo::test;
using nlohmann::ordered_json;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const std::filesystem::path kProgram = TAVELO_PROGRAM;
const std::string kPtz = "Tavelo Demo PTZ Pro";

// A private home for one run, so settings, profiles and runtime files of the
// program stay inside the test.
class ScriptHome {
public:
    ProcessOptions options(const SimFile& sim) const {
        ProcessOptions o;
        m_home.addTo(o);
        o.env["TAVELO_SIM_CAMERAS"] = sim.path().string();
        o.env["TAVELO_SIM_STATS"] = sim.statsPath().string();
        // As from ssh or cron: no display at all, so silent mode has to get by without one.
        o.unsetEnv.insert(o.unsetEnv.end(), {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
        o.timeout = std::chrono::seconds(60);
        return o;
    }

    // The program's data folder (under Documents).
    std::filesystem::path dataFolder() const { return m_home.documents() / "Tavelo6"; }

private:
    PrivateHome m_home;
};

ordered_json& cameraAt(SimFile& sim, std::size_t index) {
    return sim.doc()["cameras"][index];
}

std::string pathOf(SimFile& sim, std::size_t index) {
    return cameraAt(sim, index)["path"].get<std::string>();
}

// A profile of the PTZ camera holding every one of its properties, each with
// a valid value that differs from the demo camera's.
struct ProfileValue {
    const char* key;
    int value;
};
const ProfileValue kProfileValues[] = {
    {"BacklightCompensation", 2},
    {"Brightness", -10},
    {"ColorEnable", 0},
    {"Contrast", 70},
    {"ExposureAUTO", 0},
    {"Exposure", -8},
    {"FocusAUTO", 0},
    {"Focus", 120},
    {"Gain", 30},
    {"Gamma", 150},
    {"HueAUTO", 1},
    {"Hue", -20},
    {"IrisAUTO", 1},
    {"Iris", 7},
    {"Pan", -15},
    {"Roll", 5},
    {"Saturation", 80},
    {"Sharpness", 25},
    {"Tilt", 10},
    {"WhiteBalanceAUTO", 0},
    {"WhiteBalance", 5000},
    {"Zoom", 200},
};

std::string profileText(const std::optional<std::string>& name, const std::optional<std::string>& path) {
    std::string text = "[Camera Settings]\n";
    if (name)
        text += "Camera Name=" + *name + "\n";
    if (path)
        text += "Camera Path=" + *path + "\n";
    for (const auto& [key, value] : kProfileValues)
        text += std::string(key) + "=" + std::to_string(value) + "\n";
    text += "Frequency=60\nLowLightCompensation=1\n";
    return text;
}

// The log lines of the second pass for that profile, in catalogue order; the
// auto-capable properties of the demo camera name their mode.
std::vector<std::string> secondPassLines() {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < std::size(kProfileValues); ++i) {
        const std::string key = kProfileValues[i].key;
        if (key.ends_with("AUTO"))
            continue;
        std::string mode;
        if (i > 0 && std::string(kProfileValues[i - 1].key) == key + "AUTO")
            mode = kProfileValues[i - 1].value ? "(AUTO capable, AUTO enabled) " : "(AUTO capable, AUTO disabled) ";
        lines.push_back("->  " + key + " " + mode + "set to " + std::to_string(kProfileValues[i].value));
    }
    lines.push_back("->  Frequency set to 60Hz");
    lines.push_back("->  LowLightCompensation enabled");
    return lines;
}

// The texts of the window's log, without their time stamps.
std::vector<std::string> logTexts(const std::string& log) {
    static const std::regex stamp(R"(^.*?\.\d{3} )");
    std::vector<std::string> texts;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        texts.push_back(std::regex_replace(line, stamp, "", std::regex_constants::format_first_only));
    return texts;
}

// The lines follow each other in the log in this order (others may come between).
::testing::AssertionResult logHasInOrder(const std::string& log, const std::vector<std::string>& lines) {
    const auto texts = logTexts(log);
    auto at = texts.begin();
    for (const auto& line : lines) {
        at = std::find(at, texts.end(), line);
        if (at == texts.end())
            return ::testing::AssertionFailure() << "missing or out of order: \"" << line << "\"\nlog:\n" << log;
        ++at;
    }
    return ::testing::AssertionSuccess();
}

bool logHas(const std::string& log, const std::string& line) {
    const auto texts = logTexts(log);
    return std::find(texts.begin(), texts.end(), line) != texts.end();
}

// The simulated camera at index carries every value of the profile.
void expectProfileApplied(SimFile& sim, std::size_t index) {
    const auto& props = cameraAt(sim, index)["properties"];
    for (const auto& [key, value] : kProfileValues) {
        std::string k = key;
        if (k.size() > 4 && k.ends_with("AUTO")) {
            const std::string name = k.substr(0, k.size() - 4);
            EXPECT_EQ(props[name]["flags"], value ? 1 : 2) << name << " mode";
        } else {
            EXPECT_EQ(props[k]["value"], value) << k;
        }
    }
    EXPECT_EQ(props["Frequency"]["value"], 2) << "60 Hz";
    EXPECT_EQ(props["LowLightCompensation"]["value"], 1);
}

class CommandLine : public ::testing::Test {
protected:
    // The profile file for the PTZ camera in the test's folder.
    std::filesystem::path writeProfile(const std::string& name, const std::string& text) {
        const auto file = m_files / name;
        std::filesystem::create_directories(file.parent_path());
        writeFile(file, text);
        return file;
    }
    std::filesystem::path writePtzProfile(const std::string& name = "desk.ccs") {
        return writeProfile(name, profileText("Tavelo_Demo_PTZ_Pro", pathOf(m_sim, 0)));
    }

    ProcessResult run(const std::vector<std::string>& args, const std::filesystem::path& workingDirectory = {}) {
        auto options = m_home.options(m_sim);
        options.workingDirectory = workingDirectory;
        return run(args, options);
    }
    ProcessResult run(const std::vector<std::string>& args, ProcessOptions options) {
        // The probe hands over the window's log (see logprobe/); a script's
        // windowless run writes its log to the file it is given.
        options.env["TAVELO_SCRIPT_LOG"] = (m_files / "window.log").string();
        options.env["QT_PLUGIN_PATH"] = TAVELO_PROBE_PLUGINS;
        options.env["QT_QPA_GENERIC_PLUGINS"] = "tavelologprobe";
        options.env["TAVELO_PROBE_LOG"] = (m_files / "window.log").string();
        options.env["TAVELO_PROBE_WINDOWS"] = (m_files / "windows.txt").string();
        std::filesystem::remove(m_files / "window.log");
        std::filesystem::remove(m_files / "windows.txt");
        m_before = m_sim.doc();
        auto result = runProcess(kProgram, args, options);
        m_sim.load();
        return result;
    }
    // The window's log when the program ended through its event loop.
    std::string windowLog() const {
        return std::filesystem::exists(m_files / "window.log") ? readFile(m_files / "window.log") : std::string();
    }

    // The object names of the program's top-level widgets when it ended
    // through its event loop.
    std::vector<std::string> topLevelWidgets() const {
        std::vector<std::string> names;
        if (!std::filesystem::exists(m_files / "windows.txt"))
            return names;
        std::istringstream in(readFile(m_files / "windows.txt"));
        for (std::string line; std::getline(in, line);)
            names.push_back(line);
        return names;
    }

    // Without "-silent": a window on the offscreen platform, which the probe
    // closes with exit code 99 shortly after start-up when it is still open.
    ProcessResult runWindow(const std::vector<std::string>& args, const std::filesystem::path& workingDirectory = {}) {
        auto options = m_home.options(m_sim);
        options.workingDirectory = workingDirectory;
        options.env["QT_QPA_PLATFORM"] = "offscreen";
        options.env["TAVELO_PROBE_CLOSE_MS"] = "200";
        options.timeout = std::chrono::seconds(60);
        return run(args, options);
    }
    static constexpr int kStillOpen = 99;

    void expectNothingWritten() {
        EXPECT_EQ(m_sim.doc(), m_before);
        EXPECT_EQ(m_sim.count(kPtz, "set"), 0);
    }

    SimFile m_sim;
    ScriptHome m_home;
    TempDir m_files;
    ordered_json m_before;
};

TEST_F(CommandLine, AMatchingFileIsAppliedAndEndsWithZero) {
    // Iris starts outside its range: switching AUTO first would write that
    // value back and fail, so success shows that the value goes first.
    m_sim.property(kPtz, "Iris")["value"] = 50;
    m_sim.property(kPtz, "Iris")["flags"] = 2;
    m_sim.save();
    const auto file = writePtzProfile();

    const auto result = run({"-silent", "-file:" + file.string()});

    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err.find("Tavelo: camera"), std::string::npos) << result.err;
    expectProfileApplied(m_sim, 0);
    EXPECT_GT(m_sim.count(kPtz, "set"), 0) << "the call counts are kept";
    auto lines = std::vector<std::string>{"-file command found as command line parameter",
                                          "File=" + file.string(),
                                          "Silent mode detected",
                                          "Checking file " + file.string(),
                                          "File exists - that's a good start",
                                          "Profile data matches camera #1"};
    for (const auto& line : secondPassLines())
        lines.push_back(line);
    lines.push_back("Settings applied successfully");
    lines.push_back("You can close this log and work with Tavelo as usual now");
    EXPECT_TRUE(logHasInOrder(windowLog(), lines));
    // The other cameras are left alone.
    EXPECT_EQ(m_sim.doc()["cameras"][1], m_before["cameras"][1]);
}

// The other controls' section is applied after the nineteen; a control the
// camera lacks is named in the log and the run still ends with 0.
TEST_F(CommandLine, TheOtherControlsOfAProfileAreAppliedAndAMissingOneIsNoError) {
    // The webcam's settings as they are, then the section.
    std::string text = "[Camera Settings]\nCamera Name=Tavelo_Demo_Webcam\nCamera Path=" + pathOf(m_sim, 1) + "\n";
    for (const auto& [name, property] : cameraAt(m_sim, 1)["properties"].items()) {
        if (name == "Frequency" || name == "LowLightCompensation")
            continue;
        if (property.value("caps", 0) == 3)
            text += name + "AUTO=" + (property.value("flags", 0) == 1 ? "1" : "0") + "\n";
        text += name + "=" + std::to_string(property.value("value", 0)) + "\n";
    }
    text += "[Other Controls]\nprivate.led1_mode=0\n0x009a0910=1\n0x009a0999=4\n";
    const auto file = writeProfile("webcam.ccs", text);
    const auto result = run({"-silent", "-file:" + file.string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const auto& controls = cameraAt(m_sim, 1)["controls"];
    EXPECT_EQ(controls[0]["value"], 0);
    EXPECT_EQ(controls[1]["value"], 1);
    EXPECT_TRUE(logHasInOrder(windowLog(), {"->  LED1 Mode set to 0", "->  Privacy set to 1",
                                            "Camera \"Tavelo Demo Webcam\", control 0x009a0999 skipped: the camera "
                                            "has no such control",
                                            "Settings applied successfully"}))
        << windowLog();
}

// A settings file that is a FIFO or a link to an endless device is not read:
// the script run applies its file and ends with 0, the window starts, and
// both say which file they could not read. The file stays as it was.
TEST_F(CommandLine, ASettingsFileThatIsNoRegularFileIsReportedAndSkipped) {
    const auto file = writePtzProfile();
    const auto settings = m_home.dataFolder() / "Tavelo.ini";
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFO" : "link to /dev/zero");
        std::filesystem::create_directories(m_home.dataFolder());
        std::filesystem::remove(settings);
        if (fifo)
            ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
        else
            std::filesystem::create_symlink("/dev/zero", settings);
        const std::string report = "The settings file " + settings.string() + " cannot be read (not a regular file)";

        const auto silent = run({"-silent", "-file:" + file.string()});
        EXPECT_FALSE(silent.timedOut);
        EXPECT_EQ(silent.exitCode, 0) << silent.err;
        EXPECT_THAT(silent.err, HasSubstr(report));
        expectProfileApplied(m_sim, 0);

        const auto window = runWindow({});
        EXPECT_FALSE(window.timedOut);
        EXPECT_EQ(window.exitCode, kStillOpen) << window.err;
        EXPECT_THAT(windowLog(), HasSubstr(report));
        EXPECT_THAT(windowLog(), HasSubstr("Camera changed to " + kPtz));
        EXPECT_EQ(fifo, std::filesystem::is_fifo(settings));
        EXPECT_EQ(!fifo, std::filesystem::is_symlink(settings));
    }
}

TEST_F(CommandLine, TheFileSwitchIsTakenFromTheSecondArgumentToo) {
    const auto file = writePtzProfile();
    const auto result = run({"-file:" + file.string(), "-silent"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    expectProfileApplied(m_sim, 0);
}

// The switches as Linux users type them mean what the short forms mean, with
// the same exit codes.
TEST_F(CommandLine, LongSwitchFormsApplyAndEndLikeTheShortOnes) {
    const auto file = writePtzProfile();
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    };
    const std::vector<Case> cases = {
        {{"--silent", "--file=" + file.string()}, 0},
        {{"--silent", "--file", file.string()}, 0},
        {{"--file", file.string(), "--silent"}, 0},
        {{"--file=" + file.string(), "-silent"}, 0},
        {{"--silent", "--file=" + (m_files / "none.ccs").string()}, 16},
        {{"--silent", "--file"}, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        m_sim.property(kPtz, "Brightness")["value"] = 1;
        m_sim.save();
        const auto result = run(c.args);
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        if (c.exitCode == 0)
            expectProfileApplied(m_sim, 0);
        else
            expectNothingWritten();
    }
}

// A file that is missing or cannot be read ends a silent run with 16 and a
// line on standard error that names the file and the reason.
TEST_F(CommandLine, AMissingOrUnreadableFileIsNamedOnStandardError) {
    const auto folder = m_files / "a folder.ccs";
    std::filesystem::create_directories(folder);
    const auto locked = writePtzProfile("locked.ccs");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    const bool rootReadsAnyway = std::ifstream(locked).good();
    struct Case {
        std::string file;
        std::string says;
    };
    std::vector<Case> cases = {
        {(m_files / "gone.ccs").string(), (m_files / "gone.ccs").string() + " (no such file)"},
        {folder.string(), folder.string() + " (a folder, not a file)"},
        {"", "no file name after -file:"},
    };
    if (!rootReadsAnyway)
        cases.push_back({locked.string(), locked.string() + " cannot be read"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto result = run({"-silent", "-file:" + c.file});
        EXPECT_EQ(result.exitCode, 16) << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.says));
        EXPECT_THAT(result.err, testing::StartsWith("Tavelo: "));
        expectNothingWritten();
    }
}

// Without a display the window cannot open: one line says what is missing
// and how a script gets by without one, and the exit code is none of a
// script's codes. A silent start needs no display.
TEST_F(CommandLine, WithoutADisplayTheWindowEndsWithOneLineAndItsOwnCode) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{}, {"-trace"}, {"-appdata"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        const auto result = run(args);
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 69) << result.err;
        EXPECT_THAT(result.err, HasSubstr("Tavelo: cannot open the window: no display"));
        EXPECT_THAT(result.err, HasSubstr("-silent -file:"));
        EXPECT_THAT(result.err, Not(HasSubstr("Reinstalling")));
    }
    auto options = m_home.options(m_sim);
    options.env["DISPLAY"] = ":97"; // no such server
    options.env["QT_QPA_PLATFORM"] = "xcb";
    const auto unreachable = run({}, options);
    EXPECT_EQ(unreachable.exitCode, 69) << unreachable.err;
    EXPECT_THAT(unreachable.err, HasSubstr("DISPLAY=:97"));

    // The same without a display in silent mode: the file is applied.
    const auto file = writePtzProfile();
    const auto silent = run({"--silent", "--file=" + file.string()}, options);
    EXPECT_EQ(silent.exitCode, 0) << silent.err;
    expectProfileApplied(m_sim, 0);
}

// "--version" and "--help" print and end at once, display or not.
TEST_F(CommandLine, VersionAndHelpPrintAndEnd) {
    const auto version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_EQ(version.out, "tavelo " TAVELO_VERSION "\n");

    auto withDisplay = m_home.options(m_sim);
    withDisplay.env["QT_QPA_PLATFORM"] = "offscreen";
    const auto help = run({"--help"}, withDisplay);
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_THAT(topLevelWidgets(), testing::IsEmpty()) << "no window for --help";
    for (const char* text : {"-file:PROFILE, --file=PROFILE, --file PROFILE", "-silent, --silent", "-trace", "-appdata",
                             "--version", "/home/me/Documents/Tavelo6/", "  1   ", "  69  ", "Tavelo V7 automation"})
        EXPECT_THAT(help.out, HasSubstr(text));
    EXPECT_THAT(help.out, Not(HasSubstr("dauser")));
    EXPECT_THAT(help.out, Not(HasSubstr("V5")));
}

TEST_F(CommandLine, AnExplicitOffscreenPlatformWorksAsWell) {
    const auto file = writePtzProfile();
    auto options = m_home.options(m_sim);
    options.env["QT_QPA_PLATFORM"] = "offscreen";
    const auto result = run({"-silent", "-file:" + file.string()}, options);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    expectProfileApplied(m_sim, 0);
}

TEST_F(CommandLine, AFileNameWithSpacesArrivesAsOneArgument) {
    const auto file = writePtzProfile("My Profiles/desk profile.ccs");
    const auto result = run({"-silent", "-file:" + file.string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    expectProfileApplied(m_sim, 0);
}

TEST_F(CommandLine, ABareFileNameIsTakenFromTheCurrentFolder) {
    writePtzProfile("desk.ccs");
    const auto result = run({"-silent", "-file:desk.ccs"}, m_files.path());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    expectProfileApplied(m_sim, 0);
    EXPECT_TRUE(logHasInOrder(windowLog(), {"File=desk.ccs", "Checking file " + (m_files / "desk.ccs").string()}));
}

TEST_F(CommandLine, ABareFileNameMissingFromTheCurrentFolderIsNotFound) {
    writePtzProfile("desk.ccs");
    TempDir elsewhere;
    const auto result = run({"-silent", "-file:desk.ccs"}, elsewhere.path());
    EXPECT_EQ(result.exitCode, 16) << result.err;
    expectNothingWritten();
}

TEST_F(CommandLine, TwoIdenticalCamerasAreToldApartByTheirPath) {
    ordered_json twin = cameraAt(m_sim, 0);
    std::string path = twin["path"];
    path.replace(path.find("8&2f1e4c7a"), 10, "8&5a6b7c8d");
    twin["path"] = path;
    auto& cameras = m_sim.doc()["cameras"];
    cameras.insert(cameras.begin() + 1, twin);
    m_sim.save();
    const auto file = writeProfile("twin.ccs", profileText("Tavelo_Demo_PTZ_Pro", path));

    const auto result = run({"-silent", "-file:" + file.string()});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(logHas(windowLog(), "Profile data matches camera #2"));
    EXPECT_EQ(cameraAt(m_sim, 0)["properties"], m_before["cameras"][0]["properties"]) << "the first twin is untouched";
    expectProfileApplied(m_sim, 1);
}

struct NotApplied {
    const char* what;
    int exitCode;
    const char* reason; // logged after the file check
};

void PrintTo(const NotApplied& param, std::ostream* out) {
    *out << param.what;
}

const char* const kNoIdentity =
    "This profile has no cam name or ID stored. It is not compatible with Tavelo automation - save new settings first";
const char* const kNoMatch = "No camera found that matches file data (name or id)";
const char* const kNotFound = "File specified as command line parameter could not be found";

class FileNotApplied : public CommandLine, public ::testing::WithParamInterface<NotApplied> {
protected:
    std::filesystem::path prepare() {
        const std::string what = GetParam().what;
        std::filesystem::path file = m_files / "desk.ccs";
        if (what == "other port") {
            std::string path = pathOf(m_sim, 0);
            path.replace(path.find("8&2f1e4c7a"), 10, "8&00000000");
            writeProfile("desk.ccs", profileText("Tavelo_Demo_PTZ_Pro", path));
        } else if (what == "name in other case") {
            writeProfile("desk.ccs", profileText("tavelo_demo_ptz_pro", pathOf(m_sim, 0)));
        } else if (what == "no camera path") {
            writeProfile("desk.ccs", profileText("Tavelo_Demo_PTZ_Pro", std::nullopt));
        } else if (what == "no camera name") {
            writeProfile("desk.ccs", profileText(std::nullopt, pathOf(m_sim, 0)));
        } else if (what == "empty file name") {
            file = "";
        } // "missing file": not written
        return file;
    }
};

// Codes 4, 8 and 16 end the program at once: nothing reaches any camera.
TEST_P(FileNotApplied, EndsAtOnceWithItsCodeAndChangesNothing) {
    const auto file = prepare();
    const auto result = run({"-silent", "-file:" + file.string()});

    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err;
    expectNothingWritten();
}

// Without "-silent" the log says what happened and the window stays open.
TEST_P(FileNotApplied, WithoutSilentTheLogTellsWhyAndTheProgramStaysOpen) {
    const auto file = prepare();
    const auto result = runWindow({"-file:" + file.string()});

    EXPECT_EQ(result.exitCode, kStillOpen) << result.err;
    expectNothingWritten();
    EXPECT_TRUE(logHasInOrder(windowLog(), {GetParam().reason, "Ending automation - no changes made",
                                            "You can close this log and work with Tavelo as usual now"}));
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, FileNotApplied,
    ::testing::Values(NotApplied{"other port", 4, kNoMatch}, NotApplied{"name in other case", 4, kNoMatch},
                      NotApplied{"no camera path", 8, kNoIdentity}, NotApplied{"no camera name", 8, kNoIdentity},
                      NotApplied{"missing file", 16, kNotFound}, NotApplied{"empty file name", 16, kNotFound}),
    [](const auto& test) {
        std::string name = test.param.what;
        for (auto& c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

// A driver that fails one setting (writing a plain one, writing one whose
// AUTO switch fails as well, reading one): the failure goes to standard
// error, the rest is applied and the exit code says "applied with errors".
struct Refusal {
    const char* property;
    const char* fault;
};

void PrintTo(const Refusal& param, std::ostream* out) {
    *out << param.property << " " << param.fault;
}

class DriverRefusal : public CommandLine, public ::testing::WithParamInterface<Refusal> {};

TEST_P(DriverRefusal, EndsWithOneAfterApplyingTheRest) {
    const std::string refused = GetParam().property;
    m_sim.property(kPtz, refused)[GetParam().fault] = "0x80004005";
    m_sim.save();
    const auto file = writePtzProfile();

    const auto result = run({"-silent", "-file:" + file.string()});

    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_THAT(result.err, HasSubstr(kPtz));
    EXPECT_THAT(result.err, HasSubstr(refused));
    EXPECT_THAT(result.err, Not(HasSubstr("Brightness")));
    const auto& props = cameraAt(m_sim, 0)["properties"];
    EXPECT_EQ(props[refused], m_before["cameras"][0]["properties"][refused]);
    EXPECT_EQ(props["Brightness"]["value"], -10);
    EXPECT_EQ(props["Iris"]["flags"], 1);
    EXPECT_EQ(props["Zoom"]["value"], 200);
    EXPECT_EQ(props["LowLightCompensation"]["value"], 1);
}

INSTANTIATE_TEST_SUITE_P(Settings, DriverRefusal,
                         ::testing::Values(Refusal{"Gain", "set_error"}, Refusal{"WhiteBalance", "set_error"},
                                           Refusal{"Focus", "get_error"}),
                         [](const auto& test) { return std::string(test.param.property) + "_" + test.param.fault; });

// "-Silent" is not "-silent": the window opens with the log of the file
// application and the program waits for its user instead of ending.
TEST_F(CommandLine, SilentInCapitalsIsNotRecognisedAndTheProgramStaysOpen) {
    const auto file = writePtzProfile();

    const auto result = runWindow({"-Silent", "-file:" + file.string()});

    EXPECT_EQ(result.exitCode, kStillOpen) << result.err;
    expectProfileApplied(m_sim, 0);
    const auto log = windowLog();
    EXPECT_FALSE(logHas(log, "Silent mode detected"));
    auto lines = std::vector<std::string>{"Profile data matches camera #1"};
    for (const auto& line : secondPassLines())
        lines.push_back(line);
    lines.push_back("Settings applied successfully");
    EXPECT_TRUE(logHasInOrder(log, lines));
}

// After a successful silent application the rest of start-up still runs
// before the program ends, and the autoload step leaves the camera the file
// was applied to as the file set it; other cameras get their autoload profile.
TEST_F(CommandLine, TheCommandLineFileWinsOverTheAutoloadProfileOfItsCamera) {
    m_sim.property("Tavelo Demo Webcam", "Brightness")["value"] = 7;
    m_sim.save();
    const auto folder = m_home.dataFolder();
    std::filesystem::create_directories(folder / "Tavelo_Demo_PTZ_Pro");
    std::filesystem::create_directories(folder / "Tavelo_Demo_Webcam");
    writeFile(folder / "Tavelo.ini", "[Tavelo Demo PTZ Pro]\nAutoLoadProfile=morning\n"
                                     "[Tavelo Demo Webcam]\nAutoLoadProfile=studio\n");
    std::string morning = profileText("Tavelo_Demo_PTZ_Pro", pathOf(m_sim, 0));
    morning.replace(morning.find("Brightness=-10"), 14, "Brightness=40");
    writeFile(folder / "Tavelo_Demo_PTZ_Pro/morning.ccs", morning);
    writeFile(folder / "Tavelo_Demo_Webcam/studio.ccs",
              "[Camera Settings]\nBacklightCompensation=0\nBrightness=50\nContrast=32\nExposureAUTO=1\n"
              "Exposure=-6\nFocusAUTO=1\nFocus=30\nGain=64\nSaturation=128\nSharpness=128\n"
              "WhiteBalanceAUTO=1\nWhiteBalance=4000\nFrequency=60\n");
    const auto file = writePtzProfile();

    const auto result = run({"-silent", "-file:" + file.string()});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    expectProfileApplied(m_sim, 0);
    EXPECT_EQ(cameraAt(m_sim, 1)["properties"]["Brightness"]["value"], 50) << "the other camera keeps its autoload";
    EXPECT_TRUE(logHasInOrder(windowLog(), {"Settings applied successfully", "studio loaded"}));
    EXPECT_FALSE(logHas(windowLog(), "morning loaded"));
}

// A script's run does only what the script can observe: the file and the
// other cameras' autoload profiles are applied, but the UI toolkit is never
// started (so no window is built), no camera it has nothing to do with is
// asked anything and no settings are written.
TEST_F(CommandLine, AScriptRunBuildsNoWindowAndAsksOnlyTheCamerasItChanges) {
    const auto folder = m_home.dataFolder();
    std::filesystem::create_directories(folder / "Tavelo_Demo_Webcam");
    writeFile(folder / "Tavelo.ini", "[Tavelo Demo Webcam]\nAutoLoadProfile=studio\n");
    writeFile(folder / "Tavelo_Demo_Webcam/studio.ccs",
              "[Camera Settings]\nBacklightCompensation=0\nBrightness=50\nContrast=32\nExposureAUTO=1\n"
              "Exposure=-6\nFocusAUTO=1\nFocus=30\nGain=64\nSaturation=128\nSharpness=128\n"
              "WhiteBalanceAUTO=1\nWhiteBalance=4000\nFrequency=60\n");
    const std::string settingsBefore = readFile(folder / "Tavelo.ini");
    const auto file = writePtzProfile();

    const auto result = run({"-silent", "-file:" + file.string()});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    expectProfileApplied(m_sim, 0);
    EXPECT_EQ(cameraAt(m_sim, 1)["properties"]["Brightness"]["value"], 50);
    EXPECT_TRUE(logHasInOrder(windowLog(), {"Settings applied successfully", "studio loaded"}));
    EXPECT_FALSE(std::filesystem::exists(m_files / "windows.txt")) << "the toolkit's probe never ran";
    const auto asked = m_sim.stats()["cameras"];
    EXPECT_TRUE(asked.contains(kPtz));
    EXPECT_FALSE(asked.contains("Tavelo Demo Capture Stick")) << asked.dump(2);
    EXPECT_FALSE(asked.contains("Tavelo Demo Virtual Camera")) << asked.dump(2);
    EXPECT_EQ(readFile(folder / "Tavelo.ini"), settingsBefore);

    // Where the program does build its window, the probe sees it.
    const auto window = runWindow({});
    EXPECT_EQ(window.exitCode, kStillOpen) << window.err;
    EXPECT_THAT(topLevelWidgets(), Contains("Form1"));
}

// "-help" logs the help lines and does not stop the file in the other argument.
TEST_F(CommandLine, HelpIsLoggedAndTheFileStillApplied) {
    const auto file = writePtzProfile();
    const auto result = runWindow({"-help", "-file:" + file.string()});
    EXPECT_EQ(result.exitCode, kStillOpen) << result.err;
    expectProfileApplied(m_sim, 0);
    EXPECT_TRUE(
        logHasInOrder(windowLog(), {"-help command found as command line parameter", "Syntax",
                                    R"(-file:"/home/me/Documents/Tavelo6/HD_Webcam/desk.ccs")",
                                    "16 - File specified as command line parameter could not be found",
                                    "-file command found as command line parameter", "Settings applied successfully"}));
}

// With no camera attached a script's silent run ends with 4 instead of
// waiting for a person.
TEST_F(CommandLine, WithoutCamerasSilentModeEndsWithFour) {
    const auto file = writePtzProfile();
    m_sim.doc()["cameras"] = ordered_json::array();
    m_sim.save();
    auto options = m_home.options(m_sim);
    options.env["TAVELO_PROBE_CLOSE_MS"] = "2000";
    const auto result = run({"-silent", "-file:" + file.string()}, options);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 4) << result.err;
    EXPECT_THAT(result.err, HasSubstr("No camera found that matches file data (name or id)"));
}

// "-help" prints the help on standard output; without a display that is all
// it does, with one the window opens with the help in its log.
TEST_F(CommandLine, HelpIsPrintedOnStandardOutput) {
    const auto alone = run({"-help"});
    EXPECT_FALSE(alone.timedOut);
    EXPECT_EQ(alone.exitCode, 0) << alone.err;
    EXPECT_THAT(alone.out, HasSubstr("Options:"));
    EXPECT_THAT(alone.out, HasSubstr("4   No camera found that matches file data (name or id)"));
    EXPECT_THAT(alone.out, Not(HasSubstr("-help command found")));

    const auto dashes = run({"--help"});
    EXPECT_EQ(dashes.exitCode, 0) << dashes.err;
    EXPECT_THAT(dashes.out, HasSubstr("16  File specified as command line parameter could not be found"));

    const auto withWindow = runWindow({"-help"});
    EXPECT_EQ(withWindow.exitCode, kStillOpen) << withWindow.err;
    EXPECT_THAT(withWindow.out, HasSubstr("Options:"));
    EXPECT_TRUE(logHasInOrder(windowLog(), {"-help command found as command line parameter", "Syntax"}));
}

// "-silent" alone: nothing to apply, the program runs hidden and does not end.
TEST_F(CommandLine, SilentWithoutAFileKeepsRunning) {
    auto options = m_home.options(m_sim);
    options.env["TAVELO_PROBE_CLOSE_MS"] = "200";
    const auto result = run({"-silent"}, options);
    EXPECT_EQ(result.exitCode, kStillOpen) << result.err;
    expectNothingWritten();
}

// The switches are looked for in the first two arguments only.
TEST_F(CommandLine, AThirdArgumentIsNeverExamined) {
    const auto file = writePtzProfile();
    const auto result = runWindow({"-appdata", "-trace", "-silent", "-file:" + file.string()});
    EXPECT_EQ(result.exitCode, kStillOpen) << result.err;
    expectNothingWritten();
    EXPECT_THAT(result.err, HasSubstr("Entered GetDevices")) << "-trace as second argument";

    const auto third = runWindow({"-appdata", "-help", "-trace"});
    EXPECT_EQ(third.exitCode, kStillOpen) << third.err;
    EXPECT_THAT(third.err, Not(HasSubstr("Entered GetDevices")));
}

} // namespace
