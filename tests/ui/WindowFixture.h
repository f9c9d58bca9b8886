#pragma once

// A main window on a private copy of the simulated cameras, with its
// message boxes answered by the test.

#include "PrivateHome.h"
#include "ScopedEnv.h"
#include "SimFile.h"
#include "camera/CameraControl.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tavelo::test {

class WindowFixture {
public:
    // edit changes the demo cameras before the window starts.
    explicit WindowFixture(const std::function<void(SimFile&)>& edit = {});
    ~WindowFixture();

    PrivateHome home;  // HOME and the XDG folders of this window: its own settings file
    ScopedEnv homeEnv; // the variables pointing into home, until the fixture goes
    SimFile sim;
    QStringList messages; // every message and question shown
    bool answer = true;   // the answer to questions
    // The answer to input boxes (caption, prompt, starting text); nullopt is Cancel.
    // Unset: the starting text is confirmed.
    std::function<std::optional<QString>(const QString&, const QString&, const QString&)> input;
    CameraControl facade; // the program's facade, given to each window started
    std::unique_ptr<MainWindow> form;

    // Starts the window (again, after a previous one was closed).
    void start();
    void selectCamera(const QString& name);
    QSlider* slider(const char* property) const;
    QLabel* valueLabel(const char* property) const;
    QWidget* row(const char* property) const;
    // Driver calls of one kind on one camera so far.
    long calls(const char* camera, const char* kind) const { return sim.count(camera, kind); }
    // The log panel's text.
    QString log() const;
    // A property's field as the simulated camera now holds it.
    long cameraValue(const char* camera, const char* property, const char* field = "value");
};

inline constexpr const char* PtzCamera = "Tavelo Demo PTZ Pro";
inline constexpr const char* Webcam = "Tavelo Demo Webcam";
inline constexpr const char* CaptureStick = "Tavelo Demo Capture Stick";

// One more demo webcam of the same model, on another USB port, listed right
// after the first.
inline void addTwinWebcam(SimFile& sim) {
    nlohmann::ordered_json twin = sim.camera(Webcam);
    std::string path = twin["path"];
    path.replace(path.find("7&1a2b3c4d"), 10, "7&5a6b7c8d");
    twin["path"] = path;
    auto& cameras = sim.doc()["cameras"];
    cameras.insert(cameras.begin() + 2, twin);
}

} // namespace tavelo::test
