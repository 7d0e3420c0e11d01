/*
 * Builds the module hub: a top bar with the title, the user menu and a display-language selector,
 * above a scrollable, centred grid with one card per ModuleEntry. The constructor creates every
 * widget once and records each card's widgets in m_cards. redraw then rewrites all texts, the
 * language selection and the user menu's visibility; it runs when a holder watched by Page changes
 * and when the auth watch fires. resizeEvent calls layoutCards, which places the cards in one or
 * two columns, and changeEvent calls placeArrowsAfterLabels, which flips the entry buttons'
 * direction. Cards, buttons and menu actions lead through openModule and chooseUserMenuAction to
 * the router, and logout goes through the signOut coroutine to "/login".
 */
#include "presentation/home/home_page.h"

#include "app/app_router.h"
#include "application/auth_gate.h"
#include "application/providers/providers.h"
#include "core/i18n/language_support.h"
#include "presentation/widgets/action_button.h"
#include "presentation/widgets/avatar_menu_button.h"
#include "presentation/widgets/card.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/widgets/theme.h"
#include "presentation/widgets/top_bar.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vantor {

// Used in this file by the debug message for a failed sign-out.
Q_LOGGING_CATEGORY(lcHome, "vantor.home")

const QList<ModuleEntry>& ModuleEntry::all() {
    // A function-local static built on the first call, so the returned reference stays valid for
    // the program's lifetime. The order of the list is the grid's order; the reserved entries have
    // enabled set to false and no route.
    static const QList<ModuleEntry> entries{
        {"listening", "module_listening", "module_listening_desc", IconName::Headphones, true,
         QStringLiteral("/listening")},
        {"reading", "module_reading", "module_reading_desc", IconName::Book, true,
         QStringLiteral("/reading")},
        {"speaking", "module_speaking", "module_reserved_desc", IconName::Voice, false, std::nullopt},
        {"writing", "module_writing", "module_reserved_desc", IconName::Note, false, std::nullopt},
    };
    return entries;
}

// Blank values fall through, so a display name of only spaces and an empty e-mail address yield
// the fallback.
QString userMenuName(const SignedInAccount& account, const QString& fallback) {
    const QString displayName = account.displayName.trimmed();
    if (!displayName.isEmpty()) {
        return displayName;
    }
    const QString email = account.email.trimmed();
    return email.isEmpty() ? fallback : email;
}

