// The options panel: sliding it in and out, its hotkeys list's menu and the
// key selector, and the activity line's click.

#include "ui/Dialogs.h"
#include "ui/HotkeyEntryDelegate.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEasingCurve>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>

namespace tavelo {

namespace {

constexpr int PanelOpenY = 2;
constexpr int PanelClosedY = -650;
constexpr int SlideMs = 200;

// The commands of the hotkeys list's menu, by their place in it.
enum HotkeyMenuItem { AssignItem = 0, RemoveItem = 1, MakeAutoloadItem = 3, RemoveAutoloadItem = 4 };

QAction* menuItem(const MainWindowUi& ui, HotkeyMenuItem item) {
    const auto actions = ui.hotkeyMenu->actions();
    return item < actions.size() ? actions[item] : nullptr;
}

void setMenuItemEnabled(const MainWindowUi& ui, HotkeyMenuItem item, bool enabled) {
    if (QAction* action = menuItem(ui, item))
        action->setEnabled(enabled);
}

QLabel* selectorHeader(const MainWindowUi& ui) {
    return ui.hotkeySelector->findChild<QLabel*>(QStringLiteral("hotkeySelectorHeader"));
}

// A click on the activity line; and while the options panel is open, the
// focus stays in it: a control of the window hidden under the panel that
// gets the focus (by Tab, or as a popup closes) hands it back to the panel.
class OptionsPanelEvents : public QObject {
public:
    explicit OptionsPanelEvents(MainWindow& form) : m_form(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_form.ui.activityLabel && event->type() == QEvent::MouseButtonRelease)
            m_form.ui.activityLabel->clear();
        else if (event->type() == QEvent::FocusIn && m_form.m_remote.panelOpen)
            keepFocusInPanel(qobject_cast<QWidget*>(watched));
        return false;
    }

private:
    void keepFocusInPanel(QWidget* widget) {
        if (!widget || widget->window() != &m_form || widget == &m_form || m_form.ui.optionsPanel->isAncestorOf(widget))
            return;
        // After the focus change that is under way.
        QMetaObject::invokeMethod(
            &m_form,
            [form = QPointer<MainWindow>(&m_form)] {
                if (form && form->m_remote.panelOpen && !form->ui.optionsPanel->isAncestorOf(form->focusWidget()))
                    form->focusOptionsPanel();
            },
            Qt::QueuedConnection);
    }

