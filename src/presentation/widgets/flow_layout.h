#pragma once

#include <QLayout>
#include <QList>

namespace vantor {

// Lays its items out left to right and wraps onto further lines when the
// width runs out, like words in a paragraph. For chips, badges and cards
// that stand side by side on wide windows and wrap on narrow ones.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int horizontalSpacing = 8, int verticalSpacing = 8);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

    // Whether an item's width may grow to share a line's leftover space.
    void setStretchItems(bool stretch) { m_stretchItems = stretch; }

private:
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_hSpacing;
    int m_vSpacing;
    bool m_stretchItems = false;
};

}  // namespace vantor
