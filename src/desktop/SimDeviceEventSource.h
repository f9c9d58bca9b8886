#pragma once

// Plug-in and removal of simulated cameras: when the cameras' file changes,
// the cameras present now are compared with those present before, and each
// one that came or went is reported as a video device.

#include "desktop/DeviceEventSource.h"
#include "system/SimCameraPresence.h"

#include <filesystem>
#include <memory>

class QSocketNotifier;

namespace tavelo {

class FileWatch;

class SimDeviceEventSource : public DeviceEventSource {
    Q_OBJECT
public:
    explicit SimDeviceEventSource(std::filesystem::path file, QObject* parent = nullptr);
    ~SimDeviceEventSource() override;

    bool isActive() const override;

    // Reads the file now and reports what changed since the last reading.
    void checkForChanges();

private:
    std::filesystem::path m_file;
    std::vector<SimCameraEntry> m_present;
    std::unique_ptr<FileWatch> m_watch;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace tavelo
