#pragma once

// What a test sees of a facade result.

#include "camera/CameraResult.h"

#include <optional>
#include <string>

namespace tavelo::test {

// "ok", or the kind of failure and the message the user sees.
inline std::string seen(const CameraOutcome& result) {
    if (result.ok())
        return "ok";
    const std::string message = result.message().empty() ? "" : ": " + result.message();
    switch (result.problem().kind) {
    case CameraFailure::Refused:
        return "refused" + message;
    case CameraFailure::CameraGone:
        return "gone" + message;
    case CameraFailure::Unavailable:
        return "unavailable" + message;
    }
    return "?";
}

// The value of an ok result; nullopt for a failed one.
template <typename T> std::optional<T> valueOf(const CameraResult<T>& result) {
    return result.ok() ? std::optional<T>(result.value()) : std::nullopt;
}

} // namespace tavelo::test
