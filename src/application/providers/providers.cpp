/*
 * Builds the program's container of lazily made state holders from one environment. The
 * constructor only installs factories: each one captures the container or the environment's clock
 * and builds its holder when the holder is first requested. Content providers chain to each other:
 * a paper or catalogue loader reaches its repository through that repository's provider. The sync
 * service and the per-module wrong-question holders reach the three user-data holders or the wrong
 * book through their providers, so requesting them requests those holders as well. The environment
 * is a member of the container, and every factory reads it from there.
 */
#include "application/providers/providers.h"

namespace vantor {

// Only the clock, the content files and the media bundle are filled in; the cloud settings keep
// the shared instance and the audio factory stays empty, so the quiz audio holder falls back to
// the Qt player.
ProvidersEnvironment ProvidersEnvironment::standard() {
    ProvidersEnvironment environment;
    environment.clock = &Clock::system();
    environment.contentFiles = std::make_shared<DirectoryContentFiles>();
    environment.mediaBundle = MediaBundleBootstrapEnvironment::standard();
    return environment;
}

Providers::Providers(ProvidersEnvironment environment) : m_environment(std::move(environment)) {
    // Factories that need a clock hand this Clock object itself to the holder they build, so the
    // clock the environment points to must outlive every holder.
    const Clock& clock = *m_environment.clock;
    userSnapshotCacheProvider.setFactory([&clock] { return std::make_unique<UserSnapshotCache>(clock); });
    userPreferencesProvider.setFactory([] { return std::make_unique<UserPreferencesNotifier>(); });
    paperAttemptHistoryProvider.setFactory(
        [&clock] { return std::make_unique<PaperAttemptHistoryNotifier>(clock); });
    globalWrongBookProvider.setFactory([&clock] { return std::make_unique<GlobalWrongBookNotifier>(clock); });
    examSessionProvider.setFactory([&clock] { return std::make_unique<ExamSessionNotifier>(clock); });
    practiceModeProvider.setFactory([] { return std::make_unique<PracticeModeNotifier>(); });
    // The factory is read from the stored environment when the holder is built, not when the
    // container is constructed.
    quizAudioProvider.setFactory(
        [this] { return std::make_unique<QuizAudioNotifier>(m_environment.audioPlayerFactory); });
    mediaBundleBootstrapProvider.setFactory(
        [this] { return std::make_unique<MediaBundleBootstrapNotifier>(m_environment.mediaBundle); });
    readingPromptViewModeProvider.setFactory([] { return std::make_unique<ReadingPromptViewNotifier>(); });

    // Listening and reading use the same repository type and the same content files; only the
    // catalogue path differs.
    listeningRepositoryProvider.setFactory([this] {
        return std::make_unique<AssetListeningRepository>(QString::fromLatin1(kListeningCatalogPath),
                                                          m_environment.contentFiles);
    });
    readingRepositoryProvider.setFactory([this] {
        return std::make_unique<AssetListeningRepository>(QString::fromLatin1(kReadingCatalogPath),
                                                          m_environment.contentFiles);
    });
    // The repository is reached inside the loader, so it is touched only when the loader runs, not
    // when the async holder is made.
    listeningMetadataProvider.setFactory([this] {
        return std::make_unique<AsyncProvider<ListeningTestsMetadata>>(
            [this] { return listeningRepositoryProvider->loadMetadata(); });
    });
    readingMetadataProvider.setFactory([this] {
        return std::make_unique<AsyncProvider<ListeningTestsMetadata>>(
            [this] { return readingRepositoryProvider->loadMetadata(); });
    });
    // One async holder per paper id; the id is copied into the loader so each holder loads its own
    // paper.
    listeningPaperProvider.setFactory([this](const QString& paperId) {
        return std::make_unique<AsyncProvider<ListeningPaper>>(
            [this, paperId] { return listeningRepositoryProvider->loadPaper(paperId); });
    });
    readingPaperProvider.setFactory([this](const QString& paperId) {
        return std::make_unique<AsyncProvider<ListeningPaper>>(
            [this, paperId] { return readingRepositoryProvider->loadPaper(paperId); });
    });

    // Requesting the sync service also requests the snapshot cache and the three user-data
    // holders; the six accessors bind to those holders by reference and read or write them only
    // when the service calls them.
    userSyncServiceProvider.setFactory([this, &clock] {
        auto service = std::make_unique<UserSyncService>(userSnapshotCacheProvider.get(),
                                                         *m_environment.cloudConfig, clock);
        UserPreferencesNotifier& preferences = userPreferencesProvider.get();
        PaperAttemptHistoryNotifier& history = paperAttemptHistoryProvider.get();
        GlobalWrongBookNotifier& wrongBook = globalWrongBookProvider.get();
        service->readPreferences = [&preferences] { return preferences.state(); };
        service->applyPreferences = [&preferences](const UserPreferences& value) {
            preferences.hydrate(value);
        };
        // Only the summaries leave the holder, not their keys; applying a list hands it to
        // replaceWithSummaries as a whole.
        service->readAttempts = [&history] { return history.state().attemptsByKey.values(); };
        service->applyAttempts = [&history](const QList<PaperAttemptSummary>& list) {
            history.replaceWithSummaries(list);
        };
        service->readWrongBookEntries = [&wrongBook] { return wrongBook.state().entries(); };
        service->applyWrongBookEntries = [&wrongBook](const QList<GlobalWrongBookEntry>& list) {
            wrongBook.replaceWithEntries(list);
        };
        return service;
    });

    // The holder starts with the module's current index and recomputes it on every change of the
    // book; with `target` as the connection's context, Qt drops the connection when the holder is
    // destroyed.
    moduleGlobalWrongQuestionIndexProvider.setFactory([this](const QString& moduleKey) {
        GlobalWrongBookNotifier& book = globalWrongBookProvider.get();
        auto holder = std::make_unique<ValueHolder<OrderedMap<QString, QString>>>(
            book.state().questionIndex(moduleKey));
        // The raw pointer is taken before ownership is returned, because the connection and its
        // lambda need the object, not the unique_ptr.
        ValueHolder<OrderedMap<QString, QString>>* target = holder.get();
        QObject::connect(&book, &StateHolderBase::changed, target,
                         [target, &book, moduleKey] { target->set(book.state().questionIndex(moduleKey)); });
        return holder;
    });
    // Built on the index holder for the same key, so the count is recomputed only when that index
    // signals a change; the size is narrowed to int.
    moduleGlobalWrongQuestionCountProvider.setFactory([this](const QString& moduleKey) {
        auto& index = moduleGlobalWrongQuestionIndexProvider.get(moduleKey);
        auto holder = std::make_unique<ValueHolder<int>>(static_cast<int>(index.state().size()));
        ValueHolder<int>* target = holder.get();
        QObject::connect(&index, &StateHolderBase::changed, target,
                         [target, &index] { target->set(static_cast<int>(index.state().size())); });
        return holder;
    });
}

Providers::~Providers() = default;

}  // namespace vantor
