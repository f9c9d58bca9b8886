#include "ui/RowOrder.h"

#include "camera/CameraControl.h"
#include "profiles/SettingsFile.h"
#include "ui/CameraRecord.h"
#include "ui/Dialogs.h"
#include "ui/MainWindowUi.h"
#include "ui/WindowState.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QSlider>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

namespace tavelo {

namespace {

// A drag of this many units moves a row by one place.
constexpr double DragUnitsPerPlace = 23.0;
constexpr int SlideMilliseconds = 200;
// Faded, yet readable while the user sorts.
constexpr double UnsupportedRowOpacityInSortMode = 0.45;
const QString kLabelSuffix = QStringLiteral("Label");

} // namespace

RowOrder::RowOrder(QWidget& window, MainWindowUi& ui, const WindowState& state, CameraControl& camera,
                   RowOrderHost& host)
    : QObject(&window), m_window(window), ui(ui), m_state(state), m_camera(camera), m_host(host) {
    connectControls();
}

void RowOrder::connectControls() {
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        ui.row(no).container->installEventFilter(this);
    connect(ui.sortButton, &QToolButton::clicked, this, &RowOrder::toggleSortMode);
    connect(ui.moveUpButton, &QToolButton::clicked, this, [this] { moveSelectedRow(-1); });
    connect(ui.moveDownButton, &QToolButton::clicked, this, [this] { moveSelectedRow(+1); });
    connect(ui.storedOrderButton, &QToolButton::clicked, this, [this] { showStoredOrder(m_state.activeCamera); });
    connect(ui.catalogueOrderButton, &QToolButton::clicked, this, &RowOrder::restoreCatalogueOrder);
    connect(ui.endSortingButton, &QToolButton::clicked, this, &RowOrder::endSorting);

    // The labels' context menu: "Relabel" and "Original".
    std::vector<QLabel*> labels{ui.powerLineLabel, ui.lowLightLabel};
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        labels.push_back(ui.row(no).label);
    for (QLabel* label : labels) {
        label->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(label, &QLabel::customContextMenuRequested, this, [this, label](const QPoint& at) {
            m_chosenLabel = label;
            ui.labelMenu->popup(label->mapToGlobal(at));
        });
    }
    for (QAction* action : ui.labelMenu->actions()) {
        if (action->objectName() == QStringLiteral("Relabel"))
            connect(action, &QAction::triggered, this, &RowOrder::relabelRow);
        else if (action->objectName() == QStringLiteral("originalLabelAction"))
            connect(action, &QAction::triggered, this, &RowOrder::restoreOriginalLabel);
    }
}

void RowOrder::reset() {
    ui.selectionOutline->hide();
    ui.movePanel->move(ui.movePanel->x(), -ui.movePanel->height());
    m_chosenLabel = nullptr;
    m_dragging = false;
}

bool RowOrder::eventFilter(QObject* watched, QEvent* event) {
    // The mouse on a row container: a click selects the row, a drag in sort
    // mode moves the row it starts on.
    auto* container = qobject_cast<QWidget*>(watched);
    if (!container)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (!ui.selectionOutline->isHidden()) {
            selectRow(container);
            m_dragPressY = mouse->position().y();
            m_dragging = true;
        }
        return true; // the row takes the mouse until the button is released
    }
    case QEvent::MouseMove: {
        if (m_dragging) {
            const double places = (static_cast<QMouseEvent*>(event)->position().y() - m_dragPressY) / DragUnitsPerPlace;
            if (places > 1)
                moveSelectedRow(+1);
            else if (places < -1)
                moveSelectedRow(-1);
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_dragging = false;
        if (container->rect().contains(mouse->position().toPoint()))
            selectRow(container);
        return true;
    }
    default:
        return false;
    }
}

QWidget* RowOrder::selectedRowContainer() const {
    QWidget* holder = ui.selectionOutline->parentWidget();
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        if (ui.row(no).container == holder)
            return holder;
    return nullptr;
}

void RowOrder::selectRow(QWidget* container) {
    // The outline goes into the clicked row, visible or not.
    if (ui.selectionOutline->parentWidget() != container) {
        const bool shown = !ui.selectionOutline->isHidden();
        ui.selectionOutline->setParent(container);
        ui.selectionOutline->setVisible(shown);
    }
    ui.selectionOutline->setGeometry(container->rect());
    ui.selectionOutline->raise();
}

void RowOrder::toggleSortMode() {
    if (ui.selectionOutline->isHidden())
        enterSortMode();
    else
        leaveSortMode(2);
}

