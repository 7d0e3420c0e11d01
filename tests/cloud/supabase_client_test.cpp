// The program's cloud client against the local back end: accounts, the kept
// session, token refresh, the REST operations and the three kinds of error.

#include "data/remote/supabase_client.h"
#include "data/remote/cloud_errors.h"
#include "stack/devcloud_env.h"
#include "support/async_test.h"
#include "support/log_capture.h"
#include "support/memory_secret_store.h"

#include <gtest/gtest.h>
#include <QTcpServer>
#include <memory>
#include <vector>

namespace vantor::test {
namespace {

// Every account in these tests uses this password; the short-password case shows the service
// rejects anything under six characters.
const QString kPassword = QStringLiteral("secret-123");

// One run of the program's client: its own clock, a credential store that
// may be shared with other runs, and the auth-state events it reported.
struct ClientRun {
    // Each run gets its own empty store unless one is passed in. Passing another run's store
    // models the program starting again on the same machine. project selects a differently
    // configured back end such as "/confirm", and storeAvailable false makes the secret store
    // refuse to keep anything.
    explicit ClientRun(MemorySecretStore::Contents store = std::make_shared<QMap<QString, QString>>(),
                       const QString& project = QString(), bool storeAvailable = true)
        : store(std::move(store)), clock(QDateTime::currentDateTime()) {
        // The clock is a ManualClock that starts at the real current time, so tests can move the
        // client close to token expiry by advancing it instead of waiting.
        client = std::make_unique<SupabaseClient>(
            DevcloudEnv::get().projectUrl(project), DevcloudEnv::get().publishableKey,
            std::make_unique<MemorySecretStore>(this->store, storeAvailable), clock);
        // Subscribing here means every run's event list starts with the InitialSession event that
        // the client gives a new subscriber.
        client->onAuthStateChange(&context, [this](const AuthState& state) { events.push_back(state); });
    }

    // Keeps only the event kinds, so tests can compare sequences without comparing the sessions
    // attached to them.
    std::vector<AuthChangeEvent> eventKinds() const {
        std::vector<AuthChangeEvent> kinds;
        for (const auto& e : events) {
            kinds.push_back(e.event);
        }
        return kinds;
    }

    // If the sign-up gives no session, the test is marked failed and an empty AuthSession is
    // returned so that the caller can carry on.
    AuthSession signUp(const QString& email = uniqueEmail()) {
        SignUpResult result = awaitTask(client->signUp(email, kPassword, Json{{"display_name", "Mia"}}));
        EXPECT_TRUE(result.session.has_value());
        return result.session.value_or(AuthSession{});
    }

