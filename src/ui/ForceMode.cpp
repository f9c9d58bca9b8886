// Force mode: the profile selected in the profile bar is applied to the shown
// camera again every 400 ms, so that what other programs change is put back;
// the force button and the caption blink while it is on.

#include "camera/CameraControl.h"
#include "ui/Dialogs.h"
#include "ui/Icons.h"
#include "ui/MainWindow.h"

#include <QComboBox>
#include <QTimer>
#include <QToolButton>

namespace tavelo {

namespace {

const QString kForceSuffix = QStringLiteral(" *** force mode ***");

} // namespace

void MainWindow::toggleForceMode() {
    if (ui.forceButton->isChecked()) {
        if (ui.profileCombo->currentIndex() < 0) {
            Dialogs::showMessage(this, QStringLiteral("No profile selected to be forced repeatedly"));
            ui.forceButton->setChecked(false);
            return;
        }
        Dialogs::showMessage(this, QStringLiteral("Be advised: the experimental \"force mode\" is now active. Tavelo "
                                                  "will set the active camera to the selected profile every 400 msec"));
        m_state.captionBase = windowTitle();
        m_forceSecondPicture = false;
        ui.forceTimer->start();
        ui.forceBlinkTimer->start();
        return;
    }
    ui.forceButton->setIcon(ownIcon("force.svg"));
    m_forceSecondPicture = false;
    m_previousForceTickLines.clear();
    ui.forceBlinkTimer->stop();
    ui.forceTimer->stop();
    setWindowTitle(m_state.captionBase);
}

void MainWindow::onForceTimeout() {
    // A tick that comes while an earlier one still loads (or shows a message),
    // or while the rows are being rebuilt, waits for it.
    if (m_forceTickRunning || m_rowsRebuilding)
        return;
    m_forceTickRunning = true;
    m_forceTickLines.clear();
    struct Done {
        MainWindow& form;
        ~Done() {
            form.m_forceTickRunning = false;
            form.m_forceTickLogging = false;
            form.m_previousForceTickLines = form.m_forceTickLines;
        }
    } done{*this};
    // One reading of the camera serves the check, the comparison with the
    // profile and the rows, as long as nothing is written.
    const CameraControl::ReadingPass readingPass(m_facade);
    // A camera that stopped answering (unplugged, taken by another program)
    // ends force mode: applying the profile again would show the driver's
    // message on every tick and leave no moment to release the button.
    if (const std::optional<QString> problem = unreachableCamera()) {
        const QString cameraName = QString::fromStdString(activeCameraRecord().name);
        ui.forceButton->setChecked(false);
        toggleForceMode();
        showCameraFailure(CameraOutcome::failure(CameraFailure::CameraGone, problem->toStdString()),
                          CameraFailureView::GonePanel);
        addLogLine(QStringLiteral("Force mode stopped: ") + cameraName + QStringLiteral(" is not reachable (") +
                   *problem + QStringLiteral(")"));
        return;
    }
    // Whatever camera is shown now gets the selected profile, as far as it
    // differs from it: a camera that already matches is only read. A setting
    // the camera keeps refusing is logged on the first tick only, and again
    // once it was applied and then fails anew.
    m_forceTickLogging = true;
    applySelectedProfile(true);
}

void MainWindow::addProfileLoadLine(const QString& text) {
    if (m_lastProfileLoad.loading)
        m_lastProfileLoad.problem = text; // the last line of a load that ends early says why
    if (m_forceTickLogging) {
        m_forceTickLines << text;
        if (m_previousForceTickLines.contains(text))
            return;
    }
    addLogLine(text);
}

std::optional<QString> MainWindow::unreachableCamera() {
    if (m_state.cameraCount <= 0)
        return std::nullopt;
    const CameraRecord& data = activeCameraRecord();
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        if (!data.supported(no))
            continue;
        const CameraResult<PropertyReading> reading = m_facade.readProperty(m_state.activeCamera, no);
        if (reading.driverFailed())
            return QString::fromStdString(reading.message());
        return std::nullopt;
    }
    return std::nullopt; // nothing to ask
}

void MainWindow::onForceBlinkTimeout() {
    m_forceSecondPicture = !m_forceSecondPicture;
    if (m_forceSecondPicture) {
        ui.forceButton->setIcon(ownIcon("force-active.svg"));
        setWindowTitle(m_state.captionBase + kForceSuffix);
    } else {
        ui.forceButton->setIcon(ownIcon("force.svg"));
        setWindowTitle(m_state.captionBase);
    }
}

} // namespace tavelo
