/*
 * Packs a driver's errno into a result code and unpacks it again to build the text the user reads.
 * fromErrno picks the upper 16 bits by how the failure should be treated; errnoOf and text
 * recognise a code by those same bits, so the two constants must stay distinct.
 */
#include "camera/v4l2/V4l2Errors.h"

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace tavelo::v4l2err {

namespace {
// Codes with the customer bit set, one facility for "not writable now" and
// one for every other driver error; the low 16 bits hold the errno.
constexpr std::uint32_t kNotWritable = 0xA0F50000u;
constexpr std::uint32_t kDriverError = 0xA0F40000u;
constexpr std::uint32_t kFacilityMask = 0xFFFF0000u;

std::string errnoText(int err) {
    return std::generic_category().message(err);
}
} // namespace

HResult fromErrno(int err) {
    // Either sign is accepted: -16 and 16 give the same code.
    if (err < 0)
        err = -err;
    switch (err) {
    case 0:
        return hr::Ok;
    case ENODEV:
    case ENXIO:
        return hr::DeviceNotConnected;
    case EACCES:
    case EBUSY:
    case EILSEQ:
        // EBUSY (16) becomes 0xA0F50010, from which errnoOf gets 16 back.
        return hr::fromUnsigned(kNotWritable | static_cast<std::uint32_t>(err));
    default:
        // The mask keeps an oversized value from spilling into the facility bits.
        return hr::fromUnsigned(kDriverError | (static_cast<std::uint32_t>(err) & 0xFFFFu));
    }
}

std::optional<int> errnoOf(HResult code) {
    const auto bits = static_cast<std::uint32_t>(code);
    const std::uint32_t facility = bits & kFacilityMask;
    if (facility != kNotWritable && facility != kDriverError)
        return std::nullopt;
    return static_cast<int>(bits & 0xFFFFu);
}

std::optional<std::string> text(HResult code) {
    // Only a refused open gets this advice; an EACCES that went through fromErrno gets the "does
    // not accept this change" text below.
    if (code == NoPermission)
        return "Access is denied: this user may not open the camera. Add the user to the 'video' group "
               "(sudo usermod -aG video $USER) and log in again.";
    const auto err = errnoOf(code);
    if (!err)
        return std::nullopt;
    if ((static_cast<std::uint32_t>(code) & kFacilityMask) == kNotWritable)
        return "The camera does not accept this change now: the setting is in automatic mode or another "
               "program holds the camera (" +
               errnoText(*err) + ").";
    return "The camera driver reported an error: " + errnoText(*err) + ".";
}

std::string permissionProblem(const std::string& devnode) {
    return "No permission to open " + devnode +
           ": add your user to the 'video' group (sudo usermod -aG video $USER), then log out and in again.";
}

} // namespace tavelo::v4l2err
