// The profile bar: the profiles of the camera shown, loading, saving,
// creating and deleting them, and the no-profile state.

#include "camera/CameraControl.h"
#include "profiles/DataFolder.h"
#include "profiles/ProfileFile.h"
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
    return profileFilePath(profileFolder(m_state.activeCamera), name.toStdString());
}

void MainWindow::fillProfileList() {
    // Whether the camera has a setting at all: the probe of the camera list
    // already asked it, so no driver call is made again here.
    bool configurable = false;
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        configurable = configurable || activeCameraRecord().supported(no);
    if (configurable) {
        try {
            const auto folder = profileFolder(m_state.activeCamera);
            ensureFolder(folder);
            // Refilling leaves no entry selected (Qt would select the first
            // one added, and so load it).
            const QSignalBlocker quiet(ui.profileCombo);
            ui.profileCombo->clear();
            for (const auto& name : listProfilesIn(folder).names)
                ui.profileCombo->addItem(QString::fromStdString(name));
            ui.profileCombo->setCurrentIndex(-1);
        } catch (const std::exception&) {
            // The entries added so far stay.
        }
    } else {
        // A camera without settings has no profiles: none of the camera shown before stay.
        const QSignalBlocker quiet(ui.profileCombo);
        ui.profileCombo->clear();
        ui.deleteProfileButton->setEnabled(false);
    }
    const int entry = ui.profileCombo->findText(m_state.activeProfile, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry >= 0)
        ui.profileCombo->setCurrentIndex(entry);
    // Pending messages run once the list is complete, not while it is being
    // filled: a hotkey or keypad command run in between would find the
    // camera already switched but its profiles not yet (or half) listed, and
    // the profile it chose would not load.
    if (configurable)
        QCoreApplication::processEvents();
}

void MainWindow::onProfileSelected() {
    ui.deleteProfileButton->setEnabled(true);
    applySelectedProfile();
}

void MainWindow::reloadProfile() {
    applySelectedProfile();
}

ProfileApplyResult MainWindow::loadProfile(const QString& name) {
    const auto folder = profileFolder(m_state.activeCamera);
    ensureFolder(folder);
    const auto file = profileFilePath(folder, name.toStdString());
    if (!file)
        return {false, {}};
    const SlowdownOptions slowdown{ui.smoothMotionCheckBox->isChecked(), ui.smoothingSlider->value()};
    WindowApplyHost host(*this);
    return tavelo::applyProfile(cameraControl(), m_state.activeCamera, activeCameraRecord().support,
                                ProfileReader(*file), slowdown, host);
}

void MainWindow::applySelectedProfile() {
    const int index = ui.profileCombo->currentIndex();
    if (index < 0)
        return;
    const QString name = ui.profileCombo->itemText(index);
    // A profile file deleted by hand is not a profile of zeros: nothing is
    // sent to the camera and the loaded profile stays what it was.
    const auto file = profilePath(name);
    std::error_code ec;
    if (!file || !std::filesystem::is_regular_file(*file, ec)) {
        addLogLine(QStringLiteral("Profile file not found, nothing loaded: ") + (file ? fromPath(*file) : name));
        return;
    }
    // A file that cannot be read is not a profile of zeros either.
    if (const ProfileReader profile(*file); !profile.readable()) {
        addLogLine(QStringLiteral("Profile file cannot be read, nothing loaded: ") + fromPath(*file) +
                   QStringLiteral(" (") + QString::fromStdString(profile.problem()) + QStringLiteral(")"));
        return;
    }
    m_state.activeProfile = name;
    // Refused settings and a camera gone are logged by the load itself.
    const ProfileApplyResult result = loadProfile(name);
    if (result.allApplied())
        addLogLine(name + QStringLiteral(" loaded"));
    else if (result.completed)
        addLogLine(name + QStringLiteral(" loaded with errors"));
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
    const auto result = tavelo::writeProfile(m_state.activeCamera, name.toStdString(), [this](PropNo no) {
        return static_cast<double>(ui.row(no).slider->value());
    });
    if (!result)
        throw std::runtime_error(result.message());
    for (PropNo no = FirstProperty; no <= LastProperty; ++no)
        setLabelColour(no, QColor::fromRgba(0xFF000000u));
    return true;
}

void MainWindow::saveAsNewProfile() {
    const QString name = QString::fromStdString(cleanName(ui.newProfileName->text().toStdString()));
    ui.newProfileName->setText(name);
    const bool exists = ui.profileCombo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0;
    if (exists &&
        !Dialogs::confirm(this, QStringLiteral("Overwrite existing profile\r\n") + name + QStringLiteral(" ?")))
        return;
    if (name.isEmpty()) {
        Dialogs::showMessage(this, QStringLiteral("Profile name cannot be blank"));
    } else if (saveProfile(name)) {
        Dialogs::showMessage(this, name +
                                       QStringLiteral(" saved. To make it load automatically at startup, press the ") +
                                       kOptionsButton + QStringLiteral(" button"));
        m_state.activeProfile = name;
        fillProfileList();
        applySelectedProfile();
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
        if (saveProfile(m_state.activeProfile))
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
        if (removeProfile(m_state.activeCamera, m_state.activeProfile.toStdString()) == ProfileRemoval::Removed)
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
    try {
        ui.profileCombo->setCurrentIndex(-1);
    } catch (const std::exception&) {
        // The combo box keeps its state.
    }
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
    const auto folder = profileFolder(m_state.activeCamera);
    ensureFolder(folder);
    QDesktopServices::openUrl(QUrl::fromLocalFile(fromPath(folder)));
}

} // namespace tavelo
