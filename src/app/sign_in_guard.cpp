/*
 * Chooses the sign-in redirect from the requested route and the auth view alone, returning nothing
 * when the location may stay.
 */
#include "app/sign_in_guard.h"

namespace vantor {

std::optional<QString> signInRedirect(const RouteState& state, const AuthView& auth) {
    if (!auth.hasClient) {
        return std::nullopt;
    }
    const bool onLoginPage = state.path == QLatin1String("/login");
    if (!auth.signedIn && !onLoginPage) {
        return QStringLiteral("/login?from=") + encodeQueryComponent(state.location);
    }
    if (auth.signedIn && onLoginPage) {
        const std::optional<QString> from = state.queryParameter(QStringLiteral("from"));
        // Example: from "/quiz" goes there; a `from` of "/login?x" or one without a leading slash
        // gives "/".
        if (from && from->startsWith(QLatin1Char('/')) && !from->startsWith(QLatin1String("/login"))) {
            return *from;
        }
        return QStringLiteral("/");
    }
    return std::nullopt;
}

}  // namespace vantor
