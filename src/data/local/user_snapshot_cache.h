#pragma once

#include "core/platform/clock.h"
#include "domain/models/global_wrong_book_entry.h"
#include "domain/models/paper_attempt_summary.h"
#include "domain/models/user_preferences.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>
#include <optional>

namespace vantor {

// All user data of one user scope, as a load returns it.
struct LocalUserSnapshot {
    UserPreferences preferences;
    QList<PaperAttemptSummary> attempts;
    QList<GlobalWrongBookEntry> wrongBookEntries;

    bool operator==(const LocalUserSnapshot&) const = default;
};

// Keeps the user data of each user scope ("local", "auth-signed-out",
// "user:<id>") as one JSON document in the preferences store. Holds no data:
// the store is opened afresh on every call, and a save replaces the whole
// INI file atomically, so a crash mid-save leaves the previous file intact.
class UserSnapshotCache {
public:
    explicit UserSnapshotCache(const Clock& clock = Clock::system()) : m_clock(clock) {}

    // Stores the document under the scope's key, touching nothing else.
    // Throws FileError when the store cannot be written.
    QCoro::Task<void> save(QList<PaperAttemptSummary> attempts, QList<GlobalWrongBookEntry> wrongBookEntries,
                           UserPreferences preferences, QString scopeKey) const;

    // The scope's snapshot; for "local" without one, the older unscoped
    // snapshots. None when nothing usable is stored. Never throws.
    QCoro::Task<std::optional<LocalUserSnapshot>> load(QString scopeKey) const;

    // "user_snapshot_v2::" and the scope key trimmed ("local" when blank).
    static QString scopedKey(const QString& scopeKey);

    // The compact JSON document of a save made at `savedAt`.
    static std::string encodeSnapshot(const QList<PaperAttemptSummary>& attempts,
                                      const QList<GlobalWrongBookEntry>& wrongBookEntries,
                                      const UserPreferences& preferences, const QString& scopeKey,
                                      const QDateTime& savedAt);

    // A stored text as a snapshot; none for text that is not one (not JSON,
    // nested or sized beyond any real snapshot, without preferences object
    // or attempts array).
    static std::optional<LocalUserSnapshot> decodeSnapshotRaw(const QString& raw);

private:
    const Clock& m_clock;
};

}  // namespace vantor
