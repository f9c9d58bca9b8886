#pragma once

#include <cstdint>

namespace tavelo {

// Result codes of the camera stack primitives. They are the codes the
// Windows camera stack uses, so every stack answers with the same numbers and
// the shared layer above the stacks reads them one way.
using HResult = std::int32_t;

namespace hr {

constexpr HResult fromUnsigned(std::uint32_t code) {
    return static_cast<HResult>(code);
}

inline constexpr HResult Ok = 0;
inline constexpr HResult False = 1;
inline constexpr HResult NotImpl = fromUnsigned(0x80004001u);
inline constexpr HResult NoInterface = fromUnsigned(0x80004002u);
inline constexpr HResult Fail = fromUnsigned(0x80004005u);
inline constexpr HResult AccessDenied = fromUnsigned(0x80070005u);
inline constexpr HResult GenFailure = fromUnsigned(0x8007001Fu);
inline constexpr HResult InvalidArg = fromUnsigned(0x80070057u);
inline constexpr HResult Busy = fromUnsigned(0x800700AAu);
inline constexpr HResult DeviceNotConnected = fromUnsigned(0x8007048Fu); // device gone
inline constexpr HResult PropIdUnsupported = fromUnsigned(0x80070490u);
inline constexpr HResult PropSetUnsupported = fromUnsigned(0x80070492u);

constexpr bool failed(HResult code) {
    return code < 0;
}
constexpr bool succeeded(HResult code) {
    return code >= 0;
}

} // namespace hr
} // namespace tavelo
