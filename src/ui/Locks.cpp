// Row locks: a locked row cannot be changed in the window. Stored per
// camera in the settings file.

#include "camera/CameraControl.h"
#include "profiles/SettingsFile.h"
#include "ui/CameraRows.h"
#include "ui/MainWindowUi.h"
#include "ui/WindowState.h"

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
    images[FrequencyProperty - 1] = ui.powerLineLock;
    images[LowLightProperty - 1] = ui.lowLightLock;
    return images;
}

} // namespace

namespace {

void showLockState(const MainWindowUi& ui, ClickableLabel* lock, bool locked) {
    setTag(lock, locked ? 1 : 0);
    const QLabel* picture = locked ? ui.lockedImage : ui.unlockedImage;
    lock->setPixmap(picture->pixmap());
}

// Enabled state and label weight of what a lock guards.
void applyLock(const MainWindowUi& ui, ClickableLabel* lock, bool locked) {
    if (lock == ui.powerLineLock) {
        ui.powerLineCombo->setEnabled(!locked);
        setBold(ui.powerLineLabel, !locked);
        return;
    }
    if (lock == ui.lowLightLock) {
        ui.lowLightCheckBox->setEnabled(!locked);
        setBold(ui.lowLightLabel, !locked);
        return;
    }
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        const ControlRow& row = ui.row(no);
        if (row.lock != lock)
            continue;
        row.slider->setEnabled(!locked);
        setBold(row.label, !locked);
    }
}

} // namespace

void CameraRows::toggleLock(ClickableLabel* lock) {
    // A faded row (the camera lacks the property) has no lock to change.
    if (opacityOf(lock->parentWidget()) < 1.0)
        return;
    const bool locked = tagOf(lock) == 0;
    showLockState(ui, lock, locked);
    applyLock(ui, lock, locked);
    if (lock != ui.powerLineLock && lock != ui.lowLightLock) {
        for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
            ui.row(no).autoBox->setEnabled(tagOf(ui.row(no).lock) == 0);
    }
    saveLocks(m_state.activeCamera);
}

void CameraRows::applyLocks(CamIndex cam) {
    const CameraLocks values = readLocks(cameraIdentity(cam, 1));
    const auto images = lockImages(ui);
    for (std::size_t i = 0; i < images.size(); ++i) {
        const bool locked = values[i] != 0;
        showLockState(ui, images[i], locked);
        applyLock(ui, images[i], locked);
    }
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        ui.row(no).autoBox->setEnabled(tagOf(ui.row(no).lock) == 0);
}

void CameraRows::saveLocks(CamIndex cam) {
    CameraLocks values{};
    const auto images = lockImages(ui);
    for (std::size_t i = 0; i < images.size(); ++i)
        values[i] = tagOf(images[i]);
    if (const WriteResult written = writeLocks(cameraIdentity(cam, 1), values); !written)
        throw std::runtime_error(written.message());
}

} // namespace tavelo
