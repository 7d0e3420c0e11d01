/*
 * Implements a QPushButton whose variant is exposed to the stylesheet as the vtVariant property.
 * Its icon is rebuilt by refreshIcon whenever the variant, the icon name or the busy state
 * changes. While busy, a looping 0 to 360 animation over 900 ms calls refreshIcon on every value,
 * and each call paints one spinner frame. Outside that state the named icon is tinted in the
 * variant's content colour. setBusy remembers the enabled state it overrode and restores it when
 * busy ends.
 */
#include "presentation/widgets/action_button.h"

#include "presentation/widgets/spinner.h"
#include "presentation/widgets/theme.h"

#include <QPainter>
#include <QVariantAnimation>

namespace vantor {
namespace {

// Maps each variant to the string the stylesheet selects on; the trailing return only covers
// values outside the enum.
const char* variantName(ActionButton::Variant variant) {
    switch (variant) {
        case ActionButton::Variant::Filled:
            return "filled";
        case ActionButton::Variant::Tonal:
            return "tonal";
        case ActionButton::Variant::Outlined:
            return "outlined";
        case ActionButton::Variant::Text:
            return "text";
    }
    return "filled";
}

}  // namespace

ActionButton::ActionButton(Variant variant, const QString& text, std::optional<IconName> icon,
                           QWidget* parent)
    : QPushButton(text, parent), m_variant(variant), m_icon(icon) {
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(18, 18));
    setAutoDefault(false);
    setProperty("vtVariant", QString::fromLatin1(variantName(variant)));
    refreshIcon();
}

void ActionButton::setVariant(Variant variant) {
    m_variant = variant;
    setStyleProperty(this, "vtVariant", QString::fromLatin1(variantName(variant)));
    refreshIcon();
}

void ActionButton::setIconName(std::optional<IconName> icon) {
    m_icon = icon;
    refreshIcon();
}

void ActionButton::setBusy(bool busy) {
    // Repeated calls with the same state return here, so a second setBusy(true) cannot overwrite
    // m_enabledBeforeBusy with the forced false.
    if (busy == m_busy) {
        return;
    }
    m_busy = busy;
    if (busy) {
        m_enabledBeforeBusy = isEnabled();
        setEnabled(false);
        // The animation is created on the first busy period and reused afterwards; a loop count of
        // -1 repeats it until stop().
        if (!m_spin) {
            m_spin = new QVariantAnimation(this);
            m_spin->setStartValue(0);
            m_spin->setEndValue(360);
            m_spin->setDuration(900);
            m_spin->setLoopCount(-1);
            connect(m_spin, &QVariantAnimation::valueChanged, this, [this] { refreshIcon(); });
        }
        m_spin->start();
    } else {
        if (m_spin) {
            m_spin->stop();
        }
        // Restores the state captured on entry, so a button that was disabled before it became
        // busy stays disabled.
        setEnabled(m_enabledBeforeBusy);
    }
    refreshIcon();
}

QColor ActionButton::contentColor() const {
    const ColorScheme& c = Theme::current().colors();
    switch (m_variant) {
        case Variant::Filled:
            return c.onPrimary;
        case Variant::Tonal:
            return c.onSecondaryContainer;
        case Variant::Outlined:
        case Variant::Text:
            return c.primary;
    }
    return c.primary;
}

void ActionButton::refreshIcon() {
    if (m_busy) {
        // The frame is sized in device pixels and tagged with the ratio so the spinner stays
        // sharp; an 18x18 icon at ratio 2 gives a 36x36 pixmap.
        const qreal ratio = devicePixelRatioF();
        const QSize size = iconSize();
        QPixmap frame(size * ratio);
        frame.setDevicePixelRatio(ratio);
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        const QColor disabled = withOpacity(Theme::current().colors().onSurface, 0.5);
        paintSpinnerFrame(painter, QRectF(QPointF(0, 0), QSizeF(size)),
                          m_spin ? m_spin->currentValue().toInt() : 0, disabled);
        painter.end();
        QIcon icon;
        // The frame is added for both Normal and Disabled modes because the button is disabled
        // while busy and would otherwise show a derived greyed pixmap.
        icon.addPixmap(frame, QIcon::Normal);
        icon.addPixmap(frame, QIcon::Disabled);
        setIcon(icon);
        return;
    }
    // With no icon name the icon is cleared.
    setIcon(m_icon ? themedIcon(*m_icon, contentColor()) : QIcon());
}

}  // namespace vantor
