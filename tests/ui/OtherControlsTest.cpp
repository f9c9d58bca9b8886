// The camera's other controls below the rows: the section folded and opened
// by a click (per camera, kept across a restart), the widget of each type,
// changes made by mouse and keys reaching the camera, an inactive control,
// undo, a lock and monitoring. The webcam of these tests lists its own set
// of controls (kControls) in the simulated camera file.

#include "PersonInput.h"
#include "ScreenCheck.h"
#include "WindowFixture.h"

#include "profiles/SettingsFile.h"
#include "ui/OtherControlRow.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>
#include <QtTest>

#include <functional>
#include <limits>

using namespace tavelo;
using namespace tavelo::test;

namespace {

// The webcam's controls beyond the nineteen: a menu with a hole (no item 2),
// standard boolean and integer controls, an AUTO master that governs a
// level, a 64-bit control, a read-only one, a button and an integer menu.
constexpr const char* kControls = R"([
  {"id": "0x0a046d05", "name": "LED1 Mode", "type": "menu", "min": 0, "max": 3, "default": 3, "value": 3,
   "menu": {"0": "Off", "1": "On", "3": "Auto"}},
  {"id": "0x009a0910", "name": "Privacy", "type": "boolean", "default": 0, "value": 0},
  {"id": "0x009a0920", "name": "Pan, Speed", "type": "integer", "min": -16, "max": 16, "step": 1, "value": 0},
  {"id": "0x0a046d10", "name": "Power Saving, Auto", "type": "boolean", "value": 1, "flags": ["update"]},
  {"id": "0x0a046d11", "name": "Power Saving Level", "type": "integer", "min": 0, "max": 5, "value": 2,
   "governed_by": "0x0a046d10"},
  {"id": "0x0a046d12", "name": "Sensor Clock", "type": "integer64", "min": 0, "max": 1099511627776, "value": 0},
  {"id": "0x0a046d13", "name": "Sensor Temperature", "type": "integer", "min": -40, "max": 125, "value": 38,
   "flags": ["read_only"]},
  {"id": "0x0a046d14", "name": "Pan, Reset", "type": "button"},
  {"id": "0x0a046d15", "name": "Zoom, Steps", "type": "integer menu", "min": 0, "max": 2, "value": 1,
   "menu": {"0": "1", "1": "2", "2": "4"}}
])";

// The webcam with kControls shown, the tip closed, the window active.
struct ControlsWindow : WindowFixture {
    ControlsWindow()
        : WindowFixture(
              [](SimFile& sim) { sim.camera(Webcam)["controls"] = nlohmann::ordered_json::parse(kControls); }) {
        showWebcam();
    }
    void showWebcam() {
        selectCamera(Webcam);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        if (form->ui.infoPanel->isVisible())
            click(form->ui.infoOkButton);
    }
    QWidget* section() const { return form->findChild<QWidget*>(QStringLiteral("otherControlsSection")); }
    QToolButton* foldButton() const { return form->findChild<QToolButton*>(QStringLiteral("otherControlsFoldButton")); }
    QScrollArea* area() const { return form->findChild<QScrollArea*>(QStringLiteral("otherControlsArea")); }
    template <typename T> T* control(const char* key, const char* role) const {
        return form->findChild<T*>(QString::fromLatin1(key) + QString::fromLatin1(role));
    }
    // The section open and the control scrolled into sight, as a person
    // scrolls to it.
    template <typename T> T* shown(const char* key, const char* role) {
        if (!area()->isVisible())
            click(foldButton());
        T* widget = control<T>(key, role);
        if (widget)
            area()->ensureWidgetVisible(widget);
        return widget;
    }
    nlohmann::ordered_json& simControl(const char* id) {
        for (auto& entry : sim.camera(Webcam)["controls"])
            if (entry["id"] == id)
                return entry;
        QTest::qFail("no such control in the camera file", __FILE__, __LINE__);
        static nlohmann::ordered_json none;
        return none;
    }
    long cameraControl(const char* id) {
        sim.load();
        return simControl(id).value("value", -999L);
    }
    // Plays another program changing the camera.
    void changeFromOutside(const char* id, long value) {
        sim.load();
        simControl(id)["value"] = value;
        sim.save();
    }
};

