#pragma once

#include "core/utils/json_reading.h"

#include <QMetaType>
#include <QString>
#include <optional>

namespace vantor {

// The signed-in account as the authentication service describes it.
struct AuthUser {
    QString id;
    QString email;
    // The user-metadata map ("display_name", "listening_auto_play_enabled", ...).
    Json userMetadata = Json::object();

    static AuthUser fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const AuthUser&) const = default;
};

struct AuthSession {
    QString accessToken;
    QString refreshToken;
    // Unix time (seconds) at which the access token expires.
    qint64 expiresAt = 0;
    AuthUser user;

    // The answer of a sign-in or refresh; none when it holds no usable session.
    static std::optional<AuthSession> fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const AuthSession&) const = default;
};

enum class AuthChangeEvent { InitialSession, SignedIn, SignedOut, TokenRefreshed, UserUpdated };

// One event of the auth-state stream: what happened and the session after it.
struct AuthState {
    AuthChangeEvent event = AuthChangeEvent::InitialSession;
    std::optional<AuthSession> session;
};

// What a sign-up answers: the new user (when the service names one) and a
// session, or no session when the address must be confirmed first.
struct SignUpResult {
    std::optional<AuthUser> user;
    std::optional<AuthSession> session;
};

}  // namespace vantor

Q_DECLARE_METATYPE(vantor::AuthState)
