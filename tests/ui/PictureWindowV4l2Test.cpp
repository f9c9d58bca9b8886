// The picture window on the V4L2 stack over fake cameras that stream: MJPEG
// and YUYV frames shown as the right picture, another program streaming, a
// camera unplugged while it streams, and the camera let go whenever the
// window cannot be seen (nothing streams while it is closed).

#include "V4l2Rig.h"

#include "PersonInput.h"
#include "PictureTesting.h"
#include "RealCameraHome.h"
#include "system/ProgramArgs.h"
#include "ui/Dialogs.h"

#include <QBuffer>
#include <QComboBox>
#include <QImageWriter>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <linux/videodev2.h>

#include <memory>

using namespace tavelo;
using namespace tavelo::test;

namespace {

// Opens the main window and its picture window on fake V4L2 cameras and checks both the picture
// shown and the state each camera is left in. A test fills a rig with cameras and their offered
// formats before it constructs the main window on the rig's facade. Where frames are needed, a
// Feeder delivers an encoded four-colour reference picture from a timer, so frames arrive only
// while the event loop runs, as it does inside QTRY_ macros and qWait. released() and streaming()
// judge from handles, mappings and stream state whether the window has let go or taken hold.
const std::string kPort = "pci-0000:00:14.0-usb-0:1:1.0-video-index0";
const std::string kOtherPort = "pci-0000:00:14.0-usb-0:2:1.0-video-index0";

// Four quadrants: red, green, blue, white.
const QRgb kQuadrants[4] = {qRgb(220, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 220), qRgb(230, 230, 230)};

// The index adds 2 for the lower half and 1 for the right half. In a 320x240 image the pixel (200,
// 50) gives 0 + 1, which is green.
QImage reference(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, kQuadrants[(y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0)]);
    return image;
}

std::vector<std::uint8_t> jpegOf(const QImage& image, bool withHuffmanTables) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.write(image);
    QByteArray bytes = buffer.data();
    if (!withHuffmanTables) { // as most UVC cameras send MJPEG: the standard tables left out
        // Starts at 2 to step over the start-of-image marker, which has no length. From there each
        // segment is 0xFF, a marker byte and a two-byte big-endian length, and the bound keeps
        // those four bytes in range.
        for (qsizetype at = 2; at + 4 < bytes.size();) {
            if (static_cast<std::uint8_t>(bytes[at]) != 0xFF)
                break;
            const int marker = static_cast<std::uint8_t>(bytes[at + 1]);
            // The length counts its own two bytes but not the two marker bytes, so a segment takes
            // length + 2 bytes: a field of 00 1F means 31, and 33 bytes are removed or skipped.
            const int length =
                (static_cast<std::uint8_t>(bytes[at + 2]) << 8) | static_cast<std::uint8_t>(bytes[at + 3]);
            if (marker == 0xDA)
                break; // the picture data starts
            // 0xC4 marks a Huffman table segment. After a removal the next segment slides down to
            // the same offset, so the offset must not advance, or a table following directly would
            // be missed.
            if (marker == 0xC4)
                bytes.remove(at, length + 2);
            else
                at += length + 2;
        }
    }
    return {bytes.begin(), bytes.end()};
}

// Packs two neighbouring pixels into four bytes, Y U Y V, with one colour pair for both. The width
// must be even, because the pixel at x + 1 is read for each pair.
std::vector<std::uint8_t> yuyvOf(const QImage& image) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(image.width() * image.height() * 2));
    // Integer BT.601 in limited range: coefficients scaled by 256, with 128 added to round before
    // the shift. The red quadrant (220, 30, 30) gives Y 19268 >> 8 = 75, plus 16 = 91, and
    // likewise U 100 and V 211.
    const auto y = [](QRgb c) { return ((66 * qRed(c) + 129 * qGreen(c) + 25 * qBlue(c) + 128) >> 8) + 16; };
    const auto u = [](QRgb c) { return ((-38 * qRed(c) - 74 * qGreen(c) + 112 * qBlue(c) + 128) >> 8) + 128; };
    const auto v = [](QRgb c) { return ((112 * qRed(c) - 94 * qGreen(c) - 18 * qBlue(c) + 128) >> 8) + 128; };
    for (int row = 0; row < image.height(); ++row) {
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb a = image.pixel(x, row);
            const QRgb b = image.pixel(x + 1, row);
            // The colour pair comes from the left pixel alone. At a width of 320 this costs
            // nothing, since the quadrants meet at x = 160, an even column, and no pair spans two
            // colours.
            for (int value : {y(a), u(a), y(b), v(a)})
                bytes.push_back(static_cast<std::uint8_t>(value));
        }
    }
    return bytes;
}

