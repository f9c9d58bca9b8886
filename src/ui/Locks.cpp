// Row locks: a locked row cannot be changed in the window. Stored per
// camera in the settings file.

#include "camera/CameraControl.h"
#include "ui/TForm1.h"
#include "profiles/SettingsFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSlider>

#include <stdexcept>

namespace tavelo {

namespace {

void setBold(QLabel* label, bool bold) {
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
}

// The lock images by property number (index no - 1).
std::array<ClickableLabel*, PropertyCount> lockImages(const MainWindowUi& ui) {
    std::array<ClickableLabel*, PropertyCount> images{};
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        images[static_cast<std::size_t>(no - 1)] = ui.row(no).lock;
    images[FrequencyProperty - 1] = ui.Frequency_Lock;
    images[LowLightProperty - 1] = ui.LowLightCompensation_Lock;
    return images;
}

} // namespace

namespace {

void showLockState(const MainWindowUi& ui, ClickableLabel* lock, bool locked) {
    setTag(lock, locked ? 1 : 0);
    const QLabel* picture = locked ? ui.LockedImage : ui.UnlockedImage;
    lock->setPixmap(picture->pixmap());
}

// Enabled state and label weight of what a lock guards.
void applyLock(const MainWindowUi& ui, ClickableLabel* lock, bool locked) {
    if (lock == ui.Frequency_Lock) {
        ui.ComboBox3->setEnabled(!locked);
        setBold(ui.FrequencyLabel_classic, !locked);
        return;
    }
    if (lock == ui.LowLightCompensation_Lock) {
        ui.LowLightCompensation_Classic->setEnabled(!locked);
        setBold(ui.LowLightCompensationLabel_classic, !locked);
        return;
    }
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        const ControlRow& row = ui.row(no);
        if (row.lock != lock)
            continue;
        row.trackBar->setEnabled(!locked);
        setBold(row.label, !locked);
    }
}

} // namespace

void TForm1::Brightness_LockClick(ClickableLabel* lock) {
    // A faded row (the camera lacks the property) has no lock to change.
    if (opacityOf(lock->parentWidget()) < 1.0)
        return;
    const bool locked = tagOf(lock) == 0;
    showLockState(ui, lock, locked);
    applyLock(ui, lock, locked);
    if (lock != ui.Frequency_Lock && lock != ui.LowLightCompensation_Lock) {
        for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
            ui.row(no).autoBox->setEnabled(tagOf(ui.row(no).lock) == 0);
    }
    SaveLocks(ActiveCam);
}

void TForm1::ApplyLocks(std::int32_t cam) {
    const CameraLocks values = readLocks(GetCameraIdentity(cam, 1));
    const auto images = lockImages(ui);
    for (std::size_t i = 0; i < images.size(); ++i) {
        const bool locked = values[i] != 0;
        showLockState(ui, images[i], locked);
        applyLock(ui, images[i], locked);
    }
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        ui.row(no).autoBox->setEnabled(tagOf(ui.row(no).lock) == 0);
}

void TForm1::SaveLocks(std::int32_t cam) {
    CameraLocks values{};
    const auto images = lockImages(ui);
    for (std::size_t i = 0; i < images.size(); ++i)
        values[i] = tagOf(images[i]);
    if (const WriteResult written = writeLocks(GetCameraIdentity(cam, 1), values); !written)
        throw std::runtime_error(written.message());
}

} // namespace tavelo
