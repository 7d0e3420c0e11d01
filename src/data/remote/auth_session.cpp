/*
 * Converts sessions and users between the JSON of the authentication service and the structs the
 * client keeps. fromJson() tolerates missing fields. It returns none for a session that lacks
 * either token, a user object or a user id. toJson() writes the same keys back, which lets a
 * stored session be read again through fromJson().
 */
#include "data/remote/auth_session.h"

namespace vantor {

AuthUser AuthUser::fromJson(const Json& json) {
    AuthUser user;
    user.id = json::textForm(json, "id");
    user.email = json::textForm(json, "email");
    // Metadata is taken only when it is an object; otherwise the default empty object stays.
    if (const Json* metadata = json::find(json, "user_metadata"); metadata && metadata->is_object()) {
        user.userMetadata = *metadata;
    }
    return user;
}

Json AuthUser::toJson() const {
    Json out = Json::object();
    out["id"] = json::ss(id);
    out["email"] = json::ss(email);
    out["user_metadata"] = userMetadata;
    return out;
}

std::optional<AuthSession> AuthSession::fromJson(const Json& json) {
    const QString access = json::textForm(json, "access_token");
    const QString refresh = json::textForm(json, "refresh_token");
    const Json* user = json::find(json, "user");
    if (access.isEmpty() || refresh.isEmpty() || !user || !user->is_object()) {
        return std::nullopt;
    }
    AuthSession session;
    session.accessToken = access;
    session.refreshToken = refresh;
    // A missing or unreadable expiry is read leniently; sessionFromAnswer() may later replace it
    // from expires_in.
    session.expiresAt = json::lenientInt(json, "expires_at");
    session.user = AuthUser::fromJson(*user);
    if (session.user.id.isEmpty()) {
        return std::nullopt;
    }
    return session;
}

Json AuthSession::toJson() const {
    Json out = Json::object();
    out["access_token"] = json::ss(accessToken);
    out["refresh_token"] = json::ss(refreshToken);
    out["expires_at"] = expiresAt;
    out["user"] = user.toJson();
    return out;
}

}  // namespace vantor
