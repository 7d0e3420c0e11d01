// The sync service against the local back end: the full sync with its merge
// rules, the older table forms, module resets, the user scopes, and the guard
// against overlapping syncs.

#include "core/platform/preferences_store.h"
#include "data/remote/cloud_errors.h"
#include "stack/sync_rig.h"

#include <gtest/gtest.h>

namespace vantor::test {
namespace {

// These are the profile table and the attempts table that the sync reads and writes.
const QString kProfiles = QStringLiteral("user_profiles");
const QString kAttempts = QStringLiteral("user_paper_snapshots");

// Builds a cloud attempt with every column filled in. Its scores (321, "7", "B2") differ from what
// attempt() gives (correct × 10, "5", "B1"), so a pulled row can be recognised by them.
Json cloudAttempt(const char* module, const char* paper, const char* submittedAt, int correct) {
    return Json{{"module_key", module},
                {"display_id", paper},
                {"paper_id", paper},
                {"mode", "relaxed"},
                {"submitted_at", submittedAt},
                {"total_questions", 10},
                {"answered_count", 10},
                {"correct_count", correct},
                {"wrong_question_uuids", Json::array({"c1"})},
                {"weighted_score", 321},
                {"clb_level", "7"},
                {"cefr_level", "B2"}};
}

// What the account holds after a sync, read as another machine would.
struct CloudState {
    Json profile;  // preferred_display_language, target_language, listening_auto_play_enabled
    QStringList attempts;
};

// Reads the profile and the attempts with a user filter, as another machine would. A missing
// profile becomes null Json, which then cannot equal any expected profile.
CloudState readCloud(SupabaseClient& client, const QString& userId) {
    CloudState state;
    const SupabaseClient::Filters byUser{{QStringLiteral("user_id"), userId}};
    state.profile = awaitTask(client.selectMaybeSingle(kProfiles,
                                                       {QStringLiteral("preferred_display_language"),
                                                        QStringLiteral("target_language"),
                                                        QStringLiteral("listening_auto_play_enabled")},
                                                       byUser))
                        .value_or(Json());
    const Json rows = awaitTask(client.select(
        kAttempts,
        {QStringLiteral("module_key"), QStringLiteral("display_id"), QStringLiteral("correct_count")},
        byUser));
    for (const Json& row : rows) {
        state.attempts.append(QStringLiteral("%1::%2::%3")
                                  .arg(json::textForm(row, "module_key"), json::textForm(row, "display_id"))
                                  .arg(json::lenientInt(row, "correct_count")));
    }
    state.attempts.sort();
    return state;
}

// Describes one merge scenario: what the machine and the account hold before a full sync, and what
// both should hold after it.
struct MergeCase {
    const char* name;
    UserPreferences local;
    QList<PaperAttemptSummary> localAttempts;
    Json cloudProfile;  // null: no row; else the row without "user_id"
    Json metadata;      // null: none; else the user metadata to set first
    Json cloudAttempts;
    UserPreferences expected;  // on the machine and in the account after the sync
    QStringList expectedAttempts;
    // The account's rows afterwards, when they differ from the machine's.
    std::optional<QStringList> expectedCloudAttempts = std::nullopt;
};

void PrintTo(const MergeCase& c, std::ostream* os) {
    *os << c.name;
}

// The local attempt most cases use: listening test1 at 10:00 with 6 correct.
const PaperAttemptSummary kLocalTest1 =
    attempt(QStringLiteral("listening"), QStringLiteral("test1"), QStringLiteral("2025-03-01T10:00:00"), 6);

// By the expectations: a machine with no attempts and display language "en" takes the account's
// profile, while one with attempts pushes its own. A chosen non-"en" language is kept. A profile
// with an empty target language is ignored. Metadata, even the text "FALSE", overrides the
// profile's autoplay setting. For the same module and paper the later time wins and a tie keeps
// the machine's attempt. A row with a blank module gets one from its paper id.
const MergeCase kMergeCases[] = {
    {"UntouchedMachineTakesTheAccountsPreferences",
     preferencesOf("en", "fr", true),
     {},
     Json{{"preferred_display_language", "zh"},
          {"target_language", "fr"},
          {"listening_auto_play_enabled", false}},
     nullptr,
     Json::array(),
     preferencesOf("zh", "fr", false),
     {}},
    {"AMachineWithAnAttemptPushesItsPreferences",
     preferencesOf("en", "fr", true),
     {kLocalTest1},
     Json{{"preferred_display_language", "zh"},
          {"target_language", "fr"},
          {"listening_auto_play_enabled", true}},
     nullptr,
     Json::array(),
     preferencesOf("en", "fr", true),
     {QStringLiteral("listening::test1::6")}},
    {"AChosenDisplayLanguageWinsOverTheAccount",
     preferencesOf("zh", "fr", true),
     {},
     Json{{"preferred_display_language", "es"},
          {"target_language", "fr"},
          {"listening_auto_play_enabled", true}},
     nullptr,
     Json::array(),
     preferencesOf("zh", "fr", true),
     {}},
    {"AnEmptyTargetLanguageGivesNoCloudPreferences",
     preferencesOf("en", "fr", true),
     {},
     Json{{"preferred_display_language", "zh"},
          {"target_language", ""},
          {"listening_auto_play_enabled", true}},
     nullptr,
     Json::array(),
     preferencesOf("en", "fr", true),
     {}},
    {"MetadataTextFalseTurnsAutoPlayOff",
     preferencesOf("en", "fr", true),
     {},
     Json{{"preferred_display_language", "ar"},
          {"target_language", "fr"},
          {"listening_auto_play_enabled", true}},
     Json{{"listening_auto_play_enabled", "FALSE"}},
     Json::array(),
     preferencesOf("ar", "fr", false),
     {}},
    {"MetadataTrueOverridesAProfileSayingFalse",
     preferencesOf("en", "fr", true),
     {},
     Json{{"preferred_display_language", "es"},
          {"target_language", "fr"},
          {"listening_auto_play_enabled", false}},
     Json{{"listening_auto_play_enabled", true}},
     Json::array(),
     preferencesOf("es", "fr", true),
     {}},
    {"TheLaterAttemptWinsFromTheCloud",
     preferencesOf("zh", "fr", true),
     {kLocalTest1},
     nullptr,
     nullptr,
     Json::array({cloudAttempt("listening", "test1", "2025-03-01T11:00:00.000", 9)}),
     preferencesOf("zh", "fr", true),
     {QStringLiteral("listening::test1::9")}},
    {"TheLaterAttemptWinsFromTheMachine",
     preferencesOf("zh", "fr", true),
     {kLocalTest1},
     nullptr,
     nullptr,
     Json::array({cloudAttempt("listening", "test1", "2025-03-01T09:00:00.000", 9)}),
     preferencesOf("zh", "fr", true),
     {QStringLiteral("listening::test1::6")}},
    {"EqualTimesKeepTheMachinesAttempt",
     preferencesOf("zh", "fr", true),
     {kLocalTest1},
     nullptr,
     nullptr,
     Json::array({cloudAttempt("listening", "test1", "2025-03-01T10:00:00.000", 9)}),
     preferencesOf("zh", "fr", true),
     {QStringLiteral("listening::test1::6")}},
    {"OtherPapersAndModulesAreJoined",
     preferencesOf("zh", "fr", true),
     {kLocalTest1},
     nullptr,
     nullptr,
     Json::array({cloudAttempt("reading", "test1", "2025-02-01T10:00:00.000", 3),
                  cloudAttempt("listening", "test2", "2025-02-01T10:00:00.000", 4)}),
     preferencesOf("zh", "fr", true),
     {QStringLiteral("listening::test1::6"), QStringLiteral("listening::test2::4"),
      QStringLiteral("reading::test1::3")}},
    {"ARowWithoutModuleTakesItFromThePaperId",
     preferencesOf("zh", "fr", true),
     {},
     nullptr,
     nullptr,
     Json::array({cloudAttempt("", "rdg-03", "2025-02-01T10:00:00.000", 5),
                  cloudAttempt(" ", "Mock-READING-2", "2025-02-01T10:00:00.000", 6),
                  cloudAttempt("", "test7", "2025-02-01T10:00:00.000", 7)}),
     preferencesOf("zh", "fr", true),
     {QStringLiteral("listening::test7::7"), QStringLiteral("reading::Mock-READING-2::6"),
      QStringLiteral("reading::rdg-03::5")},
     // The rows without module stay; the push adds them under their module.
     QStringList{QStringLiteral(" ::Mock-READING-2::6"), QStringLiteral("::rdg-03::5"),
                 QStringLiteral("::test7::7"), QStringLiteral("listening::test7::7"),
                 QStringLiteral("reading::Mock-READING-2::6"), QStringLiteral("reading::rdg-03::5")}},
};

// Each case runs on a fresh account created by SyncRig::signUp.
class FullSyncMerge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(FullSyncMerge, PullsMergesAppliesAndPushes) {
    const MergeCase& c = GetParam();
    SyncRig rig;
    const AuthSession session = rig.signUp();
    const QString userId = session.user.id;
    // A null cloudProfile means the account has no profile row. Otherwise user_id is added and the
    // row is upserted on user_id.
    if (!c.cloudProfile.is_null()) {
        Json row = c.cloudProfile;
        row["user_id"] = json::ss(userId);
        awaitTask(rig.client().upsert(kProfiles, row, {QStringLiteral("user_id")}));
    }
    // The metadata is set before the sync, to check how it combines with the profile.
    if (!c.metadata.is_null()) {
        awaitTask(rig.client().updateUserMetadata(c.metadata));
    }
    // The cloud attempts get the user id and are upserted on the same three-column key as
    // elsewhere.
    if (!c.cloudAttempts.empty()) {
        Json rows = c.cloudAttempts;
        for (Json& row : rows) {
            row["user_id"] = json::ss(userId);
        }
        awaitTask(rig.client().upsert(
            kAttempts, rows,
            {QStringLiteral("user_id"), QStringLiteral("module_key"), QStringLiteral("display_id")}));
    }
    // The machine's state, as its local snapshot would have given it.
    rig.preferences.hydrate(c.local);
    rig.history.replaceWithSummaries(c.localAttempts);

