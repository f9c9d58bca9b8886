// The profile bar: the profiles of the camera shown, loading, saving,
// creating and deleting them, and the no-profile state.

#include "ui/ProfileBar.h"

#include "camera/CameraControl.h"
#include "profiles/DataFolder.h"
#include "profiles/ProfileFile.h"
#include "profiles/StartupSteps.h"
#include "ui/Dialogs.h"
#include "ui/LogPanel.h"
#include "ui/MainWindowUi.h"
#include "ui/UndoRedo.h"
#include "ui/Widgets.h"
#include "ui/WindowApplyHost.h"
#include "ui/WindowState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QUrl>

#include <cmath>

namespace tavelo {

namespace {

// Lists the profile files of the active camera in a combo box and loads, saves and deletes them.
// Loading goes through applySelectedProfile, which takes the name from the combo box, applies the
// file and then brings rows, label colours, undo history and caption up to date. After a save the
// profile is loaded again from its file. m_state.activeProfile holds the name that fillProfileList
// selects again after a refill, so it has to be set or cleared before that call. Signal blockers
// cover the changes of the combo box that must not load a profile.
const QString kOptionsButton = QStringLiteral("\"Options & Hotkeys\"");

QString fromPath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

const CameraRecord& recordOf(const WindowState& state) {
    static const CameraRecord none;
    return state.activeCamera >= 0 && state.activeCamera < MaxCameras
               ? state.cameras[static_cast<std::size_t>(state.activeCamera)]
               : none;
}

} // namespace

ProfileBar::ProfileBar(QWidget& window, MainWindowUi& ui, WindowState& state, CameraControl& facade, UndoRedo& undoRedo,
                       LogPanel& log, ProfileBarHost& host)
    : m_window(window), m_ui(ui), m_state(state), m_facade(facade), m_undoRedo(undoRedo), m_log(log), m_host(host) {}

void ProfileBar::addLogLine(const QString& text) {
    m_log.addLogLine(text);
}

std::optional<std::filesystem::path> ProfileBar::profilePath(const QString& name) const {
    return profileFilePath(profileFolder(m_facade, m_state.activeCamera), name.toStdString());
}

void ProfileBar::fillProfileList() {
    struct Filling {
        ProfileBar& bar;
        bool wasFilling;
        ~Filling() {
            bar.m_filling = wasFilling;
            // Hotkeys pressed meanwhile follow once the list is complete.
            if (!wasFilling)
                emit bar.listFilled();
        }
    } filling{*this, m_filling};
    m_filling = true;
    // Whether the camera has a setting at all: the probe of the camera list
    // already asked it, so no driver call is made again here.
    if (hasAdjustableProperty(recordOf(m_state).support)) {
        const auto folder = profileFolder(m_facade, m_state.activeCamera);
        ensureFolder(folder);
        // Refilling leaves no entry selected (Qt would select the first
        // one added, and so load it).
        const QSignalBlocker quiet(m_ui.profileCombo);
        m_ui.profileCombo->clear();
        for (const auto& name : listProfilesIn(folder).names) {
            QCoreApplication::processEvents();
            m_ui.profileCombo->addItem(QString::fromStdString(name));
        }
        m_ui.profileCombo->setCurrentIndex(-1);
    } else {
        // A camera without settings has no profiles: none of the camera shown before stay.
        const QSignalBlocker quiet(m_ui.profileCombo);
        m_ui.profileCombo->clear();
        m_ui.deleteProfileButton->setEnabled(false);
    }
    const int entry = m_ui.profileCombo->findText(m_state.activeProfile, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry >= 0 && m_listedOnly) {
        // The profile is the camera's already: shown as selected, not loaded again.
        const QSignalBlocker quiet(m_ui.profileCombo);
        m_ui.profileCombo->setCurrentIndex(entry);
        m_ui.deleteProfileButton->setEnabled(true);
        m_host.updateCaption();
    } else if (entry >= 0) {
        m_ui.profileCombo->setCurrentIndex(entry);
    }
}

void ProfileBar::onProfileSelected() {
    m_ui.deleteProfileButton->setEnabled(true);
    applySelectedProfile();
}

void ProfileBar::reloadProfile() {
    applySelectedProfile();
}

ProfileApplyResult ProfileBar::loadProfile(const QString& name, bool onlyDifferences) {
    const auto folder = profileFolder(m_facade, m_state.activeCamera);
    ensureFolder(folder);
    const auto file = profileFilePath(folder, name.toStdString());
    if (!file)
        return {false, {}};
    const SlowdownOptions slowdown{m_ui.smoothMotionCheckBox->isChecked(), m_ui.smoothingSlider->value()};
    WindowApplyHost host(m_ui, m_state, [this](const QString& line) {
        // The last line of a load that ends early says why.
        if (m_lastLoad.loading)
            m_lastLoad.problem = line;
        m_host.addProfileLoadLine(line);
    });
    const auto apply = onlyDifferences ? &tavelo::applyProfileDifferences : &tavelo::applyProfile;
    return apply(m_facade, m_state.activeCamera, m_state.activeCameraRecordWithAuto(m_facade).support,
                 ProfileReader(*file), slowdown, host);
}

void ProfileBar::applySelectedProfile(bool onlyDifferences) {
    const int index = m_ui.profileCombo->currentIndex();
    if (index < 0)
        return;
    const QString name = m_ui.profileCombo->itemText(index);
    ProfileLoadReport& report = m_lastLoad;
    ++report.serial;
    report.name = name;
    report.loaded = false;
    report.problem.clear();
    // A profile that cannot be loaded leaves the loaded profile as it was.
    if (const auto problem = profileLoadProblem(profilePath(name), name.toStdString())) {
        report.problem = QString::fromStdString(*problem);
        addLogLine(report.problem);
        return;
    }
    m_state.activeProfile = name;
    // Refused settings and a camera gone are logged by the load itself.
    ProfileApplyResult result;
    {
        struct Loading {
            ProfileLoadReport& report;
            ~Loading() { report.loading = false; }
        } loading{report};
        report.loading = true;
        result = loadProfile(name, onlyDifferences);
    }
    report.loaded = result.completed;
    if (const auto line = profileLoadedLine(name.toStdString(), result))
        addLogLine(QString::fromStdString(*line));
    m_host.showCameraInRows(QStringLiteral("LoadProfileGo"));
    m_undoRedo.clearColours();
    if (m_state.activeCamera >= 0 && m_state.activeCamera < MaxCameras)
        m_state.cameras[static_cast<std::size_t>(m_state.activeCamera)].activeProfile = name.toStdString();
    m_undoRedo.reset();
    m_undoRedo.updateColours();
    m_host.updateCaption();
    // Keep at profile: a load is the user's choice of profile for the camera.
    emit profileApplied(name);
}

bool ProfileBar::saveProfile(const QString& name) {
    const auto result = tavelo::writeProfile(m_facade, m_state.activeCamera, name.toStdString(), [this](PropNo no) {
        return static_cast<double>(m_ui.row(no).slider->value());
    });
    // A save that fails (the camera, the file) says why and changes nothing.
    if (!result) {
        Dialogs::showMessage(&m_window, QString::fromStdString(result.message()));
        return false;
    }
    m_undoRedo.clearColours();
    // Keep at profile: the camera holds what the user wanted kept.
    emit profileSaved(name);
    return true;
}

namespace {
// The key a profile's hotkey has in the settings file, as the file compares
// keys: without regard to ASCII case, "=" stored as "-".
QString hotkeyKeyForm(const QString& name) {
    QString key = name.toLower();
    key.replace(QLatin1Char('='), QLatin1Char('-'));
    return key;
}
} // namespace

// Refuses a new profile's name that would share its hotkey with another
// profile of the camera: false then, after saying so.
bool ProfileBar::acceptProfileName(const QString& name) {
    for (int i = 0; i < m_ui.profileCombo->count(); ++i) {
        const QString other = m_ui.profileCombo->itemText(i);
        if (other != name && hotkeyKeyForm(other) == hotkeyKeyForm(name)) {
            Dialogs::showMessage(&m_window,
                                 QStringLiteral("The profile ") + other + QStringLiteral(" differs from ") + name +
                                     QStringLiteral(" only in letter case (or = and -), so the two would share "
                                                    "one hotkey. Choose another name, or save over ") +
                                     other + QStringLiteral("."));
            return false;
        }
    }
    return true;
}

void ProfileBar::saveAsNewProfile() {
    const CleanedProfileName cleaned = cleanProfileName(m_ui.newProfileName->text().toStdString());
    const QString name = QString::fromStdString(cleaned.name);
    m_ui.newProfileName->setText(name);
    // What the name could not keep is said where its save is reported.
    QString leftOut;
    if (!cleaned.dropped.empty()) {
        QStringList left;
        for (const auto& character : cleaned.dropped)
            left << QString::fromStdString(character);
        leftOut = QStringLiteral("Left out of the profile name (it keeps letters, digits, _ and +): ") +
                  left.join(QStringLiteral(", "));
        addLogLine(leftOut);
        leftOut.prepend(QStringLiteral("\r\n"));
    }
    if (!name.isEmpty() && !acceptProfileName(name))
        return;
    const bool exists = m_ui.profileCombo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0;
    if (exists &&
        !Dialogs::confirm(&m_window, QStringLiteral("Overwrite existing profile\r\n") + name + QStringLiteral(" ?")))
        return;
    if (name.isEmpty()) {
        Dialogs::showMessage(&m_window, QStringLiteral("Profile name cannot be blank") + leftOut);
    } else if (saveProfile(name)) {
        Dialogs::showMessage(&m_window,
                             name + QStringLiteral(" saved. To make it load automatically at startup, press the ") +
                                 kOptionsButton + QStringLiteral(" button") + leftOut);
        m_state.activeProfile = name;
        fillProfileList();
        applySelectedProfile();
    } else {
        return; // the name stays for another try
    }
    m_ui.newProfileName->clear();
    const int entry = m_ui.profileCombo->findText(m_state.activeProfile, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry >= 0)
        m_ui.profileCombo->setCurrentIndex(entry);
    m_host.updateCaption();
    m_undoRedo.reset();
    m_undoRedo.updateColours();
}

void ProfileBar::saveActiveProfile() {
    const int index = m_ui.profileCombo->currentIndex();
    if (index < 0) {
        Dialogs::showMessage(&m_window,
                             QStringLiteral("No active profile loaded, cannot update - load an existing or save a "
                                            "new profile first!"));
        return;
    }
    m_state.activeProfile = m_ui.profileCombo->itemText(index);
    if (Dialogs::confirm(&m_window, QStringLiteral("Confirm overwrite profile\r\n") + m_state.activeProfile +
                                        QStringLiteral(" ?"))) {
        if (!saveProfile(m_state.activeProfile))
            return;
        addLogLine(m_state.activeProfile + QStringLiteral(" saved"));
        QCoreApplication::processEvents();
        applySelectedProfile();
    }
    m_undoRedo.reset();
    m_undoRedo.updateColours();
}

void ProfileBar::deleteSelectedProfile() {
    const int index = m_ui.profileCombo->currentIndex();
    if (index < 0)
        return;
    m_state.activeProfile = m_ui.profileCombo->itemText(index);
    if (Dialogs::confirm(&m_window,
                         QStringLiteral("Confirm delete profile\r\n") + m_state.activeProfile + QStringLiteral(" ?"))) {
        // " deleted" only when a file was removed.
        if (removeProfile(m_facade, m_state.activeCamera, m_state.activeProfile.toStdString()) ==
            ProfileRemoval::Removed)
            addLogLine(m_state.activeProfile + QStringLiteral(" deleted"));
        {
            // Deleting a file leaves the camera as it is: no other profile is loaded.
            const QSignalBlocker quiet(m_ui.profileCombo);
            m_ui.profileCombo->setCurrentIndex(-1);
        }
        m_host.showCameraInRows(QStringLiteral("LoadProfileButtonClick"));
        m_ui.deleteProfileButton->setEnabled(false);
        m_state.activeProfile.clear();
        showNoProfile();
        m_host.updateCaption();
        m_undoRedo.reset();
        m_undoRedo.updateColours();
    }
    fillProfileList();
}

void ProfileBar::showNoProfile() {
    m_ui.profileCombo->setCurrentIndex(-1);
}

void ProfileBar::openProfileFolder() {
    const auto folder = profileFolder(m_facade, m_state.activeCamera);
    ensureFolder(folder);
    QDesktopServices::openUrl(QUrl::fromLocalFile(fromPath(folder)));
}

} // namespace tavelo
