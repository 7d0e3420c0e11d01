/*
 * Converts sRGB colours to and from the CAM16 appearance model and finds a colour for a requested
 * hue, chroma and tone. The forward path runs linearized channels, XYZ, CAM16 cone responses, then
 * hue, lightness J and chroma; toArgb runs it backwards and clips to sRGB. All conversions share
 * one ViewingConditions, built lazily on first use. Hct::from searches with two nested bisections,
 * chroma outside and J inside, then measures the colour it found, so the reported values are those
 * of the real sRGB colour.
 */
#include "presentation/widgets/hct.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace vantor {
namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

// Row-major: each output component is one matrix row times the vector.
Vec3 multiply(const Mat3& m, const Vec3& v) {
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// sRGB primaries with a D65 white, scaled so that white has Y = 100.
constexpr Mat3 kSrgbToXyz{
    {{0.41233895, 0.35762064, 0.18051042}, {0.2126, 0.7152, 0.0722}, {0.01932141, 0.11916382, 0.95034478}}};
constexpr Mat3 kXyzToSrgb{{{3.2413774792388685, -1.5376652402851851, -0.49885366846268053},
                           {-0.9691452513005321, 1.8758853451067872, 0.04156585616912061},
                           {0.05562093689691305, -0.20395524564742123, 1.0571799111220335}}};
// CAM16's cone response matrix and its inverse.
constexpr Mat3 kXyzToCam16Rgb{
    {{0.401288, 0.650173, -0.051461}, {-0.250268, 1.204414, 0.045854}, {-0.002079, 0.048952, 0.953127}}};
constexpr Mat3 kCam16RgbToXyz{{{1.8620678, -1.0112547, 0.14918678},
                               {0.38752654, 0.62144744, -0.00897398},
                               {-0.01584150, -0.03412294, 1.0499644}}};
constexpr Vec3 kWhitePointD65{95.047, 100.0, 108.883};

// The L* curve changes here from a cube root to a straight line; kKappa is the slope of that line.
constexpr double kEpsilon = 216.0 / 24389.0;
constexpr double kKappa = 24389.0 / 27.0;

// Undoes the sRGB transfer curve and scales to 0 to 100, so channel 255 gives 100 and 0 gives 0.
double linearized(int channel) {
    const double normalized = channel / 255.0;
    const double linear =
        normalized <= 0.040449936 ? normalized / 12.92 : std::pow((normalized + 0.055) / 1.055, 2.4);
    return linear * 100.0;
}

int delinearized(double linear) {
    const double normalized = linear / 100.0;
    const double encoded =
        normalized <= 0.0031308 ? normalized * 12.92 : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    // Out-of-gamut components are clipped here: a linear value of 100 encodes as 1.055 − 0.055 =
    // 1, or 255, and anything above it also gives 255.
    return std::clamp(static_cast<int>(std::lround(encoded * 255.0)), 0, 255);
}

Vec3 xyzFromArgb(QRgb argb) {
    return multiply(kSrgbToXyz, {linearized(qRed(argb)), linearized(qGreen(argb)), linearized(qBlue(argb))});
}

QRgb argbFromXyz(const Vec3& xyz) {
    const Vec3 linear = multiply(kXyzToSrgb, xyz);
    return qRgb(delinearized(linear[0]), delinearized(linear[1]), delinearized(linear[2]));
}

double labF(double t) {
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
}

double yFromLstar(double lstar) {
    const double ft = (lstar + 16.0) / 116.0;
    const double ft3 = ft * ft * ft;
    // L* 50 gives ft = 66 / 116 ≈ 0.569 and ft³ ≈ 0.184, so Y ≈ 18.4.
    return 100.0 * (ft3 > kEpsilon ? ft3 : (116.0 * ft - 16.0) / kKappa);
}

double sanitizeDegrees(double degrees) {
    // fmod keeps the sign, so −30 stays −30 and becomes 330; 725 becomes 5.
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0.0 ? degrees + 360.0 : degrees;
}

// The viewing conditions every conversion uses, derived once.
struct ViewingConditions {
    double n, aw, nbb, ncb, c, nc, fl, flRoot, z;
    Vec3 rgbD;

    // A function-local static is initialized once, and C++ makes that first initialization
    // thread-safe.
    static const ViewingConditions& standard() {
        static const ViewingConditions conditions = make();
        return conditions;
    }

private:
    static ViewingConditions make() {
        // With Y ≈ 18.4 for L* 50, this is 200 / π × 0.184 ≈ 11.7.
        const double adaptingLuminance = (200.0 / std::numbers::pi) * yFromLstar(50.0) / 100.0;
        const double backgroundLstar = 50.0;
        const double surround = 2.0;  // average
        const Vec3 rgbW = multiply(kXyzToCam16Rgb, kWhitePointD65);

        ViewingConditions v{};
        // Surround 2 gives f = 1.0, so c = 0.59 + 0.1 × 1 = 0.69.
        const double f = 0.8 + surround / 10.0;
        v.c = f >= 0.9 ? 0.59 + (0.69 - 0.59) * ((f - 0.9) * 10.0)
                       : 0.525 + (0.59 - 0.525) * ((f - 0.8) * 10.0);
        double d = f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
        // d is the degree of adaptation and must stay within 0 and 1.
        d = std::clamp(d, 0.0, 1.0);
        v.nc = f;
        for (int i = 0; i < 3; ++i) {
            // Per-channel factors that discount the white point; fromXyz multiplies by them and
            // toArgb divides.
            v.rgbD[i] = d * (100.0 / rgbW[i]) + 1.0 - d;
        }
        const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
        const double k4 = k * k * k * k;
        const double k4F = 1.0 - k4;
        v.fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
        // n is 18.4 / 100 ≈ 0.184, which makes z = 1.48 + √0.184 ≈ 1.91.
        v.n = yFromLstar(backgroundLstar) / kWhitePointD65[1];
        v.z = 1.48 + std::sqrt(v.n);
        v.nbb = 0.725 / std::pow(v.n, 0.2);
        v.ncb = v.nbb;
        Vec3 rgbA{};
        for (int i = 0; i < 3; ++i) {
            const double factor = std::pow(v.fl * v.rgbD[i] * rgbW[i] / 100.0, 0.42);
            rgbA[i] = 400.0 * factor / (factor + 27.13);
        }
        // The achromatic response of white; J is measured against it.
        v.aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * v.nbb;
        v.flRoot = std::pow(v.fl, 0.25);
        return v;
    }
};

Cam16 withUcs(double hue, double chroma, double j, double q, double m, double s) {
    Cam16 cam;
    cam.hue = hue;
    cam.chroma = chroma;
    cam.j = j;
    cam.q = q;
    cam.m = m;
    cam.s = s;
    // J* and the log-compressed M give the CAM16-UCS coordinates that distance compares.
    cam.jstar = (1.0 + 100.0 * 0.007) * j / (1.0 + 0.007 * j);
    const double mstar = 1.0 / 0.0228 * std::log1p(0.0228 * m);
    const double hueRadians = hue * std::numbers::pi / 180.0;
    cam.astar = mstar * std::cos(hueRadians);
    cam.bstar = mstar * std::sin(hueRadians);
    return cam;
}

// A colour of the given hue and chroma whose tone is within 0.2 of `lstar`
// after clipping to sRGB, found by bisecting the CAM16 lightness J. None
// when clipping moved the colour too far from the request.
std::optional<Cam16> findByLightness(double hue, double chroma, double lstar) {
    double low = 0.0;
    double high = 100.0;
    double bestDeltaL = 1000.0;
    double bestDeltaE = 1000.0;
    std::optional<Cam16> best;
    // The J range halves each pass, so about 14 passes bring it from 100 to under 0.01.
    while (std::abs(low - high) > 0.01) {
        const double mid = low + (high - low) / 2.0;
        const QRgb clipped = Cam16::fromJch(mid, chroma, hue).toArgb();
        const double clippedLstar = lstarFromArgb(clipped);
        const double deltaL = std::abs(lstar - clippedLstar);
        // A candidate counts only within 0.2 of the tone and if re-rendering its own J and chroma
        // at the requested hue lands within distance 1, meaning clipping kept the hue; with `<=` a
        // later equal candidate replaces an earlier one.
        if (deltaL < 0.2) {
            const Cam16 clippedCam = Cam16::fromArgb(clipped);
            const double deltaE = clippedCam.distance(Cam16::fromJch(clippedCam.j, clippedCam.chroma, hue));
            if (deltaE <= 1.0 && deltaE <= bestDeltaE) {
                bestDeltaL = deltaL;
                bestDeltaE = deltaE;
                best = clippedCam;
            }
        }
        // An exact hit on both tone and hue ends the search early.
        if (bestDeltaL == 0.0 && bestDeltaE == 0.0) {
            break;
        }
        // Tone grows with J, so a result too dark moves the lower bound up.
        if (clippedLstar < lstar) {
            low = mid;
        } else {
            high = mid;
        }
    }
    return best;
}

// Bisects chroma downwards from the request until the colour fits sRGB at
// the requested tone; a grey of that tone when no chroma fits.
QRgb solveHct(double hue, double chroma, double lstar) {
    // Chroma under 1, or a tone that rounds to 0 or 100 such as 99.6, gives a plain grey of that
    // tone.
    if (chroma < 1.0 || std::round(lstar) <= 0.0 || std::round(lstar) >= 100.0) {
        return argbFromLstar(lstar);
    }
    hue = sanitizeDegrees(hue);
    double high = chroma;
    double mid = chroma;
    double low = 0.0;
    bool firstTry = true;
    std::optional<Cam16> answer;
    while (std::abs(low - high) >= 0.4) {
        const std::optional<Cam16> candidate = findByLightness(hue, mid, lstar);
        // The full chroma is tried first and returned at once when it fits; otherwise the search
        // below runs.
        if (firstTry) {
            if (candidate) {
                return candidate->toArgb();
            }
            firstTry = false;
        } else if (!candidate) {
            high = mid;
        } else {
            answer = candidate;
            low = mid;
        }
        // After a failed first try at chroma 48 the next try is 24; a fit raises `low` and is
        // kept, a miss lowers `high`, until the gap is under 0.4.
        mid = low + (high - low) / 2.0;
    }
    return answer ? answer->toArgb() : argbFromLstar(lstar);
}

}  // namespace

