/*
 * Builds a row of checkable, auto-exclusive tool buttons that the style sheet draws as one
 * outlined selector. addSegment appends a button, wires its click to segmentChosen with its index
 * and reruns refreshPositions so the ends get rounded; setCurrentIndex checks buttons directly,
 * which sends no segmentChosen.
 */
#include "presentation/widgets/segmented_selector.h"

#include "presentation/widgets/theme.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace vantor {

SegmentedSelector::SegmentedSelector(QWidget* parent) : QWidget(parent), m_layout(new QHBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The Maximum horizontal policy keeps the row at its hint width instead of stretching.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

int SegmentedSelector::addSegment(const QString& text, std::optional<IconName> icon,
                                  const QString& objectName) {
    auto* button = new QToolButton(this);
    button->setProperty("vtRole", QStringLiteral("segment"));
    button->setObjectName(objectName);
    button->setText(text);
    button->setAccessibleName(text);
    button->setCheckable(true);
    button->setAutoExclusive(true);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolButtonStyle(icon ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextOnly);
    button->setIconSize(QSize(18, 18));
    if (icon) {
        // Pixmaps are rendered at ratio 2 for each state: onSurface unchecked,
        // onSecondaryContainer checked to match the filled :checked rule, and 38 % onSurface when
        // disabled.
        QIcon themed;
        const ColorScheme& c = Theme::current().colors();
        themed.addPixmap(iconPixmap(*icon, c.onSurface, 18, 2.0), QIcon::Normal, QIcon::Off);
        themed.addPixmap(iconPixmap(*icon, c.onSecondaryContainer, 18, 2.0), QIcon::Normal, QIcon::On);
        themed.addPixmap(iconPixmap(*icon, withOpacity(c.onSurface, 0.38), 18, 2.0), QIcon::Disabled,
                         QIcon::Off);
        themed.addPixmap(iconPixmap(*icon, withOpacity(c.onSurface, 0.38), 18, 2.0), QIcon::Disabled,
                         QIcon::On);
        button->setIcon(themed);
    }
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The index is the count before appending, so segments are numbered 0, 1, 2 in order of
    // addition; the lambda captures it by value.
    const int index = static_cast<int>(m_buttons.size());
    // clicked fires on user action but not on setChecked, which keeps setCurrentIndex silent.
    connect(button, &QToolButton::clicked, this, [this, index] { emit segmentChosen(index); });
    m_layout->addWidget(button);
    m_buttons.append(button);
    m_icons.append(icon);
    refreshPositions();
    return index;
}

void SegmentedSelector::setSegmentText(int index, const QString& text) {
    if (QToolButton* button = segment(index)) {
        button->setText(text);
        button->setAccessibleName(text);
    }
}

void SegmentedSelector::setSegmentEnabled(int index, bool enabled) {
    if (QToolButton* button = segment(index)) {
        button->setEnabled(enabled);
    }
}

void SegmentedSelector::setCurrentIndex(int index) {
    // An index out of range, such as -1, unchecks every button.
    for (int i = 0; i < m_buttons.size(); ++i) {
        // Auto-exclusive buttons refuse to uncheck the last checked one.
        m_buttons[i]->setAutoExclusive(false);
        m_buttons[i]->setChecked(i == index);
        m_buttons[i]->setAutoExclusive(true);
    }
}

int SegmentedSelector::currentIndex() const {
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i]->isChecked()) {
            return i;
        }
    }
    return -1;
}

void SegmentedSelector::refreshPositions() {
    const int n = static_cast<int>(m_buttons.size());
    for (int i = 0; i < n; ++i) {
        // For three segments the positions are first, middle and last; a lone one is only.
        // setStyleProperty repolishes only buttons whose value changed.
        QString position = QStringLiteral("middle");
        if (n == 1) {
            position = QStringLiteral("only");
        } else if (i == 0) {
            position = QStringLiteral("first");
        } else if (i == n - 1) {
            position = QStringLiteral("last");
        }
        setStyleProperty(m_buttons[i], "vtSegment", position);
    }
}

}  // namespace vantor
