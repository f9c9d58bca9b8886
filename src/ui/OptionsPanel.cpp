#include "ui/OptionsPanel.h"

#include "ui/Dialogs.h"
#include "ui/HotkeyList.h"
#include "ui/MainWindowUi.h"
#include "ui/WindowState.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEasingCurve>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPropertyAnimation>

#include <algorithm>

namespace tavelo {

namespace {

constexpr int PanelOpenY = 2;
constexpr int SlideMs = 200;

// Out of sight above the window, however tall the window has grown (the
// camera's other controls).
int closedY(const QWidget* panel) {
    return std::min(-650, -panel->height() - 62);
}

} // namespace

// While the panel is open the focus stays in it: a control of the window
// hidden under the panel that gets the focus (by Tab, or as a popup closes)
// hands it back to the panel.
class OptionsPanel::Events : public QObject {
public:
    explicit Events(OptionsPanel& panel) : m_panel(panel) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && m_panel.m_open)
            keepFocusInPanel(qobject_cast<QWidget*>(watched));
        return false;
    }

private:
    void keepFocusInPanel(QWidget* widget) {
        const QWidget& window = m_panel.m_window;
        if (!widget || widget->window() != &window || widget == &window ||
            m_panel.m_ui.optionsPanel->isAncestorOf(widget))
            return;
        // After the focus change that is under way.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_panel.m_open && !m_panel.m_ui.optionsPanel->isAncestorOf(m_panel.m_window.focusWidget()))
                    m_panel.focusPanel();
            },
            Qt::QueuedConnection);
    }

    OptionsPanel& m_panel;
};

OptionsPanel::OptionsPanel(MainWindowUi& ui, QWidget& window, const WindowState& state, HotkeyList& hotkeys)
    : m_ui(ui), m_window(window), m_state(state), m_hotkeyList(hotkeys) {
    connect(m_ui.hotkeyProfileList, &QListWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        m_ui.hotkeyMenu->popup(m_ui.hotkeyProfileList->viewport()->mapToGlobal(position));
    });
    // The menu's commands follow the selected entry each time the menu opens.
    connect(m_ui.hotkeyMenu, &QMenu::aboutToShow, this, &OptionsPanel::updateMenu);
    m_events = std::make_unique<Events>(*this);
    qApp->installEventFilter(m_events.get());
}

OptionsPanel::~OptionsPanel() = default;

void OptionsPanel::putAway() {
    m_ui.optionsPanel->move(m_ui.optionsPanel->x(), closedY(m_ui.optionsPanel));
    m_open = false;
}

void OptionsPanel::open() {
    // Nothing to set up for a camera without a single setting.
    if (m_state.supportedRowCount == 0)
        return;
    m_hotkeyList.refresh();
    m_ui.optionsPanel->move(m_ui.optionsPanel->x(), closedY(m_ui.optionsPanel));
    if (!m_open) {
        QWidget* focus = m_window.focusWidget();
        m_focusBefore = focus && !m_ui.optionsPanel->isAncestorOf(focus) ? focus : nullptr;
    }
    m_open = true;
    focusPanel();
    slideTo(PanelOpenY);
}

void OptionsPanel::close() {
    if (m_open) {
        m_open = false;
        // The control that had the focus before gets it back, unless the
        // focus was moved out of the panel meanwhile.
        QWidget* back = m_focusBefore;
        m_focusBefore = nullptr;
        QWidget* focus = m_window.focusWidget();
        if (!focus || m_ui.optionsPanel->isAncestorOf(focus)) {
            if (back && back->isVisible() && back->isEnabled())
                back->setFocus(Qt::OtherFocusReason);
            else
                m_window.setFocus(Qt::OtherFocusReason);
        }
    }
    slideTo(closedY(m_ui.optionsPanel));
}

void OptionsPanel::slideTo(int y) {
    if (m_slide)
        m_slide->stop();
    QFrame* panel = m_ui.optionsPanel;
    panel->raise();
    auto* slide = new QPropertyAnimation(panel, "pos", this);
    slide->setDuration(SlideMs);
    slide->setEasingCurve(QEasingCurve::InOutSine);
    slide->setStartValue(panel->pos());
    slide->setEndValue(QPoint(panel->x(), y));
    m_slide = slide;
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void OptionsPanel::focusPanel() {
    QWidget* target = m_ui.hotkeySelector->isVisible() ? static_cast<QWidget*>(m_ui.keyCombo)
                                                       : static_cast<QWidget*>(m_ui.hotkeyProfileList);
    target->setFocus(Qt::OtherFocusReason);
}

void OptionsPanel::showHotkeySelector() {
    const QListWidgetItem* entry = m_ui.hotkeyProfileList->currentItem();
    if (!entry || !entry->isSelected())
        return;
    m_ui.hotkeySelectorHeader->setText(entry->text());
    m_ui.hotkeyProfileList->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_ui.hotkeySelector->show();
    m_ui.hotkeySelector->raise();
    focusPanel();
}

void OptionsPanel::confirmHotkeySelector() {
    if (m_ui.keyCombo->currentIndex() < 0) {
        Dialogs::showMessage(&m_window, QStringLiteral("No hotkey selected"));
        return;
    }
    m_hotkeyList.assign(m_ui.ctrlCheckBox->isChecked(), m_ui.altCheckBox->isChecked(), m_ui.keyCombo->currentIndex());
    cancelHotkeySelector();
}

void OptionsPanel::cancelHotkeySelector() {
    m_ui.hotkeySelector->hide();
    m_ui.hotkeyProfileList->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    if (m_open)
        focusPanel();
}

void OptionsPanel::updateMenu() {
    const QListWidgetItem* entry = m_ui.hotkeyProfileList->currentItem();
    const bool selected = entry && entry->isSelected(); // else nothing to act on
    const bool autoloadOn = m_ui.autoloadCheckBox->isChecked();
    const bool marked = selected && entry->data(HotkeyAutoloadRole).toBool();
    const bool assigned = selected && entry->data(HotkeyTextRole).toString() != hotkeyNotAssignedText();
    m_ui.removeAutoloadAction->setEnabled(selected && marked && autoloadOn);
    m_ui.makeAutoloadAction->setEnabled(selected && !marked && autoloadOn);
    m_ui.removeHotkeyAction->setEnabled(selected && assigned);
    m_ui.assignHotkeyAction->setEnabled(selected && !assigned);
}

} // namespace tavelo
