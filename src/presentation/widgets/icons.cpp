/*
 * Builds SVG icons and turns them into QIcons that draw at any size. iconSvg wraps a stroke
 * drawing from iconBody in a root element that sets the colour and default stroke; the app logo
 * has fixed colours and is returned whole. SvgIconEngine renders the SVG bytes on each paint,
 * fades the disabled mode and mirrors arrows in right-to-left layouts. themedIcon, iconPixmap and
 * applicationIcon are entry points over the same engine.
 */
#include "presentation/widgets/icons.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>

namespace vantor {
namespace {

// Stroke drawings on a 24-unit grid; "C" stands for the colour.
const char* iconBody(IconName name) {
    switch (name) {
        case IconName::AppLogo:
            // Empty because iconSvg returns the logo before it asks for a body.
            return "";
        case IconName::ArrowBack:
            return R"(<path d="M20 12H5M11 5l-7 7 7 7"/>)";
        case IconName::ArrowForward:
            return R"(<path d="M4 12h15M13 5l7 7-7 7"/>)";
        case IconName::ArrowDropDown:
            return R"(<path d="M7 10l5 5 5-5z" fill="C" stroke="none"/>)";
        case IconName::Book:
            return R"(<path d="M12 6.5C10 5 7 4.5 3 4.8v13.7c4-.3 7 .2 9 1.7 2-1.5 5-2 9-1.7V4.8C17 4.5 14 5 12 6.5z"/>)"
                   R"(<path d="M12 6.5v13.7"/>)";
        case IconName::Cancel:
            return R"(<circle cx="12" cy="12" r="9"/><path d="M9 9l6 6M15 9l-6 6"/>)";
        case IconName::Check:
            return R"(<path d="M5 12.5l4.5 4.5L19 7.5"/>)";
        case IconName::CheckCircle:
            return R"(<circle cx="12" cy="12" r="9"/><path d="M8 12.5l2.8 2.8L16.5 9.5"/>)";
        case IconName::ChevronRight:
            return R"(<path d="M9.5 6l6 6-6 6"/>)";
        case IconName::Close:
            return R"(<path d="M6 6l12 12M18 6L6 18"/>)";
        case IconName::CloudDownload:
            return R"(<path d="M7.5 18.5H7a4.5 4.5 0 0 1-.9-8.9 6 6 0 0 1 11.6-1.4A4.6 4.6 0 0 1 17.5 18.5H16.5"/>)"
                   R"(<path d="M12 11v9M8.8 16.8 12 20l3.2-3.2"/>)";
        case IconName::Download:
            return R"(<path d="M12 4v11M7 10.5l5 5 5-5M5 19.5h14"/>)";
        case IconName::Headphones:
            return R"(<path d="M4 15v-3a8 8 0 0 1 16 0v3"/>)"
                   R"(<rect x="3.5" y="14" width="4.5" height="6.5" rx="1.5"/>)"
                   R"(<rect x="16" y="14" width="4.5" height="6.5" rx="1.5"/>)";
        case IconName::Home:
            return R"(<path d="M4 10.5 12 4l8 6.5V20h-5.5v-6h-5v6H4z"/>)";
        case IconName::Image:
            return R"(<rect x="3.5" y="4.5" width="17" height="15" rx="2"/><circle cx="9" cy="9.5" r="1.6"/>)"
                   R"(<path d="M4 17l5-5 4 4 2.5-2.5L20 18"/>)";
        case IconName::Layers:
            return R"(<path d="M12 3.5 3 8l9 4.5L21 8z"/><path d="M3 12l9 4.5 9-4.5"/><path d="M3 16l9 4.5 9-4.5"/>)";
        case IconName::List:
            return R"(<path d="M9 7h11M9 12h11M9 17h11"/>)"
                   R"(<circle cx="4.5" cy="7" r="1.2" fill="C" stroke="none"/>)"
                   R"(<circle cx="4.5" cy="12" r="1.2" fill="C" stroke="none"/>)"
                   R"(<circle cx="4.5" cy="17" r="1.2" fill="C" stroke="none"/>)";
        case IconName::Lock:
            return R"(<rect x="5" y="10.5" width="14" height="10" rx="2"/><path d="M8 10.5v-3a4 4 0 0 1 8 0v3"/>)"
                   R"(<path d="M12 14.5v2.5"/>)";
        case IconName::Login:
            return R"(<path d="M14 4h4a2 2 0 0 1 2 2v12a2 2 0 0 1-2 2h-4"/><path d="M3 12h11M10 8l4 4-4 4"/>)";
        case IconName::Logout:
            return R"(<path d="M10 4H6a2 2 0 0 0-2 2v12a2 2 0 0 0 2 2h4"/><path d="M9 12h11M16 8l4 4-4 4"/>)";
        case IconName::Note:
            return R"(<path d="M13 20H6a2 2 0 0 1-2-2V6a2 2 0 0 1 2-2h12a2 2 0 0 1 2 2v6"/>)"
                   R"(<path d="M8 9h8M8 13h5"/><path d="M15 21l.6-2.6 4.4-4.4 2 2-4.4 4.4z"/>)";
        case IconName::Pause:
            return R"(<path d="M9 6v12M15 6v12" stroke-width="2.6"/>)";
        case IconName::Person:
            return R"(<circle cx="12" cy="8" r="4"/><path d="M4.5 20a7.5 7.5 0 0 1 15 0"/>)";
        case IconName::PersonAdd:
            return R"(<circle cx="10" cy="8" r="4"/><path d="M3 20a7 7 0 0 1 11.5-5.4"/><path d="M19 13v6M16 16h6"/>)";
        case IconName::Play:
            return R"(<path d="M8 5.5v13l10.5-6.5z" fill="C"/>)";
        case IconName::Refresh:
            return R"(<path d="M19.5 12a7.5 7.5 0 1 1-2.2-5.3"/><path d="M19.5 4.5V9H15"/>)";
        case IconName::Settings:
            // Eight teeth are the dashes of one thick dashed ring.
            return R"(<circle cx="12" cy="12" r="7.4" stroke-width="3" stroke-linecap="butt" )"
                   R"(stroke-dasharray="2.906 2.906"/>)"
                   R"(<circle cx="12" cy="12" r="5.6"/><circle cx="12" cy="12" r="2"/>)";
        case IconName::Stop:
            return R"(<rect x="6.5" y="6.5" width="11" height="11" rx="1.5" fill="C"/>)";
        case IconName::Storage:
            return R"(<path d="M3.5 5.5h17v3h-17z"/><path d="M5 8.5V19a1 1 0 0 0 1 1h12a1 1 0 0 0 1-1V8.5"/>)"
                   R"(<path d="M10 12.5h4"/>)";
        case IconName::Text:
            return R"(<rect x="4" y="3.5" width="16" height="17" rx="2"/><path d="M8 8h8M8 12h8M8 16h5"/>)";
        case IconName::Voice:
            return R"(<rect x="9" y="3" width="6" height="11" rx="3"/><path d="M5.5 11a6.5 6.5 0 0 0 13 0M12 17.5V21"/>)";
    }
    // Reached only for a value outside the listed names; iconSvg then makes an empty drawing.
    return "";
}

// A blue tile with a white V whose arms end in sound waves: listening and
// reading practice in one mark.
const char kAppLogoSvg[] = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256">
<defs><linearGradient id="tile" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="#1F78AD"/><stop offset="1" stop-color="#004A75"/></linearGradient></defs>
<rect x="8" y="8" width="240" height="240" rx="56" fill="url(#tile)"/>
<path d="M84 72 L128 180 L172 72" fill="none" stroke="#FFFFFF" stroke-width="28" stroke-linecap="round"
 stroke-linejoin="round"/>
<path d="M52 96 Q34 126 52 156" fill="none" stroke="#CFE5FF" stroke-width="12" stroke-linecap="round"/>
<path d="M204 96 Q222 126 204 156" fill="none" stroke="#CFE5FF" stroke-width="12" stroke-linecap="round"/>
<rect x="92" y="200" width="72" height="14" rx="7" fill="#CFE5FF"/>
</svg>)svg";

// Icons that point along the reading direction: drawn mirrored while the
// program is laid out right to left.
bool pointsAlongReading(IconName name) {
    // Only these three names are mirrored; the rest look the same either way.
    return name == IconName::ArrowBack || name == IconName::ArrowForward || name == IconName::ChevronRight;
}

class SvgIconEngine final : public QIconEngine {
public:
    explicit SvgIconEngine(QByteArray svg, bool mirrorsRightToLeft = false)
        : m_svg(std::move(svg)), m_mirrorsRightToLeft(mirrorsRightToLeft) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        // A renderer is built from the bytes on each paint, so the engine holds nothing but the
        // SVG.
        QSvgRenderer renderer(m_svg);
        painter->save();
        if (mode == QIcon::Disabled) {
            // Multiplies rather than sets, so a painter that is already faded stays fainter still.
            painter->setOpacity(painter->opacity() * 0.38);
        }
        // Asked at every paint, so an icon already on screen turns round when
        // the display language changes direction.
        if (m_mirrorsRightToLeft && QGuiApplication::layoutDirection() == Qt::RightToLeft) {
            // Flips around the rectangle: for left 0 and width 24 the shift is 24, so x 0 lands at
            // 24 and x 24 at 0.
            painter->translate(rect.left() + rect.right() + 1, 0);
            painter->scale(-1, 1);
        }
        renderer.render(painter, QRectF(rect));
        // Restoring undoes the opacity and the flip for the caller's painter.
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        // A fresh pixmap is uninitialized, so it is cleared before the icon is drawn.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    // Scalable, but window systems ask for a list of sizes to pick from.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {QSize(16, 16), QSize(24, 24),   QSize(32, 32),  QSize(48, 48),
                QSize(64, 64), QSize(128, 128), QSize(256, 256)};
    }

    // Copies the bytes and the mirror flag, so copied icons mirror and colour the same way.
    QIconEngine* clone() const override { return new SvgIconEngine(m_svg, m_mirrorsRightToLeft); }

