/*
 * Checks the HCT colour model and the tonal palettes and light colour scheme built on it. It
 * covers measurements of reference sRGB colours, round trips from hue, chroma and tone back to
 * sRGB, palettes that hold their hue and tone, the hues and chromas derived from a seed, and the
 * contrast between paired roles. Each test derives its values from a seed colour and compares them
 * with fixed numbers within stated tolerances.
 */
#include "presentation/widgets/color_scheme.h"
#include "presentation/widgets/hct.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

// One expected measurement: an opaque ARGB value with its hue in degrees, its chroma and its tone
// on the 0 to 100 scale.
struct HctCase {
    QRgb argb;
    double hue;
    double chroma;
    double tone;
};

// Reference coordinates of the sRGB primaries and white under the standard
// viewing conditions.
TEST(HctTest, MeasuresReferenceColours) {
    // Each coordinate is allowed 0.05 of error; white has a small non-zero chroma in this model,
    // not exactly zero.
    const HctCase cases[] = {
        {0xFFFF0000, 27.408, 113.357, 53.233},
        {0xFF00FF00, 142.139, 108.410, 87.737},
        {0xFF0000FF, 282.788, 87.230, 32.302},
        {0xFFFFFFFF, 209.492, 2.869, 100.0},
    };
    for (const HctCase& c : cases) {
        SCOPED_TRACE(QString::number(c.argb, 16).toStdString());
        const Hct hct = Hct::fromArgb(c.argb);
        EXPECT_NEAR(hct.hue(), c.hue, 0.05);
        EXPECT_NEAR(hct.chroma(), c.chroma, 0.05);
        EXPECT_NEAR(hct.tone(), c.tone, 0.05);
    }
    // Black is checked for tone and chroma only, not for hue.
    EXPECT_NEAR(Hct::fromArgb(0xFF000000).tone(), 0.0, 0.01);
    EXPECT_NEAR(Hct::fromArgb(0xFF000000).chroma(), 0.0, 0.01);
}

TEST(HctTest, RoundTripsSrgbColours) {
    // Each colour is measured, solved back from its own hue, chroma and tone, and must return
    // within one 8-bit level per channel to allow for rounding.
    for (QRgb argb : {0xFF005B8Fu, 0xFF0E7A3Eu, 0xFFB3261Eu, 0xFF777777u, 0xFFFFC107u}) {
        const Hct measured = Hct::fromArgb(argb);
        const Hct solved = Hct::from(measured.hue(), measured.chroma(), measured.tone());
        const QRgb back = solved.toArgb();
        EXPECT_LE(std::abs(qRed(back) - qRed(argb)), 1) << std::hex << argb;
        EXPECT_LE(std::abs(qGreen(back) - qGreen(argb)), 1) << std::hex << argb;
        EXPECT_LE(std::abs(qBlue(back) - qBlue(argb)), 1) << std::hex << argb;
    }
}

// A palette keeps its hue at every tone and hits the tone exactly, lowering
// chroma only where sRGB cannot show it.
TEST(TonalPaletteTest, HoldsHueAndToneAcrossTheRange) {
    // Primary, tertiary and error are sampled at eleven tones. Each sample must be within 0.5 of
    // the requested tone and no more than 2 above the palette's chroma.
    const TonalPalettes palettes = TonalPalettes::fromSeed(0xFF005B8F);
    for (const TonalPalette* palette : {&palettes.primary, &palettes.tertiary, &palettes.error}) {
        for (int tone : {10, 20, 30, 40, 50, 60, 70, 80, 90, 95, 99}) {
            SCOPED_TRACE(testing::Message() << "hue " << palette->hue() << " tone " << tone);
            const Hct hct = Hct::fromArgb(palette->tone(tone));
            EXPECT_NEAR(hct.tone(), tone, 0.5);
            EXPECT_LE(hct.chroma(), palette->chroma() + 2.0);
            // At low chroma one step of an 8-bit channel turns the hue by degrees.
            if (hct.chroma() > 15.0) {
                // std::remainder folds the difference into [-180, 180], so hues of 359 and 1 count
                // as 2 degrees apart, not 358.
                const double delta = std::abs(std::remainder(hct.hue() - palette->hue(), 360.0));
                EXPECT_LT(delta, 3.0);
            }
        }
    }
    // The ends of the tone range are exact: tone 0 is opaque black and tone 100 opaque white.
    EXPECT_EQ(palettes.primary.tone(0), 0xFF000000u);
    EXPECT_EQ(palettes.primary.tone(100), 0xFFFFFFFFu);
}

