#pragma once

// The window's message boxes, confirmations and modal dialogs go through
// here, so that tests can answer them instead of a user.

#include <QString>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace tavelo {

class Dialogs {
public:
    enum class Kind { Message, Confirmation };
    // A scripted answer: true means OK / Yes.
    using Responder = std::function<bool(Kind kind, const QString& text)>;
    // Runs in place of QDialog::exec; returns the dialog's result code.
    using ModalRunner = std::function<int(QDialog& dialog)>;
    // A scripted input box: the text entered, nullopt for Cancel.
    using InputResponder =
        std::function<std::optional<QString>(const QString& caption, const QString& prompt, const QString& value)>;

    // A modal information box with an OK button.
    static void showMessage(QWidget* parent, const QString& text);
    // A modal question with the buttons Yes and No; true for Yes.
    static bool confirm(QWidget* parent, const QString& text);
    // An input box with a caption, a prompt and the text it starts with; the
    // text the user confirmed (possibly empty), nullopt on Cancel.
    static std::optional<QString> inputBox(QWidget* parent, const QString& caption, const QString& prompt,
                                           const QString& value);
    // Runs a modal dialog of the window.
    static int runModal(QDialog& dialog);

    // Test hooks; an empty function restores the real dialogs.
    static void setResponder(Responder responder);
    static void setModalRunner(ModalRunner runner);
    static void setInputResponder(InputResponder responder);
};

} // namespace tavelo
