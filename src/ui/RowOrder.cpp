// The user's own order of the rows, per camera, and the user's own row
// labels. The order is changed in sort mode: a click selects a row (the
// orange outline lies over it), the buttons, the arrow keys, the mouse wheel
// or a drag move it, and every move is written to the camera's section of
// the settings file at once. Labels are written with the general options.

#include "camera/CameraControl.h"
#include "ui/Dialogs.h"
#include "ui/TForm1.h"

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
const QString kLabelSuffix = QStringLiteral("Label_classic");

// Hands the mouse events of a row container to the window's row handlers.
class RowMouseFilter : public QObject {
public:
    explicit RowMouseFilter(TForm1* form) : QObject(form), m_form(form) {}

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
            m_form->guarded([&] { m_form->BrightnessLayout_ClassicMouseDown(layout, mouse); });
            return true; // the row takes the mouse until the button is released
        }
        case QEvent::MouseMove:
            m_form->guarded(
                [&] { m_form->BrightnessLayout_ClassicMouseMove(layout, static_cast<QMouseEvent*>(event)); });
            return true;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton)
                return false;
            m_form->guarded([&] { m_form->BrightnessLayout_ClassicMouseUp(layout, mouse); });
            if (layout->rect().contains(mouse->position().toPoint()))
                m_form->guarded([&] { m_form->BacklightCompensationLayout_ClassicClick(layout); });
            return true;
        }
        case QEvent::Leave:
            m_form->BrightnessLayout_ClassicMouseLeave(layout);
            return false;
        default:
            return false;
        }
    }

private:
    TForm1* m_form;
};

} // namespace

void TForm1::connectRowOrder() {
    auto* filter = new RowMouseFilter(this);
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        ui.row(no).layout->installEventFilter(filter);
    const auto on = [this](QToolButton* button, void (TForm1::*method)()) {
        connect(button, &QToolButton::clicked, this,
                [this, method] { guarded([this, method] { (this->*method)(); }); });
    };
    on(ui.MoveUpButton, &TForm1::MoveUpButtonClick);
    on(ui.MoveDownButton, &TForm1::MoveDownButtonClick);
    on(ui.Button10, &TForm1::Button10Click);
    on(ui.Button7, &TForm1::Button7Click);
    on(ui.Button12, &TForm1::Button12Click);

    // The labels' context menu: "Relabel" and "Original".
    std::vector<QLabel*> labels{ui.FrequencyLabel_classic, ui.LowLightCompensationLabel_classic};
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        labels.push_back(ui.row(no).label);
    for (QLabel* label : labels) {
        label->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(label, &QLabel::customContextMenuRequested, this, [this, label](const QPoint& at) {
            Global_Rename_Candidate = label->objectName();
            ui.PopupMenu1->popup(label->mapToGlobal(at));
        });
    }
    for (QAction* action : ui.PopupMenu1->actions()) {
        if (action->objectName() == QStringLiteral("Relabel"))
            connect(action, &QAction::triggered, this, [this] { guarded([this] { RelabelClick(); }); });
        else if (action->objectName() == QStringLiteral("MenuItem2"))
            connect(action, &QAction::triggered, this, [this] { guarded([this] { MenuItem2Click(); }); });
    }
}

QWidget* TForm1::selectedRowLayout() const {
    QWidget* holder = ui.FocusRectangle->parentWidget();
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        if (ui.row(no).layout == holder)
            return holder;
    return nullptr;
}

void TForm1::BacklightCompensationLayout_ClassicClick(QWidget* layout) {
    // The outline goes into the clicked row, visible or not.
    if (ui.FocusRectangle->parentWidget() != layout) {
        const bool shown = !ui.FocusRectangle->isHidden();
        ui.FocusRectangle->setParent(layout);
        ui.FocusRectangle->setVisible(shown);
    }
    ui.FocusRectangle->setGeometry(layout->rect());
    ui.FocusRectangle->raise();
}

void TForm1::SortTrackbarsButtonClick() {
    if (ui.FocusRectangle->isHidden())
        enterSortMode();
    else
        leaveSortMode(2);
}

