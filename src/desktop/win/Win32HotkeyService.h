#pragma once

// Global hotkeys on Windows: the hotkey service over Win32HotkeyRegistrar.
// The registrar's message-only window lives on the GUI thread, whose Qt event
// loop dispatches its WM_HOTKEY messages; a press reaches activated() with
// the binding's id. MOD_NOREPEAT keeps a held key from firing again.

#include "desktop/HotkeyService.h"

#include <memory>

namespace tavelo {

namespace win {
class Win32HotkeyRegistrar;
}

class Win32HotkeyService : public HotkeyService {
    Q_OBJECT
public:
    explicit Win32HotkeyService(QObject* parent = nullptr);
    ~Win32HotkeyService() override;

    // False when the message window could not be made (no desktop).
    bool ready() const;

    QString backendName() const override { return QStringLiteral("win32"); }
    HotkeyTraits traits() const override { return {true, false, false, true}; }
    void apply(const QList<HotkeyBinding>& bindings) override;
    QList<HotkeyState> states() const override { return m_states; }

private:
    std::unique_ptr<win::Win32HotkeyRegistrar> m_registrar;
    QList<HotkeyState> m_states;
    // The binding id of each registration id handed to the registrar (its
    // index here plus one; the registrar's ids start at 1).
    QList<QString> m_idsByRegistration;
};

} // namespace tavelo
