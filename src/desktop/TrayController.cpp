/*
 * Builds the tray icon and its popup menu once, then turns menu picks and icon clicks into signals
 * without touching a window itself. The in-tray flag is the state behind the menu: showInTray and
 * leaveTray change it and then call updateMenuStates, so Restore and Hide are never both enabled.
 * The icon is not shown before the first successful showInTray.
 */
#include "desktop/TrayController.h"

#include "desktop/TrayAvailability.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

namespace tavelo {

TrayController::TrayController(const TrayAvailability& availability, QObject* parent)
    : QObject(parent), m_availability(availability), m_menu(std::make_unique<QMenu>()) {
    m_menu->setObjectName(QStringLiteral("trayMenu"));
    m_restore = m_menu->addAction(QStringLiteral("&Restore"));
    m_restore->setObjectName(QStringLiteral("actionTrayRestore"));
    m_menu->addSeparator();
    m_hide = m_menu->addAction(QStringLiteral("&Hide"));
    m_hide->setObjectName(QStringLiteral("actionTrayHide"));
    m_menu->addSeparator();
    m_exit = m_menu->addAction(QStringLiteral("Exit Tavelo"));
    m_exit->setObjectName(QStringLiteral("actionTrayExit"));
    connect(m_restore, &QAction::triggered, this, &TrayController::restoreRequested);
    connect(m_hide, &QAction::triggered, this, &TrayController::sendToTrayRequested);
    connect(m_exit, &QAction::triggered, this, &TrayController::exitRequested);

    // The icon is a child of this object, but the menu stays with m_menu: setContextMenu does not
    // take ownership.
    m_icon = new QSystemTrayIcon(this);
    m_icon->setContextMenu(m_menu.get());
    m_icon->setToolTip(defaultTooltip());
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            emit restoreRequested();
    });
    updateMenuStates();
}

TrayController::~TrayController() {
    // Members are destroyed before QObject's children, so the menu goes before the icon. Hiding
    // here takes the icon away while its menu still exists.
    m_icon->hide();
}

bool TrayController::trayAvailable() const {
    return m_availability.isAvailable();
}

QString TrayController::defaultTooltip() {
    return QStringLiteral("Tavelo - right mouse click for popup menu");
}

bool TrayController::showInTray() {
    if (!trayAvailable())
        return false;
    // Looked up only when shown, so a window icon set after construction still counts, and one
    // given through setIcon is kept.
    if (m_icon->icon().isNull())
        m_icon->setIcon(QApplication::windowIcon());
    if (!m_inTray) {
        m_inTray = true;
        m_icon->show();
    }
    updateMenuStates();
    return true;
}

void TrayController::leaveTray() {
    m_inTray = false;
    m_icon->hide();
    updateMenuStates();
}

void TrayController::setTooltip(const QString& text) {
    m_icon->setToolTip(text.left(kTooltipLimit));
}

QString TrayController::tooltip() const {
    return m_icon->toolTip();
}

void TrayController::setIcon(const QIcon& icon) {
    m_icon->setIcon(icon);
}

void TrayController::updateMenuStates() {
    m_restore->setEnabled(m_inTray);
    m_hide->setEnabled(!m_inTray);
}

} // namespace tavelo
