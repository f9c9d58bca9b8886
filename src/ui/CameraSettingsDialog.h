#pragma once

// The camera's own settings dialog: every control the camera stack offers
// for the device (not only the window's nineteen), each change going to the
// camera at once. Modal; the window rebuilds its rows when it closes.

#include "camera/CameraStack.h"

#include <QDialog>

#include <vector>

class QLabel;
class QGridLayout;
class QWidget;

namespace tavelo {

class CameraSettingsDialog : public QDialog {
    Q_OBJECT
public:
    CameraSettingsDialog(CaptureFilter& device, const QString& caption, QWidget* parent = nullptr);

    // Reads the controls anew and shows their current values.
    void reload();
    // Sends one value; false (and the reason in the status line) when the camera refuses it.
    bool change(std::uint32_t id, std::int64_t value);

    const std::vector<DeviceControl>& controls() const { return m_controls; }

private:
    void addControlRow(int row, const DeviceControl& control);

    CaptureFilter& m_device;
    std::vector<DeviceControl> m_controls;
    QWidget* m_body = nullptr;
    QGridLayout* m_grid = nullptr;
    QLabel* m_status = nullptr;
};

// Makes the dialog the camera stack's settings pages (for stacks without
// pages of their own).
void installCameraSettingsDialog();

} // namespace tavelo