FakeStreamFormat offered(std::uint32_t pixelFormat) {
    FakeStreamFormat format;
    format.pixelFormat = pixelFormat;
    format.sizes = {{640, 480}, {320, 240}};
    return format;
}

// Compares channel by channel, because JPEG coding and the integer YUV conversion do not give back
// the exact colours.
bool near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The camera delivers a frame fifteen times a second, as long as it lives.
class Feeder {
public:
    // The lambda keeps a reference to the camera and to this object, so the camera must outlive
    // the Feeder. The connection ends with m_timer, its sender.
    Feeder(FakeCamera& camera, std::vector<std::uint8_t> frame) : m_frame(std::move(frame)) {
        QObject::connect(&m_timer, &QTimer::timeout, [&camera, this] { camera.deliverFrame(m_frame); });
        m_timer.start(66);
    }

private:
    std::vector<std::uint8_t> m_frame;
    QTimer m_timer;
};

// The picture window lets go of the camera: the settings' handle is all that
// stays open, nothing is mapped, nobody holds the buffers.
bool released(const FakeCamera& camera) {
    return camera.openHandles() == 1 && camera.streaming.mapped == 0 && camera.streaming.owner == nullptr;
}

// The second handle is the picture window's own, next to the one the settings keep open.
bool streaming(const FakeCamera& camera) {
    return camera.openHandles() == 2 && camera.streaming.streaming;
}

// The main window on one fake webcam that offers YUYV and delivers frames.
struct StreamingWebcam {
    // The order of these members matters. The camera must be in the rig before the window is built
    // on the facade, and the feeder needs the camera. Destruction runs backwards: the timer stops
    // first, then the window goes while its camera and rig still exist.
    V4l2Rig rig;
    std::shared_ptr<FakeCamera> camera = rig.add(yuyvWebcam());
    MainWindow form{rig.facade};
    Feeder feeder{*camera, yuyvOf(reference(320, 240))};

    StreamingWebcam() { showActive(form); }
    static std::shared_ptr<FakeCamera> yuyvWebcam() {
        auto webcam = uvcWebcam(0, kPort);
        webcam->streaming.formats = {offered(V4L2_PIX_FMT_YUYV)};
        return webcam;
    }
};

} // namespace

