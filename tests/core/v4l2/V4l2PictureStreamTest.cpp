// The live picture of a V4L2 camera through the device seam, over a fake
// kernel: which format is chosen, the buffers taken and given back, frames
// handed out as the camera fills them, another program streaming, and a
// camera unplugged while it streams.

#include "FakeV4l2.h"

#include "camera/v4l2/V4l2PictureStream.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <memory>

using namespace tavelo;
using namespace tavelo::test;

namespace {

// Runs the picture stream against a fake camera and checks both sides: what the stream hands out,
// and which handles, mappings and buffers the camera still counts as in use. Format choice is
// tested on a bare device from a table of offered formats. The other tests go through Rig, whose
// stream opens the node by a callback when start() is called, then takes frames by takeFrame()
// once the descriptor polls readable. Failed starts and an unplugged camera must leave nothing
// held.
const std::string kPort = "pci-0000:00:14.0-usb-0:1:1.0-video-index0";

using Sizes = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Leaves the stepwise range of the format at its default; a camera that reports a range is written
// out in full in the table below.
FakeStreamFormat discrete(std::uint32_t pixelFormat, Sizes sizes) {
    FakeStreamFormat format;
    format.pixelFormat = pixelFormat;
    format.sizes = std::move(sizes);
    return format;
}

// The stream's opener captures this Rig, so the Rig must outlive the stream. The tests declare the
// Rig first, which makes the stream go first at the end of the scope.
struct Rig {
    std::shared_ptr<FakeCamera> camera = uvcWebcam(0, kPort);
    FakeNodeSource source;

    Rig() {
        source.cameras.push_back(camera);
        // MJPEG is listed first and both formats offer 320x240, so a stream that simply took the
        // first format would not end up with YUYV.
        camera->streaming.formats = {discrete(V4L2_PIX_FMT_MJPEG, {{1280, 720}, {640, 480}, {320, 240}}),
                                     discrete(V4L2_PIX_FMT_YUYV, {{640, 480}, {320, 240}})};
    }
    std::unique_ptr<V4l2PictureStream> stream() {
        // The opener is stored, not called here. It runs on start(), and again when a start is
        // repeated after a failure.
        return std::make_unique<V4l2PictureStream>([this](int& error) { return source.open(camera->node, error); });
    }
    // Released: no handle open, nothing mapped, nobody holds the buffers.
    void expectReleased() const {
        // Checks the camera's own counts rather than the stream's state, so a handle or mapping
        // the stream has lost track of still shows.
        EXPECT_EQ(camera->openHandles(), 0u);
        EXPECT_EQ(camera->streaming.mapped, 0);
        EXPECT_EQ(camera->streaming.owner, nullptr);
        EXPECT_FALSE(camera->streaming.streaming);
    }
};

bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    // The timeout of 0 makes this a look without waiting. POLLIN is tested as well because poll()
    // also returns 1 for a mere error or hang-up; for a negative descriptor it returns 0, hence
    // false.
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

} // namespace

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct FormatCase {
    const char* name;
    std::vector<FakeStreamFormat> offered;
    std::uint32_t pixelFormat; // 0: none chosen
    std::uint32_t width;
    std::uint32_t height;
};

class StreamFormatChoice : public testing::TestWithParam<FormatCase> {};

TEST_P(StreamFormatChoice, TakesTheSmallestOfAtLeast320x240) {
    const FormatCase& c = GetParam();
    auto camera = uvcWebcam(0, kPort);
    camera->streaming.formats = c.offered;
    FakeV4l2Device device(camera);
    // Starts at -1 so that the 0 expected below proves the function sets it, even when it finds no
    // format: a camera without a usable format is not an error of the device.
    int error = -1;
    const auto chosen = chooseStreamFormat(device, error);
    EXPECT_EQ(error, 0);
    if (c.pixelFormat == 0) {
        EXPECT_FALSE(chosen);
        return;
    }
    // Stops here when nothing was chosen, since the lines below dereference the result.
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->pixelFormat, c.pixelFormat);
    EXPECT_EQ(chosen->width, c.width);
    EXPECT_EQ(chosen->height, c.height);
}

