#include "ui/ScriptRun.h"

#include "camera/CameraControl.h"
#include "profiles/CommandLine.h"
#include "profiles/DataFolder.h"
#include "profiles/ProfileFile.h"
#include "profiles/SettingsFile.h"
#include "system/ProgramArgs.h"
#include "ui/Dialogs.h"
#include "ui/LogPanel.h"
#include "ui/MainWindow.h"
#include "ui/StartupSteps.h"
#include "ui/WindowApplyHost.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

namespace tavelo {

bool ScriptRun::requested() {
    const CommandLineRequest request = readCommandLine(programArgs());
    return request.silent && request.applyFile && !request.help;
}

ScriptRun::ScriptRun() : m_log(std::make_unique<LogPanel>(nullptr)) {}

ScriptRun::~ScriptRun() = default;

void ScriptRun::start() {
    addLogLine(programTitle() + QStringLiteral(" started"));
    initCameraList();
    // A settings file that cannot be read (a FIFO, a device) leaves the defaults.
    if (const std::string report = unreadableSettingsReport(*readSettingsFile(settingsPath())); !report.empty()) {
        addLogLine(QString::fromStdString(report));
        std::fprintf(stderr, "Tavelo: %s\n", report.c_str());
    }
    const GeneralSettings options = loadGeneralSettings();
    m_slowdown = slowdownFrom(options);
    m_count = std::min(cameraCount(), static_cast<CamIndex>(MaxCameras));
    if (m_count > 0) {
        for (const std::string& line : cameraProblemLines(m_count))
            addLogLine(QString::fromStdString(line));
        // The camera used last is shown first.
        show(firstCameraShown(options.lastCameraUsed, m_count));
    }

    // With no camera at all, no camera matches the file: the run ends with
    // that code.
    const CommandLineRequest request = readCommandLine(programArgs());
    for (const auto& line : request.logLines)
        addLogLine(QString::fromStdString(line));
    ProfileFileResult result;
    try {
        // Ends the program at once unless the file was applied.
        result = applyCommandLineProfile(request.fileName, true, *this);
    } catch (const std::exception& e) {
        // The script learns that the file was not applied as asked.
        Dialogs::showMessage(nullptr, QString::fromStdString(e.what()));
        exitFromEventLoop(exitcode::AppliedWithErrors);
        return;
    }
    autoload(result.camera);
}

void ScriptRun::addLogLine(const QString& text) {
    m_log->addLogLine(text);
}

const CameraSupport& ScriptRun::supportOf(CamIndex cam) {
    auto found = m_support.find(cam);
    if (found == m_support.end())
        found = m_support.emplace(cam, probeCameraSupport(cam)).first;
    return found->second;
}

// What showing a camera in the window leaves behind outside the window: the
// log line and, for a camera with settings, its profile folder.
void ScriptRun::show(CamIndex cam) {
    m_shown = cam;
    addLogLine(QStringLiteral("Camera changed to ") + QString::fromStdString(cameraIdentity(cam, 1)));
    const auto probed = m_support.find(cam);
    if (!(probed != m_support.end() ? hasAdjustableProperty(probed->second) : hasAdjustableProperty(cam)))
        return;
    try {
        ensureFolder(profileFolder(cam));
    } catch (const std::exception&) {
        // Its profiles are then not listed.
    }
}

void ScriptRun::autoload(CamIndex commandLineCamera) {
    const CamIndex shownBefore = m_shown;
    std::vector<std::string> cameras;
    for (CamIndex i = 0; i < m_count; ++i)
        cameras.push_back(cameraIdentity(i, 1));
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
        const auto folder = profileFolder(cam);
        const auto names = listProfilesIn(folder).names;
        if (std::find(names.begin(), names.end(), name) == names.end())
            return;
        const auto file = profileFilePath(folder, name);
        if (const auto problem = profileLoadProblem(file, name)) {
            addLogLine(QString::fromStdString(*problem));
            return;
        }
        const ProfileApplyResult result =
            applyProfile(cameraControl(), cam, support, ProfileReader(*file), m_slowdown, *this);
        if (const auto line = profileLoadedLine(name, result))
            addLogLine(QString::fromStdString(*line));
    } catch (const std::exception& e) {
        Dialogs::showMessage(nullptr, QString::fromStdString(e.what()));
    }
}

void ScriptRun::processMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void ScriptRun::pause(std::chrono::milliseconds duration) {
    waitKeepingWindowAlive(duration);
}

void ScriptRun::log(const std::string& line) {
    addLogLine(QString::fromStdString(line));
}

void ScriptRun::selectCamera(CamIndex cam) {
    if (cam != m_shown)
        show(cam);
}

} // namespace tavelo
