// The autoload step of every start-up pass: each camera gets its autoload
// profile, in list order, the same way a user would load it: the camera is
// selected in the camera list, then the profile in the profile list, whose
// change handler loads it. A camera without an autoload profile is passed
// over. The camera the command-line file was applied to in the same pass
// keeps the file's settings. Afterwards the camera shown before the step is
// shown again.

#include "ui/Autoload.h"

#include "profiles/AutoLoad.h"
#include "profiles/StartupSteps.h"
#include "system/Trace.h"
#include "ui/MainWindowUi.h"
#include "ui/ProfileBar.h"
#include "ui/Widgets.h"
#include "ui/WindowState.h"

#include <QCheckBox>
#include <QComboBox>

namespace tavelo {

Autoload::Autoload(MainWindowUi& ui, WindowState& state, ProfileBar& profileBar, AutoloadHost& host)
    : m_ui(ui), m_state(state), m_profileBar(profileBar), m_host(host) {}

void Autoload::trace(const QString& text) const {
    if (m_state.traceOn)
        traceLine(text.toStdString());
}

void Autoload::run(CamIndex keepCamera) {
    if (!m_ui.autoloadCheckBox->isChecked())
        return;
    m_state.rebuildingCameraList = false;
    const int shownBefore = m_ui.cameraCombo->currentIndex();
    std::vector<std::string> cameras;
    for (int i = 0; i < m_ui.cameraCombo->count(); ++i)
        cameras.push_back(m_ui.cameraCombo->itemData(i, CameraNameRole).toString().toStdString());
    int lastShown = -1;
    for (const AutoloadStep& step : autoloadSteps(cameras, keepCamera)) {
        const std::string& camera = cameras[static_cast<std::size_t>(step.camera)];
        trace(QStringLiteral("-->  Autoload for ") + QString::fromStdString(camera) + QStringLiteral(": ") +
              QString::fromStdString(autoloadEntryText(camera)));
        // A camera without an autoload profile is passed over, not read.
        if (step.profile.empty())
            continue;
        // Shows the camera and fills the profile list with its profiles.
        if (m_ui.cameraCombo->currentIndex() != step.camera)
            m_ui.cameraCombo->setCurrentIndex(step.camera);
        else
            m_host.showSelectedCamera();
        lastShown = step.camera;
        // A profile whose file was deleted is not in the list: nothing is loaded.
        const int entry = m_ui.profileCombo->findText(QString::fromStdString(step.profile),
                                                      Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (entry >= 0)
            m_ui.profileCombo->setCurrentIndex(entry);
    }
    // The camera shown before ends the step shown, its profiles listed,
    // unless its own autoload profile came last. Its profile is selected,
    // not loaded again: each camera gets its autoload profile once a pass.
    if (shownBefore < 0 || shownBefore >= m_ui.cameraCombo->count())
        return;
    const ProfileBar::ListedOnly listedOnly(m_profileBar);
    if (m_ui.cameraCombo->currentIndex() != shownBefore)
        m_ui.cameraCombo->setCurrentIndex(shownBefore);
    else if (lastShown != shownBefore)
        m_host.showSelectedCamera();
}

} // namespace tavelo
