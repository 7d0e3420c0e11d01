/*
 * Builds rich text in a QTextDocument of fixed width with no margin, one paragraph block at a
 * time, each with its own alignment, proportional line height and spacing, then measures and
 * paints it. Blank paragraphs are skipped. balancedSplit reads the laid-out lines to pick a cut
 * height.
 */
#include "text_flow.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <cmath>

namespace vantor::content {

QFont makeFont(const QString& family, int pixelSize, QFont::Weight weight, bool italic) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    font.setItalic(italic);
    font.setKerning(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// Widths below 10 are raised to 10, so a zero or negative width still gives a usable layout.
TextFlow::TextFlow(qreal width) : m_document(std::make_unique<QTextDocument>()) {
    m_document->setUndoRedoEnabled(false);
    m_document->setDocumentMargin(0);
    m_document->setTextWidth(std::max<qreal>(width, 10));
}

void TextFlow::beginBlock(Qt::Alignment alignment, qreal lineHeight, qreal spaceAfter, qreal spaceBefore,
                          qreal indent) {
    QTextCursor cursor(m_document.get());
    cursor.movePosition(QTextCursor::End);
    QTextBlockFormat format;
    format.setAlignment(alignment);
    format.setLineHeight(lineHeight, QTextBlockFormat::ProportionalHeight);
    format.setBottomMargin(spaceAfter);
    format.setTopMargin(spaceBefore);
    format.setTextIndent(indent);
    // A new document already holds one empty block, so the first paragraph takes it over instead
    // of inserting a new one, which would leave an empty leading line.
    if (m_blocks == 0) {
        cursor.setBlockFormat(format);
    } else {
        cursor.insertBlock(format);
    }
    ++m_blocks;
}

void TextFlow::paragraph(const QString& text, const QFont& font, const QColor& color, Qt::Alignment alignment,
                         qreal lineHeight, qreal spaceAfter, qreal spaceBefore, qreal indent) {
    // Whitespace-only text adds no block. Other text is trimmed before insertion.
    if (text.trimmed().isEmpty()) {
        return;
    }
    beginBlock(alignment, lineHeight, spaceAfter, spaceBefore, indent);
    QTextCursor cursor(m_document.get());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(color);
    cursor.insertText(text.trimmed(), format);
}

void TextFlow::runs(const std::vector<Run>& runs, Qt::Alignment alignment, qreal lineHeight,
                    qreal spaceAfter) {
    // The block is created only if at least one run has non-blank text. Runs are inserted
    // untrimmed, so the spaces between them are kept.
    bool any = false;
    for (const Run& run : runs) {
        any = any || !run.text.trimmed().isEmpty();
    }
    if (!any) {
        return;
    }
    beginBlock(alignment, lineHeight, spaceAfter, 0, 0);
    QTextCursor cursor(m_document.get());
    cursor.movePosition(QTextCursor::End);
    for (const Run& run : runs) {
        if (run.text.isEmpty()) {
            continue;
        }
        QTextCharFormat format;
        format.setFont(run.font);
        format.setForeground(run.color);
        cursor.insertText(run.text, format);
    }
}

qreal TextFlow::height() const {
    // Rounded up to a whole pixel so the reserved space never cuts off the last line.
    return isEmpty() ? 0 : std::ceil(m_document->size().height());
}

void TextFlow::draw(QPainter& painter, const QPointF& origin, const QRectF& clip) const {
    if (isEmpty()) {
        return;
    }
    painter.save();
    painter.translate(origin);
    QAbstractTextDocumentLayout::PaintContext context;
    // A null rectangle means no clipping, and the whole document is drawn.
    if (!clip.isNull()) {
        context.clip = clip;
        painter.setClipRect(clip);
    }
    m_document->documentLayout()->draw(&painter, context);
    painter.restore();
}

// Each line top is a candidate cut. Its cost is the taller of the two parts. With total 100 and
// tops 0, 40, 55 and 80, the costs are 60, 45 and 80, so 55 is chosen. Top 0 is never chosen, and
// with a single line the result is the whole height.
qreal TextFlow::balancedSplit() const {
    const qreal total = height();
    qreal best = total;
    qreal bestCost = total;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            // The line's y is relative to its block, so the block's position is added to get a
            // document coordinate.
            const qreal top = layout->position().y() + layout->lineAt(i).y();
            const qreal cost = std::max(top, total - top);
            if (top > 0 && cost < bestCost) {
                bestCost = cost;
                best = top;
            }
        }
    }
    // Rounded down so the cut never falls inside the chosen line.
    return std::floor(best);
}

qreal TextFlow::naturalWidth(const QString& text, const QFont& font) {
    // Measures the text as one unwrapped line.
    return QFontMetricsF(font).horizontalAdvance(text);
}

}  // namespace vantor::content
