#pragma once

// Pictures of the window: the desktop's icon theme where it has a fitting
// icon, our own small drawings otherwise (and for the pictures that are ours
// alone: locks, monitoring, force, the application icon).

#include <QIcon>
#include <QPixmap>

class QLabel;

namespace tavelo {

// The theme icon named themeName, or our own picture fallback (a file name
// under the resource prefix ":/icons/") when the theme has none. An empty
// themeName gives our picture.
QIcon themedIcon(const char* themeName, const char* fallback);
// Our own picture.
QIcon ownIcon(const char* name);
QPixmap ownPixmap(const char* name, int width, int height);
// Our own picture in label, drawn when the label first shows: a panel that
// starts hidden costs nothing for its pictures until it is needed.
void setOwnPictureWhenShown(QLabel* label, const char* name, int width, int height);
// The application icon (installed in the hicolor theme as "tavelo").
QIcon applicationIcon();
// The icon themes the window looks in, chosen once QApplication exists: the
// desktop's theme first, then a common one (Adwaita), then our own pictures.
void chooseIconThemes();

} // namespace tavelo