    MainWindow& m_form;
};

void slidePanel(MainWindow& form, int to) {
    RemoteControlState& remote = form.m_remote;
    if (remote.slide)
        remote.slide->stop();
    QFrame* panel = form.ui.optionsPanel;
    panel->raise();
    auto* slide = new QPropertyAnimation(panel, "pos", &form);
    slide->setDuration(SlideMs);
    slide->setEasingCurve(QEasingCurve::InOutSine);
    slide->setStartValue(panel->pos());
    slide->setEndValue(QPoint(panel->x(), to));
    remote.slide = slide;
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

void MainWindow::connectOptionsPanel() {
    const auto on = [this](auto* sender, auto signal, auto method) {
        connect(sender, signal, this, [this, method] { (this->*method)(); });
    };
    static const char* const itemNames[] = {"assignHotkeyAction", "removeHotkeyAction", nullptr, "makeAutoloadAction",
                                            "removeAutoloadAction"};
    const auto actions = ui.hotkeyMenu->actions();
    for (qsizetype i = 0; i < actions.size() && i < 5; ++i)
        if (itemNames[i])
            actions[i]->setObjectName(QString::fromLatin1(itemNames[i]));
    on(menuItem(ui, AssignItem), &QAction::triggered, &MainWindow::showHotkeySelector);
    on(menuItem(ui, RemoveItem), &QAction::triggered, &MainWindow::deleteSelectedHotkey);
    on(menuItem(ui, MakeAutoloadItem), &QAction::triggered, &MainWindow::makeAutoloadProfile);
    on(menuItem(ui, RemoveAutoloadItem), &QAction::triggered, &MainWindow::removeAutoloadProfile);

    if (QLabel* header = ui.hotkeySelector->findChild<QLabel*>())
        header->setObjectName(QStringLiteral("hotkeySelectorHeader"));
    on(ui.assignHotkeyButton, &QPushButton::clicked, &MainWindow::confirmHotkeySelector);
    on(ui.removeHotkeyButton, &QPushButton::clicked, &MainWindow::deleteSelectedHotkey);
    on(ui.autoloadCheckBox, &QCheckBox::toggled, &MainWindow::onAutoloadCheckBoxChanged);

    QListWidget* list = ui.hotkeyProfileList;
    list->setItemDelegate(new HotkeyEntryDelegate(list));
    list->setUniformItemSizes(true);
    on(list, &QListWidget::itemClicked, &MainWindow::copySelectedHotkey);
    connect(list, &QListWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        ui.hotkeyMenu->popup(ui.hotkeyProfileList->viewport()->mapToGlobal(position));
    });
    // The menu's commands follow the selected entry each time the menu opens.
    connect(ui.hotkeyMenu, &QMenu::aboutToShow, this, [this] { updateHotkeyMenu(); });
    m_remote.panelEvents = std::make_unique<OptionsPanelEvents>(*this);
    qApp->installEventFilter(m_remote.panelEvents.get());
}

void MainWindow::toggleOptionsPanel() {
    // Nothing to set up for a camera without a single setting.
    if (m_state.supportedRowCount == 0)
        return;
    refreshHotkeyList();
    ui.optionsPanel->move(ui.optionsPanel->x(), PanelClosedY);
    if (!m_remote.panelOpen) {
        QWidget* focus = focusWidget();
        m_remote.focusBeforePanel = focus && !ui.optionsPanel->isAncestorOf(focus) ? focus : nullptr;
    }
    m_remote.panelOpen = true;
    focusOptionsPanel();
    slidePanel(*this, PanelOpenY);
}

void MainWindow::closeOptionsPanel() {
    if (m_remote.panelOpen) {
        m_remote.panelOpen = false;
        // The control that had the focus before gets it back, unless the
        // focus was moved out of the panel meanwhile.
        QWidget* back = m_remote.focusBeforePanel;
        m_remote.focusBeforePanel = nullptr;
        if (!focusWidget() || ui.optionsPanel->isAncestorOf(focusWidget())) {
            if (back && back->isVisible() && back->isEnabled())
                back->setFocus(Qt::OtherFocusReason);
            else
                setFocus(Qt::OtherFocusReason);
        }
    }
    slidePanel(*this, PanelClosedY);
}

void MainWindow::focusOptionsPanel() {
    QWidget* target = ui.hotkeySelector->isVisible() ? static_cast<QWidget*>(ui.keyCombo)
                                                     : static_cast<QWidget*>(ui.hotkeyProfileList);
    target->setFocus(Qt::OtherFocusReason);
}

void MainWindow::cancelHotkeySelector() {
    ui.hotkeySelector->hide();
    ui.hotkeyProfileList->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    if (m_remote.panelOpen)
        focusOptionsPanel();
}

void MainWindow::showHotkeySelector() {
    const QListWidgetItem* entry = ui.hotkeyProfileList->currentItem();
    if (!entry || !entry->isSelected())
        return;
    if (QLabel* header = selectorHeader(ui))
        header->setText(entry->text());
    ui.hotkeyProfileList->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    ui.hotkeySelector->show();
    ui.hotkeySelector->raise();
    focusOptionsPanel();
}

void MainWindow::confirmHotkeySelector() {
    if (ui.keyCombo->currentIndex() < 0) {
        Dialogs::showMessage(this, QStringLiteral("No hotkey selected"));
        return;
    }
    assignHotkey(ui.ctrlCheckBox->isChecked(), ui.altCheckBox->isChecked(), ui.keyCombo->currentIndex());
    cancelHotkeySelector();
}

void MainWindow::disableHotkeyMenu() {
    for (HotkeyMenuItem item : {AssignItem, RemoveItem, MakeAutoloadItem, RemoveAutoloadItem})
        setMenuItemEnabled(ui, item, false);
}

void MainWindow::updateHotkeyMenu() {
    const QListWidgetItem* entry = ui.hotkeyProfileList->currentItem();
    if (!entry || !entry->isSelected()) {
        disableHotkeyMenu(); // no entry to act on
        return;
    }
    const bool autoloadOn = ui.autoloadCheckBox->isChecked();
    const bool marked = entry->data(HotkeyAutoloadRole).toBool();
    setMenuItemEnabled(ui, RemoveAutoloadItem, marked && autoloadOn);
    setMenuItemEnabled(ui, MakeAutoloadItem, !marked && autoloadOn);
    const bool assigned = entry->data(HotkeyTextRole).toString() != hotkeyNotAssignedText();
    setMenuItemEnabled(ui, RemoveItem, assigned);
    setMenuItemEnabled(ui, AssignItem, !assigned);
}

void MainWindow::copySelectedHotkey() {
    if (const QListWidgetItem* entry = ui.hotkeyProfileList->currentItem())
        ui.hotkeyEdit->setText(entry->data(HotkeyTextRole).toString());
}

} // namespace tavelo
