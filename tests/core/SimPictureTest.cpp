// The simulated cameras' test picture: drawn from the camera's values as
// they stand in its file, so each setting shows in the picture.

#include "camera/sim/SimCameraStack.h"

#include "SimFile.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tavelo;
using tavelo::test::SimFile;

namespace {

// The camera behind these pictures. BusyAndGone also relies on it being the first one listed.
constexpr const char* kPtz = "Tavelo Demo PTZ Pro";

// Rows follow one another without padding, three bytes to a pixel in the order red, green, blue,
// so pixel (x, y) starts at (y * width + x) * 3.
struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgb;

    // The weights add up to 1, so white gives 255 and pure red about 76. An empty picture divides
    // 0 by 0 and yields NaN, which fails the comparisons made with it.
    double meanLuma() const {
        double sum = 0;
        for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
            sum += 0.299 * rgb[i] + 0.587 * rgb[i + 1] + 0.114 * rgb[i + 2];
        return sum / (static_cast<double>(rgb.size()) / 3);
    }
    // Places along the row at this share of the height where the colour changes a lot.
    int edgesAlongRow(double share) const {
        // The share must stay below 1, as 1.0 would give the row after the last. With 480 rows,
        // 0.1 picks row 48.
        const std::size_t y = static_cast<std::size_t>(share * height);
        int edges = 0;
        for (std::size_t x = 1; x < width; ++x) {
            const std::uint8_t* a = &rgb[(y * width + x - 1) * 3];
            const std::uint8_t* b = &rgb[(y * width + x) * 3];
            // The three channel differences are added up, so a step from black to (40, 40, 40)
            // makes 120 and does not count, while yellow to cyan makes 510 and does.
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 120)
                ++edges;
        }
        return edges;
    }
    // Mean red minus mean blue.
    double warmth() const {
        // Green plays no part and a grey picture gives 0. The bytes are promoted to int before
        // subtracting, so a bluish picture comes out negative.
        double sum = 0;
        for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
            sum += rgb[i] - rgb[i + 2];
        return sum / (static_cast<double>(rgb.size()) / 3);
    }
};

// One frame of the camera as its file holds it now.
PictureStatus frameOf(SimFile& file, const std::string& camera, Picture& picture) {
    // Saves first, so callers only need to edit the SimFile. The stack is new on each call and
    // carries nothing over from an earlier picture.
    file.save();
    SimCameraStack stack(file.path().string());
    std::vector<std::unique_ptr<DeviceMoniker>> devices;
    stack.enumerateVideoInputs(devices);
    EXPECT_TRUE(stack.streamsPictures());
    for (auto& device : devices) {
        std::string name;
        device->readProperty("FriendlyName", name);
        if (name != camera)
            continue;
        HResult bound = hr::Fail;
        auto filter = device->bind(bound);
        auto stream = filter->openPictureStream();
        // A failed start is handed back as it is and leaves the picture untouched; the busy test
        // relies on getting this status.
        if (PictureStatus started = stream->start(); !started.ok())
            return started;
        // The pixels are copied inside the callback, so the picture does not depend on the frame's
        // memory afterwards.
        return stream->takeFrame([&](const PictureFrame& frame) {
            EXPECT_EQ(frame.encoding, PictureFrame::Encoding::Rgb24);
            picture.width = frame.width;
            picture.height = frame.height;
            picture.rgb.assign(frame.data, frame.data + frame.size);
        });
    }
    // A name that is not listed gets the same answer as a camera that has been unplugged.
    return PictureStatus::gone();
}

// Uses EXPECT because gtest's ASSERT macros return without a value and cannot stand in a function
// that returns a picture.
Picture pictureOf(SimFile& file) {
    Picture picture;
    EXPECT_TRUE(frameOf(file, kPtz, picture).ok());
    EXPECT_EQ(picture.rgb.size(), std::size_t{picture.width} * picture.height * 3);
    return picture;
}

// Flags 2 takes the setting out of AUTO. With the value alone, a setting in AUTO would leave the
// picture as it was.
void setValue(SimFile& file, const char* property, long value) {
    file.property(kPtz, property)["value"] = value;
    file.property(kPtz, property)["flags"] = 2;
}

} // namespace

TEST(SimPicture, BrightnessRaisesTheMeanLuminance) {
    SimFile file;
    const double neutral = pictureOf(file).meanLuma();
    setValue(file, "Brightness", 40);
    const double brighter = pictureOf(file).meanLuma();
    setValue(file, "Brightness", -40);
    const double darker = pictureOf(file).meanLuma();
    // The margin of 30 out of 255 levels asks for a clearly visible change, not a rounding
    // difference.
    EXPECT_GT(brighter, neutral + 30);
    EXPECT_LT(darker, neutral - 30);
}

