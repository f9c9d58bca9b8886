// Force mode: the profile selected in the profile bar is applied to the shown
// camera again every 400 ms, so that what other programs change is put back;
// the force button and the caption blink while it is on.

#include "ui/Dialogs.h"
#include "ui/Icons.h"
#include "ui/TForm1.h"

#include <QComboBox>
#include <QTimer>
#include <QToolButton>

namespace tavelo {

namespace {

const QString kForceSuffix = QStringLiteral(" *** force mode ***");

} // namespace

void TForm1::ForceButtonClick() {
    if (ui.ForceButton->isChecked()) {
        if (ui.ComboBoxProfiles->currentIndex() < 0) {
            Dialogs::showMessage(this, QStringLiteral("No profile selected to be forced repeatedly"));
            ui.ForceButton->setChecked(false);
            return;
        }
        Dialogs::showMessage(this, QStringLiteral("Be advised: the experimental \"force mode\" is now active. Tavelo "
                                                  "will set the active camera to the selected profile every 400 msec"));
        Global_Caption = windowTitle();
        m_forceSecondPicture = false;
        ui.Forcetimer->start();
        ui.ForcetimerFlicker->start();
        return;
    }
    ui.ForceButton->setIcon(ownIcon("force.svg"));
    m_forceSecondPicture = false;
    ui.ForcetimerFlicker->stop();
    ui.Forcetimer->stop();
    setWindowTitle(Global_Caption);
}

void TForm1::ForcetimerTimer() {
    // Whatever camera is shown now gets the selected profile.
    LoadProfileGo();
}

void TForm1::ForcetimerFlickerTimer() {
    m_forceSecondPicture = !m_forceSecondPicture;
    if (m_forceSecondPicture) {
        ui.ForceButton->setIcon(ownIcon("force-active.svg"));
        setWindowTitle(Global_Caption + kForceSuffix);
    } else {
        ui.ForceButton->setIcon(ownIcon("force.svg"));
        setWindowTitle(Global_Caption);
    }
}

} // namespace tavelo
