/*
 * Grabs hotkeys on the X root window and recognizes their presses in the application's native
 * event stream. apply() releases the old grabs, reads the keyboard mapping, and gives each binding
 * a state, grabbing those that pass its checks. Key events then arrive through
 * nativeEventFilter(), which hands them to the press and release handlers; these compare them with
 * m_grabs and tell a fresh press from a repeat. The service uses Qt's own connection, which has to
 * outlive it because the destructor still sends ungrab requests.
 */
#include "desktop/x11/X11HotkeyService.h"

#include "remote/HotkeyKeysyms.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>

#include <xcb/xcb.h>

#include <cstdlib>

namespace tavelo {

namespace {
constexpr std::uint32_t kKeysymNumLock = 0xff7f;
// XF86Switch_VT_1 .. XF86Switch_VT_12: the server switches consoles on these.
constexpr std::uint32_t kKeysymSwitchVtFirst = 0x1008fe01;
constexpr std::uint32_t kKeysymSwitchVtLast = 0x1008fe0c;
// The modifiers a hotkey is matched on; lock and group bits are ignored.
constexpr std::uint16_t kMatchedModifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
// The X error for a key combination that another client has already grabbed.
constexpr std::uint8_t kBadAccess = 10;

std::uint16_t modifiersOf(const HotkeySpec& spec) {
    std::uint16_t modifiers = 0;
    if (spec.ctrl)
        modifiers |= XCB_MOD_MASK_CONTROL;
    if (spec.alt)
        modifiers |= XCB_MOD_MASK_1;
    return modifiers;
}
} // namespace

// Null when the application has no GUI, does not run on X11 (as on Wayland), or the server reports
// no screen. The grabs go on the root window of the first screen.
std::unique_ptr<X11HotkeyService> X11HotkeyService::createForApplication(QObject* parent) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return nullptr;
    xcb_connection_t* connection = x11->connection();
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    if (!screens.rem)
        return nullptr;
    return std::make_unique<X11HotkeyService>(connection, screens.data->root, parent);
}

X11HotkeyService::X11HotkeyService(xcb_connection_t* connection, std::uint32_t rootWindow, QObject* parent)
    : HotkeyService(parent), m_connection(connection), m_root(rootWindow) {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotkeyService::~X11HotkeyService() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    ungrabAll();
}

// Asks the server and waits for both replies. If the first one fails, the keysym list stays empty,
// keycodeFor() finds nothing, and apply() reports the bindings it looks up as NotOnKeyboard.
X11HotkeyService::Keymap X11HotkeyService::readKeymap() const {
    Keymap keymap;
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    keymap.minKeycode = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    if (auto* reply = xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, static_cast<std::uint8_t>(count)),
            nullptr)) {
        keymap.keysymsPerKeycode = reply->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        keymap.keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
        std::free(reply);
    }
    // NumLock's modifier bit: the modifier whose keys include NumLock.
    const std::uint8_t numLock = keycodeFor(keymap, kKeysymNumLock);
    if (auto* reply = xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr)) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
        const int perModifier = reply->keycodes_per_modifier;
        // The reply has eight rows, one per modifier from Shift to Mod5. NumLock in row 4 gives 1
        // << 4 = 0x10, which is Mod2. Unused slots hold 0, so a keyboard without NumLock must skip
        // the search or it would match one of them.
        for (int modifier = 0; modifier < 8 && numLock; ++modifier)
            for (int i = 0; i < perModifier; ++i)
                if (codes[modifier * perModifier + i] == numLock)
                    keymap.numLockMask = static_cast<std::uint16_t>(1u << modifier);
        std::free(reply);
    }
    return keymap;
}

// The list holds a fixed number of keysyms for each keycode in turn, so dividing the index gives
// the key: with 7 per key and a minimum of 8, index 200 is 8 + 28 = 36. The first key with the
// keysym in any column wins. 0 means not found and must not reach a grab, where X reads it as any
// key.
std::uint8_t X11HotkeyService::keycodeFor(const Keymap& keymap, std::uint32_t keysym) {
    if (keymap.keysymsPerKeycode <= 0)
        return 0;
    const std::size_t per = static_cast<std::size_t>(keymap.keysymsPerKeycode);
    for (std::size_t i = 0; i < keymap.keysyms.size(); ++i)
        if (keymap.keysyms[i] == keysym)
            return static_cast<std::uint8_t>(keymap.minKeycode + i / per);
    return 0;
}

