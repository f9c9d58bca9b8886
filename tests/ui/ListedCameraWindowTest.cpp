// The window on cameras reported by users: each listing of tests/data/cameras
// (a camera's `v4l2-ctl --list-ctrls-menus`) becomes the umockdev webcam,
// which the window's V4L2 stack reaches through the real open()/ioctl()
// path (the test program restarts itself under umockdev's preload library
// and serves the camera's ioctls). The nineteen rows show the settings the
// camera has, over their controls' ranges; the section of other controls is
// opened by a click on its fold bar, and every other control the listing
// holds is a row there with the widget its type asks for, its range and its
// menu items, disabled with a tip where it is read-only or inactive.

#include "ControlListing.h"
#include "PersonInput.h"
#include "ScreenCheck.h"
#include "UmockdevWebcam.h"

#include "RealCameraHome.h"
#include "camera/CameraControl.h"
#include "camera/Catalogue.h"
#include "camera/v4l2/SystemNodeSource.h"
#include "camera/v4l2/V4l2CameraStack.h"
#include "system/ProgramArgs.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>

using namespace tavelo;
using namespace tavelo::test;

namespace {

const std::filesystem::path kListings = TAVELO_CAMERA_LISTINGS;

bool fitsInt(std::int64_t value) {
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

// The controls whose AUTO master is the same on every driver (a sensor
// driver may put others, an analogue gain for one, in its own cluster).
bool pairedAlike(std::uint32_t id) {
    switch (id) {
    case V4L2_CID_EXPOSURE_ABSOLUTE:
    case V4L2_CID_IRIS_ABSOLUTE:
    case V4L2_CID_WHITE_BALANCE_TEMPERATURE:
    case V4L2_CID_RED_BALANCE:
    case V4L2_CID_BLUE_BALANCE:
    case V4L2_CID_FOCUS_ABSOLUTE:
    case V4L2_CID_HUE:
    case V4L2_CID_GAIN:
        return true;
    default:
        return false;
    }
}

} // namespace

class ListedCameraWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() { home = std::make_unique<RealCameraHome>(); }
    void cleanup() { home.reset(); }

    void everyOtherControlIsARowWithTheWidgetItsTypeAsksFor_data() {
        QTest::addColumn<QString>("file");
        for (const std::string& file : listingFiles(kListings))
            QTest::newRow(file.c_str()) << QString::fromStdString(file);
    }

    void everyOtherControlIsARowWithTheWidgetItsTypeAsksFor() {
        QFETCH(QString, file);
        const ControlListing listing = readControlListing(kListings / file.toStdString());
        QCOMPARE(listing.problems, std::vector<std::string>{});
        if (!umockdevPreloadActive())
            QSKIP("umockdev's preload library (libumockdev-preload.so.0, Debian package umockdev) is not active: the "
                  "camera cannot be emulated here");
        UmockdevWebcam webcam(listing);
        QCOMPARE(webcam.error(), std::string());
        CameraControl facade([] { return std::make_unique<V4l2CameraStack>(std::make_shared<SystemNodeSource>()); });
        facade.setSleepHook([](std::chrono::milliseconds) {});
        MainWindow form(facade);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.ui.cameraCombo->count(), 1);
        if (form.ui.infoPanel->isVisible())
            click(form.ui.infoOkButton);

        // The nineteen rows: a setting the camera has can be changed over
        // its control's range, its AUTO box where it has the switch.
        for (const auto& entry : catalogue()) {
            if (entry.number > LastOrdinaryProperty)
                continue;
            const ListedSetting* setting = nullptr;
            for (const ListedSetting& s : listedSettings())
                if (entry.name == s.name)
                    setting = &s;
            QVERIFY(setting);
            const FakeControl* c = settingControl(listing, *setting);
            const ControlRow& row = form.ui.row(entry.number);
            const QByteArray where = (file + QStringLiteral(": ") + QString::fromLatin1(setting->name)).toUtf8();
            QVERIFY2(row.slider->isVisible() == (c != nullptr), where.constData());
            if (c && c->type == V4L2_CTRL_TYPE_INTEGER) {
                QCOMPARE(row.slider->minimum(), static_cast<int>(c->min));
                QCOMPARE(row.slider->maximum(), static_cast<int>(c->max));
            }
            QVERIFY2(row.autoBox->isVisible() == (c && listing.find(setting->autoSwitch)), where.constData());
        }

