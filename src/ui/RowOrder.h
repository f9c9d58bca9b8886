#pragma once

// The user's own order of the rows, per camera, and the user's own row
// labels. The order is changed in sort mode: a click selects a row (the
// orange outline lies over it), the buttons, the arrow keys, the mouse wheel
// or a drag move it, and every move is written to the camera's section of
// the settings file at once. Labels are written with the general options.

#include "camera/Catalogue.h"

#include <QObject>

class QLabel;
class QWheelEvent;
class QWidget;

namespace tavelo {

class CameraControl;
struct CameraRecord;
struct MainWindowUi;
struct WindowState;

// What row order asks of the window.
class RowOrderHost {
public:
    virtual ~RowOrderHost() = default;
    // Sorting ended: the rows show the camera's values and states again.
    virtual void sortingEnded() = 0;
    // The record of the camera shown: its rows stay bright in sort mode, the others fade.
    virtual const CameraRecord& shownCameraRecord() const = 0;
};

class RowOrder : public QObject {
    Q_OBJECT
public:
    // window: the main window, parent of the label dialog and of messages.
    RowOrder(QWidget& window, MainWindowUi& ui, const WindowState& state, CameraControl& camera, RowOrderHost& host);

    // A start-up pass: no sort mode, the sort bar out of sight, no label chosen for the label menu.
    void reset();
    // The sort button: into sort mode, or out of it.
    void toggleSortMode();
    // Out of sort mode, as "End sorting" and Escape do.
    void endSorting();
    // Moves the selected row by delta places (-1 up, +1 down) and writes the
    // camera's order; in sort mode only (the caller checks).
    void moveSelectedRow(int delta);
    // The wheel in sort mode moves the selected row; false outside sort mode.
    bool moveSelectedRowByWheel(const QWheelEvent& event);
    // The rows in the order stored for camera cam (the default order when none is stored).
    void showStoredOrder(CamIndex cam);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectControls();
    void enterSortMode();
    void leaveSortMode(int panelStart);
    void slideMovePanel(int from, int to);
    QWidget* selectedRowContainer() const;
    void selectRow(QWidget* container);
    void restoreCatalogueOrder();
    void applySortOrder();
    void writeSortOrder(CamIndex cam);
    // The label menu: "Relabel" asks for a new text, "Original" gives the name without spaces.
    void relabelRow();
    void restoreOriginalLabel();
    // The property name the chosen label stands for ("WhiteBalance").
    QString chosenLabelStem() const;

    QWidget& m_window;
    MainWindowUi& ui;
    const WindowState& m_state;
    CameraControl& m_camera;
    RowOrderHost& m_host;
    // A drag in sort mode: the button is held on a row pressed at m_dragPressY.
    bool m_dragging = false;
    double m_dragPressY = 0.0;
    // The label the label menu was opened on.
    QLabel* m_chosenLabel = nullptr;
};

} // namespace tavelo
