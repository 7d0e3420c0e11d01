/*
 * Places child items in rows that wrap at the available width, as a QLayout that owns its items.
 * arrange does both the measuring and the placing: heightForWidth calls it with apply false to get
 * the height for a width, and setGeometry calls it with apply true to move the items. Empty items
 * are skipped everywhere. sizeHint reports all items on one row and minimumSize the largest single
 * item, leaving the choice of width to the parent layout.
 */
#include "presentation/widgets/flow_layout.h"

#include <QWidget>

namespace vantor {

FlowLayout::FlowLayout(QWidget* parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), m_hSpacing(horizontalSpacing), m_vSpacing(verticalSpacing) {
    // No margins by default, so the items start right at the parent's contents edge.
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    // The layout owns its items: each one still held is taken out and deleted here.
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void FlowLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
}

int FlowLayout::count() const {
    return static_cast<int>(m_items.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    // value() returns nullptr for an out-of-range index, which is how QLayout callers detect the
    // end of the items.
    return m_items.value(index);
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size()) {
        return nullptr;
    }
    return m_items.takeAt(index);
}

Qt::Orientations FlowLayout::expandingDirections() const {
    // Asks for no extra space in either direction; it takes only what its rows need.
    return {};
}

bool FlowLayout::hasHeightForWidth() const {
    return true;
}

int FlowLayout::heightForWidth(int width) const {
    // A zero-height rectangle is enough, since only the width decides the wrapping; nothing is
    // moved.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : m_items) {
        if (!item->isEmpty()) {
            // With all items wrapping onto their own rows, the widest minimum is the least width
            // that shows any one item whole.
            size = size.expandedTo(item->minimumSize());
        }
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize hint = item->sizeHint();
        // Spacing goes only between items: hints of 40 and 60 with spacing 8 give 108.
        width += hint.width() + (width > 0 ? m_hSpacing : 0);
        height = std::max(height, hint.height());
    }
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QMargins margins = contentsMargins();
    // All measuring and placing happens inside the margins.
    const QRect area = rect.adjusted(margins.left(), margins.top(), -margins.right(), -margins.bottom());

    // First split the items into lines, then place each line.
    struct Line {
        QList<QLayoutItem*> items;
        int width = 0;
        int height = 0;
    };
    // Starts with one empty row so lines.last() always exists; rows left empty are skipped when
    // placing.
    QList<Line> lines(1);
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize hint = item->sizeHint();
        // An item wider than the area is shrunk to it, so it gets a row of its own rather than
        // overflowing.
        const int itemWidth = std::min(hint.width(), area.width());
        Line& current = lines.last();
        const int needed = current.items.isEmpty() ? itemWidth : current.width + m_hSpacing + itemWidth;
        // With width 100, spacing 8 and three items of 40: the second needs 40 + 8 + 40 = 88 and
        // stays; the third needs 136 and starts a new row. A first item on a row is never moved
        // on, whatever its width.
        if (!current.items.isEmpty() && needed > area.width()) {
            lines.append(Line{});
        }
        Line& target = lines.last();
        target.width += (target.items.isEmpty() ? 0 : m_hSpacing) + itemWidth;
        // Row height is asked at the clamped width, not at a stretched width, so stretching never
        // changes the height.
        const int itemHeight = item->hasHeightForWidth() ? item->heightForWidth(itemWidth) : hint.height();
        target.height = std::max(target.height, itemHeight);
        target.items.append(item);
    }

    int y = area.y();
    for (const Line& line : lines) {
        if (line.items.isEmpty()) {
            continue;
        }
        const int extra =
            m_stretchItems ? (area.width() - line.width) / static_cast<int>(line.items.size()) : 0;
        int x = area.x();
        for (QLayoutItem* item : line.items) {
            const int itemWidth = std::min(item->sizeHint().width(), area.width()) + std::max(0, extra);
            if (apply) {
                item->setGeometry(QRect(x, y, itemWidth, line.height));
            }
            x += itemWidth + m_hSpacing;
        }
        y += line.height + m_vSpacing;
    }
    // Drops the spacing added after the last row; with no rows y is still area.y() and the height
    // is just the margins.
    const int used = y - area.y() - (y > area.y() ? m_vSpacing : 0);
    return used + margins.top() + margins.bottom();
}

}  // namespace vantor
