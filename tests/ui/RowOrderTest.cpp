// Row order: sort mode, moving rows, the stored order per camera (the label
// menu and drags through the window: RowOrderByHandTest).

#include "RowOrderTesting.h"
#include "ScreenCheck.h"
#include "WindowFixture.h"
#include "ui/Widgets.h"

#include "profiles/DataFolder.h"
#include "profiles/IniFile.h"
#include "profiles/SettingsFile.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

#include <filesystem>

using namespace tavelo;
using namespace tavelo::test;

namespace {

// The order stored in the camera's section, top to bottom; empty when not all 17 numbers are there.
QStringList storedOrder(const char* camera) {
    // Opens the settings file anew on each call, so the result is what has been written by now and
    // not what a window remembers.
    IniFile file(settingsPath());
    std::vector<std::pair<int, QString>> rows;
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        const std::string name(catalogueEntry(no)->name);
        // kNoSortOrder is the fallback for an absent key. One missing number makes the whole
        // result empty, which lets a test tell "nothing written yet" from "the default order
        // written".
        const int position = file.readInteger(camera, name + "SortOrder", kNoSortOrder);
        if (position == kNoSortOrder)
            return {};
        rows.emplace_back(position, QString::fromStdString(name));
    }
    std::sort(rows.begin(), rows.end());
    QStringList names;
    for (const auto& row : rows)
        names << row.second;
    return names;
}

// Presses and releases at the same point of the row, so this selects without dragging. It works
// outside sort mode as well, where the selection is remembered but not shown.
void clickRow(WindowFixture& w, const char* property) {
    QTest::mouseClick(w.row(property), Qt::LeftButton, {}, QPoint(10, 10));
}

