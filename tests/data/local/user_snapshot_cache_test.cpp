/*
 * Tests UserSnapshotCache, which keeps one JSON document per scope in the preferences store. Each
 * document holds the user's preferences, attempt summaries and global wrong-book entries. The
 * fixture clears the store before every test and runs save and load through awaitTask against a
 * ManualClock, so saved_at is fixed. The tests cover the exact encoded text, scope trimming, and
 * the fallback of the local scope to older keys. They also cover lenient decoding of wrong-typed
 * values, hostile input, store errors reaching the caller, and whole-file replacement on save,
 * including a child process killed mid-save.
 */
#include "data/local/user_snapshot_cache.h"

#include "core/i18n/language_support.h"
#include "core/platform/preferences_store.h"
#include "core/utils/errors.h"
#include "support/async_test.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <tuple>

namespace vantor {
namespace {

using test::awaitTask;

// The display language the decoder falls back to; decode cases write "<platform>" and the test
// swaps this value in, so the expectations hold on every platform.
const QString kPlatform = LanguageSupport::defaultDisplayLanguageForCurrentPlatform();

// Builds a relaxed-mode summary whose correct count is 39 minus wrong, with one uuid per wrong
// question named "<paperId>-q<i>": wrong = 2 gives correctCount 37 and the uuids "<paperId>-q0"
// and "<paperId>-q1". The completion time carries milliseconds, so a round trip must keep them.
PaperAttemptSummary sampleAttempt(const QString& paperId, int wrong = 2) {
    PaperAttemptSummary a;
    a.paperId = paperId;
    a.mode = PracticeMode::relaxed;
    a.completedAt = QDateTime(QDate(2025, 3, 1), QTime(10, 30, 0, 125), Qt::LocalTime);
    a.totalQuestions = 39;
    a.answeredCount = 37;
    a.correctCount = 39 - wrong;
    for (int i = 0; i < wrong; ++i) {
        a.wrongQuestionUuids.append(QStringLiteral("%1-q%2").arg(paperId).arg(i));
    }
    a.moduleKey = "reading";
    a.weightedScore = 431;
    a.clbLevel = "7";
    a.cefrLevel = "B2";
    return a;
}

// The last wrong time is three days after the first, and the wrong count is 2.
GlobalWrongBookEntry sampleEntry(const QString& uuid) {
    const QDateTime first(QDate(2025, 2, 1), QTime(8, 0), Qt::LocalTime);
    return GlobalWrongBookEntry{uuid, "listening", "test3", first, first.addDays(3), 2};
}

// Two attempts, the second with no wrong questions, and two entries, all derived from the tag, so
// snapshots with different tags compare unequal.
LocalUserSnapshot sampleSnapshot(const QString& tag) {
    return LocalUserSnapshot{UserPreferences{"fr", "zh", false},
                             {sampleAttempt(tag + "-1"), sampleAttempt(tag + "-2", 0)},
                             {sampleEntry(tag + "-u1"), sampleEntry(tag + "-u2")}};
}

class SnapshotCacheTest : public testing::Test {
protected:
    // Clearing and syncing before each test keeps keys from earlier tests or runs out; the key
    // count in the first test depends on this.
    void SetUp() override {
        auto store = openPreferencesStore();
        store->clear();
        store->sync();
    }

    // awaitTask blocks until the task finishes and rethrows its failure, so a throwing save
    // surfaces here.
    void save(const LocalUserSnapshot& s, const QString& scope) {
        awaitTask(m_cache.save(s.attempts, s.wrongBookEntries, s.preferences, scope));
    }
    std::optional<LocalUserSnapshot> load(const QString& scope) { return awaitTask(m_cache.load(scope)); }

    // Writes straight to the store, bypassing the cache, to plant legacy or damaged text; the sync
    // lets a freshly opened handle see it.
    static void storeRaw(const QString& key, const QString& value) {
        auto store = openPreferencesStore();
        store->setValue(key, value);
        store->sync();
    }
    static QString readRaw(const QString& key) { return openPreferencesStore()->value(key).toString(); }

