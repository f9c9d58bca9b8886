/*
 * Turns one camera frame into an image that owns its pixels, so the frame's memory is free again
 * once decodePicture() returns. The encoding picks the path: JPEG goes through Qt's reader, while
 * YUYV and RGB first check that the frame holds all the bytes its size calls for. No state is kept
 * between calls, and a null image is the only sign of failure.
 */
#include "ui/PictureDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>

namespace tavelo {

namespace {

// The smallest whole divisor that brings the size within limit.
int reduction(std::uint32_t width, std::uint32_t height, QSize limit) {
    // 1920×1080 within 640×480: 2 gives 960×540, still too wide; 3 gives 640×360, so 3 is
    // returned.
    int factor = 1;
    while (width / static_cast<std::uint32_t>(factor) > static_cast<std::uint32_t>(limit.width()) ||
           height / static_cast<std::uint32_t>(factor) > static_cast<std::uint32_t>(limit.height()))
        ++factor;
    return factor;
}

std::uint8_t clampByte(int value) {
    // A bare cast would wrap: bright input can reach 278, which would become 22 instead of 255.
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// BT.601, limited range, in integers.
QRgb yuvToRgb(int y, int u, int v) {
    // The factors are scaled by 256; adding 128 before the shift rounds. White, y 235 with u and v
    // 128: 219 * 298 = 65262, plus 128, shifted by 8, is 255.
    const int c = (y - 16) * 298;
    const int d = u - 128;
    const int e = v - 128;
    return qRgb(clampByte((c + 409 * e + 128) >> 8), clampByte((c - 100 * d - 208 * e + 128) >> 8),
                clampByte((c + 516 * d + 128) >> 8));
}

QImage decodeJpeg(const PictureFrame& frame, QSize limit) {
    // Borrows the frame's bytes without copying, which holds because reading ends before this
    // function returns.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(frame.data), static_cast<qsizetype>(frame.size));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > limit.width() || size.height() > limit.height()))
        reader.setScaledSize(size.scaled(limit, Qt::KeepAspectRatio));
    return reader.read();
}

QImage decodeYuyv(const PictureFrame& frame, QSize limit) {
    // Two pixels share four bytes, so an odd last column is left out.
    const std::uint32_t width = frame.width & ~1u;
    const std::uint32_t stride = frame.bytesPerLine != 0 ? frame.bytesPerLine : frame.width * 2;
    // The last line need not carry its padding. The zero height test comes first, as height - 1
    // would wrap.
    if (width == 0 || frame.height == 0 || stride < width * 2 ||
        frame.size < std::size_t{stride} * (frame.height - 1) + width * 2)
        return {};
    const int factor = reduction(width, frame.height, limit);
    const int outWidth = static_cast<int>(width) / factor;
    const int outHeight = static_cast<int>(frame.height) / factor;
    QImage image(outWidth, outHeight, QImage::Format_RGB32);
    for (int y = 0; y < outHeight; ++y) {
        const std::uint8_t* line = frame.data + std::size_t{stride} * static_cast<std::size_t>(y * factor);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (factor == 1) {
            for (int x = 0; x + 1 < outWidth; x += 2, line += 4) {
                out[x] = yuvToRgb(line[0], line[1], line[3]);
                out[x + 1] = yuvToRgb(line[2], line[1], line[3]);
            }
            continue;
        }
        for (int x = 0; x < outWidth; ++x) {
            const std::size_t pixel = static_cast<std::size_t>(x * factor);
            // Steps back to the even pixel that starts the pair. With factor 3 and x 1, pixel 3
            // lies in the pair at byte 4, and its brightness is at byte 6.
            const std::uint8_t* pair = line + (pixel & ~std::size_t{1}) * 2;
            out[x] = yuvToRgb(pair[(pixel & 1) ? 2 : 0], pair[1], pair[3]);
        }
    }
    return image;
}

QImage decodeRgb(const PictureFrame& frame, QSize limit) {
    const std::uint32_t stride = frame.bytesPerLine != 0 ? frame.bytesPerLine : frame.width * 3;
    if (frame.width == 0 || frame.height == 0 || stride < frame.width * 3 ||
        frame.size < std::size_t{stride} * (frame.height - 1) + frame.width * 3)
        return {};
    const QImage view(frame.data, static_cast<int>(frame.width), static_cast<int>(frame.height),
                      static_cast<qsizetype>(stride), QImage::Format_RGB888);
    if (view.width() > limit.width() || view.height() > limit.height())
        return view.scaled(limit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The view only points into the frame, so a deep copy is returned.
    return view.copy();
}

} // namespace

QImage decodePicture(const PictureFrame& frame, QSize limit) {
    if (!frame.data || frame.size == 0)
        return {};
    switch (frame.encoding) {
    case PictureFrame::Encoding::Mjpeg:
        return decodeJpeg(frame, limit);
    case PictureFrame::Encoding::Yuyv:
        return decodeYuyv(frame, limit);
    case PictureFrame::Encoding::Rgb24:
        break;
    }
    return decodeRgb(frame, limit);
}

} // namespace tavelo
