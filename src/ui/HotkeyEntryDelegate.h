#pragma once

// Draws an entry of the hotkeys list: the entry text above, the hotkey (or
// "Hotkey not assigned") below in the entry's detail colour, a note beside
// the hotkey when it does not work, and a check mark at the right for the
// camera's autoload profile.

#include <QStyledItemDelegate>

namespace tavelo {

class HotkeyEntryDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace tavelo
