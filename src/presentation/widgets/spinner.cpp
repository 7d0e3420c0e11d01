/*
 * Draws a 270-degree arc busy indicator turned by a looping QVariantAnimation, which writes each
 * angle into m_angle and requests a repaint. The animation runs only between showEvent and
 * hideEvent.
 */
#include "presentation/widgets/spinner.h"

#include "presentation/widgets/theme.h"

#include <QPainter>
#include <QVariantAnimation>

namespace vantor {

void paintSpinnerFrame(QPainter& painter, const QRectF& rect, int angle, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke is a ninth of the side, at least 2; the default 20 px spinner gets 20 / 9, about
    // 2.2.
    const qreal width = std::max<qreal>(2.0, rect.width() / 9.0);
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    // The arc is inset by the stroke width so the round caps stay inside the widget, and the
    // negated start angle turns it clockwise as the angle grows.
    const QRectF arc = rect.adjusted(width, width, -width, -width);
    // Qt counts arcs in sixteenths of a degree, counter-clockwise.
    painter.drawArc(arc, -angle * 16, 270 * 16);
    painter.restore();
}

Spinner::Spinner(QWidget* parent, int size)
    : QWidget(parent),
      m_animation(new QVariantAnimation(this)),
      m_color(Theme::current().colors().primary),
      m_size(size) {
    setFixedSize(size, size);
    m_animation->setStartValue(0);
    m_animation->setEndValue(360);
    m_animation->setDuration(900);
    // -1 loops until stopped; one full turn takes 900 ms.
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_angle = value.toInt();
        update();
    });
    setAccessibleName(QStringLiteral("busy"));
}

void Spinner::setColor(const QColor& color) {
    m_color = color;
    update();
}

QSize Spinner::sizeHint() const {
    return QSize(m_size, m_size);
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintSpinnerFrame(painter, QRectF(rect()), m_angle, m_color);
}

void Spinner::showEvent(QShowEvent* event) {
    m_animation->start();
    QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent* event) {
    m_animation->stop();
    QWidget::hideEvent(event);
}

}  // namespace vantor