    // One full sync: it pulls, merges, applies to the holders, pushes and saves the local
    // snapshot.
    rig.sync();

    EXPECT_EQ(rig.preferences.state(), c.expected);
    EXPECT_EQ(attemptKeys(rig.history.state().attempts()), c.expectedAttempts);
    const CloudState cloud = readCloud(rig.client(), userId);
    // The profile pushed to the account has to match the machine's resulting preferences exactly.
    EXPECT_EQ(cloud.profile, (Json{{"preferred_display_language", json::ss(c.expected.displayLanguage)},
                                   {"target_language", json::ss(c.expected.targetLanguage)},
                                   {"listening_auto_play_enabled", c.expected.listeningAutoPlayEnabled}}));
    // Normally the account ends with exactly the machine's attempts. Cases whose rows lack a
    // module expect those rows to stay as well.
    EXPECT_EQ(cloud.attempts, c.expectedCloudAttempts.value_or(c.expectedAttempts));
    // The autoplay setting is also written into the user metadata.
    EXPECT_EQ(rig.client().currentSession()->user.userMetadata["listening_auto_play_enabled"],
              c.expected.listeningAutoPlayEnabled);
    // The synced state is also the local snapshot of the account's scope.
    const auto saved = awaitTask(UserSnapshotCache().load(QStringLiteral("user:") + userId));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->preferences, c.expected);
    EXPECT_EQ(attemptKeys(saved->attempts), c.expectedAttempts);
}

// Each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(Cases, FullSyncMerge, ::testing::ValuesIn(kMergeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UserSyncService, APulledAttemptKeepsItsScoreAndAZonedTimeGoesBackAsUtc) {
    SyncRig rig;
    const QString userId = rig.signUp().user.id;
    // The time is given in the +02:00 zone, so it is 08:00 UTC.
    Json row = cloudAttempt("reading", "test3", "2025-03-01T10:00:00.000+02:00", 8);
    row["user_id"] = json::ss(userId);
    awaitTask(rig.client().upsert(
        kAttempts, row,
        {QStringLiteral("user_id"), QStringLiteral("module_key"), QStringLiteral("display_id")}));
    rig.sync();

