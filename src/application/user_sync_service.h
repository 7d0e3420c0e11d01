#pragma once

#include "core/config/cloud_backend_config.h"
#include "core/platform/clock.h"
#include "data/local/user_snapshot_cache.h"
#include "data/remote/auth_session.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vantor {

class GlobalWrongBookNotifier;
class PaperAttemptHistoryNotifier;
class SupabaseClient;
class UserPreferencesNotifier;

// Keeps the learner's data consistent between the holders in memory, the
// local snapshot of the current user scope and, while signed in, the cloud
// account. Only preferences and the attempt history travel; the wrong-question
// book stays on the machine.
//
// The six accessors are wired by the providers container to the holders and
// read or write them at the moment of the call, so the service always sees the
// latest data and keeps none of its own.
class UserSyncService : public QObject {
    Q_OBJECT
public:
    // What a pull brings: the account's preferences (none when it has no
    // usable ones) and its attempts.
    struct RemoteSnapshot {
        std::optional<UserPreferences> preferences;
        QList<PaperAttemptSummary> attempts;
    };

    UserSyncService(UserSnapshotCache snapshotCache, CloudBackendConfig& config,
                    const Clock& clock = Clock::system(), QObject* parent = nullptr);

    std::function<UserPreferences()> readPreferences;
    std::function<void(const UserPreferences&)> applyPreferences;
    std::function<QList<PaperAttemptSummary>()> readAttempts;
    std::function<void(const QList<PaperAttemptSummary>&)> applyAttempts;
    std::function<QList<GlobalWrongBookEntry>()> readWrongBookEntries;
    std::function<void(const QList<GlobalWrongBookEntry>&)> applyWrongBookEntries;

    // Sets the six accessors to the holders' current values and operations
    // (hydrate, replaceWithSummaries, replaceWithEntries). The holders must
    // outlive the service.
    void wireHolders(UserPreferencesNotifier& preferences, PaperAttemptHistoryNotifier& history,
                     GlobalWrongBookNotifier& wrongBook);

    // True while a full sync talks to the back end.
    bool isSyncing() const { return m_isSyncing; }
    // The user scope whose local snapshot was last loaded into the holders.
    const std::optional<QString>& lastHydratedScopeKey() const { return m_lastHydratedScopeKey; }

    // Loads the scope's snapshot when the scope changed, then (signed in)
    // pulls, merges, applies and pushes, then saves the local snapshot.
    // Dropped at once while another full sync talks to the back end. Never
    // fails for back-end or network errors: those are logged.
    QCoro::Task<void> syncFullSnapshot();
    QCoro::Task<void> hydrateFromLocalSnapshot();
    QCoro::Task<void> persistLocalSnapshot();
    // Deletes the account's attempt rows of the module (falling back, row by
    // paper id, to the older column names). Does nothing when signed out.
    QCoro::Task<void> clearModuleAttemptsRemote(QString moduleKey, QStringList paperIds);

    // "local" without a configured back end, "auth-signed-out" without a
    // session, otherwise "user:" and the account's id.
    QString currentCacheScopeKey() const;

    // The merge rules, pure.
    static UserPreferences mergePreferences(const UserPreferences& local,
                                            const QList<PaperAttemptSummary>& localAttempts,
                                            const std::optional<UserPreferences>& pulled);
    static QList<PaperAttemptSummary> mergeAttempts(const QList<PaperAttemptSummary>& local,
                                                    const QList<PaperAttemptSummary>& pulled);
    static QString normalizeModuleKey(const QString& paperId, const QString& moduleText);
    // An attempt row of the account, in the current and in the older form.
    static PaperAttemptSummary attemptFromCloudRow(const Json& row);
    static PaperAttemptSummary attemptFromOlderCloudRow(const Json& row);
    static bool isSamePreferences(const UserPreferences& a, const UserPreferences& b);

private:
    QCoro::Task<RemoteSnapshot> pullRemoteSnapshot(SupabaseClient* client, AuthUser user);
    QCoro::Task<void> pushSnapshot(QList<PaperAttemptSummary> attempts, SupabaseClient* client,
                                   UserPreferences preferences, QString userId);

    UserSnapshotCache m_snapshotCache;
    CloudBackendConfig& m_config;
    const Clock& m_clock;
    bool m_isSyncing = false;
    std::optional<QString> m_lastHydratedScopeKey;
};

}  // namespace vantor
