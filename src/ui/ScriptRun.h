#pragma once

// A script's "-silent -file:<profile>" run without the window: the same
// start-up steps and profile engine as the window's pass, minus what a
// script cannot observe (rows, undo history, hotkeys, the keypad exchange,
// probes of cameras the run does not touch). The log is kept as the window
// keeps it, in a log panel that is never shown.

#include "camera/Catalogue.h"
#include "profiles/ProfileEngine.h"
#include "profiles/UndoHistory.h"

#include <QString>

#include <map>
#include <memory>

namespace tavelo {

class LogPanel;

class ScriptRun final : public ProfileApplyHost {
public:
    // Whether the command line asks for a silent file apply.
    static bool requested();

    ScriptRun();
    ~ScriptRun() override;
    ScriptRun(const ScriptRun&) = delete;
    ScriptRun& operator=(const ScriptRun&) = delete;

    // Runs the start-up pass up to the end of its autoload step. Unless the
    // program has already ended, its exit code waits in the event loop.
    void start();

    void processMessages() override;
    void pause(std::chrono::milliseconds duration) override;
    void log(const std::string& line) override;
    void selectCamera(CamIndex cam) override;

private:
    void addLogLine(const QString& text);
    void show(CamIndex cam);
    const CameraSupport& supportOf(CamIndex cam);
    void autoload(CamIndex commandLineCamera);
    void loadAutoloadProfile(CamIndex cam, const std::string& name);

    std::unique_ptr<LogPanel> m_log;
    std::map<CamIndex, CameraSupport> m_support; // probed on first need
    CamIndex m_count = 0;
    CamIndex m_shown = -1; // none yet
    SlowdownOptions m_slowdown;
};

} // namespace tavelo
