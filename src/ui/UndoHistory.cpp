/*
 * Keeps a camera's numbered undo steps, records its settings into them and writes the difference
 * between two steps back to the camera. Step 1 is the baseline, held apart from the later steps so
 * that it survives when old ones fall out. newStep hands out a block that recordSnapshot fills;
 * applyStepDifference later compares two such blocks and writes just the properties that differ.
 */
#include "ui/UndoHistory.h"

#include "camera/CameraControl.h"

namespace tavelo {

TCamControlBlock& UndoHistory::newStep() {
    // Step n from 2 on sits at index n - 2 of m_later. From step 3 of 5 the index becomes 4,
    // m_later is cut to steps 2 and 3, and the new step 4 is the last.
    ++m_index;
    if (m_index == 1) {
        m_later.clear();
        m_max = 1;
        m_baseline = TCamControlBlock{};
        return m_baseline;
    }
    // Drop the redo steps after the current one.
    m_later.resize(static_cast<std::size_t>(m_index - 2));
    // When full, the oldest step after the baseline goes: the later steps move down one number and
    // the new one again gets number Capacity.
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

const TCamControlBlock& UndoHistory::step(std::int32_t n) const {
    return n <= 1 ? m_baseline : m_later[static_cast<std::size_t>(n - 2)];
}

void recordSnapshot(CameraControl& facade, CamIndex cam, const TCamSupportInfo& support, TCamControlBlock& step) {
    for (PropNo no = FirstProperty; no <= LastProperty; ++no) {
        auto& feature = step[no];
        feature.FeatureNumber = static_cast<std::int8_t>(no);
        if (!support[static_cast<std::size_t>(no)].supported) {
            feature.FeatureSupported = false;
            continue;
        }
        feature.FeatureSupported = true;
        if (no == prop::LowLightCompensation) {
            feature.FeatureAutoCapable = false;
            try {
                feature.FeatureValue = facade.GetPropertyValue(cam, no);
            } catch (const std::exception&) {
                // Marked unsupported, so applyStepDifference leaves low light alone when this step
                // is the current one.
                feature.FeatureValue = 0;
                feature.FeatureSupported = false;
            }
            continue;
        }
        feature.FeatureAutoCapable = true;
        if (auto reading = facade.ReadProperty(cam, no)) { // value and AUTO state in one driver call
            feature.FeatureValue = reading->value;
            feature.FeatureAutoSet = reading->inAuto();
        } else {
            feature.FeatureValue = facade.GetPropertyValue(cam, no);
            feature.FeatureAutoSet = facade.GetPropertyAuto(cam, no);
        }
    }
}

void applyStepDifference(CameraControl& facade, CamIndex cam, const TCamControlBlock& current,
                         const TCamControlBlock& target, UndoDirection direction,
                         const std::function<void(std::chrono::milliseconds)>& pause) {
    for (PropNo no = FirstProperty; no <= LastProperty; ++no) {
        if (!facade.IsPropertySupported(cam, no))
            continue;
        const auto& now = current[no];
        const auto& then = target[no];
        if (no == prop::LowLightCompensation) {
            if (!now.FeatureSupported || now.FeatureValue == then.FeatureValue)
                continue;
            try {
                facade.SetPropertyValue(cam, no, then.FeatureValue);
                if (direction == UndoDirection::Undo)
                    pause(std::chrono::milliseconds(100));
            } catch (const std::exception&) {
                // Low-light errors are ignored both ways.
            }
            continue;
        }
        // AUTO is switched before the value, and either is written only when it differs: going
        // from 40 with AUTO off to 40 with AUTO on writes AUTO alone.
        if (now.FeatureAutoCapable && now.FeatureAutoSet != then.FeatureAutoSet) {
            facade.SetPropertyAuto(cam, no, then.FeatureAutoSet);
            if (direction == UndoDirection::Redo)
                pause(std::chrono::milliseconds(499));
        }
        if (now.FeatureValue != then.FeatureValue)
            facade.SetPropertyValue(cam, no, then.FeatureValue);
    }
}

} // namespace tavelo
