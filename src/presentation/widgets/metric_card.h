#pragma once

#include "presentation/widgets/card.h"
#include "presentation/widgets/theme.h"

class QLabel;

namespace vantor {

// A caption over a bold value, for figures such as a score or a file count.
class MetricCard : public Card {
    Q_OBJECT
public:
    explicit MetricCard(const QString& caption = QString(), const QString& value = QString(),
                        QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    void setValue(const QString& value);
    void setValueRole(TypeRole role);
    QString caption() const;
    QString value() const;

private:
    QLabel* m_caption;
    QLabel* m_value;
};

}  // namespace vantor
