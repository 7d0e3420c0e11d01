#pragma once

#include <QRgb>

namespace vantor {

// Colour appearance under the CAM16 model with the viewing conditions that
// Material colour schemes assume: a D65 white, an adapting luminance of
// 200/pi times the luminance of a mid-grey (L* 50) background, and an
// average surround. Only what the scheme generator needs is exposed.
struct Cam16 {
    double hue = 0.0;     // degrees, [0, 360)
    double chroma = 0.0;  // CAM16 C
    double j = 0.0;       // lightness J
    double m = 0.0;       // colourfulness M
    double s = 0.0;       // saturation s
    double q = 0.0;       // brightness Q
    double jstar = 0.0;   // CAM16-UCS J*
    double astar = 0.0;   // CAM16-UCS a*
    double bstar = 0.0;   // CAM16-UCS b*

    static Cam16 fromArgb(QRgb argb);
    static Cam16 fromXyz(double x, double y, double z);
    static Cam16 fromJch(double j, double chroma, double hue);

    // The colour back in sRGB, each channel clipped to [0, 255].
    QRgb toArgb() const;

    // Perceptual distance in CAM16-UCS.
    double distance(const Cam16& other) const;
};

// Hue, chroma and tone: the CAM16 hue and chroma with the CIE L* of the
// colour as its tone. Tone alone decides contrast, so a scheme built from
// fixed tones has predictable contrast whatever its hue.
class Hct {
public:
    static Hct fromArgb(QRgb argb);

    // The sRGB colour closest to the request: the exact tone, the hue kept,
    // and the chroma lowered as far as sRGB's gamut requires.
    static Hct from(double hue, double chroma, double tone);

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    double tone() const { return m_tone; }
    QRgb toArgb() const { return m_argb; }

private:
    explicit Hct(QRgb argb);

    double m_hue = 0.0;
    double m_chroma = 0.0;
    double m_tone = 0.0;
    QRgb m_argb = 0;
};

// A hue and chroma at every tone from 0 (black) to 100 (white).
class TonalPalette {
public:
    TonalPalette() = default;
    TonalPalette(double hue, double chroma) : m_hue(hue), m_chroma(chroma) {}

    QRgb tone(int tone) const;
    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }

private:
    double m_hue = 0.0;
    double m_chroma = 0.0;
};

// CIE L* of an sRGB colour, and the grey of a given L*.
double lstarFromArgb(QRgb argb);
QRgb argbFromLstar(double lstar);

// WCAG contrast ratio of two colours (1 to 21).
double contrastRatio(QRgb a, QRgb b);

}  // namespace vantor
