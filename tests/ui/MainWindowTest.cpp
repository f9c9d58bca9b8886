// The main window: layout, start-up, the camera list and rows, refresh and
// the close question.

#include "WindowFixture.h"

#include "ui/LogPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#if defined(__SANITIZE_ADDRESS__)
#include <cstddef>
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
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    return static_cast<long>(mallinfo2().uordblks / 1024);
#endif
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:

    void aCameraThatCannotBeOpenedSaysWhyInTheLog() {
        WindowFixture w([](SimFile& sim) {
            sim.camera(Webcam)["problem"] = "No permission to open /dev/video2: add your user to the 'video' group";
        });
        QVERIFY(w.form->ui.logPanel->isVisible());
        QVERIFY(w.form->ui.logPanel->LogMemo()->toPlainText().contains(
            QStringLiteral("Tavelo Demo Webcam: No permission to open /dev/video2: add your user to the 'video' group")));
    }

    void layoutHasTheDesignedControlsAndSize() {
        WindowFixture w;
        QCOMPARE(w.form->size(), QSize(439, 568));
        QCOMPARE(w.form->minimumSize(), w.form->maximumSize());
        QVERIFY(!(w.form->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(w.form->windowTitle(), QStringLiteral("Tavelo 7.4.3"));
        for (const char* name :
             {"ComboBoxCameras", "Button15", "Button13", "UndoButton", "RedoButton", "SortTrackbarsButton", "ProdRectangle",
              "LayoutVideo", "Layout39", "FocusRectangle", "hand", "Layout5", "FrequencyMasterLayout", "ComboBox3",
              "LowLightMasterLayout", "LowLightCompensation_Classic", "LayoutClassicButtons", "ComboBoxProfiles",
              "SaveProfileButton_classic", "Button18", "ForceButton", "DeleteProfileButton_classic", "Edit3", "New",
              "Layout9", "Image2", "HotkeyButton", "ExplorerButton", "LogButton", "Button5", "Button4", "SystemDialogBtn",
              "TrayButton", "Layout10", "Panel1", "StreamDeckMessage", "MovecontrolPanel", "LogPanel", "LogMemo",
              "CornerButton4", "HotkeyPanel", "InfoPanel", "Infolabel", "NameShiftURL", "NoInitMessageCheckBox",
              "Button16", "DisablePanel", "KeyListBox", "StartIntoTrayCheckBox", "StartWithWindowsCheckBox",
              "MonitorUSBCheckBox", "SendToTrayOnExitCheckBox", "TrackingCheckBox", "SmoothnessLayout",
              "SmoothPTZCheckBox", "SmoothingTrackBar", "SmoothingLabelValue", "AutoloadingCheckbox",
              "ShowLogAfterAutoloadCheckBox", "DeleteHotKeyButton", "KeyHotKeyEdit", "Hotkey_Selector", "CheckBoxCtrl",
              "CheckBoxAlt", "KeyComboBox", "Button19", "Button14", "PopupMenu1", "PopupMenu2", "PopupMenu3", "ListBox1",
              "ListBoxTemp", "MemoLayout", "Helpmemo", "LockedImage", "UnlockedImage", "BootTimer", "CommandTimer",
              "USBRefreshTimer", "MonitorTimer", "Forcetimer", "ForcetimerFlicker", "NocamsLabel", "ClassicPanel"})
            QVERIFY2(findControl(w.form.get(), QString::fromLatin1(name)), name);
        for (const QString& suffix : {QStringLiteral("Layout_Classic"), QStringLiteral("Label_classic"),
                                      QStringLiteral("TrackBar_Classic"), QStringLiteral("_Value_classic"),
                                      QStringLiteral("_Auto_classic"), QStringLiteral("_Lock")})
            for (const auto& entry : catalogue())
                if (isOrdinaryProperty(entry.number))
                    QVERIFY(findControl(w.form.get(), QString::fromLatin1(entry.name.data(), entry.name.size()) + suffix));
        // Found without regard to case.
        QCOMPARE(findControl(w.form.get(), QStringLiteral("brightnesstrackbar_classic")),
                 static_cast<QObject*>(w.slider("Brightness")));
        QCOMPARE(w.form->findChild<QToolButton*>("Button13")->toolTip(),
                 QStringLiteral("Refresh camera list and all camera's current settings"));
        QCOMPARE(w.form->findChild<QLabel*>("BrightnessLabel_classic")->text(), QStringLiteral("Brightness"));
        QCOMPARE(w.form->findChild<QLabel*>("WhiteBalanceLabel_classic")->text(), QStringLiteral("White Balance"));
        QCOMPARE(w.form->findChild<QLabel*>("BacklightCompensationLabel_classic")->text(), QStringLiteral("Backlight"));
        // Hidden panels exist from the start with their texts.
        QVERIFY(!w.form->ui.DisablePanel->isVisible());
        QVERIFY(w.form->ui.HotkeyPanel->y() < 0);
        QVERIFY(w.form->ui.MovecontrolPanel->y() < 0);
        QVERIFY(!w.form->ui.logPanel->isVisible());
    }

    void startupEndsWithTheLastCameraAndItsFadedRows() {
        WindowFixture w;
        QCOMPARE(w.form->ui.ComboBoxCameras->count(), 3); // the virtual camera is not listed
        QCOMPARE(w.form->ui.ComboBoxCameras->currentText(), QString::fromLatin1(CaptureStick));
        QCOMPARE(w.form->ui.ComboBoxCameras->itemData(2, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QCOMPARE(w.form->ui.ComboBoxCameras->itemData(0, Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
        for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
            const ControlRow& row = w.form->ui.row(no);
            QCOMPARE(opacityOf(row.layout), 0.2);
            QVERIFY(!row.trackBar->isVisible());
            QVERIFY(!row.autoBox->isVisible());
            QVERIFY(row.value->text().isEmpty());
        }
        QVERIFY(w.form->ui.ClassicPanel->isVisible());
        QVERIFY(w.form->ui.InfoPanel->isVisible());
        QVERIFY(w.form->ui.TrackingCheckBox->isChecked());
    }

    void startupFillsRowsFromTheCamera() {
        WindowFixture w([](SimFile& sim) {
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
        QCOMPARE(w.slider("Focus")->singleStep(), 5);
        QCOMPARE(w.valueLabel("Exposure")->text(), QStringLiteral("-6 (1/64 s)"));
        // AUTO shown and checked; the unlocked row's slider stays usable.
        auto* hueAuto = w.form->findChild<QCheckBox*>("Hue_Auto_classic");
        QVERIFY(hueAuto->isVisible());
        QVERIFY(hueAuto->isChecked());
        QVERIFY(w.slider("Hue")->isEnabled());
        // Manual-only properties have no AUTO checkbox.
        QVERIFY(!w.form->findChild<QCheckBox*>("Brightness_Auto_classic")->isVisible());
        QCOMPARE(w.form->ui.ComboBox3->currentText(), QStringLiteral("50 Hz"));
        QCOMPARE(opacityOf(w.row("Brightness")), 1.0);

        w.selectCamera(Webcam);
        QCOMPARE(opacityOf(w.row("Hue")), 0.2); // the webcam has no hue
        QVERIFY(!w.slider("Hue")->isVisible());
        QVERIFY(w.valueLabel("Hue")->text().isEmpty());
        QCOMPARE(w.slider("Brightness")->value(), 128);
        QCOMPARE(w.form->ui.ComboBox3->currentText(), QStringLiteral("60 Hz"));
        QVERIFY(!w.form->ui.LowLightMasterLayout->isEnabled()); // no low-light compensation
    }

    void exposureTexts_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("-11") << -11 << "-11 (1/2048 s)";
        QTest::newRow("-5") << -5 << "-5 (1/32 s)";
        QTest::newRow("0") << 0 << "0 (1 s)";
        QTest::newRow("2") << 2 << "2 (4 s)";
        QTest::newRow("-20") << -20 << "-20 (1/1048576 s)";
    }
    void exposureTexts() {
        QFETCH(int, value);
        QFETCH(QString, text);
        WindowFixture w;
        QCOMPARE(w.form->exposureText(value), text);
    }

    void driverThatFailsAReadIsReported() {
        WindowFixture w([](SimFile& sim) { sim.property(PtzCamera, "Gain")["get_error"] = "0x80004005"; });
        w.messages.clear();
        w.selectCamera(PtzCamera);
        QCOMPARE(w.messages.size(), 1);
        QVERIFY(w.messages[0].startsWith(QStringLiteral("Tavelo has encountered an issue with Tavelo Demo PTZ Pro's "
                                                        "driver. It reports \"Gain\" to be supported")));
    }

    void noCameraShowsOnlyTheNotice() {
        WindowFixture w([](SimFile& sim) { sim.doc()["cameras"] = nlohmann::ordered_json::array(); });
        QVERIFY(w.form->ui.NocamsLabel->isVisible());
        QVERIFY(!w.form->ui.ClassicPanel->isVisible());
        QVERIFY(w.form->Global_FormCreate_NotFinished);
    }

    void choosing60HzSetsTheCamera() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        w.form->ui.ComboBox3->setCurrentIndex(1);
        QCOMPARE(w.cameraValue(PtzCamera, "Frequency"), 2L);
        QCOMPARE(w.form->ui.ComboBox3->currentText(), QStringLiteral("60 Hz"));
    }

    void refreshRebuildsWithoutLeaking() {
        WindowFixture w;
        QToolButton* refresh = w.form->ui.Button13;
        refresh->click();
        const int objects = w.form->findChildren<QObject*>().size();
        const int topLevels = QApplication::topLevelWidgets().size();
        const int entries = w.form->ui.ComboBoxCameras->count();
        for (int i = 0; i < 10; ++i)
            refresh->click();
        // The log keeps every line by design; it is left out of the count.
        w.form->ui.logPanel->LogMemo()->clear();
        QCoreApplication::processEvents();
        const long before = liveHeapKiB();
        for (int i = 0; i < 50; ++i)
            refresh->click();
        w.form->ui.logPanel->LogMemo()->clear();
        QCoreApplication::processEvents();
        const long after = liveHeapKiB();
        QCOMPARE(w.form->findChildren<QObject*>().size(), objects);
        QCOMPARE(QApplication::topLevelWidgets().size(), topLevels);
        QCOMPARE(w.form->ui.ComboBoxCameras->count(), entries);
        QCOMPARE(w.form->ui.KeyComboBox->count(), w.form->ui.ListBox1->count());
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
        QCOMPARE(TForm1::closeQuestion(std::vector<QString>(cameras.begin(), cameras.end())), question);
    }

    void closeAsksAboutUnsavedCamerasAndNoKeepsTheWindow() {
        WindowFixture w;
        w.form->CameraData[0].CamHasUnsavedItems = true;
        w.form->CameraData[2].CamHasUnsavedItems = true;
        w.answer = false;
        w.messages.clear();
        QVERIFY(!w.form->close());
        QVERIFY(w.form->isVisible());
        QCOMPARE(w.messages, QStringList{QStringLiteral("2 cameras (Tavelo Demo PTZ Pro and Tavelo Demo Capture Stick) "
                                                        "have unsaved settings.\r\n\r\n\r\nExit anyway?")});
        w.answer = true;
        QVERIFY(w.form->close());
    }

    void logLineFormat() {
        const QString line = LogPanel::logLine(QTime(14, 3, 7, 45), QStringLiteral("Refreshed camera list due to detected "
                                                                               "USB event"),
                                               QLocale(QLocale::English, QLocale::UnitedKingdom));
        QCOMPARE(line, QStringLiteral("14:03:07.045 Refreshed camera list due to detected USB event"));
    }

    void logPanelDragStopsAtTheLimits() {
        WindowFixture w;
        LogPanel* panel = w.form->ui.logPanel;
        panel->show();
        const QPoint grip(2, 2);
        QTest::mousePress(panel, Qt::LeftButton, {}, grip);
        // Left in small steps: stops at 3.
        for (int i = 0; i < 40; ++i) {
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
        QVERIFY(!panel->LogPanelMoving);
    }

    void f1AppendsTheHelpTextEachTime() {
        WindowFixture w;
        QTest::keyClick(w.form.get(), Qt::Key_F1);
        QVERIFY(w.form->ui.logPanel->isVisible());
        QTest::keyClick(w.form.get(), Qt::Key_F1);
        const QString log = w.form->ui.logPanel->LogMemo()->toPlainText();
        QCOMPARE(log.count(QStringLiteral("Supported command line parameters:")), 2);
        QVERIFY(log.contains(QStringLiteral("such a  driver")));
        QTest::keyClick(w.form.get(), Qt::Key_Escape);
        QVERIFY(!w.form->ui.logPanel->isVisible());
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
