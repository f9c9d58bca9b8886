#pragma once

// What the profile engine needs of the main window while it applies a
// profile: pending messages, pauses that keep the window alive, the log, the
// frequency and low-light controls, and the progress of a slow move in the
// activity line.

#include "profiles/ProfileEngine.h"

#include <QString>

#include <functional>

class QProgressBar;

namespace tavelo {

struct MainWindowUi;
struct WindowState;

// Waits, letting the window paint and answer meanwhile.
void waitKeepingWindowAlive(std::chrono::milliseconds duration);

class WindowApplyHost final : public ProfileApplyHost {
public:
    // log: where the lines of the load go (the window adds the time stamp).
    using LogLine = std::function<void(const QString&)>;
    WindowApplyHost(MainWindowUi& ui, WindowState& state, LogLine log)
        : m_ui(ui), m_state(state), m_log(std::move(log)) {}
    ~WindowApplyHost() override;

    void processMessages() override;
    void pause(std::chrono::milliseconds duration) override;
    void log(const std::string& line) override;
    void setRowsEnabled(bool enabled) override;
    void showFrequency(std::int32_t hz) override;
    void setLowLightChecked(bool on) override;
    void slowMoveProgress(PropNo no, std::int32_t value, std::int32_t start, std::int32_t target) override;
    void selectCamera(CamIndex cam) override;

private:
    QProgressBar* progressBar();

    MainWindowUi& m_ui;
    WindowState& m_state;
    LogLine m_log;
    bool m_moving = false;
};

} // namespace tavelo
