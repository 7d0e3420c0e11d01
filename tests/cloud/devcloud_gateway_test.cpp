// The local back end's wire protocol and its security, spoken to directly over
// HTTP (the program's client would refresh, retry and classify on its own).

#include "stack/devcloud_env.h"
#include "stack/http_probe.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <functional>

namespace vantor::test {
namespace {

// An account as the tests use it. `signUp` leaves `sessionId` empty; only the refusal test fills
// it from the access token.
struct Account {
    QString id;
    QByteArray accessToken;
    QByteArray refreshToken;
    QString sessionId;
};

// Shared settings for the running local back end. Every helper below takes its URLs and keys from
// here.
const DevcloudEnv& env() {
    return DevcloudEnv::get();
}

// Appends the publishable key and a JSON content type to the given headers. A request with only
// these carries no user token.
HeaderList withKey(HeaderList headers = {}) {
    headers.append({QByteArray("apikey"), env().publishableKey.toUtf8()});
    headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
    return headers;
}

// Adds the account's access token as a bearer header before the key headers, so the request acts
// for that account.
HeaderList as(const Account& account, HeaderList headers = {}) {
    headers.append({QByteArray("Authorization"), "Bearer " + account.accessToken});
    return withKey(headers);
}

// Builds a REST URL for the default project or for a named one, such as /legacy in the error
// cases.
QString rest(const QString& pathAndQuery, const QString& project = QString()) {
    return env().projectUrl(project) + QStringLiteral("/rest/v1/") + pathAndQuery;
}

QString auth(const QString& pathAndQuery, const QString& project = QString()) {
    return env().projectUrl(project) + QStringLiteral("/auth/v1/") + pathAndQuery;
}

// Percent-encodes a filter value so that quotes, spaces and plus signs reach the server as part of
// the value.
QString enc(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Creates an account with a unique email and takes its id and both tokens from the signup answer.
// A non-200 answer is reported, but the caller carries on with empty fields.
Account signUp(const QString& password = QStringLiteral("secret-123"), const QString& project = QString()) {
    const Json body = {{"email", json::ss(uniqueEmail())},
                       {"password", json::ss(password)},
                       {"data", {{"display_name", "Learner"}}}};
    const HttpResult answer = httpExchange("POST", auth(QStringLiteral("signup"), project), withKey(),
                                           QByteArray::fromStdString(body.dump()));
    EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
    Account account;
    account.id = json::textForm(answer.json["user"], "id");
    account.accessToken = json::textForm(answer.json, "access_token").toUtf8();
    account.refreshToken = json::textForm(answer.json, "refresh_token").toUtf8();
    return account;
}

// One listening attempt row that uses the display id as its paper id too. `owner` sets `user_id`,
// so a test can write a row in another account's name.
Json attemptRow(const Account& owner, const QString& displayId) {
    return Json{{"user_id", json::ss(owner.id)},
                {"module_key", "listening"},
                {"display_id", json::ss(displayId)},
                {"paper_id", json::ss(displayId)},
                {"mode", "mock"},
                {"submitted_at", "2025-03-01T10:00:00.000"},
                {"wrong_question_uuids", Json::array({"q1"})}};
}

// Upserts rows as `owner`, merging on the user, module and display id. Any answer other than 201
// is a fatal failure inside this helper.
void upsertAttempts(const Account& owner, const Json& rows) {
    const HttpResult answer = httpExchange(
        "POST", rest(QStringLiteral("user_paper_snapshots?on_conflict=user_id,module_key,display_id")),
        as(owner, {{"Prefer", "resolution=merge-duplicates"}}), QByteArray::fromStdString(rows.dump()));
    ASSERT_EQ(answer.status, 201) << answer.body.toStdString();
}

// Lists the display ids `reader` can see, optionally narrowed by a filter that must start with
// `&`. The list is sorted so that comparisons ignore the server's row order.
QStringList displayIdsVisibleTo(const Account& reader, const QString& filter = QString()) {
    const HttpResult answer = httpExchange(
        "GET", rest(QStringLiteral("user_paper_snapshots?select=display_id") + filter), as(reader));
    EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
    QStringList ids;
    for (const Json& row : answer.json) {
        ids.append(json::textForm(row, "display_id"));
    }
    ids.sort();
    return ids;
}

TEST(DevcloudGateway, AnAccountCanNeitherReadNorChangeNorDeleteAnotherAccountsRows) {
    const Account a = signUp();
    const Account b = signUp();
    upsertAttempts(b, Json::array({attemptRow(b, QStringLiteral("test1"))}));
    const Json bProfile = {
        {"user_id", json::ss(b.id)}, {"preferred_display_language", "zh"}, {"target_language", "fr"}};
    ASSERT_EQ(httpExchange("POST", rest(QStringLiteral("user_profiles?on_conflict=user_id")),
                           as(b, {{"Prefer", "resolution=merge-duplicates"}}),
                           QByteArray::fromStdString(bProfile.dump()))
                  .status,
              201);

    // Read: even asking for B's rows by id shows A nothing.
    EXPECT_TRUE(displayIdsVisibleTo(a, QStringLiteral("&user_id=eq.") + b.id).isEmpty());
    // As A, filtering by B's id gives an empty array rather than an error.
    EXPECT_EQ(
        httpExchange("GET", rest(QStringLiteral("user_profiles?select=user_id&user_id=eq.") + b.id), as(a))
            .body,
        "[]");

    // Change: writing rows under B's id is refused, by insert and by update.
    const Json takeOver = {
        {"user_id", json::ss(b.id)}, {"preferred_display_language", "en"}, {"target_language", "fr"}};
    // An upsert that names B's user id is refused with 403, both for profiles and for attempts.
    HttpResult refused = httpExchange("POST", rest(QStringLiteral("user_profiles?on_conflict=user_id")),
                                      as(a, {{"Prefer", "resolution=merge-duplicates"}}),
                                      QByteArray::fromStdString(takeOver.dump()));
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.json["code"], "42501");
    refused = httpExchange(
        "POST", rest(QStringLiteral("user_paper_snapshots?on_conflict=user_id,module_key,display_id")),
        as(a, {{"Prefer", "resolution=merge-duplicates"}}),
        QByteArray::fromStdString(Json::array({attemptRow(b, QStringLiteral("test1"))}).dump()));
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.json["code"], "42501");

