#pragma once

#include "application/global_wrong_book_notifier.h"
#include "application/paper_attempt_history_notifier.h"
#include "application/user_preferences_notifier.h"
#include "application/user_sync_service.h"
#include "core/config/cloud_backend_config.h"
#include "data/remote/supabase_client.h"
#include "stack/devcloud_env.h"
#include "support/async_test.h"
#include "support/memory_secret_store.h"

#include <QObject>
#include <memory>

namespace vantor::test {

// One machine running the program against a back end: the cloud
// configuration with its client, the three user-data holders and the sync
// service wired to them the way the providers container wires them.
struct SyncRig {
    explicit SyncRig(const QString& baseUrl = DevcloudEnv::get().projectUrl(),
                     MemorySecretStore::Contents store = std::make_shared<QMap<QString, QString>>())
        : config(baseUrl, DevcloudEnv::get().publishableKey), store(std::move(store)) {
        awaitTask(config.initializeClient(&owner, std::make_unique<MemorySecretStore>(this->store)));
        service = std::make_unique<UserSyncService>(UserSnapshotCache(), config);
        service->wireHolders(preferences, history, wrongBook);
        // Counted: only a save of the local snapshot reads the wrong book.
        service->readWrongBookEntries = [this] {
            ++wrongBookReads;
            return wrongBook.state().entries();
        };
    }

    SupabaseClient& client() { return *config.supabaseClientOrNull(); }

    // Signs up a fresh account on this machine and loads its (empty) local
    // scope, as the sync after a sign-in does; data set afterwards is the
    // account's local data.
    AuthSession signUp(const QString& email = uniqueEmail()) {
        const SignUpResult result =
            awaitTask(client().signUp(email, QStringLiteral("secret-123"), Json::object()));
        EXPECT_TRUE(result.session.has_value());
        awaitTask(service->hydrateFromLocalSnapshot());
        return result.session.value_or(AuthSession{});
    }

    void sync() { awaitTask(service->syncFullSnapshot()); }

    CloudBackendConfig config;
    MemorySecretStore::Contents store;
    QObject owner;
    UserPreferencesNotifier preferences;
    PaperAttemptHistoryNotifier history;
    GlobalWrongBookNotifier wrongBook;
    std::unique_ptr<UserSyncService> service;
    int wrongBookReads = 0;
};

// An attempt as the history holds it; `time` is a local time such as "2025-03-01T10:00:00".
inline PaperAttemptSummary attempt(const QString& module, const QString& paper, const QString& time,
                                   int correct) {
    PaperAttemptSummary a;
    a.moduleKey = module;
    a.paperId = paper;
    a.completedAt = parseIsoDateTime(time);
    a.totalQuestions = 10;
    a.answeredCount = 10;
    a.correctCount = correct;
    for (int i = correct; i < 10; ++i) {
        a.wrongQuestionUuids.append(QStringLiteral("%1-q%2").arg(paper).arg(i));
    }
    a.weightedScore = correct * 10;
    a.clbLevel = QStringLiteral("5");
    a.cefrLevel = QStringLiteral("B1");
    return a;
}

inline UserPreferences preferencesOf(const char* display, const char* target, bool autoPlay) {
    UserPreferences p;
    p.displayLanguage = QString::fromUtf8(display);
    p.targetLanguage = QString::fromUtf8(target);
    p.listeningAutoPlayEnabled = autoPlay;
    return p;
}

// "module::paper::correct" of each attempt, sorted, for comparing histories.
inline QStringList attemptKeys(const QList<PaperAttemptSummary>& attempts) {
    QStringList keys;
    for (const auto& a : attempts) {
        keys.append(QStringLiteral("%1::%2::%3").arg(a.moduleKey, a.paperId).arg(a.correctCount));
    }
    keys.sort();
    return keys;
}

}  // namespace vantor::test
