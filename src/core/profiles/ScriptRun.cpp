#include "profiles/ScriptRun.h"

#include "camera/CameraControl.h"
#include "profiles/CommandLine.h"
#include "profiles/DataFolder.h"
#include "profiles/ProfileFile.h"
#include "profiles/SettingsFile.h"
#include "profiles/StartupSteps.h"
#include "system/ProgramArgs.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace tavelo {

namespace {

// "12:34:56.789 text", the log's line as the window shows it.
std::string stampedLine(const std::string& text) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    char stamp[16] = "";
    if (const std::tm* local = std::localtime(&seconds))
        std::strftime(stamp, sizeof stamp, "%H:%M:%S", local);
    char line[24];
    std::snprintf(line, sizeof line, "%s.%03d ", stamp, static_cast<int>(millis));
    return line + text;
}

} // namespace

void reportToScript(const std::string& text) {
    std::fprintf(stderr, "Tavelo: %s\n", text.c_str());
    std::fflush(stderr);
}

void ScriptRun::LogFileCloser::operator()(std::FILE* file) const {
    std::fclose(file);
}

bool ScriptRun::requested() {
    const CommandLineRequest request = readCommandLine(programArgs());
    return request.silent && request.applyFile && !request.help;
}

ScriptRun::ScriptRun(CameraControl& facade) : m_facade(facade) {
    if (const char* file = std::getenv("TAVELO_SCRIPT_LOG"); file && *file)
        m_logFile.reset(std::fopen(file, "w"));
}

ScriptRun::~ScriptRun() = default;

int ScriptRun::run() {
    log("Tavelo " TAVELO_VERSION " started");
    m_facade.initCameraList();
    // A settings file that cannot be read (a FIFO, a device) leaves the defaults.
    if (const std::string report = unreadableSettingsReport(*readSettingsFile(settingsPath())); !report.empty()) {
        log(report);
        reportToScript(report);
    }
    const GeneralSettings options = loadGeneralSettings();
    m_slowdown = slowdownFrom(options);
    m_count = std::min(m_facade.cameraCount(), static_cast<CamIndex>(MaxCameras));
    if (m_count > 0) {
        for (const std::string& line : cameraProblemLines(m_facade, m_count))
            log(line);
        // The camera used last is shown first.
        show(firstCameraShown(options.lastCameraUsed, m_count));
    }

    // With no camera at all, no camera matches the file: the run ends with
    // that code.
    const CommandLineRequest request = readCommandLine(programArgs());
    for (const auto& line : request.logLines)
        log(line);
    ProfileFileResult result;
    try {
        // Ends the program at once unless the file was applied. Camera
        // failures come back as results; what is caught here is what reading
        // the file may still raise (std::filesystem, allocation).
        result = applyCommandLineProfile(m_facade, request.fileName, true, *this);
    } catch (const std::exception& e) {
        // The script learns that the file was not applied as asked.
        reportToScript(e.what());
        return exitcode::AppliedWithErrors;
    }
    autoload(result.camera);
    return appliedExitCode(result);
}

const CameraSupport& ScriptRun::supportOf(CamIndex cam) {
    auto found = m_support.find(cam);
    if (found == m_support.end())
        found = m_support.emplace(cam, probeCameraSupport(m_facade, cam)).first;
    return found->second;
}

// What showing a camera in the window leaves behind outside the window: the
// log line and, for a camera with settings, its profile folder.
void ScriptRun::show(CamIndex cam) {
    m_shown = cam;
    log("Camera changed to " + m_facade.cameraIdentity(cam, CameraIdentity::FriendlyName));
    const auto probed = m_support.find(cam);
    if (!(probed != m_support.end() ? hasAdjustableProperty(probed->second) : hasAdjustableProperty(m_facade, cam)))
        return;
    try {
        ensureFolder(profileFolder(m_facade, cam));
    } catch (const std::exception&) {
        // Its profiles are then not listed.
    }
}

void ScriptRun::autoload(CamIndex commandLineCamera) {
    const CamIndex shownBefore = m_shown;
    std::vector<std::string> cameras;
    for (CamIndex i = 0; i < m_count; ++i)
        cameras.push_back(m_facade.cameraIdentity(i, CameraIdentity::FriendlyName));
    for (const AutoloadStep& step : autoloadSteps(cameras, commandLineCamera)) {
        if (step.profile.empty())
            continue;
        supportOf(step.camera); // read once, for showing it and for the load
        selectCamera(step.camera);
        loadAutoloadProfile(step.camera, step.profile);
    }
    selectCamera(shownBefore);
}

// The autoload profile as the window's profile list loads it: only a listed
// profile of a camera with settings.
void ScriptRun::loadAutoloadProfile(CamIndex cam, const std::string& name) {
    const CameraSupport& support = supportOf(cam);
    if (!hasAdjustableProperty(support))
        return;
    try {
        const auto folder = profileFolder(m_facade, cam);
        const auto names = listProfilesIn(folder).names;
        if (std::find(names.begin(), names.end(), name) == names.end())
            return;
        const auto file = profileFilePath(folder, name);
        if (const auto problem = profileLoadProblem(file, name)) {
            log(*problem);
            return;
        }
        const ProfileApplyResult result = applyProfile(m_facade, cam, support, ProfileReader(*file), m_slowdown, *this);
        if (const auto line = profileLoadedLine(name, result))
            log(*line);
    } catch (const std::exception& e) {
        reportToScript(e.what());
    }
}

void ScriptRun::pause(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

void ScriptRun::log(const std::string& line) {
    if (!m_logFile)
        return;
    const std::string stamped = stampedLine(line) + '\n';
    std::fputs(stamped.c_str(), m_logFile.get());
    // Kept whole when a code ends the program at once.
    std::fflush(m_logFile.get());
}

void ScriptRun::selectCamera(CamIndex cam) {
    if (cam != m_shown)
        show(cam);
}

} // namespace tavelo
