#pragma once

// A hotkey service for window tests: records every apply(), reports the
// states a test chooses, and presses a binding on request.

#include "desktop/HotkeyService.h"

#include <QHash>

namespace tavelo::test {

class FakeHotkeyService : public HotkeyService {
public:
    using HotkeyService::HotkeyService;

    QString backendName() const override { return QStringLiteral("fake"); }
    HotkeyTraits traits() const override { return m_traits; }
    void apply(const QList<HotkeyBinding>& bindings) override {
        m_applied.append(bindings);
        m_states.clear();
        QHash<QString, QString> firstWith; // hotkey text -> the id of the first binding with it
        for (const auto& binding : bindings) {
            const QString text = QString::fromStdString(tavelo::hotkeyText(binding.spec));
            // As the desktops' services do: a combination of an earlier binding is not asked for again.
            if (firstWith.contains(text)) {
                m_states.append({binding.id, HotkeyStatus::Duplicate, {}, firstWith.value(text)});
                continue;
            }
            firstWith.insert(text, binding.id);
            m_states.append({binding.id, m_refused.value(text, HotkeyStatus::Active), {}, {}});
        }
        emit statesChanged(m_states);
    }
    QList<HotkeyState> states() const override { return m_states; }

    // Every apply() so far, oldest first.
    const QList<QList<HotkeyBinding>>& appliedSets() const { return m_applied; }
    QList<HotkeyBinding> currentBindings() const {
        return m_applied.isEmpty() ? QList<HotkeyBinding>() : m_applied.last();
    }
    // From the next apply() on, a binding with this hotkey text gets status.
    void refuse(const QString& text, HotkeyStatus status) { m_refused.insert(text, status); }
    void setTraits(HotkeyTraits traits) { m_traits = traits; }
    // Emits activated(id), as a key press would; also for ids that are not
    // bound, so tests can check they are ignored.
    void press(const QString& id) { emit activated(id); }
    // Presses the binding with this hotkey text; false when none is bound.
    bool pressHotkey(const QString& text) {
        for (const auto& binding : currentBindings())
            if (QString::fromStdString(tavelo::hotkeyText(binding.spec)) == text) {
                emit activated(binding.id);
                return true;
            }
        return false;
    }

private:
    QList<QList<HotkeyBinding>> m_applied;
    QList<HotkeyState> m_states;
    QHash<QString, HotkeyStatus> m_refused;
    HotkeyTraits m_traits;
};

} // namespace tavelo::test