private:
    QByteArray m_svg;
    bool m_mirrorsRightToLeft;
};

}  // namespace

QByteArray iconSvg(IconName name, const QColor& color) {
    if (name == IconName::AppLogo) {
        return QByteArray(kAppLogoSvg);
    }
    QByteArray body(iconBody(name));
    // HexRgb leaves out alpha; a translucent colour is handled by the opacity attribute below.
    const QByteArray hex = color.name(QColor::HexRgb).toLatin1();
    // Swaps each quoted "C" placeholder for the colour, so filled parts match the stroke.
    body.replace("\"C\"", "\"" + hex + "\"");
    // The root sets the colour, width 2, round ends and no fill for every element; a body element
    // can override these, as the filled and thicker ones do.
    QByteArray svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"" + hex +
        "\" stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
    if (color.alpha() < 255) {
        // Alpha 128 gives 128 / 255 ≈ 0.502, written with three decimals as "0.502".
        svg += " opacity=\"" + QByteArray::number(color.alphaF(), 'f', 3) + "\"";
    }
    svg += ">" + body + "</svg>";
    return svg;
}

QIcon themedIcon(IconName name, const QColor& color) {
    // Only the names from pointsAlongReading are built to mirror.
    return QIcon(new SvgIconEngine(iconSvg(name, color), pointsAlongReading(name)));
}

QPixmap iconPixmap(IconName name, const QColor& color, int size, qreal devicePixelRatio) {
    // The pixmap is drawn at size times devicePixelRatio so it is sharp on high-density screens.
    return themedIcon(name, color).pixmap(QSize(size, size), devicePixelRatio);
}

QIcon applicationIcon() {
    // The logo keeps its own colours and is never mirrored, whatever the theme or direction.
    return QIcon(new SvgIconEngine(QByteArray(kAppLogoSvg)));
}

}  // namespace vantor
