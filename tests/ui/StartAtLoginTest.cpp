// "Start at login" as the user meets it: the box in the options panel ticked
// and unticked with the mouse, the desktop entry it writes or removes, and
// what the user sees when that fails: the message and a box that shows what is
// really in place.

#include "WindowFixture.h"

#include "TempDir.h"

#include <QCheckBox>
#include <QImage>
#include <QToolButton>
#include <QtTest>

#include <filesystem>

using namespace tavelo;
using namespace tavelo::test;

namespace {

namespace fs = std::filesystem;

fs::path autostartFile(const WindowFixture& w) {
    return w.home.path() / ".config" / "autostart" / (std::string(TAVELO_DESKTOP_ID) + ".desktop");
}

QImage picture(QWidget* widget) {
    return widget->grab().toImage();
}

// Opens the options panel and clicks the box as a user does.
void clickStartAtLogin(WindowFixture& w) {
    if (w.form->ui.optionsPanel->y() != 2) {
        QTest::mouseClick(w.form->ui.optionsButton, Qt::LeftButton);
        QTRY_COMPARE(w.form->ui.optionsPanel->y(), 2);
    }
    QCheckBox* box = w.form->ui.startAtLoginCheckBox;
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

} // namespace

class StartAtLoginTest : public QObject {
    Q_OBJECT

private slots:
    void tickingAndUntickingWritesAndRemovesTheEntry() {
        WindowFixture w;
        clickStartAtLogin(w);
        QVERIFY(w.form->ui.startAtLoginCheckBox->isChecked());
        QVERIFY(fs::exists(autostartFile(w)));
        clickStartAtLogin(w);
        QVERIFY(!w.form->ui.startAtLoginCheckBox->isChecked());
        QVERIFY(!fs::exists(autostartFile(w)));
        QVERIFY(w.messages.isEmpty());
    }

    // The entry cannot be written (a file where its folder belongs): the
    // message says so and the box goes back to unticked, as it looked before.
    void anEntryThatCannotBeWrittenIsShownAndLeavesTheBoxUnticked() {
        WindowFixture w;
        fs::create_directories(autostartFile(w).parent_path().parent_path());
        writeFile(autostartFile(w).parent_path(), "not a folder");
        QTest::mouseClick(w.form->ui.optionsButton, Qt::LeftButton);
        QTRY_COMPARE(w.form->ui.optionsPanel->y(), 2);
        const QImage before = picture(w.form->ui.startAtLoginCheckBox);

        clickStartAtLogin(w);
        QCOMPARE(w.messages, QStringList{QStringLiteral("Unable to write to ") +
                                         QString::fromStdString(autostartFile(w).string())});
        QVERIFY(!w.form->ui.startAtLoginCheckBox->isChecked());
        QCOMPARE(picture(w.form->ui.startAtLoginCheckBox), before);
        QVERIFY(w.log().contains(QStringLiteral("Unable to write to ")));

        // Nothing started at login, so nothing is stored as on either.
        QVERIFY(w.form->close());
        QVERIFY(readFile(w.home.path() / "Documents" / "Tavelo6" / "Tavelo.ini").find("StartWithWindows=1") ==
                std::string::npos);
    }

    // The entry cannot be removed (something that is no file in its place):
    // the program still starts at login, so the box stays ticked.
    void anEntryThatCannotBeRemovedIsShownAndLeavesTheBoxTicked() {
        WindowFixture w;
        clickStartAtLogin(w);
        QVERIFY(w.form->ui.startAtLoginCheckBox->isChecked());
        fs::remove(autostartFile(w));
        fs::create_directories(autostartFile(w) / "kept");

        clickStartAtLogin(w);
        QCOMPARE(w.messages,
                 QStringList{QStringLiteral("Unable to remove ") + QString::fromStdString(autostartFile(w).string())});
        QVERIFY(w.form->ui.startAtLoginCheckBox->isChecked());
    }

    // At start, with the option stored on, the entry is written again; when
    // that fails, start-up goes on without a box: the log says it and the box
    // is unticked.
    void aFailureAtStartIsLoggedWithoutABox() {
        WindowFixture w;
        QVERIFY(w.form->close());
        writeFile(w.home.path() / "Documents" / "Tavelo6" / "Tavelo.ini",
                  "[Tavelo-Settings]\r\nStartWithWindows=1\r\n");
        fs::create_directories(autostartFile(w).parent_path().parent_path());
        writeFile(autostartFile(w).parent_path(), "not a folder");
        w.start();
        QVERIFY(w.messages.isEmpty());
        QVERIFY(!w.form->ui.startAtLoginCheckBox->isChecked());
        QVERIFY(w.log().contains(QStringLiteral("Unable to write to ") +
                                 QString::fromStdString(autostartFile(w).string())));
    }
};

QTEST_MAIN(StartAtLoginTest)
#include "StartAtLoginTest.moc"
