// The user's own order of the rows, per camera, and the user's own row
// labels. The order is changed in sort mode: a click selects a row (the
// orange outline lies over it), the buttons, the arrow keys, the mouse wheel
// or a drag move it, and every move is written to the camera's section of
// the settings file at once. Labels are written with the general options.

#include "camera/CameraControl.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QSlider>
#include <QToolButton>

namespace tavelo {

namespace {

// A drag of this many units moves a row by one place.
constexpr double DragUnitsPerPlace = 23.0;
constexpr int SlideMilliseconds = 200;
// Faded, yet readable while the user sorts.
constexpr double UnsupportedRowOpacityInSortMode = 0.45;
const QString kLabelSuffix = QStringLiteral("Label");

// Hands the mouse events of a row container to the window's row handlers.
class RowMouseFilter : public QObject {
public:
    // The window is the parent and deletes the filter, so m_form stays valid for as long as the
    // filter lives.
    explicit RowMouseFilter(MainWindow* form) : QObject(form), m_form(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* layout = qobject_cast<QWidget*>(watched);
        if (!layout)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton)
                return false;
            m_form->onRowMousePressed(layout, mouse);
            return true; // the row takes the mouse until the button is released
        }
        case QEvent::MouseMove:
            m_form->onRowMouseMoved(layout, static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton)
                return false;
            m_form->onRowMouseReleased(layout, mouse);
            if (layout->rect().contains(mouse->position().toPoint()))
                m_form->selectRow(layout);
            return true;
        }
        case QEvent::Leave:
            m_form->onRowMouseLeft(layout);
            return false;
        default:
            return false;
        }
    }

private:
    MainWindow* m_form;
};

} // namespace

void MainWindow::connectRowOrder() {
    auto* filter = new RowMouseFilter(this);
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        ui.row(no).container->installEventFilter(filter);
    const auto on = [this](QToolButton* button, void (MainWindow::*method)()) {
        connect(button, &QToolButton::clicked, this, [this, method] { (this->*method)(); });
    };
    on(ui.moveUpButton, &MainWindow::moveSelectedRowUp);
    on(ui.moveDownButton, &MainWindow::moveSelectedRowDown);
    on(ui.storedOrderButton, &MainWindow::restoreStoredOrder);
    on(ui.catalogueOrderButton, &MainWindow::restoreCatalogueOrder);
    on(ui.endSortingButton, &MainWindow::finishSorting);

    // The labels' context menu: "Relabel" and "Original".
    std::vector<QLabel*> labels{ui.powerLineLabel, ui.lowLightLabel};
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        labels.push_back(ui.row(no).label);
    for (QLabel* label : labels) {
        label->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(label, &QLabel::customContextMenuRequested, this, [this, label](const QPoint& at) {
            m_state.relabelCandidate = label->objectName();
            ui.labelMenu->popup(label->mapToGlobal(at));
        });
    }
    for (QAction* action : ui.labelMenu->actions()) {
        if (action->objectName() == QStringLiteral("Relabel"))
            connect(action, &QAction::triggered, this, [this] { relabelRow(); });
        else if (action->objectName() == QStringLiteral("originalLabelAction"))
            connect(action, &QAction::triggered, this, [this] { restoreOriginalLabel(); });
    }
}

// The selection is not stored on its own: the selected row is the container that is the outline's
// parent. Null means the outline lies in none of the ordinary rows.
QWidget* MainWindow::selectedRowContainer() const {
    QWidget* holder = ui.selectionOutline->parentWidget();
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        if (ui.row(no).container == holder)
            return holder;
    return nullptr;
}

void MainWindow::selectRow(QWidget* layout) {
    // The outline goes into the clicked row, visible or not.
    if (ui.selectionOutline->parentWidget() != layout) {
        // setParent hides a widget, so the state is read before and put back after. isHidden tells
        // whether the outline itself was hidden, whatever its parents show; sort mode depends on
        // that.
        const bool shown = !ui.selectionOutline->isHidden();
        ui.selectionOutline->setParent(layout);
        ui.selectionOutline->setVisible(shown);
    }
    // The outline is a child of the row, so the row's own rectangle covers it exactly. This also
    // follows a row whose size has changed since.
    ui.selectionOutline->setGeometry(layout->rect());
    ui.selectionOutline->raise();
}

// The outline doubles as the mode flag: hidden means sort mode is off. The 2 is the y where
// enterSortMode's slide left the panel, so it slides out from there.
void MainWindow::toggleSortMode() {
    if (ui.selectionOutline->isHidden())
        enterSortMode();
    else
        leaveSortMode(2);
}

void MainWindow::finishSorting() {
    leaveSortMode(0);
}

void MainWindow::endSorting() {
    finishSorting();
}

void MainWindow::enterSortMode() {
    if (!selectedRowContainer())
        selectRow(ui.row(prop::Brightness).container); // where the outline lies
    ui.selectionOutline->show();
    ui.selectionOutline->raise();
    // The sort bar lies over the top bar and the column heads, which say
    // nothing while sorting.
    ui.rowsHeader->hide();
    ui.movePanel->raise();
    slideMovePanel(-ui.movePanel->height(), 2);
    ui.profileBar->setEnabled(false);
    ui.specialRows->setEnabled(false);
    // Every row can be moved; the ones the camera does not offer stay faded.
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        setOpacity(ui.row(no).container, activeCameraRecord().supported(no) ? 1.0 : UnsupportedRowOpacityInSortMode);
        ui.row(no).slider->setEnabled(false);
    }
}

