/*
 * Keeps the handler given at construction and calls it on notifyChange; an empty handler is
 * skipped.
 */
#include "system/UsbWatcher.h"

namespace tavelo {

UsbWatcher::UsbWatcher(std::function<void()> onChange) : m_onChange(std::move(onChange)) {}

UsbWatcher::~UsbWatcher() = default;

void UsbWatcher::notifyChange() const {
    if (m_onChange)
        m_onChange();
}

} // namespace tavelo
