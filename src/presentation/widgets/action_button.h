#pragma once

#include "presentation/widgets/icons.h"

#include <QPushButton>
#include <optional>

class QVariantAnimation;

namespace vantor {

// A push button in one of Material's emphasis levels, with an optional
// leading icon drawn in the variant's content colour. While busy it is
// disabled and its icon turns into a small spinner.
class ActionButton : public QPushButton {
    Q_OBJECT
public:
    enum class Variant { Filled, Tonal, Outlined, Text };

    explicit ActionButton(Variant variant, const QString& text = QString(),
                          std::optional<IconName> icon = std::nullopt, QWidget* parent = nullptr);

    Variant variant() const { return m_variant; }
    void setVariant(Variant variant);

    void setIconName(std::optional<IconName> icon);
    std::optional<IconName> iconName() const { return m_icon; }

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

private:
    QColor contentColor() const;
    void refreshIcon();

    Variant m_variant;
    std::optional<IconName> m_icon;
    QVariantAnimation* m_spin = nullptr;
    bool m_busy = false;
    bool m_enabledBeforeBusy = true;
};

}  // namespace vantor
