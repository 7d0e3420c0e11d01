/*
 * Draws the label's text wrapped at word boundaries, or anywhere when a word is too long, and
 * stops after m_maxLines lines. visibleLines does the wrapping; paintEvent draws its result one
 * row per line spacing. The size methods never wrap: the height is always m_maxLines rows, so
 * short and long texts take the same room. The full text is kept as tooltip and accessible name,
 * because the drawn lines may cut it.
 */
#include "presentation/widgets/elided_label.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

namespace vantor {

ElidedLabel::ElidedLabel(const QString& text, int maxLines, QWidget* parent)
    : QWidget(parent), m_text(text), m_maxLines(std::max(1, maxLines)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The fixed vertical policy with height-for-width lets layouts ask heightForWidth rather than
    // stretch the label.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text);
    setToolTip(text);
}

void ElidedLabel::setText(const QString& text) {
    if (text == m_text) {
        return;
    }
    m_text = text;
    setAccessibleName(text);
    setToolTip(text);
    updateGeometry();
    update();
}

void ElidedLabel::setMaxLines(int maxLines) {
    m_maxLines = std::max(1, maxLines);
    updateGeometry();
    update();
}

void ElidedLabel::setTextColor(const QColor& color) {
    m_color = color;
    update();
}

QStringList ElidedLabel::visibleLines(int width) const {
    QStringList lines;
    if (m_text.isEmpty() || width <= 0) {
        return lines;
    }
    QTextLayout layout(m_text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        // With m_maxLines 2, the first wrapped line is added as it is; on the second pass 1 + 1 ==
        // 2, so the whole remainder goes on that line, spaces collapsed, and is cut with an
        // ellipsis at `width`.
        if (lines.size() + 1 == m_maxLines) {
            // The last line we may show takes the rest of the text, elided.
            const QString rest = m_text.mid(line.textStart()).simplified();
            lines.append(fontMetrics().elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(m_text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

int ElidedLabel::heightForWidth(int width) const {
    // The height does not depend on how many lines the text fills: at 2 lines and a line spacing
    // of 17 px it is 34 px for one word or a page.
    return m_maxLines * fontMetrics().lineSpacing();
}

QSize ElidedLabel::sizeHint() const {
    // One-line text width, capped at 480 px so long texts ask to wrap rather than widen the
    // window.
    return QSize(std::min(480, fontMetrics().horizontalAdvance(m_text)), heightForWidth(0));
}

QSize ElidedLabel::minimumSizeHint() const {
    return QSize(40, heightForWidth(0));
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor color = m_color.isValid() ? m_color : palette().color(QPalette::WindowText);
    if (!isEnabled()) {
        // The disabled palette colour wins over a colour set with setTextColor.
        color = palette().color(QPalette::Disabled, QPalette::WindowText);
    }
    painter.setPen(color);
    const int lineHeight = fontMetrics().lineSpacing();
    int y = 0;
    for (const QString& line : visibleLines(width())) {
        painter.drawText(QRect(0, y, width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
}

void ElidedLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // A new font changes the line spacing and with it the height, so the layout must ask for
        // the size again.
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

}  // namespace vantor
