#pragma once

// How driver errors become the seam's result codes, and their texts.

#include "camera/HResult.h"

#include <optional>
#include <string>

namespace tavelo::v4l2err {

// A failed driver call (err is a positive errno): ENODEV and ENXIO mean the
// camera is gone; EACCES, EBUSY and EILSEQ mean the control cannot be
// written now; everything else keeps its errno in the code.
HResult fromErrno(int err);

// The errno a code of fromErrno carries; nullopt for other codes.
std::optional<int> errnoOf(HResult code);

// The node exists but this user may not open it.
inline constexpr HResult NoPermission = hr::AccessDenied;

// The stack's text for a code; nullopt for codes it has no own text for.
std::optional<std::string> text(HResult code);

// What a camera list entry says when its node cannot be opened for lack of
// permission.
std::string permissionProblem(const std::string& devnode);

} // namespace tavelo::v4l2err
