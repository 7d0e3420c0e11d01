#pragma once

#include "presentation/widgets/icons.h"

#include <QWidget>
#include <optional>

namespace vantor {

// A compact labelled marker: an optional icon and one line of text in a
// rounded outline. The tone tells how much it stands out: neutral (an
// outlined label), muted (quiet), active (a light highlight) and strong (the
// strongest highlight); error and success carry those meanings.
class Chip : public QWidget {
    Q_OBJECT
public:
    enum class Tone { Neutral, Muted, Active, Strong, Error, Success };

    explicit Chip(const QString& text = QString(), QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }

    void setIconName(std::optional<IconName> icon);
    std::optional<IconName> iconName() const { return m_icon; }

    void setTone(Tone tone);
    Tone tone() const { return m_tone; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

    // Badges are the smaller, icon-less form.
    void setCompact(bool compact);

private:
    QColor fillColor() const;
    QColor borderColor() const;
    QColor contentColor() const;
    int horizontalPadding() const;
    int pillHeight() const;

    QString m_text;
    std::optional<IconName> m_icon;
    Tone m_tone = Tone::Neutral;
    bool m_compact = false;
};

// A small pill with a short status text, for example a count or "Not
// Attempted" on a tile.
class Badge : public Chip {
    Q_OBJECT
public:
    explicit Badge(const QString& text = QString(), QWidget* parent = nullptr);
};

}  // namespace vantor
