/*
 * Builds a page with only a top bar showing the title, a muted line with the route location, and a
 * home button, centred between stretches. Back pops the router when it can and otherwise goes to
 * "/". The home button always goes to "/". The constructor calls redraw once, so the texts are
 * filled in before the page is first shown.
 */
#include "presentation/placeholder/placeholder_page.h"

#include "app/app_router.h"
#include "presentation/widgets/action_button.h"
#include "presentation/widgets/theme.h"
#include "presentation/widgets/top_bar.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vantor {

PlaceholderPage::PlaceholderPage(PageContext context, QString titleKey, QString location, QWidget* parent)
    : Page(context, parent),
      m_titleKey(std::move(titleKey)),
      m_location(std::move(location)),
      m_topBar(new TopBar(this)),
      m_note(new QLabel(this)),
      m_home(new ActionButton(ActionButton::Variant::Tonal, QString(), IconName::Home, this)) {
    setObjectName(QStringLiteral("placeholderPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing::kLg);
    layout->addWidget(m_topBar);
    // Stretch 1 above and 2 below places the note and button a third of the way down the free
    // space, not at its centre.
    layout->addStretch(1);
    m_note->setObjectName(QStringLiteral("placeholderLocation"));
    m_note->setAlignment(Qt::AlignCenter);
    m_note->setProperty("vtTextTone", QStringLiteral("muted"));
    // The location is set once here rather than in redraw because it is not a translated text.
    m_note->setText(m_location);
    layout->addWidget(m_note);
    m_home->setObjectName(QStringLiteral("placeholderHome"));
    layout->addWidget(m_home, 0, Qt::AlignHCenter);
    layout->addStretch(2);
    connect(m_topBar, &TopBar::backRequested, this, [this] {
        AppRouter& router = this->context().router;
        // With no page beneath this one, for example when the route was opened directly, back
        // falls back to the root route.
        if (router.canPop()) {
            router.pop();
        } else {
            router.go(QStringLiteral("/"));
        }
    });
    connect(m_home, &QPushButton::clicked, this, [this] { this->context().router.go(QStringLiteral("/")); });
    redraw();
}

void PlaceholderPage::redraw() {
    m_topBar->setTitle(text(m_titleKey));
    m_topBar->setBackButton(true, text("back_home"));
    m_home->setText(text("back_home"));
}

}  // namespace vantor