class PictureWindowV4l2Test : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around every test function and every data row, so no row
    // inherits the home of the one before.
    void init() { home = std::make_unique<RealCameraHome>(); }
    void cleanup() { home.reset(); }

    void framesShowAsTheRightPicture_data() {
        QTest::addColumn<std::uint32_t>("pixelFormat");
        QTest::addColumn<bool>("huffmanTables");
        // The second column has no effect here: YUYV frames do not go through jpegOf.
        QTest::newRow("YUYV") << std::uint32_t{V4L2_PIX_FMT_YUYV} << true;
        QTest::newRow("MJPEG") << std::uint32_t{V4L2_PIX_FMT_MJPEG} << true;
        QTest::newRow("MJPEG without Huffman tables") << std::uint32_t{V4L2_PIX_FMT_MJPEG} << false;
    }

    void framesShowAsTheRightPicture() {
        QFETCH(std::uint32_t, pixelFormat);
        QFETCH(bool, huffmanTables);
        V4l2Rig rig;
        auto camera = rig.add(uvcWebcam(0, kPort));
        camera->streaming.formats = {offered(pixelFormat)};
        MainWindow form(rig.facade);
        showActive(form);
        // The frames have the smaller of the two offered sizes, so they fit only if the window
        // asks for 320x240 and not 640x480; the format checks below confirm that.
        const QImage expected = reference(320, 240);
        Feeder feeder(*camera, pixelFormat == V4L2_PIX_FMT_YUYV ? yuyvOf(expected) : jpegOf(expected, huffmanTables));

        click(form.ui.pictureWindowButton);
        PictureView* view = pictureViewOf(form);
        QTRY_VERIFY(!view->picture().isNull());
        QCOMPARE(camera->streaming.format.width, 320u);
        QCOMPARE(camera->streaming.format.height, 240u);
        QCOMPARE(camera->streaming.format.pixelformat, pixelFormat);
        QCOMPARE(camera->streaming.framesPerSecond, 15u);
        QCOMPARE(view->toolTip(),
                 QStringLiteral("%1 320×240")
                     .arg(pixelFormat == V4L2_PIX_FMT_YUYV ? QStringLiteral("YUYV") : QStringLiteral("MJPEG")));
        const QImage& picture = view->picture();
        QCOMPARE(picture.size(), QSize(320, 240));
        for (int quadrant = 0; quadrant < 4; ++quadrant) {
            // The centre of each quadrant, well away from the edges where colours blend: quadrant
            // 3 gives (1 * 160 + 80, 1 * 120 + 60) = (240, 180).
            const QPoint at((quadrant % 2) * 160 + 80, (quadrant / 2) * 120 + 60);
            QVERIFY2(near(picture.pixel(at), kQuadrants[quadrant], 12), qPrintable(QString::number(quadrant)));
        }
        // And on screen, fitted to the window.
        const QImage screen = pictureOnScreen(view);
        QVERIFY(near(screen.pixel(screen.width() / 4, screen.height() / 4), kQuadrants[0], 16));
        QVERIFY(near(screen.pixel(screen.width() * 3 / 4, screen.height() * 3 / 4), kQuadrants[3], 16));
    }

    void noStreamWhileClosedAndReleasedWhenItCannotBeSeen() {
        StreamingWebcam webcam;
        FakeCamera* camera = webcam.camera.get();
        MainWindow& form = webcam.form;
        // Runs the event loop for about four feeder ticks, so a stream started late by a timer or
        // queued event would show up in the count.
        QTest::qWait(300);
        QCOMPARE(camera->streaming.streamOns, 0L);
        QVERIFY(released(*camera));

        PictureView* view = pictureViewOf(form);
        const auto reopen = [&] {
            QTRY_VERIFY(streaming(*camera));
            // The streaming flag alone does not prove that frames are being fetched, so the count
            // must also rise above this snapshot.
            const long taken = camera->streaming.framesTaken;
            QTRY_VERIFY(camera->streaming.framesTaken > taken);
        };
        click(form.ui.pictureWindowButton); // open
        reopen();
        click(form.ui.pictureWindowButton); // closed by the button
        // Checked without waiting: the camera has to be free by the time the click is done. The
        // check after the pause shows that nothing takes it back.
        QVERIFY(released(*camera));
        QTest::qWait(200);
        QVERIFY(released(*camera));

        click(form.ui.pictureWindowButton);
        reopen();
        view->showMinimized(); // minimised
        // Waits here, unlike after a close, because a change of window state can reach the widget
        // as a later event.
        QTRY_VERIFY(released(*camera));
        view->showNormal();
        reopen();

        form.hide(); // the main window in the tray
        QVERIFY(!view->isVisible());
        QVERIFY(released(*camera));
        form.show();
        QTRY_VERIFY(view->isVisible());
        reopen();

        // The shortcut has to work from either window, so each one is made active before the keys
        // are sent to it.
        showActive(*view);
        pressIn(*view, Qt::Key_P, Qt::ControlModifier); // the shortcut
        QVERIFY(released(*camera));
        showActive(form);
        pressIn(form, Qt::Key_P, Qt::ControlModifier);
        reopen();
        view->close(); // its title bar
        QVERIFY(released(*camera));
    }

    void aCameraChangeLetsTheFirstGo() {
        V4l2Rig rig;
        auto first = rig.add(uvcWebcam(0, kPort, "First Cam"));
        auto second = rig.add(uvcWebcam(2, kOtherPort, "Second Cam"));
        for (auto& camera : {first, second})
            camera->streaming.formats = {offered(V4L2_PIX_FMT_YUYV)};
        MainWindow form(rig.facade);
        showActive(form);
        QCOMPARE(form.ui.cameraCombo->count(), 2);
        form.ui.cameraCombo->setCurrentIndex(0);
        click(form.ui.pictureWindowButton);
        QTRY_VERIFY(streaming(*first));
        // The second camera may have its settings handle open or not, but no further handle for a
        // stream.
        QVERIFY(second->openHandles() <= 1);
        QComboBox* cameras = form.ui.cameraCombo;
        cameras->setFocus();
        pressIn(form, Qt::Key_Down);
        QCOMPARE(cameras->currentIndex(), 1);
        QTRY_VERIFY(streaming(*second));
        // Looks at buffers and mappings instead of released(), which would also demand exactly one
        // open handle on a camera no longer chosen.
        QVERIFY(first->streaming.owner == nullptr && first->streaming.mapped == 0);
        QVERIFY(pictureViewOf(form)->windowTitle().endsWith(QStringLiteral("Second Cam")));
    }

    // EBUSY: another program streams. The window says so, holds nothing,
    // and tries again when clicked or shown again.
    void anotherProgramStreaming() {
        StreamingWebcam webcam;
        FakeCamera* camera = webcam.camera.get();
        MainWindow& form = webcam.form;
        // Set before the window opens, so the very first attempt to start the stream fails.
        camera->streaming.streamOnError = EBUSY;
        click(form.ui.pictureWindowButton);
        PictureView* view = pictureViewOf(form);
        QTRY_COMPARE(view->text(), PictureWindow::kBusyText);
        QVERIFY(released(*camera));
        // More than one colour means that the message is really painted, not just stored as the
        // view's text.
        QVERIFY(colourCount(painted(view)) > 1);

        click(view); // still busy
        QCOMPARE(view->text(), PictureWindow::kBusyText);
        QVERIFY(released(*camera));

        camera->streaming.streamOnError = 0; // the other program ends
        click(view);
        QTRY_VERIFY(!view->picture().isNull());
        QVERIFY(streaming(*camera));

        // Busy again the next time it is shown; shown again once the other program is done.
        click(form.ui.pictureWindowButton);
        // Reaches the busy state through the fake camera's other switch, which must lead to the
        // same text and the same release.
        camera->streaming.heldElsewhere = true;
        click(form.ui.pictureWindowButton);
        QTRY_COMPARE(view->text(), PictureWindow::kBusyText);
        QVERIFY(released(*camera));
        camera->streaming.heldElsewhere = false;
        // No click this time: being shown again must be enough to start another attempt.
        view->showMinimized();
        view->showNormal();
        QTRY_VERIFY(!view->picture().isNull());
    }

    // ENODEV while streaming: a message, no crash; the refresh after the camera
    // is back shows its picture again.
    void unpluggedWhileStreaming() {
        StreamingWebcam webcam;
        FakeCamera* camera = webcam.camera.get();
        MainWindow& form = webcam.form;
        click(form.ui.pictureWindowButton);
        PictureView* view = pictureViewOf(form);
        QTRY_VERIFY(!view->picture().isNull());
        camera->unplug();
        QTRY_COMPARE(view->text(), PictureWindow::kGoneText);
        QVERIFY(camera->streaming.mapped == 0 && camera->streaming.owner == nullptr);

        // Plugged in again; the plug-in refresh reads the cameras again.
        camera->unplugged = false;
        // Taken after the first stream was started, so only a new start brought about by the
        // refresh can raise the count.
        const long before = camera->streaming.streamOns;
        click(form.ui.refreshButton);
        QTRY_VERIFY(camera->streaming.streamOns > before);
        QTRY_VERIFY(!view->picture().isNull());
    }

private:
    std::unique_ptr<RealCameraHome> home;
};

// Supplies main() with a QApplication. The moc include below is needed because the Q_OBJECT class
// is defined in a .cpp file.
QTEST_MAIN(PictureWindowV4l2Test)
#include "PictureWindowV4l2Test.moc"
