/*
 * Stores the message callback and records that init() was called; init() registers no keys.
 */
#include "remote/GlobalHotkeys.h"

namespace tavelo {

GlobalHotkeys::GlobalHotkeys(std::function<void(int)> messageProc) : m_messageProc(std::move(messageProc)) {}

GlobalHotkeys::~GlobalHotkeys() = default;

void GlobalHotkeys::init() {
    m_initialised = true;
}

} // namespace tavelo