    MemorySecretStore::Contents store;
    ManualClock clock;
    QObject context;
    std::unique_ptr<SupabaseClient> client;
    std::vector<AuthState> events;
};

using E = AuthChangeEvent;

// This is a profile row owned by the session's user. A restored session reads it back to prove it
// still has access to its own rows.
Json ownProfileRow(const AuthSession& session, const char* language) {
    return Json{{"user_id", json::ss(session.user.id)},
                {"preferred_display_language", language},
                {"target_language", "fr"}};
}

// Sign-up with a password of at least six characters on the default project returns both a user
// and a session, and the client adopts that session at once.
TEST(SupabaseClient, SignUpWithoutConfirmationSignsInAndKeepsTheSessionInTheCredentialStore) {
    ClientRun run;
    const QString email = uniqueEmail();
    const SignUpResult result =
        awaitTask(run.client->signUp(email, kPassword, Json{{"display_name", "Mia"}}));

    ASSERT_TRUE(result.session.has_value());
    ASSERT_TRUE(result.user.has_value());
    EXPECT_EQ(result.user->email, email);
    EXPECT_EQ(result.user->userMetadata["display_name"], "Mia");
    EXPECT_EQ(run.client->currentSession(), result.session);
    // The InitialSession event comes from the subscription made in the ClientRun constructor,
    // before sign-up, so it carries no session; SignedIn follows it.
    EXPECT_EQ(run.eventKinds(), (std::vector{E::InitialSession, E::SignedIn}));
    EXPECT_FALSE(run.events.front().session.has_value());
    // Exactly one entry is kept, and it contains the refresh token, which is what a later start
    // needs to restore the session.
    ASSERT_EQ(run.store->size(), 1);
    EXPECT_TRUE(run.store->first().contains(result.session->refreshToken));
}

TEST(SupabaseClient, SignUpWithConfirmationRequiredAnswersTheUserWithoutASession) {
    // The "/confirm" project requires address confirmation, so sign-up yields a user with an id
    // but no session, and no SignedIn event.
    ClientRun run(std::make_shared<QMap<QString, QString>>(), QStringLiteral("/confirm"));
    const QString email = uniqueEmail();
    const SignUpResult result =
        awaitTask(run.client->signUp(email, kPassword, Json{{"display_name", "Mia"}}));

    EXPECT_FALSE(result.session.has_value());
    ASSERT_TRUE(result.user.has_value());
    EXPECT_EQ(result.user->email, email);
    EXPECT_FALSE(result.user->id.isEmpty());
    EXPECT_FALSE(run.client->currentSession().has_value());
    EXPECT_EQ(run.eventKinds(), std::vector{E::InitialSession});
    // With no session there is nothing to keep, so the shared store stays empty.
    EXPECT_TRUE(run.store->isEmpty());
    // Signing in has to fail until the address is confirmed. The auth service's message reaches
    // the caller unchanged inside CloudAuthError.
    try {
        awaitTask(run.client->signInWithPassword(email, kPassword));
        ADD_FAILURE() << "signed in before confirming the address";
    } catch (const CloudAuthError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Email not confirmed"));
    }
}

TEST(SupabaseClient, SignInGivesASessionAndTheAuthServiceMessagesReachTheCaller) {
    const QString email = uniqueEmail();
    // A throwaway run with its own store creates the account, so the run below starts with nothing
    // kept and has to sign in.
    ClientRun(std::make_shared<QMap<QString, QString>>()).signUp(email);

    ClientRun run;
    const AuthSession session = awaitTask(run.client->signInWithPassword(email, kPassword));
    EXPECT_EQ(session.user.email, email);
    EXPECT_EQ(run.eventKinds(), (std::vector{E::InitialSession, E::SignedIn}));

    // Each case runs on a fresh ClientRun, so a failure cannot come from a session or state left
    // over by the case before it.
    struct Case {
        const char* name;
        std::function<QCoro::Task<void>(SupabaseClient&)> call;
        QString message;
    } cases[] = {
        {"wrong password",
         [&](SupabaseClient& c) -> QCoro::Task<void> {
             co_await c.signInWithPassword(email, QStringLiteral("wrong-1"));
         },
         QStringLiteral("Invalid login credentials")},
        {"taken address",
         [&](SupabaseClient& c) -> QCoro::Task<void> { co_await c.signUp(email, kPassword, Json::object()); },
         QStringLiteral("User already registered")},
        {"short password",
         [&](SupabaseClient& c) -> QCoro::Task<void> {
             co_await c.signUp(uniqueEmail(), QStringLiteral("12345"), Json::object());
         },
         QStringLiteral("Password should be at least 6 characters.")},
    };
    // A CloudAuthError with the service's exact text passes. Any other std::exception is reported
    // as the wrong kind of failure, and no exception at all is also a failure.
    for (const Case& c : cases) {
        ClientRun other;
        try {
            awaitTask(c.call(*other.client));
            ADD_FAILURE() << c.name << ": no error";
        } catch (const CloudAuthError& error) {
            EXPECT_EQ(error.message(), c.message) << c.name;
        } catch (const std::exception& error) {
            ADD_FAILURE() << c.name << ": not an authentication error: " << error.what();
        }
        // A rejected call must leave the client signed out.
        EXPECT_FALSE(other.client->currentSession().has_value()) << c.name;
    }
}

TEST(SupabaseClient, SignOutEndsTheSessionHereAndAtTheService) {
    ClientRun run;
    run.signUp();
    // The store is copied before sign-out so that a later run can try to resume with the session
    // that was kept.
    const auto keptBefore = std::make_shared<QMap<QString, QString>>(*run.store);

    awaitTask(run.client->signOut());
    EXPECT_FALSE(run.client->currentSession().has_value());
    EXPECT_EQ(run.eventKinds(), (std::vector{E::InitialSession, E::SignedIn, E::SignedOut}));
    EXPECT_FALSE(run.events.back().session.has_value());
    // Signing out also removes the kept entry from the store.
    EXPECT_TRUE(run.store->isEmpty());

    // A copy of the old session, due for refresh, is worthless now.
    ClientRun later(keptBefore);
    // One hour ahead, the old access token is due for refresh. The service has revoked its refresh
    // token, so initialize drops the session and clears the copied store.
    later.clock.advanceMs(3600 * 1000);
    awaitTask(later.client->initialize());
    EXPECT_FALSE(later.client->currentSession().has_value());
    EXPECT_TRUE(later.store->isEmpty());
}

TEST(SupabaseClient, ANewSubscriberFirstReceivesTheCurrentState) {
    ClientRun run;
    const AuthSession session = run.signUp();
    QObject context;
    std::vector<AuthState> seen;
    // The callback runs during the onAuthStateChange call itself, which is why seen already holds
    // one entry before anything is awaited.
    run.client->onAuthStateChange(&context, [&](const AuthState& state) { seen.push_back(state); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].event, E::InitialSession);
    EXPECT_EQ(seen[0].session, session);
    // Later changes still reach this subscriber while its context object is alive.
    awaitTask(run.client->signOut());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].event, E::SignedOut);
}