    // Delete: the request succeeds and removes nothing of B's.
    EXPECT_EQ(
        httpExchange("DELETE", rest(QStringLiteral("user_paper_snapshots?user_id=eq.") + b.id), as(a)).status,
        204);
    EXPECT_EQ(httpExchange("DELETE", rest(QStringLiteral("user_profiles?user_id=eq.") + b.id), as(a)).status,
              204);

    // Read back as B: the attempt and the zh display language are unchanged, which proves the two
    // 204 deletes removed nothing.
    EXPECT_EQ(displayIdsVisibleTo(b), QStringList{QStringLiteral("test1")});
    const HttpResult profile = httpExchange(
        "GET", rest(QStringLiteral("user_profiles?select=preferred_display_language&user_id=eq.") + b.id),
        as(b));
    ASSERT_EQ(profile.json.size(), 1u);
    EXPECT_EQ(profile.json[0]["preferred_display_language"], "zh");
}

struct RefusalCase {
    const char* name;
    // What the request carries, given a valid signed-in account.
    std::function<HeaderList(const Account&)> headers;
    bool authService;  // GET /auth/v1/user instead of GET /rest/v1/user_profiles
    int status;
    const char* code;  // REST "code" or auth "error_code"; "" for the key gateway
};

// Signs a token for the account with the given expiry and secret. It claims to be issued two hours
// ago, so only `exp` decides whether it has expired.
QByteArray tokenWith(const Account& account, qint64 expiresAt, const QByteArray& secret) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    return signJwt(Json{{"aud", "authenticated"},
                        {"exp", expiresAt},
                        {"iat", now - 7200},
                        {"sub", json::ss(account.id)},
                        {"role", "authenticated"},
                        {"session_id", json::ss(account.sessionId)}},
                   secret);
}

