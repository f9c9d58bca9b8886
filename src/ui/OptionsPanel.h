#pragma once

// The options panel: sliding it in and out, keeping the focus in it while it
// is open, the hotkeys list's menu and the key selector.

#include <QObject>
#include <QPointer>

#include <memory>

class QPropertyAnimation;
class QWidget;

namespace tavelo {

class HotkeyList;
struct MainWindowUi;
struct WindowState;

class OptionsPanel : public QObject {
    Q_OBJECT
public:
    // window: the window the panel slides over; hotkeys: the panel's hotkeys list.
    OptionsPanel(MainWindowUi& ui, QWidget& window, const WindowState& state, HotkeyList& hotkeys);
    ~OptionsPanel() override;

    // Out of sight, as each start-up pass begins.
    void putAway();
    // Slides the panel in with a fresh hotkeys list (not for a camera without a single setting).
    void open();
    void close();
    // The panel is open (or sliding open): the focus stays in it.
    bool isOpen() const { return m_open; }
    // The key selector for the selected entry of the hotkeys list.
    void showHotkeySelector();
    // "Assign hotkey": the selected entry gets the combination chosen.
    void confirmHotkeySelector();
    void cancelHotkeySelector();

private:
    class Events;
    void slideTo(int y);
    // The focus to the panel: its key selector when open, else its list.
    void focusPanel();
    void updateMenu();

    MainWindowUi& m_ui;
    QWidget& m_window;
    const WindowState& m_state;
    HotkeyList& m_hotkeyList;
    bool m_open = false;
    QPointer<QPropertyAnimation> m_slide; // the slide in or out
    QPointer<QWidget> m_focusBefore;      // gets the focus back when the panel closes
    // Keeps the focus in the open panel; goes before the widgets do.
    std::unique_ptr<QObject> m_events;
};

} // namespace tavelo
