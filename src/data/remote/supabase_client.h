#pragma once

#include "core/platform/clock.h"
#include "core/platform/secret_store.h"
#include "core/state/async_wakeup.h"
#include "data/remote/auth_session.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QUrl;

namespace vantor {

// The program's client of the cloud back end: its authentication service
// under "/auth/v1" and its REST tables under "/rest/v1", over Qt Network.
//
// It keeps the signed-in session between runs in a SecretStore (the refresh
// token never goes to the preferences store or a plain file), restores it in
// initialize(), refreshes the access token when less than two minutes are
// left (before a request, and on a timer) and once more when the service
// answers 401. Failures are thrown as CloudAuthError, CloudRequestError or
// CloudFailure (cloud_errors.h).
class SupabaseClient : public QObject {
    Q_OBJECT
public:
    // Equality filters: column, value.
    using Filters = QList<QPair<QString, QString>>;

    static constexpr qint64 kRefreshMarginSeconds = 120;
    // The name under which the session is kept in the SecretStore.
    static QString sessionSecretKey() { return QStringLiteral("cloud-session"); }

    SupabaseClient(QString url, QString publishableKey, std::unique_ptr<SecretStore> secrets,
                   const Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~SupabaseClient() override;

    // Restores the session of the last run. Never throws: a session that
    // cannot be restored leaves the learner signed out.
    QCoro::Task<void> initialize();

    const std::optional<AuthSession>& currentSession() const { return m_session; }

    // Calls `callback` at once with the current state (event InitialSession),
    // then with every change while `context` lives.
    QMetaObject::Connection onAuthStateChange(QObject* context,
                                              std::function<void(const AuthState&)> callback);

    QCoro::Task<SignUpResult> signUp(QString email, QString password, Json metadata);
    QCoro::Task<AuthSession> signInWithPassword(QString email, QString password);
    // Ends the session here in any case; the service is told when it can be reached.
    QCoro::Task<void> signOut();
    // Sets the given keys of the user's metadata (a null removes one); other keys stay.
    QCoro::Task<AuthUser> updateUserMetadata(Json metadata);
    // Trades the refresh token for a new session. Concurrent callers share one exchange.
    QCoro::Task<AuthSession> refreshSession();

    // Rows of `table` matching every filter, as a JSON array of objects.
    QCoro::Task<Json> select(QString table, QStringList columns, Filters filters);
    // At most one row: none when nothing matches; a request error when several do.
    QCoro::Task<std::optional<Json>> selectMaybeSingle(QString table, QStringList columns, Filters filters);
    // One row (an object) or several (an array of objects with the same keys):
    // rows whose `onConflict` values exist are updated in the sent columns,
    // the others inserted.
    QCoro::Task<void> upsert(QString table, Json rows, QStringList onConflict);
    QCoro::Task<void> deleteRows(QString table, Filters filters);

signals:
    void authStateChanged(const vantor::AuthState& state);

private:
    struct Answer {
        int status = 0;
        QByteArray body;
    };
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    using Query = QList<QPair<QString, QString>>;

    QUrl endpoint(const QString& path, const Query& query) const;
    QCoro::Task<Answer> send(QByteArray verb, QUrl url, Headers headers, QByteArray body);
    QCoro::Task<Json> authCall(QByteArray verb, QString path, Query query, QByteArray payload,
                               bool withBearer);
    QCoro::Task<QByteArray> restCall(QByteArray verb, QString table, Query query, QByteArray body,
                                     Headers headers);
    QCoro::Task<void> ensureFreshSession();
    // Installs the session and reports it at once; persistSession() then
    // keeps it in the credential store.
    void setSession(std::optional<AuthSession> session, AuthChangeEvent event);
    QCoro::Task<void> persistSession();
    QCoro::Task<void> refreshInBackground();
    std::optional<AuthSession> sessionFromAnswer(const Json& answer) const;
    void scheduleRefresh();
    qint64 nowSeconds() const;

    QString m_url;
    QString m_key;
    std::unique_ptr<SecretStore> m_secrets;
    const Clock& m_clock;
    QNetworkAccessManager* m_network;
    QTimer m_refreshTimer;
    std::optional<AuthSession> m_session;
    bool m_refreshing = false;
    // Wakes the callers that wait for the refresh exchange under way.
    AsyncWakeup m_refreshDone;
    std::exception_ptr m_lastRefreshFailure;
};

}  // namespace vantor
