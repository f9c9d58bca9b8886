#pragma once

// The backend for desktops (and platforms such as offscreen) where no
// application can register global hotkeys: every binding is Unsupported.

#include "desktop/HotkeyService.h"

namespace tavelo {

class NullHotkeyService : public HotkeyService {
    Q_OBJECT
public:
    using HotkeyService::HotkeyService;

    QString backendName() const override { return QStringLiteral("none"); }
    HotkeyTraits traits() const override { return {false, false, false, true}; }
    void apply(const QList<HotkeyBinding>& bindings) override;
    QList<HotkeyState> states() const override { return m_states; }

private:
    QList<HotkeyState> m_states;
};

} // namespace tavelo
