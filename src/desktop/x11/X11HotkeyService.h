#pragma once

// Global hotkeys on an X11 display: passive key grabs on the root window,
// received through the application's native event filter.
//
// Every hotkey is grabbed four times, with and without CapsLock and NumLock,
// so that it fires whatever the lock keys are. Grabs are checked: one that
// another client holds reports Taken. A combination the keyboard layout has
// no key for reports NotOnKeyboard, one the server keeps for itself
// (Ctrl+Alt+F1..F12, console switching) Reserved, and a repeat of an earlier
// binding's combination Duplicate, before the server is asked. A held key
// fires once: auto-repeat presses are dropped.

#include "desktop/HotkeyService.h"

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QSet>

#include <cstdint>
#include <memory>
#include <vector>

struct xcb_connection_t;

namespace tavelo {

class X11HotkeyService : public HotkeyService, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // On the application's X connection; nullptr when the application has
    // none (another platform, such as offscreen).
    static std::unique_ptr<X11HotkeyService> createForApplication(QObject* parent = nullptr);

    // Grabs on the root window of the connection's first screen; events must
    // reach this process's native event filters (the application's connection).
    // The service must go before the connection does (before the application).
    X11HotkeyService(xcb_connection_t* connection, std::uint32_t rootWindow, QObject* parent = nullptr);
    ~X11HotkeyService() override;

    QString backendName() const override { return QStringLiteral("x11"); }
    HotkeyTraits traits() const override { return {true, false, false, true}; }
    void apply(const QList<HotkeyBinding>& bindings) override;
    QList<HotkeyState> states() const override { return m_states; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Grab {
        QString id;
        std::uint8_t keycode = 0;
        std::uint16_t modifiers = 0;
    };
    struct Keymap {
        std::uint8_t minKeycode = 0;
        int keysymsPerKeycode = 0;
        std::vector<std::uint32_t> keysyms; // per keycode from minKeycode, keysymsPerKeycode columns
        std::uint16_t numLockMask = 0;
    };

    Keymap readKeymap() const;
    static std::uint8_t keycodeFor(const Keymap& keymap, std::uint32_t keysym);
    static bool switchesConsole(const Keymap& keymap, std::uint8_t keycode);
    std::vector<std::uint16_t> lockVariants(const Keymap& keymap) const;
    // Grabs one combination in all lock variants; the state says how it went.
    HotkeyState grab(const HotkeyBinding& binding, std::uint8_t keycode, std::uint16_t modifiers,
                     const std::vector<std::uint16_t>& variants);
    void ungrabAll();
    void handleKeyPress(std::uint8_t keycode, std::uint16_t state, std::uint32_t time, std::uint32_t window);
    void handleKeyRelease(std::uint8_t keycode, std::uint32_t time, std::uint32_t window);

    xcb_connection_t* m_connection;
    std::uint32_t m_root;
    std::vector<std::uint16_t> m_grabbedVariants;
    QList<Grab> m_grabs;
    QList<HotkeyState> m_states;
    // Auto-repeat filtering: keys held down, and the last release (a repeat
    // without detectable auto-repeat is a release and a press at one time).
    QSet<std::uint8_t> m_keysDown;
    std::uint8_t m_lastReleaseKeycode = 0;
    std::uint32_t m_lastReleaseTime = 0;
};

} // namespace tavelo
