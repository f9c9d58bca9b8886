#pragma once

// The notification-area icon of the window. This is its place in the
// window's start-up and refresh; showing it and its clicks come with the
// tray feature.

#include <QObject>
#include <QString>

#include <functional>

class QMenu;
class QWidget;

namespace tavelo {

class TrayIcon : public QObject {
    Q_OBJECT
public:
    TrayIcon(QWidget* owner, QMenu* menu, std::function<void()> onClick, QString toolTip);
    ~TrayIcon() override;

    const QString& toolTip() const { return m_toolTip; }
    QMenu* menu() const { return m_menu; }

private:
    QMenu* m_menu;
    std::function<void()> m_onClick;
    QString m_toolTip;
};

} // namespace tavelo
