// What a new user meets first, as the screen shows it: the start-up tip and
// how often it comes, the help and the camera-gone panel in the words of
// this platform, one name for the options button, a readable hotkeys list
// selection, a Refresh picture that looks enabled, faded unsupported rows in
// sort mode.

#include "FakeHotkeyService.h"
#include "ScreenCheck.h"
#include "WindowFixture.h"

#include "profiles/PlatformTexts.h"
#include "remote/HotkeySettings.h"
#include "system/PlatformHelp.h"
#include "ui/HotkeyList.h"
#include "ui/LogPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

using namespace tavelo;
using namespace tavelo::test;

namespace {

void click(QWidget* widget, QPoint at = {}) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
}

// The hint a person reads when resting the mouse on a widget.
QString hintOf(QWidget* widget) {
    QHelpEvent event(QEvent::ToolTip, widget->rect().center(), widget->mapToGlobal(widget->rect().center()));
    QCoreApplication::sendEvent(widget, &event);
    const QString text = QToolTip::isVisible() ? QToolTip::text() : widget->toolTip();
    QToolTip::hideText();
    return text;
}

// The darkest pixel of an image, as lightness 0 (black) to 255.
int darkest(const QImage& image) {
    int lightness = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            lightness = std::min(lightness, QColor(image.pixel(x, y)).lightness());
    return lightness;
}

// Pixels of an image near a colour.
int pixelsNear(const QImage& image, const QColor& colour, int distance = 60) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <
                distance)
                ++count;
        }
    return count;
}

} // namespace

class FirstContactTest : public QObject {
    Q_OBJECT

private slots:
    // The tip comes at the first start-up pass only: neither the Refresh
    // button nor a plugged camera brings it back once it was closed.
    void theStartupTipComesOncePerRun() {
        WindowFixture w;
        QVERIFY(w.form->ui.infoPanel->isVisible());
        QCOMPARE(w.form->ui.infoLabel->text(), QString::fromUtf8(platformtext::twinCamerasTip()));
        QVERIFY(w.form->ui.renamingToolLink->isVisible() == false || platformtext::offersRenamingTool());
        // Still open, a refresh leaves it open.
        click(w.form->ui.refreshButton);
        QVERIFY(w.form->ui.infoPanel->isVisible());
        click(w.form->ui.infoOkButton);
        QVERIFY(!w.form->ui.infoPanel->isVisible());
        click(w.form->ui.refreshButton);
        QVERIFY(!w.form->ui.infoPanel->isVisible());
        // A camera plugged in: the camera list refreshes on the USB event.
        click(w.form->ui.optionsButton);
        QTRY_COMPARE(w.form->ui.optionsPanel->y(), 2);
        click(w.form->ui.watchUsbCheckBox);
        QVERIFY(w.form->ui.watchUsbCheckBox->isChecked());
        click(w.form->ui.closeOptionsButton);
        QTRY_VERIFY(w.form->ui.optionsPanel->y() < -600);
        const int cameras = w.form->ui.cameraCombo->count();
        w.sim.load();
        w.sim.camera(CaptureStick)["present"] = false;
        w.sim.save();
        QTRY_COMPARE(w.form->ui.cameraCombo->count(), cameras - 1);
        QVERIFY(!w.form->ui.infoPanel->isVisible());
        w.sim.load();
        w.sim.camera(CaptureStick)["present"] = true;
        w.sim.save();
        QTRY_COMPARE(w.form->ui.cameraCombo->count(), cameras);
        QVERIFY(!w.form->ui.infoPanel->isVisible());
        // A new run shows it again, unless "Don't show this again" was ticked.
        w.start();
        QVERIFY(w.form->ui.infoPanel->isVisible());
        click(w.form->ui.noInfoAgainCheckBox);
        click(w.form->ui.infoOkButton);
        QVERIFY(w.form->close());
        w.start();
        QVERIFY(!w.form->ui.infoPanel->isVisible());
    }

    // What the window says on this platform: F1's help and the panel of a
    // camera that went away.
    void theHelpAndTheCameraGonePanelSpeakOfThisPlatform() {
        WindowFixture w;
        click(w.form->ui.infoOkButton);
        QTest::keyClick(w.form.get(), Qt::Key_F1);
        QVERIFY(w.form->ui.logPanel->isVisible());
        const QString help = w.log();
        QVERIFY(help.contains(QString::fromUtf8(platformtext::driverHint())));
        QVERIFY(help.contains(QString::fromStdString("-file:\"" + platformHelpTexts().exampleProfile + "\"")));

        w.sim.load();
        w.sim.camera(PtzCamera)["present"] = false;
        w.sim.save();
        w.slider("Brightness")->setFocus();
        QTest::keyClick(w.slider("Brightness"), Qt::Key_Right);
        QTRY_VERIFY(w.form->ui.disablePanel->isVisible());
        auto* gone = w.form->ui.disablePanel->findChild<QLabel*>(QStringLiteral("DisableLabel1"));
        QVERIFY(gone && gone->isVisible());
        QCOMPARE(gone->text(), QString::fromUtf8(platformtext::cameraGoneText()));
        // Its pictures, drawn when the panel first shows, are on the screen.
        for (const char* name : {"DisableImage1", "DisableImage2"}) {
            auto* picture = w.form->ui.disablePanel->findChild<QLabel*>(QString::fromLatin1(name));
            QVERIFY(picture && picture->isVisible());
            QTRY_VERIFY2(colourCount(onScreen(picture)) > 2, name); // a picture, not a blank label
        }
    }