TEST(SupabaseClient, TheKeptSessionIsRestoredAtTheNextStart) {
    ClientRun first;
    const AuthSession session = first.signUp();
    // The row is written under the first run's session, so a successful read from the second run
    // shows that the restored session has the same rights.
    awaitTask(first.client->upsert(QStringLiteral("user_profiles"), ownProfileRow(session, "zh"),
                                   {QStringLiteral("user_id")}));

    // Sharing the first run's store simulates the next start of the program on the same machine;
    // until initialize runs, the second client has no session.
    ClientRun second(first.store);
    awaitTask(second.client->initialize());
    ASSERT_TRUE(second.client->currentSession().has_value());
    EXPECT_EQ(second.client->currentSession()->user.id, session.user.id);
    // A restored session is announced as InitialSession carrying that session, not as SignedIn.
    EXPECT_EQ(second.events.back().event, E::InitialSession);
    EXPECT_EQ(second.events.back().session, second.client->currentSession());
    const auto row = awaitTask(second.client->selectMaybeSingle(
        QStringLiteral("user_profiles"), {QStringLiteral("preferred_display_language")},
        {{QStringLiteral("user_id"), session.user.id}}));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ((*row)["preferred_display_language"], "zh");
}

TEST(SupabaseClient, AKeptSessionNearItsExpiryIsRefreshedAtStartAndTheNewTokenKept) {
    ClientRun first;
    const AuthSession session = first.signUp();

    ClientRun second(first.store);
    // This moves the clock to 60 seconds before expiry, which is inside the refresh window, so
    // initialize must refresh. For example, with 3600 seconds left the clock moves 3540 seconds
    // ahead.
    second.clock.advanceMs((session.expiresAt - QDateTime::currentSecsSinceEpoch() - 60) * 1000);
    awaitTask(second.client->initialize());
    ASSERT_TRUE(second.client->currentSession().has_value());
    // Each refresh hands out a new refresh token.
    EXPECT_NE(second.client->currentSession()->refreshToken, session.refreshToken);
    // The store now holds the new token in place of the old one.
    EXPECT_TRUE(second.store->first().contains(second.client->currentSession()->refreshToken));

    // The rotated token was kept: a third start can still refresh.
    ClientRun third(second.store);
    third.clock.advanceMs((session.expiresAt - QDateTime::currentSecsSinceEpoch() - 60) * 1000);
    awaitTask(third.client->initialize());
    EXPECT_TRUE(third.client->currentSession().has_value());
}

