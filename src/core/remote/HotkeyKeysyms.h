#pragma once

// How the key table's virtual-key codes are named on Linux desktops: X11
// keysyms for key grabs, and the trigger texts of the desktop portal's
// global shortcuts (modifiers and an xkbcommon keysym name).

#include "remote/HotkeyText.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tavelo {

// The keysym of a key of the table (letters as their lower-case keysym, the
// keypad digits as KP_0..KP_9); nullopt for a code outside the table.
std::optional<std::uint32_t> x11KeysymFor(int virtualKey);
// The preferred trigger for the portal: "CTRL+ALT+a", "ALT+KP_3", "F5",
// "Left".
std::string portalTriggerFor(const HotkeySpec& spec);

} // namespace tavelo