    ASSERT_EQ(rig.history.state().attempts().size(), 1);
    const PaperAttemptSummary pulled = rig.history.state().attempts().first();
    // Mode, score, levels and wrong ids are taken from the row, not from attempt()'s values.
    EXPECT_EQ(pulled.mode, PracticeMode::relaxed);
    EXPECT_EQ(pulled.weightedScore, 321);
    EXPECT_EQ(pulled.clbLevel, QStringLiteral("7"));
    EXPECT_EQ(pulled.cefrLevel, QStringLiteral("B2"));
    EXPECT_EQ(pulled.wrongQuestionUuids, QStringList{QStringLiteral("c1")});
    const auto back = awaitTask(rig.client().selectMaybeSingle(kAttempts, {QStringLiteral("submitted_at")},
                                                               {{QStringLiteral("user_id"), userId}}));
    // The push writes the time back in UTC: the pushed row shows 08:00 with a Z.
    EXPECT_EQ((*back)["submitted_at"], "2025-03-01T08:00:00.000Z");
}

TEST(UserSyncService, WithNoAttemptsASyncStillWritesTheProfileAndTheMetadata) {
    SyncRig rig;
    const QString userId = rig.signUp().user.id;
    // Only preferences are set. No attempts exist on either side.
    rig.preferences.hydrate(preferencesOf("ar", "fr", false));
    rig.sync();
    const CloudState cloud = readCloud(rig.client(), userId);
    // The profile row and the metadata are written even when there are no attempts to push.
    EXPECT_EQ(cloud.profile["preferred_display_language"], "ar");
    EXPECT_TRUE(cloud.attempts.isEmpty());
    EXPECT_EQ(rig.client().currentSession()->user.userMetadata["listening_auto_play_enabled"], false);
}

