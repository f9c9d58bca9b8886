#include "desktop/NullHotkeyService.h"

namespace tavelo {

void NullHotkeyService::apply(const QList<HotkeyBinding>& bindings) {
    m_states.clear();
    for (const auto& binding : bindings)
        m_states.append({binding.id, HotkeyStatus::Unsupported, {}, {}});
    emit statesChanged(m_states);
}

} // namespace tavelo
