/*
 * Builds the app's look from one seed colour: Theme::current holds a single Theme whose tonal
 * palettes and light colour scheme come from that seed, and from them it derives a QPalette, fonts
 * per type role and a Qt style sheet keyed on dynamic vt* properties. apply installs all of these
 * on the application after registering the resources the sheet's url() needs. setStyleProperty
 * changes one such property and repolishes the widget tree so the sheet's selectors are matched
 * again, while withOpacity and blend derive the hover, pressed and disabled colours.
 */
#include "presentation/widgets/theme.h"

#include <QApplication>
#include <QLocale>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

// Resources of a static library must be registered by name, outside any
// namespace.
static void initVantorResources() {
    // Registering here makes the :/vantor resource paths resolvable, such as the drop-down arrow
    // image the style sheet points at; apply calls it before the sheet is installed.
    Q_INIT_RESOURCE(vantor);
}

namespace vantor {
namespace {

// The pixel size and weight that one type role maps to.
struct TypeMetrics {
    int pixelSize;
    QFont::Weight weight;
};

// Sizes follow Material 3's type scale, in logical pixels.
TypeMetrics typeMetrics(TypeRole role) {
    switch (role) {
        case TypeRole::DisplaySmall:
            return {36, QFont::Normal};
        case TypeRole::HeadlineMedium:
            return {28, QFont::Normal};
        case TypeRole::HeadlineSmall:
            return {24, QFont::Normal};
        case TypeRole::TitleLarge:
            return {22, QFont::Normal};
        case TypeRole::TitleMedium:
            return {16, QFont::Medium};
        case TypeRole::TitleSmall:
            return {14, QFont::Medium};
        case TypeRole::BodyLarge:
            return {16, QFont::Normal};
        case TypeRole::BodyMedium:
            return {14, QFont::Normal};
        case TypeRole::BodySmall:
            return {12, QFont::Normal};
        case TypeRole::LabelLarge:
            return {14, QFont::Medium};
        case TypeRole::LabelMedium:
            return {12, QFont::Medium};
        case TypeRole::LabelSmall:
            return {11, QFont::Medium};
    }
    // Reached only by a TypeRole value outside the listed cases, which then gets the BodyMedium
    // metrics.
    return {14, QFont::Normal};
}

// Latin first, then the families that carry Chinese and Arabic glyphs: the
// Windows ones there, Noto (from the fonts the setup script installs)
// elsewhere. Qt takes a glyph missing in one family from the next family of
// the list. Only families the platform has are named: every absent one costs
// a font-database search per font at start-up.
QStringList fontFamilies() {
#ifdef Q_OS_WIN
    return {QStringLiteral("Segoe UI"), QStringLiteral("Microsoft YaHei UI"),
            QStringLiteral("Segoe UI Arabic")};
#else
    return {QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("Noto Sans Arabic")};
#endif
}

// Opaque colours are written as #rrggbb; any other alpha switches to the rgba() form with the
// alpha as its 0 to 255 integer, so translucent state colours survive into the sheet.
QString css(const QColor& color) {
    if (color.alpha() == 255) {
        return color.name(QColor::HexRgb);
    }
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// Unpolish and polish make the style re-read the dynamic properties its selectors match on.
// Children are visited too because descendant selectors, such as the snack bar's QLabel rule,
// depend on an ancestor's properties; update then repaints with the new rules.
void repolishTree(QWidget* widget) {
    QStyle* style = widget->style();
    style->unpolish(widget);
    style->polish(widget);
    for (QObject* child : widget->children()) {
        if (auto* childWidget = qobject_cast<QWidget*>(child)) {
            repolishTree(childWidget);
        }
    }
    widget->update();
}

}  // namespace

const Theme& Theme::current() {
    // A function-local static is built on the first call, once even across threads, and then
    // shared by every caller for the rest of the program.
    static const Theme theme(kSeed);
    return theme;
}

Theme::Theme(QRgb seed)
    : m_palettes(TonalPalettes::fromSeed(seed)), m_colors(ColorScheme::lightFromPalettes(m_palettes)) {}

QFont Theme::font(TypeRole role) const {
    const TypeMetrics metrics = typeMetrics(role);
    QFont font;
    font.setFamilies(fontFamilies());
    // Pixel sizes rather than point sizes keep text at the same logical size whatever the screen's
    // dpi setting.
    font.setPixelSize(metrics.pixelSize);
    font.setWeight(metrics.weight);
    return font;
}

QPalette Theme::palette() const {
    const ColorScheme& c = m_colors;
    QPalette p;
    // setAll writes the Active, Inactive and Disabled groups at once; the Disabled overrides below
    // must run after these calls or they would be overwritten.
    auto setAll = [&p](QPalette::ColorRole role, const QColor& color) {
        p.setColor(QPalette::All, role, color);
    };
    setAll(QPalette::Window, c.surface);
    setAll(QPalette::WindowText, c.onSurface);
    setAll(QPalette::Base, c.surfaceContainerLowest);
    setAll(QPalette::AlternateBase, c.surfaceContainerLow);
    setAll(QPalette::Text, c.onSurface);
    setAll(QPalette::PlaceholderText, c.onSurfaceVariant);
    setAll(QPalette::Button, c.surfaceContainerLow);
    setAll(QPalette::ButtonText, c.onSurface);
    setAll(QPalette::BrightText, c.onError);
    setAll(QPalette::Highlight, c.primary);
    setAll(QPalette::HighlightedText, c.onPrimary);
    setAll(QPalette::Link, c.primary);
    setAll(QPalette::LinkVisited, c.tertiary);
    setAll(QPalette::ToolTipBase, c.inverseSurface);
    setAll(QPalette::ToolTipText, c.onInverseSurface);
    setAll(QPalette::Light, c.surfaceContainerLowest);
    setAll(QPalette::Midlight, c.surfaceContainerLow);
    setAll(QPalette::Mid, c.outlineVariant);
    setAll(QPalette::Dark, c.outline);
    setAll(QPalette::Shadow, c.shadow);
    // Disabled content is the on-surface colour at 38 %, made opaque so that
    // it reads the same on every surface.
    const QColor disabled = blend(c.surface, c.onSurface, 0.38);
    // The three text roles take the 38 % colour; roles not overridden here keep the values setAll
    // wrote to the Disabled group.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, disabled);
    }
    // Disabled fills get a 12 % blend, e.g. a white base channel under black content gives 255 -
    // 30.6 + 0.5, truncated to 224.
    p.setColor(QPalette::Disabled, QPalette::Button, blend(c.surface, c.onSurface, 0.12));
    p.setColor(QPalette::Disabled, QPalette::Highlight, blend(c.surface, c.onSurface, 0.12));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, disabled);
    return p;
}