    // The fixed clock supplies saved_at; its 42 milliseconds appear as ".042" in the expected
    // text.
    ManualClock m_clock{QDateTime(QDate(2025, 4, 2), QTime(18, 5, 9, 42), Qt::LocalTime)};
    UserSnapshotCache m_cache{m_clock};
};

TEST_F(SnapshotCacheTest, SavesOneCompactDocumentUnderTheScopedKeyOnly) {
    // Older keys are planted to show that a save leaves them untouched.
    storeRaw("user_snapshot_v1", "old one");
    storeRaw("user_snapshot_v2", "old two");
    // The key uses the trimmed scope, and a blank scope maps to "local"; the expected text below
    // still writes scope_key as the scope was passed, untrimmed.
    const struct {
        const char* scope;
        const char* key;
    } cases[] = {
        {"user:42", "user_snapshot_v2::user:42"},
        {"   ", "user_snapshot_v2::local"},
        {" auth-signed-out ", "user_snapshot_v2::auth-signed-out"},
    };
    LocalUserSnapshot snapshot{
        UserPreferences{"fr", "es", true}, {sampleAttempt("t1", 1)}, {sampleEntry("u1")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scope);
        save(snapshot, c.scope);
        // The document is compact, with no whitespace, and its keys come in a fixed order;
        // saved_at is local time with milliseconds and no zone suffix.
        const QString expected =
            QStringLiteral(R"({"schema_version":2,"saved_at":"2025-04-02T18:05:09.042","scope_key":")") +
            c.scope +
            R"(","preferences":{"target_language":"fr","display_language":"es","listening_auto_play_enabled":true},)"
            R"("attempts":[)" +
            QString::fromStdString(snapshot.attempts.first().toJson().dump()) +
            R"(],"global_wrongbook_entries":[)" +
            QString::fromStdString(snapshot.wrongBookEntries.first().toJson().dump()) + "]}";
        EXPECT_EQ(readRaw(c.key), expected);
    }
    auto store = openPreferencesStore();
    // Five keys: the two planted older keys plus one scoped key for each case.
    EXPECT_EQ(store->allKeys().size(), 5);
    EXPECT_EQ(store->value("user_snapshot_v1").toString(), "old one");
    EXPECT_EQ(store->value("user_snapshot_v2").toString(), "old two");
}

// The document written as text is the one built as JSON values and dumped,
// byte for byte, awkward texts included.
TEST(SnapshotEncoding, IsTheDumpOfTheDocumentBuiltAsJson) {
    // Mixes quotes, a backslash, control characters, non-ASCII text and a code unit with no valid
    // UTF-8 form, so escaping and replacement are exercised.
    const QString awkward = QString::fromUtf16(u"\"quoted\" \\ \n\x01 听力 \U0001F600 \xDE00");
    PaperAttemptSummary attempt = sampleAttempt(awkward, 3);
    GlobalWrongBookEntry entry = sampleEntry(awkward);
    // Converted to UTC so the entry's times differ in time spec; both sides still encode them
    // through toJson.
    entry.lastWrongAt = entry.lastWrongAt.toUTC();
    // Given in UTC, while the expected document renders it as local time, so the encoder must
    // convert.
    const QDateTime savedAt(QDate(2025, 4, 2), QTime(18, 5, 9, 42), Qt::UTC);

    // Two cases: full lists with an ordinary scope, and empty lists with an empty target language
    // and the awkward text as both display language and scope.
    for (const auto& [attempts, entries, preferences, scope] :
         {std::tuple{QList<PaperAttemptSummary>{attempt, sampleAttempt("t2", 0)},
                     QList<GlobalWrongBookEntry>{entry}, UserPreferences{"fr", "ar", false},
                     QStringLiteral("user:42")},
          std::tuple{QList<PaperAttemptSummary>{}, QList<GlobalWrongBookEntry>{},
                     UserPreferences{"", awkward, true}, awkward}}) {
        Json document = Json::object();
        document["schema_version"] = 2;
        document["saved_at"] = json::ss(formatIsoDateTime(savedAt.toLocalTime()));
        document["scope_key"] = json::ss(scope);
        document["preferences"] = Json{{"target_language", json::ss(preferences.targetLanguage)},
                                       {"display_language", json::ss(preferences.displayLanguage)},
                                       {"listening_auto_play_enabled", preferences.listeningAutoPlayEnabled}};
        document["attempts"] = Json::array();
        for (const PaperAttemptSummary& a : attempts) {
            document["attempts"].push_back(a.toJson());
        }
        document["global_wrongbook_entries"] = Json::array();
        for (const GlobalWrongBookEntry& e : entries) {
            document["global_wrongbook_entries"].push_back(e.toJson());
        }
        // Compact dump with the replace handler, so invalid text is substituted rather than
        // throwing; the encoder must produce exactly this string.
        EXPECT_EQ(UserSnapshotCache::encodeSnapshot(attempts, entries, preferences, scope, savedAt),
                  document.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
}

// Three scopes share one store, and a load of " user:2 " is trimmed to the same key as the save;
// an unsaved scope yields nullopt.
TEST_F(SnapshotCacheTest, EachScopeLoadsItsOwnSnapshot) {
    save(sampleSnapshot("mine"), "user:1");
    save(sampleSnapshot("yours"), "user:2");
    save(LocalUserSnapshot{UserPreferences{"fr", "en", true}, {}, {}}, "auth-signed-out");

    EXPECT_EQ(load("user:1"), sampleSnapshot("mine"));
    EXPECT_EQ(load(" user:2 "), sampleSnapshot("yours"));
    EXPECT_EQ(load("auth-signed-out"), (LocalUserSnapshot{UserPreferences{"fr", "en", true}, {}, {}}));
    EXPECT_EQ(load("user:3"), std::nullopt);

    // The last save of a scope wins.
    save(sampleSnapshot("again"), "user:1");
    EXPECT_EQ(load("user:1"), sampleSnapshot("again"));
}

// The v2 document is encoded with an empty scope; the v1 text is a minimal legacy document with
// partial preferences.
TEST_F(SnapshotCacheTest, OnlyTheLocalScopeFallsBackToTheOlderKeys) {
    const QString v2 = QString::fromStdString(
        UserSnapshotCache::encodeSnapshot({sampleAttempt("v2")}, {}, {"fr", "en", true}, "", m_clock.now()));
    const QString v1 = R"({"preferences":{"display_language":"ar"},"attempts":[{"paper_id":"v1"}]})";
    const QString scoped = QString::fromStdString(UserSnapshotCache::encodeSnapshot(
        {sampleAttempt("scoped")}, {}, {"fr", "es", true}, "local", m_clock.now()));

    // A nullopt value means that key is not written at all for the case.
    struct Case {
        const char* name;
        const char* scope;
        std::optional<QString> scopedValue, v2Value, v1Value;
        const char* expectedPaper;  // first attempt's paper id; nullptr for none
    };
    // The lookup order is the scoped key, then user_snapshot_v2, then user_snapshot_v1, and only
    // for scope "local". Blank scoped text counts as absent, but blank v2 text ends the chain
    // without reaching v1. Damaged scoped text gives none with no fallback, and an empty scope
    // gets no fallback.
    const Case cases[] = {
        {"scoped wins", "local", scoped, v2, v1, "scoped"},
        {"v2 when scoped absent", "local", std::nullopt, v2, v1, "v2"},
        {"v2 when scoped blank", "local", QString("  \n "), v2, v1, "v2"},
        {"v1 when v2 absent", "local", std::nullopt, std::nullopt, v1, "v1"},
        {"blank v2 hides v1", "local", std::nullopt, QString(" "), v1, nullptr},
        {"damaged scoped does not fall back", "local", QString("{not json"), v2, v1, nullptr},
        {"other scopes ignore older keys", "user:9", std::nullopt, v2, v1, nullptr},
        {"blank scope is not local", "", std::nullopt, v2, v1, nullptr},
        {"nothing stored", "local", std::nullopt, std::nullopt, std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Each case starts from an empty store; the block releases the handle before the cache
            // loads.
            auto store = openPreferencesStore();
            store->clear();
            if (c.scopedValue)
                store->setValue(UserSnapshotCache::scopedKey(c.scope), *c.scopedValue);
            if (c.v2Value)
                store->setValue("user_snapshot_v2", *c.v2Value);
            if (c.v1Value)
                store->setValue("user_snapshot_v1", *c.v1Value);
            store->sync();
        }
        const std::optional<LocalUserSnapshot> loaded = load(c.scope);
        if (c.expectedPaper == nullptr) {
            EXPECT_EQ(loaded, std::nullopt);
        } else {
            ASSERT_TRUE(loaded.has_value());
            ASSERT_EQ(loaded->attempts.size(), 1);
            EXPECT_EQ(loaded->attempts.first().paperId, c.expectedPaper);
        }
    }
}

// A v1 document has no wrong-book list, and its attempt's wrong count comes from the two listed
// uuids.
TEST_F(SnapshotCacheTest, OldestSnapshotLoadsWithAnEmptyWrongBook) {
    storeRaw(
        "user_snapshot_v1",
        R"({"preferences":{"target_language":"fr","display_language":"zh","listening_auto_play_enabled":false},)"
        R"("attempts":[{"paper_id":"test2","mode":"mock","wrong_question_uuids":["a","b"]}]})");
    const std::optional<LocalUserSnapshot> loaded = load("local");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->preferences, (UserPreferences{"fr", "zh", false}));
    ASSERT_EQ(loaded->attempts.size(), 1);
    EXPECT_EQ(loaded->attempts.first().wrongCount(), 2);
    EXPECT_TRUE(loaded->wrongBookEntries.isEmpty());
}

// A document text, whether it decodes, and the preferences expected; "<platform>" stands for
// kPlatform.
struct DecodeCase {
    const char* name;
    const char* text;
    bool loads;
    UserPreferences preferences;
};

class SnapshotDecoding : public testing::TestWithParam<DecodeCase> {};

// decodeSnapshotRaw is static and parses the text alone, with no store involved.
TEST_P(SnapshotDecoding, ReadsPreferencesWithTheirRules) {
    const DecodeCase& c = GetParam();
    const std::optional<LocalUserSnapshot> decoded =
        UserSnapshotCache::decodeSnapshotRaw(QString::fromUtf8(c.text));
    ASSERT_EQ(decoded.has_value(), c.loads);
    if (c.loads) {
        UserPreferences expected = c.preferences;
        if (expected.displayLanguage == "<platform>") {
            expected.displayLanguage = kPlatform;
        }
        EXPECT_EQ(decoded->preferences, expected);
    }
}

// Splices a preferences object into a minimal document with an empty attempts array through
// literal concatenation.
#define DOC(prefs) R"({"preferences":)" prefs R"(,"attempts":[]})"

// Auto-play is off only for the boolean false; "false", 0, null or a missing key give true. A
// padded upper-case display code is trimmed and lowered ("  ZH " gives "zh"), while "FR", "pt" or
// a number falls back to the platform default. A null target becomes "fr", an empty one stays
// empty, and a number becomes its text. A missing or non-array attempts value, a missing or
// non-object preferences value, a non-object root, bad JSON or trailing text gives no snapshot.
INSTANTIATE_TEST_SUITE_P(
    Cases, SnapshotDecoding,
    testing::Values(
        DecodeCase{"AutoPlayFalse",
                   DOC(R"({"listening_auto_play_enabled":false})"),
                   true,
                   {"fr", "<platform>", false}},
        DecodeCase{"AutoPlayStringFalse",
                   DOC(R"({"listening_auto_play_enabled":"false"})"),
                   true,
                   {"fr", "<platform>", true}},
        DecodeCase{
            "AutoPlayZero", DOC(R"({"listening_auto_play_enabled":0})"), true, {"fr", "<platform>", true}},
        DecodeCase{
            "AutoPlayNull", DOC(R"({"listening_auto_play_enabled":null})"), true, {"fr", "<platform>", true}},
        DecodeCase{"AutoPlayMissing", DOC("{}"), true, {"fr", "<platform>", true}},
        DecodeCase{"DisplayUpperCase", DOC(R"({"display_language":"FR"})"), true, {"fr", "<platform>", true}},
        DecodeCase{"DisplayUnknown", DOC(R"({"display_language":"pt"})"), true, {"fr", "<platform>", true}},
        DecodeCase{"DisplayPadded", DOC(R"({"display_language":"  ZH "})"), true, {"fr", "zh", true}},
        DecodeCase{"DisplayNumber", DOC(R"({"display_language":7})"), true, {"fr", "<platform>", true}},
        DecodeCase{"TargetNull",
                   DOC(R"({"target_language":null,"display_language":"ar"})"),
                   true,
                   {"fr", "ar", true}},
        DecodeCase{"TargetEmptyStaysEmpty", DOC(R"({"target_language":""})"), true, {"", "<platform>", true}},
        DecodeCase{"TargetNumber", DOC(R"({"target_language":12})"), true, {"12", "<platform>", true}},
        DecodeCase{"AttemptsMissing", R"({"preferences":{},"global_wrongbook_entries":[]})", false, {}},
        DecodeCase{"AttemptsNotArray", R"({"preferences":{},"attempts":{}})", false, {}},
        DecodeCase{"AttemptsNull", R"({"preferences":{},"attempts":null})", false, {}},
        DecodeCase{"PreferencesMissing", R"({"attempts":[]})", false, {}},
        DecodeCase{"PreferencesArray", R"({"preferences":[],"attempts":[]})", false, {}},
        DecodeCase{"RootArray", R"([{"preferences":{},"attempts":[]}])", false, {}},
        DecodeCase{"RootString", R"("snapshot")", false, {}},
        DecodeCase{"NotJson", "user_snapshot", false, {}},
        DecodeCase{"Truncated", R"({"preferences":{},"attempts":[{"paper_id":"t)", false, {}},
        DecodeCase{"TrailingGarbage", R"({"preferences":{},"attempts":[]} x)", false, {}}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

// Wrong-typed metadata fields are ignored. Non-object elements are skipped, and a non-numeric
// count becomes 0. A wrong count of -1 becomes 1, and an entry with no uuid gets an empty one.
TEST(SnapshotDecodingElements, SkipsNonObjectElementsAndReadsTheRest) {
    const std::optional<LocalUserSnapshot> decoded = UserSnapshotCache::decodeSnapshotRaw(
        R"({"schema_version":"x","saved_at":5,"scope_key":[],"preferences":{"display_language":"en"},)"
        R"("attempts":[1,"a",null,[],{"paper_id":"p1"},true,{"paper_id":"p2","total_questions":"many"}],)"
        R"("global_wrongbook_entries":[{"question_uuid":"u1","wrong_count":-1},"u2",{},7]})");
    ASSERT_TRUE(decoded.has_value());
    ASSERT_EQ(decoded->attempts.size(), 2);
    EXPECT_EQ(decoded->attempts.at(0).paperId, "p1");
    EXPECT_EQ(decoded->attempts.at(1).totalQuestions, 0);
    ASSERT_EQ(decoded->wrongBookEntries.size(), 2);
    EXPECT_EQ(decoded->wrongBookEntries.at(0).wrongCount, 1);
    EXPECT_EQ(decoded->wrongBookEntries.at(1).questionUuid, "");

    // Unlike attempts, a wrong-book value that is not an array does not reject the document; it
    // just yields no entries.
    for (const char* entries : {R"("global_wrongbook_entries":{})", R"("global_wrongbook_entries":"u1")",
                                R"("global_wrongbook_entries":null)"}) {
        const auto withEntries = UserSnapshotCache::decodeSnapshotRaw(
            QStringLiteral(R"({"preferences":{},"attempts":[{}],)") + entries + "}");
        ASSERT_TRUE(withEntries.has_value()) << entries;
        EXPECT_TRUE(withEntries->wrongBookEntries.isEmpty());
        EXPECT_EQ(withEntries->attempts.size(), 1);
    }
}

// Damaged or hostile texts load as none or with defaults, never crash, and
// leave every other scope's snapshot as it was.
TEST_F(SnapshotCacheTest, HostileTextsNeverCrashOrDisturbOtherScopes) {
    save(sampleSnapshot("safe"), "user:safe");

    // Deep nesting of arrays, of a value inside an attempt, and of objects is refused rather than
    // recursed through. One object with 100000 keys is also refused. Arrays of 300000 elements
    // still load.
    const QString deep = QString(200000, '[') + QString(200000, ']');
    const QString deepInValue =
        R"({"preferences":{},"attempts":[{"paper_id":)" + QString(100000, '[') + QString(100000, ']') + "}]}";
    const QString deepObjects = R"({"preferences":{},"attempts":[)" + QString("{\"a\":").repeated(5000) +
                                "1" + QString("}").repeated(5000) + "]}";
    QString manyKeys = R"({"preferences":{},"attempts":[{)";
    for (int i = 0; i < 100000; ++i) {
        manyKeys += QStringLiteral("\"k%1\":%1,").arg(i);
    }
    manyKeys += R"("paper_id":"p"}]})";
    QString hugeArray = R"({"preferences":{},"attempts":[)";
    hugeArray += QStringLiteral("0,").repeated(300000);
    hugeArray += R"({"paper_id":"p","wrong_question_uuids":[)" + QStringLiteral("\"u\",").repeated(300000) +
                 "\"u\"]}]}";
    // Wrong-typed values everywhere must still decode, with the defaults checked after the loop.
    const QString wrongTypes =
        R"({"preferences":{"target_language":{"a":[1]},"display_language":[["zh"]],"listening_auto_play_enabled":{}},)"
        R"("attempts":[{"paper_id":{"x":1},"mode":[],"completed_at":{},"total_questions":{},"answered_count":[],)"
        R"("correct_count":"1e9","wrong_question_uuids":{"a":1},"module_key":[],"weighted_score":1e300,)"
        R"("clb_level":{},"cefr_level":[]}],"global_wrongbook_entries":[{"question_uuid":[],"first_wrong_at":[],)"
        R"("last_wrong_at":{},"wrong_count":-1e300}]})";
    // Brackets inside a string must not count toward any nesting limit.
    const QString strayQuotes = R"({"preferences":{},"attempts":[],"x":"\"[[[[{{{{\\"})";

    struct Case {
        const char* name;
        QString text;
        bool loads;
    };
    const Case cases[] = {
        {"deep arrays", deep, false},
        {"deep value", deepInValue, false},
        {"deep objects", deepObjects, false},
        {"many keys", manyKeys, false},
        {"huge arrays", hugeArray, true},
        {"wrong types", wrongTypes, true},
        {"brackets in strings", strayQuotes, true},
        {"binary", QString::fromLatin1(QByteArray("\x00\xff\xfe{", 4)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case overwrites the same bad scope, and the safe scope is checked after each one.
        storeRaw(UserSnapshotCache::scopedKey("user:bad"), c.text);
        const std::optional<LocalUserSnapshot> loaded = load("user:bad");
        EXPECT_EQ(loaded.has_value(), c.loads);
        EXPECT_EQ(load("user:safe"), sampleSnapshot("safe"));
    }

    // For wrongTypes, an object paper id becomes its compact JSON text and an unknown mode gives
    // mockExam. A bad time gives epoch 0, and a string count gives 0. A score of 1e300 is clamped
    // to the int maximum, and a wrong count of -1e300 becomes 1.
    const std::optional<LocalUserSnapshot> typed = UserSnapshotCache::decodeSnapshotRaw(wrongTypes);
    ASSERT_TRUE(typed.has_value());
    EXPECT_EQ(typed->preferences.displayLanguage, kPlatform);
    EXPECT_TRUE(typed->preferences.listeningAutoPlayEnabled);
    const PaperAttemptSummary& attempt = typed->attempts.first();
    EXPECT_EQ(attempt.paperId, R"({"x":1})");
    EXPECT_EQ(attempt.mode, PracticeMode::mockExam);
    EXPECT_EQ(attempt.completedAt.toMSecsSinceEpoch(), 0);
    EXPECT_EQ(attempt.correctCount, 0);
    EXPECT_TRUE(attempt.wrongQuestionUuids.isEmpty());
    EXPECT_EQ(attempt.weightedScore, std::numeric_limits<int>::max());
    EXPECT_EQ(typed->wrongBookEntries.first().wrongCount, 1);
}

// A directory put where the store file belongs makes the write fail, and the FileError must pass
// through the save task; the directory is removed so later tests can write again.
TEST_F(SnapshotCacheTest, StoreErrorsDuringASaveReachTheCaller) {
    const QString path = openPreferencesStore()->fileName();
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));  // a directory where the INI file belongs
    EXPECT_THROW(save(sampleSnapshot("lost"), "user:1"), FileError);
    QDir().rmdir(path);
}

// The store is written to a new file that then replaces the old one, so a
// reader (or a crash) never meets a half-written file: a handle opened on the
// old file still reads the old content after the save.
TEST_F(SnapshotCacheTest, SaveReplacesTheStoreFileInOneStep) {
    // The first save makes the file exist; the listing taken now is compared after the second
    // save.
    save(sampleSnapshot("first"), "user:1");
    const QString path = openPreferencesStore()->fileName();
    const QStringList filesBefore = QFileInfo(path).dir().entryList(QDir::Files);

    // This handle is opened before the second save and read only after it.
    QFile held(path);
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    QFile copy(path);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const QByteArray original = copy.readAll();
    ASSERT_TRUE(original.contains("first-1"));

    save(sampleSnapshot("second"), "user:1");

    // The held handle still yields the bytes of the replaced file, so the save did not rewrite
    // that file in place.
    EXPECT_EQ(held.readAll(), original);
    EXPECT_EQ(load("user:1"), sampleSnapshot("second"));
    EXPECT_EQ(QFileInfo(path).dir().entryList(QDir::Files), filesBefore);  // no temporary file left behind
}

// A process killed in the middle of saves leaves a store that still loads:
// every scope holds one complete document, the last one saved or an older one.
constexpr char kChildConfigVariable[] = "VANTOR_SNAPSHOT_CHILD_CONFIG";

// Each attempt carries 20 wrong uuids, so a save of many attempts is large enough for a kill to
// land during it.
LocalUserSnapshot bulkySnapshot(int attempts) {
    LocalUserSnapshot snapshot{UserPreferences{"fr", "en", true}, {}, {}};
    for (int i = 0; i < attempts; ++i) {
        snapshot.attempts.append(sampleAttempt(QStringLiteral("bulk%1").arg(i), 20));
    }
    return snapshot;
}

// Disabled, so it runs only when the parent starts this binary with the disabled-test flag. It
// points the user-scope INI path at the parent's directory and alternates documents of 1000 and
// 400 attempts, so the parent can tell which complete document it reads. It prints "saved" once,
// after the first save, and loops until killed.
TEST(UserSnapshotCrash, DISABLED_ChildSavesUntilKilled) {
    const QByteArray configDir = qgetenv(kChildConfigVariable);
    ASSERT_FALSE(configDir.isEmpty());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromUtf8(configDir));
    UserSnapshotCache cache;
    const LocalUserSnapshot variants[] = {bulkySnapshot(1000), bulkySnapshot(400)};
    for (int round = 0;; ++round) {
        const LocalUserSnapshot& s = variants[round % 2];
        awaitTask(cache.save(s.attempts, s.wrongBookEntries, s.preferences, "local"));
        if (round == 0) {
            std::fputs("saved\n", stdout);
            std::fflush(stdout);
        }
    }
}

TEST_F(SnapshotCacheTest, KillingASavingProcessLeavesCompleteSnapshots) {
    save(sampleSnapshot("other"), "user:other");
    // The child writes to this process's store: the folder above the organisation's.
    const QString orgDir =
        QFileInfo(QFileInfo(openPreferencesStore()->fileName()).absolutePath()).absolutePath();

    // Kill delays are spread so the kill lands at different points of a save.
    for (const int delayMs : {0, 5, 13, 29, 61, 97}) {
        SCOPED_TRACE(delayMs);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kChildConfigVariable, orgDir);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_also_run_disabled_tests",
                     "--gtest_filter=UserSnapshotCrash.DISABLED_ChildSavesUntilKilled"});
        ASSERT_TRUE(child.waitForStarted(10000));
        QByteArray output;
        // Waits until the first complete save is reported or the child has exited, reading output
        // as it arrives.
        ASSERT_TRUE(test::waitUntil(
            [&] {
                output += child.readAllStandardOutput();
                return output.contains("saved") || child.state() == QProcess::NotRunning;
            },
            std::chrono::seconds(60)));
        // A child that exited early fails here, with its error output shown.
        ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardError().toStdString();
        // Polls until the delay has passed, then kills the child.
        QDeadlineTimer wait(delayMs);
        test::waitUntil([&] { return wait.hasExpired(); });
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));

        const std::optional<LocalUserSnapshot> local = load("local");
        ASSERT_TRUE(local.has_value());
        // Only one of the two complete sizes is accepted; a truncated or mixed document would give
        // another count or fail to load.
        EXPECT_TRUE(local->attempts.size() == 1000 || local->attempts.size() == 400)
            << local->attempts.size();
        EXPECT_EQ(load("user:other"), sampleSnapshot("other"));
        // The store file must still parse with no error after the kill.
        EXPECT_EQ(openPreferencesStore()->status(), QSettings::NoError);
    }
}

}  // namespace
}  // namespace vantor
