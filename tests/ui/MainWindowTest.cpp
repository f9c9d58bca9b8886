// The main window: layout, start-up, the camera list and rows, refresh and
// the close question.

#include "ScreenCheck.h"
#include "WindowFixture.h"

#include "camera/CameraControl.h"
#include "profiles/CommandLine.h"
#include "profiles/DataFolder.h"
#include "profiles/PlatformTexts.h"
#include "profiles/SettingsFile.h"
#include "remote/HotkeyText.h"
#include "system/ProgramArgs.h"
#include "system/Trace.h"
#include "ui/CameraRows.h"
#include "ui/CloseQuery.h"
#include "ui/LogPanel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <cstddef>
#include <filesystem>
// Declared by hand because the sanitizer's runtime supplies it at link time. C linkage is needed
// so that the name matches the runtime's unmangled symbol.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

using namespace tavelo;
using namespace tavelo::test;

namespace {

// Bytes the heap holds for live allocations (freed memory does not count,
// also not what the address sanitizer keeps in quarantine).
long liveHeapKiB() {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer puts its own allocator in place of malloc, so the C library's figures would
    // not describe this heap. Whole KiB, rounded down.
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    // mallinfo2 has size_t fields. The older mallinfo uses int, which overflows on a heap beyond 2
    // GiB.
    return static_cast<long>(mallinfo2().uordblks / 1024);
#endif
}

// Addresses of one scheme the program asks the desktop to open, caught
// where the desktop would take them (QDesktopServices' handler).
class OpenedAddresses : public QObject {
    Q_OBJECT
public:
    explicit OpenedAddresses(const QString& scheme) : m_scheme(scheme) {
        QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~OpenedAddresses() override { QDesktopServices::unsetUrlHandler(m_scheme); }
    QList<QUrl> addresses;

public slots:
    void open(const QUrl& address) { addresses << address; }

private:
    QString m_scheme;
};

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:

    void aCameraThatCannotBeOpenedSaysWhyInTheLog() {
        WindowFixture w([](SimFile& sim) {
            sim.camera(Webcam)["problem"] = "No permission to open /dev/video2: add your user to the 'video' group";
        });
        // Without a problem the panel starts hidden, as the layout test below checks, so a visible
        // panel here was opened by the message.
        QVERIFY(w.form->ui.logPanel->isVisible());
        QVERIFY(w.form->ui.logPanel->memo()->toPlainText().contains(QStringLiteral(
            "Tavelo Demo Webcam: No permission to open /dev/video2: add your user to the 'video' group")));
    }

    void layoutHasTheDesignedSizeTitleAndTexts() {
        WindowFixture w;
        QCOMPARE(w.form->size(), QSize(439, 568));
        QCOMPARE(w.form->minimumSize(), w.form->maximumSize());
        QVERIFY(!(w.form->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(w.form->windowTitle(), QStringLiteral("Tavelo 7.4.3"));
        // Found without regard to case.
        QCOMPARE(findControl(w.form.get(), QStringLiteral("brightnessslider")),
                 static_cast<QObject*>(w.slider("Brightness")));
        QCOMPARE(w.form->findChild<QToolButton*>("refreshButton")->toolTip(),
                 QStringLiteral("Refresh camera list and all camera's current settings"));
        QCOMPARE(w.form->findChild<QLabel*>("BrightnessLabel")->text(), QStringLiteral("Brightness"));
        QCOMPARE(w.form->findChild<QLabel*>("WhiteBalanceLabel")->text(), QStringLiteral("White Balance"));
        QCOMPARE(w.form->findChild<QLabel*>("BacklightCompensationLabel")->text(), QStringLiteral("Backlight"));
        // Hidden panels exist from the start with their texts.
        QVERIFY(!w.form->ui.disablePanel->isVisible());
        QVERIFY(w.form->ui.optionsPanel->y() < 0);
        QVERIFY(w.form->ui.movePanel->y() < 0);
        QVERIFY(!w.form->ui.logPanel->isVisible());
    }

    // The log button opens the log panel over the rows and closes it again;
    // the panel's own close button closes it too.
    void theLogButtonOpensAndClosesTheLogAndSoDoesItsCloseButton() {
        WindowFixture w;
        auto* logButton = w.form->findChild<QToolButton*>(QStringLiteral("logButton"));
        auto* closeButton = w.form->ui.logPanel->findChild<QAbstractButton*>(QStringLiteral("logCloseButton"));
        QVERIFY(logButton && closeButton);
        QVERIFY(!w.form->ui.logPanel->isVisible());
        QTest::mouseClick(logButton, Qt::LeftButton);
        QVERIFY(w.form->ui.logPanel->isVisible());
        QTRY_VERIFY(screenShowsCurrent(w.form->ui.logPanel));
        QVERIFY2(colourCount(onScreen(w.form->ui.logPanel)) > 1, "the log panel shows blank");
        QTest::mouseClick(logButton, Qt::LeftButton);
        QVERIFY(!w.form->ui.logPanel->isVisible());
        QTest::mouseClick(logButton, Qt::LeftButton);
        QVERIFY(w.form->ui.logPanel->isVisible());
        QTest::mouseClick(closeButton, Qt::LeftButton);
        QVERIFY(!w.form->ui.logPanel->isVisible());
    }

    // The folder button opens the selected camera's profile folder (made
    // first where it is missing) in the desktop's file manager.
    void theFolderButtonOpensTheSelectedCamerasProfileFolder() {
        WindowFixture w;
        OpenedAddresses opened(QStringLiteral("file"));
        w.selectCamera(QString::fromLatin1(PtzCamera));
        const auto folder = w.home.documents() / "Tavelo6" / "Tavelo_Demo_PTZ_Pro";
        std::filesystem::remove_all(folder);
        QTest::mouseClick(w.form->findChild<QToolButton*>(QStringLiteral("profileFolderButton")), Qt::LeftButton);
        QCOMPARE(opened.addresses, QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(folder.string()))});
        QVERIFY(std::filesystem::is_directory(folder));
        w.selectCamera(QString::fromLatin1(Webcam));
        QTest::mouseClick(w.form->findChild<QToolButton*>(QStringLiteral("profileFolderButton")), Qt::LeftButton);
        QCOMPARE(opened.addresses.size(), 2);
        QCOMPARE(opened.addresses.last().toLocalFile(),
                 QString::fromStdString((w.home.documents() / "Tavelo6" / "Tavelo_Demo_Webcam").string()));
    }