// The smallest size with width at least 320 and height at least 240 wins across both formats, and
// YUYV wins a tie. So 424x240 in MJPEG beats 640x480 in YUYV. Of 320x180, 640x360 and 352x288 the
// first is too low, and 352x288 is smaller than 640x360. With nothing large enough, the largest is
// taken: 176x144 over 160x120. In the range, 320 is 16 + 19 * 16 and 240 is 16 + 14 * 16, so both
// lie on the steps.
INSTANTIATE_TEST_SUITE_P(
    Cameras, StreamFormatChoice,
    testing::Values(
        FormatCase{"BothOfferIt_YuyvNeedsNoDecoding",
                   {discrete(V4L2_PIX_FMT_MJPEG, {{1280, 720}, {640, 480}, {320, 240}}),
                    discrete(V4L2_PIX_FMT_YUYV, {{640, 480}, {320, 240}})},
                   V4L2_PIX_FMT_YUYV,
                   320,
                   240},
        FormatCase{"OnlyLargeMjpeg",
                   {discrete(V4L2_PIX_FMT_MJPEG, {{1920, 1080}, {1280, 720}})},
                   V4L2_PIX_FMT_MJPEG,
                   1280,
                   720},
        FormatCase{"SmallerMjpegBeatsLargerYuyv",
                   {discrete(V4L2_PIX_FMT_YUYV, {{640, 480}}), discrete(V4L2_PIX_FMT_MJPEG, {{424, 240}, {640, 480}})},
                   V4L2_PIX_FMT_MJPEG,
                   424,
                   240},
        FormatCase{"TooFlatSizesLeftOut",
                   {discrete(V4L2_PIX_FMT_YUYV, {{320, 180}, {640, 360}, {352, 288}})},
                   V4L2_PIX_FMT_YUYV,
                   352,
                   288},
        FormatCase{"AllSmallerTakesTheLargest",
                   {discrete(V4L2_PIX_FMT_YUYV, {{160, 120}, {176, 144}})},
                   V4L2_PIX_FMT_YUYV,
                   176,
                   144},
        FormatCase{"ARangeFrom16",
                   {FakeStreamFormat{V4L2_PIX_FMT_YUYV, {}, v4l2_frmsize_stepwise{16, 1920, 16, 16, 1080, 16}}},
                   V4L2_PIX_FMT_YUYV,
                   320,
                   240},
        FormatCase{"OtherFormatsAreNotShown",
                   {discrete(V4L2_PIX_FMT_H264, {{320, 240}}), discrete(V4L2_PIX_FMT_NV12, {{320, 240}}),
                    discrete(V4L2_PIX_FMT_MJPEG, {{640, 480}})},
                   V4L2_PIX_FMT_MJPEG,
                   640,
                   480},
        FormatCase{"NeitherMjpegNorYuyv",
                   {discrete(V4L2_PIX_FMT_H264, {{320, 240}}), discrete(V4L2_PIX_FMT_GREY, {{320, 240}})},
                   0,
                   0,
                   0}),
    [](const testing::TestParamInfo<FormatCase>& c) { return std::string(c.param.name); });

TEST(V4l2PictureStream, StreamsOnAHandleOfItsOwnAndGivesEverythingBack) {
    Rig rig;
    auto stream = rig.stream();
    EXPECT_EQ(rig.camera->openHandles(), 0u); // nothing before it starts
    ASSERT_TRUE(stream->start().ok());
    EXPECT_EQ(rig.camera->openHandles(), 1u);
    EXPECT_TRUE(rig.camera->streaming.streaming);
    EXPECT_EQ(rig.camera->streaming.mapped, static_cast<int>(V4l2PictureStream::kBuffers));
    EXPECT_EQ(rig.camera->streaming.framesPerSecond, 15u);
    EXPECT_EQ(stream->encoding(), PictureFrame::Encoding::Yuyv);
    EXPECT_EQ(stream->width(), 320u);
    EXPECT_EQ(stream->height(), 240u);

    // No frame yet: nothing handed out, and the descriptor does not wake anyone.
    int calls = 0;
    // Having no frame is a success without a callback, so a caller may ask at any time without
    // treating it as an error.
    EXPECT_TRUE(stream->takeFrame([&](const PictureFrame&) { ++calls; }).ok());
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(readable(stream->frameHandle()));

    // YUYV takes two bytes a pixel: 320 * 2 = 640 bytes a line, as checked below, and 240 lines
    // make 153600 bytes.
    std::vector<std::uint8_t> bytes(320 * 240 * 2);
    // Neighbouring bytes differ and the pattern repeats only after 256, so a shifted or shortened
    // frame would not compare equal.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    for (int round = 0; round < 5; ++round) { // more frames than buffers: each is given back
        ASSERT_TRUE(rig.camera->deliverFrame(bytes)) << round;
        EXPECT_TRUE(readable(stream->frameHandle()));
        std::vector<std::uint8_t> seen;
        ASSERT_TRUE(stream
                        ->takeFrame([&](const PictureFrame& frame) {
                            EXPECT_EQ(frame.encoding, PictureFrame::Encoding::Yuyv);
                            EXPECT_EQ(frame.bytesPerLine, 640u);
                            // Copied inside the callback because the buffer goes back to the
                            // camera for later rounds.
                            seen.assign(frame.data, frame.data + frame.size);
                        })
                        .ok());
        EXPECT_EQ(seen, bytes);
    }
    EXPECT_FALSE(readable(stream->frameHandle()));
    // Destroying the stream is the only stop in this test, so the destructor itself has to release
    // everything.
    stream.reset();
    rig.expectReleased();
}

