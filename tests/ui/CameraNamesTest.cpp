// Names a user meets on awkward cameras: twins, a camera without a name,
// names in other scripts, and the profile names typed for them.

#include "WindowFixture.h"

#include "ui/Widgets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace tavelo;
using namespace tavelo::test;

namespace {

std::filesystem::path dataFolderOf(const WindowFixture& w) {
    return w.home.path() / "Documents" / "Tavelo6";
}

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

QStringList itemsOf(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Steps the camera list to entry index with the arrow keys, as a user does.
void chooseCamera(WindowFixture& w, int index) {
    QComboBox* combo = w.form->ui.cameraCombo;
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    QCoreApplication::processEvents();
    QCOMPARE(combo->currentIndex(), index);
}

// Types a name into the new-profile box and clicks the save button.
void typeAndSave(WindowFixture& w, const QString& name) {
    QLineEdit* box = w.form->ui.newProfileName;
    QTest::mouseClick(box, Qt::LeftButton);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    // Each character as a key that carries it, as a keyboard layout of its
    // script sends it.
    for (const QChar character : name)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(character), Qt::NoModifier);
    QTest::mouseClick(w.form->ui.saveAsNewButton, Qt::LeftButton);
    QCoreApplication::processEvents();
}

void useAwkwardCameras(SimFile& sim) {
    sim.doc() = SimFile::awkwardCameras();
}

} // namespace

class CameraNamesTest : public QObject {
    Q_OBJECT

private slots:
    // Two cameras of one model are two entries a user can tell apart; what is
    // saved for the second still names the model, and its path.
    void twinCamerasAreToldApartInTheCameraListOnly() {
        WindowFixture w(useAwkwardCameras);
        QCOMPARE(itemsOf(w.form->ui.cameraCombo),
                 (QStringList{"Twin Cam", "Twin Cam (2)", "USB2.0 HD UVC WebCam", "Камера ноутбука", "Κάμερα γραφείου",
                              "摄像头", "Caméra Zürich"}));
        chooseCamera(w, 1);
        QCOMPARE(w.form->ui.cameraCombo->currentText(), QStringLiteral("Twin Cam (2)"));
        typeAndSave(w, QStringLiteral("Second"));
        const auto file = dataFolderOf(w) / "Twin_Cam" / "Second.ccs";
        QVERIFY(std::filesystem::is_regular_file(file));
        const std::string text = fileText(file);
        QVERIFY2(text.find("Camera Name=Twin_Cam\r\n") != std::string::npos, text.c_str());
        QVERIFY2(text.find("Camera Path=usb-0000:00:14.0-1-2\r\n") != std::string::npos, text.c_str());
        // Hotkeys and the keypad name the camera by its name.
        QTest::mouseClick(w.form->ui.optionsButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        QStringList entries;
        for (int i = 0; i < w.form->ui.hotkeyProfileList->count(); ++i)
            entries << w.form->ui.hotkeyProfileList->item(i)->text();
        QVERIFY2(entries.contains(QStringLiteral("Twin Cam - Second")), qPrintable(entries.join('|')));
        QVERIFY2(entries.filter(QStringLiteral("(2)")).isEmpty(), qPrintable(entries.join('|')));
    }

    // A camera whose device gives no name shows its description, and its
    // settings can be used.
    void aNamelessCameraShowsItsDescriptionAndItsRows() {
        WindowFixture w(useAwkwardCameras);
        chooseCamera(w, 2);
        QCOMPARE(w.form->ui.cameraCombo->currentText(), QStringLiteral("USB2.0 HD UVC WebCam"));
        QCOMPARE(opacityOf(w.row("Brightness")), 1.0);
        QVERIFY(w.slider("Brightness")->isEnabled());
        QCOMPARE(opacityOf(w.row("Hue")), 0.2); // the webcam has no hue
    }

    // Profile names keep the letters of every script; what a name cannot
    // keep is said; the list is sorted by name.
    void profileNamesKeepEveryScriptAndTheListIsSorted() {
        WindowFixture w(useAwkwardCameras);
        chooseCamera(w, 3);
        for (const QString& name : {QStringLiteral("Вечер"), QStringLiteral("Café Zürich"), QStringLiteral("晚上"),
                                    QStringLiteral("Ωμέγα 10"), QStringLiteral("Ωμέγα 9"), QStringLiteral("late")})
            typeAndSave(w, name);
        const auto folder = dataFolderOf(w) / "Integrated_Camera";
        QVERIFY2(!std::filesystem::exists(folder), "the camera's folder is its cleaned name");
        const auto cameraFolder = dataFolderOf(w) / "_"; // "Камера ноутбука" cleans to "_"
        for (const char* file : {"Вечер.ccs", "Café_Zürich.ccs", "晚上.ccs", "Ωμέγα_10.ccs"})
            QVERIFY2(std::filesystem::is_regular_file(cameraFolder / std::filesystem::u8path(file)), file);
        QVERIFY(w.messages.contains(QStringLiteral("Вечер saved. To make it load automatically at startup, press "
                                                   "the \"Options & Hotkeys\" button")));
        QCOMPARE(itemsOf(w.form->ui.profileCombo),
                 (QStringList{"Café_Zürich", "late", "Ωμέγα_9", "Ωμέγα_10", "Вечер", "晚上"}));

        typeAndSave(w, QStringLiteral("Evening - late!"));
        QVERIFY2(w.messages.last().endsWith(
                     QStringLiteral("Left out of the profile name (it keeps letters, digits, _ and +): \"-\", \"!\"")),
                 qPrintable(w.messages.last()));
        QVERIFY(std::filesystem::is_regular_file(cameraFolder / "Evening__late.ccs"));

        typeAndSave(w, QStringLiteral("?!"));
        QVERIFY(w.messages.last().startsWith(QStringLiteral("Profile name cannot be blank")));
        QVERIFY(w.messages.last().contains(QStringLiteral("\"?\", \"!\"")));
    }

    // Two profiles whose names differ only in letter case would share one
    // hotkey key in the settings file: the second is refused at save.
    void aNameDifferingOnlyInCaseIsRefused() {
        WindowFixture w(useAwkwardCameras);
        chooseCamera(w, 0);
        typeAndSave(w, QStringLiteral("Evening"));
        const int saved = w.messages.size();
        typeAndSave(w, QStringLiteral("EVENING"));
        QCOMPARE(w.messages.size(), saved + 1);
        QVERIFY2(w.messages.last().contains(QStringLiteral("only in letter case")), qPrintable(w.messages.last()));
        QVERIFY(!std::filesystem::exists(dataFolderOf(w) / "Twin_Cam" / "EVENING.ccs"));
        QCOMPARE(itemsOf(w.form->ui.profileCombo), QStringList{"Evening"});
        // Saving over the profile itself still works.
        w.answer = true;
        typeAndSave(w, QStringLiteral("Evening"));
        QVERIFY(w.messages.last().startsWith(QStringLiteral("Evening saved.")));
    }
};

QTEST_MAIN(CameraNamesTest)
#include "CameraNamesTest.moc"
