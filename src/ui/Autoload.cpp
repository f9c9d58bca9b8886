// The autoload step of every start-up pass: each camera gets its autoload
// profile, in list order, the same way a user would load it: the camera is
// selected in the camera list, then the profile in the profile list, whose
// change handler loads it. The camera the command-line file was applied to
// in the same pass keeps the file's settings. Afterwards the camera shown
// before the step is shown again.

#include "profiles/AutoLoad.h"
#include "ui/MainWindow.h"

#include <QCheckBox>
#include <QComboBox>

namespace tavelo {

void MainWindow::autoloadProfiles() {
    if (!ui.autoloadCheckBox->isChecked())
        return;
    m_state.rebuildingCameraList = false;
    const int shownBefore = ui.cameraCombo->currentIndex();
    for (int i = 0; i < ui.cameraCombo->count(); ++i) {
        if (i == m_commandLineCamera)
            continue;
        // Shows camera i and fills the profile list with its profiles.
        if (ui.cameraCombo->currentIndex() != i)
            ui.cameraCombo->setCurrentIndex(i);
        else
            showSelectedCamera();
        const std::string camera = ui.cameraCombo->itemText(i).toStdString();
        const QString name = QString::fromStdString(autoloadProfileName(camera));
        traceLog(QStringLiteral("-->  Autoload for ") + QString::fromStdString(camera) + QStringLiteral(": ") +
                 QString::fromStdString(autoloadEntryText(camera)));
        if (name.isEmpty())
            continue;
        // A profile whose file was deleted is not in the list: nothing is loaded.
        const int entry = ui.profileCombo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (entry >= 0)
            ui.profileCombo->setCurrentIndex(entry);
    }
    if (shownBefore >= 0 && shownBefore < ui.cameraCombo->count() && ui.cameraCombo->currentIndex() != shownBefore)
        ui.cameraCombo->setCurrentIndex(shownBefore);
}

} // namespace tavelo
