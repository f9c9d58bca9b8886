/*
 * Runs one remote command from start to end inside apply(), with painting frozen while the lists
 * change. A serial number taken beforehand tells whether selecting the profile already loaded it.
 * The busy flag is dropped before ready() is emitted, both here and when a list refill ends, so a
 * listener can start the next command at once.
 */
#include "ui/RemoteApply.h"

#include "ui/ProfileBar.h"
#include "ui/Widgets.h"

#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTime>

namespace tavelo {

RemoteApply::RemoteApply(QWidget& window, QLabel& activityLine, RemoteApplyHost& host)
    : m_window(window), m_activityLine(activityLine), m_host(host) {
    m_activityLine.installEventFilter(this);
}

bool RemoteApply::apply(const QString& camera, const QString& profile, const QString& activity, const QString& source) {
    bool found = false;
    {
        const QScopedValueRollback applying(m_applying, true);
        const PaintFreeze freeze(&m_window);
        m_activityLine.clear();
        const RemoteApplyHost::Shown shown = m_host.shownEntries();
        // Read before the camera is shown, since showing or selecting may load. With serial 7
        // here, 8 and the right name afterwards mean the profile is loaded; still 7 means it was
        // selected already and needs an explicit load.
        const unsigned loadsBefore = m_host.lastProfileLoad().serial;
        const int cam = m_host.showCameraNamed(camera);
        found = cam >= 0 && m_host.selectProfileNamed(profile);
        if (found) {
            // The profile named is applied also when it was selected already:
            // another program may have changed the camera since.
            const ProfileLoadReport& report = m_host.lastProfileLoad();
            if (report.serial == loadsBefore || report.name != profile)
                m_host.loadSelectedProfile();
            if (report.loaded) {
                setActivityLine(activity);
            } else {
                // The log's line without the camera's name, which the line names already.
                QString problem = report.problem;
                problem.remove(QStringLiteral("Camera \"%1\": ").arg(camera));
                // One arg() call fills all four places, so a "%1" inside a profile name is not
                // replaced in turn.
                setActivityLine(QStringLiteral(" %1: profile \"%2\" not applied to camera \"%3\": %4")
                                    .arg(source, profile, camera,
                                         problem.isEmpty() ? QStringLiteral("the load did not complete") : problem));
            }
        }
        // With the same camera there is nothing to go back to, and the applied profile stays
        // selected.
        if (cam >= 0 && cam != shown.camera)
            m_host.showEntriesAgain(shown);
    }
    // Must stay outside the block: inside it m_applying is still true and ready() would not be
    // emitted.
    emitReadyIfIdle();
    return found;
}

void RemoteApply::setActivityLine(const QString& text) {
    // The long time format may end in a time-zone name; the activity line has none.
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    // For example "HH:mm:ss t" becomes "HH:mm:ss". No space is added, so text brings its own.
    format.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
    m_activityLine.setText(QTime::currentTime().toString(format.trimmed()) + text);
}

void RemoteApply::clearActivityLine() {
    m_activityLine.clear();
}

bool RemoteApply::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_activityLine && event->type() == QEvent::MouseButtonRelease)
        m_activityLine.clear();
    return false;
}

void RemoteApply::emitReadyIfIdle() {
    if (!busy())
        emit ready();
}

void RemoteApply::profileListComplete() {
    emitReadyIfIdle();
}

} // namespace tavelo
