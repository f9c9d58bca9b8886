#include "profiles/UndoHistory.h"

#include "camera/CameraControl.h"

namespace tavelo {

CameraSnapshot& UndoHistory::newStep() {
    ++m_index;
    if (m_index == 1) {
        m_later.clear();
        m_max = 1;
        m_baseline = CameraSnapshot{};
        return m_baseline;
    }
    // Drop the redo steps after the current one.
    m_later.resize(static_cast<std::size_t>(m_index - 2));
    if (m_index > Capacity) {
        m_later.pop_front();
        m_index = Capacity;
    }
    m_max = m_index;
    return m_later.emplace_back();
}

void UndoHistory::clear() {
    m_later.clear();
    m_later.shrink_to_fit();
    m_index = 0;
    m_max = 0;
}

const CameraSnapshot& UndoHistory::step(std::int32_t n) const {
    return n <= 1 ? m_baseline : m_later[static_cast<std::size_t>(n - 2)];
}

void recordSnapshot(CameraControl& facade, CamIndex cam, const CameraSupport& support, CameraSnapshot& step) {
    for (PropNo no = FirstProperty; no <= LastProperty; ++no) {
        auto& feature = step[no];
        feature.number = static_cast<std::int8_t>(no);
        if (!support[no].supported) {
            feature.supported = false;
            continue;
        }
        feature.supported = true;
        if (no == prop::LowLightCompensation) {
            feature.autoCapable = false;
            try {
                feature.value = facade.propertyValue(cam, no);
            } catch (const std::exception&) {
                feature.value = 0;
                feature.supported = false;
            }
            continue;
        }
        feature.autoCapable = true;
        if (auto reading = facade.readProperty(cam, no)) { // value and AUTO state in one driver call
            feature.value = reading->value;
            feature.autoOn = reading->inAuto();
        } else {
            feature.value = facade.propertyValue(cam, no);
            feature.autoOn = facade.propertyAuto(cam, no);
        }
    }
}

void applyStepDifference(CameraControl& facade, CamIndex cam, const CameraSnapshot& current,
                         const CameraSnapshot& target, UndoDirection direction,
                         const std::function<void(std::chrono::milliseconds)>& pause) {
    for (PropNo no = FirstProperty; no <= LastProperty; ++no) {
        if (!facade.isPropertySupported(cam, no))
            continue;
        const auto& now = current[no];
        const auto& then = target[no];
        if (no == prop::LowLightCompensation) {
            if (!now.supported || now.value == then.value)
                continue;
            try {
                facade.setPropertyValue(cam, no, then.value);
                if (direction == UndoDirection::Backward)
                    pause(std::chrono::milliseconds(100));
            } catch (const std::exception&) {
                // Low-light errors are ignored both ways.
            }
            continue;
        }
        if (now.autoCapable && now.autoOn != then.autoOn) {
            facade.setPropertyAuto(cam, no, then.autoOn);
            if (direction == UndoDirection::Forward)
                pause(std::chrono::milliseconds(499));
        }
        if (now.value != then.value)
            facade.setPropertyValue(cam, no, then.value);
    }
}

} // namespace tavelo