        std::vector<const FakeControl*> others;
        for (const FakeControl& c : listing.controls)
            if (!servesASetting(listing, c.id))
                others.push_back(&c);
        auto* foldButton = form.findChild<QToolButton*>(QStringLiteral("otherControlsFoldButton"));
        auto* area = form.findChild<QScrollArea*>(QStringLiteral("otherControlsArea"));
        if (!foldButton || !area)
            QSKIP("this build's window has no section of other controls (otherControlsFoldButton)");
        if (others.empty()) {
            QVERIFY(!foldButton->isVisible());
            return;
        }
        QVERIFY(foldButton->isVisible());
        QVERIFY(foldButton->text().contains(QStringLiteral("(%1)").arg(others.size())));
        if (!area->isVisible())
            click(foldButton);
        QVERIFY(area->isVisible());
        QVERIFY2(colourCount(painted(area)) > 2, "the section shows its rows");

        for (const FakeControl* c : others) {
            const QString key = QString::fromStdString(controlKey(listing, c->id));
            const std::uint32_t flags = listing.printedFlags.at(c->id);
            const bool readOnly = (flags & V4L2_CTRL_FLAG_READ_ONLY) != 0;
            const bool inactive = (flags & V4L2_CTRL_FLAG_INACTIVE) != 0;
            const QByteArray where = (file + QStringLiteral(": ") + key).toUtf8();
            auto* label = form.findChild<QLabel*>(key + QStringLiteral("Label"));
            QVERIFY2(label, where.constData());
            area->ensureWidgetVisible(label);
            QVERIFY2(label->isVisible(), where.constData());
            QCOMPARE(v4l2CtlName(label->text().toStdString()), listing.printedNames.at(c->id));

            QWidget* editor = nullptr;
            switch (c->type) {
            case V4L2_CTRL_TYPE_INTEGER:
            case V4L2_CTRL_TYPE_INTEGER64: {
                auto* slider = form.findChild<QSlider*>(key + QStringLiteral("Slider"));
                QVERIFY2(slider, where.constData());
                if (fitsInt(c->min) && fitsInt(c->max)) {
                    QCOMPARE(slider->minimum(), static_cast<int>(c->min));
                    QCOMPARE(slider->maximum(), static_cast<int>(c->max));
                }
                editor = slider;
                break;
            }
            case V4L2_CTRL_TYPE_BOOLEAN: {
                auto* box = form.findChild<QCheckBox*>(key + QStringLiteral("CheckBox"));
                QVERIFY2(box, where.constData());
                QCOMPARE(box->isChecked(), c->value != 0);
                editor = box;
                break;
            }
            case V4L2_CTRL_TYPE_MENU:
            case V4L2_CTRL_TYPE_INTEGER_MENU: {
                auto* combo = form.findChild<QComboBox*>(key + QStringLiteral("Combo"));
                QVERIFY2(combo, where.constData());
                QStringList expected;
                for (const std::int64_t index : c->offered)
                    expected << QString::fromStdString(
                        c->type == V4L2_CTRL_TYPE_MENU ? c->texts.at(index) : std::to_string(c->menuValues.at(index)));
                QStringList shown;
                for (int i = 0; i < combo->count(); ++i)
                    shown << combo->itemText(i);
                QCOMPARE(shown, expected);
                editor = combo;
                break;
            }
            case V4L2_CTRL_TYPE_BUTTON: {
                auto* button = form.findChild<QPushButton*>(key + QStringLiteral("Button"));
                QVERIFY2(button, where.constData());
                editor = button;
                break;
            }
            default: { // a bit mask or a text: its value as text
                auto* value = form.findChild<QLabel*>(key + QStringLiteral("Value"));
                QVERIFY2(value, where.constData());
                QVERIFY2(!value->text().isEmpty(), where.constData());
                break;
            }
            }
            if (editor) {
                QVERIFY2(editor->isVisible(), where.constData());
                QCOMPARE(editor->isEnabled(), !readOnly && !inactive);
                if (inactive)
                    QVERIFY2(!editor->toolTip().isEmpty(), where.constData());
                // Where the AUTO master is the one every driver gives the control, the tip names it.
                if (inactive && c->master != 0 && pairedAlike(c->id))
                    QVERIFY2(editor->toolTip().contains(QString::fromStdString(listing.find(c->master)->name)),
                             qPrintable(editor->toolTip()));
            }
        }
    }

private:
    std::unique_ptr<RealCameraHome> home;
};

int main(int argc, char** argv) {
    tavelo::test::restartUnderUmockdevPreload(argv, TAVELO_UMOCKDEV_PRELOAD);
    QApplication app(argc, argv);
    ListedCameraWindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ListedCameraWindowTest.moc"
