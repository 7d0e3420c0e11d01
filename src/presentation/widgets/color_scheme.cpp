/*
 * Derives a light Material 3 colour scheme from one seed colour. fromSeed builds six tonal
 * palettes from the seed's HCT hue and chroma. lightFromPalettes then picks each role as a fixed
 * tone of one palette, and lightFromSeed chains the two steps.
 */
#include "presentation/widgets/color_scheme.h"

#include <algorithm>

namespace vantor {

TonalPalettes TonalPalettes::fromSeed(QRgb seed) {
    const Hct source = Hct::fromArgb(seed);
    const double hue = source.hue();
    TonalPalettes p;
    // A grey or pale seed is raised to chroma 48 so the primary still reads as coloured; a more
    // saturated seed keeps its own chroma.
    p.primary = TonalPalette(hue, std::max(48.0, source.chroma()));
    p.secondary = TonalPalette(hue, 16.0);
    // A seed hue of 200 gives a tertiary hue of 260.
    p.tertiary = TonalPalette(hue + 60.0, 24.0);
    p.neutral = TonalPalette(hue, 4.0);
    p.neutralVariant = TonalPalette(hue, 8.0);
    // Error ignores the seed entirely, so it stays the same red whatever the seed colour.
    p.error = TonalPalette(25.0, 84.0);
    return p;
}

ColorScheme ColorScheme::lightFromPalettes(const TonalPalettes& p) {
    // Tones run from 0, black, to 100, white: 40 for main roles, 100 for content on them, 90 for
    // containers and 10 for content on containers.
    auto c = [](const TonalPalette& palette, int tone) { return QColor::fromRgb(palette.tone(tone)); };
    ColorScheme s;
    s.primary = c(p.primary, 40);
    s.onPrimary = c(p.primary, 100);
    s.primaryContainer = c(p.primary, 90);
    s.onPrimaryContainer = c(p.primary, 10);
    s.secondary = c(p.secondary, 40);
    s.onSecondary = c(p.secondary, 100);
    s.secondaryContainer = c(p.secondary, 90);
    s.onSecondaryContainer = c(p.secondary, 10);
    s.tertiary = c(p.tertiary, 40);
    s.onTertiary = c(p.tertiary, 100);
    s.tertiaryContainer = c(p.tertiary, 90);
    s.onTertiaryContainer = c(p.tertiary, 10);
    s.error = c(p.error, 40);
    s.onError = c(p.error, 100);
    s.errorContainer = c(p.error, 90);
    s.onErrorContainer = c(p.error, 10);
    // Surfaces come from the neutral palette at high tones, from 87 for dim up to 100 for the
    // lowest container, with content on them at tone 10.
    s.surface = c(p.neutral, 98);
    s.onSurface = c(p.neutral, 10);
    s.surfaceVariant = c(p.neutralVariant, 90);
    s.onSurfaceVariant = c(p.neutralVariant, 30);
    s.surfaceDim = c(p.neutral, 87);
    s.surfaceBright = c(p.neutral, 98);
    s.surfaceContainerLowest = c(p.neutral, 100);
    s.surfaceContainerLow = c(p.neutral, 96);
    s.surfaceContainer = c(p.neutral, 94);
    s.surfaceContainerHigh = c(p.neutral, 92);
    s.surfaceContainerHighest = c(p.neutral, 90);
    s.outline = c(p.neutralVariant, 50);
    s.outlineVariant = c(p.neutralVariant, 80);
    s.inverseSurface = c(p.neutral, 20);
    s.onInverseSurface = c(p.neutral, 95);
    s.inversePrimary = c(p.primary, 80);
    // Shadow and scrim both take tone 0, the darkest tone of the neutral palette.
    s.shadow = c(p.neutral, 0);
    s.scrim = c(p.neutral, 0);
    return s;
}

ColorScheme ColorScheme::lightFromSeed(QRgb seed) {
    return lightFromPalettes(TonalPalettes::fromSeed(seed));
}

}  // namespace vantor
