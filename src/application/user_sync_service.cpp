/*
 * Moves the learner's preferences and attempt history between the in-memory holders, a local
 * snapshot per user scope, and the signed-in account's tables in the cloud back end. A full sync
 * first loads the scope's snapshot when the scope changed. It then pulls the account's profile row
 * and attempt rows, merges them with what the holders hold at that moment, applies the result and
 * pushes it back, and finally saves the holders into the local snapshot. Every cloud request goes
 * through live(), so a client destroyed mid-wait surfaces as a thrown failure rather than a
 * dangling pointer. Each read and write tries the current table form first and, on a request
 * error, the older column set. The merge rules and row converters are static and pure; the six
 * accessors set by wireHolders are the service's only link to the holders.
 */
#include "application/user_sync_service.h"

#include "application/global_wrong_book_notifier.h"
#include "application/paper_attempt_history_notifier.h"
#include "application/user_preferences_notifier.h"
#include "data/remote/cloud_errors.h"
#include "data/remote/cloud_logging.h"
#include "data/remote/supabase_client.h"
#include "domain/models/module_key.h"

#include <QHash>
#include <QPointer>
#include <QSet>

namespace vantor {

namespace {

// Table names shared by pull, push and delete; both the current and the older attempt row forms
// live in the same attempts table.
const QString kProfiles = QStringLiteral("user_profiles");
const QString kAttempts = QStringLiteral("user_paper_snapshots");

// The client may go away while a request is in flight (the program closes).
SupabaseClient* live(const QPointer<SupabaseClient>& client) {
    // The QPointer can turn null across any co_await, so every request re-checks it right before
    // use instead of once per coroutine.
    if (!client) {
        throw CloudFailure(QStringLiteral("The cloud client was closed"));
    }
    return client.data();
}

// Turns a profile row into preferences, or none when the row is absent, is not an object, or has
// either language empty, so a half-filled profile never reaches the merge. With withAutoPlay false
// (the older two-column read), auto-play is simply on; with it true the column is read through
// json::isNotFalse.
std::optional<UserPreferences> preferencesFromRow(const std::optional<Json>& row, bool withAutoPlay) {
    if (!row || !row->is_object()) {
        return std::nullopt;
    }
    const QString display = json::textForm(*row, "preferred_display_language");
    const QString target = json::textForm(*row, "target_language");
    if (display.isEmpty() || target.isEmpty()) {
        return std::nullopt;
    }
    UserPreferences preferences;
    preferences.displayLanguage = display;
    preferences.targetLanguage = target;
    preferences.listeningAutoPlayEnabled =
        withAutoPlay ? json::isNotFalse(json::find(*row, "listening_auto_play_enabled")) : true;
    return preferences;
}

// The value or, when missing or null, the fallback.
Json valueOr(const Json& row, std::string_view key, Json fallback) {
    const Json* value = json::find(row, key);
    return json::isPresent(value) ? *value : fallback;
}

// Rebuilds a cloud row as the JSON handed to PaperAttemptSummary::fromJson. The paper id and
// module come from the caller, submitted_at is renamed to completed_at, missing or null counts
// become null, and missing wrong ids become an empty array. With withScores false (older rows),
// the three score fields take the fixed values 0, "0" and "A1"; with it true those same values
// fill only missing or null fields.
Json attemptJson(const Json& row, const QString& paperId, const QString& moduleKey, bool withScores) {
    Json out = Json::object();
    out["paper_id"] = json::ss(paperId);
    out["mode"] = valueOr(row, "mode", nullptr);
    out["completed_at"] = valueOr(row, "submitted_at", nullptr);
    out["total_questions"] = valueOr(row, "total_questions", nullptr);
    out["answered_count"] = valueOr(row, "answered_count", nullptr);
    out["correct_count"] = valueOr(row, "correct_count", nullptr);
    out["wrong_question_uuids"] = valueOr(row, "wrong_question_uuids", Json::array());
    out["module_key"] = json::ss(moduleKey);
    out["weighted_score"] = withScores ? valueOr(row, "weighted_score", 0) : Json(0);
    out["clb_level"] = withScores ? valueOr(row, "clb_level", "0") : Json("0");
    out["cefr_level"] = withScores ? valueOr(row, "cefr_level", "A1") : Json("A1");
    return out;
}

}  // namespace

// Config and clock are held by reference and must outlive the service; the snapshot cache is moved
// in and owned.
UserSyncService::UserSyncService(UserSnapshotCache snapshotCache, CloudBackendConfig& config,
                                 const Clock& clock, QObject* parent)
    : QObject(parent), m_snapshotCache(std::move(snapshotCache)), m_config(config), m_clock(clock) {}

// Until this runs the six accessors are empty std::function objects, and calling one throws
// std::bad_function_call, so wiring must come before any hydrate, sync or persist.
void UserSyncService::wireHolders(UserPreferencesNotifier& preferences, PaperAttemptHistoryNotifier& history,
                                  GlobalWrongBookNotifier& wrongBook) {
    readPreferences = [&preferences] { return preferences.state(); };
    applyPreferences = [&preferences](const UserPreferences& p) { preferences.hydrate(p); };
    readAttempts = [&history] { return history.state().attempts(); };
    applyAttempts = [&history](const QList<PaperAttemptSummary>& a) { history.replaceWithSummaries(a); };
    readWrongBookEntries = [&wrongBook] { return wrongBook.state().entries(); };
    applyWrongBookEntries = [&wrongBook](const QList<GlobalWrongBookEntry>& e) {
        wrongBook.replaceWithEntries(e);
    };
}

// Example: a session whose user id is abc gives "user:abc". Signing in or out changes the key,
// which is what makes the next hydrate load a different snapshot.
QString UserSyncService::currentCacheScopeKey() const {
    if (!m_config.isSupabaseReady()) {
        return QStringLiteral("local");
    }
    const SupabaseClient* client = m_config.supabaseClientOrNull();
    if (!client || !client->currentSession()) {
        return QStringLiteral("auth-signed-out");
    }
    return QStringLiteral("user:") + client->currentSession()->user.id;
}

QCoro::Task<void> UserSyncService::syncFullSnapshot() {
    // m_isSyncing is true only around pull, merge and push, so a call that arrives while another
    // call is still hydrating or persisting is not dropped.
    if (m_isSyncing) {
        co_return;
    }
    // The service is a QObject that can be destroyed while this coroutine is suspended. After each
    // wait the QPointer is checked, and the coroutine stops without touching members.
    QPointer<UserSyncService> self(this);
    co_await hydrateFromLocalSnapshot();
    if (!self) {
        co_return;
    }
    // Client and session are read after the hydrate wait, so a sign-in or sign-out during the load
    // is seen here. Without both, the back-end stage is skipped and only the local snapshot is
    // saved.
    QPointer<SupabaseClient> client = m_config.supabaseClientOrNull();
    const std::optional<AuthSession> session = client ? client->currentSession() : std::nullopt;
    if (client && session) {
        m_isSyncing = true;
        // stage records the last step entered, and only the failure log reads it.
        QString stage = QStringLiteral("pull");
        try {
            // The session's user is passed by value, and its metadata can override the pulled
            // auto-play setting.
            const RemoteSnapshot remote = co_await pullRemoteSnapshot(client, session->user);
            if (!self) {
                co_return;
            }
            // No wait from here to the application of the merge: it sees one
            // consistent state of the holders, including anything recorded
            // while the pull was under way.
            stage = QStringLiteral("merge");
            const UserPreferences localPreferences = readPreferences();
            const QList<PaperAttemptSummary> localAttempts = readAttempts();
            // Local preferences win unless the machine is untouched. Example: local en, fr,
            // auto-play on and no attempts take the account's values wholesale.
            const UserPreferences mergedPreferences =
                mergePreferences(localPreferences, localAttempts, remote.preferences);
            // Applied only on a real difference to avoid a needless holder update. The holder's
            // hydrate normalises again, which is why the push re-reads the holder instead of
            // sending mergedPreferences.
            if (!isSamePreferences(mergedPreferences, localPreferences)) {
                applyPreferences(mergedPreferences);
            }
            const QList<PaperAttemptSummary> mergedAttempts = mergeAttempts(localAttempts, remote.attempts);
            // Applied unconditionally; the merged list contains every local key, each possibly
            // replaced by a strictly later pulled attempt.
            applyAttempts(mergedAttempts);
            stage = QStringLiteral("push");
            const UserPreferences pushed = readPreferences();
            // The whole merged list is pushed, not only attempts that changed, and the preferences
            // sent are the ones the holder accepted.
            co_await pushSnapshot(mergedAttempts, client, pushed, session->user.id);
        } catch (const std::exception& error) {
            qCDebug(lcSync).noquote() << QStringLiteral("syncFullSnapshot failed: ") + errorText(error);
            // No stack trace in C++: the step and the kind of error stand in for it.
            qCDebug(lcSync).noquote()
                << "  during:" << stage << "kind:"
                << (dynamic_cast<const CloudRequestError*>(&error) ? "request error"
                    : dynamic_cast<const CloudAuthError*>(&error)  ? "authentication error"
                                                                   : "failure");
        }
        // Checked before clearing the flag, because a push wait that ended in an exception may
        // have outlived the service.
        if (!self) {
            co_return;
        }
        m_isSyncing = false;
    }
    // Also reached when signed out and after a logged failure, so the holders' current data is
    // written to the current scope's snapshot in those cases too.
    co_await persistLocalSnapshot();
}

QCoro::Task<void> UserSyncService::hydrateFromLocalSnapshot() {
    const QString scope = currentCacheScopeKey();
    // The same scope as last time means the holders already carry that snapshot plus any later
    // edits, and reloading it would overwrite those edits.
    if (m_lastHydratedScopeKey == scope) {
        co_return;
    }
    // Set before the wait, so a second call meanwhile does not load again.
    m_lastHydratedScopeKey = scope;
    QPointer<UserSyncService> self(this);
    const std::optional<LocalUserSnapshot> snapshot = co_await m_snapshotCache.load(scope);
    if (!self) {
        co_return;
    }
    // A scope with no snapshot clears attempts and the wrong book but leaves preferences as they
    // are, so a language chosen before signing in carries over.
    if (snapshot) {
        applyPreferences(snapshot->preferences);
        applyAttempts(snapshot->attempts);
        applyWrongBookEntries(snapshot->wrongBookEntries);
    } else {
        applyAttempts({});
        applyWrongBookEntries({});
    }
}

// All three holders and the scope are read before the single wait, so the saved snapshot reflects
// one moment even if the holders change while it is being written.
QCoro::Task<void> UserSyncService::persistLocalSnapshot() {
    const QString scope = currentCacheScopeKey();
    const UserPreferences preferences = readPreferences();
    const QList<PaperAttemptSummary> attempts = readAttempts();
    const QList<GlobalWrongBookEntry> entries = readWrongBookEntries();
    co_await m_snapshotCache.save(attempts, entries, preferences, scope);
}

// The raw pointer becomes a QPointer at once, so a client destroyed during any of the up to four
// requests is caught by live(). Only CloudRequestError is absorbed here; any other exception
// escapes to the full sync's handler.
QCoro::Task<UserSyncService::RemoteSnapshot> UserSyncService::pullRemoteSnapshot(SupabaseClient* rawClient,
                                                                                 AuthUser user) {
    const QPointer<SupabaseClient> client(rawClient);
    const SupabaseClient::Filters byUser{{QStringLiteral("user_id"), user.id}};
    RemoteSnapshot remote;

    // Preferences, with the auto-play column where the table has it.
    bool rejected = false;
    // The outcome leaves the handler through a flag because co_await is not allowed inside a catch
    // block, and the retry has to wait.
    try {
        const QStringList columns{QStringLiteral("preferred_display_language"),
                                  QStringLiteral("target_language"),
                                  QStringLiteral("listening_auto_play_enabled")};
        const std::optional<Json> row = co_await live(client)->selectMaybeSingle(kProfiles, columns, byUser);
        remote.preferences = preferencesFromRow(row, true);
    } catch (const CloudRequestError&) {
        rejected = true;
    }
    // If both reads are refused, no remote preferences remain, and the merge keeps the local ones.
    if (rejected) {
        try {
            const QStringList columns{QStringLiteral("preferred_display_language"),
                                      QStringLiteral("target_language")};
            const std::optional<Json> row =
                co_await live(client)->selectMaybeSingle(kProfiles, columns, byUser);
            remote.preferences = preferencesFromRow(row, false);
        } catch (const CloudRequestError&) {
            remote.preferences = std::nullopt;
        }
    }

    // The account's metadata has the last word on auto-play.
    const Json* autoPlay = json::find(user.userMetadata, "listening_auto_play_enabled");
    // A boolean is taken as it is. Any other present value means on unless its text is "false" in
    // any letter case; for example, "False" turns it off, but "no" leaves it on.
    if (json::isPresent(autoPlay)) {
        const bool enabled = autoPlay->is_boolean()
                                 ? autoPlay->get<bool>()
                                 : json::textForm(autoPlay).toLower() != QLatin1String("false");
        // Without usable profile preferences, a base is built with target "fr" and an empty
        // display language. If the merge picks it, the holder's hydrate normalises that empty
        // language.
        UserPreferences base;
        if (remote.preferences) {
            base = *remote.preferences;
        } else {
            base.targetLanguage = QStringLiteral("fr");
            base.displayLanguage = QString();
        }
        base.listeningAutoPlayEnabled = enabled;
        remote.preferences = base;
    }

    // Attempts, in the current row form or else the older one.
    rejected = false;
    // The flag was possibly left true by the preference reads, so it is reset before the attempt
    // reads. The current form carries module_key and both paper id columns, and it feeds
    // attemptFromCloudRow.
    try {
        const QStringList columns{QStringLiteral("module_key"),
                                  QStringLiteral("display_id"),
                                  QStringLiteral("paper_id"),
                                  QStringLiteral("mode"),
                                  QStringLiteral("submitted_at"),
                                  QStringLiteral("total_questions"),
                                  QStringLiteral("answered_count"),
                                  QStringLiteral("correct_count"),
                                  QStringLiteral("wrong_question_uuids"),
                                  QStringLiteral("weighted_score"),
                                  QStringLiteral("clb_level"),
                                  QStringLiteral("cefr_level")};
        const Json rows = co_await live(client)->select(kAttempts, columns, byUser);
        for (const Json* row : json::objectElements(&rows)) {
            remote.attempts.append(attemptFromCloudRow(*row));
        }
    } catch (const CloudRequestError&) {
        rejected = true;
    }
    // The older form names the paper paper_display_id and has no module or score columns. The
    // module is therefore derived from the paper id, and the scores take fixed values.
    if (rejected) {
        try {
            const QStringList columns{
                QStringLiteral("paper_display_id"),    QStringLiteral("mode"),
                QStringLiteral("submitted_at"),        QStringLiteral("total_questions"),
                QStringLiteral("answered_count"),      QStringLiteral("correct_count"),
                QStringLiteral("wrong_question_uuids")};
            const Json rows = co_await live(client)->select(kAttempts, columns, byUser);
            for (const Json* row : json::objectElements(&rows)) {
                remote.attempts.append(attemptFromOlderCloudRow(*row));
            }
        } catch (const CloudRequestError&) {
            // Neither form is readable: no attempts from the cloud.
        }
    }
    // If both attempt reads are refused, the snapshot carries no attempts, and mergeAttempts keeps
    // the local list unchanged.
    co_return remote;
}

// Writes the profile row, then the auto-play metadata, then the attempt rows. Each step catches
// only its own expected error type, so one refused write does not stop the next. Parameters are
// taken by value so the coroutine frame owns them across the waits.
QCoro::Task<void> UserSyncService::pushSnapshot(QList<PaperAttemptSummary> attempts,
                                                SupabaseClient* rawClient, UserPreferences preferences,
                                                QString userId) {
    const QPointer<SupabaseClient> client(rawClient);

    Json profile = Json::object();
    profile["user_id"] = json::ss(userId);
    profile["preferred_display_language"] = json::ss(preferences.displayLanguage);
    profile["target_language"] = json::ss(preferences.targetLanguage);
    profile["listening_auto_play_enabled"] = preferences.listeningAutoPlayEnabled;
    profile["updated_at"] = json::ss(formatIsoDateTime(m_clock.now()));
    const QStringList byUser{QStringLiteral("user_id")};
    bool rejected = false;
    // Upserted on user_id, so the account keeps a single profile row that each push overwrites.
    try {
        co_await live(client)->upsert(kProfiles, profile, byUser);
    } catch (const CloudRequestError&) {
        rejected = true;
    }
    if (rejected) {
        // Retried without the auto-play column for tables that lack it. Auto-play then travels
        // only through the account metadata.
        profile.erase("listening_auto_play_enabled");
        try {
            co_await live(client)->upsert(kProfiles, profile, byUser);
        } catch (const CloudRequestError&) {
            // An older table that refuses even this: the preferences stay local.
        }
    }

    // Auto-play is also stored in the account metadata, which the pull lets override the profile
    // column, so the setting syncs even where the table cannot hold it.
    Json metadata = Json::object();
    metadata["listening_auto_play_enabled"] = preferences.listeningAutoPlayEnabled;
    try {
        co_await live(client)->updateUserMetadata(metadata);
    } catch (const CloudAuthError& error) {
        qCDebug(lcSync).noquote() << "auto-play not saved in the account's metadata:" << error.message();
    }

    // With no attempts, no attempt request is made at all, and rows already in the cloud stay as
    // they are.
    if (attempts.isEmpty()) {
        co_return;
    }
    // A single timestamp for the batch, so every row of this push shares the same updated_at.
    const QString pushedAt = formatIsoDateTime(m_clock.now());
    Json rows = Json::array();
    for (const PaperAttemptSummary& attempt : attempts) {
        Json row = Json::object();
        row["user_id"] = json::ss(userId);
        row["module_key"] = json::ss(attempt.moduleKey);
        // Both id columns get the same paper id; the pull reads display_id before paper_id.
        row["display_id"] = json::ss(attempt.paperId);
        row["paper_id"] = json::ss(attempt.paperId);
        row["mode"] = json::ss(practiceModeCode(attempt.mode));
        row["submitted_at"] = json::ss(formatIsoDateTime(attempt.completedAt));
        row["total_questions"] = attempt.totalQuestions;
        row["answered_count"] = attempt.answeredCount;
        row["correct_count"] = attempt.correctCount;
        // wrong_count is written in the current form, but it is not among the columns the pull
        // selects.
        row["wrong_count"] = attempt.wrongCount();
        row["wrong_question_uuids"] = json::textArray(attempt.wrongQuestionUuids);
        row["weighted_score"] = attempt.weightedScore;
        row["clb_level"] = json::ss(attempt.clbLevel);
        row["cefr_level"] = json::ss(attempt.cefrLevel);
        row["updated_at"] = json::ss(pushedAt);
        rows.push_back(std::move(row));
    }
    rejected = false;
    try {
        // Conflict key of user, module and paper id: pushing the same attempt again replaces its
        // row. This matches the module::paper key used by mergeAttempts.
        const QStringList target{QStringLiteral("user_id"), QStringLiteral("module_key"),
                                 QStringLiteral("display_id")};
        co_await live(client)->upsert(kAttempts, rows, target);
    } catch (const CloudRequestError&) {
        rejected = true;
    }
    if (!rejected) {
        co_return;
    }
    // Same attempts in the older layout: the paper id goes under paper_display_id, and there are
    // no module or score fields.
    Json olderRows = Json::array();
    for (const PaperAttemptSummary& attempt : attempts) {
        Json row = Json::object();
        row["user_id"] = json::ss(userId);
        row["paper_display_id"] = json::ss(attempt.paperId);
        row["mode"] = json::ss(practiceModeCode(attempt.mode));
        row["submitted_at"] = json::ss(formatIsoDateTime(attempt.completedAt));
        row["total_questions"] = attempt.totalQuestions;
        row["answered_count"] = attempt.answeredCount;
        row["correct_count"] = attempt.correctCount;
        row["wrong_question_uuids"] = json::textArray(attempt.wrongQuestionUuids);
        row["updated_at"] = json::ss(pushedAt);
        olderRows.push_back(std::move(row));
    }
    try {
        // The older form has no module column, so rows are keyed by user and paper id only.
        const QStringList target{QStringLiteral("user_id"), QStringLiteral("paper_display_id")};
        co_await live(client)->upsert(kAttempts, olderRows, target);
    } catch (const CloudRequestError& error) {
        qCDebug(lcSync).noquote() << "attempts not saved in the older table form:" << error.message();
    }
}

// Deletes the module's rows in one request. On a request error it falls back to deleting per paper
// id, trying each column name in turn. Other exceptions, such as a failure from live(), reach the
// caller.
QCoro::Task<void> UserSyncService::clearModuleAttemptsRemote(QString moduleKey, QStringList paperIds) {
    const QString module = normalizedModuleKey(moduleKey);
    // A key that normalises to empty deletes nothing.
    if (module.isEmpty()) {
        co_return;
    }
    const QPointer<SupabaseClient> client = m_config.supabaseClientOrNull();
    // Signed out or without a client, nothing is deleted and no error is raised.
    if (!client || !client->currentSession()) {
        co_return;
    }
    const QString userId = client->currentSession()->user.id;
    bool rejected = false;
    try {
        const SupabaseClient::Filters filters{{QStringLiteral("user_id"), userId},
                                              {QStringLiteral("module_key"), module}};
        co_await live(client)->deleteRows(kAttempts, filters);
    } catch (const CloudRequestError&) {
        rejected = true;
    }
    if (!rejected) {
        co_return;
    }
    // Trimmed, non-empty and unique in first-seen order; for example, [" a", "a", ""] becomes
    // ["a"].
    QStringList ids;
    for (const QString& id : paperIds) {
        const QString trimmed = id.trimmed();
        if (!trimmed.isEmpty() && !ids.contains(trimmed)) {
            ids.append(trimmed);
        }
    }
    // Tables without a module column know a paper by one of these names.
    const QStringList columns{QStringLiteral("paper_display_id"), QStringLiteral("display_id"),
                              QStringLiteral("paper_id")};
    for (const QString& id : ids) {
        for (const QString& column : columns) {
            // A column the table lacks makes the delete fail with a request error, and the next
            // name is tried. The first accepted delete ends the loop for that id. If all three are
            // refused, the id is skipped silently.
            bool columnRejected = false;
            try {
                const SupabaseClient::Filters filters{{QStringLiteral("user_id"), userId}, {column, id}};
                co_await live(client)->deleteRows(kAttempts, filters);
            } catch (const CloudRequestError&) {
                columnRejected = true;
            }
            if (!columnRejected) {
                break;
            }
        }
    }
}

// Fields are never mixed: the result is either all local or all pulled.
UserPreferences UserSyncService::mergePreferences(const UserPreferences& local,
                                                  const QList<PaperAttemptSummary>& localAttempts,
                                                  const std::optional<UserPreferences>& pulled) {
    if (!pulled) {
        return local;
    }
    // Only a machine still in its first-start state takes the account's.
    const bool untouched = local.displayLanguage == QLatin1String("en") &&
                           local.targetLanguage == QLatin1String("fr") && local.listeningAutoPlayEnabled &&
                           localAttempts.isEmpty();
    return untouched ? *pulled : local;
}

// Attempts are keyed by the trimmed module (or "unknown") plus "::" plus the untrimmed paper id.
// Duplicate local keys collapse to the last one, kept at the first one's position. A pulled
// attempt is appended when its key is new and replaces the local one only when strictly later, so
// on a tie the local attempt stays. Example: local listening::p1 at 10:00 with pulled
// listening::p1 at 11:00 and reading::p2 gives the pulled p1 in place, then p2.
QList<PaperAttemptSummary> UserSyncService::mergeAttempts(const QList<PaperAttemptSummary>& local,
                                                          const QList<PaperAttemptSummary>& pulled) {
    QList<PaperAttemptSummary> merged;
    QHash<QString, qsizetype> indexByKey;
    const auto keyOf = [](const PaperAttemptSummary& attempt) {
        const QString module = attempt.moduleKey.trimmed();
        return (module.isEmpty() ? QStringLiteral("unknown") : module) + QStringLiteral("::") +
               attempt.paperId;
    };
    for (const PaperAttemptSummary& attempt : local) {
        const QString key = keyOf(attempt);
        if (const auto it = indexByKey.constFind(key); it != indexByKey.cend()) {
            merged[*it] = attempt;
        } else {
            indexByKey.insert(key, merged.size());
            merged.append(attempt);
        }
    }
    for (const PaperAttemptSummary& attempt : pulled) {
        const QString key = keyOf(attempt);
        const auto it = indexByKey.constFind(key);
        if (it == indexByKey.cend()) {
            indexByKey.insert(key, merged.size());
            merged.append(attempt);
        } else if (merged[*it].completedAt < attempt.completedAt) {
            merged[*it] = attempt;
        }
    }
    return merged;
}

PaperAttemptSummary UserSyncService::attemptFromCloudRow(const Json& row) {
    // The paper id comes from display_id, or from paper_id when display_id is absent. An
    // unrecognised module text is then classed by this id.
    const QString paperId = json::textForm(json::findFirst(row, {"display_id", "paper_id"}));
    const QString moduleKey = normalizeModuleKey(paperId, json::textForm(row, "module_key"));
    return PaperAttemptSummary::fromJson(attemptJson(row, paperId, moduleKey, true));
}

PaperAttemptSummary UserSyncService::attemptFromOlderCloudRow(const Json& row) {
    const QString paperId = json::textForm(row, "paper_display_id");
    return PaperAttemptSummary::fromJson(
        attemptJson(row, paperId, normalizeModuleKey(paperId, QString()), false));
}

// Examples: ("x", " Reading ") gives reading, ("RDG-12", "") gives reading, and ("l-3", "writing")
// falls through to listening. Only these two modules are ever returned.
QString UserSyncService::normalizeModuleKey(const QString& paperId, const QString& moduleText) {
    const QString module = moduleText.trimmed().toLower();
    if (module == QLatin1String("listening") || module == QLatin1String("reading")) {
        return module;
    }
    const QString id = paperId.trimmed().toLower();
    if (id.startsWith(QLatin1String("rdg-")) || id.contains(QLatin1String("reading"))) {
        return QStringLiteral("reading");
    }
    return QStringLiteral("listening");
}

// Compares exactly the three synced fields, without relying on any equality operator of
// UserPreferences.
bool UserSyncService::isSamePreferences(const UserPreferences& a, const UserPreferences& b) {
    return a.displayLanguage == b.displayLanguage && a.targetLanguage == b.targetLanguage &&
           a.listeningAutoPlayEnabled == b.listeningAutoPlayEnabled;
}

}  // namespace vantor