TEST(UserSyncService, TheOlderTableFormsAreReadAndWritten) {
    // The "/legacy" project has the older table form: papers are named by paper_display_id, and
    // there are no score columns.
    const QString legacy = DevcloudEnv::get().projectUrl(QStringLiteral("/legacy"));
    SyncRig first(legacy);
    const AuthSession session = first.signUp();
    first.preferences.hydrate(preferencesOf("zh", "fr", false));
    first.history.replaceWithSummaries(
        {kLocalTest1, attempt(QStringLiteral("reading"), QStringLiteral("rdg-04"),
                              QStringLiteral("2025-03-02T10:00:00"), 4)});
    first.sync();

    // Both attempts arrive as rows in the paper_display_id form.
    const Json rows = awaitTask(first.client().select(
        kAttempts, {QStringLiteral("paper_display_id"), QStringLiteral("correct_count")}, {}));
    EXPECT_EQ(rows.size(), 2u) << rows.dump();
    const auto profile =
        awaitTask(first.client().selectMaybeSingle(kProfiles, {QStringLiteral("preferred_display_language")},
                                                   {{QStringLiteral("user_id"), session.user.id}}));
    ASSERT_TRUE(profile.has_value());
    EXPECT_EQ((*profile)["preferred_display_language"], "zh");

    // A new machine signing in to the same account gets both back, its
    // audio setting from the metadata, and no scores (the older form has none).
    // (This process is one machine: the first one's local snapshot goes.)
    openPreferencesStore()->remove(UserSnapshotCache::scopedKey(QStringLiteral("user:") + session.user.id));
    SyncRig second(legacy);
    // Signing in and then hydrating the empty local scope repeats what the sync after a sign-in
    // does.
    awaitTask(second.client().signInWithPassword(session.user.email, QStringLiteral("secret-123")));
    awaitTask(second.service->hydrateFromLocalSnapshot());
    // This machine has no attempts, so the account's preferences win, with autoplay false coming
    // from the metadata.
    second.preferences.hydrate(preferencesOf("en", "fr", true));
    second.sync();
    EXPECT_EQ(second.preferences.state(), preferencesOf("zh", "fr", false));
    const QList<PaperAttemptSummary> pulled = second.history.state().attempts();
    EXPECT_EQ(attemptKeys(pulled),
              (QStringList{QStringLiteral("listening::test1::6"), QStringLiteral("reading::rdg-04::4")}));
    // The older form has no score columns, so pulled attempts get 0, "0" and "A1".
    for (const PaperAttemptSummary& a : pulled) {
        EXPECT_EQ(a.weightedScore, 0);
        EXPECT_EQ(a.clbLevel, QStringLiteral("0"));
        EXPECT_EQ(a.cefrLevel, QStringLiteral("A1"));
    }
}

// Describes one table form: its project, the column that names a paper, and whether it has
// module_key.
struct ResetCase {
    const char* name;
    const char* project;
    const char* paperColumn;  // how the project's table names a paper
    bool hasModule;
};

void PrintTo(const ResetCase& c, std::ostream* os) {
    *os << c.name;
}

class ModuleReset : public ::testing::TestWithParam<ResetCase> {};