// A click on the slider's handle: the slider takes the arrow keys, its value stays.
void clickHandle(QSlider* slider) {
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    click(slider, handle.center());
}

// A notch of the mouse wheel over the widget (negative: towards the user).
void wheel(QWidget* target, int delta) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
}

bool isBold(const QLabel* label) {
    return label->font().bold();
}

} // namespace

class OtherControlsTest : public QObject {
    Q_OBJECT

private slots:
    void theSectionFoldsByClickAndKeepsItsStatePerCamera() {
        ControlsWindow w;
        QVERIFY(w.foldButton()->isVisible());
        QCOMPARE(w.foldButton()->text(), QStringLiteral("Other controls (9)"));
        // Folded at first: only the fold bar, below the rows.
        QVERIFY(!w.area()->isVisible());
        QCOMPARE(w.form->size(), QSize(439, 568 + 22));
        QCOMPARE(w.section()->y(), w.form->ui.rowsFrame->geometry().bottom() + 1);

        click(w.foldButton());
        QVERIFY(w.area()->isVisible());
        // Five rows at once, the window grown by them; what lies below moved with it.
        QCOMPARE(w.area()->height(), 5 * 22);
        QCOMPARE(w.form->height(), 568 + w.section()->height());
        QCOMPARE(w.form->ui.profileBar->y(), w.section()->geometry().bottom() + 1);
        QCOMPARE(w.form->ui.activityBar->y(), 535 + w.section()->height());
        QCoreApplication::processEvents();
        QVERIFY(colourCount(painted(w.section())) > 3);
        QVERIFY(screenShowsCurrent(w.section()));
        QVERIFY(!readOtherControlsFolded(Webcam));

        // A camera without other controls: the window as designed.
        w.selectCamera(QString::fromLatin1(PtzCamera));
        QVERIFY(!w.section()->isVisible());
        QCOMPARE(w.form->size(), QSize(439, 568));
        w.selectCamera(QString::fromLatin1(Webcam));
        QVERIFY(w.area()->isVisible());

        // Open after a restart, and folded again by a click.
        w.start();
        w.showWebcam();
        QVERIFY(w.area()->isVisible());
        click(w.foldButton());
        QVERIFY(!w.area()->isVisible());
        QCOMPARE(w.form->size(), QSize(439, 568 + 22));
        w.start();
        w.showWebcam();
        QVERIFY(!w.area()->isVisible());
    }

