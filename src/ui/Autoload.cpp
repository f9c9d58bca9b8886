// The autoload step of every start-up pass: each camera gets its autoload
// profile, in list order, the same way a user would load it: the camera is
// selected in the camera list, then the profile in the profile list, whose
// change handler loads it. The last camera of the list stays shown.

#include "profiles/AutoLoad.h"
#include "ui/TForm1.h"

#include <QCheckBox>
#include <QComboBox>

namespace tavelo {

void TForm1::autoloadProfiles() {
    if (!ui.AutoloadingCheckbox->isChecked())
        return;
    JustAboutToRebuildCamlist = false;
    for (int i = 0; i < ui.ComboBoxCameras->count(); ++i) {
        // Shows camera i and fills the profile list with its profiles.
        if (ui.ComboBoxCameras->currentIndex() != i)
            ui.ComboBoxCameras->setCurrentIndex(i);
        else
            ComboBoxCamerasChange();
        const std::string camera = ui.ComboBoxCameras->itemText(i).toStdString();
        const QString name = QString::fromStdString(GetCurrentAutoLoadProfileName(camera));
        Userlog(QStringLiteral("-->  Autoload for ") + QString::fromStdString(camera) + QStringLiteral(": ") +
                QString::fromStdString(GetCurrentAutoLoadFullProfileName(camera)));
        if (name.isEmpty())
            continue;
        // A profile whose file was deleted is not in the list: nothing is loaded.
        const int entry = ui.ComboBoxProfiles->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (entry >= 0)
            ui.ComboBoxProfiles->setCurrentIndex(entry);
    }
}

} // namespace tavelo
