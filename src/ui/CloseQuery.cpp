#include "ui/CloseQuery.h"

#include "ui/DesktopIntegration.h"
#include "ui/Dialogs.h"
#include "ui/MainWindowUi.h"
#include "ui/WindowState.h"

#include <QCheckBox>
#include <QComboBox>

namespace tavelo {

CloseQuery::CloseQuery(QWidget& window, const MainWindowUi& ui, const WindowState& state, DesktopIntegration& desktop,
                       QString stackName)
    : m_window(window), ui(ui), m_state(state), m_desktop(desktop), m_stackName(std::move(stackName)) {}

QString CloseQuery::question(const std::vector<QString>& unsavedCameras) {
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

bool CloseQuery::allowsClose() const {
    // Without a tray, "Never exit" would leave no way to end the program:
    // closing the window then ends it as usual.
    if (ui.trayOnCloseCheckBox->isChecked() && m_desktop.canLeaveToTray()) {
        m_desktop.sendToTray();
        return false;
    }
    if (m_state.cameraDialogOpen) {
        Dialogs::showMessage(&m_window,
                             QStringLiteral("Please end the active %1 camera settings dialog first").arg(m_stackName));
        return false;
    }
    std::vector<QString> unsaved;
    for (int i = 0; i < ui.cameraCombo->count() && i < MaxCameras; ++i) {
        if (m_state.cameras[static_cast<std::size_t>(i)].hasUnsavedChanges)
            unsaved.push_back(ui.cameraCombo->itemText(i));
    }
    if (unsaved.empty())
        return true;
    return Dialogs::confirm(&m_window, question(unsaved));
}

} // namespace tavelo