    void eachTypeShowsTheWidgetItAsksFor() {
        ControlsWindow w;
        click(w.foldButton());
        struct Case {
            const char* key;
            const char* label;
            const char* role; // the widget's name suffix
        };
        const Case cases[] = {
            {"private.led1_mode", "LED1 Mode", "Combo"},
            {"0x009a0910", "Privacy", "CheckBox"},
            {"0x009a0920", "Pan, Speed", "Slider"},
            {"private.power_saving_auto", "Power Saving, Auto", "CheckBox"},
            {"private.power_saving_level", "Power Saving Level", "Slider"},
            {"private.sensor_clock", "Sensor Clock", "Slider"},
            {"private.sensor_temperature", "Sensor Temperature", "Slider"},
            {"private.pan_reset", "Pan, Reset", "Button"},
            {"private.zoom_steps", "Zoom, Steps", "Combo"},
        };
        for (const Case& c : cases) {
            QWidget* editor = w.shown<QWidget>(c.key, c.role);
            QVERIFY2(editor && editor->isVisible(), c.key);
            // Driver-private controls too keep the driver's name.
            QCOMPARE(w.control<QLabel>(c.key, "Label")->text(), QString::fromLatin1(c.label));
        }
        // The menu's items without the hole, the camera's item chosen.
        auto* menu = w.control<QComboBox>("private.led1_mode", "Combo");
        QCOMPARE(menu->count(), 3);
        QCOMPARE(menu->itemText(1), QStringLiteral("On"));
        QCOMPARE(menu->currentText(), QStringLiteral("Auto"));
        QCOMPARE(w.control<QComboBox>("private.zoom_steps", "Combo")->currentText(), QStringLiteral("2"));
        QCOMPARE(w.control<QLabel>("0x009a0920", "Value")->text(), QStringLiteral("0"));
        // A 64-bit range on the slider, its value shown whole.
        auto* clock = w.control<QSlider>("private.sensor_clock", "Slider");
        QCOMPARE(clock->maximum(), SliderScale::MaxPositions);
        // Read-only: shown, not changeable, no lock.
        auto* temperature = w.control<QSlider>("private.sensor_temperature", "Slider");
        QVERIFY(!temperature->isEnabled());
        QCOMPARE(w.control<QLabel>("private.sensor_temperature", "Value")->text(), QStringLiteral("38"));
        QVERIFY(!w.control<QWidget>("private.sensor_temperature", "Lock")->isVisible());
    }

    void aPersonsChangeReachesTheCamera() {
        ControlsWindow w;
        struct Case {
            const char* name;
            const char* id;
            std::function<void(ControlsWindow&)> change;
            long expected;
        };
        const Case cases[] = {
            {"slider moved by a key", "0x009a0920",
             [](ControlsWindow& window) {
                 clickHandle(window.shown<QSlider>("0x009a0920", "Slider"));
                 press(Qt::Key_Right);
             },
             1},
            {"slider turned by the wheel, one step a notch as in the rows above", "0x009a0920",
             [](ControlsWindow& window) { wheel(window.shown<QSlider>("0x009a0920", "Slider"), -120); }, 2},
            {"64-bit slider moved by a key", "0x0a046d12",
             [](ControlsWindow& window) {
                 clickHandle(window.shown<QSlider>("private.sensor_clock", "Slider"));
                 press(Qt::Key_Right);
             },
             // One of a million positions over 2^40: the step it lands on.
             1099511},
            {"menu item chosen in its popup", "0x0a046d05",
             [](ControlsWindow& window) {
                 auto* combo = window.shown<QComboBox>("private.led1_mode", "Combo");
                 click(combo);
                 QTRY_VERIFY(combo->view()->isVisible());
                 press(Qt::Key_Up); // from "Auto" past the hole to "On"
                 press(Qt::Key_Return);
             },
             1},
            {"check box clicked", "0x009a0910",
             [](ControlsWindow& window) { click(window.shown<QCheckBox>("0x009a0910", "CheckBox")); }, 1},
        };
        for (const Case& c : cases) {
            const std::int32_t stepsBefore = w.form->activeCameraRecord().history.currentStep();
            c.change(w);
            QVERIFY2(w.cameraControl(c.id) == c.expected, c.name);
            // An undo step, the label red.
            QVERIFY2(w.form->activeCameraRecord().history.currentStep() == stepsBefore + 1, c.name);
        }
        QCOMPARE(w.control<QLabel>("0x009a0920", "Value")->text(), QStringLiteral("2"));
        QCOMPARE(w.control<QLabel>("private.sensor_clock", "Value")->text(), QStringLiteral("1099511"));
        QCOMPARE(w.control<QLabel>("0x009a0910", "Label")->palette().color(QPalette::WindowText), QColor(Qt::red));
        QVERIFY(w.form->ui.saveProfileButton->isEnabled());

        // A button is pressed once: sent, and no step to undo.
        const long sets = w.calls(Webcam, "set");
        const std::int32_t steps = w.form->activeCameraRecord().history.currentStep();
        click(w.shown<QPushButton>("private.pan_reset", "Button"));
        QCOMPARE(w.calls(Webcam, "set"), sets + 1);
        QCOMPARE(w.form->activeCameraRecord().history.currentStep(), steps);
    }

