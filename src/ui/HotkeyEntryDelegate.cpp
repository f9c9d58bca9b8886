/*
 * Paints a two-line list entry from the item's data roles and fixes its height. The item view
 * calls sizeHint for the space and paint for the drawing; paint lets the widget's style draw the
 * background first and then puts text, hotkey, note and check mark on top. All texts and colours
 * come from the roles that MainWindow::refreshHotkeyList and showState fill in, so the delegate
 * keeps no state of its own.
 */
#include "ui/HotkeyEntryDelegate.h"

#include "ui/HotkeyList.h"

#include <QApplication>
#include <QPainter>

namespace tavelo {

namespace {
constexpr int Margin = 6;
// Kept free at the right of each entry, with or without a check mark, so the texts of all entries
// are cut off at the same place.
constexpr int MarkWidth = 22;
const QColor kNoteColour(0xB3, 0x5C, 0x00);
} // namespace

void HotkeyEntryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // With the text emptied the style draws just background, selection and focus; otherwise the
    // display text would appear a second time under the lines drawn below.
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    painter->save();
    // For an entry 400 wide and 40 high this leaves 366 by 36: 6 off the left, 28 off the right, 2
    // off top and bottom. Each line then gets 18.
    const QRect area = option.rect.adjusted(Margin, 2, -Margin - MarkWidth, -2);
    const int half = area.height() / 2;
    const QRect mainLine(area.left(), area.top(), area.width(), half);
    // Takes the rest of the height, so an odd height loses no pixel row to the division.
    const QRect detailLine(area.left(), area.top() + half, area.width(), area.height() - half);
    const bool selected = option.state & QStyle::State_Selected;

    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(
        mainLine, Qt::AlignLeft | Qt::AlignVCenter,
        option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, mainLine.width()));

    QFont small = option.font;
    // A font set in pixels reports a point size of -1, which cannot be scaled; 8 points stand in
    // for it.
    small.setPointSizeF(small.pointSizeF() > 0 ? small.pointSizeF() * 0.9 : 8.0);
    painter->setFont(small);
    const QFontMetrics metrics(small);
    const QString hotkey = index.data(HotkeyTextRole).toString();
    const QColor colour = index.data(HotkeyColourRole).value<QColor>();
    // On the selection every line takes the selection's text colour: red and
    // orange do not read on its blue.
    const QColor selectedText = option.palette.color(QPalette::HighlightedText);
    // An item without a valid colour role falls back to the palette's text colour.
    painter->setPen(selected ? selectedText : colour.isValid() ? colour : option.palette.color(QPalette::Text));
    painter->drawText(detailLine, Qt::AlignLeft | Qt::AlignVCenter, hotkey);
    const QString note = index.data(HotkeyStatusRole).toString();
    if (!note.isEmpty()) {
        // Measured with the small font the hotkey was drawn in; the note starts 10 pixels after it
        // and is elided at the end of the text area.
        const int left = metrics.horizontalAdvance(hotkey) + 10;
        const QRect noteRect = detailLine.adjusted(left, 0, 0, 0);
        painter->setPen(selected ? selectedText : kNoteColour);
        painter->drawText(
            noteRect, Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(QStringLiteral("(") + note + QStringLiteral(")"), Qt::ElideRight, noteRect.width()));
    }

    if (index.data(HotkeyAutoloadRole).toBool()) {
        const QRect mark(option.rect.right() - Margin - MarkWidth, option.rect.top(), MarkWidth, option.rect.height());
        QFont markFont = option.font;
        markFont.setBold(true);
        painter->setFont(markFont);
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(mark, Qt::AlignCenter, QString(QChar(0x2713)));
    }
    painter->restore();
}

// The width is the base class's; the height is the constant that refreshHotkeyList also puts in
// the item's size hint, so the two must stay the same.
QSize HotkeyEntryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(HotkeyEntryHeight);
    return size;
}

} // namespace tavelo
