// Every text of the window fits: no label, check box or button shows a cut
// text, at the size the window's font has and wherever it sits (inside its
// panel and inside the window). Run on a real X server with a window
// manager, once at each of the scales 1, 1.25 and 1.5 (QT_SCALE_FACTOR, set
// by the test's registration). Each panel is brought up as a user does it.

#include "FakeTrayAvailability.h"
#include "WindowFixture.h"

#include "desktop/NullHotkeyService.h"
#include "desktop/SystemTrayAvailability.h"
#include "ui/CameraSettingsDialog.h"
#include "ui/HotkeyList.h"
#include "ui/LogPanel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QToolButton>
#include <QtTest>

using namespace tavelo;
using namespace tavelo::test;

namespace {

QString describe(const QWidget* widget) {
    QString path;
    for (const QWidget* w = widget; w; w = w->parentWidget())
        path = (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName()) +
               (path.isEmpty() ? QString() : QStringLiteral("/") + path);
    return path;
}

// The width and height a plain text needs in a font; line by line.
QSize textSize(const QString& text, const QFontMetrics& metrics) {
    int width = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return {width, static_cast<int>(lines.size()) * metrics.height()};
}

// Why a label's text does not fit; empty when it does.
QString labelProblem(const QLabel* label) {
    const QString text = label->text();
    const QRect area =
        label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    if (label->wordWrap()) {
        // Wrapped: the lines it breaks into fit the height, and no word is wider than the label.
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height())
            return QStringLiteral("needs %1 px of height, has %2").arg(needed).arg(label->height());
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (label->fontMetrics().horizontalAdvance(word) > area.width())
                return QStringLiteral("the word \"%1\" is wider than the label").arg(word);
        return {};
    }
    QString plain = text;
    if (Qt::mightBeRichText(text)) {
        QTextDocument document;
        document.setHtml(text);
        plain = document.toPlainText();
    }
    const QSize needed = textSize(plain, label->fontMetrics());
    if (needed.width() > area.width())
        return QStringLiteral("needs %1 px, has %2").arg(needed.width()).arg(area.width());
    if (needed.height() > area.height() + 2)
        return QStringLiteral("needs %1 px of height, has %2").arg(needed.height()).arg(area.height());
    return {};
}

// Why a check box's or button's text does not fit in the part the style
// gives its text; empty when it does.
QString buttonProblem(const QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle* style = button->style();
    QRect contents;
    int needed = button->fontMetrics().horizontalAdvance(button->text());
    if (qobject_cast<const QCheckBox*>(button)) {
        contents = style->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
    } else if (qobject_cast<const QRadioButton*>(button)) {
        contents = style->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
    } else if (qobject_cast<const QPushButton*>(button)) {
        contents = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        if (!button->icon().isNull())
            needed += button->iconSize().width() + 4;
    } else {
        // A tool button with a text: its text fills it, less the frame.
        contents = button->rect().adjusted(3, 3, -3, -3);
        if (!button->icon().isNull() &&
            static_cast<const QToolButton*>(button)->toolButtonStyle() != Qt::ToolButtonTextOnly)
            return {}; // a picture button; its text is its name
    }
    if (needed > contents.width())
        return QStringLiteral("needs %1 px, has %2").arg(needed).arg(contents.width());
    if (button->fontMetrics().height() > contents.height() + 2)
        return QStringLiteral("needs %1 px of height, has %2")
            .arg(button->fontMetrics().height())
            .arg(contents.height());
    return {};
}

enum class Place { Whole, OutOfSight, Cut };

