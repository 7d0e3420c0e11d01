#pragma once

#include "presentation/widgets/icons.h"

#include <QList>
#include <QWidget>
#include <optional>

class QToolButton;
class QHBoxLayout;

namespace vantor {

// A row of mutually exclusive segments. The chosen segment is filled (no
// check mark); the arrow keys move between segments and Space chooses one.
// `segmentChosen` reports only the learner's choices, not setCurrentIndex.
class SegmentedSelector : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedSelector(QWidget* parent = nullptr);

    int addSegment(const QString& text, std::optional<IconName> icon = std::nullopt,
                   const QString& objectName = QString());
    void setSegmentText(int index, const QString& text);
    void setSegmentEnabled(int index, bool enabled);
    int count() const { return static_cast<int>(m_buttons.size()); }
    QToolButton* segment(int index) const { return m_buttons.value(index); }

    // Selects a segment without reporting it; -1 selects none.
    void setCurrentIndex(int index);
    int currentIndex() const;

signals:
    void segmentChosen(int index);

private:
    void refreshPositions();

    QHBoxLayout* m_layout;
    QList<QToolButton*> m_buttons;
    QList<std::optional<IconName>> m_icons;
};

}  // namespace vantor