void MainWindow::leaveSortMode(int panelStart) {
    ui.selectionOutline->hide();
    ui.rowsHeader->show();
    slideMovePanel(panelStart, -ui.movePanel->height());
    ui.profileBar->setEnabled(true);
    ui.specialRows->setEnabled(true);
    rebuildRows(ui.sortButton->objectName());
}

void MainWindow::slideMovePanel(int from, int to) {
    QWidget* panel = ui.movePanel;
    const QString name = QStringLiteral("MovePanelSlide");
    // The running slide is found by its object name among the panel's direct children, so no
    // member has to track it.
    if (auto* running = panel->findChild<QPropertyAnimation*>(name, Qt::FindDirectChildrenOnly)) {
        running->stop();
        // Stopping merely schedules the deletion. Deleting at once makes sure the next search by
        // name cannot find the old slide.
        delete running;
    }
    auto* slide = new QPropertyAnimation(panel, "pos", panel);
    slide->setObjectName(name);
    slide->setDuration(SlideMilliseconds);
    slide->setEasingCurve(QEasingCurve::InOutSine);
    slide->setStartValue(QPoint(panel->x(), from));
    slide->setEndValue(QPoint(panel->x(), to));
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void MainWindow::moveSelectedRowUp() {
    moveSelectedRow(-1);
}

void MainWindow::moveSelectedRowDown() {
    moveSelectedRow(+1);
}

// A row's tag is its place, counted from 1, and a move swaps two tags. Moving row 5 up gives
// target 4: the row with tag 4 gets 5, then the selected row gets 4, so no place is used twice.
void MainWindow::moveSelectedRow(int delta) {
    QWidget* selected = selectedRowContainer();
    if (!selected)
        return;
    const int n = tagOf(selected);
    const int target = n + delta;
    // At either end the tags stay as they are: from place 1, a delta of -1 gives target 0.
    if (target >= 1 && target <= LastOrdinaryProperty) {
        for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
            QWidget* other = ui.row(no).container;
            if (other != selected && tagOf(other) == target) {
                setTag(other, 999);
                setTag(other, n);
                break;
            }
        }
        setTag(selected, target);
    }
    // Also at the top or bottom: the order is written all the same.
    applySortOrder();
    writeSortOrder(m_state.activeCamera);
}

void MainWindow::onRowMousePressed(QWidget* layout, QMouseEvent* event) {
    // Rows move in sort mode only, and a drag moves the row it starts on.
    if (ui.selectionOutline->isHidden())
        return;
    selectRow(layout);
    // Measured from the row's own top edge, as are the later move positions compared with it.
    m_dragPressY = event->position().y();
    m_dragging = true;
}

void MainWindow::onRowMouseMoved(QWidget* layout, QMouseEvent* event) {
    (void)layout;
    if (!m_dragging)
        return;
    // A press at y 10 and a move to 34 gives 24 / 23, just over 1, so the row goes down one place;
    // at 33 it is exactly 1 and nothing moves. One event moves the row by one place at most. The
    // press position is kept, because positions are relative to the row and shrink again once the
    // row itself has moved.
    const double places = (event->position().y() - m_dragPressY) / DragUnitsPerPlace;
    if (places > 1)
        moveSelectedRowDown();
    else if (places < -1)
        moveSelectedRowUp();
}

void MainWindow::onRowMouseReleased(QWidget* layout, QMouseEvent* event) {
    (void)layout;
    (void)event;
    m_dragging = false;
}

// Leaving the row does not end a drag; onRowMouseReleased does that.
void MainWindow::onRowMouseLeft(QWidget* layout) {
    (void)layout;
}

void MainWindow::restoreCatalogueOrder() {
    // Catalogue order; written only when a row is moved next.
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        setTag(ui.row(no).container, no);
    applySortOrder();
}

// restoreCatalogueOrder writes nothing, so the stored order can still be read back here until a
// move writes a new one.
void MainWindow::restoreStoredOrder() {
    readSortOrder(m_state.activeCamera);
}

// Finds the label whose menu was opened and cuts its name down to the stem: "BrightnessLabel" has
// the suffix at 10 and gives "Brightness". Without the suffix, or with nothing before it, the stem
// is empty. Null means no menu was opened yet or no such label was found.
QLabel* MainWindow::renameCandidate(QString* stem) const {
    const int cut = m_state.relabelCandidate.indexOf(kLabelSuffix, 0, Qt::CaseInsensitive);
    *stem = cut > 0 ? m_state.relabelCandidate.left(cut) : QString();
    return m_state.relabelCandidate.isEmpty() ? nullptr : findControlAs<QLabel>(this, m_state.relabelCandidate);
}

void MainWindow::relabelRow() {
    QString stem;
    QLabel* label = renameCandidate(&stem);
    const std::optional<QString> text =
        Dialogs::inputBox(this, QStringLiteral("Change label for ") + stem, QStringLiteral("Please Enter your label"),
                          label ? label->text() : QString());
    // No text from the dialog leaves the label alone; an empty text that is returned is set like
    // any other.
    if (text && label)
        label->setText(*text);
}

// The original text is the stem of the label's object name, so renaming the object also changes
// the text restored here.
void MainWindow::restoreOriginalLabel() {
    QString stem;
    if (QLabel* label = renameCandidate(&stem))
        label->setText(stem);
}

} // namespace tavelo