// Whether the whole widget is inside each of its parents up to top, so no
// part of its text is cut off by a panel's or the window's edge. A panel
// that lies out of sight (the options panel above the window) is not seen
// at all; a scrolled list shows the rest when scrolled.
Place placeOf(const QWidget* widget, const QWidget* top, QString* problem) {
    QRect r = widget->rect();
    for (const QWidget* w = widget; w != top && w->parentWidget(); w = w->parentWidget()) {
        r.translate(w->pos());
        const QWidget* parent = w->parentWidget();
        if (parent->objectName() == QLatin1String("qt_scrollarea_viewport"))
            return Place::Whole;
        if (!parent->rect().intersects(r))
            return Place::OutOfSight;
        if (!parent->rect().contains(r)) {
            *problem = QStringLiteral("reaches out of %1 (%2,%3 %4x%5 in %6x%7)")
                           .arg(describe(parent))
                           .arg(r.x())
                           .arg(r.y())
                           .arg(r.width())
                           .arg(r.height())
                           .arg(parent->width())
                           .arg(parent->height());
            return Place::Cut;
        }
    }
    // A bar or panel across the window lying over it (the sort bar, the
    // camera-gone panel) hides all of it or cuts it. Boxes floating over the
    // rows (the tip, the log) are closed by the user and cut nothing.
    const QWidget* own = widget;
    while (own->parentWidget() && own->parentWidget() != top)
        own = own->parentWidget();
    const QObjectList& layers = top->children();
    for (qsizetype i = layers.indexOf(const_cast<QWidget*>(own)) + 1; i > 0 && i < layers.size(); ++i) {
        const auto* layer = qobject_cast<const QWidget*>(layers[i]);
        if (!layer || !layer->isVisible() || layer->isWindow() || layer->width() < top->width() - 8)
            continue;
        const QRect covered = layer->geometry() & top->rect();
        if (!covered.intersects(r))
            continue;
        if (covered.contains(r))
            return Place::OutOfSight;
        *problem = QStringLiteral("partly covered by %1").arg(describe(layer));
        return Place::Cut;
    }
    return Place::Whole;
}

// Every text a person can see in top: the texts that do not fit.
QStringList cutTexts(const QWidget* top) {
    QStringList problems;
    int checked = 0;
    for (const QWidget* widget : top->findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->window() != top->window())
            continue;
        QString text;
        QString problem;
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            text = label->text();
            if (text.isEmpty())
                continue;
            problem = labelProblem(label);
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            text = button->text();
            if (text.isEmpty())
                continue;
            problem = buttonProblem(button);
        } else {
            continue;
        }
        QString placeProblem;
        if (placeOf(widget, top, &placeProblem) == Place::OutOfSight)
            continue;
        ++checked;
        if (problem.isEmpty())
            problem = placeProblem;
        if (!problem.isEmpty())
            problems << QStringLiteral("%1 \"%2\": %3").arg(describe(widget), text, problem);
    }
    if (checked == 0)
        problems << QStringLiteral("no text checked in %1").arg(describe(top));
    return problems;
}

// With TAVELO_TEXT_FIT_PICTURES naming a folder, each checked view is saved
// there too (scene and scale in the name), for a person to look at.
void savePicture(QWidget* top) {
    const QString folder = qEnvironmentVariable("TAVELO_TEXT_FIT_PICTURES");
    if (folder.isEmpty())
        return;
    static int number = 0;
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    top->grab().save(QStringLiteral("%1/%2-%3-scale%4.png")
                         .arg(folder, QString::fromLatin1(QTest::currentTestFunction()))
                         .arg(++number)
                         .arg(scale));
}

#define VERIFY_TEXTS_FIT(top)                                                                                          \
    do {                                                                                                               \
        savePicture(top);                                                                                              \
        const QStringList problems = cutTexts(top);                                                                    \
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("\n") + problems.join(QLatin1Char('\n'))));             \
    } while (false)

void click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton, QPoint at = {}) {
    QTest::mouseClick(widget, button, {}, at.isNull() ? widget->rect().center() : at);
}

