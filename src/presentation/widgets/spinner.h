#pragma once

#include <QColor>
#include <QWidget>

class QPainter;
class QVariantAnimation;

namespace vantor {

// Draws one frame of the busy indicator: an arc turned by `angle` degrees.
void paintSpinnerFrame(QPainter& painter, const QRectF& rect, int angle, const QColor& color);

// A small circular busy indicator that turns while it is visible.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget* parent = nullptr, int size = 20);

    void setColor(const QColor& color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* m_animation;
    QColor m_color;
    int m_size;
    int m_angle = 0;
};

}  // namespace vantor
