// Force mode: the profile selected in the profile bar is applied to the shown
// camera again every 400 ms, so that what other programs change is put back;
// the force button and the caption blink while it is on.

#include "camera/CameraControl.h"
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
    // A tick that comes while an earlier one still loads (or shows a message)
    // waits for it.
    if (m_forceTickRunning)
        return;
    m_forceTickRunning = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_forceTickRunning};
    // A camera that stopped answering (unplugged, taken by another program)
    // ends force mode: applying the profile again would show the driver's
    // message on every tick and leave no moment to release the button.
    if (const std::optional<QString> problem = unreachableCamera()) {
        const QString cameraName = QString::fromStdString(activeCameraData().CamName);
        ui.ForceButton->setChecked(false);
        ForceButtonClick();
        ui.DisablePanel->show();
        ui.DisablePanel->raise();
        SetLastmessage(QStringLiteral("Force mode stopped: ") + cameraName + QStringLiteral(" is not reachable (") +
                       *problem + QStringLiteral(")"));
        return;
    }
    // Whatever camera is shown now gets the selected profile.
    LoadProfileGo();
}

std::optional<QString> TForm1::unreachableCamera() {
    if (NumCams <= 0)
        return std::nullopt;
    const TCameraData& data = activeCameraData();
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        if (!data.supported(no))
            continue;
        try {
            cameraControl().ReadProperty(ActiveCam, no);
            return std::nullopt;
        } catch (const std::exception& e) {
            return QString::fromStdString(e.what());
        }
    }
    return std::nullopt; // nothing to ask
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
