// The autoload step of every start-up pass: each camera gets its autoload
// profile, in list order, the same way a user would load it: the camera is
// selected in the camera list, then the profile in the profile list, whose
// change handler loads it. A camera without an autoload profile is passed
// over. The camera the command-line file was applied to in the same pass
// keeps the file's settings. Afterwards the camera shown before the step is
// shown again.

#include "profiles/AutoLoad.h"
#include "profiles/StartupSteps.h"
#include "ui/MainWindow.h"

#include <QCheckBox>
#include <QComboBox>

namespace tavelo {

namespace {

// Sets a flag for the life of the scope and puts back what it was.
class ProfilesListedOnly {
public:
    explicit ProfilesListedOnly(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~ProfilesListedOnly() { m_flag = m_was; }
    ProfilesListedOnly(const ProfilesListedOnly&) = delete;
    ProfilesListedOnly& operator=(const ProfilesListedOnly&) = delete;

private:
    bool& m_flag;
    bool m_was;
};

} // namespace

void MainWindow::autoloadProfiles() {
    if (!ui.autoloadCheckBox->isChecked())
        return;
    m_state.rebuildingCameraList = false;
    const int shownBefore = ui.cameraCombo->currentIndex();
    std::vector<std::string> cameras;
    for (int i = 0; i < ui.cameraCombo->count(); ++i)
        cameras.push_back(ui.cameraCombo->itemData(i, CameraNameRole).toString().toStdString());
    int lastShown = -1;
    for (const AutoloadStep& step : autoloadSteps(cameras, m_commandLineCamera)) {
        const std::string& camera = cameras[static_cast<std::size_t>(step.camera)];
        traceLog(QStringLiteral("-->  Autoload for ") + QString::fromStdString(camera) + QStringLiteral(": ") +
                 QString::fromStdString(autoloadEntryText(camera)));
        // A camera without an autoload profile is passed over, not read.
        if (step.profile.empty())
            continue;
        // Shows the camera and fills the profile list with its profiles.
        if (ui.cameraCombo->currentIndex() != step.camera)
            ui.cameraCombo->setCurrentIndex(step.camera);
        else
            showSelectedCamera();
        lastShown = step.camera;
        // A profile whose file was deleted is not in the list: nothing is loaded.
        const int entry =
            ui.profileCombo->findText(QString::fromStdString(step.profile), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (entry >= 0)
            ui.profileCombo->setCurrentIndex(entry);
    }
    // The camera shown before ends the step shown, its profiles listed,
    // unless its own autoload profile came last. Its profile is selected,
    // not loaded again: each camera gets its autoload profile once a pass.
    if (shownBefore < 0 || shownBefore >= ui.cameraCombo->count())
        return;
    const ProfilesListedOnly listedOnly(m_profilesListedOnly);
    if (ui.cameraCombo->currentIndex() != shownBefore)
        ui.cameraCombo->setCurrentIndex(shownBefore);
    else if (lastShown != shownBefore)
        showSelectedCamera();
}

} // namespace tavelo
