#pragma once

#include "http_types.h"
#include "pg_connection.h"

#include <optional>
#include <variant>

namespace devcloud {

// The subset of the hosted authentication service under "/auth/v1" that the
// program uses: sign-up, password and refresh-token grants, the current user,
// its metadata, and sign-out. Passwords are hashed by pgcrypto's bcrypt in the
// database; refresh tokens rotate and are stored only as digests.
class AuthApi {
public:
    struct Options {
        QByteArray jwtSecret;
        qint64 jwtExpirySeconds = 3600;
        bool confirmEmail = false;
    };

    AuthApi(Options options, PgConnection& db);

    // `path` is what follows "/auth/v1", for example "/token".
    Response handle(const Request& request, const QString& path);

private:
    struct Caller {
        QByteArray userId;
        QByteArray sessionId;
    };

    Response signUp(const Request& request);
    Response token(const Request& request);
    Response passwordGrant(const Json& body);
    Response refreshGrant(const Json& body);
    Response getUser(const Request& request);
    Response updateUser(const Request& request);
    Response logout(const Request& request);

    std::variant<Caller, Response> authenticate(const Request& request);
    // The user's object as the hosted service returns it, or its 404.
    Response userResponse(const QByteArray& userId);
    Json newSession(const QByteArray& userId, const QByteArray& userJson);
    Json sessionBody(const QByteArray& sessionId, const QByteArray& userJson);

    Options m_options;
    PgConnection& m_db;
};

}  // namespace devcloud
