#pragma once

#include "presentation/widgets/hct.h"

#include <QColor>
#include <QRgb>

namespace vantor {

// The six tonal palettes of a Material 3 "tonal spot" scheme, derived from
// one seed colour: primary keeps the seed's hue with at least chroma 48,
// secondary is a quiet version of it (chroma 16), tertiary turns the hue by
// 60 degrees (chroma 24), the neutrals carry a trace of the hue (4 and 8),
// and error is a fixed red (hue 25, chroma 84).
struct TonalPalettes {
    TonalPalette primary;
    TonalPalette secondary;
    TonalPalette tertiary;
    TonalPalette neutral;
    TonalPalette neutralVariant;
    TonalPalette error;

    static TonalPalettes fromSeed(QRgb seed);
};

// The colour roles of a light Material 3 scheme. Each role is one tone of
// one palette, chosen so that every "on" colour keeps readable contrast
// with the colour it sits on.
struct ColorScheme {
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor secondary;
    QColor onSecondary;
    QColor secondaryContainer;
    QColor onSecondaryContainer;
    QColor tertiary;
    QColor onTertiary;
    QColor tertiaryContainer;
    QColor onTertiaryContainer;
    QColor error;
    QColor onError;
    QColor errorContainer;
    QColor onErrorContainer;
    QColor surface;
    QColor onSurface;
    QColor surfaceVariant;
    QColor onSurfaceVariant;
    QColor surfaceDim;
    QColor surfaceBright;
    QColor surfaceContainerLowest;
    QColor surfaceContainerLow;
    QColor surfaceContainer;
    QColor surfaceContainerHigh;
    QColor surfaceContainerHighest;
    QColor outline;
    QColor outlineVariant;
    QColor inverseSurface;
    QColor onInverseSurface;
    QColor inversePrimary;
    QColor shadow;
    QColor scrim;

    static ColorScheme lightFromPalettes(const TonalPalettes& palettes);
    static ColorScheme lightFromSeed(QRgb seed);
};

}  // namespace vantor