void TForm1::Button12Click() {
    leaveSortMode(0);
}

void TForm1::endSorting() {
    Button12Click();
}

void TForm1::enterSortMode() {
    if (!selectedRowLayout())
        BacklightCompensationLayout_ClassicClick(ui.row(prop::Brightness).layout); // where the outline lies
    ui.FocusRectangle->show();
    ui.FocusRectangle->raise();
    ui.MovecontrolPanel->raise();
    slideMovePanel(-ui.MovecontrolPanel->height(), 2);
    ui.LayoutClassicButtons->setEnabled(false);
    ui.Layout5->setEnabled(false);
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        setOpacity(ui.row(no).layout, 1.0);
        ui.row(no).trackBar->setEnabled(false);
    }
}

void TForm1::leaveSortMode(int panelStart) {
    ui.FocusRectangle->hide();
    slideMovePanel(panelStart, -ui.MovecontrolPanel->height());
    ui.LayoutClassicButtons->setEnabled(true);
    ui.Layout5->setEnabled(true);
    CreateUI(ui.SortTrackbarsButton->objectName());
}

void TForm1::slideMovePanel(int from, int to) {
    QWidget* panel = ui.MovecontrolPanel;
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

void TForm1::MoveUpButtonClick() {
    moveSelectedRow(-1);
}

void TForm1::MoveDownButtonClick() {
    moveSelectedRow(+1);
}

void TForm1::moveSelectedRow(int delta) {
    QWidget* selected = selectedRowLayout();
    if (!selected)
        return;
    const int n = tagOf(selected);
    const int target = n + delta;
    if (target >= 1 && target <= LastOrdinaryProperty) {
        for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
            QWidget* other = ui.row(no).layout;
            if (other != selected && tagOf(other) == target) {
                setTag(other, 999);
                setTag(other, n);
                break;
            }
        }
        setTag(selected, target);
    }
    // Also at the top or bottom: the order is written all the same.
    ApplySortOrder();
    WriteSortOrder(ActiveCam);
}

void TForm1::BrightnessLayout_ClassicMouseDown(QWidget* layout, QMouseEvent* event) {
    (void)layout;
    m_dragPressY = event->position().y();
    m_dragging = true;
}

void TForm1::BrightnessLayout_ClassicMouseMove(QWidget* layout, QMouseEvent* event) {
    (void)layout;
    if (!m_dragging)
        return;
    const double places = (event->position().y() - m_dragPressY) / DragUnitsPerPlace;
    if (places > 1)
        MoveDownButtonClick();
    else if (places < -1)
        MoveUpButtonClick();
}

void TForm1::BrightnessLayout_ClassicMouseUp(QWidget* layout, QMouseEvent* event) {
    (void)layout;
    (void)event;
    m_dragging = false;
}

void TForm1::BrightnessLayout_ClassicMouseLeave(QWidget* layout) {
    (void)layout;
}

void TForm1::Button7Click() {
    // Catalogue order; written only when a row is moved next.
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        setTag(ui.row(no).layout, no);
    ApplySortOrder();
}

void TForm1::Button10Click() {
    ReadSortOrder(ActiveCam);
}

QLabel* TForm1::renameCandidate(QString* stem) const {
    const int cut = Global_Rename_Candidate.indexOf(kLabelSuffix, 0, Qt::CaseInsensitive);
    *stem = cut > 0 ? Global_Rename_Candidate.left(cut) : QString();
    return Global_Rename_Candidate.isEmpty() ? nullptr : findControlAs<QLabel>(this, Global_Rename_Candidate);
}

void TForm1::RelabelClick() {
    QString stem;
    QLabel* label = renameCandidate(&stem);
    const std::optional<QString> text =
        Dialogs::inputBox(this, QStringLiteral("Change label for ") + stem, QStringLiteral("Please Enter your label"),
                          label ? label->text() : QString());
    if (text && label)
        label->setText(*text);
}

void TForm1::MenuItem2Click() {
    QString stem;
    if (QLabel* label = renameCandidate(&stem))
        label->setText(stem);
}

} // namespace tavelo
