#include "desktop/SystemTrayAvailability.h"

#include <QSystemTrayIcon>

namespace tavelo {

bool SystemTrayAvailability::isAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

} // namespace tavelo
