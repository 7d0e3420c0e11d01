/*
 * Answers the authentication endpoints for one project on top of a PostgreSQL connection. handle
 * routes by path and method to one handler, which parses the JSON body, checks the input and
 * returns a Response shaped like the hosted service's; a PgFailure becomes a 500. Sign-up without
 * confirmation and the password grant both go through newSession, which adds a session row and
 * leaves it to sessionBody to sign an access token and store the digest of a fresh refresh token.
 * The refresh grant revokes the presented token and calls sessionBody for the same session. The
 * current-user endpoints first pass authenticate, and kUserJson is a SQL expression that several
 * queries paste in, so each of them must alias the users row as u.
 */
#include "auth_api.h"

#include "jwt.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrlQuery>

namespace devcloud {

namespace {

// Counted in UTF-16 code units by QString::size. Sign-up and password change both use it, and
// weakPassword's message restates it.
constexpr int kMinimumPasswordLength = 6;

// The user object as the hosted service returns it.
constexpr const char* kUserJson =
    "json_build_object('id', u.id, 'aud', u.aud, 'role', u.role, 'email', u.email,"
    " 'email_confirmed_at', u.email_confirmed_at, 'confirmation_sent_at', u.confirmation_sent_at,"
    " 'app_metadata', json_build_object('provider', 'email', 'providers', json_build_array('email')),"
    " 'user_metadata', u.raw_user_meta_data, 'identities', json_build_array(),"
    " 'created_at', u.created_at, 'updated_at', u.updated_at)::text";

// Error bodies repeat the HTTP status as "code", next to a machine-readable "error_code" and a
// human-readable "msg".
Response authError(int status, const char* errorCode, const QString& message) {
    return Response::json(status, Json{{"code", status}, {"error_code", errorCode}, {"msg", toStd(message)}});
}

// Parses without throwing. Malformed JSON and any top-level value other than an object, such as an
// array or a number, both yield nullopt.
std::optional<Json> jsonBody(const Request& request) {
    Json body = Json::parse(request.body.toStdString(), nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        return std::nullopt;
    }
    return body;
}

// A missing key and a non-string value, such as a number, both give a null QString, which callers
// treat as empty.
QString stringField(const Json& body, const char* key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? fromStd(it->get<std::string>()) : QString();
}

// Fills 32 random bytes from the system generator as eight 32-bit words, then encodes them as
// base64url without padding. The result is 43 characters and can go into URLs and JSON as it is.
QByteArray randomToken() {
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Refresh tokens are stored and looked up only by this hex SHA-256, so the table never holds a
// token that a client could present.
QByteArray digest(const QByteArray& token) {
    return QCryptographicHash::hash(token, QCryptographicHash::Sha256).toHex();
}

bool plausibleEmail(const QString& email) {
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return pattern.match(email).hasMatch();
}

// Sign-up and password change return this same 422 body.
Response weakPassword() {
    Json body{{"code", 422},
              {"error_code", "weak_password"},
              {"msg", "Password should be at least 6 characters."},
              {"weak_password", {{"reasons", Json::array({"length"})}}}};
    return Response::json(422, body);
}

}  // namespace

AuthApi::AuthApi(Options options, PgConnection& db) : m_options(std::move(options)), m_db(db) {}

// Each path is matched together with its method, so a GET to /token falls through to the 404. Only
// PgFailure is caught here; any other exception propagates out of handle.
Response AuthApi::handle(const Request& request, const QString& path) {
    try {
        if (path == QLatin1String("/signup") && request.method == "POST") {
            return signUp(request);
        }
        if (path == QLatin1String("/token") && request.method == "POST") {
            return token(request);
        }
        if (path == QLatin1String("/user") && request.method == "GET") {
            return getUser(request);
        }
        if (path == QLatin1String("/user") && request.method == "PUT") {
            return updateUser(request);
        }
        if (path == QLatin1String("/logout") && request.method == "POST") {
            return logout(request);
        }
        return authError(404, "not_found", QStringLiteral("Not found"));
    } catch (const PgFailure& failure) {
        qWarning().noquote() << "auth: database error" << failure.sqlstate << failure.message;
        return authError(500, "unexpected_failure", QStringLiteral("Database error"));
    }
}

// Builds the access token's claims from the user JSON that the database produced, taking sub from
// its id. With the default expiry of 3600 seconds and now = 1000, exp is 4600 and expires_in is
// 3600. Every call also inserts one more refresh-token row for the same session.
Json AuthApi::sessionBody(const QByteArray& sessionId, const QByteArray& userJson) {
    const Json user = Json::parse(userJson.toStdString());
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 expiresAt = now + m_options.jwtExpirySeconds;
    Json claims;
    claims["aud"] = "authenticated";
    claims["exp"] = expiresAt;
    claims["iat"] = now;
    claims["iss"] = "devcloud";
    claims["sub"] = user["id"];
    claims["email"] = user["email"];
    claims["app_metadata"] = user["app_metadata"];
    claims["user_metadata"] = user["user_metadata"];
    claims["role"] = "authenticated";
    claims["aal"] = "aal1";
    claims["session_id"] = sessionId.toStdString();
    claims["is_anonymous"] = false;

    // The client sees the raw token once, in this body; only its digest reaches the database.
    const QByteArray refreshToken = randomToken();
    m_db.exec("insert into auth.refresh_tokens (token_hash, session_id) values ($1, $2::uuid)",
              {digest(refreshToken), sessionId});

    Json body;
    body["access_token"] = jwt::sign(claims, m_options.jwtSecret).toStdString();
    body["token_type"] = "bearer";
    body["expires_in"] = m_options.jwtExpirySeconds;
    body["expires_at"] = expiresAt;
    body["refresh_token"] = refreshToken.toStdString();
    body["user"] = user;
    return body;
}

// Runs the session insert and sessionBody's refresh-token insert inside one m_db.transaction call
// and returns the body that the lambda produced.
Json AuthApi::newSession(const QByteArray& userId, const QByteArray& userJson) {
    return m_db.transaction([&] {
        const PgResult session =
            m_db.exec("insert into auth.sessions (user_id) values ($1::uuid) returning id::text", {userId});
        return sessionBody(session.value(0, 0), userJson);
    });
}

// Rejects requests in this order: an unparsable body, a missing email or password, a badly shaped
// email, a short password, and finally an address that already exists.
Response AuthApi::signUp(const Request& request) {
    const auto body = jsonBody(request);
    if (!body) {
        return authError(400, "bad_json", QStringLiteral("Could not parse request body as JSON"));
    }
    const QString email = stringField(*body, "email").trimmed().toLower();
    const QString password = stringField(*body, "password");
    if (email.isEmpty() || password.isEmpty()) {
        return authError(400, "validation_failed", QStringLiteral("Signup requires a valid password"));
    }
    if (!plausibleEmail(email)) {
        return authError(400, "validation_failed",
                         QStringLiteral("Unable to validate email address: invalid format"));
    }
    if (password.size() < kMinimumPasswordLength) {
        return weakPassword();
    }
    // Only an object under "data" becomes user metadata. Any other value is ignored and {} is
    // stored instead.
    Json metadata = Json::object();
    if (const auto it = body->find("data"); it != body->end() && it->is_object()) {
        metadata = *it;
    }
    // bcrypt hashes the password inside the database. $4 picks the timestamps: with confirmation
    // on, email_confirmed_at stays null and confirmation_sent_at is now; with it off, the address
    // counts as confirmed at once. A duplicate email returns no row. Column 0 is the id and column
    // 1 is the user JSON.
    const PgResult created =
        m_db.exec(QByteArray("insert into auth.users as u (email, encrypted_password, raw_user_meta_data,"
                             " email_confirmed_at, confirmation_sent_at)"
                             " values ($1, extensions.crypt($2, extensions.gen_salt('bf')), $3::jsonb,"
                             " case when $4::boolean then null else now() end,"
                             " case when $4::boolean then now() else null end)"
                             " on conflict (email) do nothing returning u.id::text, ") +
                      kUserJson,
                  {email.toUtf8(), password.toUtf8(), QByteArray::fromStdString(metadata.dump()),
                   m_options.confirmEmail ? QByteArray("true") : QByteArray("false")});
    if (created.rows() == 0) {
        return authError(422, "user_already_exists", QStringLiteral("User already registered"));
    }
    if (m_options.confirmEmail) {
        // Nobody is signed in until the address is confirmed: only the user.
        return Response::json(200, Json::parse(created.value(0, 1).toStdString()));
    }
    return Response::json(200, newSession(created.value(0, 0), created.value(0, 1)));
}

// The grant type comes from the query string, not from the body. Even so, the body must parse as a
// JSON object for either grant.
Response AuthApi::token(const Request& request) {
    const auto body = jsonBody(request);
    if (!body) {
        return authError(400, "bad_json", QStringLiteral("Could not parse request body as JSON"));
    }
    const QString grant = request.queryValue(QStringLiteral("grant_type"));
    if (grant == QLatin1String("password")) {
        return passwordGrant(*body);
    }
    if (grant == QLatin1String("refresh_token")) {
        return refreshGrant(*body);
    }
    return authError(400, "validation_failed", QStringLiteral("unsupported_grant_type"));
}

// Column 1 tells whether the password matches the stored bcrypt hash, column 2 whether the address
// is confirmed, and column 3 holds the user JSON.
Response AuthApi::passwordGrant(const Json& body) {
    const QString email = stringField(body, "email").trimmed().toLower();
    const QString password = stringField(body, "password");
    const PgResult found = m_db.exec(
        QByteArray("select u.id::text, u.encrypted_password = extensions.crypt($2, u.encrypted_password),"
                   " u.email_confirmed_at is not null, ") +
            kUserJson + " from auth.users u where u.email = $1",
        {email.toUtf8(), password.toUtf8()});
    // PostgreSQL returns booleans as the text "t" or "f". An unknown email and a wrong password
    // get the same answer, and confirmation is checked only after the password has matched.
    if (found.rows() == 0 || found.value(0, 1) != "t") {
        return authError(400, "invalid_credentials", QStringLiteral("Invalid login credentials"));
    }
    if (found.value(0, 2) != "t") {
        return authError(400, "email_not_confirmed", QStringLiteral("Email not confirmed"));
    }
    return Response::json(200, newSession(found.value(0, 0), found.value(0, 3)));
}

// Tokens rotate: the presented token is revoked and a new one is issued for the same session.
// Presenting a token that was already revoked ends its session.
Response AuthApi::refreshGrant(const Json& body) {
    const QByteArray token = stringField(body, "refresh_token").toUtf8();
    if (token.isEmpty()) {
        return authError(400, "validation_failed", QStringLiteral("Refresh Token is missing"));
    }
    const QByteArray hash = digest(token);
    return m_db.transaction([&]() -> Response {
        // One statement both checks the token and revokes it: revoked flips only on a row that is
        // still unrevoked, and that row's session id comes back.
        const PgResult used = m_db.exec(
            "update auth.refresh_tokens set revoked = true where token_hash = $1 and not revoked"
            " returning session_id::text",
            {hash});
        if (used.rows() == 0) {
            const PgResult known =
                m_db.exec("select session_id::text from auth.refresh_tokens where token_hash = $1", {hash});
            if (known.rows() == 0) {
                return authError(400, "refresh_token_not_found",
                                 QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"));
            }
            // A rotated token came back: someone else may hold it, so the
            // whole session ends.
            m_db.exec("delete from auth.sessions where id = $1::uuid", {known.value(0, 0)});
            return authError(400, "refresh_token_already_used",
                             QStringLiteral("Invalid Refresh Token: Already Used"));
        }
        const QByteArray sessionId = used.value(0, 0);
        const PgResult user =
            m_db.exec(QByteArray("select ") + kUserJson +
                          " from auth.sessions s join auth.users u on u.id = s.user_id where s.id = $1::uuid",
                      {sessionId});
        // When no session joins a user, the token is answered as unknown, the same way as a digest
        // that is not found at all.
        if (user.rows() == 0) {
            return authError(400, "refresh_token_not_found",
                             QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"));
        }
        return Response::json(200, sessionBody(sessionId, user.value(0, 0)));
    });
}

// Accepts "Bearer" in any letter case, followed by a token; mid(7) drops those seven characters
// and trimmed removes extra spaces. A valid signature is not enough: session_id must still name a
// session that belongs to the sub user. After a logout, earlier access tokens therefore fail
// before they expire.
std::variant<AuthApi::Caller, Response> AuthApi::authenticate(const Request& request) {
    const QByteArray header = request.header("authorization");
    if (!header.toLower().startsWith("bearer ")) {
        return authError(401, "no_authorization", QStringLiteral("This endpoint requires a Bearer token"));
    }
    const auto verified =
        jwt::verify(header.mid(7).trimmed(), m_options.jwtSecret, QDateTime::currentSecsSinceEpoch());
    // An expired token also gets this 403, with verify's problem text appended.
    if (!verified.valid) {
        return authError(
            403, "bad_jwt",
            QStringLiteral("invalid JWT: unable to parse or verify signature, ") + verified.problem);
    }
    const Json& claims = verified.claims;
    const auto sub = claims.find("sub");
    const auto session = claims.find("session_id");
    if (sub == claims.end() || !sub->is_string() || session == claims.end() || !session->is_string()) {
        return authError(403, "bad_jwt", QStringLiteral("invalid claim: missing sub or session_id claim"));
    }
    const QByteArray userId = QByteArray::fromStdString(sub->get<std::string>());
    const QByteArray sessionId = QByteArray::fromStdString(session->get<std::string>());
    const PgResult alive = m_db.exec("select 1 from auth.sessions where id::text = $1 and user_id::text = $2",
                                     {sessionId, userId});
    if (alive.rows() == 0) {
        return authError(403, "session_not_found",
                         QStringLiteral("Session from session_id claim in JWT does not exist"));
    }
    return Caller{userId, sessionId};
}

Response AuthApi::getUser(const Request& request) {
    auto caller = authenticate(request);
    if (auto* refused = std::get_if<Response>(&caller)) {
        return *refused;
    }
    return userResponse(std::get<Caller>(caller).userId);
}

Response AuthApi::userResponse(const QByteArray& userId) {
    const PgResult user =
        m_db.exec(QByteArray("select ") + kUserJson + " from auth.users u where u.id::text = $1", {userId});
    // A valid token whose user row no longer exists gets 404 rather than 403.
    if (user.rows() == 0) {
        return authError(404, "user_not_found", QStringLiteral("User not found"));
    }
    return Response::json(200, Json::parse(user.value(0, 0).toStdString()));
}

// Email and phone changes are refused before anything is written. Password and metadata changes
// run in one m_db.transaction call, and the reply is the user as re-read afterwards.
Response AuthApi::updateUser(const Request& request) {
    auto caller = authenticate(request);
    if (auto* refused = std::get_if<Response>(&caller)) {
        return *refused;
    }
    const auto& who = std::get<Caller>(caller);
    const auto body = jsonBody(request);
    if (!body) {
        return authError(400, "bad_json", QStringLiteral("Could not parse request body as JSON"));
    }
    if (body->contains("email") || body->contains("phone")) {
        return authError(422, "validation_failed",
                         QStringLiteral("devcloud does not change e-mail addresses or phone numbers"));
    }
    return m_db.transaction([&]() -> Response {
        if (body->contains("password")) {
            const QString password = stringField(*body, "password");
            // A "password" value that is not a string reads as empty and fails this length check.
            if (password.size() < kMinimumPasswordLength) {
                return weakPassword();
            }
            m_db.exec(
                "update auth.users set encrypted_password = extensions.crypt($2, extensions.gen_salt('bf')),"
                " updated_at = now() where id::text = $1",
                {who.userId, password.toUtf8()});
        }
        // Example: stored {"b":2,"c":3} and data {"a":1,"b":null} concatenate to
        // {"a":1,"b":null,"c":3}; the null-valued key b is then removed, leaving {"a":1,"c":3}. An
        // empty data object changes only updated_at. A data value that is not an object gets a
        // 400.
        if (const auto it = body->find("data"); it != body->end()) {
            if (!it->is_object()) {
                return authError(400, "validation_failed", QStringLiteral("data must be an object"));
            }
            // Key by key: given keys replace, a null removes, others stay.
            m_db.exec(
                "update auth.users set raw_user_meta_data = (raw_user_meta_data || $2::jsonb)"
                " - coalesce((select array_agg(key) from jsonb_each($2::jsonb) where value = 'null'::jsonb),"
                " '{}'::text[]), updated_at = now() where id::text = $1",
                {who.userId, QByteArray::fromStdString(it->dump())});
        }
        return userResponse(who.userId);
    });
}

// The scope comes from the query string. "local" ends only the caller's session, "others" every
// other session of the user, and an empty scope or "global" all of them. Because authenticate
// checks the session row, access tokens for a deleted session stop working.
Response AuthApi::logout(const Request& request) {
    auto caller = authenticate(request);
    if (auto* refused = std::get_if<Response>(&caller)) {
        return *refused;
    }
    const auto& who = std::get<Caller>(caller);
    const QString scope = request.queryValue(QStringLiteral("scope"));
    if (scope == QLatin1String("local")) {
        m_db.exec("delete from auth.sessions where id::text = $1", {who.sessionId});
    } else if (scope == QLatin1String("others")) {
        m_db.exec("delete from auth.sessions where user_id::text = $1 and id::text <> $2",
                  {who.userId, who.sessionId});
    } else if (scope.isEmpty() || scope == QLatin1String("global")) {
        m_db.exec("delete from auth.sessions where user_id::text = $1", {who.userId});
    } else {
        return authError(400, "validation_failed", QStringLiteral("Unsupported logout scope"));
    }
    return Response::empty(204);
}

}  // namespace devcloud
