// The profile bar: the profiles of the camera shown, loading, saving,
// creating and deleting them, and the no-profile state.

#include "camera/CameraControl.h"
#include "profiles/DataFolder.h"
#include "profiles/ProfileFile.h"
#include "ui/Dialogs.h"
#include "ui/TForm1.h"
#include "ui/WindowApplyHost.h"
#include "ui/Widgets.h"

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

QString fromPath(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

} // namespace

std::optional<std::filesystem::path> TForm1::profilePath(const QString& name) const {
    return profileFilePath(ProfileFolder(ActiveCam), name.toStdString());
}

void TForm1::LoadProfiles() {
    // Whether the camera has a setting at all: the probe of the camera list
    // already asked it, so no driver call is made again here.
    bool configurable = false;
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        configurable = configurable || activeCameraData().supported(no);
    if (configurable) {
        try {
            const auto folder = ProfileFolder(ActiveCam);
            ensureFolder(folder);
            // Refilling leaves no entry selected (Qt would select the first
            // one added, and so load it).
            const QSignalBlocker quiet(ui.ComboBoxProfiles);
            ui.ComboBoxProfiles->clear();
            for (const auto& name : listProfilesIn(folder).names) {
                QCoreApplication::processEvents();
                ui.ComboBoxProfiles->addItem(QString::fromStdString(name));
            }
            ui.ComboBoxProfiles->setCurrentIndex(-1);
        } catch (const std::exception&) {
            // The entries added so far stay.
        }
    }
    const int entry = ui.ComboBoxProfiles->findText(ActiveProfile, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry >= 0)
        ui.ComboBoxProfiles->setCurrentIndex(entry);
}

void TForm1::ComboBoxProfilesChange() {
    ui.DeleteProfileButton_classic->setEnabled(true);
    LoadProfileGo();
}

void TForm1::Button18Click() { LoadProfileGo(); }

bool TForm1::Loadprofile(const QString& name) {
    const auto folder = ProfileFolder(ActiveCam);
    ensureFolder(folder);
    const auto file = profileFilePath(folder, name.toStdString());
    if (!file)
        return false;
    const SlowdownOptions slowdown{ui.SmoothPTZCheckBox->isChecked(), ui.SmoothingTrackBar->value()};
    WindowApplyHost host(*this);
    return tavelo::Loadprofile(cameraControl(), ActiveCam, activeCameraData().CamSupportInfo, ProfileReader(*file),
                               slowdown, host);
}

void TForm1::LoadProfileGo() {
    const int index = ui.ComboBoxProfiles->currentIndex();
    if (index < 0)
        return;
    const QString name = ui.ComboBoxProfiles->itemText(index);
    // A profile file deleted by hand is not a profile of zeros: nothing is
    // sent to the camera and the loaded profile stays what it was.
    const auto file = profilePath(name);
    std::error_code ec;
    if (!file || !std::filesystem::is_regular_file(*file, ec)) {
        SetLastmessage(QStringLiteral("Profile file not found, nothing loaded: ") +
                       (file ? fromPath(*file) : name));
        return;
    }
    ActiveProfile = name;
    if (Loadprofile(name))
        SetLastmessage(name + QStringLiteral(" loaded"));
    CreateUI(QStringLiteral("LoadProfileGo"));
    for (PropNo no = FirstProperty; no <= LastProperty; ++no)
        setLabelColour(no, QColor::fromRgba(0xFF000000u));
    if (ActiveCam >= 0 && ActiveCam < MaxCameras)
        CameraData[static_cast<std::size_t>(ActiveCam)].CamActiveProfile = name.toStdString();
    ResetUndo();
    SetUndoColors();
    SetFormCaption();
}

bool TForm1::Saveprofile(const QString& name) {
    const auto result = tavelo::Saveprofile(ActiveCam, name.toStdString(), [this](PropNo no) {
        return static_cast<double>(ui.row(no).trackBar->value());
    });
    if (!result)
        throw std::runtime_error(result.message());
    for (PropNo no = FirstProperty; no <= LastProperty; ++no)
        setLabelColour(no, QColor::fromRgba(0xFF000000u));
    return true;
}

