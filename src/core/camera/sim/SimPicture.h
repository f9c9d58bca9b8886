#pragma once

// The simulated cameras' test picture: colour bars over a grey ramp with a
// target in the middle, drawn as the camera's current settings would show
// it, so each slider's effect can be seen in the picture window and measured
// by tests.

#include <cstdint>
#include <vector>

namespace tavelo {

// A setting as the picture uses it: its value and range; absent (the camera
// lacks it) or in AUTO, it leaves the picture as the default would.
struct TestPictureSetting {
    bool present = false;
    bool inAuto = false;
    double value = 0;
    double min = 0;
    double max = 0;
    double defaultValue = 0;

    // (value - default) / (max - min): -1..1, 0 when it does not count.
    double offset() const;
    // value / default (the share of the range where the default is 0): the
    // factor the setting applies, 1 when it does not count.
    double ratio() const;
    // (value - min) / (max - min): 0..1, 0 when it does not count.
    double share() const;
};

struct TestPictureSettings {
    TestPictureSetting brightness, contrast, saturation, hue, gamma, whiteBalance, zoom, pan, tilt, colorEnable;
};

// RGB, three bytes per pixel, width * height pixels, rows top to bottom.
void drawTestPicture(const TestPictureSettings& settings, std::uint32_t width, std::uint32_t height,
                     std::vector<std::uint8_t>& rgb);

} // namespace tavelo
