/*
 * Talks to the cloud service over HTTP, with authentication calls under /auth/v1 and table calls
 * under /rest/v1, all sent through send(). The client holds at most one session and keeps it in
 * the secret store through persistSession(). It refreshes the session shortly before expiry from a
 * single-shot timer, on demand in ensureFreshSession(), and once after a 401 from a table call.
 * refreshSession() lets only one refresh run at a time; concurrent callers wait on m_refreshDone
 * and share its result or failure. Each session change passes through setSession(), which
 * reschedules the timer and emits authStateChanged.
 */
#include "data/remote/supabase_client.h"

#include "data/remote/cloud_errors.h"
#include "data/remote/cloud_logging.h"

#include <qcoro/qcoronetworkreply.h>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <algorithm>

namespace vantor {

namespace {

// A request is aborted after 30 seconds with no data transferred.
constexpr int kTransferTimeoutMs = 30000;

struct ReplyDeleter {
    // Ends a reply with deleteLater() rather than an immediate delete.
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

std::optional<Json> parseJson(const QByteArray& body) {
    // Parses without exceptions; a discarded value means invalid JSON and gives none.
    Json value = Json::parse(body.toStdString(), nullptr, false);
    if (value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

// Keys are tried in the given order, and the first one holding a non-empty string wins.
QString firstText(const Json& object, std::initializer_list<std::string_view> keys) {
    for (auto key : keys) {
        const Json* value = json::find(object, key);
        if (value && value->is_string() && !value->get<std::string>().empty()) {
            return json::qs(value->get<std::string>());
        }
    }
    return QString();
}

QString statusText(int status) {
    return QStringLiteral("The cloud service answered with HTTP status %1").arg(status);
}

}  // namespace

SupabaseClient::SupabaseClient(QString url, QString publishableKey, std::unique_ptr<SecretStore> secrets,
                               const Clock& clock, QObject* parent)
    : QObject(parent),
      m_url(url.trimmed()),
      m_key(publishableKey.trimmed()),
      m_secrets(std::move(secrets)),
      m_clock(clock),
      m_network(new QNetworkAccessManager(this)) {
    // Trailing slashes are removed so that endpoint() can append paths that begin with one.
    while (m_url.endsWith(QLatin1Char('/'))) {
        m_url.chop(1);
    }
    // Registering AuthState lets authStateChanged deliver it through queued connections.
    qRegisterMetaType<AuthState>();
    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] { refreshInBackground(); });
}

SupabaseClient::~SupabaseClient() = default;

qint64 SupabaseClient::nowSeconds() const {
    return m_clock.now().toSecsSinceEpoch();
}

QMetaObject::Connection SupabaseClient::onAuthStateChange(QObject* context,
                                                          std::function<void(const AuthState&)> callback) {
    // Connects first and then calls the callback once with the current session as InitialSession,
    // so a new listener learns the present state immediately.
    auto connection = connect(this, &SupabaseClient::authStateChanged, context, callback);
    callback(AuthState{AuthChangeEvent::InitialSession, m_session});
    return connection;
}

QCoro::Task<void> SupabaseClient::initialize() {
    // self becomes null if the client is destroyed while this coroutine is suspended; each resume
    // checks it before touching members.
    QPointer<SupabaseClient> self(this);
    const std::optional<QString> stored = co_await m_secrets->read(sessionSecretKey());
    if (!self) {
        co_return;
    }
    std::optional<AuthSession> restored;
    if (stored) {
        // A stored session that is not a JSON object, or not a usable session, is removed from the
        // secret store.
        if (const auto parsed = parseJson(stored->toUtf8()); parsed && parsed->is_object()) {
            restored = AuthSession::fromJson(*parsed);
        }
        if (!restored) {
            qCDebug(lcCloud) << "the kept session is unreadable; signed out";
            co_await m_secrets->remove(sessionSecretKey());
        }
    }
    if (restored) {
        m_session = restored;
        // A session within kRefreshMarginSeconds of expiry, or already past it, is refreshed
        // before first use.
        if (m_session->expiresAt - nowSeconds() < kRefreshMarginSeconds) {
            try {
                co_await refreshSession();
            } catch (const CloudAuthError& error) {
                // refreshSession() has ended the session already.
                qCDebug(lcCloud).noquote() << "the kept session has ended:" << error.message();
            } catch (const std::exception& error) {
                // Offline at start: keep the session and refresh it when the
                // service can be reached again.
                qCDebug(lcCloud).noquote()
                    << "the kept session could not be refreshed yet:" << errorText(error);
            }
        }
        if (!self) {
            co_return;
        }
        // Runs whether or not the refresh succeeded; with no session left, it only stops the
        // timer.
        scheduleRefresh();
        qCDebug(lcCloud) << "session restored:" << (m_session.has_value() ? "signed in" : "signed out");
    }
    // Emitted even when nothing was stored, with an empty session.
    emit authStateChanged(AuthState{AuthChangeEvent::InitialSession, m_session});
}

QUrl SupabaseClient::endpoint(const QString& path, const Query& query) const {
    QUrl url(m_url + path);
    if (!query.isEmpty()) {
        // Every key and value is percent-encoded by hand: the service reads a
        // bare "+" as a space, and QUrlQuery would leave it bare.
        QByteArray raw;
        for (const auto& [key, value] : query) {
            if (!raw.isEmpty()) {
                raw += '&';
            }
            raw += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
        }
        url.setQuery(QString::fromLatin1(raw), QUrl::StrictMode);
    }
    return url;
}

QCoro::Task<SupabaseClient::Answer> SupabaseClient::send(QByteArray verb, QUrl url, Headers headers,
                                                         QByteArray body) {
    QPointer<SupabaseClient> self(this);
    QNetworkRequest request(url);
    request.setTransferTimeout(kTransferTimeoutMs);
    request.setRawHeader("apikey", m_key.toUtf8());
    request.setRawHeader("Accept", "application/json");
    for (const auto& [name, value] : headers) {
        request.setRawHeader(name, value);
    }
    // A bodiless verb other than POST and PUT is sent without a body, while POST and PUT always
    // carry one, even when it is empty. Example: a DELETE with no body takes the first form.
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(
        body.isEmpty() && verb != "POST" && verb != "PUT"
            ? m_network->sendCustomRequest(request, verb)
            : m_network->sendCustomRequest(request, verb, body));
    co_await reply.get();
    if (!self) {
        throw CloudFailure(QStringLiteral("The cloud client was closed"));
    }
    // No HTTP status means no answer arrived at all, for example a network error or a timeout. Any
    // status, error statuses included, is returned for the caller to classify.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        throw CloudFailure(QStringLiteral("The cloud service cannot be reached: ") + reply->errorString());
    }
    co_return Answer{status.toInt(), reply->readAll()};
}

QCoro::Task<Json> SupabaseClient::authCall(QByteArray verb, QString path, Query query, QByteArray payload,
                                           bool withBearer) {
    Headers headers{{"Content-Type", "application/json"}};
    if (withBearer) {
        // Refreshes first if the token is near expiry; that refresh may end the session, which the
        // check below catches.
        co_await ensureFreshSession();
        if (!m_session) {
            throw CloudAuthError(QStringLiteral("Auth session missing!"), 401,
                                 QStringLiteral("session_missing"));
        }
        headers.append({QByteArray("Authorization"), "Bearer " + m_session->accessToken.toUtf8()});
    }
    const QUrl url = endpoint(QStringLiteral("/auth/v1") + path, query);
    const Answer answer = co_await send(verb, url, headers, payload);
    // An empty body counts as an empty object, so a bodiless success returns {}.
    const auto parsed = answer.body.isEmpty() ? std::optional<Json>(Json::object()) : parseJson(answer.body);
    if (answer.status >= 200 && answer.status < 300) {
        if (!parsed) {
            throw CloudFailure(QStringLiteral("The cloud service sent an answer that is not JSON"));
        }
        co_return *parsed;
    }
    // Gateway statuses always become CloudFailure, even with a JSON body, so they never turn into
    // a CloudAuthError.
    const bool gatewayTrouble = answer.status == 502 || answer.status == 503 || answer.status == 504;
    if (!parsed || !parsed->is_object() || gatewayTrouble) {
        throw CloudFailure(statusText(answer.status));
    }
    QString message = firstText(*parsed, {"msg", "error_description", "message", "error"});
    if (message.isEmpty()) {
        message = statusText(answer.status);
    }
    throw CloudAuthError(message, answer.status, firstText(*parsed, {"error_code", "error"}));
}

QCoro::Task<QByteArray> SupabaseClient::restCall(QByteArray verb, QString table, Query query, QByteArray body,
                                                 Headers headers) {
    co_await ensureFreshSession();
    const QUrl url = endpoint(QStringLiteral("/rest/v1/") + table, query);
    // Runs at most twice: the first attempt, and one retry after a refresh triggered by a 401.
    for (int attempt = 0;; ++attempt) {
        // The headers are rebuilt on each pass, so the retry carries the refreshed token.
        Headers all = headers;
        all.append({QByteArray("Content-Type"), QByteArray("application/json")});
        if (m_session) {
            all.append({QByteArray("Authorization"), "Bearer " + m_session->accessToken.toUtf8()});
        }
        const Answer answer = co_await send(verb, url, all, body);
        if (answer.status == 401 && m_session && attempt == 0) {
            // The service may judge the token expired before we do (clock
            // skew, a revoked key): one refresh, one more try.
            co_await refreshSession();
            continue;
        }
        if (answer.status >= 200 && answer.status < 300) {
            co_return answer.body;
        }
        const auto parsed = parseJson(answer.body);
        const Json* code = parsed && parsed->is_object() ? json::find(*parsed, "code") : nullptr;
        // An answer without a string code, or with any 5xx status, becomes CloudFailure.
        if (!code || !code->is_string() || answer.status >= 500) {
            throw CloudFailure(statusText(answer.status));
        }
        const QString codeText = json::qs(code->get<std::string>());
        const QString message = json::textForm(*parsed, "message");
        // A 401 or 403 with a code starting PGRST3 counts as an auth refusal; every other coded
        // rejection is a CloudRequestError.
        if ((answer.status == 401 || answer.status == 403) && codeText.startsWith(QLatin1String("PGRST3"))) {
            throw CloudAuthError(message, answer.status, codeText);
        }
        throw CloudRequestError(message, answer.status, codeText, json::textForm(*parsed, "details"),
                                json::textForm(*parsed, "hint"));
    }
}

std::optional<AuthSession> SupabaseClient::sessionFromAnswer(const Json& answer) const {
    auto session = AuthSession::fromJson(answer);
    // The lifetime counts on this machine's clock: a clock that is off would
    // otherwise see every new token as already due and refresh without end.
    if (const qint64 lifetime = json::lenientInt(answer, "expires_in"); session && lifetime > 0) {
        // Example: expires_in 3600 at a local time of 1000 gives expiresAt 4600, whatever
        // expires_at said.
        session->expiresAt = nowSeconds() + lifetime;
    }
    return session;
}

void SupabaseClient::setSession(std::optional<AuthSession> session, AuthChangeEvent event) {
    // The single place where the session changes: each change reschedules the timer and is
    // announced with its event.
    m_session = std::move(session);
    scheduleRefresh();
    emit authStateChanged(AuthState{event, m_session});
}

QCoro::Task<void> SupabaseClient::persistSession() {
    if (m_session) {
        // The whole session, tokens included, is stored as compact JSON, which initialize() reads
        // back through AuthSession::fromJson().
        const QString sessionText = QString::fromStdString(m_session->toJson().dump());
        const bool kept = co_await m_secrets->write(sessionSecretKey(), sessionText);
        // A failed write is only logged; the session stays in memory for this run.
        if (!kept) {
            qCDebug(lcCloud) << "no credential store available: the session is not kept for the next start";
        }
    } else {
        co_await m_secrets->remove(sessionSecretKey());
    }
}

void SupabaseClient::scheduleRefresh() {
    m_refreshTimer.stop();
    if (!m_session) {
        return;
    }
    // Due kRefreshMarginSeconds before expiry, or at once when that moment has already passed.
    const qint64 dueInSeconds =
        std::max<qint64>(0, m_session->expiresAt - kRefreshMarginSeconds - nowSeconds());
    // The millisecond count is clamped to the int range that QTimer takes, which is about 24.8
    // days at most.
    m_refreshTimer.start(int(std::min<qint64>(dueInSeconds * 1000, std::numeric_limits<int>::max())));
}

QCoro::Task<void> SupabaseClient::refreshInBackground() {
    // Started by the timer, so failures are logged and not rethrown; a CloudAuthError has already
    // signed out inside refreshSession().
    try {
        co_await refreshSession();
    } catch (const std::exception& error) {
        qCDebug(lcCloud).noquote() << "background token refresh failed:" << errorText(error);
    }
}

QCoro::Task<void> SupabaseClient::ensureFreshSession() {
    if (m_session && m_session->expiresAt - nowSeconds() < kRefreshMarginSeconds) {
        co_await refreshSession();
    }
}

QCoro::Task<AuthSession> SupabaseClient::refreshSession() {
    QPointer<SupabaseClient> self(this);
    // Another refresh is running: wait until it clears the flag, then report that refresh's
    // outcome instead of starting a new one.
    if (m_refreshing) {
        // The flag is tested again after each wakeup, since a further refresh may have started
        // before this waiter resumed.
        while (m_refreshing) {
            co_await m_refreshDone.wait();
        }
        if (m_lastRefreshFailure) {
            std::rethrow_exception(m_lastRefreshFailure);
        }
        if (!m_session) {
            throw CloudAuthError(QStringLiteral("Auth session missing!"), 401,
                                 QStringLiteral("session_missing"));
        }
        // A copy: QCoro moves from a non-const lvalue given to co_return.
        co_return AuthSession(*m_session);
    }
    if (!m_session) {
        throw CloudAuthError(QStringLiteral("Auth session missing!"), 401, QStringLiteral("session_missing"));
    }
    // Until the flag is cleared below, every other caller queues behind this refresh.
    m_refreshing = true;
    std::exception_ptr failure;
    bool sessionEnded = false;
    std::optional<AuthSession> renewed;
    try {
        // Arguments are built before the co_await: GCC 12 rejects brace
        // lists of string literals inside co_await operands.
        const Query query{{QStringLiteral("grant_type"), QStringLiteral("refresh_token")}};
        Json body = Json::object();
        body["refresh_token"] = json::ss(m_session->refreshToken);
        const QByteArray payload = QByteArray::fromStdString(body.dump());
        // withBearer is false, so authCall does not call ensureFreshSession(), which would come
        // back into this refresh while m_refreshing is set.
        const Json answer = co_await authCall("POST", QStringLiteral("/token"), query, payload, false);
        renewed = sessionFromAnswer(answer);
        if (!renewed) {
            throw CloudFailure(QStringLiteral("The cloud service sent no session"));
        }
    } catch (const CloudAuthError&) {
        // The refresh token is spent or revoked: this session is over.
        failure = std::current_exception();
        sessionEnded = true;
    } catch (...) {
        // Other failures, such as network or server errors, leave the current session in place so
        // that it can be refreshed later.
        failure = std::current_exception();
    }
    if (!self) {
        throw CloudFailure(QStringLiteral("The cloud client was closed"));
    }
    if (renewed) {
        setSession(renewed, AuthChangeEvent::TokenRefreshed);
        co_await persistSession();
    } else if (sessionEnded) {
        setSession(std::nullopt, AuthChangeEvent::SignedOut);
        co_await persistSession();
    }
    if (!self) {
        throw CloudFailure(QStringLiteral("The cloud client was closed"));
    }
    // The flag is cleared and the outcome recorded before the waiters wake, so they see both; on
    // success the recorded failure is null.
    m_refreshing = false;
    m_lastRefreshFailure = failure;
    m_refreshDone.notify();
    if (!self) {
        throw CloudFailure(QStringLiteral("The cloud client was closed"));
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return AuthSession(*m_session);
}

QCoro::Task<SignUpResult> SupabaseClient::signUp(QString email, QString password, Json metadata) {
    Json body = Json::object();
    body["email"] = json::ss(email);
    body["password"] = json::ss(password);
    // Metadata that is not an object is replaced by an empty object.
    body["data"] = metadata.is_object() ? metadata : Json::object();
    const QByteArray payload = QByteArray::fromStdString(body.dump());
    const Json answer = co_await authCall("POST", QStringLiteral("/signup"), Query(), payload, false);
    SignUpResult result;
    // A session exists only when the service returned tokens; otherwise the user is taken from a
    // nested user object or from the answer itself.
    result.session = sessionFromAnswer(answer);
    if (result.session) {
        result.user = result.session->user;
        setSession(result.session, AuthChangeEvent::SignedIn);
        co_await persistSession();
    } else if (const Json* user = json::find(answer, "user"); user && user->is_object()) {
        result.user = AuthUser::fromJson(*user);
    } else if (!json::textForm(answer, "id").isEmpty()) {
        // With e-mail confirmation the service answers with the user alone.
        result.user = AuthUser::fromJson(answer);
    }
    co_return result;
}

QCoro::Task<AuthSession> SupabaseClient::signInWithPassword(QString email, QString password) {
    Json body = Json::object();
    body["email"] = json::ss(email);
    body["password"] = json::ss(password);
    const Query query{{QStringLiteral("grant_type"), QStringLiteral("password")}};
    const QByteArray payload = QByteArray::fromStdString(body.dump());
    const Json answer = co_await authCall("POST", QStringLiteral("/token"), query, payload, false);
    const auto session = sessionFromAnswer(answer);
    if (!session) {
        throw CloudFailure(QStringLiteral("The cloud service sent no session"));
    }
    setSession(session, AuthChangeEvent::SignedIn);
    co_await persistSession();
    co_return *session;
}

QCoro::Task<void> SupabaseClient::signOut() {
    if (m_session) {
        try {
            // The service-side logout is best effort: its failure is logged, and the local
            // sign-out below still happens.
            co_await authCall("POST", QStringLiteral("/logout"), Query(), QByteArray(), true);
        } catch (const std::exception& error) {
            qCDebug(lcCloud).noquote() << "sign-out not confirmed by the service:" << errorText(error);
        }
    }
    // A failed refresh inside the call may have ended the session already.
    if (m_session) {
        setSession(std::nullopt, AuthChangeEvent::SignedOut);
        co_await persistSession();
    }
}

QCoro::Task<AuthUser> SupabaseClient::updateUserMetadata(Json metadata) {
    Json body = Json::object();
    body["data"] = metadata;
    const QByteArray payload = QByteArray::fromStdString(body.dump());
    const Json answer = co_await authCall("PUT", QStringLiteral("/user"), Query(), payload, true);
    const AuthUser user = AuthUser::fromJson(answer);
    if (user.id.isEmpty()) {
        throw CloudFailure(QStringLiteral("The cloud service sent no user"));
    }
    // Only a session of the same user is updated; an answer for another id changes nothing
    // locally.
    if (m_session && m_session->user.id == user.id) {
        AuthSession updated = *m_session;
        updated.user = user;
        setSession(updated, AuthChangeEvent::UserUpdated);
        co_await persistSession();
    }
    co_return user;
}

QCoro::Task<Json> SupabaseClient::select(QString table, QStringList columns, Filters filters) {
    // The columns are joined into select=, and each filter adds column=eq.value, which endpoint()
    // then percent-encodes. Example: a filter on id with value 7 adds id=eq.7.
    Query query{{QStringLiteral("select"), columns.join(QLatin1Char(','))}};
    for (const auto& [column, value] : filters) {
        query.append({column, QStringLiteral("eq.") + value});
    }
    const QByteArray body = co_await restCall("GET", table, query, QByteArray(), Headers());
    auto rows = parseJson(body);
    if (!rows || !rows->is_array()) {
        throw CloudFailure(QStringLiteral("The cloud service sent rows that are not a JSON array"));
    }
    co_return *rows;
}

QCoro::Task<std::optional<Json>> SupabaseClient::selectMaybeSingle(QString table, QStringList columns,
                                                                   Filters filters) {
    const Json rows = co_await select(table, columns, filters);
    if (rows.empty()) {
        co_return std::nullopt;
    }
    // More than one row is reported with the same code and message as the service's error for a
    // single-object request.
    if (rows.size() > 1) {
        throw CloudRequestError(QStringLiteral("JSON object requested, multiple (or no) rows returned"), 406,
                                QStringLiteral("PGRST116"),
                                QStringLiteral("The result contains %1 rows").arg(rows.size()), QString());
    }
    co_return rows[0];
}

QCoro::Task<void> SupabaseClient::upsert(QString table, Json rows, QStringList onConflict) {
    const Query query{{QStringLiteral("on_conflict"), onConflict.join(QLatin1Char(','))}};
    // merge-duplicates makes the POST an upsert on the on_conflict columns, and return=minimal
    // asks for no rows in the answer.
    const Headers headers{{QByteArray("Prefer"), QByteArray("resolution=merge-duplicates,return=minimal")}};
    const QByteArray payload = QByteArray::fromStdString(rows.dump());
    co_await restCall("POST", table, query, payload, headers);
}

QCoro::Task<void> SupabaseClient::deleteRows(QString table, Filters filters) {
    Query query;
    // Each filter adds an eq. condition, as in select().
    for (const auto& [column, value] : filters) {
        query.append({column, QStringLiteral("eq.") + value});
    }
    co_await restCall("DELETE", table, query, QByteArray(), Headers());
}

}  // namespace vantor
