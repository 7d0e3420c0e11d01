/*
 * Builds the program's route table and sets the sign-in guard as the router's redirect. Each route
 * gets a builder lambda holding a copy of the page context. Most routes produce a placeholder page
 * titled by a string key, while the intro and analysis routes read a path or query parameter
 * through the helpers here. When the auth gate has a client, a notifier ties its state changes to
 * the router's refresh.
 */
#include "app/app_routes.h"

#include "app/sign_in_guard.h"
#include "application/auth_gate.h"
#include "presentation/home/home_page.h"
#include "presentation/listening/listening_home_page.h"
#include "presentation/placeholder/placeholder_page.h"
#include "presentation/reading/reading_home_page.h"

namespace vantor {

int analysisIndexFromQuery(const std::optional<QString>& q) {
    if (!q) {
        return 0;
    }
    bool ok = false;
    // Surrounding spaces are ignored and the text must be base 10: " 3 " gives 3, "3a" or "0x3"
    // gives 0, and "-2" passes through as -2.
    const int index = q->trimmed().toInt(&ok, 10);
    return ok ? index : 0;
}

QString introPaperIdFromPath(const std::optional<QString>& paperId) {
    return paperId ? *paperId : QStringLiteral("test1");
}

void configureAppRouter(AppRouter& router, PageContext context) {
    // Pages that later work replaces show a placeholder with their title.
    auto placeholder = [context](const char* titleKey) {
        // Only the pointer titleKey is captured, so it must outlive the router; the string
        // literals passed below do.
        return [context, titleKey](const RouteState& state) -> QWidget* {
            return new PlaceholderPage(context, QString::fromLatin1(titleKey), state.location);
        };
    };
    router.addRoute(QStringLiteral("/login"), placeholder("login_title"));
    router.addRoute(QStringLiteral("/"), [context](const RouteState&) { return new HomePage(context); });
    router.addRoute(QStringLiteral("/profile"), placeholder("profile_title"));
    // This route never competes with "/reading/intro/:paperId", since their segment counts differ
    // (two against three).
    router.addRoute(QStringLiteral("/intro/:paperId"), [context](const RouteState& state) -> QWidget* {
        const QString paperId = introPaperIdFromPath(state.pathParameter(QStringLiteral("paperId")));
        return new PlaceholderPage(context, QStringLiteral("intro_title"),
                                   QStringLiteral("listening ") + paperId);
    });
    router.addRoute(
        QStringLiteral("/reading/intro/:paperId"), [context](const RouteState& state) -> QWidget* {
            const QString paperId = introPaperIdFromPath(state.pathParameter(QStringLiteral("paperId")));
            return new PlaceholderPage(context, QStringLiteral("intro_title"),
                                       QStringLiteral("reading ") + paperId);
        });
    router.addRoute(QStringLiteral("/listening"),
                    [context](const RouteState&) { return new ListeningHomePage(context); });
    router.addRoute(QStringLiteral("/reading"),
                    [context](const RouteState&) { return new ReadingHomePage(context); });
    router.addRoute(QStringLiteral("/quiz"), placeholder("quiz_title"));
    router.addRoute(QStringLiteral("/result"), placeholder("result_title"));
    router.addRoute(QStringLiteral("/analysis"), [context](const RouteState& state) -> QWidget* {
        const int index = analysisIndexFromQuery(state.queryParameter(QStringLiteral("q")));
        return new PlaceholderPage(context, QStringLiteral("analysis_title"),
                                   QStringLiteral("/analysis ") + QString::number(index));
    });
    router.setFallbackBuilder([context](const RouteState& state) -> QWidget* {
        return new PlaceholderPage(context, QStringLiteral("error"), state.location);
    });

    AuthGate* auth = &context.auth;
    // The gate's state is read anew on each call, so any later navigation sees the current sign-in
    // state.
    router.setRedirect([auth](const RouteState& state) {
        return signInRedirect(state, AuthView{auth->hasClient(), auth->isSignedIn()});
    });
    // Whether the guard re-runs on its own is decided once, here.
    if (auth->hasClient()) {
        // The notifier is parented to the router and lives as long as it does. Each later
        // authStateChanged runs refresh, which re-checks the current page against the guard.
        auto* notifier = new RouterRefreshNotifier(auth, &AuthGate::authStateChanged, &router);
        QObject::connect(notifier, &RouterRefreshNotifier::notified, &router, &AppRouter::refresh);
    }
}

}  // namespace vantor
