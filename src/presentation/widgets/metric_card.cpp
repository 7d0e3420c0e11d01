/*
 * Builds a muted Card with a small muted caption label above a bold, mouse-selectable value label,
 * both added to the card's body layout. The setters and getters pass straight through to the two
 * labels, and setValueRole swaps the value's type role but keeps it bold.
 */
#include "presentation/widgets/metric_card.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vantor {

MetricCard::MetricCard(const QString& caption, const QString& value, QWidget* parent)
    : Card(parent, Tone::Muted), m_caption(new QLabel(caption, this)), m_value(new QLabel(value, this)) {
    body()->setContentsMargins(spacing::kLg, spacing::kMd, spacing::kLg, spacing::kMd);
    body()->setSpacing(spacing::kXs);
    m_caption->setObjectName(QStringLiteral("metricCaption"));
    m_caption->setProperty("vtTextTone", QStringLiteral("muted"));
    m_caption->setFont(Theme::current().font(TypeRole::LabelMedium));
    m_value->setObjectName(QStringLiteral("metricValue"));
    // Goes through setValueRole so the default and any later role change are both bold.
    setValueRole(TypeRole::TitleLarge);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body()->addWidget(m_caption);
    body()->addWidget(m_value);
    // A fixed vertical policy keeps the card at its hint height inside taller rows.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void MetricCard::setCaption(const QString& caption) {
    m_caption->setText(caption);
}

void MetricCard::setValue(const QString& value) {
    m_value->setText(value);
}

void MetricCard::setValueRole(TypeRole role) {
    QFont font = Theme::current().font(role);
    font.setWeight(QFont::Bold);
    m_value->setFont(font);
}

QString MetricCard::caption() const {
    return m_caption->text();
}

QString MetricCard::value() const {
    return m_value->text();
}

}  // namespace vantor
