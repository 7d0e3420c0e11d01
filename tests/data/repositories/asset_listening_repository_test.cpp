/*
 * Tests AssetListeningRepository, which reads a listening catalogue and paper files through a
 * ContentFiles reader and caches what it loads. CountingFiles wraps the fixture directory and
 * counts reads per path. MemoryFiles serves bytes from a hash, so a test can make a file appear or
 * change between calls. The tests cover catalogue parsing with and without a wrapper, lookup by
 * display id, error types and messages, caching of successful loads and retrying after failed
 * ones.
 */
#include "data/repositories/asset_listening_repository.h"
#include "core/utils/errors.h"
#include "support/async_test.h"

#include <gtest/gtest.h>
#include <QDir>

namespace vantor {
namespace {

using test::awaitTask;

const QString kFixtureRoot = QStringLiteral(VANTOR_TEST_FIXTURES_DIR "/content");

// The fixture directory, counting reads per path.
class CountingFiles final : public ContentFiles {
public:
    // The count rises before delegating, so failed reads are counted too.
    QCoro::Task<QByteArray> read(QString relativePath) override {
        ++reads[relativePath];
        co_return co_await m_inner.read(relativePath);
    }
    QHash<QString, int> reads;

private:
    DirectoryContentFiles m_inner{kFixtureRoot};
};

// Files held in memory, so a test can make one appear or change.
class MemoryFiles final : public ContentFiles {
public:
    // Counts every call, including ones that throw; a path missing from the hash throws a
    // FileError naming it.
    QCoro::Task<QByteArray> read(QString relativePath) override {
        ++reads;
        if (!files.contains(relativePath)) {
            throw FileError(QStringLiteral("Cannot read ") + relativePath);
        }
        co_return files.value(relativePath);
    }
    QHash<QString, QByteArray> files;
    int reads = 0;
};

// Uses the default catalogue path unless one is given, reading from the fixture directory.
AssetListeningRepository fixtureRepository(
    const QString& catalogPath = QString::fromLatin1(kListeningCatalogPath)) {
    return AssetListeningRepository(catalogPath, std::make_shared<DirectoryContentFiles>(kFixtureRoot));
}

// The error text of a failed task.
template <typename T>
QString failureOf(QCoro::Task<T>&& task) {
    // Only VantorError is caught and its message returned; success gives "<no error>", which fails
    // the prefix checks visibly.
    try {
        awaitTask(std::move(task));
    } catch (const VantorError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

TEST(AssetListeningRepositoryTest, CatalogueWithAndWithoutWrapperGiveTheSameEntries) {
    auto wrapped = fixtureRepository();
    auto unwrapped = fixtureRepository(QStringLiteral("assets/data/catalogue_unwrapped.json"));
    const auto a = awaitTask(wrapped.loadMetadata());
    const auto b = awaitTask(unwrapped.loadMetadata());
    EXPECT_EQ(a, b);
    // The catalogue holds ten elements, but a plain text element among them is dropped.
    ASSERT_EQ(a.items.size(), 9);  // the text element is skipped
    EXPECT_EQ(a.items[0], (ListeningTestMetadata{"tcf-listening-test1", "test1", "Test 1", "Listening 1",
                                                 "assets/data/paper_valid.json"}));
    // Defaults for a missing title and path; numbers in text fields become text.
    EXPECT_EQ(a.items[2], (ListeningTestMetadata{"tcf-listening-test7", "test7", "7", "TCF Canada-test7",
                                                 "assets/data/test7.json"}));
}

// Matching is exact, so a change of case or a leading space finds nothing.
TEST(AssetListeningRepositoryTest, FindByDisplayIdIsExactAndFirstWins) {
    auto repository = fixtureRepository();
    const auto catalogue = awaitTask(repository.loadMetadata());
    ASSERT_TRUE(catalogue.findByDisplayId(QStringLiteral("test1")).has_value());
    EXPECT_EQ(catalogue.findByDisplayId(QStringLiteral("test1"))->paperId,
              QStringLiteral("tcf-listening-test1"));
    EXPECT_FALSE(catalogue.findByDisplayId(QStringLiteral("Test1")).has_value());
    EXPECT_FALSE(catalogue.findByDisplayId(QStringLiteral(" test1")).has_value());
}

TEST(AssetListeningRepositoryTest, EmptyCatalogueIsNotAnError) {
    auto repository = fixtureRepository(QStringLiteral("assets/data/catalogue_empty.json"));
    EXPECT_TRUE(awaitTask(repository.loadMetadata()).items.isEmpty());
}

// Each bad catalogue breaks loadPaper as well, since papers are found through the catalogue.
TEST(AssetListeningRepositoryTest, BadCataloguesFail) {
    for (const char* path : {"assets/data/catalogue_not_json.json", "assets/data/catalogue_array.json",
                             "assets/data/no_such_catalogue.json"}) {
        auto repository = fixtureRepository(QString::fromLatin1(path));
        EXPECT_THROW(awaitTask(repository.loadMetadata()), VantorError) << path;
        EXPECT_THROW(awaitTask(repository.loadPaper(QStringLiteral("test1"))), VantorError) << path;
    }
}

// The test7 entry has no path, so its default file is read; that fixture file's paper id is the
// test1 id, which shows the id comes from the file.
TEST(AssetListeningRepositoryTest, LoadsPapersByDisplayId) {
    auto repository = fixtureRepository();
    const auto paper = awaitTask(repository.loadPaper(QStringLiteral("test1")));
    EXPECT_EQ(paper.id, QStringLiteral("tcf-listening-test1"));
    EXPECT_EQ(paper.durationMinutes, 35);
    ASSERT_EQ(paper.questionCount(), 2);
    EXPECT_EQ(paper.questions[0].audioRef, QStringLiteral("test1_q1.mp3"));
    // The default asset path of an entry without one.
    EXPECT_EQ(awaitTask(repository.loadPaper(QStringLiteral("test7"))).id,
              QStringLiteral("tcf-listening-test1"));
}

// Messages are compared by prefix; on failure the load is repeated to print the actual message.
TEST(AssetListeningRepositoryTest, BadPapersFailWithTheirErrors) {
    auto repository = fixtureRepository();
    const struct {
        const char* displayId;
        const char* messageStart;
    } cases[] = {
        {"Test1", "Unknown listening paper: Test1"},
        {"nope", "Unknown listening paper: nope"},
        {"questions_object", "Invalid listening paper: \"questions\" is not an array"},
        {"options_text", "Invalid question \"a\": \"options\" is not an array"},
        {"scoring_array", "Invalid listening paper: \"scoring\" is not an object"},
        {"paper_not_object", "assets/data/paper_not_object.json: the top-level JSON value is not an object"},
        {"paper_not_json", "Invalid JSON"},
        {"missing_file", "Cannot read assets/data/missing.json"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(failureOf(repository.loadPaper(QString::fromLatin1(c.displayId)))
                        .startsWith(QString::fromLatin1(c.messageStart)))
            << c.displayId << ": "
            << failureOf(repository.loadPaper(QString::fromLatin1(c.displayId))).toStdString();
    }
}

// An id missing from a valid catalogue throws StateError.
TEST(AssetListeningRepositoryTest, UnknownIdIsAStateError) {
    auto repository = fixtureRepository();
    EXPECT_THROW(awaitTask(repository.loadPaper(QStringLiteral("test99"))), StateError);
}

// Two paper loads and a metadata load read each file once; loading the paper already cached the
// catalogue. Shared question storage shows both calls returned the same cached paper.
TEST(AssetListeningRepositoryTest, CachesSuccessfulLoads) {
    auto files = std::make_shared<CountingFiles>();
    AssetListeningRepository repository(QString::fromLatin1(kListeningCatalogPath), files);
    const auto first = awaitTask(repository.loadPaper(QStringLiteral("test1")));
    const auto second = awaitTask(repository.loadPaper(QStringLiteral("test1")));
    awaitTask(repository.loadMetadata());
    EXPECT_EQ(files->reads.value(QStringLiteral("assets/data/paper_valid.json")), 1);
    EXPECT_EQ(files->reads.value(QString::fromLatin1(kListeningCatalogPath)), 1);
    // The same paper object: both copies share one question list.
    EXPECT_EQ(first.questions.constData(), second.questions.constData());
}

// Failures are not cached: a missing catalogue and a malformed paper are both retried once the
// files are present. The paper path defaults to assets/data/<display id>.json, and a paper wrapped
// under "paper" is accepted.
TEST(AssetListeningRepositoryTest, RetriesAfterAFailedLoad) {
    auto files = std::make_shared<MemoryFiles>();
    AssetListeningRepository repository(QStringLiteral("catalogue.json"), files);

    EXPECT_THROW(awaitTask(repository.loadMetadata()), FileError);
    files->files.insert(QStringLiteral("catalogue.json"), R"({"items": [{"display_id": "test1"}]})");
    EXPECT_EQ(awaitTask(repository.loadMetadata()).items.size(), 1);

    files->files.insert(QStringLiteral("assets/data/test1.json"), R"({"questions": {}})");
    EXPECT_THROW(awaitTask(repository.loadPaper(QStringLiteral("test1"))), FormatError);
    files->files.insert(QStringLiteral("assets/data/test1.json"), R"({"paper": {"id": "p1"}})");
    EXPECT_EQ(awaitTask(repository.loadPaper(QStringLiteral("test1"))).id, QStringLiteral("p1"));

    // From now on nothing is read again.
    const int reads = files->reads;
    // With every file gone, both loads must come from the cache and the read count must not
    // change.
    files->files.clear();
    EXPECT_EQ(awaitTask(repository.loadPaper(QStringLiteral("test1"))).id, QStringLiteral("p1"));
    EXPECT_EQ(awaitTask(repository.loadMetadata()).items.size(), 1);
    EXPECT_EQ(files->reads, reads);
}

}  // namespace
}  // namespace vantor
