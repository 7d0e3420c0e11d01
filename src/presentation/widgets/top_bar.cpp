/*
 * Builds the header bar of a page from a hidden back button, a title label that takes the spare
 * width, and any controls a page adds after it. The back button's clicks are forwarded as the
 * bar's backRequested signal. Its icon is drawn in the theme's onSurface colour. The "vtRole"
 * properties let the application style sheet pick out the bar and its icon buttons.
 */
#include "presentation/widgets/top_bar.h"

#include "presentation/widgets/icons.h"
#include "presentation/widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace vantor {

// The button shows no text, so the label is its only tooltip and accessible name.
QToolButton* makeIconButton(const QString& label, const QString& objectName, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setProperty("vtRole", QStringLiteral("icon"));
    button->setObjectName(objectName);
    button->setToolTip(label);
    button->setAccessibleName(label);
    button->setIconSize(QSize(24, 24));
    button->setFocusPolicy(Qt::StrongFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

TopBar::TopBar(QWidget* parent)
    : QWidget(parent),
      m_layout(new QHBoxLayout(this)),
      m_back(makeIconButton(QString(), QStringLiteral("backButton"), this)),
      m_title(new QLabel(this)) {
    setProperty("vtRole", QStringLiteral("topBar"));
    // A plain QWidget subclass does not paint a style-sheet background unless this attribute is
    // set.
    setAttribute(Qt::WA_StyledBackground);
    setMinimumHeight(64);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_layout->setContentsMargins(spacing::kLg, spacing::kSm, spacing::kXl, spacing::kSm);
    m_layout->setSpacing(spacing::kMd);
    m_back->setIcon(themedIcon(IconName::ArrowBack, Theme::current().colors().onSurface));
    // The button is created with an empty label, so setBackButton has to supply the tooltip and
    // accessible name when it shows the button.
    m_back->hide();
    connect(m_back, &QToolButton::clicked, this, &TopBar::backRequested);
    m_title->setObjectName(QStringLiteral("pageTitle"));
    m_title->setFont(Theme::current().font(TypeRole::TitleLarge));
    m_title->setTextFormat(Qt::PlainText);
    // With the Ignored policy a long title is clipped instead of widening the bar, and setTitle's
    // tooltip still shows the full text. The 80 px minimum keeps part of the title visible.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_title->setMinimumWidth(80);
    // At the start of the bar, next to the back button, in either direction.
    m_title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_layout->addWidget(m_back);
    // Stretch 1 gives the title all leftover width, which pushes the trailing widgets to the right
    // end.
    m_layout->addWidget(m_title, 1);
}

void TopBar::setTitle(const QString& title) {
    m_title->setText(title);
    m_title->setToolTip(title);
}

QString TopBar::title() const {
    return m_title->text();
}

void TopBar::setBackButton(bool visible, const QString& label) {
    m_back->setVisible(visible);
    m_back->setToolTip(label);
    m_back->setAccessibleName(label);
}

void TopBar::addTrailingWidget(QWidget* widget) {
    m_layout->addWidget(widget);
}

}  // namespace vantor
