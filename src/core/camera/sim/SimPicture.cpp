#include "camera/sim/SimPicture.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavelo {

namespace {

constexpr double kPi = 3.14159265358979323846;

bool counts(const TestPictureSetting& s) {
    return s.present && !s.inAuto && s.max > s.min;
}

struct Rgb {
    double r, g, b;
};

// The scene, repeating in both directions so that pan and tilt can move it
// without an edge: colour bars, a grey ramp, a dark checker row, and a ring
// with a cross in the middle to show the zoom.
Rgb scene(double u, double v) {
    u -= std::floor(u);
    v -= std::floor(v);
    const double du = u - 0.5;
    const double dv = (v - 0.42) * 0.75; // the ring round on a 4:3 picture
    const double radius = std::sqrt(du * du + dv * dv);
    if (std::abs(radius - 0.12) < 0.008 || (radius < 0.2 && (std::abs(du) < 0.003 || std::abs(dv) < 0.0025)))
        return {16, 16, 16};
    if (v < 0.6) {
        static constexpr std::array<Rgb, 7> bars{
            {{191, 191, 191}, {191, 191, 0}, {0, 191, 191}, {0, 191, 0}, {191, 0, 191}, {191, 0, 0}, {0, 0, 191}}};
        return bars[std::min<std::size_t>(6, static_cast<std::size_t>(u * 7))];
    }
    if (v < 0.78) {
        const double grey = u * 255;
        return {grey, grey, grey};
    }
    const bool dark = (static_cast<int>(u * 8) + static_cast<int>((v - 0.78) * 16)) % 2 == 0;
    return dark ? Rgb{24, 24, 40} : Rgb{96, 80, 64};
}

std::uint8_t toByte(double value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0) + 0.5);
}

} // namespace

double TestPictureSetting::offset() const {
    return counts(*this) ? std::clamp((value - defaultValue) / (max - min), -1.0, 1.0) : 0.0;
}

double TestPictureSetting::ratio() const {
    if (!counts(*this))
        return 1.0;
    if (defaultValue > min && defaultValue > 0)
        return std::clamp(value / defaultValue, 0.0, 4.0);
    return std::clamp(2 * (value - min) / (max - min), 0.0, 4.0);
}

double TestPictureSetting::share() const {
    return counts(*this) ? std::clamp((value - min) / (max - min), 0.0, 1.0) : 0.0;
}

void drawTestPicture(const TestPictureSettings& settings, std::uint32_t width, std::uint32_t height,
                     std::vector<std::uint8_t>& rgb) {
    rgb.resize(std::size_t{width} * height * 3);
    // Zoom 1× to 4× around the point pan and tilt look at.
    const double zoom = 1 + 3 * settings.zoom.share();
    const double centreU = 0.5 + settings.pan.offset();
    const double centreV = 0.5 - settings.tilt.offset();
    // Colour: hue turns the colours round the grey axis, saturation scales
    // their distance from it (none when colour is off).
    const double angle = settings.hue.offset() * 2 * kPi;
    double saturation = settings.saturation.ratio();
    if (settings.colorEnable.present && settings.colorEnable.value == 0)
        saturation = 0;
    const double cosA = std::cos(angle) * saturation;
    const double sinA = std::sin(angle) * saturation;
    // White balance as a tint: a warmer setting reddens the picture.
    const double tint = settings.whiteBalance.offset() * 0.8;
    const double redGain = 1 + tint;
    const double blueGain = 1 - tint;
    // Brightness, contrast and gamma in one table.
    std::array<std::uint8_t, 256> tone{};
    const double brightness = settings.brightness.offset() * 255;
    const double contrast = settings.contrast.ratio();
    const double gamma = 1 / std::max(0.1, settings.gamma.ratio());
    for (int i = 0; i < 256; ++i) {
        const double shaped = 255 * std::pow(i / 255.0, gamma);
        tone[static_cast<std::size_t>(i)] = toByte((shaped - 128) * contrast + 128 + brightness);
    }
    std::uint8_t* out = rgb.data();
    for (std::uint32_t y = 0; y < height; ++y) {
        const double v = centreV + (static_cast<double>(y) / height - 0.5) / zoom;
        for (std::uint32_t x = 0; x < width; ++x) {
            const double u = centreU + (static_cast<double>(x) / width - 0.5) / zoom;
            const Rgb c = scene(u, v);
            // Luma and two colour differences; the differences turned and scaled.
            const double luma = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
            const double cb = c.b - luma;
            const double cr = c.r - luma;
            const double cb2 = cb * cosA - cr * sinA;
            const double cr2 = cb * sinA + cr * cosA;
            const double r = (luma + cr2) * redGain;
            const double b = (luma + cb2) * blueGain;
            const double g = (luma - 0.299 * (luma + cr2) - 0.114 * (luma + cb2)) / 0.587;
            *out++ = tone[toByte(r)];
            *out++ = tone[toByte(g)];
            *out++ = tone[toByte(b)];
        }
    }
}

} // namespace tavelo