// A click of the X server's mouse, as a person's hand makes it (a right
// click opens a context menu through the platform's request).
void clickOnScreen(QWidget* widget, QPoint at, int button = 1) {
    const QPoint global = widget->mapToGlobal(at);
    const qreal ratio = widget->devicePixelRatioF();
    const QString command = QStringLiteral("xdotool mousemove %1 %2 click %3")
                                .arg(qRound(global.x() * ratio))
                                .arg(qRound(global.y() * ratio))
                                .arg(button);
    QVERIFY(std::system(command.toLocal8Bit().constData()) == 0);
}

// A desktop without tray icons and without global hotkeys: the panels then
// show their notices too.
struct PlainDesktop {
    PlainDesktop() {
        DesktopIntegration::setTrayAvailabilityFactory([] { return std::make_unique<FakeTrayAvailability>(false); });
        setHotkeyServiceMaker([](QObject* parent) { return std::make_unique<NullHotkeyService>(parent); });
    }
    ~PlainDesktop() {
        DesktopIntegration::setTrayAvailabilityFactory([] { return std::make_unique<SystemTrayAvailability>(); });
        setHotkeyServiceMaker({});
    }
};

struct ShownWindow : PlainDesktop, WindowFixture {
    ShownWindow() {
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
    }
    void saveAs(const QString& name) {
        form->ui.newProfileName->setFocus();
        QTest::keyClicks(form->ui.newProfileName, name);
        click(form->ui.saveAsNewButton);
    }
    void openOptions() {
        click(form->ui.optionsButton);
        QTRY_COMPARE(form->ui.optionsPanel->y(), 2);
    }
};

} // namespace

class TextFitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        qInfo("scale %s, font %s", qgetenv("QT_SCALE_FACTOR").constData(), qPrintable(QApplication::font().toString()));
    }

    void theMainWindowAndTheTipShowEveryTextWhole() {
        ShownWindow w;
        QVERIFY(w.form->ui.infoPanel->isVisible());
        VERIFY_TEXTS_FIT(w.form.get());
        click(w.form->ui.infoOkButton);
        QVERIFY(!w.form->ui.infoPanel->isVisible());
        // Every camera's rows: the capture stick has few settings, the PTZ all.
        for (const char* camera : {PtzCamera, Webcam, CaptureStick}) {
            w.selectCamera(camera);
            VERIFY_TEXTS_FIT(w.form.get());
        }
    }

    // The webcam's other controls, their section opened by a click.
    void theOtherControlsShowEveryTextWhole() {
        ShownWindow w;
        click(w.form->ui.infoOkButton);
        w.selectCamera(Webcam);
        auto* fold = w.form->findChild<QAbstractButton*>(QStringLiteral("otherControlsFoldButton"));
        QVERIFY(fold && fold->isVisible());
        click(fold);
        QVERIFY(w.form->findChild<QWidget*>(QStringLiteral("otherControlsArea"))->isVisible());
        VERIFY_TEXTS_FIT(w.form.get());
    }

    void theOptionsPanelShowsEveryTextWhole() {
        ShownWindow w;
        click(w.form->ui.infoOkButton);
        w.saveAs(QStringLiteral("Desk"));
        w.openOptions();
        // The notices of this desktop are there, and whole.
        QVERIFY(w.form->ui.noTrayLabel->isVisible());
        auto* notice = w.form->ui.optionsPanel->findChild<QLabel*>(QStringLiteral("hotkeysUnsupportedLabel"));
        QVERIFY(notice && notice->isVisible());
        VERIFY_TEXTS_FIT(w.form.get());

        // The key selector, from the entry's menu.
        QListWidget* list = w.form->ui.hotkeyProfileList;
        QVERIFY(list->count() > 0);
        const QRect entry = list->visualItemRect(list->item(0));
        clickOnScreen(list->viewport(), entry.center());
        QTRY_VERIFY(list->item(0)->isSelected());
        clickOnScreen(list->viewport(), entry.center(), 3);
        QMenu* menu = w.form->ui.hotkeyMenu;
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::qWait(300);
        QAction* assign = menu->actions().value(0);
        QVERIFY(assign && assign->isEnabled());
        clickOnScreen(menu, menu->actionGeometry(assign).center());
        QTRY_VERIFY(w.form->ui.hotkeySelector->isVisible());
        VERIFY_TEXTS_FIT(w.form.get());
    }

    void theSortBarTheLogAndTheCameraGonePanelShowEveryTextWhole() {
        ShownWindow w;
        click(w.form->ui.infoOkButton);
        click(w.form->ui.sortButton);
        QTRY_COMPARE(w.form->ui.movePanel->y(), 2);
        VERIFY_TEXTS_FIT(w.form.get());
        click(w.form->ui.sortButton);
        QTRY_COMPARE(w.form->ui.movePanel->y(), -w.form->ui.movePanel->height());

        click(w.form->ui.logButton);
        QVERIFY(w.form->ui.logPanel->isVisible());
        VERIFY_TEXTS_FIT(w.form.get());
        click(w.form->ui.logButton);

        // The camera goes away; the next change finds it gone.
        w.sim.load();
        w.sim.camera(PtzCamera)["present"] = false;
        w.sim.save();
        QSlider* slider = w.slider("Brightness");
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Right);
        QTRY_VERIFY(w.form->ui.disablePanel->isVisible());
        VERIFY_TEXTS_FIT(w.form.get());
    }

    void theCameraSettingsDialogShowsEveryTextWhole() {
        ShownWindow w;
        click(w.form->ui.infoOkButton);
        bool checked = false;
        QStringList shownNames;
        int result = -1;
        Dialogs::setModalRunner([&](QDialog& dialog) {
            if (!qobject_cast<CameraSettingsDialog*>(&dialog))
                return 0;
            dialog.show();
            if (!QTest::qWaitForWindowExposed(&dialog))
                return 0;
            savePicture(&dialog);
            const QStringList problems = cutTexts(&dialog);
            checked = true;
            // The settings have the names a person reads, not the names in files.
            for (const QLabel* label : dialog.findChildren<QLabel*>())
                shownNames << label->text();
            result = static_cast<int>(problems.size());
            if (!problems.isEmpty())
                qWarning("%s", qPrintable(problems.join(QLatin1Char('\n'))));
            return 0;
        });
        click(w.form->ui.cameraDialogButton);
        QVERIFY(checked);
        QCOMPARE(result, 0);
        QVERIFY2(shownNames.contains(QStringLiteral("Backlight Compensation")), qPrintable(shownNames.join(u',')));
        QVERIFY(shownNames.contains(QStringLiteral("White Balance")));
        QVERIFY(shownNames.contains(QStringLiteral("Power Line Frequency")));
        QVERIFY(!shownNames.contains(QStringLiteral("BacklightCompensation")));
        QVERIFY(!shownNames.contains(QStringLiteral("LowLightCompensation")));
    }

    // The window has one size: the window manager offers no maximising, and
    // a double click on the title bar (the window manager's maximise) leaves
    // the window as it is.
    void theFixedSizeWindowCannotBeMaximised() {
        ShownWindow w;
        QVERIFY(!(w.form->windowHandle()->flags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w.form->windowHandle()->flags() & Qt::WindowMinimizeButtonHint);
        const QSize size = w.form->size();
        const QRect frame = w.form->frameGeometry();
        const QRect client = w.form->geometry();
        if (frame.top() == client.top())
            QSKIP("no window manager decorates the window here");
        const QPoint title((frame.left() + frame.right()) / 2, (frame.top() + client.top()) / 2);
        const QString command =
            QStringLiteral("xdotool mousemove %1 %2 click --repeat 2 --delay 80 1").arg(title.x()).arg(title.y());
        QCOMPARE(std::system(command.toLocal8Bit().constData()), 0);
        QTest::qWait(500);
        QVERIFY(!w.form->isMaximized());
        QCOMPARE(w.form->size(), size);
    }
};

QTEST_MAIN(TextFitTest)
#include "TextFitTest.moc"