void RowOrder::endSorting() {
    leaveSortMode(0);
}

void RowOrder::enterSortMode() {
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
    const CameraRecord& camera = m_host.shownCameraRecord();
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        setOpacity(ui.row(no).container, camera.supported(no) ? 1.0 : UnsupportedRowOpacityInSortMode);
        ui.row(no).slider->setEnabled(false);
    }
}

void RowOrder::leaveSortMode(int panelStart) {
    m_dragging = false;
    ui.selectionOutline->hide();
    ui.rowsHeader->show();
    slideMovePanel(panelStart, -ui.movePanel->height());
    ui.profileBar->setEnabled(true);
    ui.specialRows->setEnabled(true);
    m_host.sortingEnded();
}

void RowOrder::slideMovePanel(int from, int to) {
    QWidget* panel = ui.movePanel;
    const QString name = QStringLiteral("MovePanelSlide");
    if (auto* running = panel->findChild<QPropertyAnimation*>(name, Qt::FindDirectChildrenOnly)) {
        running->stop();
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

void RowOrder::moveSelectedRow(int delta) {
    QWidget* selected = selectedRowContainer();
    if (!selected)
        return;
    const int n = tagOf(selected);
    const int target = n + delta;
    if (target >= 1 && target <= LastOrdinaryProperty) {
        for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
            QWidget* other = ui.row(no).container;
            if (other != selected && tagOf(other) == target) {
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

bool RowOrder::moveSelectedRowByWheel(const QWheelEvent& event) {
    if (!ui.selectionOutline->isVisible())
        return false;
    const int delta = event.angleDelta().y();
    if (delta < 0)
        moveSelectedRow(+1);
    else if (delta > 0)
        moveSelectedRow(-1);
    return true;
}

void RowOrder::restoreCatalogueOrder() {
    // Catalogue order; written only when a row is moved next.
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        setTag(ui.row(no).container, no);
    applySortOrder();
}

void RowOrder::showStoredOrder(CamIndex cam) {
    // A camera without a complete stored order gets the default order, and
    // so does one whose stored order does not place each row once (a
    // hand-edited or foreign settings file).
    SortOrder order = tavelo::loadSortOrder(m_camera.cameraIdentity(cam, CameraIdentity::FriendlyName));
    std::array<bool, LastOrdinaryProperty> placed{};
    for (const std::int32_t position : order) {
        if (position < 1 || position > LastOrdinaryProperty || placed[static_cast<std::size_t>(position - 1)]) {
            order = defaultSortOrder();
            break;
        }
        placed[static_cast<std::size_t>(position - 1)] = true;
    }
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        setTag(ui.row(no).container, order[no]);
    applySortOrder();
}

void RowOrder::writeSortOrder(CamIndex cam) {
    SortOrder order{};
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        order[no] = tagOf(ui.row(no).container);
    if (const WriteResult written =
            tavelo::saveSortOrder(m_camera.cameraIdentity(cam, CameraIdentity::FriendlyName), order);
        !written)
        Dialogs::showMessage(&m_window, QString::fromStdString(written.message()));
}

void RowOrder::applySortOrder() {
    // Rows are placed by their numbers (position 1 at the top).
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        QWidget* container = ui.row(no).container;
        // A number from the settings file can be anything: keep the row
        // within the rows area (and the arithmetic within int).
        const int position = std::clamp(tagOf(container), 1, static_cast<int>(LastOrdinaryProperty));
        container->move(container->x(), RowsTop + (position - 1) * RowHeight);
        container->setVisible(true);
        container->setEnabled(true);
    }
}

QString RowOrder::chosenLabelStem() const {
    const QString name = m_chosenLabel ? m_chosenLabel->objectName() : QString();
    const auto cut = name.indexOf(kLabelSuffix, 0, Qt::CaseInsensitive);
    return cut > 0 ? name.left(cut) : QString();
}

void RowOrder::relabelRow() {
    const std::optional<QString> text =
        Dialogs::inputBox(&m_window, QStringLiteral("Change label for ") + chosenLabelStem(),
                          QStringLiteral("Please Enter your label"), m_chosenLabel ? m_chosenLabel->text() : QString());
    if (text && m_chosenLabel)
        m_chosenLabel->setText(*text);
}

void RowOrder::restoreOriginalLabel() {
    if (m_chosenLabel)
        m_chosenLabel->setText(chosenLabelStem());
}

} // namespace tavelo
