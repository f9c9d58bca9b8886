/*
 * Holds a change callback and runs it on request; an empty one is skipped.
 */
#include "system/TUsbClass.h"

namespace tavelo {

TUsbClass::TUsbClass(std::function<void()> onChange) : m_onChange(std::move(onChange)) {}

TUsbClass::~TUsbClass() = default;

void TUsbClass::notifyChange() const {
    if (m_onChange)
        m_onChange();
}

} // namespace tavelo
