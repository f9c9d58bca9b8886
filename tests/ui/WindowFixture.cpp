/*
 * Runs a main window on simulated cameras, with its dialogs answered by the test. The constructor
 * puts the home folder, camera data, program arguments and dialog answers in place before start()
 * builds the window, so whatever the window asks for while starting is already under the test's
 * control. The destructor removes the window first, then the dialog hooks that point back into the
 * fixture.
 */
#include "WindowFixture.h"

#include "system/ProgramArgs.h"

#include "ui/LogPanel.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QtTest>

namespace tavelo::test {

WindowFixture::WindowFixture(const std::function<void(SimFile&)>& edit) {
    home.setIn(homeEnv);
    if (edit) {
        edit(sim);
        sim.save();
    }
    sim.activate();
    setProgramArgs(std::vector<std::string>{});
    // Each text is recorded; a plain message is confirmed whatever answer holds, other kinds
    // return answer.
    Dialogs::setResponder([this](Dialogs::Kind kind, const QString& text) {
        messages << text;
        return kind == Dialogs::Kind::Message || answer;
    });
    Dialogs::setInputResponder([this](const QString& caption, const QString& prompt, const QString& value) {
        return input ? input(caption, prompt, value) : std::optional<QString>(value);
    });
    start();
}

WindowFixture::~WindowFixture() {
    form.reset();
    Dialogs::setResponder({});
    Dialogs::setModalRunner({});
    Dialogs::setInputResponder({});
}

void WindowFixture::start() {
    // Closes the old window first: the assignment below builds the new one before it replaces the
    // old pointer, so both would exist at once.
    form.reset();
    form = std::make_unique<MainWindow>(facade);
    form->showAtStart();
    QCoreApplication::processEvents();
}

void WindowFixture::selectCamera(const QString& name) {
    const int index = form->ui.cameraCombo->findText(name);
    QVERIFY2(index >= 0, qPrintable(name));
    form->ui.cameraCombo->setCurrentIndex(index);
    QCoreApplication::processEvents();
}

QSlider* WindowFixture::slider(const char* property) const {
    return form->findChild<QSlider*>(QString::fromLatin1(property) + QStringLiteral("Slider"));
}

QLabel* WindowFixture::valueLabel(const char* property) const {
    return form->findChild<QLabel*>(QString::fromLatin1(property) + QStringLiteral("Value"));
}

QWidget* WindowFixture::row(const char* property) const {
    return form->findChild<QWidget*>(QString::fromLatin1(property) + QStringLiteral("Row"));
}

QString WindowFixture::log() const {
    return form->ui.logPanel->memo()->toPlainText();
}

long WindowFixture::cameraValue(const char* camera, const char* property, const char* field) {
    // Reads the simulation afresh; a missing field comes back as -999.
    sim.load();
    return sim.property(camera, property).value(field, -999L);
}

} // namespace tavelo::test
