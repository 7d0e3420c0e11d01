#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace vantor {

// Vantor's own line icons, drawn on a 24-unit grid with 2-unit strokes.
enum class IconName {
    AppLogo,
    ArrowBack,
    ArrowForward,
    ArrowDropDown,
    Book,
    Cancel,
    Check,
    CheckCircle,
    ChevronRight,
    Close,
    CloudDownload,
    Download,
    Headphones,
    Home,
    Image,
    Layers,
    List,
    Lock,
    Login,
    Logout,
    Note,
    Pause,
    Person,
    PersonAdd,
    Play,
    Refresh,
    Settings,
    Stop,
    Storage,
    Text,
    Voice,
};

// The SVG document of an icon drawn in `color`.
QByteArray iconSvg(IconName name, const QColor& color);

// An icon drawn in `color` that renders sharp at every size and device pixel
// ratio; disabled it is drawn at 38 % opacity.
QIcon themedIcon(IconName name, const QColor& color);

// One rendering of an icon at `size` logical pixels for `devicePixelRatio`.
QPixmap iconPixmap(IconName name, const QColor& color, int size, qreal devicePixelRatio = 1.0);

// The program's own application icon (window and task bar).
QIcon applicationIcon();

}  // namespace vantor