TEST(SupabaseClient, WithoutACredentialStoreTheSessionIsNotKeptAndADebugLineSaysSo) {
    // The "vantor.cloud" log category is captured to look for the debug line.
    LogCapture log("vantor.cloud");
    // With storeAvailable false, the secret store keeps nothing, but sign-up still works in
    // memory.
    ClientRun first(std::make_shared<QMap<QString, QString>>(), QString(), false);
    first.signUp();
    EXPECT_TRUE(first.client->currentSession().has_value());
    EXPECT_TRUE(log.hasLineStartingWith(QStringLiteral("no credential store available")));
    // The session exists in the client, but the shared map stays empty.
    EXPECT_TRUE(first.store->isEmpty());

    ClientRun second(first.store, QString(), false);
    // A second start with the same unavailable store finds nothing to restore.
    awaitTask(second.client->initialize());
    EXPECT_FALSE(second.client->currentSession().has_value());
}

TEST(SupabaseClient, TheAccessTokenIsRefreshedOnceLessThanTwoMinutesAreLeft) {
    ClientRun run;
    const AuthSession session = run.signUp();
    // This is the number of seconds until the access token expires, measured on the run's own
    // clock.
    const qint64 secondsLeft = session.expiresAt - run.clock.now().toSecsSinceEpoch();
    const auto readProfile = [&] {
        awaitTask(run.client->select(QStringLiteral("user_profiles"), {QStringLiteral("user_id")},
                                     {{QStringLiteral("user_id"), session.user.id}}));
    };

    // At 125 seconds before expiry the token is still outside the 120-second window, so the
    // request is sent with the current token and nothing rotates.
    run.clock.advanceMs((secondsLeft - 125) * 1000);
    readProfile();
    EXPECT_EQ(run.client->currentSession()->refreshToken, session.refreshToken);

    // Ten seconds later only 115 are left, which is inside the window, so the next request
    // refreshes first.
    run.clock.advanceMs(10 * 1000);
    readProfile();
    EXPECT_NE(run.client->currentSession()->refreshToken, session.refreshToken);
    // The refresh happens exactly once and is announced as TokenRefreshed.
    EXPECT_EQ(run.eventKinds(), (std::vector{E::InitialSession, E::SignedIn, E::TokenRefreshed}));
    // The rotated refresh token is written to the store.
    EXPECT_TRUE(run.store->first().contains(run.client->currentSession()->refreshToken));
}

TEST(SupabaseClient, RequestsThatFindTheTokenDueTogetherShareOneRefresh) {
    ClientRun run;
    const AuthSession session = run.signUp();
    // At 60 seconds before expiry, both requests find the token due.
    run.clock.advanceMs((session.expiresAt - run.clock.now().toSecsSinceEpoch() - 60) * 1000);
    const SupabaseClient::Filters own{{QStringLiteral("user_id"), session.user.id}};
    const QStringList columns{QStringLiteral("user_id")};
    // Both start before either is answered; a second exchange of the same
    // (rotating) refresh token would end the session.
    auto first = run.client->select(QStringLiteral("user_profiles"), columns, own);
    auto second = run.client->select(QStringLiteral("user_paper_snapshots"), columns, own);
    EXPECT_NO_THROW(awaitTask(std::move(first)));
    EXPECT_NO_THROW(awaitTask(std::move(second)));
    // There is a single TokenRefreshed event, so the two requests shared one exchange.
    EXPECT_EQ(run.eventKinds(), (std::vector{E::InitialSession, E::SignedIn, E::TokenRefreshed}));
    ASSERT_TRUE(run.client->currentSession().has_value());
    // A further refresh succeeds, which shows the session was not ended by the same refresh token
    // being exchanged twice.
    EXPECT_NO_THROW(awaitTask(run.client->refreshSession()));
}