    // The message after saving names the options button by the name its
    // hint gives it.
    void theSaveMessageNamesTheOptionsButtonAsItsHintDoes() {
        WindowFixture w;
        click(w.form->ui.infoOkButton);
        w.form->ui.newProfileName->setFocus();
        QTest::keyClicks(w.form->ui.newProfileName, QStringLiteral("Desk"));
        click(w.form->ui.saveAsNewButton);
        QVERIFY(!w.messages.isEmpty());
        const QRegularExpression quoted(QStringLiteral("press the \"([^\"]+)\" button"));
        const auto match = quoted.match(w.messages.last());
        QVERIFY2(match.hasMatch(), qPrintable(w.messages.last()));
        const QString name = match.captured(1);
        QCOMPARE(hintOf(w.form->ui.optionsButton), name);
        QCOMPARE(w.form->ui.optionsButton->accessibleName(), name);
        // The profile list's hint says the same.
        QVERIFY(hintOf(w.form->ui.profileCombo).contains(QStringLiteral("\"%1\"").arg(name)));
    }

    // A selected entry of the hotkeys list draws its hotkey and the note
    // beside it in the selection's text colour, not in red and orange.
    void aSelectedHotkeyEntryIsReadable() {
        setHotkeyServiceMaker([](QObject* parent) {
            auto service = std::make_unique<FakeHotkeyService>(parent);
            service->refuse(QStringLiteral("Alt+F5"), HotkeyStatus::Taken);
            return service;
        });
        WindowFixture w;
        click(w.form->ui.infoOkButton);
        w.form->ui.newProfileName->setFocus();
        QTest::keyClicks(w.form->ui.newProfileName, QStringLiteral("Desk"));
        click(w.form->ui.saveAsNewButton);
        QVERIFY(writeHotkeyForProfile(std::string(PtzCamera) + " - Desk", "Alt+F5"));
        click(w.form->ui.optionsButton);
        QTRY_COMPARE(w.form->ui.optionsPanel->y(), 2);
        QListWidget* list = w.form->ui.hotkeyProfileList;
        QCOMPARE(list->count(), 1);
        const QRect entry = list->visualItemRect(list->item(0));
        const QColor orange(0xB3, 0x5C, 0x00);
        const QImage before = list->viewport()->grab(entry).toImage();
        QVERIFY2(pixelsNear(before, orange) > 5, "the note is orange on the plain list");
        click(list->viewport(), entry.center());
        QVERIFY(list->item(0)->isSelected());
        const QImage selected = list->viewport()->grab(entry).toImage();
        const QColor highlight = list->palette().color(QPalette::Highlight);
        QVERIFY2(pixelsNear(selected, highlight, 30) > entry.width() * entry.height() / 3, "the entry is selected");
        QCOMPARE(pixelsNear(selected, orange), 0);
        QCOMPARE(pixelsNear(selected, Qt::red), 0);
        QVERIFY(pixelsNear(selected, list->palette().color(QPalette::HighlightedText)) > 20);
        setHotkeyServiceMaker({});
    }

    // The Refresh button, enabled, is drawn in colour or dark ink, as an
    // enabled button is, not in the light grey of a disabled one.
    void theRefreshPictureLooksEnabled() {
        WindowFixture w;
        QToolButton* refresh = w.form->ui.refreshButton;
        QVERIFY(refresh->isEnabled());
        const QImage picture = refresh->grab().toImage();
        int ink = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c(picture.pixel(x, y));
                if (c.hsvSaturation() > 80 || c.value() < 110)
                    ++ink;
            }
        QVERIFY2(ink >= 10, qPrintable(QStringLiteral("%1 pixels of ink").arg(ink)));
    }

    // In sort mode every row can be moved, and the rows the camera does not
    // offer still look faded.
    void unsupportedRowsStayFadedInSortMode() {
        WindowFixture w;
        click(w.form->ui.infoOkButton);
        w.selectCamera(Webcam); // no hue
        click(w.form->ui.sortButton);
        QVERIFY(w.form->ui.selectionOutline->isVisible());
        const auto labelPicture = [&](const char* property) {
            const QLabel* label = w.form->findChild<QLabel*>(QString::fromLatin1(property) + QStringLiteral("Label"));
            const QRect place(label->mapTo(w.form->ui.rowsArea, QPoint(0, 0)), label->size());
            return w.form->ui.rowsArea->grab(place).toImage();
        };
        const int supported = darkest(labelPicture("Contrast"));
        const int unsupported = darkest(labelPicture("Hue"));
        QVERIFY2(unsupported > supported + 60,
                 qPrintable(QStringLiteral("Hue %1, Contrast %2").arg(unsupported).arg(supported)));
        click(w.form->ui.sortButton);
    }
};

QTEST_MAIN(FirstContactTest)
#include "FirstContactTest.moc"