// Sends a single event straight to the widget, so a drag can be taken apart into press, moves and
// release with exact distances. The y value is relative to the target, not to the window.
void mouse(QWidget* target, QEvent::Type type, int y) {
    const QPointF at(10, y);
    // Qt distinguishes the button that caused an event from the buttons held once it has happened.
    // A move is caused by none, and after a release the left button no longer counts as held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

class RowOrderTest : public QObject {
    Q_OBJECT

private slots:

    // Row numbers at the ends of the int range in a hand-edited settings
    // file: the window starts with the catalogue order (the build stops at
    // the first signed overflow, so reaching the end shows there is none).
    void rowNumbersAtTheEndsOfTheIntRangeGiveTheDefaultOrder() {
        for (const char* brightness : {"2147483647", "-2147483648"}) {
            // The settings are written inside the fixture's callback and not after it, so that the
            // window already meets them when it starts.
            WindowFixture w([&](SimFile&) {
                std::string text = std::string("[") + PtzCamera + "]\r\n";
                int position = 1;
                for (const QString& name : kDefaultOrder) {
                    // Brightness would be number 1 and gets the extreme value instead. The counter
                    // goes on regardless, so the other sixteen rows keep their proper numbers 2 to
                    // 17.
                    const std::string number =
                        name == QStringLiteral("Brightness") ? brightness : std::to_string(position);
                    text += name.toStdString() + "SortOrder=" + number + "\r\n";
                    ++position;
                }
                ensureFolder(settingsPath().parent_path());
                writeFile(settingsPath(), text);
            });
            w.selectCamera(PtzCamera);
            QCOMPARE(rowsTopDown(w), kDefaultOrder);
            const QWidget* top = w.form->ui.row(prop::Brightness).container;
            // The order alone would not show a row that is first but far outside the frame, which
            // is where a place calculated from such a number would put it.
            QVERIFY(top->y() >= 0 && top->y() < w.form->ui.rowsFrame->height());
        }
    }

    void sortModeSlidesThePanelInAndOut() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        auto& ui = w.form->ui;
        ui.sortButton->click();
        QVERIFY(ui.selectionOutline->isVisible());
        // The panel slides, so its position is polled while events are processed until it rests at
        // 2. A plain QCOMPARE would catch it on its way.
        QTRY_COMPARE(ui.movePanel->y(), 2);
        QVERIFY(!ui.profileBar->isEnabled());
        QVERIFY(!ui.specialRows->isEnabled());
        QVERIFY(!w.slider("Brightness")->isEnabled());

        ui.endSortingButton->click(); // "End sorting"
        QVERIFY(!ui.selectionOutline->isVisible());
        // At minus its own height the panel lies completely above the upper edge of its parent.
        QTRY_COMPARE(ui.movePanel->y(), -ui.movePanel->height());
        QVERIFY(ui.profileBar->isEnabled());
        QVERIFY(ui.specialRows->isEnabled());
        QVERIFY(w.slider("Brightness")->isEnabled());
    }

    // The column heads above the rows ("Setting", "Value", "Auto", "Lock")
    // give way to the sort bar while sorting and are back, on screen, after
    // "End sorting" (both buttons clicked).
    void theColumnHeadsGiveWayToTheSortBarAndComeBack() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        auto& ui = w.form->ui;
        QVERIFY(ui.rowsHeader->isVisible());
        QTest::mouseClick(ui.sortButton, Qt::LeftButton);
        QTRY_COMPARE(ui.movePanel->y(), 2);
        QVERIFY(!ui.rowsHeader->isVisible());
        QTest::mouseClick(ui.endSortingButton, Qt::LeftButton);
        QTRY_COMPARE(ui.movePanel->y(), -ui.movePanel->height());
        QVERIFY(ui.rowsHeader->isVisible());
        QTRY_VERIFY(screenShowsCurrent(ui.rowsHeader));
        QVERIFY2(colourCount(onScreen(ui.rowsHeader)) > 1, "the column heads show blank");
    }

    void aMoveWritesAllSeventeenNumbersAndSurvivesARestart() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        w.form->ui.sortButton->click();
        clickRow(w, "Zoom");
        // The outline becomes a child of the selected row, so its parent widget tells which row is
        // selected.
        QCOMPARE(w.form->ui.selectionOutline->parentWidget(), w.row("Zoom"));
        w.form->ui.moveUpButton->click();
        const QStringList expected = moved(kDefaultOrder, "Zoom", -1);
        QCOMPARE(rowsTopDown(w), expected);
        // Read while the window is still open and sorting has not ended: the move itself writes
        // the order.
        QCOMPARE(storedOrder(PtzCamera), expected);
        // The outline went along with the row.
        QCOMPARE(w.form->ui.selectionOutline->parentWidget(), w.row("Zoom"));

        w.start();
        w.selectCamera(PtzCamera);
        QCOMPARE(rowsTopDown(w), expected);
        // The other camera keeps the default order.
        w.selectCamera(Webcam);
        // The order is kept in a section named after the camera, so a move made for one camera
        // does not reach a camera of another name.
        QCOMPARE(rowsTopDown(w), kDefaultOrder);
    }

    void theTopRowMovedUpStaysButTheOrderIsWritten() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        w.form->ui.sortButton->click();
        clickRow(w, "Brightness");
        // Entering sort mode and selecting a row write nothing; only the move below does.
        QVERIFY(storedOrder(PtzCamera).isEmpty());
        w.form->ui.moveUpButton->click();
        QCOMPARE(rowsTopDown(w), kDefaultOrder);
        // There is no place above the first row, so nothing changes on screen, yet all 17 numbers
        // are in the file now.
        QCOMPARE(storedOrder(PtzCamera), kDefaultOrder);
        clickRow(w, "Roll");
        w.form->ui.moveDownButton->click();
        QCOMPARE(rowsTopDown(w), kDefaultOrder);
    }

    void arrowKeysAndTheWheelMoveTheSelectedRowInSortModeOnly() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        clickRow(w, "Hue");
        // Hue is selected by the click above, so only the missing sort mode keeps the key from
        // moving it.
        QTest::keyClick(w.form.get(), Qt::Key_Up); // not in sort mode
        QCOMPARE(rowsTopDown(w), kDefaultOrder);
        w.form->ui.sortButton->click();
        QCOMPARE(w.form->ui.selectionOutline->parentWidget(), w.row("Hue")); // the click outside sort mode selected it
        QTest::keyClick(w.form.get(), Qt::Key_Up);
        QCOMPARE(rowsTopDown(w), moved(kDefaultOrder, "Hue", -1));
        QTest::keyClick(w.form.get(), Qt::Key_Down);
        // Hue is one place above its default position, so two steps down bring it one place below
        // it.
        QTest::keyClick(w.form.get(), Qt::Key_Down);
        QCOMPARE(rowsTopDown(w), moved(kDefaultOrder, "Hue", 1));
        // The wheel, also over a slider: towards the user moves the row down.
        QWheelEvent wheel(QPointF(5, 5), w.slider("Zoom")->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Remembered because a slider normally takes the wheel for itself. In sort mode the event
        // has to move the selected row, Hue, and leave the Zoom slider under the mouse alone.
        const int zoom = w.slider("Zoom")->value();
        QCoreApplication::sendEvent(w.slider("Zoom"), &wheel);
        QCOMPARE(rowsTopDown(w), moved(kDefaultOrder, "Hue", 2));
        QCOMPARE(w.slider("Zoom")->value(), zoom);
        // Escape ends sorting.
        QTest::keyClick(w.form.get(), Qt::Key_Escape);
        QVERIFY(!w.form->ui.selectionOutline->isVisible());
        QCOMPARE(storedOrder(PtzCamera), moved(kDefaultOrder, "Hue", 2));
    }

    void dragging24UnitsMovesOnePlaceAnd20DoNothing() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        w.form->ui.sortButton->click();
        clickRow(w, "Gamma");
        QWidget* gamma = w.row("Gamma");
        mouse(gamma, QEvent::MouseButtonPress, 5);
        // Distances count from the press at 5: here 25 - 5 = 20, which is too little, and in the
        // next move 29 - 5 = 24, which is enough for one place.
        mouse(gamma, QEvent::MouseMove, 25);
        QCOMPARE(rowsTopDown(w), kDefaultOrder);
        mouse(gamma, QEvent::MouseMove, 29);
        QCOMPARE(rowsTopDown(w), moved(kDefaultOrder, "Gamma", 1));
        mouse(gamma, QEvent::MouseButtonRelease, 29);
        // Without the button held, moving does nothing.
        mouse(gamma, QEvent::MouseMove, 60);
        QCOMPARE(rowsTopDown(w), moved(kDefaultOrder, "Gamma", 1));
        QCOMPARE(storedOrder(PtzCamera), moved(kDefaultOrder, "Gamma", 1));
    }

    void aPartialStoredOrderGivesTheDefaultOrder() {
        WindowFixture w;
        {
            IniFile file(settingsPath());
            // The two numbers are valid and swap Zoom and Brightness, so a window that used them
            // would show a different order. They are ignored because the other fifteen are
            // missing.
            file.writeInteger(PtzCamera, "ZoomSortOrder", 1);
            file.writeInteger(PtzCamera, "BrightnessSortOrder", 11);
            QVERIFY(file.commit());
        }
        // The first window was already open when the file was written, so a new start is needed to
        // read it.
        w.start();
        w.selectCamera(PtzCamera);
        QCOMPARE(rowsTopDown(w), kDefaultOrder);
    }

    // A stored order that does not place each row exactly once (hand-edited
    // or foreign settings file) reads as the default order.
    void aStoredOrderThatIsNoPermutationGivesTheDefaultOrder_data() {
        QTest::addColumn<QStringList>("overrides"); // "Name=position"
        // The overrides are applied to the complete order 1 to 17. Hue has number 3 anyway, so
        // Brightness joins it there and leaves place 1 empty, while Roll goes from 17 to 18.
        QTest::newRow("two rows on one place, one beyond the last") << QStringList{"Brightness=3", "Hue=3", "Roll=18"};
        // Contrast moves from 2 to 1, where Brightness already is, and place 2 stays empty. All
        // numbers lie within 1 to 17, so a check of the range alone would accept this.
        QTest::newRow("two rows on the first place") << QStringList{"Contrast=1"};
        // Here all numbers differ, so looking for duplicates is not enough: 0 is outside the
        // range, and place 1 is empty.
        QTest::newRow("place zero") << QStringList{"Brightness=0"};
        QTest::newRow("negative place") << QStringList{"Tilt=-2"};
    }
    void aStoredOrderThatIsNoPermutationGivesTheDefaultOrder() {
        QFETCH(QStringList, overrides);
        WindowFixture w;
        {
            IniFile file(settingsPath());
            // Writes a complete, valid order first, so that the overrides alone decide whether it
            // is rejected. Qt Test runs this function once for each row of the _data function,
            // each time with a new fixture.
            for (int i = 0; i < kDefaultOrder.size(); ++i)
                file.writeInteger(PtzCamera, kDefaultOrder[i].toStdString() + "SortOrder", i + 1);
            for (const QString& entry : overrides) {
                // "Tilt=-2" splits into the property name and the number, and toInt keeps the
                // sign.
                const QStringList parts = entry.split(QLatin1Char('='));
                file.writeInteger(PtzCamera, parts[0].toStdString() + "SortOrder", parts[1].toInt());
            }
            QVERIFY(file.commit());
        }
        w.start();
        w.selectCamera(PtzCamera);
        QCOMPARE(rowsTopDown(w), kDefaultOrder);
        // Every row has a place of its own, one under the other from the top.
        QList<int> tops;
        // Compares the heights because rowsTopDown cannot show two rows lying on top of each
        // other. After sorting, each height has to be exactly one RowHeight below the one before,
        // so neither an overlap nor a gap goes unnoticed.
        for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
            tops << w.form->ui.row(no).container->y();
        std::sort(tops.begin(), tops.end());
        for (int i = 0; i < tops.size(); ++i)
            QCOMPARE(tops[i], RowsTop + i * RowHeight);
    }

    // Pressing on a row in sort mode and dragging moves that row, whichever
    // row was selected before; outside sort mode a drag moves nothing.
    void aDragMovesTheRowUnderTheMouse() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        QWidget* iris = w.row("Iris");
        mouse(iris, QEvent::MouseButtonPress, 5);
        // 35 units are more than the 24 that move a row in sort mode, so the distance is not what
        // keeps Iris in place here.
        mouse(iris, QEvent::MouseMove, 40);
        mouse(iris, QEvent::MouseButtonRelease, 40);
        QCOMPARE(rowsTopDown(w), kDefaultOrder);

        w.form->ui.sortButton->click();
        // Selects another row first. The press on Iris must take the selection over; otherwise the
        // drag would move Pan.
        clickRow(w, "Pan");
        mouse(iris, QEvent::MouseButtonPress, 5);
        mouse(iris, QEvent::MouseMove, 29);
        mouse(iris, QEvent::MouseButtonRelease, 29);
        QCOMPARE(rowsTopDown(w), moved(kDefaultOrder, "Iris", 1));
        QCOMPARE(w.form->ui.selectionOutline->parentWidget(), iris);
    }

    // The hand of the selected row leaves its value readable.
    void theHandIconDoesNotCoverTheValue() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        w.form->ui.sortButton->click();
        for (const char* property : {"Brightness", "Exposure", "WhiteBalance"}) {
            clickRow(w, property);
            QWidget* row = w.row(property);
            // The label's geometry is relative to the row, so the icon's rectangle is converted to
            // the row's coordinates before the two are compared.
            const QRect hand(w.form->ui.handIcon->mapTo(row, QPoint(0, 0)), w.form->ui.handIcon->size());
            // A hidden icon could pass the overlap check without proving anything, so it must be
            // visible first.
            QVERIFY(w.form->ui.handIcon->isVisible());
            QVERIFY2(!hand.intersects(w.valueLabel(property)->geometry()), property);
        }
    }

    void catalogueOrderThenEndSortingBringsTheStoredOrderBack() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        auto& ui = w.form->ui;
        ui.sortButton->click();
        clickRow(w, "Zoom");
        ui.moveUpButton->click();
        const QStringList stored = moved(kDefaultOrder, "Zoom", -1);

        QStringList catalogue;
        // The entry's name is passed with its length, so the conversion does not rely on a
        // terminating zero.
        for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
            catalogue << QString::fromLatin1(catalogueEntry(no)->name.data(), int(catalogueEntry(no)->name.size()));
        ui.catalogueOrderButton->click();
        QCOMPARE(rowsTopDown(w), catalogue);
        // The button only changes what is shown. The stored order stays in the file, and that is
        // why ending the sorting can bring it back.
        QCOMPARE(storedOrder(PtzCamera), stored); // nothing written
        ui.endSortingButton->click();
        QCOMPARE(rowsTopDown(w), stored);

        // The stored order button, then catalogue order and one move: stored with that move.
        ui.sortButton->click();
        ui.catalogueOrderButton->click();
        ui.storedOrderButton->click();
        QCOMPARE(rowsTopDown(w), stored);
        ui.catalogueOrderButton->click();
        ui.moveUpButton->click(); // Zoom is still selected
        // A move stores the order on screen as a whole, so the earlier stored order is replaced by
        // the catalogue order with Zoom one place higher, and not merely changed by one step.
        QCOMPARE(storedOrder(PtzCamera), moved(catalogue, "Zoom", -1));
    }

    void twoCamerasOfOneNameShareTheirOrder() {
        WindowFixture w([](SimFile& sim) { sim.camera(Webcam)["name"] = PtzCamera; });
        QCOMPARE(w.form->ui.cameraCombo->itemText(1), QString::fromLatin1(PtzCamera) + QStringLiteral(" (2)"));
        QCOMPARE(w.form->ui.cameraCombo->itemData(1, CameraNameRole).toString(), QString::fromLatin1(PtzCamera));
        w.form->ui.cameraCombo->setCurrentIndex(0);
        w.form->ui.sortButton->click();
        clickRow(w, "Pan");
        w.form->ui.moveUpButton->click();
        w.form->ui.endSortingButton->click();
        w.form->ui.cameraCombo->setCurrentIndex(1);
        QCOMPARE(rowsTopDown(w), moved(kDefaultOrder, "Pan", -1));
    }

    // The settings file cannot be written any more (a folder took its place):
    // a move says so, the row moves all the same and sorting goes on.
    void aMoveThatCannotBeWrittenIsShownAndTheRowStillMoves() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        w.form->ui.sortButton->click();
        clickRow(w, "Zoom");
        std::filesystem::remove(settingsPath());
        std::filesystem::create_directories(settingsPath());
        w.messages.clear();
        QTest::mouseClick(w.form->ui.moveUpButton, Qt::LeftButton);
        QCOMPARE(w.messages,
                 QStringList{QStringLiteral("Unable to write to ") + QString::fromStdString(settingsPath().string())});
        QCOMPARE(rowsTopDown(w), moved(kDefaultOrder, "Zoom", -1));
        QVERIFY(w.form->ui.selectionOutline->isVisible());
    }

    void aRowsLockAndAutoBoxStillTakeTheirOwnClicks() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        ClickableLabel* lock = w.form->ui.row(prop::Contrast).lock;
        // The row handles clicks itself in order to be selected, so this makes sure that a click
        // on one of its children still reaches that child.
        QTest::mouseClick(lock, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(tagOf(lock), 1);
        QVERIFY(!w.slider("Contrast")->isEnabled());
        QCheckBox* exposureAuto = w.form->ui.row(prop::Exposure).autoBox;
        QVERIFY(exposureAuto->isChecked());
        QTest::mouseClick(exposureAuto, Qt::LeftButton, {}, QPoint(5, 5));
        // The click switched the automatic mode off, which the camera reports as 2 instead of 1.
        QCOMPARE(w.cameraValue(PtzCamera, "Exposure", "flags"), 2L);
    }
};

// Creates the application object that the widgets need, then runs the private slots in the order
// in which they are declared. The .moc file follows because the Q_OBJECT class is defined in this
// .cpp file.
QTEST_MAIN(RowOrderTest)
#include "RowOrderTest.moc"
