#pragma once

// Input as a person gives it, for window tests built with
// QTEST_QPA_MOUSE_HANDLING: mouse events enter through the window, so they
// reach whatever control is on top at that point, a right click opens the
// context menu the way the window system's does, and keys go to the control
// that has the focus.

#ifndef QTEST_QPA_MOUSE_HANDLING
#error "PersonInput.h needs QTEST_QPA_MOUSE_HANDLING (see tests/ui/CMakeLists.txt)"
#endif

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <QWindow>
#include <QtTest>

namespace tavelo::test {

// A left click on the widget (its centre by default).
inline void click(QWidget* widget, QPoint at = {}) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
}

// A right click; the context menu it opens is shown when this returns.
inline void rightClick(QWidget* widget, QPoint at = {}) {
    QTest::mouseClick(widget, Qt::RightButton, {}, at.isNull() ? widget->rect().center() : at);
}

// A key pressed and released: it goes where the keyboard goes now, to the
// open popup menu or to the control with the focus in the active window.
inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* popup = QApplication::activePopupWidget();
    QWidget* target = popup ? popup : QApplication::activeWindow();
    QTEST_ASSERT(target);
    QTest::keyClick(target->windowHandle(), key, modifiers);
}

// Text typed on the keyboard.
inline void type(const QString& text) {
    for (const QChar c : text) {
        QWidget* popup = QApplication::activePopupWidget();
        QWidget* target = popup ? popup : QApplication::activeWindow();
        QTEST_ASSERT(target);
        const QString key = c.toUpper();
        QTest::sendKeyEvent(QTest::Click, target->windowHandle(), static_cast<Qt::Key>(key.at(0).unicode()), QString(c),
                            {});
    }
}

// Chooses the item of an open menu with a click on it.
inline bool chooseByMouse(QMenu* menu, QAction* item) {
    if (!menu->isVisible() || !item)
        return false;
    QTest::mouseMove(menu, menu->actionGeometry(item).center());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    return true;
}

// Chooses the item of an open menu with Down until it is the active one,
// then Return. False when Down never reaches it (it is disabled).
inline bool chooseByKeys(QMenu* menu, QAction* item) {
    if (!menu->isVisible() || !item)
        return false;
    for (int i = 0; i <= menu->actions().size() && menu->activeAction() != item; ++i)
        press(Qt::Key_Down);
    if (menu->activeAction() != item)
        return false;
    press(Qt::Key_Return);
    return true;
}

} // namespace tavelo::test