QString Theme::styleSheet() const {
    const ColorScheme& c = m_colors;
    // The sheet's state colours use withOpacity, so unlike the opaque palette blends they tint
    // whatever surface lies beneath them.
    const QColor disabledFill = withOpacity(c.onSurface, 0.12);
    const QColor disabledText = withOpacity(c.onSurface, 0.38);
    QString sheet;
    // Rules are appended in order; where two match with equal specificity Qt applies the later
    // one, so each tone, state or disabled rule follows the rule it overrides.
    auto rule = [&sheet](const QString& text) { sheet += text + QLatin1Char('\n'); };

    rule(QStringLiteral("QToolTip { color: %1; background-color: %2; border: none; padding: 4px 8px; }")
             .arg(css(c.onInverseSurface), css(c.inverseSurface)));

    // Cards: outlined by default, filled or elevated on request.
    rule(QStringLiteral(
             "QFrame[vtRole=\"card\"] { background-color: %1; border: 1px solid %2; border-radius: %3px; }")
             .arg(css(c.surfaceContainerLow), css(c.outlineVariant))
             .arg(radius::kMd));
    // Setting the border to the fill colour hides the outline while keeping the 1 px border, so
    // filled and outlined cards have the same size.
    rule(QStringLiteral(
             "QFrame[vtRole=\"card\"][vtTone=\"filled\"] { background-color: %1; border: 1px solid %1; }")
             .arg(css(c.surfaceContainerHighest)));
    rule(QStringLiteral("QFrame[vtRole=\"card\"][vtTone=\"elevated\"] { background-color: %1; }")
             .arg(css(c.surfaceContainerLowest)));
    rule(QStringLiteral("QFrame[vtRole=\"card\"][vtTone=\"muted\"] { background-color: %1; }")
             .arg(css(c.surfaceContainerHigh)));
    rule(QStringLiteral("QFrame[vtRole=\"card\"][vtInteractive=\"true\"]:hover { background-color: %1; }")
             .arg(css(blend(c.surfaceContainerLow, c.primary, 0.06))));
    rule(QStringLiteral("QFrame[vtRole=\"card\"]:focus { border: 2px solid %1; }").arg(css(focusRing())));

    // Hint boxes: a muted surface, or the error container for failures.
    rule(QStringLiteral(
             "QLabel[vtRole=\"hint\"] { background-color: %1; color: %2; border-radius: %3px; padding: "
             "10px 12px; }")
             .arg(css(c.surfaceContainerHigh), css(c.onSurfaceVariant))
             .arg(radius::kSm));
    rule(QStringLiteral("QLabel[vtRole=\"hint\"][vtTone=\"error\"] { background-color: %1; color: %2; }")
             .arg(css(c.errorContainer), css(c.onErrorContainer)));
    rule(QStringLiteral("QLabel[vtRole=\"hint\"][vtTone=\"info\"] { background-color: %1; color: %2; }")
             .arg(css(c.primaryContainer), css(c.onPrimaryContainer)));
    rule(QStringLiteral(
             "QLabel[vtRole=\"hint\"][vtTone=\"outlined\"] { background-color: transparent; border: 1px "
             "solid %1; }")
             .arg(css(c.outlineVariant)));

    // Text colours by role.
    rule(QStringLiteral("QLabel[vtTextTone=\"muted\"] { color: %1; }").arg(css(c.onSurfaceVariant)));
    rule(QStringLiteral("QLabel[vtTextTone=\"primary\"] { color: %1; }").arg(css(c.primary)));
    rule(QStringLiteral("QLabel[vtTextTone=\"error\"] { color: %1; }").arg(css(c.error)));
    // kCorrect is a fixed colour from fixed_colors rather than from the seeded scheme.
    rule(QStringLiteral("QLabel[vtTextTone=\"correct\"] { color: %1; }")
             .arg(css(QColor::fromRgb(fixed_colors::kCorrect))));

    // Buttons. Every variant keeps a 2 px border so that the focus ring does
    // not move the content.
    rule(
        QStringLiteral("QPushButton[vtVariant] { min-height: 36px; padding: 0px 22px; border-radius: 20px; "
                       "border: 2px solid transparent; font-weight: 500; }"));
    // Hover and pressed states mix 8 % and 12 % of the text colour into the fill with blend, so
    // the result stays opaque.
    rule(QStringLiteral("QPushButton[vtVariant=\"filled\"] { background-color: %1; color: %2; }")
             .arg(css(c.primary), css(c.onPrimary)));
    rule(QStringLiteral("QPushButton[vtVariant=\"filled\"]:hover { background-color: %1; }")
             .arg(css(blend(c.primary, c.onPrimary, 0.08))));
    rule(QStringLiteral("QPushButton[vtVariant=\"filled\"]:pressed { background-color: %1; }")
             .arg(css(blend(c.primary, c.onPrimary, 0.12))));
    rule(QStringLiteral("QPushButton[vtVariant=\"filled\"]:focus { border-color: %1; }")
             .arg(css(c.onPrimaryContainer)));
    rule(QStringLiteral("QPushButton[vtVariant=\"tonal\"] { background-color: %1; color: %2; }")
             .arg(css(c.secondaryContainer), css(c.onSecondaryContainer)));
    rule(QStringLiteral("QPushButton[vtVariant=\"tonal\"]:hover { background-color: %1; }")
             .arg(css(blend(c.secondaryContainer, c.onSecondaryContainer, 0.08))));
    rule(QStringLiteral("QPushButton[vtVariant=\"tonal\"]:pressed { background-color: %1; }")
             .arg(css(blend(c.secondaryContainer, c.onSecondaryContainer, 0.12))));
    rule(
        QStringLiteral("QPushButton[vtVariant=\"tonal\"]:focus { border-color: %1; }").arg(css(focusRing())));
    // The outlined variant draws a 1 px border, so its 23 px padding keeps 1 + 23 = 24 px, the
    // same as the 2 + 22 of the other variants; its focus rule restores 2 + 22.
    rule(QStringLiteral("QPushButton[vtVariant=\"outlined\"] { background-color: transparent; color: %1; "
                        "border: 1px solid %2; padding: 0px 23px; }")
             .arg(css(c.primary), css(c.outline)));
    rule(QStringLiteral("QPushButton[vtVariant=\"outlined\"]:hover { background-color: %1; }")
             .arg(css(withOpacity(c.primary, 0.08))));
    rule(QStringLiteral("QPushButton[vtVariant=\"outlined\"]:pressed { background-color: %1; }")
             .arg(css(withOpacity(c.primary, 0.12))));
    rule(QStringLiteral(
             "QPushButton[vtVariant=\"outlined\"]:focus { border: 2px solid %1; padding: 0px 22px; }")
             .arg(css(focusRing())));
    rule(
        QStringLiteral("QPushButton[vtVariant=\"text\"] { background-color: transparent; color: %1; padding: "
                       "0px 12px; }")
            .arg(css(c.primary)));
    rule(QStringLiteral("QPushButton[vtVariant=\"text\"]:hover { background-color: %1; }")
             .arg(css(withOpacity(c.primary, 0.08))));
    rule(QStringLiteral("QPushButton[vtVariant=\"text\"]:pressed { background-color: %1; }")
             .arg(css(withOpacity(c.primary, 0.12))));
    rule(QStringLiteral("QPushButton[vtVariant=\"text\"]:focus { border-color: %1; }").arg(css(focusRing())));
    // One disabled rule covers every variant; the two rules after it then clear the fill for
    // outlined and text buttons and, last, the text button's border, so their order matters.
    rule(QStringLiteral("QPushButton[vtVariant]:disabled { background-color: %1; color: %2; }")
             .arg(css(disabledFill), css(disabledText)));
    rule(QStringLiteral(
             "QPushButton[vtVariant=\"outlined\"]:disabled, QPushButton[vtVariant=\"text\"]:disabled { "
             "background-color: transparent; border-color: %1; }")
             .arg(css(disabledFill)));
    rule(QStringLiteral("QPushButton[vtVariant=\"text\"]:disabled { border-color: transparent; }"));

    // Icon buttons of top bars (back arrows, menus).
    rule(
        QStringLiteral("QToolButton[vtRole=\"icon\"] { border: 2px solid transparent; border-radius: 20px; "
                       "background: transparent; padding: 6px; }"));
    // Icon buttons tint with translucent onSurfaceVariant over whatever bar they sit on, 8 % on
    // hover and 12 % when pressed.
    rule(QStringLiteral("QToolButton[vtRole=\"icon\"]:hover { background-color: %1; }")
             .arg(css(withOpacity(c.onSurfaceVariant, 0.08))));
    rule(QStringLiteral("QToolButton[vtRole=\"icon\"]:pressed { background-color: %1; }")
             .arg(css(withOpacity(c.onSurfaceVariant, 0.12))));
    rule(QStringLiteral("QToolButton[vtRole=\"icon\"]:focus { border-color: %1; }").arg(css(focusRing())));

    // Segmented selector: one outlined row, the chosen segment filled.
    rule(QStringLiteral("QToolButton[vtRole=\"segment\"] { min-height: 36px; padding: 0px 14px; color: %1; "
                        "background-color: transparent; border: 1px solid %2; border-radius: 0px; "
                        "font-weight: 500; }")
             .arg(css(c.onSurface), css(c.outline)));
    // Only the outer corners of the end segments are rounded, using the vtSegment value
    // SegmentedSelector sets, so adjacent segments join into one pill; an only segment is rounded
    // on all four corners.
    rule(
        QStringLiteral("QToolButton[vtRole=\"segment\"][vtSegment=\"first\"] { border-top-left-radius: 19px; "
                       "border-bottom-left-radius: 19px; }"));
    rule(
        QStringLiteral("QToolButton[vtRole=\"segment\"][vtSegment=\"last\"] { border-top-right-radius: 19px; "
                       "border-bottom-right-radius: 19px; }"));
    rule(QStringLiteral("QToolButton[vtRole=\"segment\"][vtSegment=\"only\"] { border-radius: 19px; }"));
    rule(QStringLiteral("QToolButton[vtRole=\"segment\"]:hover { background-color: %1; }")
             .arg(css(withOpacity(c.onSurface, 0.08))));
    // This fill and text colour match the checked icon pixmaps SegmentedSelector renders in
    // onSecondaryContainer.
    rule(QStringLiteral("QToolButton[vtRole=\"segment\"]:checked { background-color: %1; color: %2; }")
             .arg(css(c.secondaryContainer), css(c.onSecondaryContainer)));
    rule(QStringLiteral("QToolButton[vtRole=\"segment\"]:focus { border: 2px solid %1; }")
             .arg(css(focusRing())));
    rule(QStringLiteral("QToolButton[vtRole=\"segment\"]:disabled { color: %1; border-color: %2; }")
             .arg(css(disabledText), css(disabledFill)));

    // Avatar menu button of the top bar.
    rule(
        QStringLiteral("QToolButton[vtRole=\"avatar\"] { border: 2px solid transparent; border-radius: 22px; "
                       "background: transparent; padding: 2px 8px 2px 2px; }"));
    rule(QStringLiteral("QToolButton[vtRole=\"avatar\"]:hover { background-color: %1; }")
             .arg(css(withOpacity(c.onSurfaceVariant, 0.08))));
    rule(QStringLiteral("QToolButton[vtRole=\"avatar\"]:focus { border-color: %1; }").arg(css(focusRing())));
    // The menu arrow is hidden and given no width, so the avatar's padding alone sets its size.
    rule(QStringLiteral("QToolButton[vtRole=\"avatar\"]::menu-indicator { image: none; width: 0px; }"));

    // Text inputs.
    rule(QStringLiteral(
             "QLineEdit { background-color: %1; color: %2; border: 1px solid %3; border-radius: 4px; "
             "padding: 8px 12px; selection-background-color: %4; selection-color: %5; }")
             .arg(css(c.surfaceContainerLowest), css(c.onSurface), css(c.outline), css(c.primary),
                  css(c.onPrimary)));
    // A focused field's border grows by 1 px and each padding shrinks by 1 px, 8 to 7 and 12 to
    // 11, so the text does not move.
    rule(QStringLiteral("QLineEdit:focus { border: 2px solid %1; padding: 7px 11px; }").arg(css(c.primary)));
    rule(QStringLiteral("QLineEdit:disabled { color: %1; border-color: %2; }")
             .arg(css(disabledText), css(disabledFill)));

    // Drop-down lists: an outlined field with our own arrow.
    rule(QStringLiteral(
             "QComboBox { background-color: %1; color: %2; border: 1px solid %3; border-radius: 8px; "
             "padding: 6px 32px 6px 12px; min-height: 22px; }")
             .arg(css(c.surfaceContainerLowest), css(c.onSurface), css(c.outline)));
    rule(QStringLiteral("QComboBox:hover { background-color: %1; }")
             .arg(css(blend(c.surfaceContainerLowest, c.onSurface, 0.06))));
    // As with line edits, the 6, 32 and 12 px paddings drop to 5, 31 and 11 to absorb the 2 px
    // border.
    rule(QStringLiteral("QComboBox:focus { border: 2px solid %1; padding: 5px 31px 5px 11px; }")
             .arg(css(focusRing())));
    rule(QStringLiteral("QComboBox:disabled { color: %1; border-color: %2; }")
             .arg(css(disabledText), css(disabledFill)));
    rule(QStringLiteral(
        "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; "
        "width: 28px; border: none; }"));
    // The arrow image comes from the resources registered by initVantorResources, which apply runs
    // before installing this sheet.
    rule(
        QStringLiteral("QComboBox::down-arrow { image: url(:/vantor/icons/arrow_drop_down.svg); width: 20px; "
                       "height: 20px; }"));
    rule(QStringLiteral(
             "QComboBox QAbstractItemView { background-color: %1; color: %2; border: 1px solid %3; "
             "selection-background-color: %4; selection-color: %5; outline: none; padding: 4px 0px; }")
             .arg(css(c.surfaceContainer), css(c.onSurface), css(c.outlineVariant), css(c.secondaryContainer),
                  css(c.onSecondaryContainer)));

    // Progress: a thin rounded track with the primary colour.
    rule(QStringLiteral(
             "QProgressBar { background-color: %1; border: none; border-radius: 4px; max-height: 8px; "
             "min-height: 8px; text-align: center; color: transparent; }")
             .arg(css(c.primaryContainer)));
    // The track's transparent text colour hides the percentage label, and the chunk repeats the 4
    // px radius so the fill stays rounded inside the 8 px track.
    rule(QStringLiteral("QProgressBar::chunk { background-color: %1; border-radius: 4px; }")
             .arg(css(c.primary)));

    // Menus and the snack bar.
    rule(QStringLiteral("QMenu { background-color: %1; color: %2; border: 1px solid %3; padding: 6px 0px; }")
             .arg(css(c.surfaceContainer), css(c.onSurface), css(c.outlineVariant)));
    rule(QStringLiteral("QMenu::item { padding: 8px 24px 8px 12px; }"));
    rule(QStringLiteral("QMenu::item:selected { background-color: %1; }")
             .arg(css(withOpacity(c.onSurface, 0.10))));
    rule(QStringLiteral("QMenu::item:disabled { color: %1; }").arg(css(c.onSurface)));
    rule(QStringLiteral("QMenu::icon { padding-left: 12px; }"));
    rule(QStringLiteral("QMenu::separator { height: 1px; background-color: %1; margin: 6px 0px; }")
             .arg(css(c.outlineVariant)));
    // The snack bar uses the inverse surface; the following descendant rule gives its label the
    // matching text colour.
    rule(QStringLiteral("QFrame[vtRole=\"snackBar\"] { background-color: %1; border-radius: 4px; }")
             .arg(css(c.inverseSurface)));
    rule(QStringLiteral("QFrame[vtRole=\"snackBar\"] QLabel { color: %1; }").arg(css(c.onInverseSurface)));

    // Markdown and other read-only text areas sit on their card's colour.
    rule(
        QStringLiteral("QTextBrowser[vtRole=\"markdown\"] { background-color: transparent; border: none; }"));
    // Page scroll areas, like Markdown views, let their parent's background show through.
    rule(QStringLiteral("QScrollArea[vtRole=\"page\"] { background-color: transparent; border: none; }"));
    rule(QStringLiteral("QWidget[vtRole=\"topBar\"] { background-color: %1; }").arg(css(c.surfaceContainer)));
    rule(QStringLiteral("QFrame[vtRole=\"divider\"] { background-color: %1; border: none; max-height: 1px; "
                        "min-height: 1px; }")
             .arg(css(c.outlineVariant)));
    return sheet;
}

