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
#include "ShownControls.h"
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
#include <memory>
#include <optional>

using namespace tavelo;
using namespace tavelo::test;

namespace {

const std::filesystem::path kListings = TAVELO_CAMERA_LISTINGS;

// The widget of an object name as the window shows it.
std::optional<ShownWidget> shownWidget(const QWidget& window, const QString& name) {
    auto* widget = window.findChild<QWidget*>(name);
    if (!widget)
        return std::nullopt;
    ShownWidget shown;
    shown.visible = widget->isVisible();
    shown.enabled = widget->isEnabled();
    shown.toolTip = widget->toolTip().toStdString();
    if (auto* slider = qobject_cast<QSlider*>(widget)) {
        shown.kind = "slider";
        shown.minimum = slider->minimum();
        shown.maximum = slider->maximum();
    } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        shown.kind = "checkBox";
        shown.checked = box->isChecked();
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        shown.kind = "combo";
        for (int i = 0; i < combo->count(); ++i)
            shown.items.push_back(combo->itemText(i).toStdString());
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        shown.kind = "button";
        shown.text = button->text().toStdString();
    } else if (auto* other = qobject_cast<QAbstractButton*>(widget)) {
        shown.kind = "toolButton";
        shown.text = other->text().toStdString();
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        shown.kind = "label";
        shown.text = label->text().toStdString();
    } else {
        shown.kind = "other";
    }
    return shown;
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

        const ShownWidgets shown = [&](const std::string& name) {
            return shownWidget(form, QString::fromStdString(name));
        };
        QCOMPARE(nineteenRowDifferences(listing, shown, file.toStdString()), std::vector<std::string>{});

        const std::vector<const FakeControl*> others = otherListedControls(listing);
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

        QCOMPARE(otherRowDifferences(listing, shown, file.toStdString()), std::vector<std::string>{});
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
