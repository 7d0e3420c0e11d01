#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTextDocument>
#include <vector>

class QPainter;

namespace vantor::content {

// A font by family and pixel size, so that pictures come out the same on any
// screen resolution.
QFont makeFont(const QString& family, int pixelSize, QFont::Weight weight = QFont::Normal,
               bool italic = false);

// A column of paragraphs laid out by Qt's text engine (kerning, hyphen-free
// word wrap, justification), measured before it is painted so that a picture
// can be sized to its text.
class TextFlow {
public:
    struct Run {
        QString text;
        QFont font;
        QColor color;
    };

    explicit TextFlow(qreal width);

    // Adds a paragraph; an empty text adds nothing. `lineHeight` is in percent
    // of the font's line spacing, `indent` indents the first line.
    void paragraph(const QString& text, const QFont& font, const QColor& color, Qt::Alignment alignment,
                   qreal lineHeight = 130, qreal spaceAfter = 0, qreal spaceBefore = 0, qreal indent = 0);
    // A paragraph of differently styled runs; empty runs are skipped.
    void runs(const std::vector<Run>& runs, Qt::Alignment alignment, qreal lineHeight = 130,
              qreal spaceAfter = 0);

    bool isEmpty() const { return m_blocks == 0; }
    qreal height() const;

    // Paints the flow with its top left corner at `origin`. With a clip, only
    // the part of the flow inside the clip (in flow coordinates) is painted,
    // still placed relative to `origin`.
    void draw(QPainter& painter, const QPointF& origin, const QRectF& clip = QRectF()) const;

    // The y position, at a line boundary, that splits the flow into two
    // columns of the most even height.
    qreal balancedSplit() const;

    // Width of a text on one line.
    static qreal naturalWidth(const QString& text, const QFont& font);

private:
    void beginBlock(Qt::Alignment alignment, qreal lineHeight, qreal spaceAfter, qreal spaceBefore,
                    qreal indent);

    std::unique_ptr<QTextDocument> m_document;
    int m_blocks = 0;
};

}  // namespace vantor::content
