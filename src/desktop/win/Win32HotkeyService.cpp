/*
 * Translates bindings into registrar requests, and the registrar's outcomes and key presses back
 * into states and signals. apply() numbers the bindings from 1 and keeps their ids in that order;
 * the press callback uses the number to look up the id.
 */
#include "desktop/win/Win32HotkeyService.h"

#include "remote/windows/Win32HotkeyRegistrar.h"

#include <vector>

namespace tavelo {

Win32HotkeyService::Win32HotkeyService(QObject* parent)
    : HotkeyService(parent), m_registrar(std::make_unique<win::Win32HotkeyRegistrar>([this](int registration) {
          // Registration 1 is index 0. The range check drops a number that the current set does
          // not have.
          if (registration >= 1 && registration <= m_idsByRegistration.size())
              emit activated(m_idsByRegistration.at(registration - 1));
      })) {}

Win32HotkeyService::~Win32HotkeyService() = default;

bool Win32HotkeyService::ready() const {
    return m_registrar->ready();
}

void Win32HotkeyService::apply(const QList<HotkeyBinding>& bindings) {
    m_idsByRegistration.clear();
    std::vector<win::HotkeyRequest> requests;
    requests.reserve(static_cast<std::size_t>(bindings.size()));
    for (const auto& binding : bindings) {
        m_idsByRegistration.append(binding.id);
        win::HotkeyRequest request;
        // Taken after the append, so the first binding gets 1 and the third gets 3.
        request.id = static_cast<int>(m_idsByRegistration.size());
        request.ctrl = binding.spec.ctrl;
        request.alt = binding.spec.alt;
        request.virtualKey = static_cast<unsigned>(binding.spec.virtualKey);
        requests.push_back(request);
    }
    const auto outcomes = m_registrar->apply(requests);

    m_states.clear();
    for (qsizetype i = 0; i < bindings.size(); ++i) {
        const auto& binding = bindings.at(i);
        // Relies on the registrar giving one outcome per request, in the order of the requests.
        const auto& outcome = outcomes.at(static_cast<std::size_t>(i));
        // BackendError is the starting value, which the Failed case keeps, adding only the error
        // number.
        HotkeyState state{binding.id, HotkeyStatus::BackendError, {}, {}};
        switch (outcome.status) {
        case win::HotkeyOutcome::Status::Registered:
            state.status = HotkeyStatus::Active;
            break;
        case win::HotkeyOutcome::Status::Taken:
            state.status = HotkeyStatus::Taken;
            state.detail = QStringLiteral("Windows error %1").arg(outcome.error);
            break;
        case win::HotkeyOutcome::Status::Duplicate:
            state.status = HotkeyStatus::Duplicate;
            // The detail names the first earlier binding with the same keys: if bindings 0 and 2
            // match, the state of 2 carries the id of 0.
            for (qsizetype j = 0; j < i; ++j)
                if (bindings.at(j).spec.sameCombination(binding.spec)) {
                    state.detail = bindings.at(j).id;
                    break;
                }
            break;
        case win::HotkeyOutcome::Status::Failed:
            state.detail = QStringLiteral("Windows error %1").arg(outcome.error);
            break;
        }
        m_states.append(state);
    }
    emit statesChanged(m_states);
}

} // namespace tavelo
