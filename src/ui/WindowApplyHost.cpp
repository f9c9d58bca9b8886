/*
 * Carries the profile engine's requests over to the window's controls while a profile is applied.
 * Waits run the event loop, so slots and repaints can happen in the middle of a load. A slow move
 * is shown by a bar and a text in the activity line, and m_moving remembers whether they still
 * need clearing when the host goes away.
 */
#include "ui/WindowApplyHost.h"

#include "ui/MainWindowUi.h"
#include "ui/WindowState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QThread>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace tavelo {

namespace {
const QString kProgressName = QStringLiteral("MoveProgressBar");
}

WindowApplyHost::~WindowApplyHost() {
    // True when the last progress report fell short of the target. The bar is looked up directly,
    // since progressBar() would create a missing one.
    if (m_moving) {
        if (auto* bar = m_ui.activityFrame->findChild<QProgressBar*>(kProgressName))
            bar->hide();
        m_ui.activityLabel->clear();
    }
}

void WindowApplyHost::processMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void WindowApplyHost::pause(std::chrono::milliseconds duration) {
    waitKeepingWindowAlive(duration);
}

void waitKeepingWindowAlive(std::chrono::milliseconds duration) {
    QElapsedTimer clock;
    clock.start();
    // The short sleep keeps an idle wait from spinning: 12 ms with no events sleeps about 5, 5 and
    // 2 ms. A duration of zero or less returns without handling events.
    for (qint64 left = duration.count(); left > 0; left = duration.count() - clock.elapsed()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(left));
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, 5)));
    }
}

void WindowApplyHost::log(const std::string& line) {
    m_log(QString::fromStdString(line));
}

void WindowApplyHost::setRowsEnabled(bool enabled) {
    m_ui.mainPanel->setEnabled(enabled);
}

void WindowApplyHost::showFrequency(std::int32_t hz) {
    // Shown only: the profile has set the camera already.
    const QSignalBlocker quiet(m_ui.powerLineCombo);
    m_ui.powerLineCombo->setCurrentIndex(hz == 50 ? 0 : 1);
}

void WindowApplyHost::setLowLightChecked(bool on) {
    // Signals are not blocked here, unlike in showFrequency, so slots connected to the box run
    // when its state changes.
    m_ui.lowLightCheckBox->setChecked(on);
}

QProgressBar* WindowApplyHost::progressBar() {
    // Found by name under the frame, so a later host reuses the bar an earlier one made.
    auto* bar = m_ui.activityFrame->findChild<QProgressBar*>(kProgressName);
    if (!bar) {
        // The right part of the activity line.
        QWidget* line = m_ui.activityFrame;
        bar = new QProgressBar(line);
        bar->setObjectName(kProgressName);
        bar->setTextVisible(false);
        bar->setGeometry(line->width() - 124, 3, 120, line->height() - 6);
    }
    return bar;
}

void WindowApplyHost::slowMoveProgress(PropNo no, std::int32_t value, std::int32_t start, std::int32_t target) {
    QProgressBar* bar = progressBar();
    // In 64 bits: the ends of the int range are legal values.
    const std::int64_t distance = std::abs(std::int64_t{target} - start);
    const std::int64_t left = std::abs(std::int64_t{target} - value);
    // The bar counts in int: scale a longer way down.
    const std::int64_t scale = distance / std::numeric_limits<int>::max() + 1;
    // From 0 to 100 with value 30, scale is 1 and the bar stands at 30 of 100. Over the full int
    // range the distance 4294967295 gives scale 3 and a maximum of 1431655765, which fits an int.
    bar->setRange(0, static_cast<int>(distance / scale));
    bar->setValue(static_cast<int>((distance - left) / scale));
    bar->setVisible(left > 0);
    m_moving = left > 0;
    const QString name =
        QString::fromLatin1(catalogueEntry(no)->name.data(), static_cast<qsizetype>(catalogueEntry(no)->name.size()));
    m_ui.activityLabel->setText(left > 0 ? QStringLiteral("Moving %1 to %2: %3 to go").arg(name).arg(target).arg(left)
                                         : QString());
}

void WindowApplyHost::selectCamera(CamIndex cam) {
    m_ui.cameraCombo->setCurrentIndex(cam);
}

} // namespace tavelo