// Bearer headers for a raw token, plus the key headers.
HeaderList bearer(const QByteArray& token) {
    return withKey({{"Authorization", "Bearer " + token}});
}

// Each case changes one thing about an otherwise valid request: no token, a token signed with
// another secret, an expired token, an unsigned token, or a missing or wrong publishable key.
const RefusalCase kRefusals[] = {
    {"RestWithoutToken", [](const Account&) { return withKey(); }, false, 401, "42501"},
    {"RestWithForeignSecret",
     [](const Account& a) {
         // Signed with a secret other than the environment's, and valid for ten more minutes.
         return bearer(
             tokenWith(a, QDateTime::currentSecsSinceEpoch() + 600, "another-secret-another-secret-another"));
     },
     false, 401, "PGRST301"},
    {"RestWithExpiredToken",
     [](const Account& a) {
         // Correctly signed, but expired sixty seconds ago.
         return bearer(tokenWith(a, QDateTime::currentSecsSinceEpoch() - 60, env().jwtSecret));
     },
     false, 401, "PGRST301"},
    {"RestWithUnsignedToken",
     [](const Account& a) {
         // Keeps the signed payload, swaps the header for one that declares no algorithm, and
         // leaves the signature empty after the final dot.
         QByteArray token = tokenWith(a, QDateTime::currentSecsSinceEpoch() + 600, env().jwtSecret);
         const QByteArray none =
             QByteArray(R"({"alg":"none","typ":"JWT"})")
                 .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
         // `mid` takes the text from the first dot up to the last one. For h.p.s that is .p,
         // giving a header, the payload and an empty signature.
         return bearer(none + token.mid(token.indexOf('.'), token.lastIndexOf('.') - token.indexOf('.')) +
                       ".");
     },
     false, 401, "PGRST301"},
    {"RestWithoutApiKey",
     [](const Account& a) {
         // Sends no apikey header at all; as the empty code shows, the key gateway refuses this
         // case.
         return HeaderList{{"Authorization", "Bearer " + a.accessToken}};
     },
     false, 401, ""},
    {"RestWithWrongApiKey",
     [](const Account& a) {
         return HeaderList{{"apikey", "sb_publishable_wrong"}, {"Authorization", "Bearer " + a.accessToken}};
     },
     false, 401, ""},
    {"AuthWithoutToken", [](const Account&) { return withKey(); }, true, 401, "no_authorization"},
    {"AuthWithForeignSecret",
     [](const Account& a) {
         return bearer(
             tokenWith(a, QDateTime::currentSecsSinceEpoch() + 600, "another-secret-another-secret-another"));
     },
     true, 403, "bad_jwt"},
    {"AuthWithExpiredToken",
     [](const Account& a) {
         return bearer(tokenWith(a, QDateTime::currentSecsSinceEpoch() - 60, env().jwtSecret));
     },
     true, 403, "bad_jwt"},
    {"AuthWithoutApiKey",
     [](const Account& a) {
         return HeaderList{{"Authorization", "Bearer " + a.accessToken}};
     },
     true, 401, ""},
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class DevcloudRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Signs up an account, reads its session id from the access token, and sends the case's headers
// either to the auth user endpoint or to a profile query.
TEST_P(DevcloudRefusal, IsRefusedWithTheServiceStatusAndCode) {
    const RefusalCase& c = GetParam();
    const Account account = signUp();
    // The session id sits in the access token's claims.
    const QByteArray claims =
        QByteArray::fromBase64(account.accessToken.split('.').value(1), QByteArray::Base64UrlEncoding);
    Account withSession = account;
    withSession.sessionId = json::textForm(Json::parse(claims.toStdString()), "session_id");

    const QString url = c.authService
                            ? auth(QStringLiteral("user"))
                            : rest(QStringLiteral("user_profiles?select=user_id&user_id=eq.") + account.id);
    const HttpResult answer = httpExchange("GET", url, c.headers(withSession));
    EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
    // Key-gateway refusals carry only a message. Auth refusals carry `error_code` plus the status
    // repeated as `code`, and REST refusals carry their own code.
    if (std::string(c.code).empty()) {
        EXPECT_TRUE(answer.json.contains("message")) << answer.body.toStdString();
    } else if (c.authService) {
        EXPECT_EQ(answer.json["error_code"], c.code);
        EXPECT_EQ(answer.json["code"], c.status);
    } else {
        EXPECT_EQ(answer.json["code"], c.code);
    }
}

INSTANTIATE_TEST_SUITE_P(Credentials, DevcloudRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DevcloudGateway, FilterValuesAndNamesCarryingSqlAreOnlyValuesOrUnknownNames) {
    const Account a = signUp();
    const QString quoteTrick = QStringLiteral("x' or '1'='1");
    const QString dropTrick = QStringLiteral("p1'; delete from public.user_paper_snapshots; --");
    // One display id is the quote string itself, so a literal match has a row to find.
    upsertAttempts(a, Json::array({attemptRow(a, QStringLiteral("p1")), attemptRow(a, quoteTrick)}));

    EXPECT_EQ(displayIdsVisibleTo(a, QStringLiteral("&display_id=eq.") + enc(quoteTrick)),
              QStringList{quoteTrick});
    // The id that holds a statement matches no row.
    EXPECT_TRUE(displayIdsVisibleTo(a, QStringLiteral("&display_id=eq.") + enc(dropTrick)).isEmpty());
    // Deleting by that value answers 204, and the next check shows it removed nothing.
    EXPECT_EQ(
        httpExchange("DELETE", rest(QStringLiteral("user_paper_snapshots?display_id=eq.") + enc(dropTrick)),
                     as(a))
            .status,
        204);
    EXPECT_EQ(displayIdsVisibleTo(a), (QStringList{QStringLiteral("p1"), quoteTrick}));

    // Names are looked up in the catalogue: SQL in their place is an unknown column.
    for (const QString& query :
         {QStringLiteral("user_paper_snapshots?select=") + enc(QStringLiteral("display_id,(select 1)")),
          QStringLiteral("user_paper_snapshots?") + enc(QStringLiteral("user_id) or (1=1")) +
              QStringLiteral("=eq.x")}) {
        // In both queries, SQL placed where a column name goes must be rejected as an unknown
        // column.
        const HttpResult answer = httpExchange("GET", rest(query), as(a));
        EXPECT_EQ(answer.status, 400) << query.toStdString();
        EXPECT_EQ(answer.json["code"], "42703") << query.toStdString();
    }
}

TEST(DevcloudGateway, APlusInAFilterValueIsASpaceAndAnEncodedPlusIsAPlus) {
    const Account a = signUp();
    // Both ids are stored, so each query form has exactly one row it could match.
    upsertAttempts(a,
                   Json::array({attemptRow(a, QStringLiteral("a+b")), attemptRow(a, QStringLiteral("a b"))}));
    // An unencoded plus in a query value is read as a space, so it finds "a b".
    EXPECT_EQ(displayIdsVisibleTo(a, QStringLiteral("&display_id=eq.a+b")),
              QStringList{QStringLiteral("a b")});
    // Percent-encoded, the plus reaches the filter as a plus.
    EXPECT_EQ(displayIdsVisibleTo(a, QStringLiteral("&display_id=eq.a%2Bb")),
              QStringList{QStringLiteral("a+b")});
}

struct RestErrorCase {
    const char* name;
    const char* verb;
    const char* project;
    const char* pathAndQuery;  // "{id}" stands for the caller's user id
    const char* body;          // "{id}" likewise
    HeaderList extraHeaders;
    int status;
    const char* code;
};

// Requests against the current schema, and against the older one under /legacy, each paired with
// the status and code expected back. In MixedRowKeys the second row lacks `display_id`.
// ObjectWantedButNoRow expects no profile row for a fresh account.
const RestErrorCase kRestErrors[] = {
    {"UnknownSelectColumn", "GET", "", "user_profiles?select=user_id,nickname", "", {}, 400, "42703"},
    {"UnknownFilterColumn", "GET", "", "user_profiles?select=user_id&nickname=eq.x", "", {}, 400, "42703"},
    {"UnknownBodyColumn",
     "POST",
     "",
     "user_profiles?on_conflict=user_id",
     R"({"user_id":"{id}","nickname":"x"})",
     {{"Prefer", "resolution=merge-duplicates"}},
     400,
     "PGRST204"},
    {"ConflictTargetWithoutConstraint",
     "POST",
     "",
     "user_profiles?on_conflict=target_language",
     R"({"user_id":"{id}","target_language":"fr"})",
     {{"Prefer", "resolution=merge-duplicates"}},
     400,
     "42P10"},
    {"ObjectWantedButNoRow",
     "GET",
     "",
     "user_profiles?select=user_id&user_id=eq.{id}",
     "",
     {{"Accept", "application/vnd.pgrst.object+json"}},
     406,
     "PGRST116"},
    {"MixedRowKeys",
     "POST",
     "",
     "user_paper_snapshots?on_conflict=user_id,module_key,display_id",
     R"([{"user_id":"{id}","module_key":"reading","display_id":"t1"},{"user_id":"{id}","module_key":"reading"}])",
     {{"Prefer", "resolution=merge-duplicates"}},
     400,
     "PGRST102"},
    {"UnknownTable", "GET", "", "user_secrets?select=*", "", {}, 404, "PGRST205"},
    {"OlderSchemaHasNoModuleKey",
     "GET",
     "/legacy",
     "user_paper_snapshots?select=module_key,display_id",
     "",
     {},
     400,
     "42703"},
    {"OlderSchemaHasNoAutoPlayColumn",
     "POST",
     "/legacy",
     "user_profiles?on_conflict=user_id",
     R"({"user_id":"{id}","listening_auto_play_enabled":true})",
     {{"Prefer", "resolution=merge-duplicates"}},
     400,
     "PGRST204"},
    {"OlderSchemaHasOlderConflictTarget",
     "POST",
     "/legacy",
     "user_paper_snapshots?on_conflict=user_id,module_key,display_id",
     R"([{"user_id":"{id}","paper_display_id":"t1"}])",
     {{"Prefer", "resolution=merge-duplicates"}},
     400,
     "42703"},
};

void PrintTo(const RestErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class DevcloudRestError : public ::testing::TestWithParam<RestErrorCase> {};

TEST_P(DevcloudRestError, AnswersWithTheHostedStatusAndCode) {
    // Signs up on the case's project, then puts the new account's id in place of {id} in both the
    // path and the body.
    const RestErrorCase& c = GetParam();
    const Account account = signUp(QStringLiteral("secret-123"), QString::fromUtf8(c.project));
    const QString path = QString::fromUtf8(c.pathAndQuery).replace(QStringLiteral("{id}"), account.id);
    const QByteArray body = QByteArray(c.body).replace("{id}", account.id.toUtf8());
    const HttpResult answer =
        httpExchange(c.verb, rest(path, QString::fromUtf8(c.project)), as(account, c.extraHeaders), body);
    EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
    EXPECT_EQ(answer.json["code"], c.code) << answer.body.toStdString();
    // Every REST error body must also carry details, hint and message.
    for (const char* key : {"details", "hint", "message"}) {
        EXPECT_TRUE(answer.json.contains(key)) << key;
    }
}

INSTANTIATE_TEST_SUITE_P(Requests, DevcloudRestError, ::testing::ValuesIn(kRestErrors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DevcloudGateway, UpsertUpdatesOnlyTheSentColumnsAndAnObjectAnswerNeedsExactlyOneRow) {
    const Account a = signUp();
    const auto post = [&](const Json& row) {
        return httpExchange("POST", rest(QStringLiteral("user_profiles?on_conflict=user_id")),
                            as(a, {{"Prefer", "resolution=merge-duplicates"}}),
                            QByteArray::fromStdString(row.dump()));
    };
    // Creates the profile with a display name and a target language.
    ASSERT_EQ(post({{"user_id", json::ss(a.id)}, {"display_name", "Mia"}, {"target_language", "fr"}}).status,
              201);
    // Sends no display name, so the row keeps the name from the first upsert.
    ASSERT_EQ(
        post({{"user_id", json::ss(a.id)}, {"target_language", "de"}, {"listening_auto_play_enabled", false}})
            .status,
        201);
    // The object media type returns a single JSON object instead of an array, and fails unless
    // exactly one row matches.
    const HttpResult row = httpExchange(
        "GET",
        rest(
            QStringLiteral(
                "user_profiles?select=display_name,target_language,listening_auto_play_enabled&user_id=eq.") +
            a.id),
        as(a, {{"Accept", "application/vnd.pgrst.object+json"}}));
    ASSERT_EQ(row.status, 200) << row.body.toStdString();
    EXPECT_EQ(
        row.json,
        (Json{{"display_name", "Mia"}, {"target_language", "de"}, {"listening_auto_play_enabled", false}}));
}

TEST(DevcloudGateway, AuthErrorsCarryTheServiceStatusesAndCodes) {
    // Registered first, so that later cases can hit a taken address and a wrong password for it.
    const QString email = uniqueEmail();
    const auto call = [](const QString& path, const Json& body, const QString& project = QString()) {
        return httpExchange("POST", auth(path, project), withKey(), QByteArray::fromStdString(body.dump()));
    };
    ASSERT_EQ(call(QStringLiteral("signup"), {{"email", json::ss(email)}, {"password", "secret-1"}}).status,
              200);

    // The requests are sent while the array is initialised, one after another in the listed order.
    struct Case {
        const char* name;
        HttpResult answer;
        int status;
        const char* errorCode;
    } cases[] = {
        {"taken address",
         call(QStringLiteral("signup"), {{"email", json::ss(email)}, {"password", "secret-2"}}), 422,
         "user_already_exists"},
        {"short password",
         call(QStringLiteral("signup"), {{"email", json::ss(uniqueEmail())}, {"password", "12345"}}), 422,
         "weak_password"},
        {"wrong password",
         call(QStringLiteral("token?grant_type=password"),
              {{"email", json::ss(email)}, {"password", "secret-9"}}),
         400, "invalid_credentials"},
        {"unknown address",
         call(QStringLiteral("token?grant_type=password"),
              {{"email", json::ss(uniqueEmail())}, {"password", "secret-1"}}),
         400, "invalid_credentials"},
        {"unknown refresh token",
         call(QStringLiteral("token?grant_type=refresh_token"), {{"refresh_token", "nope"}}), 400,
         "refresh_token_not_found"},
    };
    // Auth errors carry `error_code`, the HTTP status repeated as a numeric `code`, and a `msg`
    // string.
    for (const Case& c : cases) {
        EXPECT_EQ(c.answer.status, c.status) << c.name << ": " << c.answer.body.toStdString();
        EXPECT_EQ(c.answer.json["error_code"], c.errorCode) << c.name;
        EXPECT_EQ(c.answer.json["code"], c.status) << c.name;
        EXPECT_TRUE(c.answer.json["msg"].is_string()) << c.name;
    }
}

TEST(DevcloudGateway, RefreshTokensRotateAndAReusedOneEndsTheSession) {
    const Account a = signUp();
    const auto refresh = [](const QByteArray& token) {
        return httpExchange("POST", auth(QStringLiteral("token?grant_type=refresh_token")), withKey(),
                            QByteArray::fromStdString(Json{{"refresh_token", token.toStdString()}}.dump()));
    };
    // A refresh returns a new refresh token for the same user.
    const HttpResult first = refresh(a.refreshToken);
    ASSERT_EQ(first.status, 200) << first.body.toStdString();
    const QByteArray next = json::textForm(first.json, "refresh_token").toUtf8();
    EXPECT_NE(next, a.refreshToken);
    EXPECT_EQ(json::textForm(first.json["user"], "id"), a.id);

    // Presenting the old token again is refused, and that reuse also invalidates the rotated
    // token.
    const HttpResult reused = refresh(a.refreshToken);
    EXPECT_EQ(reused.status, 400);
    EXPECT_EQ(reused.json["error_code"], "refresh_token_already_used");
    // Someone replayed a spent token: the rotated one dies with the session.
    EXPECT_EQ(refresh(next).status, 400);
}

TEST(DevcloudGateway, SignOutEndsTheSessionForTheAuthServiceAndItsRefreshTokens) {
    const Account a = signUp();
    // After logout, the still-unexpired access token is refused by the auth service.
    EXPECT_EQ(httpExchange("POST", auth(QStringLiteral("logout")), as(a)).status, 204);
    const HttpResult user = httpExchange("GET", auth(QStringLiteral("user")), as(a));
    EXPECT_EQ(user.status, 403);
    EXPECT_EQ(user.json["error_code"], "session_not_found");
    // The refresh token from signup is no longer accepted after logout.
    EXPECT_EQ(
        httpExchange("POST", auth(QStringLiteral("token?grant_type=refresh_token")), withKey(),
                     QByteArray::fromStdString(Json{{"refresh_token", a.refreshToken.toStdString()}}.dump()))
            .status,
        400);
}

// Runs SQL through psql as postgres against the vantor database. The SQL goes in on standard
// input, and the trimmed output is returned.
QString psql(const QString& sql, const QStringList& variables = {}) {
    QProcess process;
    // `-X` skips the startup file, and `-At` prints bare unaligned rows without headers or
    // footers.
    QStringList args{QStringLiteral("-X"), QStringLiteral("-At"),
                     QStringLiteral("-h"), env().pgHost,
                     QStringLiteral("-p"), env().pgPort,
                     QStringLiteral("-U"), QStringLiteral("postgres"),
                     QStringLiteral("-d"), QStringLiteral("vantor")};
    // Each `name=value` becomes a psql variable. The SQL refers to it as :'name', so psql quotes
    // the value itself.
    for (const QString& variable : variables) {
        args << QStringLiteral("-v") << variable;
    }
    process.start(env().pgBin + QStringLiteral("/psql"), args);
    process.write(sql.toUtf8());
    process.closeWriteChannel();
    // Waits up to ten seconds for psql to finish.
    EXPECT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

TEST(DevcloudGateway, PasswordsAndTokensAreNeitherStoredNorLoggedInTheClear) {
    // Includes the current millisecond time, so the password cannot occur by chance in the
    // database or the log.
    const QString password = QStringLiteral("Distinctive-%1").arg(QDateTime::currentMSecsSinceEpoch());
    const Account a = signUp(password);
    ASSERT_FALSE(a.refreshToken.isEmpty());

    // Reads the new user's stored password field, with the id passed in as a psql variable.
    const QString hash = psql(QStringLiteral("select encrypted_password from auth.users where id = :'id';"),
                              {QStringLiteral("id=") + a.id});
    EXPECT_TRUE(hash.startsWith(QLatin1String("$2"))) << "not a bcrypt hash: " << hash.toStdString();
    EXPECT_FALSE(hash.contains(password));
    // No stored token hash equals the raw refresh token.
    EXPECT_EQ(psql(QStringLiteral("select count(*) from auth.refresh_tokens where token_hash = :'t';"),
                   {QStringLiteral("t=") + QString::fromUtf8(a.refreshToken)}),
              QStringLiteral("0"));

    // The server log sits in the same directory as the file named by `VANTOR_DEVCLOUD_ENV`.
    QFile log(QFileInfo(qEnvironmentVariable("VANTOR_DEVCLOUD_ENV"))
                  .dir()
                  .filePath(QStringLiteral("devcloud.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    // Confirms the log recorded the signup, so an empty or wrong log cannot pass the checks below.
    EXPECT_TRUE(text.contains("POST /auth/v1/signup 200"));
    // The log must contain none of the password, the two tokens, the signing secret or the
    // publishable key.
    for (const QByteArray& secret :
         {password.toUtf8(), a.accessToken, a.refreshToken, env().jwtSecret, env().publishableKey.toUtf8()}) {
        EXPECT_FALSE(text.contains(secret));
    }
}

}  // namespace
}  // namespace vantor::test
