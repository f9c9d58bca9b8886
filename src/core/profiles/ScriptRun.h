#pragma once

// A script's "-silent -file:<profile>" run: the start-up steps and profile
// engine the window's pass uses, minus what a script cannot observe (the
// window, rows, undo history, hotkeys, the keypad exchange, probes of cameras
// the run does not touch). It needs no UI toolkit at all, so a script pays
// only for the camera work.
//
// What a script observes: the cameras' settings, the exit code, the
// "Tavelo: " lines on standard error, the profile folders start-up creates.
// The log the window would keep is written, line by line, to the file that
// TAVELO_SCRIPT_LOG names, when it names one.

#include "camera/Catalogue.h"
#include "profiles/ProfileEngine.h"
#include "profiles/UndoHistory.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace tavelo {

class CameraControl;

class ScriptRun final : public ProfileApplyHost {
public:
    // Whether the command line asks for a silent file apply.
    static bool requested();

    explicit ScriptRun(CameraControl& facade);
    ~ScriptRun() override;
    ScriptRun(const ScriptRun&) = delete;
    ScriptRun& operator=(const ScriptRun&) = delete;

    // Runs the start-up pass up to the end of its autoload step and answers
    // the exit code. A file that was not applied ends the program at once
    // with its code.
    int run();

    void pause(std::chrono::milliseconds duration) override;
    void log(const std::string& line) override;
    void selectCamera(CamIndex cam) override;

private:
    struct LogFileCloser {
        void operator()(std::FILE* file) const;
    };

    void show(CamIndex cam);
    const CameraSupport& supportOf(CamIndex cam);
    void autoload(CamIndex commandLineCamera);
    void loadAutoloadProfile(CamIndex cam, const std::string& name);

    CameraControl& m_facade;
    std::unique_ptr<std::FILE, LogFileCloser> m_logFile; // null: the log goes nowhere
    std::map<CamIndex, CameraSupport> m_support;         // probed on first need
    CamIndex m_count = 0;
    CamIndex m_shown = -1; // none yet
    SlowdownOptions m_slowdown;
};

// A message a person would have been shown: on standard error, as
// "Tavelo: <text>".
void reportToScript(const std::string& text);

} // namespace tavelo