// Looks through all columns of the key, since the switching keysym sits on another level than the
// plain one. The keycode must come from keycodeFor() and not be 0, or the subtraction would leave
// the list.
bool X11HotkeyService::switchesConsole(const Keymap& keymap, std::uint8_t keycode) {
    const std::size_t per = static_cast<std::size_t>(keymap.keysymsPerKeycode);
    const std::size_t first = static_cast<std::size_t>(keycode - keymap.minKeycode) * per;
    for (std::size_t i = first; i < first + per && i < keymap.keysyms.size(); ++i)
        if (keymap.keysyms[i] >= kKeysymSwitchVtFirst && keymap.keysyms[i] <= kKeysymSwitchVtLast)
            return true;
    return false;
}

// The server compares modifiers exactly, so a hotkey needs one grab for each state of CapsLock and
// NumLock. With NumLock at 0x10 the variants are 0, 0x02, 0x10 and 0x12.
std::vector<std::uint16_t> X11HotkeyService::lockVariants(const Keymap& keymap) const {
    std::vector<std::uint16_t> variants = {0, XCB_MOD_MASK_LOCK};
    if (keymap.numLockMask && keymap.numLockMask != XCB_MOD_MASK_LOCK) {
        variants.push_back(keymap.numLockMask);
        variants.push_back(static_cast<std::uint16_t>(keymap.numLockMask | XCB_MOD_MASK_LOCK));
    }
    return variants;
}

// Releases each grab with the variants it was made with, so m_grabbedVariants may change only
// after this has run.
void X11HotkeyService::ungrabAll() {
    for (const auto& grab : m_grabs)
        for (const std::uint16_t variant : m_grabbedVariants)
            xcb_ungrab_key(m_connection, grab.keycode, m_root, static_cast<std::uint16_t>(grab.modifiers | variant));
    if (!m_grabs.isEmpty())
        xcb_flush(m_connection);
    m_grabs.clear();
    // The release of a key held now may never arrive, and a leftover entry would make its next
    // press look like a repeat.
    m_keysDown.clear();
}