TEST(ColorSchemeTest, SeedDecidesHuesAndChromas) {
    const Hct seed = Hct::fromArgb(0xFF005B8F);
    const TonalPalettes palettes = TonalPalettes::fromSeed(0xFF005B8F);
    // Primary keeps the seed's hue and raises its chroma to at least 48. Tertiary is the seed's
    // hue turned by 60 degrees, modulo 360. Secondary, neutral and neutral variant have fixed
    // chromas, and error has a fixed hue of 25.
    EXPECT_DOUBLE_EQ(palettes.primary.hue(), seed.hue());
    EXPECT_DOUBLE_EQ(palettes.primary.chroma(), std::max(48.0, seed.chroma()));
    EXPECT_DOUBLE_EQ(palettes.secondary.chroma(), 16.0);
    EXPECT_NEAR(std::remainder(palettes.tertiary.hue() - seed.hue() - 60.0, 360.0), 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(palettes.neutral.chroma(), 4.0);
    EXPECT_DOUBLE_EQ(palettes.neutralVariant.chroma(), 8.0);
    EXPECT_DOUBLE_EQ(palettes.error.hue(), 25.0);
}

// Text and icons in an "on" role must stay readable on their role (WCAG AA
// 4.5:1), and outlines must stand out from the surface (3:1).
TEST(ColorSchemeTest, OnColoursKeepReadableContrast) {
    // Each pair is a foreground, a background and the minimum ratio between them; primary and
    // error are also checked as text directly on the surface.
    const ColorScheme s = ColorScheme::lightFromSeed(0xFF005B8F);
    struct Pair {
        const char* name;
        QColor fore;
        QColor back;
        double minimum;
    };
    const Pair pairs[] = {
        {"primary", s.onPrimary, s.primary, 4.5},
        {"primaryContainer", s.onPrimaryContainer, s.primaryContainer, 4.5},
        {"secondary", s.onSecondary, s.secondary, 4.5},
        {"secondaryContainer", s.onSecondaryContainer, s.secondaryContainer, 4.5},
        {"tertiary", s.onTertiary, s.tertiary, 4.5},
        {"error", s.onError, s.error, 4.5},
        {"errorContainer", s.onErrorContainer, s.errorContainer, 4.5},
        {"surface", s.onSurface, s.surface, 4.5},
        {"surfaceVariant", s.onSurfaceVariant, s.surfaceVariant, 4.5},
        {"surfaceContainerHighest", s.onSurfaceVariant, s.surfaceContainerHighest, 4.5},
        {"inverseSurface", s.onInverseSurface, s.inverseSurface, 4.5},
        {"outline", s.outline, s.surface, 3.0},
        {"primaryOnSurface", s.primary, s.surface, 4.5},
        {"errorOnSurface", s.error, s.surface, 4.5},
    };
    for (const Pair& p : pairs) {
        EXPECT_GE(contrastRatio(p.fore.rgb(), p.back.rgb()), p.minimum) << p.name;
    }
    // The surfaces step from lightest to darkest.
    const QColor ladder[] = {s.surfaceContainerLowest, s.surfaceContainerLow, s.surfaceContainer,
                             s.surfaceContainerHigh, s.surfaceContainerHighest};
    // Each of the five container surfaces, from lowest to highest, must have a strictly lower L*
    // than the one before it.
    for (int i = 1; i < 5; ++i) {
        EXPECT_LT(lstarFromArgb(ladder[i].rgb()), lstarFromArgb(ladder[i - 1].rgb()));
    }
}

}  // namespace
}  // namespace vantor