    // The support button and the plug-in picture show only where this build
    // has an address for them, and a click opens it in the browser.
    void theSupportButtonAndThePluginPictureOpenTheirAddresses_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("address");
        QTest::newRow("support button") << QStringLiteral("supportButton") << QStringLiteral(TAVELO_URL_SUPPORT);
        QTest::newRow("plug-in picture") << QStringLiteral("pluginImage") << QStringLiteral(TAVELO_URL_PLUGIN);
    }
    void theSupportButtonAndThePluginPictureOpenTheirAddresses() {
        QFETCH(QString, control);
        QFETCH(QString, address);
        WindowFixture w;
        auto* widget = w.form->findChild<QWidget*>(control);
        QVERIFY(widget);
        QCOMPARE(widget->isVisible(), !address.isEmpty());
        if (address.isEmpty())
            return;
        OpenedAddresses opened(QUrl(address).scheme());
        QTest::mouseClick(widget, Qt::LeftButton);
        QCOMPARE(opened.addresses, QList<QUrl>{QUrl(address)});
    }

    // Start-up shows the camera stored as the one used last (the first on a
    // first start), not the last of the list where the autoload step ends.
    void startupShowsTheStoredCameraAndACameraWithoutSettingsIsFaded() {
        WindowFixture w;
        QCOMPARE(w.form->ui.cameraCombo->count(), 3); // the virtual camera is not listed
        // Nothing is stored yet on a first start, so the first camera of the list is chosen.
        QCOMPARE(w.form->ui.cameraCombo->currentText(), QString::fromLatin1(PtzCamera));
        // The webcam is neither first nor last in the list. Seeing it again after the restart
        // therefore rules out both the first-start choice and the place where autoload ends.
        w.selectCamera(Webcam);
        // Closing stores the current camera, so it has to come before start(), which reads it
        // back.
        QVERIFY(w.form->close());
        w.start();
        QCOMPARE(w.form->ui.cameraCombo->currentText(), QString::fromLatin1(Webcam));
        w.form->ui.refreshButton->click();
        QCOMPARE(w.form->ui.cameraCombo->currentText(), QString::fromLatin1(Webcam));
        w.selectCamera(CaptureStick);
        w.form->ui.refreshButton->click();
        QCOMPARE(w.form->ui.cameraCombo->currentText(), QString::fromLatin1(CaptureStick));
        // Index 2 is the capture stick, the camera without settings. The PTZ camera at index 0 is
        // the counter-check that red is not given to the whole list.
        QCOMPARE(w.form->ui.cameraCombo->itemData(2, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QCOMPARE(w.form->ui.cameraCombo->itemData(0, Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
        // The capture stick is still selected, so no ordinary property has a value to show. Both
        // ends of the range are included.
        for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
            const ControlRow& row = w.form->ui.row(no);
            QCOMPARE(opacityOf(row.container), 0.2);
            QVERIFY(!row.slider->isVisible());
            QVERIFY(!row.autoBox->isVisible());
            QVERIFY(row.value->text().isEmpty());
        }
        // A camera without settings still counts as a camera. The main panel gives way to the
        // notice only when the list is empty, see noCameraShowsOnlyTheNotice.
        QVERIFY(w.form->ui.mainPanel->isVisible());
        QVERIFY(w.form->ui.infoPanel->isVisible());
        QVERIFY(w.form->ui.trackingCheckBox->isChecked());
    }

    // Options, locks, row order, autoload profiles and hotkeys of the three
    // cameras all come from one reading of the settings file per pass.
    void aStartOrRefreshReadsTheSettingsFileOnce() {
        WindowFixture w;
        w.selectCamera(Webcam);
        QVERIFY(w.form->close()); // writes the settings file
        QVERIFY(std::filesystem::exists(settingsPath()));
        // The counter does not belong to this window and may already have counted earlier reads,
        // so only differences are compared.
        auto before = settingsFileReads();
        w.start();
        QCOMPARE(settingsFileReads() - before, 1u);
        // Shows that the single read was a useful one: the stored camera came out of it.
        QCOMPARE(w.form->ui.cameraCombo->currentText(), QString::fromLatin1(Webcam));
        before = settingsFileReads();
        w.form->ui.refreshButton->click();
        // Runs events that the click left in the queue, so that a late read would be counted as
        // well.
        QCoreApplication::processEvents();
        // The refresh writes the options first (a read under the lock of its own).
        QCOMPARE(settingsFileReads() - before, 2u);
    }

    // A start-up asks every listed camera each setting once, a setting it
    // lacks too (the rows, the undo baseline and the autoload step take the
    // same answers), and reads ranges only of the camera it shows: one per
    // slider setting that camera has. Another camera's ranges are read when
    // it is first shown, and once only.
    void aStartUpAsksEachSettingOnceAndReadsRangesOfTheCameraShown() {
        WindowFixture w;
        w.selectCamera(Webcam);
        QVERIFY(w.form->close()); // the next start shows the webcam
        struct Calls {
            const char* camera;
            long binds, gets, ranges;
        };
        const auto countsOf = [&w](const char* camera) {
            return Calls{camera, w.calls(camera, "bind"), w.calls(camera, "get"), w.calls(camera, "range")};
        };
        const Calls expected[] = {
            // Ten settings, nine of them with a slider; the nine it lacks
            // (colour, gamma, hue, iris, pan, roll, tilt, zoom, low light) asked once.
            {Webcam, 1, 19, 9},
            // Every setting; no range until it is shown.
            {PtzCamera, 1, 19, 0},
            // Only the picture interface, with the power-line frequency:
            // its eleven settings asked, the other interface's not at all.
            {CaptureStick, 1, 11, 0},
        };
        std::vector<Calls> before;
        for (const Calls& camera : expected)
            before.push_back(countsOf(camera.camera));
        w.start();
        QCOMPARE(w.form->ui.cameraCombo->currentText(), QString::fromLatin1(Webcam));
        for (std::size_t i = 0; i < std::size(expected); ++i) {
            const Calls now = countsOf(expected[i].camera);
            const QByteArray camera(expected[i].camera);
            QVERIFY2(now.binds - before[i].binds == expected[i].binds, camera);
            QVERIFY2(now.gets - before[i].gets == expected[i].gets,
                     camera + " gets: " + QByteArray::number(now.gets - before[i].gets));
            QVERIFY2(now.ranges - before[i].ranges == expected[i].ranges,
                     camera + " ranges: " + QByteArray::number(now.ranges - before[i].ranges));
        }

        // The PTZ camera shown: its seventeen slider ranges, once.
        const long ranges = w.calls(PtzCamera, "range");
        w.selectCamera(PtzCamera);
        QCOMPARE(w.calls(PtzCamera, "range") - ranges, 17L);
        QVERIFY(w.form->findChild<QCheckBox*>("HueAutoBox")->isVisible()); // where it offers AUTO
        w.selectCamera(Webcam);
        w.selectCamera(PtzCamera);
        QCOMPARE(w.calls(PtzCamera, "range") - ranges, 17L);
    }

    // The cameras are listed and probed while the window is built; the trace
    // tells it as a refresh, which lists and probes in turn, does: the
    // listing before the camera list is filled, each camera's probe lines
    // with its supported settings, in the same order.
    void aStartTracesTheListingAndProbesAsARefreshDoes() {
        WindowFixture w;
        QVERIFY(w.form->close());
        std::vector<std::string> lines;
        setProgramArgs(std::vector<std::string>{"-trace"});
        setTraceSink([&lines](std::string_view line) { lines.emplace_back(line); });
        const auto segment = [&lines](std::size_t from) {
            const auto first = std::find_if(
                lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end(),
                [](const std::string& line) { return line.find("Entered GetDevices") != std::string::npos; });
            const auto last = std::find(first, lines.end(), std::string("-->   FillCamList exited"));
            std::vector<std::string> part(first, last == lines.end() ? last : last + 1);
            // A refresh empties the filled camera box, whose handler says so.
            part.erase(std::remove(part.begin(), part.end(), std::string(" ====> ComboBoxCamerasChange started ")),
                       part.end());
            return part;
        };
        w.start();
        const std::vector<std::string> atStart = segment(0);
        const std::size_t refreshFrom = lines.size();
        QTest::mouseClick(w.form->ui.refreshButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        const std::vector<std::string> atRefresh = segment(refreshFrom);
        setTraceSink({});
        setProgramArgs(std::vector<std::string>{});
        QVERIFY(atStart.size() > 10);
        QCOMPARE(atStart.back(), std::string("-->   FillCamList exited"));
        QVERIFY(std::find(atStart.begin(), atStart.end(),
                          "-->    " + std::string(Webcam) + " Brightness is supported") != atStart.end());
        QVERIFY(atStart == atRefresh);
    }

    void startupFillsRowsFromTheCamera() {
        WindowFixture w([](SimFile& sim) {
            // 17 lies inside the camera's range of -64 to 64, so the slider can show it without
            // clamping.
            sim.property(PtzCamera, "Brightness")["value"] = 17;
            sim.property(PtzCamera, "Hue")["flags"] = 1; // AUTO on
        });
        w.selectCamera(PtzCamera);
        QSlider* brightness = w.slider("Brightness");
        QVERIFY(brightness->isVisible());
        QCOMPARE(brightness->minimum(), -64);
        QCOMPARE(brightness->maximum(), 64);
        QCOMPARE(brightness->value(), 17);
        QCOMPARE(w.valueLabel("Brightness")->text(), QStringLiteral("17"));
        // The step comes from the camera as well, not only the range and the value.
        QCOMPARE(w.slider("Focus")->singleStep(), 5);
        // Exposure is a power of two in seconds: -6 gives 2^-6, which is 1/64 s.
        QCOMPARE(w.valueLabel("Exposure")->text(), QStringLiteral("-6 (1/64 s)"));
        // AUTO shown and checked; the unlocked row's slider stays usable.
        auto* hueAuto = w.form->findChild<QCheckBox*>("HueAutoBox");
        QVERIFY(hueAuto->isVisible());
        QVERIFY(hueAuto->isChecked());
        QVERIFY(w.slider("Hue")->isEnabled());
        // Manual-only properties have no AUTO checkbox.
        QVERIFY(!w.form->findChild<QCheckBox*>("BrightnessAutoBox")->isVisible());
        QCOMPARE(w.form->ui.powerLineCombo->currentText(), QStringLiteral("50 Hz"));
        QCOMPARE(opacityOf(w.row("Brightness")), 1.0);

        // Switching to a camera with fewer properties checks that rows filled for the PTZ camera
        // are emptied again and do not keep its values.
        w.selectCamera(Webcam);
        QCOMPARE(opacityOf(w.row("Hue")), 0.2); // the webcam has no hue
        QVERIFY(!w.slider("Hue")->isVisible());
        QVERIFY(w.valueLabel("Hue")->text().isEmpty());
        // 128 is above the PTZ camera's maximum of 64. The slider must get the webcam's range
        // before its value, or QSlider would clamp the value to 64.
        QCOMPARE(w.slider("Brightness")->value(), 128);
        QCOMPARE(w.form->ui.powerLineCombo->currentText(), QStringLiteral("60 Hz"));
        QVERIFY(!w.form->ui.lowLightRow->isEnabled()); // no low-light compensation
    }

    // A camera that needs a pause between reads: the window answers while its
    // rows are filled, and a switch to another camera meanwhile ends with
    // that camera's rows.
    void aCameraThatNeedsPausesBetweenReadsKeepsTheWindowAnswering() {
        WindowFixture w([](SimFile& sim) {
            // The name is the only thing changed on this camera, so it is the name that brings in
            // the pauses.
            sim.camera(Webcam)["name"] = "Elgato Facecam";
            sim.property(PtzCamera, "Brightness")["value"] = 17;
        });
        w.selectCamera(PtzCamera);
        bool answeredWhileFilling = false;
        // Armed before the selection below, because that call fills the rows. The lambda can run
        // during the call only if the filling lets events through. The form is the context object,
        // so the timer cannot fire after the form is gone.
        QTimer::singleShot(300, w.form.get(), [&] {
            // A slider that is still hidden shows that the filling has not reached this row yet.
            // isHidden() looks at the widget's own state and does not depend on its parents being
            // visible.
            answeredWhileFilling = w.slider("WhiteBalance")->isHidden();
            // This switch happens inside the filling of the other camera's rows, so the outer
            // filling has to give up when control returns to it.
            w.form->ui.cameraCombo->setCurrentIndex(w.form->ui.cameraCombo->findText(PtzCamera));
        });
        w.selectCamera("Elgato Facecam");
        // Stays false if the filling blocked the event loop, since the timer would then not have
        // fired before selectCamera() returned.
        QVERIFY(answeredWhileFilling);
        QCOMPARE(w.form->ui.cameraCombo->currentText(), QString::fromLatin1(PtzCamera));
        // 17 was set for the PTZ camera only. Another number here would mean that the interrupted
        // filling went on and wrote over the newer rows.
        QCOMPARE(w.slider("Brightness")->value(), 17);
        QVERIFY(!w.slider("Zoom")->isHidden());
        QCOMPARE(w.slider("Zoom")->value(), static_cast<int>(w.cameraValue(PtzCamera, "Zoom")));
    }

    // A camera without low-light compensation shows an empty, disabled box,
    // whatever the camera shown before had.
    void lowLightBoxOfACameraWithoutItShowsNoTick() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        QVERIFY(w.form->ui.lowLightCheckBox->isEnabled());
        w.form->ui.lowLightCheckBox->click();
        // The click goes to the camera at once, without a save or a confirmation.
        QCOMPARE(w.cameraValue(PtzCamera, "LowLightCompensation"), 1L);
        QVERIFY(w.form->ui.lowLightCheckBox->isChecked());
        for (const char* camera : {Webcam, CaptureStick}) {
            w.selectCamera(camera);
            QVERIFY2(!w.form->ui.lowLightCheckBox->isChecked(), camera);
            QVERIFY2(!w.form->ui.lowLightCheckBox->isEnabled(), camera);
            // Going back to the ticked camera gives each pass the same start. Without it the
            // capture stick would follow the webcam's empty box, and the check would prove
            // nothing.
            w.selectCamera(PtzCamera);
            QVERIFY(w.form->ui.lowLightCheckBox->isChecked());
        }
    }

    // The closed camera box shows the selected entry in its list colour:
    // red for a camera without settings.
    void closedCameraBoxShowsTheEntrysColour() {
        WindowFixture w;
        QComboBox* box = w.form->ui.cameraCombo;
        // Reads the palette anew on each call, so one lambda serves before and after a change of
        // camera. Active and Inactive are separate colour groups: setting only one would lose the
        // colour when the window gains or loses focus.
        const auto shown = [box](QPalette::ColorGroup group) {
            return box->palette().color(group, QPalette::ButtonText);
        };
        w.selectCamera(CaptureStick);
        QCOMPARE(shown(QPalette::Active), QColor(Qt::red));
        QCOMPARE(shown(QPalette::Inactive), QColor(Qt::red));
        w.selectCamera(PtzCamera);
        QCOMPARE(shown(QPalette::Active), QColor(Qt::black));
        // Still so after a refresh, which fills the list anew.
        w.selectCamera(CaptureStick);
        w.form->ui.refreshButton->click();
        QCOMPARE(w.form->ui.cameraCombo->currentText(), QString::fromLatin1(CaptureStick));
        QCOMPARE(shown(QPalette::Active), QColor(Qt::red));
    }

    // Row labels and the two labels of the bottom line keep their undo
    // colour while usable and look disabled while their group is disabled.
    void disabledLabelsLookDisabled() {
        WindowFixture w;
        w.selectCamera(Webcam);
        const QColor disabledText = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
        // Guards the test itself: if the disabled colour were plain black, a label that merely
        // kept black text would pass the comparisons below.
        QVERIFY(disabledText != QColor(Qt::black));
        // The first colour is the one for a usable label, the second the one for a disabled label.
        // Both can be read at any time, whatever state the label is in.
        const auto colours = [](const QLabel* label) {
            return std::pair{label->palette().color(QPalette::Active, QPalette::WindowText),
                             label->palette().color(QPalette::Disabled, QPalette::WindowText)};
        };
        // The webcam has neither low-light compensation nor hue, so both labels are disabled
        // without further steps.
        QVERIFY(!w.form->ui.lowLightLabel->isEnabled());
        QCOMPARE(colours(w.form->ui.lowLightLabel).second, disabledText);
        QCOMPARE(colours(w.form->findChild<QLabel*>("HueLabel")).second, disabledText);
        // A changed row is red while usable, and still looks disabled in sort mode.
        w.slider("Brightness")->setValue(5);
        auto* brightness = w.form->findChild<QLabel*>("BrightnessLabel");
        QCOMPARE(colours(brightness).first, QColor(Qt::red));
        QCOMPARE(colours(brightness).second, disabledText);
        // Sort mode disables the rows as a group, including the power line label, which was usable
        // until now.
        w.form->ui.sortButton->click();
        QVERIFY(!w.form->ui.powerLineLabel->isEnabled());
        QCOMPARE(colours(w.form->ui.powerLineLabel).second, disabledText);
    }

    // "Hide in tray after start" arms the boot timer once per run: a refresh
    // does not arm it again.
    void theBootTimerRunsOncePerRun() {
        WindowFixture w;
        QVERIFY(!w.form->ui.bootTimer->isActive());
        // The option takes effect at the next start, so the test stores it by closing and then
        // starts again.
        w.form->ui.startInTrayCheckBox->setChecked(true);
        QVERIFY(w.form->close());
        w.start();
        QVERIFY(w.form->ui.startInTrayCheckBox->isChecked());
        QCOMPARE(w.form->ui.bootTimer->interval(), 200); // armed by the start (it may have gone off already)
        w.form->ui.bootTimer->stop();                    // as when it went off
        // Created after the stop, so it counts only a timeout caused by the refreshes.
        QSignalSpy fired(w.form->ui.bootTimer, &QTimer::timeout);
        w.form->ui.refreshButton->click();
        w.form->ui.refreshButton->click();
        QVERIFY(w.form->ui.startInTrayCheckBox->isChecked());
        QVERIFY(!w.form->ui.bootTimer->isActive());
        // Longer than the timer's 200 ms, so a timer armed again by either refresh would go off
        // within the wait.
        QTest::qWait(300);
        QCOMPARE(fired.count(), 0);
    }

    void exposureTexts_data() {
        QTest::addColumn<bool>("hundredMicroseconds");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        // The demo cameras' stack: powers of two seconds.
        QTest::newRow("-11") << false << -11 << "-11 (1/2048 s)";
        QTest::newRow("-5") << false << -5 << "-5 (1/32 s)";
        QTest::newRow("0") << false << 0 << "0 (1 s)";
        QTest::newRow("2") << false << 2 << "2 (4 s)";
        QTest::newRow("-20") << false << -20 << "-20 (1/1048576 s)";
        // V4L2: hundreds of microseconds.
        QTest::newRow("V4L2 0") << true << 0 << "0 (0 s)";
        QTest::newRow("V4L2 100") << true << 100 << "100 (1/100 s)";
        QTest::newRow("V4L2 20000") << true << 20000 << "20000 (2 s)";
    }
    void exposureTexts() {
        QFETCH(bool, hundredMicroseconds);
        QFETCH(int, value);
        QFETCH(QString, text);
        WindowFixture w;
        const ExposureUnit unit = hundredMicroseconds ? ExposureUnit::HundredMicroseconds : w.facade.exposureUnit();
        QCOMPARE(exposureText(value, unit), text);
    }

    void driverThatFailsAReadIsReported() {
        WindowFixture w([](SimFile& sim) { sim.property(PtzCamera, "Gain")["get_error"] = "0x80004005"; });
        // The PTZ camera is already shown after the start. Moving away and clearing the messages
        // makes the next selection a fresh reading whose report can be counted alone.
        w.selectCamera(Webcam);
        w.messages.clear();
        w.selectCamera(PtzCamera);
        QCOMPARE(w.messages.size(), 1);
        // Only the beginning is compared, so the rest of the message may change without breaking
        // the test.
        QVERIFY(w.messages[0].startsWith(QStringLiteral("Tavelo has encountered an issue with Tavelo Demo PTZ Pro's "
                                                        "driver. It reports \"Gain\" to be supported")));
    }

    void noCameraShowsOnlyTheNotice() {
        WindowFixture w([](SimFile& sim) { sim.doc()["cameras"] = nlohmann::ordered_json::array(); });
        QVERIFY(w.form->ui.noCamerasLabel->isVisible());
        QVERIFY(!w.form->ui.mainPanel->isVisible());
        // Without a camera the start-up state is not left, so code that depends on startupRunning
        // must expect it to stay true here.
        QVERIFY(w.form->state().startupRunning);
    }

    // The power line box is chosen from as a person does: its list opens with
    // a click, a key moves to the other frequency, Return takes it and the
    // camera has it. For a camera without the setting the row is off and a
    // click opens nothing.
    void powerLineIsChosenByClickAndKeysAndIsOffForACameraWithoutIt() {
        WindowFixture w([](SimFile& sim) { sim.camera(Webcam)["properties"].erase("Frequency"); });
        w.selectCamera(PtzCamera);
        auto* row = w.form->findChild<QWidget*>(QStringLiteral("powerLineRow"));
        auto* combo = w.form->findChild<QComboBox*>(QStringLiteral("powerLineCombo"));
        QVERIFY(row && combo);
        QVERIFY(row->isEnabled());
        const int before = combo->currentIndex();
        QTest::mouseClick(combo, Qt::LeftButton);
        QTRY_VERIFY(combo->view()->isVisible());
        QTest::keyClick(combo->view(), before == 0 ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(combo->view(), Qt::Key_Return);
        QTRY_VERIFY(!combo->view()->isVisible());
        QCOMPARE(combo->currentIndex(), 1 - before);
        QCOMPARE(w.cameraValue(PtzCamera, "Frequency"), before == 0 ? 2L : 1L);

        w.selectCamera(Webcam);
        QVERIFY(!row->isEnabled());
        QTest::mouseClick(combo, Qt::LeftButton);
        QTest::qWait(100);
        QVERIFY(!combo->view()->isVisible());
    }

    // "Show log after Autoload" has no control a person sees: the window
    // keeps what the settings file says and writes it back unchanged.
    void theStoredShowLogAfterAutoloadSurvivesTheWindow() {
        WindowFixture w;
        QVERIFY(w.form->close());
        GeneralSettings stored = loadGeneralSettings();
        QVERIFY(stored.showLogAfterAutoload); // the default
        stored.showLogAfterAutoload = false;
        QVERIFY(saveGeneralSettings(stored));
        w.start();
        QVERIFY(w.form->close());
        QVERIFY(!loadGeneralSettings().showLogAfterAutoload);
    }

    void choosing60HzSetsTheCamera() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        w.form->ui.powerLineCombo->setCurrentIndex(1);
        // List position and camera value differ: entry 1, "60 Hz", is written as 2.
        QCOMPARE(w.cameraValue(PtzCamera, "Frequency"), 2L);
        QCOMPARE(w.form->ui.powerLineCombo->currentText(), QStringLiteral("60 Hz"));
    }

    void refreshRebuildsWithoutLeaking() {
        WindowFixture w;
        QToolButton* refresh = w.form->ui.refreshButton;
        refresh->click();
        const int objects = w.form->findChildren<QObject*>().size();
        const int topLevels = QApplication::topLevelWidgets().size();
        const int entries = w.form->ui.cameraCombo->count();
        for (int i = 0; i < 10; ++i)
            refresh->click();
        // The log keeps every line by design; it is left out of the count.
        w.form->ui.logPanel->memo()->clear();
        QCoreApplication::processEvents();
        const long before = liveHeapKiB();
        for (int i = 0; i < 50; ++i)
            refresh->click();
        w.form->ui.logPanel->memo()->clear();
        QCoreApplication::processEvents();
        const long after = liveHeapKiB();
        QCOMPARE(w.form->findChildren<QObject*>().size(), objects);
        QCOMPARE(QApplication::topLevelWidgets().size(), topLevels);
        QCOMPARE(w.form->ui.cameraCombo->count(), entries);
        QCOMPARE(w.form->ui.keyCombo->count(), static_cast<int>(hotkeyKeys().size()));
        // A pass leaves about 5 KiB in the toolkit's and the sanitizer's
        // bookkeeping (measured); the object counts above catch a rebuilt part
        // that was not freed, this bound catches unowned memory.
        QVERIFY2(after - before < 50 * 8, qPrintable(QStringLiteral("grew by %1 KiB").arg(after - before)));
    }

    void closeQuestionTexts_data() {
        QTest::addColumn<QStringList>("cameras");
        QTest::addColumn<QString>("question");
        QTest::newRow("one") << QStringList{"Cam A"}
                             << "1 camera (Cam A) has unsaved settings.\r\n\r\n\r\nExit anyway?";
        QTest::newRow("two") << QStringList{"Cam A", "Cam B"}
                             << "2 cameras (Cam A and Cam B) have unsaved settings.\r\n\r\n\r\nExit anyway?";
        QTest::newRow("three") << QStringList{"A", "B", "C"}
                               << "3 cameras (A and B and C) have unsaved settings.\r\n\r\n\r\nExit anyway?";
        QTest::newRow("none") << QStringList{} << QString();
    }
    void closeQuestionTexts() {
        QFETCH(QStringList, cameras);
        QFETCH(QString, question);
        QCOMPARE(CloseQuery::question(std::vector<QString>(cameras.begin(), cameras.end())), question);
    }

    void closeAsksAboutUnsavedCamerasAndNoKeepsTheWindow() {
        WindowFixture w;
        // Cameras 0 and 2 are marked and 1 is left out, so the names in the question must follow
        // the flags and not the first entries of the list.
        w.form->state().cameras[0].hasUnsavedChanges = true;
        w.form->state().cameras[2].hasUnsavedChanges = true;
        // The fixture's reply to the question, here No. It has to be set before close(), which
        // asks before it returns.
        w.answer = false;
        w.messages.clear();
        // QWidget::close() returns false when the close event was refused.
        QVERIFY(!w.form->close());
        QVERIFY(w.form->isVisible());
        QCOMPARE(w.messages, QStringList{QStringLiteral("2 cameras (Tavelo Demo PTZ Pro and Tavelo Demo Capture Stick) "
                                                        "have unsaved settings.\r\n\r\n\r\nExit anyway?")});
        w.answer = true;
        QVERIFY(w.form->close());
    }

    // A settings file that cannot be written any more (a folder took its
    // place): closing says so and the window still closes.
    void closingSaysWhenTheSettingsCannotBeWrittenAndCloses() {
        WindowFixture w;
        std::filesystem::remove(settingsPath());
        std::filesystem::create_directories(settingsPath());
        w.messages.clear();
        QVERIFY(w.form->close());
        QVERIFY(!w.form->isVisible());
        QCOMPARE(w.messages,
                 QStringList{QStringLiteral("Unable to write to ") + QString::fromStdString(settingsPath().string())});
    }

    void logLineFormat() {
        // Time and locale are passed in, so the result depends neither on the clock nor on the
        // system's settings. 45 ms must be padded to "045".
        const QString line = LogPanel::logLine(QTime(14, 3, 7, 45),
                                               QStringLiteral("Refreshed camera list due to detected "
                                                              "USB event"),
                                               QLocale(QLocale::English, QLocale::UnitedKingdom));
        QCOMPARE(line, QStringLiteral("14:03:07.045 Refreshed camera list due to detected USB event"));
    }

    void logPanelDragStopsAtTheLimits() {
        WindowFixture w;
        LogPanel* panel = w.form->ui.logPanel;
        panel->show();
        const QPoint grip(2, 2);
        // A real press starts the drag; the moves below count only while it is held.
        QTest::mousePress(panel, Qt::LeftButton, {}, grip);
        // Left in small steps: stops at 3.
        for (int i = 0; i < 40; ++i) {
            // The position is relative to the panel, so the same point, one pixel left of the
            // grip, asks for one more pixel each time the panel has moved. A move event names no
            // button as its cause, while the held left button is given in the button state.
            QMouseEvent move(QEvent::MouseMove, QPointF(grip) - QPointF(1, 0), panel->mapToGlobal(QPointF(grip)),
                             Qt::NoButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(panel, &move);
        }
        QCOMPARE(panel->x(), 3);
        // Down: the top edge stops 25 above the bottom of the client area.
        for (int i = 0; i < 600; ++i) {
            QMouseEvent move(QEvent::MouseMove, QPointF(grip) + QPointF(0, 1), panel->mapToGlobal(QPointF(grip)),
                             Qt::NoButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(panel, &move);
        }
        QCOMPARE(panel->y(), w.form->height() - 25);
        QTest::mouseRelease(panel, Qt::LeftButton, {}, grip);
        // The release must end the drag, or later mouse moves would still carry the panel along.
        QVERIFY(!panel->dragging);
    }

    void f1AppendsTheHelpTextEachTime() {
        WindowFixture w;
        QTest::keyClick(w.form.get(), Qt::Key_F1);
        QVERIFY(w.form->ui.logPanel->isVisible());
        QTest::keyClick(w.form.get(), Qt::Key_F1);
        const QString log = w.form->ui.logPanel->memo()->toPlainText();
        QCOMPARE(log.count(QStringLiteral("Supported command line parameters:")), 2);
        QCOMPARE(log.count(QString::fromUtf8(platformtext::driverHint())), 2);
        QTest::keyClick(w.form.get(), Qt::Key_Escape);
        QVERIFY(!w.form->ui.logPanel->isVisible());
    }

    // F1 shows the help text line by line below what the log holds, as it
    // stands: every line, blank ones too, in order, nothing added.
    void f1ShowsEveryHelpLineAsItStands() {
        WindowFixture w;
        const QTextDocument* log = w.form->ui.logPanel->memo()->document();
        QVERIFY(!log->isEmpty()); // the start-up's lines
        const int before = log->blockCount();
        QTest::keyClick(w.form.get(), Qt::Key_F1);
        QStringList expected;
        for (const std::string& line : helpMemoLines())
            expected << QString::fromStdString(line).split(QLatin1Char('\n'));
        QStringList shown;
        for (int i = before; i < log->blockCount(); ++i)
            shown << log->findBlockByNumber(i).text();
        QCOMPARE(shown, expected);
    }
};

// Creates the QApplication that the widgets need and runs the slots. The include below is required
// because a class with Q_OBJECT is defined in this source file, and its generated code must see
// that definition.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
