#pragma once

#include <QWidget>

namespace vantor {

// Wrapped text cut after a number of lines, the last one ending in an
// ellipsis when the text goes on. Its height is always that of the lines
// shown, so a row of cards keeps one height whatever their texts.
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = QString(), int maxLines = 2, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setMaxLines(int maxLines);
    void setTextColor(const QColor& color);

    // The lines drawn at `width`, the last one elided when cut.
    QStringList visibleLines(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_text;
    QColor m_color;
    int m_maxLines;
};

}  // namespace vantor
