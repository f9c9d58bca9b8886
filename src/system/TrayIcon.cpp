/*
 * Stores a menu pointer, a click handler and a tooltip; it has no QObject parent, so the owner
 * widget does not delete it.
 */
#include "system/TrayIcon.h"

#include <QWidget>

namespace tavelo {

TrayIcon::TrayIcon(QWidget* owner, QMenu* menu, std::function<void()> onClick, QString toolTip)
    : QObject(nullptr), m_menu(menu), m_onClick(std::move(onClick)), m_toolTip(std::move(toolTip)) {
    setObjectName(QStringLiteral("TrayIcon"));
    (void)owner;
}

TrayIcon::~TrayIcon() = default;

} // namespace tavelo