void Theme::apply(QApplication& app) const {
    initVantorResources();
    // A null return, when Fusion is unavailable, leaves the current style in place.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);
    }
    // The palette is set after the style because QApplication::setStyle can reset the application
    // palette to the style's defaults.
    QApplication::setPalette(palette());
    QApplication::setFont(font(TypeRole::BodyMedium));
    // The default locale and layout direction are fixed to English and left-to-right whatever the
    // system settings, and number formatting and widget mirroring follow them.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication::setLayoutDirection(Qt::LeftToRight);
    // The sheet goes on last, so its rules win over the palette colours wherever both apply.
    app.setStyleSheet(styleSheet());
}

void setTypeRole(QWidget* widget, TypeRole role) {
    widget->setFont(Theme::current().font(role));
}

void setStyleProperty(QWidget* widget, const char* name, const QVariant& value) {
    // Unchanged values return early, so callers may set the same property repeatedly without
    // repolishing the whole subtree each time.
    if (widget->property(name) == value) {
        return;
    }
    widget->setProperty(name, value);
    repolishTree(widget);
}

QColor withOpacity(const QColor& color, double opacity) {
    QColor result = color;
    // setAlphaF replaces any existing alpha instead of multiplying it, so 0.38 yields 38 % opacity
    // whatever the colour's alpha was.
    result.setAlphaF(static_cast<float>(opacity));
    return result;
}

QColor blend(const QColor& base, const QColor& overlay, double opacity) {
    // Each channel moves opacity of the way from base to overlay, plus 0.5 so the truncating cast
    // rounds; e.g. 255 over 0 at 0.38 gives 255 - 96.9 + 0.5 = 158.6, so 158. Alpha is dropped, so
    // the result is opaque.
    auto mix = [opacity](int a, int b) { return static_cast<int>(a + (b - a) * opacity + 0.5); };
    return QColor(mix(base.red(), overlay.red()), mix(base.green(), overlay.green()),
                  mix(base.blue(), overlay.blue()));
}

}  // namespace vantor
