#pragma once

// What a camera operation of the facade answers. Every facade operation that
// asks a driver answers a CameraResult (CameraOutcome when it has no value):
// either ok, with the value, or failed, with why and the message the user
// sees. The facade raises nothing; the device layer's errors become results
// at the facade and nowhere else.
//
//   ok           the operation did what was asked; value() holds the answer.
//   Refused      the camera is there but refused this one call (a value out of
//                its range, a setting it cannot switch); the next call may work.
//   CameraGone   the camera itself is gone (unplugged, taken away, not found):
//                nothing more can be asked of it until the list is built again.
//   Unavailable  nothing was asked of a driver: the index is outside the camera
//                list, the number is no property, or the camera lacks it.
//
// message() is the text the user sees (a driver's own message, passed on as
// the driver gave it); empty when ok.

#include <optional>
#include <string>
#include <utility>

namespace tavelo {

enum class CameraFailure { Refused, CameraGone, Unavailable };

struct CameraProblem {
    CameraFailure kind = CameraFailure::Refused;
    std::string message;
};

class [[nodiscard]] CameraOutcome {
public:
    CameraOutcome() = default; // ok
    CameraOutcome(CameraProblem problem) : m_problem(std::move(problem)) {}

    static CameraOutcome failure(CameraFailure kind, std::string message = {}) {
        return CameraProblem{kind, std::move(message)};
    }

    bool ok() const { return !m_problem; }
    bool failed() const { return m_problem.has_value(); }
    bool refused() const { return m_problem && m_problem->kind == CameraFailure::Refused; }
    bool cameraGone() const { return m_problem && m_problem->kind == CameraFailure::CameraGone; }
    bool unavailable() const { return m_problem && m_problem->kind == CameraFailure::Unavailable; }
    // A driver answered with an error (Refused or CameraGone).
    bool driverFailed() const { return refused() || cameraGone(); }
    const std::string& message() const {
        static const std::string none;
        return m_problem ? m_problem->message : none;
    }
    // The failure as it stands; only for a failed outcome.
    const CameraProblem& problem() const { return *m_problem; }

private:
    std::optional<CameraProblem> m_problem;
};

// An outcome with the value of an ok answer. Converts to CameraOutcome (the
// value dropped) where only ok or failed matters.
template <typename T> class [[nodiscard]] CameraResult : public CameraOutcome {
public:
    CameraResult(T value) : m_value(std::move(value)) {}
    CameraResult(CameraProblem problem) : CameraOutcome(std::move(problem)) {}
    CameraResult(const CameraOutcome& failure) : CameraOutcome(failure) {}

    // Only for an ok result.
    const T& value() const { return *m_value; }
    const T& operator*() const { return *m_value; }
    const T* operator->() const { return &*m_value; }
    // The value when ok, else fallback.
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }

private:
    std::optional<T> m_value;
};

} // namespace tavelo
