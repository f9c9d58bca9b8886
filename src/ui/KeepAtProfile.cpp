// Keep at profile: each kept camera is watched through change events of its
// own (the camera shown may be watched by monitoring and force mode as well;
// whichever takes the events first, the camera shown is checked), and an event
// makes the camera be read once and written where it differs from its
// autoload profile. A burst of changes logs each setting put back once.

#include "ui/KeepAtProfile.h"

#include "camera/CameraControl.h"
#include "profiles/AutoLoad.h"
#include "profiles/DataFolder.h"
#include "profiles/ProfileEngine.h"
#include "profiles/ProfileFile.h"
#include "ui/Dialogs.h"
#include "ui/HotkeyList.h"
#include "ui/MainWindowUi.h"
#include "ui/WindowState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QScopedValueRollback>
#include <QSocketNotifier>

#include <algorithm>

namespace tavelo {

namespace {

QString cameraNameAt(const MainWindowUi& ui, CamIndex cam) {
    return ui.cameraCombo->itemData(cam, CameraNameRole).toString();
}

// The profile engine's lines (a setting the camera refused) for the log.
class KeepingHost final : public ProfileApplyHost {
public:
    void log(const std::string& line) override { lines.push_back(QString::fromStdString(line)); }
    std::vector<QString> lines;
};

QString settingName(PropNo no) {
    const auto name = catalogueEntry(no)->name;
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace

KeepAtProfile::KeepAtProfile(MainWindowUi& ui, WindowState& state, CameraControl& camera)
    : m_ui(ui), m_state(state), m_camera(camera) {
    m_interval.setObjectName(QStringLiteral("keepAtProfileTimer"));
    connect(&m_interval, &QTimer::timeout, this, &KeepAtProfile::checkUnwatched);
    connect(m_ui.keepAtProfileCheckBox, &QCheckBox::clicked, this, &KeepAtProfile::onOptionClicked);
    connect(m_ui.hotkeyProfileList, &QListWidget::currentRowChanged, this, &KeepAtProfile::showOption);
    connect(m_ui.cameraCombo, &QComboBox::currentIndexChanged, this, &KeepAtProfile::showOption);
}

KeepAtProfile::~KeepAtProfile() {
    stopWatching();
}

bool KeepAtProfile::keeps(CamIndex cam) const {
    return m_watches.count(cam) != 0 || std::find(m_unwatched.begin(), m_unwatched.end(), cam) != m_unwatched.end();
}

void KeepAtProfile::startupPassEnded() {
    m_paused.clear();
    watchCameras();
}

void KeepAtProfile::watchCameras() {
    stopWatching();
    for (CamIndex cam = 0; cam < m_ui.cameraCombo->count() && cam < m_state.cameraCount; ++cam)
        watch(cam);
    showOption();
}

void KeepAtProfile::watch(CamIndex cam) {
    const QString name = cameraNameAt(m_ui, cam);
    if (name.isEmpty() || !readKeepAtProfile(name.toStdString()))
        return;
    // Kept at nothing: a camera without an autoload profile is left alone.
    if (autoloadProfileName(name.toStdString()).empty())
        return;
    const int handle = m_camera.cameraEventHandle(cam).valueOr(-1);
    if (handle < 0) {
        m_unwatched.push_back(cam);
        m_interval.start(m_ui.forceTimer->interval());
        return;
    }
    const auto type = m_camera.cameraEventsArePriority(cam) ? QSocketNotifier::Exception : QSocketNotifier::Read;
    Watch& w = m_watches[cam];
    w.camera = cam;
    w.handle = handle;
    w.ownChangesToo = m_camera.cameraEventsIncludeOwnChanges(cam);
    w.notifier = new QSocketNotifier(handle, type, this);
    connect(w.notifier, &QSocketNotifier::activated, this, [this, cam] { takeEvents(cam); });
}

void KeepAtProfile::unwatch(CamIndex cam) {
    if (const auto it = m_watches.find(cam); it != m_watches.end()) {
        it->second.notifier->setEnabled(false);
        it->second.notifier->deleteLater();
        m_watches.erase(it);
    }
    std::erase(m_unwatched, cam);
    if (m_unwatched.empty())
        m_interval.stop();
}

void KeepAtProfile::stopWatching() {
    while (!m_watches.empty())
        unwatch(m_watches.begin()->first);
    m_unwatched.clear();
    m_interval.stop();
}

void KeepAtProfile::takeEvents(CamIndex cam) {
    // The events are always taken, or the handle would stay signalled.
    const CameraResult<std::vector<ControlEvent>> taken = m_camera.takeCameraEvents(cam);
    if (taken.failed() || m_keeping)
        return;
    for (const ControlEvent& event : taken.value()) {
        if (event.kind == ControlEvent::Kind::DeviceGone) {
            // Gone until the list is read again (a plug-in brings it back).
            unwatch(cam);
            return;
        }
    }
    // Where events report only other programs' changes (V4L2), the handle
    // signalled, so the camera changed even when nothing is left to take:
    // selecting another camera takes what its binding had pending. Where
    // they report this program's own writes too, only a reported change
    // counts, or the camera shown (monitoring or force mode may have taken
    // its events first).
    const auto watch = m_watches.find(cam);
    const bool ownChangesToo = watch == m_watches.end() || watch->second.ownChangesToo;
    if (ownChangesToo && taken.value().empty() && cam != m_state.activeCamera)
        return;
    keep(cam);
}

void KeepAtProfile::checkUnwatched() {
    const std::vector<CamIndex> cameras = m_unwatched;
    for (CamIndex cam : cameras)
        keep(cam);
}

void KeepAtProfile::keep(CamIndex cam) {
    if (m_keeping || m_state.startupRunning || m_paused.contains(cam) || cam < 0 || cam >= m_state.cameraCount)
        return;
    const QScopedValueRollback keeping(m_keeping, true);
    const std::string camera = cameraNameAt(m_ui, cam).toStdString();
    const std::string profileName = autoloadProfileName(camera);
    if (profileName.empty())
        return;
    const auto file = profileFilePath(profileFolder(m_camera, cam), profileName);
    if (!file)
        return;
    const ProfileReader profile(*file);
    if (!profile.exists() || !profile.readable())
        return;
    const CameraSupport& support = m_state.cameras[static_cast<std::size_t>(cam)].support;

    // One reading serves the comparison here and the engine's own.
    const CameraControl::ReadingPass readingPass(m_camera);
    std::vector<PropNo> nos;
    for (PropNo no = FirstProperty; no <= LastProperty; ++no)
        if (support[no].supported)
            nos.push_back(no);
    const std::vector<PropertyValue> before = m_camera.readProperties(cam, nos);
    std::vector<std::pair<PropNo, QString>> changes; // setting, "was → now"
    for (std::size_t i = 0; i < nos.size(); ++i) {
        const PropNo no = nos[i];
        const PropertyValue& now = before[i];
        if (!hr::succeeded(now.result))
            continue;
        if (no == prop::Frequency) {
            const std::int32_t hz = CameraControl::frequencyHz(now.value);
            const std::int32_t wanted = profile.frequency() == 50 ? 50 : 60;
            if (hz != wanted)
                changes.emplace_back(no, QStringLiteral("%1 Hz → %2 Hz").arg(hz).arg(wanted));
            continue;
        }
        if (no == prop::LowLightCompensation) {
            const std::int32_t on = CameraControl::lowLightOn(now.value);
            if (on != profile.lowLight())
                changes.emplace_back(no, QStringLiteral("%1 → %2").arg(on).arg(profile.lowLight()));
            continue;
        }
        const PropertyReading reading{now.value, now.flags};
        const bool autoCapable = support[no].autoCapable;
        const bool wantAuto = autoCapable && profile.isAuto(no);
        if (autoCapable && reading.inAuto() != wantAuto)
            changes.emplace_back(no, wantAuto ? QStringLiteral("manual → AUTO") : QStringLiteral("AUTO → manual"));
        else if (!wantAuto && reading.value != profile.value(no))
            changes.emplace_back(no, QStringLiteral("%1 → %2").arg(reading.value).arg(profile.value(no)));
    }
    // The engine compares again from the same reading, and also puts back
    // the camera's other controls, which the lines above do not cover.
    KeepingHost host;
    const ProfileApplyResult result = applyProfileDifferences(m_camera, cam, support, profile, SlowdownOptions{}, host);
    const QString name = QString::fromStdString(profileName);
    for (const auto& [no, change] : changes) {
        const QString setting = settingName(no);
        logOnce(cam, setting, setting + QLatin1Char(' ') + change + QStringLiteral(": kept at profile ") + name);
    }
    for (const QString& line : host.lines)
        logOnce(cam, line, line);
    if (!result.completed)
        unwatch(cam);
    // The rows follow when it is the camera shown.
    if (cam == m_state.activeCamera)
        m_state.cameras[static_cast<std::size_t>(cam)].forgetShown();
}

void KeepAtProfile::logOnce(CamIndex cam, const QString& key, const QString& line) {
    QTimer*& burst = m_bursts[cam];
    if (!burst) {
        burst = new QTimer(this);
        burst->setSingleShot(true);
        connect(burst, &QTimer::timeout, this, [this, cam] { m_logged.remove(cam); });
    }
    burst->start(kBurstEndMs);
    QSet<QString>& logged = m_logged[cam];
    if (logged.contains(key))
        return;
    logged.insert(key);
    emit logLine(line);
}

void KeepAtProfile::pauseForEdit() {
    if (m_state.cameraCount > 0 && keeps(m_state.activeCamera))
        m_paused.insert(m_state.activeCamera);
}

void KeepAtProfile::profileLoaded(const QString& profile) {
    if (m_state.cameraCount <= 0 || m_keeping)
        return;
    const CamIndex cam = m_state.activeCamera;
    const std::string autoload = autoloadProfileName(cameraNameAt(m_ui, cam).toStdString());
    if (profile.toStdString() == autoload)
        m_paused.remove(cam);
    else if (keeps(cam))
        m_paused.insert(cam);
}

void KeepAtProfile::profileSaved() {
    if (m_state.cameraCount > 0)
        m_paused.remove(m_state.activeCamera);
}

CamIndex KeepAtProfile::optionCamera() const {
    if (const QListWidgetItem* item = m_ui.hotkeyProfileList->currentItem()) {
        const int cam = m_ui.cameraCombo->findData(item->data(HotkeyCameraRole), CameraNameRole,
                                                   Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (cam >= 0)
            return cam;
    }
    return m_ui.cameraCombo->currentIndex();
}

void KeepAtProfile::showOption() {
    QCheckBox* box = m_ui.keepAtProfileCheckBox;
    const CamIndex cam = optionCamera();
    const QString name = cam >= 0 ? cameraNameAt(m_ui, cam) : QString();
    box->setEnabled(!name.isEmpty());
    box->setText(name.isEmpty()
                     ? QStringLiteral("Keep at profile")
                     : QStringLiteral("Keep %1 at its autostart profile").arg(m_ui.cameraCombo->itemText(cam)));
    const QSignalBlocker quiet(box);
    box->setChecked(!name.isEmpty() && readKeepAtProfile(name.toStdString()));
}

void KeepAtProfile::onOptionClicked(bool on) {
    const CamIndex cam = optionCamera();
    const QString name = cam >= 0 ? cameraNameAt(m_ui, cam) : QString();
    if (name.isEmpty())
        return;
    // A settings file that cannot be written is said; the box shows the stored option.
    if (const WriteResult result = writeKeepAtProfile(name.toStdString(), on); !result) {
        Dialogs::showMessage(m_ui.keepAtProfileCheckBox->window(), QString::fromStdString(result.message()));
        showOption();
        return;
    }
    // Cameras of one name share the option.
    for (CamIndex other = 0; other < m_ui.cameraCombo->count() && other < m_state.cameraCount; ++other) {
        if (cameraNameAt(m_ui, other) != name)
            continue;
        unwatch(other);
        m_paused.remove(other);
        if (on) {
            watch(other);
            keep(other); // what changed before the option was on goes back too
        }
    }
}

} // namespace tavelo
