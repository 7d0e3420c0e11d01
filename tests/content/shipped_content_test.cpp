// The content that ships with the program, read by the program's own
// repository and scored with each module's published CLB table.

#include "content_tree.h"
#include "core/media/media_bundle_manifest.h"
#include "core/media/media_reference_resolver.h"
#include "core/platform/content_files.h"
#include "data/repositories/asset_listening_repository.h"
#include "support/async_test.h"

#include <gtest/gtest.h>
#include <QFileInfo>

namespace vantor {
namespace {

// One CLB band: the level label, the CEFR label and the inclusive score range from min to max.
struct ClbRow {
    const char* clb;
    const char* cefr;
    int min;
    int max;
};

// The CLB cut-offs published for the TCF Canada; the modules differ below CLB 10.
const std::vector<ClbRow> kListeningTable = {
    {"10+", "C1-C2", 549, 699}, {"9", "C1", 523, 548}, {"8", "B2", 503, 522}, {"7", "B2", 458, 502},
    {"6", "B1", 398, 457},      {"5", "B1", 369, 397}, {"4", "A2", 331, 368}, {"3", "A2", 181, 330},
    {"2", "A1", 125, 180},      {"1", "A1", 100, 124}, {"0", "A1", 0, 99}};
// Both tables run from CLB 10+ down to 0, the order the parameterised test compares them in. Each
// row's min is one above the next row's max, so every score from 0 to 699 falls in exactly one
// row.
const std::vector<ClbRow> kReadingTable = {
    {"10+", "C1-C2", 549, 699}, {"9", "C1", 524, 548}, {"8", "B2", 499, 523}, {"7", "B2", 453, 498},
    {"6", "B1", 406, 452},      {"5", "B1", 375, 405}, {"4", "A2", 342, 374}, {"3", "A2", 181, 341},
    {"2", "A1", 125, 180},      {"1", "A1", 100, 124}, {"0", "A1", 0, 99}};

// One test parameter: the catalogue to read from, the paper's display id and the table its scoring
// must reproduce.
struct ShippedPaper {
    const char* catalogue;
    const char* displayId;
    const std::vector<ClbRow>* table;
    int questions = 0;  // what the paper must hold
};

// Lets gtest name a failing parameter by catalogue and paper id instead of dumping its bytes.
void PrintTo(const ShippedPaper& paper, std::ostream* os) {
    *os << paper.catalogue << " " << paper.displayId;
}

// The repository reads the catalogue from the checked-out source directory through
// DirectoryContentFiles. awaitTask blocks until loadPaper's task finishes and hands back the
// loaded paper.
ListeningPaper loadShipped(const ShippedPaper& shipped) {
    AssetListeningRepository repository(
        QString::fromLatin1(shipped.catalogue),
        std::make_shared<DirectoryContentFiles>(QStringLiteral(VANTOR_SOURCE_DIR)));
    return test::awaitTask(repository.loadPaper(QString::fromLatin1(shipped.displayId)));
}

// Questions numbered 1 to 39 whose correct option is "A", and the answers
// that get exactly the given question numbers right.
QList<ListeningQuestion> numberedQuestions() {
    QList<ListeningQuestion> questions;
    for (int n = 1; n <= 39; ++n) {
        ListeningQuestion q;
        q.uuid = QStringLiteral("q%1").arg(n);
        q.number = n;
        q.options = {QuestionOption{QStringLiteral("A"), {}, true, {}, {}},
                     QuestionOption{QStringLiteral("B"), {}, false, {}, {}}};
        questions << q;
    }
    return questions;
}

// Each pair is an inclusive range of question numbers, so {20, 39} marks twenty questions right
// with key "A".
AnswersByQuestionUuid correctAnswersFor(std::initializer_list<std::pair<int, int>> ranges) {
    AnswersByQuestionUuid answers;
    for (const auto& [first, last] : ranges) {
        for (int n = first; n <= last; ++n) {
            answers.insert(QStringLiteral("q%1").arg(n), QStringLiteral("A"));
        }
    }
    return answers;
}

class ShippedPaperTest : public ::testing::TestWithParam<ShippedPaper> {};

TEST_P(ShippedPaperTest, LoadsAndScoresWithItsModulesTable) {
    const ListeningPaper paper = loadShipped(GetParam());
    // A paper may hold more questions than the stated minimum, but never fewer.
    EXPECT_GE(paper.questionCount(), GetParam().questions);
    // 699 is also the max of the top row of both tables.
    EXPECT_EQ(paper.scoring.maxScore(), 699);

    const QList<ListeningClbBand>& bands = paper.scoring.clbBands();
    // The band count must equal the table's rows (eleven) before the rows are compared one by one,
    // and in order.
    ASSERT_EQ(bands.size(), qsizetype(GetParam().table->size()));
    for (qsizetype i = 0; i < bands.size(); ++i) {
        const ClbRow& row = (*GetParam().table)[std::size_t(i)];
        EXPECT_EQ(bands[i], (ListeningClbBand{QString::fromLatin1(row.clb), QString::fromLatin1(row.cefr),
                                              row.min, row.max}))
            << "row " << i;
    }

    // Every question of the paper answered correctly earns the points of its band.
    AnswersByQuestionUuid all;
    int expected = 0;
    // The expected total is built independently of evaluate, by adding pointsPerQuestion for every
    // score band whose question range holds the question's number.
    for (const ListeningQuestion& q : paper.questions) {
        all.insert(q.uuid, q.correctOptionKey());
        for (const ListeningScoreBand& band : paper.scoring.scoreBands()) {
            expected +=
                (q.number >= band.questionStart && q.number <= band.questionEnd) ? band.pointsPerQuestion : 0;
        }
    }
    EXPECT_EQ(paper.scoring.evaluate(all, paper.questions).weightedScore, expected);
}

INSTANTIATE_TEST_SUITE_P(Papers, ShippedPaperTest,
                         ::testing::Values(ShippedPaper{kListeningCatalogPath, "test1", &kListeningTable, 39},
                                           ShippedPaper{kListeningCatalogPath, "test2", &kListeningTable, 12},
                                           ShippedPaper{kReadingCatalogPath, "test1", &kReadingTable, 39},
                                           ShippedPaper{kReadingCatalogPath, "test2", &kReadingTable, 12}),
                         [](const auto& info) {
                             // The two catalogue paths are told apart by their character at index
                             // 12, which must be 'l' only for the listening one. This gives names
                             // such as "listening_test1".
                             return std::string(info.param.catalogue[12] == 'l' ? "listening_" : "reading_") +
                                    info.param.displayId;
                         });

TEST(ShippedContentTest, ModulesMapTheSameScoreToDifferentLevels) {
    // The question minimum is left at its default of 0 because only the scoring of these papers is
    // used.
    const ListeningPaper listening = loadShipped({kListeningCatalogPath, "test2", &kListeningTable});
    const ListeningPaper reading = loadShipped({kReadingCatalogPath, "test2", &kReadingTable});
    // Scoring runs against the 39 synthetic questions rather than the paper's own, so the points
    // depend only on which question numbers are answered right.
    const QList<ListeningQuestion> questions = numberedQuestions();

    // Questions 20 to 39 right: 210 + 156 + 132 points.
    const ListeningScoreSummary upper = reading.scoring.evaluate(correctAnswersFor({{20, 39}}), questions);
    // 498 is the top of the reading CLB 7 row (453 to 498), and listening also gives 7 because 498
    // lies within 458 to 502.
    EXPECT_EQ(upper, (ListeningScoreSummary{498, 699, QStringLiteral("7"), QStringLiteral("B2")}));
    EXPECT_EQ(listening.scoring.evaluate(correctAnswersFor({{20, 39}}), questions).clbLevel,
              QStringLiteral("7"));

    // 12 + 54 + 135 + 21 + 2 x 26 + 2 x 33 = 340 points.
    const AnswersByQuestionUuid answers = correctAnswersFor({{1, 20}, {30, 31}, {36, 37}});
    // 340 falls in the listening row from 331 to 368, giving CLB 4 and A2. Reading gives 3,
    // because its CLB 4 row starts at 342.
    EXPECT_EQ(listening.scoring.evaluate(answers, questions),
              (ListeningScoreSummary{340, 699, QStringLiteral("4"), QStringLiteral("A2")}));
    EXPECT_EQ(reading.scoring.evaluate(answers, questions).clbLevel, QStringLiteral("3"));
}

TEST(ShippedContentTest, MediaResolveThroughTheProgramsResolver) {
    const ListeningPaper listening = loadShipped({kListeningCatalogPath, "test2", &kListeningTable});
    const ListeningPaper reading = loadShipped({kReadingCatalogPath, "test1", &kReadingTable});
    const ListeningQuestion& heard = listening.questions.front();
    const ListeningQuestion& read = reading.questions.front();

    // The development build's source root is the repository's content tree.
    const QString audio = resolveDesktopMediaFilePathByQuestion(QStringLiteral("audio"), heard.paperId,
                                                                heard.number, heard.audioRef);
    // canonicalFilePath resolves links and relative parts, so both sides name the same file
    // however the resolver builds its path. It returns empty for a missing file, which is why the
    // next check makes sure the file exists.
    EXPECT_EQ(QFileInfo(audio).canonicalFilePath(),
              QFileInfo(QStringLiteral(VANTOR_SOURCE_DIR "/content/tests/listening/test2/assets/audio/q%1/%2")
                            .arg(heard.number)
                            .arg(heard.audioRef))
                  .canonicalFilePath());
    EXPECT_TRUE(QFileInfo(audio).isFile()) << audio.toStdString();

    const QString image = resolveDesktopMediaFilePathByQuestion(QStringLiteral("image"), read.paperId,
                                                                read.number, read.imageRef);
    EXPECT_TRUE(QFileInfo(image).isFile()) << image.toStdString();
    // For images only the tail inside the content tree is checked, with its q<number> folder and
    // the file name from imageRef.
    EXPECT_TRUE(image.endsWith(QStringLiteral("/content/tests/reading/test1/assets/image/q%1/%2")
                                   .arg(read.number)
                                   .arg(read.imageRef)))
        << image.toStdString();
}

// The demo plays its media from the content tree, so the shipped manifest
// lists nothing to download and the first start completes at once.
TEST(ShippedContentTest, ShippedManifestListsNoItems) {
    const MediaBundleManifest manifest = MediaBundleManifest::fromJson(
        content::readJsonFile(QStringLiteral(VANTOR_SOURCE_DIR "/assets/data/media_bundle_manifest.json")));
    EXPECT_TRUE(manifest.items.isEmpty());
    // The manifest still carries a non-empty version key when it lists no items.
    EXPECT_FALSE(manifest.versionKey().isEmpty());
}

}  // namespace
}  // namespace vantor
