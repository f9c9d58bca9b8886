// The profile bar: the profiles of the camera shown, loading, saving,
// creating and deleting them, and the no-profile state.

#include "camera/CameraControl.h"
#include "profiles/DataFolder.h"
#include "profiles/ProfileFile.h"
#include "profiles/StartupSteps.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"
#include "ui/Widgets.h"
#include "ui/WindowApplyHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <cmath>

namespace tavelo {

namespace {

const QString kOptionsButton = QStringLiteral("\"Options & Hotkeys\"");

QString fromPath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

} // namespace

std::optional<std::filesystem::path> MainWindow::profilePath(const QString& name) const {
    return profileFilePath(profileFolder(m_facade, m_state.activeCamera), name.toStdString());
}

void MainWindow::fillProfileList() {
    struct Filling {
        MainWindow& form;
        bool wasFilling;
        ~Filling() {
            form.m_remote.fillingProfiles = wasFilling;
            // Hotkeys pressed meanwhile follow once the list is complete.
            if (!wasFilling && !form.m_remote.pendingActivations.isEmpty())
                QTimer::singleShot(0, &form, [&form = form] { form.runPendingHotkeys(); });
        }
    } filling{*this, m_remote.fillingProfiles};
    m_remote.fillingProfiles = true;
    // Whether the camera has a setting at all: the probe of the camera list
    // already asked it, so no driver call is made again here.
    if (hasAdjustableProperty(activeCameraRecord().support)) {
        const auto folder = profileFolder(m_facade, m_state.activeCamera);
        ensureFolder(folder);
        // Refilling leaves no entry selected (Qt would select the first
        // one added, and so load it).
        const QSignalBlocker quiet(ui.profileCombo);
        ui.profileCombo->clear();
        for (const auto& name : listProfilesIn(folder).names) {
            QCoreApplication::processEvents();
            ui.profileCombo->addItem(QString::fromStdString(name));
        }
        ui.profileCombo->setCurrentIndex(-1);
    } else {
        // A camera without settings has no profiles: none of the camera shown before stay.
        const QSignalBlocker quiet(ui.profileCombo);
        ui.profileCombo->clear();
        ui.deleteProfileButton->setEnabled(false);
    }
    const int entry = ui.profileCombo->findText(m_state.activeProfile, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry >= 0 && m_profilesListedOnly) {
        // The profile is the camera's already: shown as selected, not loaded again.
        const QSignalBlocker quiet(ui.profileCombo);
        ui.profileCombo->setCurrentIndex(entry);
        ui.deleteProfileButton->setEnabled(true);
        updateCaption();
    } else if (entry >= 0) {
        ui.profileCombo->setCurrentIndex(entry);
    }
}

void MainWindow::onProfileSelected() {
    ui.deleteProfileButton->setEnabled(true);
    applySelectedProfile();
}

void MainWindow::reloadProfile() {
    applySelectedProfile();
}

ProfileApplyResult MainWindow::loadProfile(const QString& name, bool onlyDifferences) {
    const auto folder = profileFolder(m_facade, m_state.activeCamera);
    ensureFolder(folder);
    const auto file = profileFilePath(folder, name.toStdString());
    if (!file)
        return {false, {}};
    const SlowdownOptions slowdown{ui.smoothMotionCheckBox->isChecked(), ui.smoothingSlider->value()};
    WindowApplyHost host(*this);
    const auto apply = onlyDifferences ? &tavelo::applyProfileDifferences : &tavelo::applyProfile;
    return apply(m_facade, m_state.activeCamera, activeCameraRecord().support, ProfileReader(*file), slowdown, host);
}

void MainWindow::applySelectedProfile(bool onlyDifferences) {
    const int index = ui.profileCombo->currentIndex();
    if (index < 0)
        return;
    const QString name = ui.profileCombo->itemText(index);
    ProfileLoadReport& report = m_remote.lastLoad;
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
    rebuildRows(QStringLiteral("LoadProfileGo"));
    for (PropNo no = FirstProperty; no <= LastProperty; ++no)
        setLabelColour(no, QColor::fromRgba(0xFF000000u));
    if (m_state.activeCamera >= 0 && m_state.activeCamera < MaxCameras)
        m_state.cameras[static_cast<std::size_t>(m_state.activeCamera)].activeProfile = name.toStdString();
    resetUndo();
    updateUndoColours();
    updateCaption();
}

bool MainWindow::saveProfile(const QString& name) {
    const auto result = tavelo::writeProfile(m_facade, m_state.activeCamera, name.toStdString(), [this](PropNo no) {
        return static_cast<double>(ui.row(no).slider->value());
    });
    // A save that fails (the camera, the file) says why and changes nothing.
    if (!result) {
        Dialogs::showMessage(this, QString::fromStdString(result.message()));
        return false;
    }
    for (PropNo no = FirstProperty; no <= LastProperty; ++no)
        setLabelColour(no, QColor::fromRgba(0xFF000000u));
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
bool MainWindow::acceptProfileName(const QString& name) {
    for (int i = 0; i < ui.profileCombo->count(); ++i) {
        const QString other = ui.profileCombo->itemText(i);
        if (other != name && hotkeyKeyForm(other) == hotkeyKeyForm(name)) {
            Dialogs::showMessage(this, QStringLiteral("The profile ") + other + QStringLiteral(" differs from ") +
                                           name +
                                           QStringLiteral(" only in letter case (or = and -), so the two would share "
                                                          "one hotkey. Choose another name, or save over ") +
                                           other + QStringLiteral("."));
            return false;
        }
    }
    return true;
}

void MainWindow::saveAsNewProfile() {
    const CleanedProfileName cleaned = cleanProfileName(ui.newProfileName->text().toStdString());
    const QString name = QString::fromStdString(cleaned.name);
    ui.newProfileName->setText(name);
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
    const bool exists = ui.profileCombo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0;
    if (exists &&
        !Dialogs::confirm(this, QStringLiteral("Overwrite existing profile\r\n") + name + QStringLiteral(" ?")))
        return;
    if (name.isEmpty()) {
        Dialogs::showMessage(this, QStringLiteral("Profile name cannot be blank") + leftOut);
    } else if (saveProfile(name)) {
        Dialogs::showMessage(this, name +
                                       QStringLiteral(" saved. To make it load automatically at startup, press the ") +
                                       kOptionsButton + QStringLiteral(" button") + leftOut);
        m_state.activeProfile = name;
        fillProfileList();
        applySelectedProfile();
    } else {
        return; // the name stays for another try
    }
    ui.newProfileName->clear();
    const int entry = ui.profileCombo->findText(m_state.activeProfile, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry >= 0)
        ui.profileCombo->setCurrentIndex(entry);
    updateCaption();
    resetUndo();
    updateUndoColours();
}

void MainWindow::saveActiveProfile() {
    const int index = ui.profileCombo->currentIndex();
    if (index < 0) {
        Dialogs::showMessage(this,
                             QStringLiteral("No active profile loaded, cannot update - load an existing or save a "
                                            "new profile first!"));
        return;
    }
    m_state.activeProfile = ui.profileCombo->itemText(index);
    if (Dialogs::confirm(this, QStringLiteral("Confirm overwrite profile\r\n") + m_state.activeProfile +
                                   QStringLiteral(" ?"))) {
        if (!saveProfile(m_state.activeProfile))
            return;
        addLogLine(m_state.activeProfile + QStringLiteral(" saved"));
        QCoreApplication::processEvents();
        applySelectedProfile();
    }
    resetUndo();
    updateUndoColours();
}

void MainWindow::deleteSelectedProfile() {
    const int index = ui.profileCombo->currentIndex();
    if (index < 0)
        return;
    m_state.activeProfile = ui.profileCombo->itemText(index);
    if (Dialogs::confirm(this,
                         QStringLiteral("Confirm delete profile\r\n") + m_state.activeProfile + QStringLiteral(" ?"))) {
        // " deleted" only when a file was removed.
        if (removeProfile(m_facade, m_state.activeCamera, m_state.activeProfile.toStdString()) ==
            ProfileRemoval::Removed)
            addLogLine(m_state.activeProfile + QStringLiteral(" deleted"));
        {
            // Deleting a file leaves the camera as it is: no other profile is loaded.
            const QSignalBlocker quiet(ui.profileCombo);
            ui.profileCombo->setCurrentIndex(-1);
        }
        rebuildRows(QStringLiteral("LoadProfileButtonClick"));
        ui.deleteProfileButton->setEnabled(false);
        m_state.activeProfile.clear();
        showNoProfile();
        updateCaption();
        resetUndo();
        updateUndoColours();
    }
    fillProfileList();
}

bool MainWindow::showNoProfile() {
    ui.profileCombo->setCurrentIndex(-1);
    return true;
}

bool MainWindow::settingsMatchLoadedProfile() const {
    const UndoHistory& history = activeCameraRecord().history;
    if (history.currentStep() < 1)
        return true;
    const CameraSnapshot& now = history.step(history.currentStep());
    const CameraSnapshot& baseline = history.step(1);
    for (PropNo no = FirstProperty; no <= LastProperty; ++no)
        if (now[no].value != baseline[no].value)
            return false;
    return true;
}

void MainWindow::openProfileFolder() {
    const auto folder = profileFolder(m_facade, m_state.activeCamera);
    ensureFolder(folder);
    QDesktopServices::openUrl(QUrl::fromLocalFile(fromPath(folder)));
}

} // namespace tavelo
