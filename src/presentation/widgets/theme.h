#pragma once

#include "presentation/widgets/color_scheme.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;
class QWidget;

namespace vantor {

// The few colours that do not come from the generated scheme: the greens of
// a correct answer and the reds of a wrong one keep their meaning whatever
// the seed.
namespace fixed_colors {
inline constexpr QRgb kCorrect = 0xFF0E7A3E;           // text and marks of a correct answer
inline constexpr QRgb kCorrectContainer = 0xFFDFF5E8;  // fill behind a correct answer
inline constexpr QRgb kCorrectOutline = 0xFFA6DDB7;    // outline of that fill
inline constexpr QRgb kWrong = 0xFFB3261E;             // text and marks of a wrong choice
inline constexpr QRgb kWrongContainer = 0xFFFCE8E6;    // fill behind a wrong choice
inline constexpr QRgb kWrongOutline = 0xFFF2B8B5;      // outline of that fill
}  // namespace fixed_colors

// Spacing steps, in logical pixels; layouts use these and nothing in between.
namespace spacing {
inline constexpr int kXs = 4;
inline constexpr int kSm = 8;
inline constexpr int kMd = 12;
inline constexpr int kLg = 16;
inline constexpr int kXl = 24;
inline constexpr int kXxl = 32;
}  // namespace spacing

// Corner radii, in logical pixels.
namespace radius {
inline constexpr int kSm = 8;
inline constexpr int kMd = 12;
inline constexpr int kLg = 16;
inline constexpr int kXl = 28;
}  // namespace radius

// The type scale: every text of a page takes one of these roles.
enum class TypeRole {
    DisplaySmall,
    HeadlineMedium,
    HeadlineSmall,
    TitleLarge,
    TitleMedium,
    TitleSmall,
    BodyLarge,
    BodyMedium,
    BodySmall,
    LabelLarge,
    LabelMedium,
    LabelSmall,
};

// The program's one visual theme: a light Material 3 scheme generated from
// the seed colour, the type scale, and the QPalette and style sheet that
// carry them to every widget.
class Theme {
public:
    static constexpr QRgb kSeed = 0xFF005B8F;

    // The theme built from kSeed, made on first use.
    static const Theme& current();

    explicit Theme(QRgb seed);

    const ColorScheme& colors() const { return m_colors; }
    const TonalPalettes& palettes() const { return m_palettes; }

    // A colour used for the keyboard focus ring on every control.
    QColor focusRing() const { return m_colors.primary; }

    QFont font(TypeRole role) const;
    QPalette palette() const;
    QString styleSheet() const;

    // Fusion style, palette, base font and style sheet on the application;
    // the locale stays English (United States) whatever the display language.
    void apply(QApplication& app) const;

private:
    TonalPalettes m_palettes;
    ColorScheme m_colors;
};

// Gives a widget the font of a type role.
void setTypeRole(QWidget* widget, TypeRole role);

// Sets a style-sheet property of a widget and re-polishes it so that the
// sheet's rules for the new value take effect at once.
void setStyleProperty(QWidget* widget, const char* name, const QVariant& value);

// `color` with its alpha set to `opacity` (0 to 1), for state layers and
// disabled content.
QColor withOpacity(const QColor& color, double opacity);

// `base` with `overlay` laid over it at `opacity`: Material's state layers
// (hover, pressed) as one opaque colour.
QColor blend(const QColor& base, const QColor& overlay, double opacity);

}  // namespace vantor