    void anInactiveControlIsDisabledAndSaysWhatGovernsIt() {
        ControlsWindow w;
        auto* level = w.shown<QSlider>("private.power_saving_level", "Slider");
        QVERIFY(!level->isEnabled());
        const QString why = QStringLiteral("Inactive while \"Power Saving, Auto\" is on");
        QCOMPARE(level->toolTip(), why);
        // Shown where the mouse rests.
        QTest::mouseMove(level, level->rect().center());
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), why);
        QToolTip::hideText();

        // Its master switched off: the others are read again, the level is free.
        click(w.shown<QCheckBox>("private.power_saving_auto", "CheckBox"));
        QCOMPARE(w.cameraControl("0x0a046d10"), 0L);
        QVERIFY(level->isEnabled());
        QVERIFY(level->toolTip().isEmpty());
        clickHandle(level);
        press(Qt::Key_Right);
        QCOMPARE(w.cameraControl("0x0a046d11"), 3L);
    }

    void undoAndRedoTakeAnOtherControlBackAndForth() {
        ControlsWindow w;
        auto* combo = w.shown<QComboBox>("private.led1_mode", "Combo");
        click(combo);
        QTRY_VERIFY(combo->view()->isVisible());
        press(Qt::Key_Home); // "Off"
        press(Qt::Key_Return);
        QCOMPARE(w.cameraControl("0x0a046d05"), 0L);
        QLabel* label = w.control<QLabel>("private.led1_mode", "Label");
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::red));

        w.form->setFocus();
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.cameraControl("0x0a046d05"), 3L);
        QCOMPARE(combo->currentText(), QStringLiteral("Auto"));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
        QVERIFY(!w.form->ui.saveProfileButton->isEnabled());

        press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(w.cameraControl("0x0a046d05"), 0L);
        QCOMPARE(combo->currentText(), QStringLiteral("Off"));
    }

    void aLockHoldsTheRowForThisCamera() {
        ControlsWindow w;
        auto* lock = w.shown<QWidget>("0x009a0920", "Lock");
        auto* slider = w.control<QSlider>("0x009a0920", "Slider");
        QLabel* label = w.control<QLabel>("0x009a0920", "Label");
        QVERIFY(slider->isEnabled() && isBold(label));
        click(lock);
        QVERIFY(!slider->isEnabled());
        QVERIFY(!isBold(label));
        QCOMPARE(readControlLocks(Webcam, {"0x009a0920"}), std::vector<std::int32_t>{1});
        // The keys change nothing while it is locked.
        clickHandle(slider);
        press(Qt::Key_Right);
        QCOMPARE(w.cameraControl("0x009a0920"), 0L);

        // Locked after a restart too, and unlocked by a click.
        w.start();
        w.showWebcam();
        slider = w.shown<QSlider>("0x009a0920", "Slider");
        QVERIFY(!slider->isEnabled());
        click(w.control<QWidget>("0x009a0920", "Lock"));
        QVERIFY(slider->isEnabled());
        QCOMPARE(readControlLocks(Webcam, {"0x009a0920"}), std::vector<std::int32_t>{0});
    }

    void monitoringShowsWhatAnotherProgramChanges() {
        ControlsWindow w;
        auto* speed = w.shown<QSlider>("0x009a0920", "Slider");
        auto* privacy = w.control<QCheckBox>("0x009a0910", "CheckBox");
        auto* led = w.control<QComboBox>("private.led1_mode", "Combo");
        auto* level = w.control<QSlider>("private.power_saving_level", "Slider");
        click(w.form->ui.monitorButton);
        QVERIFY(w.form->ui.monitorButton->isChecked());
        QVERIFY(!speed->isEnabled()); // a view of the camera now

        w.changeFromOutside("0x009a0920", -7);
        QTRY_COMPARE_WITH_TIMEOUT(w.control<QLabel>("0x009a0920", "Value")->text(), QStringLiteral("-7"), 3000);
        QCOMPARE(speed->value(), -7);
        w.changeFromOutside("0x009a0910", 1);
        QTRY_VERIFY_WITH_TIMEOUT(privacy->isChecked(), 3000);
        w.changeFromOutside("0x0a046d05", 1);
        QTRY_COMPARE_WITH_TIMEOUT(led->currentText(), QStringLiteral("On"), 3000);
        // The master switched off elsewhere: the level is no longer governed.
        w.changeFromOutside("0x0a046d10", 0);
        QTRY_VERIFY_WITH_TIMEOUT(level->toolTip().isEmpty(), 3000);
        QTRY_VERIFY(screenShowsCurrent(w.section()));

        // The fold bar still folds; monitoring off, the rows take changes again.
        click(w.foldButton());
        QVERIFY(!w.area()->isVisible());
        click(w.form->ui.monitorButton);
        QVERIFY(!w.form->ui.monitorButton->isChecked());
        speed = w.shown<QSlider>("0x009a0920", "Slider");
        QVERIFY(speed->isEnabled());
        QVERIFY(level->isEnabled());
    }

    void aSliderCoversAnyRangeWithinItsPositions_data() {
        QTest::addColumn<qint64>("min");
        QTest::addColumn<qint64>("max");
        QTest::addColumn<qint64>("step");
        QTest::addColumn<qint64>("value");
        const qint64 low = std::numeric_limits<qint64>::min();
        const qint64 high = std::numeric_limits<qint64>::max();
        QTest::newRow("int range, step 5") << qint64{-20} << qint64{20} << qint64{5} << qint64{10};
        QTest::newRow("a step beyond the range") << qint64{0} << qint64{10} << (qint64{1} << 40) << qint64{5};
        QTest::newRow("beyond int") << qint64{0} << (qint64{1} << 40) << qint64{1} << qint64{123456789012};
        QTest::newRow("whole 64 bits") << low << high << qint64{1} << qint64{-5};
        QTest::newRow("whole 64 bits, step 1000") << low << high << qint64{1000} << high;
    }
    void aSliderCoversAnyRangeWithinItsPositions() {
        QFETCH(qint64, min);
        QFETCH(qint64, max);
        QFETCH(qint64, step);
        QFETCH(qint64, value);
        DeviceControl control;
        control.type = DeviceControl::Type::Integer64;
        control.min = min;
        control.max = max;
        control.step = step;
        const SliderScale scale(control);
        // The ends are the range's, every position a step of it.
        QCOMPARE(scale.valueAt(scale.minimum()), min);
        QVERIFY(static_cast<quint64>(max) - static_cast<quint64>(scale.valueAt(scale.maximum())) <
                static_cast<quint64>(step));
        for (const int position : {scale.minimum(), scale.maximum() / 3, scale.maximum() - 1, scale.maximum()}) {
            const qint64 at = scale.valueAt(position);
            QVERIFY(at >= min && at <= max);
            QCOMPARE((static_cast<quint64>(at) - static_cast<quint64>(min)) % static_cast<quint64>(step), quint64{0});
        }
        // A value comes back to a position whose value is the nearest.
        const int position = scale.positionOf(value);
        QVERIFY(position >= scale.minimum() && position <= scale.maximum());
        const qint64 near = scale.valueAt(position);
        const quint64 distance =
            static_cast<quint64>(std::max(value, near)) - static_cast<quint64>(std::min(value, near));
        const quint64 span = static_cast<quint64>(max) - static_cast<quint64>(min);
        QVERIFY(distance <=
                span / static_cast<quint64>(scale.maximum() - scale.minimum()) + static_cast<quint64>(step));
    }
};

QTEST_MAIN(OtherControlsTest)
#include "OtherControlsTest.moc"
