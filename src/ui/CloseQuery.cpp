// Closing the window: the question about unsaved settings, and the
// shut-down order.

#include "camera/CameraControl.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"

#include <QCheckBox>
#include <QComboBox>

namespace tavelo {

// Builds the question from the camera names, with noun and verb following the count: one name
// gives "1 camera (A) has unsaved settings.", two give "2 cameras (A and B) have unsaved
// settings." An empty list gives an empty string.
QString MainWindow::closeQuestion(const std::vector<QString>& unsavedCameras) {
    QString list;
    QString verb;
    QString noun;
    int count = 0;
    for (const QString& name : unsavedCameras) {
        if (count == 0) {
            verb = QStringLiteral(" has ");
            noun = QStringLiteral(" camera ");
            list += name;
        } else {
            verb = QStringLiteral(" have ");
            noun = QStringLiteral(" cameras ");
            list += QStringLiteral(" and ") + name;
        }
        ++count;
    }
    if (count == 0)
        return {};
    return QString::number(count) + noun + QLatin1Char('(') + list + QLatin1Char(')') + verb +
           QStringLiteral("unsaved settings.") + QStringLiteral("\r\n\r\n\r\n") + QStringLiteral("Exit anyway?");
}

// True lets the close go on, false keeps the program running. The tray comes first, since going
// there ends nothing and needs no question about unsaved settings.
bool MainWindow::confirmClose() {
    // Without a tray, "Never exit" would leave no way to end the program:
    // closing the window then ends it as usual.
    if (ui.trayOnCloseCheckBox->isChecked() && canLeaveToTray()) {
        sendToTray();
        return false;
    }
    if (m_state.cameraDialogOpen) {
        Dialogs::showMessage(this,
                             QStringLiteral("Please end the active %1 camera settings dialog first").arg(stackName()));
        return false;
    }
    std::vector<QString> unsaved;
    // The position in the combo is also the index into m_state.cameras, so the loop stops at
    // MaxCameras even if the list is longer.
    for (int i = 0; i < ui.cameraCombo->count() && i < MaxCameras; ++i) {
        if (m_state.cameras[static_cast<std::size_t>(i)].hasUnsavedChanges)
            unsaved.push_back(ui.cameraCombo->itemText(i));
    }
    if (unsaved.empty())
        return true;
    return Dialogs::confirm(this, closeQuestion(unsaved));
}

// Settings are written before the device layer is freed. If writing fails, the error is returned
// with the device layer still in place.
WriteResult MainWindow::shutDown() {
    if (WriteResult written = writeSettings(); !written)
        return written;
    m_facade.freeDeviceLayer();
    return WriteResult::success();
}

} // namespace tavelo
