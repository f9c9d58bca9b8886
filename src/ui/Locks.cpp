// Row locks: a locked row cannot be changed in the window. Stored per
// camera in the settings file.

#include "camera/CameraControl.h"
#include "profiles/SettingsFile.h"
#include "ui/CameraRows.h"
#include "ui/Dialogs.h"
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

// The lock images by property number.
PropertyArray<ClickableLabel*> lockImages(const MainWindowUi& ui) {
    // The loops in applyLocks and saveLocks run up to LastProperty and use each pointer unchecked,
    // so a number without an entry here would give them a null lock.
    PropertyArray<ClickableLabel*> images{};
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        images[no] = ui.row(no).lock;
    images[FrequencyProperty] = ui.powerLineLock;
    images[LowLightProperty] = ui.lowLightLock;
    return images;
}

} // namespace

namespace {

void showLockState(ClickableLabel* lock, bool locked, const QPixmap& picture) {
    // The tag is the lock's state, 1 for locked and 0 for open. toggleLock and saveLocks read it
    // back, so tag and picture have to change together.
    setTag(lock, locked ? 1 : 0);
    lock->setPixmap(picture);
}

// Enabled state and label weight of what a lock guards.
void applyLock(const MainWindowUi& ui, ClickableLabel* lock, bool locked) {
    // The lock is recognised by its pointer. The rows' auto boxes are not touched here; callers
    // set them afterwards.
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
    // The tag still holds the state before the click: 0 makes locked true, and showLockState then
    // sets the tag to 1.
    const bool locked = tagOf(lock) == 0;
    showLockState(lock, locked, locked ? m_lockClosed : m_lockOpen);
    applyLock(ui, lock, locked);
    if (lock != ui.powerLineLock && lock != ui.lowLightLock) {
        // Works from the tags, so it has to come after showLockState.
        for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
            ui.row(no).autoBox->setEnabled(tagOf(ui.row(no).lock) == 0);
    }
    saveLocks(m_state.activeCamera);
}

void CameraRows::applyLocks(CamIndex cam) {
    const CameraLocks values = readLocks(m_camera.cameraIdentity(cam, CameraIdentity::FriendlyName));
    const auto images = lockImages(ui);
    for (PropNo no = FirstProperty; no <= LastProperty; ++no) {
        // Any nonzero stored value counts as locked and becomes tag 1, so a stored 2 is written as
        // 1 at the next save.
        const bool locked = values[no] != 0;
        showLockState(images[no], locked, locked ? m_lockClosed : m_lockOpen);
        applyLock(ui, images[no], locked);
    }
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        ui.row(no).autoBox->setEnabled(tagOf(ui.row(no).lock) == 0);
}

// Collects the locks from the tags on screen, whatever cam is, so cam has to be the camera whose
// locks are shown; otherwise they would be stored under another camera's name.
void CameraRows::saveLocks(CamIndex cam) {
    CameraLocks values{};
    const auto images = lockImages(ui);
    for (PropNo no = FirstProperty; no <= LastProperty; ++no)
        values[no] = tagOf(images[no]);
    // After a failed write the window keeps the new lock state; only the message tells that it was
    // not stored.
    if (const WriteResult written = writeLocks(m_camera.cameraIdentity(cam, CameraIdentity::FriendlyName), values);
        !written)
        Dialogs::showMessage(&m_window, QString::fromStdString(written.message()));
}

} // namespace tavelo
