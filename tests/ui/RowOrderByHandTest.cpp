// Row order and labels through the mouse as a person uses it: events enter
// through the window and reach the control on top, a right click opens the
// label menu, and a drag holds the button down while the mouse moves.

#include "PersonInput.h"
#include "RowOrderTesting.h"
#include "WindowFixture.h"

#include "profiles/IniFile.h"
#include "profiles/SettingsFile.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace tavelo;
using namespace tavelo::test;

namespace {

// The start-up tip lies over the rows: its OK button closes it.
void closeTip(WindowFixture& w) {
    if (w.form->ui.infoPanel->isVisible())
        click(w.form->ui.infoOkButton);
    QVERIFY(!w.form->ui.infoPanel->isVisible());
}

QAction* labelMenuItem(const WindowFixture& w, const char* name) {
    return w.form->ui.labelMenu->findChild<QAction*>(QString::fromLatin1(name));
}

// A right click on the label, then the menu item chosen with a click.
void chooseFromLabelMenu(WindowFixture& w, QLabel* label, const char* item) {
    rightClick(label);
    QTRY_VERIFY(w.form->ui.labelMenu->isVisible());
    QVERIFY2(chooseByMouse(w.form->ui.labelMenu, labelMenuItem(w, item)), item);
    QTRY_VERIFY(!w.form->ui.labelMenu->isVisible());
}

// Presses the left button on the row's label, moves the mouse by dy with the
// button held, and lets go there. The mouse moves over the window, not with
// the row.
void dragRow(WindowFixture& w, PropNo no, int dy) {
    QWidget* window = w.form.get();
    QLabel* label = w.form->ui.row(no).label;
    const QPoint start = label->mapTo(window, label->rect().center());
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(window, start + QPoint(0, dy * step / 4));
    QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(0, dy));
}

} // namespace

class RowOrderByHandTest : public QObject {
    Q_OBJECT

private slots:
    // In sort mode a drag of a row moves it by the places the mouse went; the
    // order is written at once and comes back at the next start. Outside sort
    // mode the same drag moves nothing.
    void aRowDraggedWithTheMouseMovesAndTheOrderSurvivesARestart() {
        WindowFixture w;
        closeTip(w);
        w.selectCamera(PtzCamera);
        dragRow(w, prop::Iris, 30);
        QCOMPARE(rowsTopDown(w), kDefaultOrder);

        click(w.form->ui.sortButton);
        QTRY_COMPARE(w.form->ui.movePanel->y(), 2);
        dragRow(w, prop::Iris, 30);
        const QStringList expected = moved(kDefaultOrder, "Iris", 1);
        QCOMPARE(rowsTopDown(w), expected);
        QCOMPARE(w.form->ui.selectionOutline->parentWidget(), w.row("Iris"));
        // Up again, two places, with one drag.
        dragRow(w, prop::Iris, -50);
        QCOMPARE(rowsTopDown(w), moved(expected, "Iris", -2));
        click(w.form->ui.endSortingButton);
        QVERIFY(!w.form->ui.selectionOutline->isVisible());

        w.start();
        closeTip(w);
        w.selectCamera(PtzCamera);
        QCOMPARE(rowsTopDown(w), moved(expected, "Iris", -2));
    }

    // "Relabel" asks for the label's text, "Original" gives the property's
    // name; the labels are written when the window closes and shown at the
    // next start, and a label this window did not change is left as the
    // file has it.
    void aRelabelledRowIsWrittenAtCloseAndShownAtTheNextStart() {
        WindowFixture w;
        closeTip(w);
        auto& ui = w.form->ui;
        QStringList asked;
        w.input = [&](const QString& caption, const QString& prompt, const QString& value) -> std::optional<QString> {
            asked << caption << prompt << value;
            if (caption.endsWith(QStringLiteral("WhiteBalance")))
                return QStringLiteral("WB");
            if (caption.endsWith(QStringLiteral("Gain")))
                return QString(); // the field emptied
            return std::nullopt;  // Cancel
        };
        chooseFromLabelMenu(w, ui.row(prop::WhiteBalance).label, "Relabel");
        QCOMPARE(asked, (QStringList{"Change label for WhiteBalance", "Please Enter your label", "White Balance"}));
        QCOMPARE(ui.row(prop::WhiteBalance).label->text(), QStringLiteral("WB"));
        chooseFromLabelMenu(w, ui.row(prop::Gain).label, "Relabel");
        QCOMPARE(ui.row(prop::Gain).label->text(), QString());
        chooseFromLabelMenu(w, ui.row(prop::Zoom).label, "Relabel"); // cancelled
        QCOMPARE(ui.row(prop::Zoom).label->text(), QStringLiteral("Zoom"));
        chooseFromLabelMenu(w, ui.lowLightLabel, "originalLabelAction");
        QCOMPARE(ui.lowLightLabel->text(), QStringLiteral("LowLightCompensation"));

        QVERIFY(w.form->close());
        IniFile file(settingsPath());
        QCOMPARE(file.readString("language", "WhiteBalance", "?"), std::string("WB"));
        QCOMPARE(file.readString("language", "Gain", "?"), std::string());
        QCOMPARE(file.readString("language", "Zoom", "?"), std::string("?"));

        w.start();
        QCOMPARE(w.form->ui.row(prop::WhiteBalance).label->text(), QStringLiteral("WB"));
        QCOMPARE(w.form->ui.row(prop::Gain).label->text(), QStringLiteral("Gain")); // the designed caption
        QCOMPARE(w.form->ui.lowLightLabel->text(), QStringLiteral("LowLightCompensation"));
    }

    // The label menu acts on the label it was opened on, not on one the
    // mouse passed before.
    void theLabelMenuActsOnTheLabelItWasOpenedOn() {
        WindowFixture w;
        closeTip(w);
        QLabel* backlight = w.form->ui.row(prop::BacklightCompensation).label;
        QLabel* hue = w.form->ui.row(prop::Hue).label;
        QTest::mouseMove(hue);
        rightClick(backlight);
        QTRY_VERIFY(w.form->ui.labelMenu->isVisible());
        QVERIFY(chooseByMouse(w.form->ui.labelMenu, labelMenuItem(w, "originalLabelAction")));
        QTRY_VERIFY(!w.form->ui.labelMenu->isVisible());
        QCOMPARE(backlight->text(), QStringLiteral("BacklightCompensation"));
        QCOMPARE(hue->text(), QStringLiteral("Hue"));
    }
};

QTEST_MAIN(RowOrderByHandTest)
#include "RowOrderByHandTest.moc"
