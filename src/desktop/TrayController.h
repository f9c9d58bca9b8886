#pragma once

// The notification-area icon and its menu ("&Restore", "&Hide", "Exit
// Tavelo"). The icon is shown while the window is in the tray and removed
// when it comes back. The controller knows nothing of the window: it says
// what the user asked for through its signals, and the window tells it when
// it went to the tray or came back.

#include <QObject>
#include <QString>

#include <memory>

class QAction;
class QIcon;
class QMenu;
class QSystemTrayIcon;

namespace tavelo {

class TrayAvailability;

class TrayController : public QObject {
    Q_OBJECT
public:
    static constexpr int kTooltipLimit = 62;

    // availability must outlive the controller.
    explicit TrayController(const TrayAvailability& availability, QObject* parent = nullptr);
    ~TrayController() override;

    // Whether the desktop shows tray icons now.
    bool trayAvailable() const;

    // The window went to the tray: the icon appears (once, however often this
    // is called), "&Restore" enabled, "&Hide" disabled. False, with nothing
    // shown, where the desktop shows no tray icons: the window should then
    // minimise instead.
    bool showInTray();
    // The window is back: the icon goes, "&Restore" disabled, "&Hide" enabled.
    void leaveTray();
    bool isInTray() const { return m_inTray; }

    // Only the first 62 characters are used.
    void setTooltip(const QString& text);
    QString tooltip() const;
    void setIcon(const QIcon& icon);

    // The default tooltip.
    static QString defaultTooltip();

    // For tests and the window's wiring.
    QMenu* menu() const { return m_menu.get(); }
    QAction* restoreAction() const { return m_restore; }
    QAction* hideAction() const { return m_hide; }
    QAction* exitAction() const { return m_exit; }
    QSystemTrayIcon* icon() const { return m_icon; }

signals:
    // "&Restore", or a click or double click on the icon.
    void restoreRequested();
    // "&Hide".
    void sendToTrayRequested();
    // "Exit Tavelo".
    void exitRequested();

private:
    void updateMenuStates();

    const TrayAvailability& m_availability;
    std::unique_ptr<QMenu> m_menu;
    QAction* m_restore = nullptr;
    QAction* m_hide = nullptr;
    QAction* m_exit = nullptr;
    QSystemTrayIcon* m_icon = nullptr;
    bool m_inTray = false;
};

} // namespace tavelo