TEST(SimPicture, ZoomCropsTheMiddle) {
    SimFile file;
    const Picture wide = pictureOf(file);
    setValue(file, "Zoom", 500); // 4×
    const Picture zoomed = pictureOf(file);
    // The zoomed picture is the middle quarter of the wide one, enlarged.
    const auto difference = [&](double scale) {
        double sum = 0;
        int n = 0;
        // Every fourth pixel in both directions, one in sixteen, is enough for a mean.
        for (std::uint32_t y = 0; y < zoomed.height; y += 4) {
            for (std::uint32_t x = 0; x < zoomed.width; x += 4) {
                // Maps a pixel of the zoomed picture to its source, measured from the centre. With
                // a width of 640 and scale 0.25, x = 0 comes from 240 and x = 636 from 399; scale
                // 1.0 compares equal positions.
                const auto wx = static_cast<std::uint32_t>(wide.width / 2.0 + (x - wide.width / 2.0) * scale);
                const auto wy = static_cast<std::uint32_t>(wide.height / 2.0 + (y - wide.height / 2.0) * scale);
                const std::uint8_t* z = &zoomed.rgb[(y * zoomed.width + x) * 3];
                const std::uint8_t* w = &wide.rgb[(wy * wide.width + wx) * 3];
                sum += std::abs(z[0] - w[0]) + std::abs(z[1] - w[1]) + std::abs(z[2] - w[2]);
                ++n;
            }
        }
        return sum / n;
    };
    // The match at a quarter scale means little alone, since a flat picture would match at any
    // scale. The large difference at scale 1.0 shows that zooming really moved the content.
    EXPECT_LT(difference(0.25), 10);
    EXPECT_GT(difference(1.0), 60);
    // Seven colour bars make six edges across the top of the wide picture.
    EXPECT_EQ(wide.edgesAlongRow(0.1), 6);
}

// Every setting the picture shows changes it; a setting in AUTO (white
// balance in the demo file) does not.
TEST(SimPicture, EachSettingShows) {
    SimFile file;
    const Picture neutral = pictureOf(file);
    const struct {
        const char* property;
        long value;
    } changes[] = {{"Contrast", 90}, {"Saturation", 10}, {"Hue", 90},   {"Gamma", 300},
                   {"Pan", 60},      {"Tilt", 30},       {"Zoom", 200}, {"ColorEnable", 0}};
    for (const auto& change : changes) {
        SCOPED_TRACE(change.property);
        // A fresh file for each setting, so the changes do not add up and each one is compared
        // with the neutral picture alone.
        SimFile changed;
        setValue(changed, change.property, change.value);
        EXPECT_NE(pictureOf(changed).rgb, neutral.rgb);
    }

    SimFile autoWhite;
    autoWhite.property(kPtz, "WhiteBalance")["value"] = 6500; // still in AUTO
    EXPECT_EQ(pictureOf(autoWhite).rgb, neutral.rgb);
    // The same 6500 that had no effect in AUTO must now warm the picture, and 2800 must cool it.
    SimFile warm;
    setValue(warm, "WhiteBalance", 6500);
    SimFile cold;
    setValue(cold, "WhiteBalance", 2800);
    EXPECT_GT(pictureOf(warm).warmth(), neutral.warmth() + 20);
    EXPECT_LT(pictureOf(cold).warmth(), neutral.warmth() - 20);
}

TEST(SimPicture, BusyAndGone) {
    SimFile file;
    Picture picture;
    file.camera(kPtz)["picture_busy"] = true;
    EXPECT_EQ(frameOf(file, kPtz, picture).kind, PictureStatus::Kind::Busy);

    // Unplugged while streaming: the next frame says so.
    file.camera(kPtz)["picture_busy"] = false;
    file.save();
    SimCameraStack stack(file.path().string());
    std::vector<std::unique_ptr<DeviceMoniker>> devices;
    stack.enumerateVideoInputs(devices);
    HResult bound = hr::Fail;
    // Takes the first listed camera, which has to be the one unplugged below. The filter pointer
    // ends with this statement, so the stream must go on working without it.
    auto stream = devices.front()->bind(bound)->openPictureStream();
    ASSERT_TRUE(stream->start().ok());
    EXPECT_TRUE(stream->takeFrame([](const PictureFrame&) {}).ok());
    file.camera(kPtz)["present"] = false;
    file.save();
    // The stream stays open and started, so it is takeFrame that has to notice the change in the
    // file. The callback must not run when there is no frame.
    EXPECT_EQ(stream->takeFrame([](const PictureFrame&) { FAIL(); }).kind, PictureStatus::Kind::Gone);
}
