#pragma once

// What the profile engine needs of the main window while it applies a
// profile: pending messages, pauses that keep the window alive, the log, the
// frequency and low-light controls, and the progress of a slow move in the
// activity line.

#include "profiles/ProfileEngine.h"

class QProgressBar;

namespace tavelo {

class MainWindow;

// Waits, letting the window paint and answer meanwhile.
void waitKeepingWindowAlive(std::chrono::milliseconds duration);

class WindowApplyHost final : public ProfileApplyHost {
public:
    explicit WindowApplyHost(MainWindow& form) : m_form(form) {}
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

    MainWindow& m_form;
    bool m_moving = false;
};

} // namespace tavelo
