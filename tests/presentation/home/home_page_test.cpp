/*
 * Drives the home page through the real router and through the whole app root. It checks the
 * responsive grid, live language switching with right-to-left layout, the user menu's dependence
 * on a session, module card navigation and keyboard focus order. Two fixtures build the page. Hub
 * sets up a router on a FakeAuthGate whose client and account each test picks. RootedHome builds
 * the full VantorApp and waits until it shows routed pages. Both set a display language in the
 * preferences provider before any page is built, so the texts the tests compare are in that
 * language.
 */
#include "presentation/home/home_page.h"
#include "app/app_router.h"
#include "app/app_routes.h"
#include "app/vantor_app.h"
#include "presentation/widgets/avatar_menu_button.h"
#include "presentation/widgets/card.h"
#include "presentation/widgets/top_bar.h"
#include "support/async_test.h"
#include "support/fake_auth_gate.h"
#include "support/shell_fixtures.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace vantor {
namespace {

using test::FakeAuthGate;
using test::waitUntil;

// The home page as the router shows it, on a gate the test controls.
struct Hub {
    // Members are initialised in declaration order. So dir already exists when
    // shellEnvironment(dir) builds the providers, and auth takes the constructor's arguments
    // before routing needs it.
    explicit Hub(bool hasClient = false, std::optional<SignedInAccount> account = std::nullopt)
        : auth(hasClient, std::move(account)), providers(test::shellEnvironment(dir)) {
        // Pins the display language to English before routing, so the labels compared later
        // ("Reserved", "User Menu", "Personal Settings") are the English ones.
        providers.userPreferencesProvider->hydrate(providers.userPreferencesProvider->state().copyWith("en"));
        // The gate passed in here decides whether "/" is shown or redirected to the login page.
        configureAppRouter(router, PageContext{providers, router, auth});
        router.view()->resize(1280, 800);
        router.view()->show();
        router.view()->activateWindow();
        // Tab and key tests need an active window; if activation fails, the failure is recorded
        // but construction goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(router.view()));
        router.go("/");
        // Lets the first route build and lay out its page before any test reads geometry or
        // children.
        QApplication::processEvents();
    }

    // Null when the current page is not a HomePage, for example after a redirect to the login
    // page.
    HomePage* page() const { return qobject_cast<HomePage*>(router.currentPage()); }
    template <typename T>
    T* find(const char* name) const {
        // Searches only below the current page, so after navigation it looks in the newly shown
        // page; returns null if no child has that object name.
        return router.currentPage()->findChild<T*>(QString::fromLatin1(name));
    }

    QTemporaryDir dir;
    FakeAuthGate auth;
    Providers providers;
    AppRouter router;
};

// The widths probe both sides of the 1024 breakpoint plus a narrow and a wide value; processEvents
// after each resize lets the layout settle before geometry is read.
TEST(HomePageTest, OneColumnBelow1024TwoFrom1024) {
    Hub hub;
    for (const auto& [width, columns] :
         {std::pair{1023, 1}, std::pair{1024, 2}, std::pair{800, 1}, std::pair{1920, 2}}) {
        hub.router.view()->resize(width, 800);
        QApplication::processEvents();
        auto* listening = hub.find<Card>("moduleCard_listening");
        auto* reading = hub.find<Card>("moduleCard_reading");
        auto* writing = hub.find<Card>("moduleCard_writing");
        // Two columns are detected by the first two cards sharing a top edge. At 1024 listening
        // and reading share a row; at 1023 reading moves below.
        const bool sideBySide = listening->geometry().top() == reading->geometry().top();
        EXPECT_EQ(sideBySide, columns == 2) << width;
        EXPECT_EQ(hub.page()->columnCount(), columns) << width;
        // Nothing overlaps, and the grid never grows beyond its maximum.
        EXPECT_FALSE(listening->geometry().intersects(reading->geometry())) << width;
        // The writing card's parent is the grid container, whose width must stay within
        // kMaxGridWidth even at 1920.
        EXPECT_LE(writing->parentWidget()->width(), HomePage::kMaxGridWidth) << width;
    }
}

// The whole root in a window, starting in `language`, as the program runs it.
struct RootedHome {
    // Unlike Hub, this runs the whole VantorApp with a NoCloudAuthGate and a counting sync, so the
    // window title and the application-wide layout direction are exercised too. root is built in
    // the body, after dir, providers, sync and auth exist, because it is handed them.
    explicit RootedHome(const char* language) : providers(test::shellEnvironment(dir)) {
        providers.userPreferencesProvider->hydrate(
            providers.userPreferencesProvider->state().copyWith(QString::fromLatin1(language)));
        root = std::make_unique<VantorApp>(providers, auth, &sync);
        root->resize(1280, 800);
        root->show();
    }

    // The home page once the root shows its routed pages, or null.
    HomePage* page() {
        // waitUntil spins the event loop for up to its default ten seconds; if routed pages never
        // appear the caller gets null and its ASSERT stops the test.
        if (!waitUntil([&] { return root->showsRoutedPages(); })) {
            return nullptr;
        }
        return qobject_cast<HomePage*>(root->router()->currentPage());
    }