// A kept session whose access token the service already finds expired while
// this machine's clock says it is fresh (clock skew).
MemorySecretStore::Contents storeWithSkewedSession(const AuthSession& real) {
    // This decodes the token's middle, dot-separated segment with base64url to get its claims as
    // JSON.
    const Json claims = Json::parse(
        QByteArray::fromBase64(real.accessToken.toUtf8().split('.').value(1), QByteArray::Base64UrlEncoding)
            .toStdString());
    Json expired = claims;
    // The claims are given an expiry 30 seconds in the past and signed again with the suite's JWT
    // secret. The service accepts the signature but sees the token as expired.
    expired["exp"] = QDateTime::currentSecsSinceEpoch() - 30;
    AuthSession skewed = real;
    skewed.accessToken = QString::fromUtf8(signJwt(expired, DevcloudEnv::get().jwtSecret));
    // expiresAt claims an hour is left, so the client thinks the token is fresh and sends it
    // without refreshing first.
    skewed.expiresAt = QDateTime::currentSecsSinceEpoch() + 3600;
    auto store = std::make_shared<QMap<QString, QString>>();
    // The session is kept under the client's own key, so initialize restores it as if it had been
    // saved earlier.
    store->insert(SupabaseClient::sessionSecretKey(), QString::fromStdString(skewed.toJson().dump()));
    return store;
}

TEST(SupabaseClient, ARequestAnswered401IsRetriedOnceAfterARefresh) {
    ClientRun first;
    const AuthSession session = first.signUp();

    LogCapture log("vantor.cloud");
    // Log capture starts here, so only the skewed run's lines are checked for secrets.
    ClientRun run(storeWithSkewedSession(session));
    awaitTask(run.client->initialize());
    const QString skewedToken = run.client->currentSession()->accessToken;
    const QString keptRefreshToken = run.client->currentSession()->refreshToken;
    // The first request is answered 401. The client then refreshes and retries once, and the retry
    // returns the rows.
    const Json rows =
        awaitTask(run.client->select(QStringLiteral("user_profiles"), {QStringLiteral("user_id")},
                                     {{QStringLiteral("user_id"), session.user.id}}));
    EXPECT_TRUE(rows.is_array());
    EXPECT_NE(run.client->currentSession()->accessToken, skewedToken);
    EXPECT_NE(run.client->currentSession()->refreshToken, keptRefreshToken);
    EXPECT_EQ(run.events.back().event, E::TokenRefreshed);
    // No log line may contain either access token, either refresh token or the publishable key.
    for (const QString& line : log.lines()) {
        for (const QString& secret :
             {skewedToken, keptRefreshToken, run.client->currentSession()->accessToken,
              run.client->currentSession()->refreshToken, DevcloudEnv::get().publishableKey}) {
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
        }
    }

    // When the refresh token is spent too, the session ends with an authentication error.
    awaitTask(first.client->signOut());
    ClientRun stale(storeWithSkewedSession(session));
    awaitTask(stale.client->initialize());
    // After the 401, the refresh fails as well, so the select throws CloudAuthError instead of
    // retrying again.
    EXPECT_THROW(
        awaitTask(stale.client->select(QStringLiteral("user_profiles"), {QStringLiteral("user_id")}, {})),
        CloudAuthError);
    // The failed refresh ends the session here too, and SignedOut is reported.
    EXPECT_FALSE(stale.client->currentSession().has_value());
    EXPECT_EQ(stale.events.back().event, E::SignedOut);
}

TEST(SupabaseClient, UserMetadataIsMergedKeyByKey) {
    ClientRun run;
    run.signUp();
    // The first update only adds listening_auto_play_enabled.
    awaitTask(run.client->updateUserMetadata(Json{{"listening_auto_play_enabled", false}}));
    // A null value removes display_name, level is added, and the key from the first update
    // survives because keys are merged one by one.
    AuthUser user =
        awaitTask(run.client->updateUserMetadata(Json{{"display_name", nullptr}, {"level", "B2"}}));
    EXPECT_EQ(user.userMetadata, (Json{{"level", "B2"}, {"listening_auto_play_enabled", false}}));
    // The cached session's user receives the same metadata, and the change is announced as
    // UserUpdated.
    EXPECT_EQ(run.client->currentSession()->user.userMetadata, user.userMetadata);
    EXPECT_EQ(run.events.back().event, E::UserUpdated);
}