HotkeyState X11HotkeyService::grab(const HotkeyBinding& binding, std::uint8_t keycode, std::uint16_t modifiers,
                                   const std::vector<std::uint16_t>& variants) {
    std::vector<xcb_void_cookie_t> cookies;
    // All requests are sent before the first check, so the variants do not each cost a separate
    // wait for the server.
    for (const std::uint16_t variant : variants)
        cookies.push_back(xcb_grab_key_checked(m_connection, 0, m_root, static_cast<std::uint16_t>(modifiers | variant),
                                               keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    std::vector<bool> granted;
    int errorCode = 0;
    for (const auto& cookie : cookies) {
        xcb_generic_error_t* error = xcb_request_check(m_connection, cookie);
        granted.push_back(error == nullptr);
        if (error) {
            // BadAccess wins over other errors, so a combination held elsewhere is reported as
            // Taken whichever variant failed first.
            if (!errorCode || error->error_code == kBadAccess)
                errorCode = error->error_code;
            std::free(error);
        }
    }
    // Recorded only when all variants were granted, which is what ungrabAll() assumes.
    if (!errorCode) {
        m_grabs.append({binding.id, keycode, modifiers});
        return {binding.id, HotkeyStatus::Active, {}, {}};
    }
    // Half a hotkey would work with some lock states only: give back what was granted.
    for (std::size_t i = 0; i < variants.size(); ++i)
        if (granted[i])
            xcb_ungrab_key(m_connection, keycode, m_root, static_cast<std::uint16_t>(modifiers | variants[i]));
    xcb_flush(m_connection);
    if (errorCode == kBadAccess)
        return {binding.id, HotkeyStatus::Taken, {}, QStringLiteral("X error BadAccess (10)")};
    return {binding.id, HotkeyStatus::BackendError, {}, QStringLiteral("X error %1").arg(errorCode)};
}

// Replaces the whole set. The checks run in a fixed order: duplicate, key not on the keyboard,
// reserved for console switching, and only then the grab. States are appended in the order of the
// bindings, one for each.
void X11HotkeyService::apply(const QList<HotkeyBinding>& bindings) {
    ungrabAll();
    m_states.clear();
    // Read anew each time, so a layout changed since the last call is taken into account.
    const Keymap keymap = readKeymap();
    m_grabbedVariants = lockVariants(keymap);
    QList<const HotkeyBinding*> earlier;
    for (const auto& binding : bindings) {
        const HotkeyBinding* first = nullptr;
        // Duplicates have to be found here, because the server lets the same client grab a
        // combination twice without an error. Earlier bindings count even if their own grab
        // failed.
        for (const auto* other : earlier)
            if (other->spec.sameCombination(binding.spec)) {
                first = other;
                break;
            }
        earlier.append(&binding);
        if (first) {
            m_states.append({binding.id, HotkeyStatus::Duplicate, {}, first->id});
            continue;
        }
        const auto keysym = x11KeysymFor(binding.spec.virtualKey);
        const std::uint8_t keycode = keysym ? keycodeFor(keymap, *keysym) : 0;
        if (!keycode) {
            m_states.append({binding.id, HotkeyStatus::NotOnKeyboard, {}, {}});
            continue;
        }
        if (binding.spec.ctrl && binding.spec.alt && switchesConsole(keymap, keycode)) {
            m_states.append({binding.id, HotkeyStatus::Reserved, {}, {}});
            continue;
        }
        m_states.append(grab(binding, keycode, modifiersOf(binding.spec), m_grabbedVariants));
    }
    xcb_flush(m_connection);
    emit statesChanged(m_states);
}

bool X11HotkeyService::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || m_grabs.isEmpty())
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client; the lower seven hold the type.
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == XCB_KEY_PRESS) {
        const auto* key = static_cast<const xcb_key_press_event_t*>(message);
        handleKeyPress(key->detail, key->state, key->time, key->event);
    } else if (type == XCB_KEY_RELEASE) {
        const auto* key = static_cast<const xcb_key_release_event_t*>(message);
        handleKeyRelease(key->detail, key->time, key->event);
    }
    return false; // others may want the event too
}

void X11HotkeyService::handleKeyPress(std::uint8_t keycode, std::uint16_t state, std::uint32_t time,
                                      std::uint32_t window) {
    // Grabbed keys are reported on the root window; ordinary typing in the program's own windows
    // carries another window and is left alone.
    if (window != m_root)
        return;
    // Ctrl+Alt with NumLock on arrives as 0x1c and is reduced to 0x0c, the value stored in the
    // grab. Shift or Super stays in and prevents a match.
    const std::uint16_t modifiers = state & kMatchedModifiers;
    for (const auto& grab : m_grabs) {
        if (grab.keycode != keycode || grab.modifiers != modifiers)
            continue;
        // A held key may repeat as presses alone, which m_keysDown catches, or as release and
        // press pairs with equal times. A release at 5000 followed by a press at 5000 is a repeat;
        // a press at 5030 is a new one.
        const bool repeat =
            m_keysDown.contains(keycode) || (keycode == m_lastReleaseKeycode && time == m_lastReleaseTime);
        m_keysDown.insert(keycode);
        if (repeat)
            return;
        // Delivered from the event loop, not from inside the native filter.
        const QString id = grab.id;
        // The id is captured by value, since an apply() before delivery may replace m_grabs. The
        // queued call is dropped if the service is destroyed first.
        QMetaObject::invokeMethod(
            this, [this, id] { emit activated(id); }, Qt::QueuedConnection);
        return;
    }
}

void X11HotkeyService::handleKeyRelease(std::uint8_t keycode, std::uint32_t time, std::uint32_t window) {
    if (window != m_root)
        return;
    // Modifiers are not compared, as Ctrl or Alt may have been let go before the key itself.
    m_keysDown.remove(keycode);
    m_lastReleaseKeycode = keycode;
    m_lastReleaseTime = time;
}

} // namespace tavelo
