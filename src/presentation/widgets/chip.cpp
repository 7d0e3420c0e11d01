/*
 * Implements a custom-painted pill. paintEvent fills and outlines a rounded rectangle in colours
 * chosen by tone, then draws an optional tinted icon and the text elided to the remaining width.
 * Both size hints and painting share horizontalPadding, pillHeight and the icon constants. The
 * compact form, which Badge turns on, swaps in a smaller font, a 24 px height, 10 px padding and
 * fully round ends. Colours are read from the current theme at paint time, and a disabled chip
 * replaces all three with faded onSurface.
 */
#include "presentation/widgets/chip.h"

#include "presentation/widgets/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace vantor {
namespace {

// Icon edge and the space between icon and text, counted in both size hints and in paintEvent.
constexpr int kIconSize = 18;
constexpr int kIconGap = 8;

}  // namespace

Chip::Chip(const QString& text, QWidget* parent) : QWidget(parent) {
    setFont(Theme::current().font(TypeRole::LabelLarge));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setText(text);
}

void Chip::setText(const QString& text) {
    // Unchanged text returns early, skipping relayout and repaint.
    if (text == m_text) {
        return;
    }
    m_text = text;
    // The text doubles as the accessible name because the chip paints its label instead of using a
    // child label.
    setAccessibleName(text);
    updateGeometry();
    update();
}

void Chip::setIconName(std::optional<IconName> icon) {
    m_icon = icon;
    updateGeometry();
    update();
}

void Chip::setTone(Tone tone) {
    m_tone = tone;
    // Only the colours depend on tone, so a repaint suffices without relayout.
    update();
}

void Chip::setCompact(bool compact) {
    m_compact = compact;
    // The font decides the text width, so the geometry must be recomputed.
    setFont(Theme::current().font(compact ? TypeRole::LabelMedium : TypeRole::LabelLarge));
    updateGeometry();
}

int Chip::horizontalPadding() const {
    return m_compact ? 10 : 12;
}

int Chip::pillHeight() const {
    return m_compact ? 24 : 32;
}

QSize Chip::sizeHint() const {
    // Fractional advances add up beyond the rounded figure; one pixel of
    // slack keeps the text from being elided at its own width.
    int width = 2 * horizontalPadding() +
                static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_text))) + 1;
    // Non-compact text advancing 40.2 px gives 24 + 41 + 1 = 66; an icon adds 18 + 8, making 92,
    // and the height is 32.
    if (m_icon) {
        width += kIconSize + kIconGap;
    }
    return QSize(width, pillHeight());
}

QSize Chip::minimumSizeHint() const {
    // The minimum leaves room for just an ellipsis plus padding and icon, so a squeezed chip
    // shrinks to "…" rather than clipping.
    int width = 2 * horizontalPadding() + fontMetrics().horizontalAdvance(QStringLiteral("…"));
    if (m_icon) {
        width += kIconSize + kIconGap;
    }
    return QSize(width, pillHeight());
}

QColor Chip::fillColor() const {
    const ColorScheme& c = Theme::current().colors();
    switch (m_tone) {
        case Tone::Neutral:
            // A neutral chip has no fill; only its outline shows.
            return Qt::transparent;
        case Tone::Muted:
            return c.surfaceContainerHigh;
        case Tone::Active:
            return c.secondaryContainer;
        case Tone::Strong:
            return c.primary;
        case Tone::Error:
            return c.errorContainer;
        case Tone::Success:
            // Success colours come from fixed_colors rather than the theme's ColorScheme.
            return QColor::fromRgb(fixed_colors::kCorrectContainer);
    }
    return Qt::transparent;
}

QColor Chip::borderColor() const {
    const ColorScheme& c = Theme::current().colors();
    switch (m_tone) {
        case Tone::Neutral:
            return c.outline;
        case Tone::Muted:
            return c.surfaceContainerHigh;
        case Tone::Active:
            return c.primary;
        case Tone::Strong:
            return c.primary;
        case Tone::Error:
            return c.errorContainer;
        case Tone::Success:
            return QColor::fromRgb(fixed_colors::kCorrectOutline);
    }
    return c.outline;
}

QColor Chip::contentColor() const {
    const ColorScheme& c = Theme::current().colors();
    switch (m_tone) {
        case Tone::Neutral:
            return c.onSurfaceVariant;
        case Tone::Muted:
            return c.onSurfaceVariant;
        case Tone::Active:
            return c.onSecondaryContainer;
        case Tone::Strong:
            return c.onPrimary;
        case Tone::Error:
            return c.onErrorContainer;
        case Tone::Success:
            return QColor::fromRgb(fixed_colors::kCorrect);
    }
    return c.onSurface;
}

void Chip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = fillColor();
    QColor border = borderColor();
    QColor content = contentColor();
    if (!isEnabled()) {
        const ColorScheme& c = Theme::current().colors();
        // Disabled colours are onSurface at 8, 12 and 38 percent opacity; a neutral chip stays
        // unfilled.
        fill = m_tone == Tone::Neutral ? QColor(Qt::transparent) : withOpacity(c.onSurface, 0.08);
        border = withOpacity(c.onSurface, 0.12);
        content = withOpacity(c.onSurface, 0.38);
    }
    const int h = pillHeight();
    // The half-pixel inset puts the 1 px outline on pixel centres inside the widget; the pill is
    // centred vertically when the widget is taller than pillHeight.
    const QRectF box(0.5, (height() - h) / 2.0 + 0.5, width() - 1.0, h - 1.0);
    QPainterPath path;
    // A compact chip's radius is half its height, 12 for 24 px, which makes fully round ends;
    // others use 8.
    const qreal cornerRadius = m_compact ? h / 2.0 : 8.0;
    path.addRoundedRect(box, cornerRadius, cornerRadius);
    painter.fillPath(path, fill);
    painter.setPen(QPen(border, 1.0));
    painter.drawPath(path);

    int x = horizontalPadding();
    if (m_icon) {
        const QPixmap pixmap = iconPixmap(*m_icon, content, kIconSize, devicePixelRatioF());
        painter.drawPixmap(x, (height() - kIconSize) / 2, pixmap);
        x += kIconSize + kIconGap;
    }
    painter.setPen(content);
    painter.setFont(font());
    // The text gets what remains after the left padding, the icon if any, and the right padding.
    const QRect textRect(x, 0, width() - x - horizontalPadding(), height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(m_text, Qt::ElideRight, textRect.width()));
}

Badge::Badge(const QString& text, QWidget* parent) : Chip(text, parent) {
    setCompact(true);
}

}  // namespace vantor