Cam16 Cam16::fromArgb(QRgb argb) {
    const Vec3 xyz = xyzFromArgb(argb);
    return fromXyz(xyz[0], xyz[1], xyz[2]);
}

Cam16 Cam16::fromXyz(double x, double y, double z) {
    const ViewingConditions& vc = ViewingConditions::standard();
    const Vec3 rgbC = multiply(kXyzToCam16Rgb, {x, y, z});
    Vec3 rgbA{};
    for (int i = 0; i < 3; ++i) {
        const double discounted = vc.rgbD[i] * rgbC[i];
        // The compression uses the magnitude and copysign restores the sign, so negative cone
        // responses do not break pow.
        const double factor = std::pow(vc.fl * std::abs(discounted) / 100.0, 0.42);
        rgbA[i] = std::copysign(1.0, discounted) * 400.0 * factor / (factor + 27.13);
    }
    // a and b are the red-green and yellow-blue opponent axes; hue is their angle.
    const double a = (11.0 * rgbA[0] - 12.0 * rgbA[1] + rgbA[2]) / 11.0;
    const double b = (rgbA[0] + rgbA[1] - 2.0 * rgbA[2]) / 9.0;
    const double u = (20.0 * rgbA[0] + 20.0 * rgbA[1] + 21.0 * rgbA[2]) / 20.0;
    const double p2 = (40.0 * rgbA[0] + 20.0 * rgbA[1] + rgbA[2]) / 20.0;

    const double hue = sanitizeDegrees(std::atan2(b, a) * 180.0 / std::numbers::pi);
    const double ac = p2 * vc.nbb;
    const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
    const double q = (4.0 / vc.c) * std::sqrt(j / 100.0) * (vc.aw + 4.0) * vc.flRoot;
    // Hues below 20.14 are shifted by a full turn before the eccentricity term.
    const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
    const double eHue = 0.25 * (std::cos(huePrime * std::numbers::pi / 180.0 + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
    const double t = p1 * std::hypot(a, b) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    const double chroma = alpha * std::sqrt(j / 100.0);
    const double m = chroma * vc.flRoot;
    const double s = 50.0 * std::sqrt((alpha * vc.c) / (vc.aw + 4.0));
    return withUcs(hue, chroma, j, q, m, s);
}

Cam16 Cam16::fromJch(double j, double chroma, double hue) {
    const ViewingConditions& vc = ViewingConditions::standard();
    const double q = (4.0 / vc.c) * std::sqrt(j / 100.0) * (vc.aw + 4.0) * vc.flRoot;
    const double m = chroma * vc.flRoot;
    // Builds the appearance values straight from J and chroma, without a colour; toArgb turns them
    // into sRGB.
    const double alpha = chroma / std::sqrt(j / 100.0);
    const double s = 50.0 * std::sqrt((alpha * vc.c) / (vc.aw + 4.0));
    return withUcs(hue, chroma, j, q, m, s);
}

QRgb Cam16::toArgb() const {
    const ViewingConditions& vc = ViewingConditions::standard();
    // Zero chroma or zero J gives alpha 0, so √0 is never a divisor and the result is grey.
    const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
    const double t = std::pow(alpha / std::pow(1.64 - std::pow(0.29, vc.n), 0.73), 1.0 / 0.9);
    const double hueRadians = hue * std::numbers::pi / 180.0;
    const double eHue = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
    const double ac = vc.aw * std::pow(j / 100.0, 1.0 / vc.c / vc.z);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double p2 = ac / vc.nbb;
    const double hSin = std::sin(hueRadians);
    const double hCos = std::cos(hueRadians);
    const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
    const double a = gamma * hCos;
    const double b = gamma * hSin;
    const Vec3 rgbA{(460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0,
                    (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
                    (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0};
    Vec3 rgbF{};
    for (int i = 0; i < 3; ++i) {
        // Inverts the response compression; the max keeps the base from going negative.
        const double base = std::max(0.0, (27.13 * std::abs(rgbA[i])) / (400.0 - std::abs(rgbA[i])));
        const double cone = std::copysign(1.0, rgbA[i]) * (100.0 / vc.fl) * std::pow(base, 1.0 / 0.42);
        rgbF[i] = cone / vc.rgbD[i];
    }
    return argbFromXyz(multiply(kCam16RgbToXyz, rgbF));
}

double Cam16::distance(const Cam16& other) const {
    const double dJ = jstar - other.jstar;
    const double dA = astar - other.astar;
    const double dB = bstar - other.bstar;
    // Raises the UCS distance to the power 0.63 and scales it by 1.41.
    return 1.41 * std::pow(std::sqrt(dJ * dJ + dA * dA + dB * dB), 0.63);
}

// Rebuilding with qRgb drops the given alpha, so the stored colour is always opaque.
Hct::Hct(QRgb argb) : m_argb(qRgb(qRed(argb), qGreen(argb), qBlue(argb))) {
    const Cam16 cam = Cam16::fromArgb(m_argb);
    m_hue = cam.hue;
    m_chroma = cam.chroma;
    // The tone is CIE L*, not the CAM16 J that the hue and chroma come from.
    m_tone = lstarFromArgb(m_argb);
}

Hct Hct::fromArgb(QRgb argb) {
    return Hct(argb);
}

Hct Hct::from(double hue, double chroma, double tone) {
    return Hct(solveHct(hue, chroma, tone));
}

QRgb TonalPalette::tone(int tone) const {
    // Each call runs the full search again; nothing is cached.
    return Hct::from(m_hue, m_chroma, tone).toArgb();
}

double lstarFromArgb(QRgb argb) {
    const double y = xyzFromArgb(argb)[1] / 100.0;
    // Only Y is used: white has Y 100, labF(1) is 1, and 116 − 16 gives L* 100.
    return 116.0 * labF(y) - 16.0;
}

QRgb argbFromLstar(double lstar) {
    // The same encoded value goes to all three channels, so the result is a neutral grey.
    const int channel = delinearized(yFromLstar(lstar));
    return qRgb(channel, channel, channel);
}

double contrastRatio(QRgb a, QRgb b) {
    const double ya = xyzFromArgb(a)[1];
    const double yb = xyzFromArgb(b)[1];
    const double lighter = std::max(ya, yb);
    const double darker = std::min(ya, yb);
    // Y is on a 0 to 100 scale, so adding 5 matches the 0.05 of the 0 to 1 formula; white on black
    // gives 105 / 5 = 21.
    return (lighter + 5.0) / (darker + 5.0);
}

}  // namespace vantor