TEST(V4l2PictureStream, AnotherProgramStreaming) {
    // uvcvideo refuses the format and the buffers to a second streamer; a
    // driver may also refuse only the stream-on.
    for (const bool atStreamOn : {false, true}) {
        SCOPED_TRACE(atStreamOn ? "EBUSY at STREAMON" : "EBUSY at S_FMT / REQBUFS");
        Rig rig;
        if (atStreamOn)
            rig.camera->streaming.streamOnError = EBUSY;
        else
            rig.camera->streaming.heldElsewhere = true;
        auto stream = rig.stream();
        // Both refusals must come out as Busy, although they strike at different steps of start().
        // A refusal at stream-on comes after the buffers were taken, so more has to be undone.
        EXPECT_EQ(stream->start().kind, PictureStatus::Kind::Busy);
        rig.expectReleased(); // nothing kept that the other program needs
        // The count stays 0 in both passes, so a refused stream-on is not counted as one.
        EXPECT_EQ(rig.camera->streaming.streamOns, 0);
        // The other program ends: the next start streams.
        rig.camera->streaming.streamOnError = 0;
        rig.camera->streaming.heldElsewhere = false;
        // The same stream object is started again, so a failed start must leave it ready for
        // another.
        EXPECT_TRUE(stream->start().ok());
        EXPECT_TRUE(rig.camera->streaming.streaming);
    }
}

TEST(V4l2PictureStream, UnpluggedWhileStreaming) {
    Rig rig;
    auto stream = rig.stream();
    ASSERT_TRUE(stream->start().ok());
    // Kept before the unplugging, because frameHandle() answers -1 once the stream has found the
    // camera gone.
    const int handle = stream->frameHandle();
    rig.camera->unplug();
    EXPECT_TRUE(readable(handle)); // whoever waits wakes up
    EXPECT_EQ(stream->takeFrame([](const PictureFrame&) { FAIL() << "no frame from a camera gone"; }).kind,
              PictureStatus::Kind::Gone);
    // The stream object still exists here: takeFrame() itself closed the handle and dropped the
    // mappings when it found the camera gone.
    EXPECT_EQ(rig.camera->openHandles(), 0u);
    EXPECT_EQ(rig.camera->streaming.mapped, 0);
    // poll() ignores a negative descriptor, so a caller that keeps polling this value is not woken
    // again and again.
    EXPECT_EQ(stream->frameHandle(), -1);
    // Starting again on the gone camera says so, too.
    EXPECT_EQ(stream->start().kind, PictureStatus::Kind::Gone);
}

TEST(V4l2PictureStream, ANodeThatCannotStream) {
    Rig rig;
    rig.camera->streaming.formats.clear(); // ENOTTY for every streaming call
    auto stream = rig.stream();
    const PictureStatus status = stream->start();
    // Failed, not Busy or Gone: neither waiting for another program nor plugging in again would
    // help, so the message has to tell the reason.
    EXPECT_EQ(status.kind, PictureStatus::Kind::Failed);
    EXPECT_FALSE(status.message.empty());
    rig.expectReleased();
}
