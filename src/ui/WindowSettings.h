#pragma once

// The window's values in the settings file: the options of the options
// panel, the window position, the row labels and the camera used last. Only
// what the window changed since it read the file is written back, so what
// another instance changed meanwhile is kept.

#include "profiles/AtomicFile.h"
#include "profiles/SettingsFile.h"

#include <optional>

class QWidget;

namespace tavelo {

struct MainWindowUi;
struct WindowState;

class WindowSettings {
public:
    WindowSettings(QWidget& window, MainWindowUi& ui, WindowState& state);

    // Shows the settings file's values; a file that cannot be read (a FIFO,
    // a device, too large, no permission) leaves the defaults in place, is
    // logged and is never written over.
    void read();
    // Writes what the window shows and differs from what it read.
    WriteResult write();

private:
    // The options as the window shows them.
    GeneralSettings shown() const;
    void placeWindow(int x, int y);

    QWidget& m_window;
    MainWindowUi& ui;
    WindowState& m_state;
    // The options as the window showed them after reading the settings file.
    std::optional<GeneralSettings> m_asRead;
    // An option the window has no control for: kept as the file says.
    bool m_showLogAfterAutoload = true;
};

} // namespace tavelo