void TForm1::NewClick() {
    const QString name = QString::fromStdString(CleanName(ui.Edit3->text().toStdString()));
    ui.Edit3->setText(name);
    const bool exists = ui.ComboBoxProfiles->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0;
    if (exists && !Dialogs::confirm(this, QStringLiteral("Overwrite existing profile\r\n") + name + QStringLiteral(" ?")))
        return;
    if (name.isEmpty()) {
        Dialogs::showMessage(this, QStringLiteral("Profile name cannot be blank"));
    } else if (Saveprofile(name)) {
        Dialogs::showMessage(this, name + QStringLiteral(" saved. To make it load automatically at startup, press the ") +
                                       kOptionsButton + QStringLiteral(" button"));
        ActiveProfile = name;
        LoadProfiles();
        LoadProfileGo();
    }
    ui.Edit3->clear();
    const int entry = ui.ComboBoxProfiles->findText(ActiveProfile, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry >= 0)
        ui.ComboBoxProfiles->setCurrentIndex(entry);
    SetFormCaption();
    ResetUndo();
    SetUndoColors();
}

void TForm1::SaveProfileButton_classicClick() {
    const int index = ui.ComboBoxProfiles->currentIndex();
    if (index < 0) {
        Dialogs::showMessage(this, QStringLiteral("No active profile loaded, cannot update - load an existing or save a "
                                                  "new profile first!"));
        return;
    }
    ActiveProfile = ui.ComboBoxProfiles->itemText(index);
    if (Dialogs::confirm(this, QStringLiteral("Confirm overwrite profile\r\n") + ActiveProfile + QStringLiteral(" ?"))) {
        if (Saveprofile(ActiveProfile))
            SetLastmessage(ActiveProfile + QStringLiteral(" saved"));
        QCoreApplication::processEvents();
        LoadProfileGo();
    }
    ResetUndo();
    SetUndoColors();
}

void TForm1::DeleteProfileButton_classicClick() {
    const int index = ui.ComboBoxProfiles->currentIndex();
    if (index < 0)
        return;
    ActiveProfile = ui.ComboBoxProfiles->itemText(index);
    if (Dialogs::confirm(this, QStringLiteral("Confirm delete profile\r\n") + ActiveProfile + QStringLiteral(" ?"))) {
        if (Deleteprofile(ActiveCam, ActiveProfile.toStdString()))
            SetLastmessage(ActiveProfile + QStringLiteral(" deleted"));
        ui.ComboBoxProfiles->setCurrentIndex(0);
        CreateUI(QStringLiteral("LoadProfileButtonClick"));
        ui.DeleteProfileButton_classic->setEnabled(false);
        ActiveProfile.clear();
        ShowNoProfile();
        SetFormCaption();
        ResetUndo();
        SetUndoColors();
    }
    LoadProfiles();
}

bool TForm1::ShowNoProfile() {
    try {
        ui.ComboBoxProfiles->setCurrentIndex(-1);
    } catch (const std::exception&) {
        // The combo box keeps its state.
    }
    return true;
}

bool TForm1::AreSettingsSameAsLoadedProfile() const {
    const UndoHistory& history = activeCameraData().CamHistory;
    if (history.CamUndoIndex() < 1)
        return true;
    const TCamControlBlock& now = history.step(history.CamUndoIndex());
    const TCamControlBlock& baseline = history.step(1);
    for (PropNo no = FirstProperty; no <= LastProperty; ++no)
        if (now[no].FeatureValue != baseline[no].FeatureValue)
            return false;
    return true;
}

void TForm1::ExplorerButtonClick() {
    const auto folder = ProfileFolder(ActiveCam);
    ensureFolder(folder);
    QDesktopServices::openUrl(QUrl::fromLocalFile(fromPath(folder)));
}

} // namespace tavelo