// The Page base constructor already connects redraw to changes of the user preferences.
HomePage::HomePage(PageContext context, QWidget* parent) : Page(context, parent) {
    setObjectName(QStringLiteral("homePage"));
    const ColorScheme& c = Theme::current().colors();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Top bar: the title, then the user menu and the language switch.
    m_topBar = new TopBar(this);
    m_userMenu = new AvatarMenuButton(m_topBar);
    m_userMenu->setObjectName(QStringLiteral("userMenuButton"));
    m_profileAction =
        m_userMenu->addMenuAction(IconName::Settings, QString(), QStringLiteral("userMenuProfile"));
    m_logoutAction = m_userMenu->addMenuAction(IconName::Logout, QString(), QStringLiteral("userMenuLogout"));
    // Both menu actions go through chooseUserMenuAction.
    connect(m_profileAction, &QAction::triggered, this,
            [this] { chooseUserMenuAction(UserMenuAction::profile); });
    connect(m_logoutAction, &QAction::triggered, this,
            [this] { chooseUserMenuAction(UserMenuAction::logout); });
    m_topBar->addTrailingWidget(m_userMenu);

    m_languageLabel = new QLabel(m_topBar);
    m_languageLabel->setObjectName(QStringLiteral("displayLanguageLabel"));
    m_languageLabel->setProperty("vtTextTone", QStringLiteral("muted"));
    m_languageSelect = new QComboBox(m_topBar);
    m_languageSelect->setObjectName(QStringLiteral("displayLanguageSelect"));
    m_languageSelect->setMinimumHeight(36);
    // Sized by a character count rather than by measuring every label:
    // measuring loads the Chinese and Arabic fonts before the first frame.
    m_languageSelect->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_languageSelect->setMinimumContentsLength(8);
    // Each item's data holds the language code; redraw selects the current item by that data.
    for (const QString& code : LanguageSupport::supportedDisplayLanguages()) {
        m_languageSelect->addItem(LanguageSupport::languageLabel(code), code);
    }
    m_languageLabel->setBuddy(m_languageSelect);
    // The new language is only written to the preferences provider here; the page picks up the
    // change through Page's watch on that provider.
    connect(m_languageSelect, &QComboBox::activated, this, [this](int index) {
        const QString code = m_languageSelect->itemData(index).toString();
        this->context().providers.userPreferencesProvider->setDisplayLanguage(code);
    });
    m_topBar->addTrailingWidget(m_languageLabel);
    m_topBar->addTrailingWidget(m_languageSelect);
    layout->addWidget(m_topBar);

    // Body: the module cards, centred and at most kMaxGridWidth wide.
    auto* scroll = new QScrollArea(this);
    scroll->setProperty("vtRole", QStringLiteral("page"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* canvas = new QWidget;
    auto* centring = new QHBoxLayout(canvas);
    centring->setContentsMargins(spacing::kXl, spacing::kXl, spacing::kXl, spacing::kXl);
    // The grid is capped at kMaxGridWidth and centred with the same 1:100:1 stretches as the
    // bootstrap screen; the stretch under it keeps the cards at the top.
    m_grid = new QWidget(canvas);
    m_grid->setObjectName(QStringLiteral("moduleGrid"));
    m_grid->setMaximumWidth(kMaxGridWidth);
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setSpacing(spacing::kLg);
    auto* column = new QVBoxLayout;
    column->addWidget(m_grid);
    column->addStretch(1);
    centring->addStretch(1);
    centring->addLayout(column, 100);
    centring->addStretch(1);
    scroll->setWidget(canvas);
    layout->addWidget(scroll, 1);

    for (const ModuleEntry& entry : ModuleEntry::all()) {
        // Reserved modules get the muted tone and a grey tile, and their button gets the lock
        // icon.
        auto* card = new Card(m_grid, entry.enabled ? Card::Tone::Elevated : Card::Tone::Muted);
        card->setObjectName(QStringLiteral("moduleCard_") + entry.key);
        card->body()->setContentsMargins(spacing::kXl, spacing::kXl, spacing::kXl, spacing::kXl);
        card->body()->setSpacing(spacing::kMd);
        auto* header = new QHBoxLayout;
        header->setSpacing(spacing::kLg);
        auto* tile = new QLabel(card);
        tile->setFixedSize(48, 48);
        tile->setAlignment(Qt::AlignCenter);
        const QColor tileColor = entry.enabled ? c.primaryContainer : c.surfaceContainerHighest;
        const QColor iconColor = entry.enabled ? c.onPrimaryContainer : c.onSurfaceVariant;
        tile->setStyleSheet(QStringLiteral("background-color: %1; border-radius: %2px;")
                                .arg(tileColor.name())
                                .arg(radius::kMd));
        // The icon is always rendered at a fixed pixel ratio of 2.0 here, whatever the screen's
        // ratio.
        tile->setPixmap(iconPixmap(entry.icon, iconColor, 28, 2.0));
        header->addWidget(tile, 0, Qt::AlignTop);
        auto* title = new QLabel(card);
        title->setObjectName(QStringLiteral("moduleTitle"));
        title->setFont(Theme::current().font(TypeRole::TitleLarge));
        header->addWidget(title, 1);
        card->body()->addLayout(header);
        auto* description = new ElidedLabel(QString(), 2, card);
        description->setObjectName(QStringLiteral("moduleDescription"));
        description->setFont(Theme::current().font(TypeRole::BodyMedium));
        description->setTextColor(c.onSurfaceVariant);
        card->body()->addWidget(description);
        card->body()->addStretch(1);
        auto* button =
            new ActionButton(entry.enabled ? ActionButton::Variant::Filled : ActionButton::Variant::Tonal,
                             QString(), entry.enabled ? IconName::ArrowForward : IconName::Lock, card);
        button->setObjectName(QStringLiteral("moduleButton_") + entry.key);
        if (entry.enabled) {
            card->setInteractive(true);
            // The entry is captured by value, so the lambdas do not depend on where the entry is
            // stored.
            connect(card, &Card::activated, this, [this, entry] { openModule(entry); });
            connect(button, &QPushButton::clicked, this, [this, entry] { openModule(entry); });
        } else {
            // Reserved modules are shown but react to nothing.
            card->setEnabled(false);
            button->setEnabled(false);
        }
        // At the start of the card's last line, whatever the button's own direction.
        auto* buttonRow = new QHBoxLayout;
        buttonRow->setContentsMargins(0, 0, 0, 0);
        buttonRow->addWidget(button);
        buttonRow->addStretch(1);
        card->body()->addLayout(buttonRow);
        // Kept in the same order as ModuleEntry::all(); redraw and layoutCards walk this list.
        m_cards.append(ModuleCard{entry, card, title, description, button});
    }
    // m_columns starts at 0, so this first layoutCards call always places the cards.
    placeArrowsAfterLabels();
    layoutCards();
    // The auth flag is ignored; any change of the auth state redraws the whole page.
    auto refreshAccount = [this](bool) { redraw(); };
    this->context().auth.watch(this, refreshAccount);
}

void HomePage::redraw() {
    m_topBar->setTitle(text("module_hub_title"));
    m_languageLabel->setText(text("display_language"));
    m_languageSelect->setAccessibleName(text("display_language"));
    {
        // The blocker keeps the combo box from emitting signals while it is synced. An unknown
        // language makes findData return -1, which leaves nothing selected.
        const QSignalBlocker blocker(m_languageSelect);
        m_languageSelect->setCurrentIndex(m_languageSelect->findData(language()));
    }

    const std::optional<SignedInAccount> account = context().auth.currentAccount();
    // The menu needs both a back-end client and a signed-in account.
    const bool showMenu = context().auth.hasClient() && account.has_value();
    m_userMenu->setVisible(showMenu);
    if (showMenu) {
        m_userMenu->setIdentity(userMenuName(*account, text("nickname")), account->email.trimmed());
    }
    m_userMenu->setToolTip(text("user_menu"));
    m_userMenu->setAccessibleName(text("user_menu"));
    m_profileAction->setText(text("settings_personal_module"));
    m_logoutAction->setText(text("logout_action"));

    for (const ModuleCard& card : m_cards) {
        card.title->setText(text(card.entry.titleKey));
        card.description->setText(text(card.entry.descriptionKey));
        // Reserved modules show the reserved text on their disabled button.
        card.button->setText(text(card.entry.enabled ? "enter_module" : "global_wrongbook_reserved"));
        card.card->setAccessibleName(card.title->text());
    }
}

void HomePage::resizeEvent(QResizeEvent* event) {
    Page::resizeEvent(event);
    // The base handler runs first, then the cards are laid out again for the new width.
    layoutCards();
}

void HomePage::changeEvent(QEvent* event) {
    // Only direction changes move the arrows; every event still reaches the base class.
    if (event->type() == QEvent::LayoutDirectionChange) {
        placeArrowsAfterLabels();
    }
    Page::changeEvent(event);
}

void HomePage::placeArrowsAfterLabels() {
    // A button draws its icon at its leading edge; the forward arrow reads
    // after the label, so an entry button runs against the page's direction.
    const Qt::LayoutDirection against =
        layoutDirection() == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft;
    for (const ModuleCard& card : m_cards) {
        // Disabled buttons keep the page's direction, so their lock icon stays at the leading
        // edge.
        if (card.entry.enabled) {
            card.button->setLayoutDirection(against);
        }
    }
}

void HomePage::layoutCards() {
    // A width of 1024 gives two columns and 1023 gives one.
    const int columns = width() >= kTwoColumnWidth ? 2 : 1;
    // Returns early so that resizes which keep the column count do not rebuild the grid or the tab
    // order.
    if (columns == m_columns) {
        return;
    }
    m_columns = columns;
    for (const ModuleCard& card : m_cards) {
        m_gridLayout->removeWidget(card.card);
    }
    for (int i = 0; i < m_cards.size(); ++i) {
        // Card i goes to row i / columns and column i % columns, so with two columns the four
        // cards land at (0,0), (0,1), (1,0) and (1,1).
        m_gridLayout->addWidget(m_cards[i].card, i / columns, i % columns);
    }
    // Both columns are always reset, so the second column's stretch drops to 0 in the one-column
    // layout.
    for (int c = 0; c < 2; ++c) {
        m_gridLayout->setColumnStretch(c, c < columns ? 1 : 0);
    }
    // Tab follows the cards in reading order.
    QWidget* previous = m_languageSelect;
    // The chain starts at the language selector and then alternates each card with its button.
    for (const ModuleCard& card : m_cards) {
        QWidget::setTabOrder(previous, card.card);
        QWidget::setTabOrder(card.card, card.button);
        previous = card.button;
    }
}

void HomePage::openModule(const ModuleEntry& entry) {
    // Disabled entries and entries without a route are ignored.
    if (entry.enabled && entry.route) {
        context().router.push(*entry.route);
    }
}

void HomePage::chooseUserMenuAction(UserMenuAction action) {
    switch (action) {
        case UserMenuAction::profile:
            context().router.push(QStringLiteral("/profile"));
            break;
        case UserMenuAction::logout:
            // The returned task is not awaited here.
            signOut();
            break;
    }
}

QCoro::Task<void> HomePage::signOut() {
    // The QPointer tells whether the page still exists after the await. The router reference is
    // taken before the await, so it is not read through this afterwards.
    QPointer<HomePage> self(this);
    AppRouter& router = context().router;
    // Without a back-end client there is nothing to sign out of, and the page goes straight to the
    // login page.
    if (context().auth.hasClient()) {
        try {
            co_await context().auth.signOut();
        } catch (const std::exception& error) {
            // The session ends here whatever the service said; the guard
            // and the login page take it from there.
            qCDebug(lcHome) << "sign-out failed:" << error.what();
        }
    }
    // Navigation happens only if the page survived the sign-out.
    if (self) {
        router.go(QStringLiteral("/login"));
    }
}

}  // namespace vantor