    QTemporaryDir dir;
    Providers providers;
    test::CountingSync sync;
    NoCloudAuthGate auth;
    std::unique_ptr<VantorApp> root;
};

// Starts in Chinese so that a single Down key on the focused combo box moves to the next item,
// Spanish, through the combo's own keyboard handling.
TEST(HomePageTest, ChoosingEspanolRetitlesPageAndWindowAtOnce) {
    RootedHome home("zh");
    HomePage* page = home.page();
    ASSERT_NE(page, nullptr);
    const VantorApp& root = *home.root;
    Providers& providers = home.providers;
    auto* title = page->findChild<QLabel*>("pageTitle");
    auto* select = page->findChild<QComboBox*>("displayLanguageSelect");
    EXPECT_EQ(title->text(), QString::fromUtf8("学习模块"));
    EXPECT_EQ(root.windowTitle(), "ROR aradud");
    QStringList labels;
    for (int i = 0; i < select->count(); ++i) {
        labels << select->itemText(i);
    }
    // This item order is what makes Key_Down from the Chinese entry land on Spanish.
    EXPECT_EQ(labels, QStringList({"English", QString::fromUtf8("中文"), QString::fromUtf8("Español"),
                                   QString::fromUtf8("العربية")}));

    select->setFocus();
    QTest::keyClick(select, Qt::Key_Down);  // 中文 -> Español
    // One key press must update the stored preference, the page title and the window title, and
    // must leave the location at "/".
    EXPECT_EQ(providers.userPreferencesProvider->state().displayLanguage, "es");
    EXPECT_EQ(title->text(), QString::fromUtf8("Módulos"));
    EXPECT_EQ(root.windowTitle(), QString::fromUtf8("Sistema de práctica TCF"));
    EXPECT_EQ(root.router()->location(), "/") << "the page stays";
    EXPECT_EQ(select->currentText(), QString::fromUtf8("Español"));
}

// Goes to Arabic, back to English, to Arabic again and then to Chinese, so the direction has to be
// reapplied on every change, not only the first.
TEST(HomePageTest, ArabicLaysThePageOutRightToLeftAndBack) {
    RootedHome home("en");
    HomePage* page = home.page();
    ASSERT_NE(page, nullptr);
    auto* title = page->findChild<QLabel*>("pageTitle");
    auto* select = page->findChild<QComboBox*>("displayLanguageSelect");
    auto* card = page->findChild<Card*>("moduleCard_listening");
    auto* enter = page->findChild<QPushButton*>("moduleButton_listening");
    // Compares horizontal centres in window coordinates, so widgets under different parents can be
    // ordered left to right.
    const auto centreX = [](QWidget* widget) {
        return widget->mapTo(widget->window(), widget->rect().center()).x();
    };

    // Each language in turn, and back: the title sits at the start of the
    // bar and the card's button at the start of its card.
    for (const auto& [language, rightToLeft] :
         {std::pair{"ar", true}, std::pair{"en", false}, std::pair{"ar", true}, std::pair{"zh", false}}) {
        // After setting the index, the test emits activated itself, raising the same signal a
        // learner's pick would.
        select->setCurrentIndex(select->findData(QString::fromLatin1(language)));
        emit select->activated(select->currentIndex());
        QApplication::processEvents();
        EXPECT_EQ(QGuiApplication::layoutDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight)
            << language;
        EXPECT_EQ(page->layoutDirection(), QGuiApplication::layoutDirection()) << language;
        // In right-to-left the title, at the start of the bar, lies right of the language switch;
        // in left-to-right it lies left of it.
        EXPECT_EQ(centreX(title) > centreX(select), rightToLeft) << language;
        EXPECT_EQ(centreX(enter) > centreX(card), rightToLeft) << language;
    }
}

// The cases cover no back end, a back end without a session, and sessions whose display name is
// padded, blank or empty.
TEST(HomePageTest, UserMenuOnlyWithASession) {
    struct Case {
        bool hasClient;
        std::optional<SignedInAccount> account;
        bool menu;
        QString name;
        QString initial;
    };
    // The expected names trace the fallback. A padded display name is trimmed. A blank one falls
    // back to the trimmed email, with initial "Z". With both empty the label is "Nickname" and the
    // initial "N".
    const Case cases[] = {
        {false, std::nullopt, false, "", ""},
        {true, std::nullopt, false, "", ""},
        {true, SignedInAccount{"u-1", "ana@example.org", "  Ana Lopez "}, true, "Ana Lopez", "A"},
        {true, SignedInAccount{"u-2", " zoe@example.org ", "  "}, true, "zoe@example.org", "Z"},
        {true, SignedInAccount{"u-3", "", ""}, true, "Nickname", "N"},
    };
    for (const Case& c : cases) {
        Hub hub(c.hasClient, c.account);
        // A client without an account is redirected by the router guard, which encodes the
        // original path "/" as from=%2F, so there is no home page to inspect.
        if (c.hasClient && !c.account) {
            // The guard keeps a signed-out learner on the login page.
            EXPECT_EQ(hub.router.location(), "/login?from=%2F");
            continue;
        }
        auto* menu = hub.find<AvatarMenuButton>("userMenuButton");
        ASSERT_NE(menu, nullptr);
        // The expected name is the trace message, so a failing case can be told apart.
        EXPECT_EQ(menu->isVisible(), c.menu) << c.name.toStdString();
        EXPECT_TRUE(hub.find<QComboBox>("displayLanguageSelect")->isVisible())
            << "the language switch is always there";
        if (c.menu) {
            EXPECT_EQ(menu->name(), c.name);
            EXPECT_EQ(menu->initial(), c.initial);
            EXPECT_EQ(menu->toolTip(), "User Menu");
            EXPECT_EQ(menu->accessibleName(), "User Menu");
        }
    }
}

// Only enabled, non-separator actions are collected, so the visible choices must be exactly these
// two.
TEST(HomePageTest, UserMenuOpensProfileAndSignsOut) {
    Hub hub(true, SignedInAccount{"u-1", "ana@example.org", "Ana"});
    auto* menu = hub.find<AvatarMenuButton>("userMenuButton");
    QStringList entries;
    for (QAction* action : menu->dropDown()->actions()) {
        if (!action->isSeparator() && action->isEnabled()) {
            entries << action->text();
        }
    }
    EXPECT_EQ(entries, QStringList({"Personal Settings", "Sign Out"}));

    // The profile page is pushed rather than replacing the hub, so pop returns to "/" and the menu
    // button can be looked up there again.
    menu->dropDown()->findChild<QAction*>("userMenuProfile")->trigger();
    EXPECT_EQ(hub.router.location(), "/profile");
    EXPECT_TRUE(hub.router.canPop()) << "the profile page is pushed";
    hub.router.pop();

    // The button is found again after the pop instead of reusing the earlier pointer.
    hub.find<AvatarMenuButton>("userMenuButton")
        ->dropDown()
        ->findChild<QAction*>("userMenuLogout")
        ->trigger();
    // signOut is a coroutine whose auth-state event leads to the redirect, so the test waits for
    // the location instead of checking it at once; the fake must count exactly one call.
    EXPECT_TRUE(waitUntil([&] { return hub.router.location() == "/login"; }))
        << hub.router.location().toStdString();
    EXPECT_EQ(hub.auth.signOutCalls, 1);
}

// Each reserved module is tried three ways: a click on the card, a click on its disabled button
// and Return on the focused card. None may change the location or raise the stack depth above one.
TEST(HomePageTest, EnabledCardsOpenTheirModuleDisabledOnesDoNothing) {
    Hub hub;
    for (const char* reserved : {"speaking", "writing"}) {
        auto* card = hub.find<Card>(qPrintable(QStringLiteral("moduleCard_") + reserved));
        auto* button = hub.find<QPushButton>(qPrintable(QStringLiteral("moduleButton_") + reserved));
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(button->text(), "Reserved");
        QTest::mouseClick(card, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);
        card->setFocus();
        QTest::keyClick(card, Qt::Key_Return);
        EXPECT_EQ(hub.router.location(), "/") << reserved;
        EXPECT_EQ(hub.router.depth(), 1) << reserved;
    }

    // Each tuple holds the module, whether to click the card rather than its button, and the route
    // expected.
    const std::tuple<const char*, bool, QString> opens[] = {
        {"listening", true, "/listening"}, {"listening", false, "/listening"}, {"reading", true, "/reading"}};
    for (const auto& [module, byCard, route] : opens) {
        const QString name = QString::fromLatin1(module);
        if (byCard) {
            // Clicks at (30, 30) inside the card instead of at QTest's default centre point.
            QTest::mouseClick(hub.find<Card>(qPrintable("moduleCard_" + name)), Qt::LeftButton, {},
                              QPoint(30, 30));
        } else {
            QTest::mouseClick(hub.find<QPushButton>(qPrintable("moduleButton_" + name)), Qt::LeftButton);
        }
        EXPECT_EQ(hub.router.location(), route);
        // A depth of two means the module page sits on top of the hub; pop restores depth one for
        // the next case.
        EXPECT_EQ(hub.router.depth(), 2) << "pushed, so back returns to the hub";
        hub.router.pop();
    }
}

// Focus starts on the page itself and six Tab presses are recorded; only the first five are
// compared, so where the sixth lands is left open.
TEST(HomePageTest, KeyboardReachesEveryControlInLayoutOrder) {
    Hub hub;
    QStringList order;
    hub.page()->setFocus();
    for (int i = 0; i < 6; ++i) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, Qt::Key_Tab);
        order << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "<none>");
    }
    EXPECT_EQ(order.mid(0, 5),
              QStringList({"displayLanguageSelect", "moduleCard_listening", "moduleButton_listening",
                           "moduleCard_reading", "moduleButton_reading"}));
    // The reserved speaking card must not show up anywhere in the six steps.
    EXPECT_FALSE(order.contains("moduleCard_speaking")) << "reserved modules take no focus";
}

}  // namespace
}  // namespace vantor
