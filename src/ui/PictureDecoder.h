#pragma once

// Frames of the live picture turned into images: MJPEG through Qt's image
// reader (its JPEG plug-in, which decodes straight to a smaller size where a
// frame is larger than the window shows), YUYV and RGB by hand.

#include "camera/PictureStream.h"

#include <QImage>
#include <QSize>

namespace tavelo {

// The largest picture the window decodes.
inline constexpr QSize kPictureLimit{640, 480};

// The frame as an image of at most limit (a larger frame is scaled down,
// keeping its shape); a null image for a frame that cannot be decoded (a
// broken JPEG, a short YUYV frame).
QImage decodePicture(const PictureFrame& frame, QSize limit = kPictureLimit);

} // namespace tavelo