TEST(SupabaseClient, SelectUpsertAndDeleteWorkOnOwnRowsAndValuesTravelUnchanged) {
    ClientRun run;
    const AuthSession session = run.signUp();
    const QString table = QStringLiteral("user_paper_snapshots");
    // This is the upsert conflict target: rows that share these three values replace one another.
    const QStringList target{QStringLiteral("user_id"), QStringLiteral("module_key"),
                             QStringLiteral("display_id")};
    // The display id and the question ids contain plus signs, spaces, ampersands and equals signs,
    // to check that they are encoded on the way out and come back unchanged.
    const auto row = [&](const char* displayId, int correct) {
        return Json{{"user_id", json::ss(session.user.id)},
                    {"module_key", "reading"},
                    {"display_id", displayId},
                    {"correct_count", correct},
                    {"wrong_question_uuids", Json::array({"q 1", "q+2"})}};
    };
    // The array upsert inserts two rows. The single-row upsert then replaces the first row,
    // raising its correct_count from 3 to 5.
    awaitTask(run.client->upsert(table, Json::array({row("a+b c&d=e", 3), row("t2", 4)}), target));
    awaitTask(run.client->upsert(table, row("a+b c&d=e", 5), target));

    const QStringList columns{QStringLiteral("display_id"), QStringLiteral("correct_count"),
                              QStringLiteral("wrong_question_uuids")};
    const auto found = awaitTask(
        run.client->selectMaybeSingle(table, columns,
                                      {{QStringLiteral("user_id"), session.user.id},
                                       {QStringLiteral("display_id"), QStringLiteral("a+b c&d=e")}}));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, (Json{{"display_id", "a+b c&d=e"},
                            {"correct_count", 5},
                            {"wrong_question_uuids", Json::array({"q 1", "q+2"})}}));
    // "a b c&d=e" differs from the stored id only in a space where the stored one has a plus sign.
    // Finding nothing shows the plus sign was not decoded into a space.
    EXPECT_FALSE(awaitTask(run.client->selectMaybeSingle(
                               table, columns, {{QStringLiteral("display_id"), QStringLiteral("a b c&d=e")}}))
                     .has_value());
    // Without the display_id filter two rows match, and selectMaybeSingle throws CloudRequestError
    // instead of choosing one of them.
    EXPECT_THROW(awaitTask(run.client->selectMaybeSingle(table, columns,
                                                         {{QStringLiteral("user_id"), session.user.id}})),
                 CloudRequestError);

    // After t2 is deleted, an unfiltered select returns one row. Rows that other tests wrote to
    // the same table are not visible to this user.
    awaitTask(run.client->deleteRows(table, {{QStringLiteral("user_id"), session.user.id},
                                             {QStringLiteral("display_id"), QStringLiteral("t2")}}));
    EXPECT_EQ(awaitTask(run.client->select(table, {QStringLiteral("display_id")}, {})).size(), 1u);
}

TEST(SupabaseClient, FailuresComeAsThreeDistinctKinds) {
    ClientRun run;
    const AuthSession session = run.signUp();
    try {
        // Asking for a column the table does not have gives a CloudRequestError carrying the
        // service's code and HTTP status 400.
        awaitTask(run.client->select(QStringLiteral("user_profiles"), {QStringLiteral("nickname")}, {}));
        ADD_FAILURE() << "unknown column accepted";
    } catch (const CloudRequestError& error) {
        EXPECT_EQ(error.code(), QStringLiteral("42703"));
        EXPECT_EQ(error.status(), 400);
    }

    // Listening on a free port and then closing the server leaves a port with nothing behind it,
    // so connections to it are refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString deadUrl = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    // This client has no reachable back end. The connection failure of both a REST call and an
    // auth call surfaces as CloudFailure.
    SupabaseClient offline(deadUrl, DevcloudEnv::get().publishableKey, std::make_unique<MemorySecretStore>());
    EXPECT_THROW(awaitTask(offline.select(QStringLiteral("user_profiles"), {QStringLiteral("user_id")}, {})),
                 CloudFailure);
    EXPECT_THROW(awaitTask(offline.signInWithPassword(uniqueEmail(), kPassword)), CloudFailure);
}

}  // namespace
}  // namespace vantor::test
