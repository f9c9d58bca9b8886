/*
 * Takes over a message callback at construction and records in init() that it was called.
 */
#include "remote/TWinGlobalHotkeyHandler.h"

namespace tavelo {

TWinGlobalHotkeyHandler::TWinGlobalHotkeyHandler(std::function<void(int)> messageProc)
    : m_messageProc(std::move(messageProc)) {}

TWinGlobalHotkeyHandler::~TWinGlobalHotkeyHandler() = default;

void TWinGlobalHotkeyHandler::init() {
    m_initialised = true;
}

} // namespace tavelo