TEST_P(ModuleReset, DeletesTheModulesRowsWithWhateverColumnsTheTableHas) {
    const ResetCase& c = GetParam();
    SyncRig rig(DevcloudEnv::get().projectUrl(QString::fromUtf8(c.project)));
    const QString userId = rig.signUp().user.id;
    // module_key is set only where the table form has that column.
    const auto row = [&](const char* module, const char* paper) {
        Json r{{"user_id", json::ss(userId)}, {c.paperColumn, paper}, {"mode", "mock"}};
        if (c.hasModule) {
            r["module_key"] = module;
        }
        return r;
    };
    // Without module_key the conflict target is user_id plus that form's paper column.
    QStringList target{QStringLiteral("user_id"), QString::fromUtf8(c.paperColumn)};
    if (c.hasModule) {
        target = {QStringLiteral("user_id"), QStringLiteral("module_key"), QStringLiteral("display_id")};
    }
    awaitTask(rig.client().upsert(
        kAttempts,
        Json::array({row("listening", "test1"), row("listening", "test2"), row("reading", "rdg-1")}),
        target));

    // The module is given padded and capitalised, and the papers include duplicates, blanks and
    // padding. After the reset both listening papers are gone and reading's rdg-1 remains,
    // whichever column names the paper.
    awaitTask(rig.service->clearModuleAttemptsRemote(
        QStringLiteral(" Listening "), {QStringLiteral(" test1"), QStringLiteral("test1"), QString(),
                                        QStringLiteral("  "), QStringLiteral("test2")}));

    const Json left = awaitTask(rig.client().select(kAttempts, {QString::fromUtf8(c.paperColumn)}, {}));
    ASSERT_EQ(left.size(), 1u) << left.dump();
    EXPECT_EQ(left[0][c.paperColumn], "rdg-1");
}

