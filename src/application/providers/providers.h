#pragma once

#include "application/exam_session_notifier.h"
#include "application/global_wrong_book_notifier.h"
#include "application/media_bundle_bootstrap_notifier.h"
#include "application/paper_attempt_history_notifier.h"
#include "application/practice_mode_notifier.h"
#include "application/quiz_audio_notifier.h"
#include "application/reading_prompt_view_notifier.h"
#include "application/user_preferences_notifier.h"
#include "application/user_sync_service.h"
#include "core/platform/clock.h"
#include "core/platform/content_files.h"
#include "core/state/async_value.h"
#include "core/state/ordered_map.h"
#include "core/state/provider.h"
#include "data/local/user_snapshot_cache.h"
#include "data/repositories/asset_listening_repository.h"

#include <memory>

namespace vantor {

// What the holders reach outside the program: the clock, the shipped
// content files and the media bundle's manifest, cache and store. The
// program uses the standard environment; tests hand in their own.
struct ProvidersEnvironment {
    const Clock* clock = &Clock::system();
    std::shared_ptr<ContentFiles> contentFiles;
    MediaBundleBootstrapEnvironment mediaBundle;
    // The cloud back end's settings and the client made from them at start-up.
    CloudBackendConfig* cloudConfig = &CloudBackendConfig::shared();
    // The question audio player; empty for the Qt Multimedia one.
    QuizAudioNotifier::PlayerFactory audioPlayerFactory;

    static ProvidersEnvironment standard();
};

// The one container of the program's state holders, owned by the root.
// Each holder is made on its first request and then lives as long as the
// container; pages and holders ask for them by these names.
class Providers {
    // First, so that it outlives every holder that reaches it.
    ProvidersEnvironment m_environment;

public:
    explicit Providers(ProvidersEnvironment environment = ProvidersEnvironment::standard());
    ~Providers();
    Providers(const Providers&) = delete;
    Providers& operator=(const Providers&) = delete;

    const ProvidersEnvironment& environment() const { return m_environment; }

    // Values: the local snapshot store.
    Provider<UserSnapshotCache> userSnapshotCacheProvider;

    // Stateful holders.
    Provider<UserPreferencesNotifier> userPreferencesProvider;
    Provider<PaperAttemptHistoryNotifier> paperAttemptHistoryProvider;
    Provider<GlobalWrongBookNotifier> globalWrongBookProvider;
    Provider<ExamSessionNotifier> examSessionProvider;
    Provider<PracticeModeNotifier> practiceModeProvider;
    Provider<QuizAudioNotifier> quizAudioProvider;
    Provider<MediaBundleBootstrapNotifier> mediaBundleBootstrapProvider;
    Provider<ReadingPromptViewNotifier> readingPromptViewModeProvider;

    // Content: the repositories, their catalogues and papers by display id.
    Provider<AssetListeningRepository> listeningRepositoryProvider;
    Provider<AssetListeningRepository> readingRepositoryProvider;
    Provider<AsyncProvider<ListeningTestsMetadata>> listeningMetadataProvider;
    Provider<AsyncProvider<ListeningTestsMetadata>> readingMetadataProvider;
    Family<AsyncProvider<ListeningPaper>> listeningPaperProvider;
    Family<AsyncProvider<ListeningPaper>> readingPaperProvider;

    // The sync service, wired to the three user-data holders: each accessor
    // reads or writes the holder's value at the moment of the call.
    Provider<UserSyncService> userSyncServiceProvider;

    // Derived from the wrong-question book, per module key; each installs a
    // new value only when its module's part of the book changed.
    Family<ValueHolder<OrderedMap<QString, QString>>> moduleGlobalWrongQuestionIndexProvider;
    Family<ValueHolder<int>> moduleGlobalWrongQuestionCountProvider;
};

}  // namespace vantor
