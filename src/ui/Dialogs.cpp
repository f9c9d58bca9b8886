/*
 * Puts modal boxes behind three replaceable functions held for the whole process. Each call looks
 * at its function first and, when one is set, returns without opening a Qt window; otherwise it
 * blocks in a nested event loop until the user answers. Messages and confirmations share one
 * responder, told apart by Kind.
 */
#include "ui/Dialogs.h"

#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace tavelo {

namespace {
// Built on first use, so a setter may run even during static initialisation; it starts empty,
// which tests as false.
Dialogs::Responder& responder() {
    static Dialogs::Responder r;
    return r;
}
Dialogs::ModalRunner& modalRunner() {
    static Dialogs::ModalRunner r;
    return r;
}
Dialogs::InputResponder& inputResponder() {
    static Dialogs::InputResponder r;
    return r;
}
} // namespace

std::optional<QString> Dialogs::inputBox(QWidget* parent, const QString& caption, const QString& prompt,
                                         const QString& value) {
    if (inputResponder())
        return inputResponder()(caption, prompt, value);
    // Cancel and a confirmed empty text both come back as an empty string; only ok tells them
    // apart.
    bool ok = false;
    const QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, value, &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

void Dialogs::showMessage(QWidget* parent, const QString& text) {
    if (responder()) {
        responder()(Kind::Message, text);
        return;
    }
    QMessageBox box(QMessageBox::Information, QStringLiteral("Tavelo"), text, QMessageBox::Ok, parent);
    box.exec();
}

bool Dialogs::confirm(QWidget* parent, const QString& text) {
    if (responder())
        return responder()(Kind::Confirmation, text);
    QMessageBox box(QMessageBox::Question, QStringLiteral("Tavelo"), text, QMessageBox::Yes | QMessageBox::No, parent);
    // Enter answers No, and so does Escape or closing the box, so only an explicit Yes gives true.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

int Dialogs::runModal(QDialog& dialog) {
    if (modalRunner())
        return modalRunner()(dialog);
    return dialog.exec();
}

void Dialogs::setResponder(Responder r) {
    responder() = std::move(r);
}

void Dialogs::setModalRunner(ModalRunner r) {
    modalRunner() = std::move(r);
}

void Dialogs::setInputResponder(InputResponder r) {
    inputResponder() = std::move(r);
}

} // namespace tavelo
