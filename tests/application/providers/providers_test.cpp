/*
 * Exercises the lazy provider container. A holder is built only on its first `get` and the same
 * object comes back afterwards. Keyed holders share one load per key. A failed load stays cached
 * until it is invalidated. A derived count reacts only to its own module, and the sync service
 * reads holder state when it runs. The `Container` fixture builds `Providers` over a
 * temporary-directory environment whose content reader counts reads per path, so tests can assert
 * how many times each file was loaded.
 */
#include "application/providers/providers.h"
#include "support/async_test.h"
#include "support/shell_fixtures.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

namespace vantor {
namespace {

using test::awaitTask;

// The shipped content files, counting every read.
class CountingContentFiles final : public ContentFiles {
public:
    // The count goes up before the read is awaited, so a read that fails still shows up in
    // `reads`.
    QCoro::Task<QByteArray> read(QString relativePath) override {
        ++reads[relativePath];
        co_return co_await m_files.read(relativePath);
    }
    // Read calls per relative path. `QMap::value` gives 0 for a path that was never read.
    QMap<QString, int> reads;

private:
    // Does the actual reading for every counted request.
    DirectoryContentFiles m_files;
};

struct Container {
    // Starts from the shell environment rooted at `dir` and swaps in the counting reader before
    // `Providers` is built, so every content read goes through `files`.
    Container() {
        ProvidersEnvironment environment = test::shellEnvironment(dir);
        environment.contentFiles = files;
        providers = std::make_unique<Providers>(environment);
    }
    QTemporaryDir dir;
    std::shared_ptr<CountingContentFiles> files = std::make_shared<CountingContentFiles>();
    // Declared last, so it is destroyed first, before the counting reader and the temporary
    // directory it was built over.
    std::unique_ptr<Providers> providers;
};

// Builds one wrong-book entry with a fixed paper and equal first and last wrong times. Only the
// uuid and the module vary between tests.
GlobalWrongBookEntry wrongEntry(const QString& uuid, const QString& module) {
    GlobalWrongBookEntry entry;
    entry.questionUuid = uuid;
    entry.moduleKey = module;
    entry.paperId = "test1";
    entry.firstWrongAt = entry.lastWrongAt = QDateTime(QDate(2025, 3, 1), QTime(9, 0));
    return entry;
}

TEST(ProvidersTest, HoldersAreMadeOnFirstRequestAndKept) {
    Container c;
    // Nothing has been requested yet, so neither holder has been created.
    EXPECT_FALSE(c.providers->examSessionProvider.isCreated());
    EXPECT_FALSE(c.providers->listeningMetadataProvider.isCreated());
    ExamSessionNotifier* first = &c.providers->examSessionProvider.get();
    EXPECT_EQ(&c.providers->examSessionProvider.get(), first);
    EXPECT_EQ(c.providers->practiceModeProvider->state(), PracticeMode::mockExam);
    EXPECT_EQ(c.providers->readingPromptViewModeProvider->state(), ReadingPromptViewMode::image);
    EXPECT_TRUE(c.files->reads.isEmpty()) << "no catalogue is read before it is asked for";
}

TEST(ProvidersTest, TwoPagesShareOnePaperLoad) {
    Container c;
    // The same paper id returns the same holder, so two pages get one object and one load.
    auto& a = c.providers->listeningPaperProvider.get("test1");
    auto& b = c.providers->listeningPaperProvider.get("test1");
    EXPECT_EQ(&a, &b);
    const AsyncValue<ListeningPaper> value = awaitTask(b.future());
    ASSERT_TRUE(value.hasData()) << value.error.toStdString();
    EXPECT_FALSE(value.value->questions.isEmpty());
    // One read each for the paper file and the catalogue shows that the second `get` started no
    // load of its own.
    EXPECT_EQ(c.files->reads.value("assets/data/listening/test1.json"), 1);
    EXPECT_EQ(c.files->reads.value(QString::fromLatin1(kListeningCatalogPath)), 1);
    // The reading family is a different holder on the reading catalogue.
    EXPECT_NE(static_cast<void*>(&c.providers->readingPaperProvider.get("test1")), static_cast<void*>(&a));
}

TEST(ProvidersTest, AFailedPaperKeepsItsErrorUntilInvalidated) {
    Container c;
    // The load for this id ends in an error, which the next assertion requires.
    auto& missing = c.providers->listeningPaperProvider.get("test404");
    const AsyncValue<ListeningPaper> first = awaitTask(missing.future());
    ASSERT_TRUE(first.hasError());
    auto& again = c.providers->listeningPaperProvider.get("test404");
    EXPECT_EQ(&again, &missing);
    EXPECT_TRUE(again.state().hasError()) << "opening the page again shows the error, no new load";
    // `invalidate` starts a fresh load on the same holder, and that load fails again.
    again.invalidate();
    EXPECT_TRUE(awaitTask(again.future()).hasError());
}

TEST(ProvidersTest, WrongQuestionCountFollowsOnlyItsModule) {
    Container c;
    auto& reading = c.providers->moduleGlobalWrongQuestionCountProvider.get("reading");
    auto& listening = c.providers->moduleGlobalWrongQuestionCountProvider.get("listening");
    // The spy is attached before any entry changes, so it counts every change to the reading
    // count.
    QSignalSpy readingChanges(&reading, &StateHolderBase::changed);
    GlobalWrongBookNotifier& book = c.providers->globalWrongBookProvider.get();

    book.replaceWithEntries({wrongEntry("l-1", "listening")});
    EXPECT_EQ(listening.state(), 1);
    EXPECT_EQ(reading.state(), 0);
    EXPECT_EQ(readingChanges.count(), 0) << "a listening question leaves the reading count alone";

    // The whole list is replaced, keeping the listening entry and adding a reading one. The
    // reading count goes from 0 to 1 with one signal.
    book.replaceWithEntries({wrongEntry("l-1", "listening"), wrongEntry("r-1", "reading")});
    EXPECT_EQ(reading.state(), 1);
    EXPECT_EQ(readingChanges.count(), 1);

    // Removal is keyed by module and uuid. The reading count drops back to 0 with a second signal,
    // and listening stays at 1.
    book.removeQuestionUuid("reading", "r-1");
    EXPECT_EQ(reading.state(), 0);
    EXPECT_EQ(readingChanges.count(), 2);
    EXPECT_EQ(listening.state(), 1);
}

// The service reads the holders when it runs, not when it was made.
TEST(ProvidersTest, SyncServiceSeesLaterChanges) {
    Container c;
    // The service is obtained before the preferences and the wrong book change, yet the snapshot
    // it saves carries the new values.
    UserSyncService& service = c.providers->userSyncServiceProvider.get();
    c.providers->userPreferencesProvider->setDisplayLanguage("ar");
    c.providers->globalWrongBookProvider->replaceWithEntries({wrongEntry("r-9", "reading")});
    awaitTask(service.persistLocalSnapshot());
    const std::optional<LocalUserSnapshot> saved =
        awaitTask(c.providers->userSnapshotCacheProvider->load(service.currentCacheScopeKey()));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->preferences.displayLanguage, "ar");
    ASSERT_EQ(saved->wrongBookEntries.size(), 1);
    EXPECT_EQ(saved->wrongBookEntries.first().questionUuid, "r-9");
}

}  // namespace
}  // namespace vantor