// The four table forms, each served by its own project.
INSTANTIATE_TEST_SUITE_P(Tables, ModuleReset,
                         ::testing::Values(ResetCase{"ByModuleKey", "", "display_id", true},
                                           ResetCase{"ByPaperDisplayId", "/legacy", "paper_display_id",
                                                     false},
                                           ResetCase{"ByDisplayId", "/display-id", "display_id", false},
                                           ResetCase{"ByPaperId", "/paper-id", "paper_id", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UserSyncService, ModuleResetDoesNothingWithoutAModuleOrASession) {
    SyncRig rig;
    // Before sign-up there is no session, and the call returns without error.
    awaitTask(rig.service->clearModuleAttemptsRemote(QStringLiteral("listening"), {QStringLiteral("test1")}));
    const QString userId = rig.signUp().user.id;
    const Json row{{"user_id", json::ss(userId)}, {"module_key", "listening"}, {"display_id", "test1"}};
    awaitTask(rig.client().upsert(
        kAttempts, row,
        {QStringLiteral("user_id"), QStringLiteral("module_key"), QStringLiteral("display_id")}));
    // A blank module name leaves the row in place.
    awaitTask(rig.service->clearModuleAttemptsRemote(QStringLiteral("  "), {QStringLiteral("test1")}));
    EXPECT_EQ(awaitTask(rig.client().select(kAttempts, {QStringLiteral("display_id")}, {})).size(), 1u);
}

TEST(UserSyncService, EachAccountAndTheSignedOutStateKeepTheirOwnLocalData) {
    SyncRig rig;
    // A signed-out sync uses the scope "auth-signed-out".
    rig.sync();
    EXPECT_EQ(rig.service->lastHydratedScopeKey(), QStringLiteral("auth-signed-out"));

    const QString emailA = uniqueEmail();
    const QString idA = rig.signUp(emailA).user.id;
    rig.history.replaceWithSummaries({kLocalTest1});
    GlobalWrongBookEntry entry;
    entry.questionUuid = QStringLiteral("q-a");
    entry.moduleKey = QStringLiteral("listening");
    entry.paperId = QStringLiteral("test1");
    entry.firstWrongAt = entry.lastWrongAt = parseIsoDateTime(QStringLiteral("2025-03-01T10:00:00"));
    rig.wrongBook.replaceWithEntries({entry});
    rig.preferences.hydrate(preferencesOf("zh", "fr", true));
    // This sync saves account A's attempt, wrong-book entry and preferences under "user:" plus A's
    // id.
    rig.sync();
    EXPECT_EQ(rig.service->lastHydratedScopeKey(), QStringLiteral("user:") + idA);

    awaitTask(rig.client().signOut());
    // Account B's scope is empty, so after its sync the attempts and the wrong book are empty. The
    // display language is still "zh".
    rig.signUp();  // account B, new on this machine
    rig.sync();
    EXPECT_TRUE(rig.history.state().attempts().isEmpty());
    EXPECT_TRUE(rig.wrongBook.state().entries().isEmpty());
    EXPECT_EQ(rig.preferences.state().displayLanguage, QStringLiteral("zh"));

    awaitTask(rig.client().signOut());
    // After signing back in as A and syncing, A's attempt and wrong-book entry come back.
    awaitTask(rig.client().signInWithPassword(emailA, QStringLiteral("secret-123")));
    rig.sync();
    EXPECT_EQ(attemptKeys(rig.history.state().attempts()),
              QStringList{QStringLiteral("listening::test1::6")});
    ASSERT_EQ(rig.wrongBook.state().entries().size(), 1);
    EXPECT_EQ(rig.wrongBook.state().entries().first().questionUuid, QStringLiteral("q-a"));
}

TEST(UserSyncService, WithoutABackEndASyncOnlyLoadsAndSavesTheLocalScope) {
    // With an empty URL and key there is no client, so the sync only loads and saves the "local"
    // scope.
    CloudBackendConfig none{QString(), QString()};
    UserSyncService service(UserSnapshotCache(), none);
    UserPreferencesNotifier preferences;
    PaperAttemptHistoryNotifier history;
    GlobalWrongBookNotifier wrongBook;
    service.wireHolders(preferences, history, wrongBook);

    // The first sync hydrates the local scope. The attempt added afterwards is saved by the second
    // sync.
    awaitTask(service.syncFullSnapshot());
    history.replaceWithSummaries({kLocalTest1});
    awaitTask(service.syncFullSnapshot());
    EXPECT_EQ(service.lastHydratedScopeKey(), QStringLiteral("local"));
    const auto saved = awaitTask(UserSnapshotCache().load(QStringLiteral("local")));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(attemptKeys(saved->attempts), QStringList{QStringLiteral("listening::test1::6")});
}

TEST(UserSyncService, ASecondFullSyncIsDroppedWhileTheFirstTalksToTheBackEnd) {
    SyncRig rig;
    rig.signUp();
    // The task is kept rather than awaited, so the first sync continues while waitUntil runs the
    // event loop until it is mid-flight.
    auto first = rig.service->syncFullSnapshot();
    ASSERT_TRUE(waitUntil([&] { return rig.service->isSyncing(); }));
    const int readsBefore = rig.wrongBookReads;

    // The second call returns while the first is still running.
    awaitTask(rig.service->syncFullSnapshot());
    EXPECT_TRUE(rig.service->isSyncing());
    // wrongBookReads goes up only when a local snapshot is saved, because the wrong book is read
    // only then.
    EXPECT_EQ(rig.wrongBookReads, readsBefore);  // it saved nothing

    awaitTask(std::move(first));
    EXPECT_FALSE(rig.service->isSyncing());
    // The first sync saves exactly once when it completes.
    EXPECT_EQ(rig.wrongBookReads, readsBefore + 1);
}

TEST(UserSyncService, AnAttemptRecordedDuringThePullIsPushed) {
    SyncRig rig;
    const QString userId = rig.signUp().user.id;
    rig.history.replaceWithSummaries({kLocalTest1});
    auto running = rig.service->syncFullSnapshot();
    ASSERT_TRUE(waitUntil([&] { return rig.service->isSyncing(); }));
    // This attempt is recorded while the pull is still in flight.
    QList<PaperAttemptSummary> withNew = rig.history.state().attempts();
    withNew.append(attempt(QStringLiteral("reading"), QStringLiteral("test2"),
                           QStringLiteral("2025-03-05T10:00:00"), 8));
    rig.history.replaceWithSummaries(withNew);

    awaitTask(std::move(running));
    const QStringList expected{QStringLiteral("listening::test1::6"), QStringLiteral("reading::test2::8")};
    EXPECT_EQ(attemptKeys(rig.history.state().attempts()), expected);
    // The new attempt reaches the account, so the push uses the history as it stands after the
    // pull.
    EXPECT_EQ(readCloud(rig.client(), userId).attempts, expected);
}

}  // namespace
}  // namespace vantor::test
