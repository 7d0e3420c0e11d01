/*
 * Implements a tool button that paints its own face over the style's plain button frame: a filled
 * circle with an initial or a person icon, the elided name, and a drop-down arrow. It opens its
 * QMenu immediately on press. The menu starts with a disabled rich-text header and a separator,
 * and addMenuAction appends entries after them. setIdentity rewrites the header, the button text
 * and the geometry. sizeHint and paintEvent share the layout constants and nameAdvance, so the
 * painted pieces fit the size the layout grants.
 */
#include "presentation/widgets/avatar_menu_button.h"

#include "presentation/widgets/theme.h"

#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QWidgetAction>
#include <cmath>

namespace vantor {
namespace {

// Horizontal order in pixels: padding, avatar, gap, name, half gap, arrow, padding.
constexpr int kAvatarSize = 32;
constexpr int kArrowSize = 20;
constexpr int kPadding = 4;
constexpr int kGap = 8;

}  // namespace

AvatarMenuButton::AvatarMenuButton(QWidget* parent)
    : QToolButton(parent), m_menu(new QMenu(this)), m_header(new QLabel) {
    setProperty("vtRole", QStringLiteral("avatar"));
    setPopupMode(QToolButton::InstantPopup);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(Theme::current().font(TypeRole::LabelLarge));
    setMenu(m_menu);

    m_header->setTextFormat(Qt::RichText);
    m_header->setContentsMargins(spacing::kLg, spacing::kSm, spacing::kXl, spacing::kSm);
    m_header->setObjectName(QStringLiteral("userMenuHeader"));
    auto* header = new QWidgetAction(m_menu);
    header->setDefaultWidget(m_header);
    // The header only informs; keyboard and mouse skip it.
    header->setEnabled(false);
    m_menu->addAction(header);
    m_menu->addSeparator();
}

void AvatarMenuButton::setIdentity(const QString& name, const QString& email) {
    m_name = name;
    m_email = email;
    // Name and address are HTML-escaped because the label renders rich text; the address is drawn
    // in onSurfaceVariant so it reads as secondary.
    QString html = QStringLiteral("<b>%1</b>").arg(name.toHtmlEscaped());
    if (!email.isEmpty()) {
        html += QStringLiteral("<br/><span style=\"color:%1\">%2</span>")
                    .arg(Theme::current().colors().onSurfaceVariant.name(), email.toHtmlEscaped());
    }
    m_header->setText(html);
    // Colours are read from the current theme at call time, so the header keeps the theme that was
    // current at the last setIdentity call.
    m_header->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::current().colors().onSurface.name()));
    // The button text holds the name, but paintEvent clears it from the style option and draws the
    // name itself.
    setText(name);
    // The name's width drives sizeHint, so the layout must recompute.
    updateGeometry();
    update();
}

QString AvatarMenuButton::initial() const {
    if (m_name.isEmpty()) {
        return QString();
    }
    // One user-perceived character, so that a letter outside the BMP stays whole.
    const int length = m_name.at(0).isHighSurrogate() && m_name.size() > 1 ? 2 : 1;
    return m_name.left(length).toUpper();
}

QAction* AvatarMenuButton::addMenuAction(IconName icon, const QString& text, const QString& objectName) {
    QAction* action = m_menu->addAction(themedIcon(icon, Theme::current().colors().onSurfaceVariant), text);
    action->setObjectName(objectName);
    return action;
}

int AvatarMenuButton::nameAdvance() const {
    // One pixel of slack: fractional advances add up beyond the rounded width.
    const int advance = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_name))) + 1;
    // A name advancing 87.3 px gives ceil 88 plus 1, which is 89; anything wider is capped at 120
    // and elided when painted.
    return std::min(kMaxNameWidth, advance);
}

QSize AvatarMenuButton::sizeHint() const {
    const int nameWidth = nameAdvance();
    // With a capped 120 px name this gives 4+32+8+120+4+20+4+4 = 196 wide and 32+8+4 = 44 high.
    return QSize(kPadding + kAvatarSize + kGap + nameWidth + kGap / 2 + kArrowSize + kPadding + 4,
                 kAvatarSize + 2 * kPadding + 4);
}

QSize AvatarMenuButton::minimumSizeHint() const {
    // Returning the full hint keeps layouts from squeezing the button below the width its name
    // needs.
    return sizeHint();
}

void AvatarMenuButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Text, icon and the menu-arrow feature are removed so the style draws only the button
    // background and state; the face is painted below.
    option.text.clear();
    option.icon = QIcon();
    option.features &= ~QStyleOptionToolButton::HasMenu;
    painter.drawComplexControl(QStyle::CC_ToolButton, option);

    const ColorScheme& c = Theme::current().colors();
    painter.setRenderHint(QPainter::Antialiasing);
    const int top = (height() - kAvatarSize) / 2;
    const QRect avatar(kPadding + 2, top, kAvatarSize, kAvatarSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.primaryContainer);
    painter.drawEllipse(avatar);
    const QString letter = initial();
    // An empty name gives an empty initial, so a person icon replaces the letter.
    if (letter.isEmpty()) {
        const int iconSize = 20;
        painter.drawPixmap(avatar.center().x() - iconSize / 2 + 1, avatar.center().y() - iconSize / 2 + 1,
                           iconPixmap(IconName::Person, c.onPrimaryContainer, iconSize, devicePixelRatioF()));
    } else {
        QFont letterFont = Theme::current().font(TypeRole::TitleMedium);
        painter.setFont(letterFont);
        painter.setPen(c.onPrimaryContainer);
        painter.drawText(avatar, Qt::AlignCenter, letter);
    }

    painter.setFont(font());
    painter.setPen(c.onSurface);
    // QRect::right() is inclusive, hence the +1 before the gap; the arrow below is placed the same
    // way.
    const int nameLeft = avatar.right() + 1 + kGap;
    const int nameWidth = nameAdvance();
    const QRect nameRect(nameLeft, 0, nameWidth, height());
    // Elision works on the width capped by nameAdvance, so names over 120 px end in an ellipsis.
    painter.drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(m_name, Qt::ElideRight, nameRect.width()));
    painter.drawPixmap(
        nameRect.right() + 1 + kGap / 2, (height() - kArrowSize) / 2,
        iconPixmap(IconName::ArrowDropDown, c.onSurfaceVariant, kArrowSize, devicePixelRatioF()));
}

}  // namespace vantor
