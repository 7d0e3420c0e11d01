// The sync service's pure rules: reading the account's attempt rows (also the
// shapes a table of another form can hand back) and merging attempts.

#include "application/user_sync_service.h"

#include <gtest/gtest.h>

namespace vantor::test {
namespace {

// One cloud row and the attempt it should become. `olderForm` chooses the parser for rows with the
// older column names.
struct RowCase {
    const char* name;
    const char* row;  // JSON
    bool olderForm;
    const char* paperId;
    const char* moduleKey;
    int weightedScore;
    const char* clbLevel;
    const char* cefrLevel;
    QStringList wrong;
};

// Lets gtest print a failing case by its name. Argument-dependent lookup finds it because it sits
// in the namespace of `RowCase`.
void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.name;
}

class CloudAttemptRow : public ::testing::TestWithParam<RowCase> {};

// Parses the row and checks the six fields the table lists, for either parser.
TEST_P(CloudAttemptRow, BecomesTheAttemptOfItsPaperAndModule) {
    const RowCase& c = GetParam();
    const Json row = json::parse(QByteArray(c.row));
    const PaperAttemptSummary a = c.olderForm ? UserSyncService::attemptFromOlderCloudRow(row)
                                              : UserSyncService::attemptFromCloudRow(row);
    EXPECT_EQ(a.paperId, QString::fromUtf8(c.paperId));
    EXPECT_EQ(a.moduleKey, QString::fromUtf8(c.moduleKey));
    EXPECT_EQ(a.weightedScore, c.weightedScore);
    EXPECT_EQ(a.clbLevel, QString::fromUtf8(c.clbLevel));
    EXPECT_EQ(a.cefrLevel, QString::fromUtf8(c.cefrLevel));
    EXPECT_EQ(a.wrongQuestionUuids, c.wrong);
}

// The cases cover the parser's fall-backs. A null or unknown module is inferred from the paper id:
// reading for ids such as rdg-03 or ones containing reading in any case, listening otherwise. A
// module key is trimmed and lowercased. A null display id falls back to `paper_id`, and missing or
// null scores become 0, level "0" and A1. The older form ignores scores even when they are
// present.
INSTANTIATE_TEST_SUITE_P(
    Rows, CloudAttemptRow,
    ::testing::Values(
        RowCase{
            "Complete",
            R"({"module_key":"reading","display_id":"t1","paper_id":"x","mode":"relaxed","submitted_at":"2025-03-01T10:00:00.000","total_questions":3,"answered_count":3,"correct_count":1,"wrong_question_uuids":["a","b"],"weighted_score":250,"clb_level":"6","cefr_level":"B1"})",
            false,
            "t1",
            "reading",
            250,
            "6",
            "B1",
            {QStringLiteral("a"), QStringLiteral("b")}},
        RowCase{"NullModuleAndRdgPaperIsReading",
                R"({"module_key":null,"display_id":"rdg-03"})",
                false,
                "rdg-03",
                "reading",
                0,
                "0",
                "A1",
                {}},
        RowCase{"ModuleInAnyCaseIsKept",
                R"({"module_key":" Reading ","display_id":"t2"})",
                false,
                "t2",
                "reading",
                0,
                "0",
                "A1",
                {}},
        RowCase{"UnknownModuleWithReadingInThePaperId",
                R"({"module_key":"other","display_id":"Mock-ReAdInG-1"})",
                false,
                "Mock-ReAdInG-1",
                "reading",
                0,
                "0",
                "A1",
                {}},
        RowCase{"NullDisplayIdTakesThePaperId",
                R"({"module_key":null,"display_id":null,"paper_id":"L-07"})",
                false,
                "L-07",
                "listening",
                0,
                "0",
                "A1",
                {}},
        RowCase{"NoPaperAtAll",
                R"({"display_id":null,"paper_id":null,"wrong_question_uuids":null})",
                false,
                "",
                "listening",
                0,
                "0",
                "A1",
                {}},
        RowCase{
            "NullScoresTakeTheDefaults",
            R"({"module_key":"listening","display_id":"t3","weighted_score":null,"clb_level":null,"cefr_level":null})",
            false,
            "t3",
            "listening",
            0,
            "0",
            "A1",
            {}},
        RowCase{
            "OlderFormHasNoScores",
            R"({"paper_display_id":"rdg-9","wrong_question_uuids":["q"],"weighted_score":300,"clb_level":"8"})",
            true,
            "rdg-9",
            "reading",
            0,
            "0",
            "A1",
            {QStringLiteral("q")}}),
    [](const auto& info) { return std::string(info.param.name); });

// Builds an attempt with module, paper, a completion time parsed from ISO text, and a correct
// count that serves as the attempt's label in the merged result.
PaperAttemptSummary at(const char* module, const char* paper, const char* time, int correct) {
    PaperAttemptSummary a;
    a.moduleKey = QString::fromUtf8(module);
    a.paperId = QString::fromUtf8(paper);
    a.completedAt = parseIsoDateTime(QString::fromUtf8(time));
    a.correctCount = correct;
    return a;
}

// Attempts are keyed by trimmed module and case-sensitive paper id, with a blank module sharing
// the key of the unknown one. Local keys keep their first position, and new pulled keys are
// appended in pulled order.
TEST(UserSyncRules, MergedAttemptsKeepTheLatestPerModuleAndPaperInLocalOrder) {
    // Within the local list, a later entry with the same key replaces the earlier one in its slot,
    // whatever their times.
    const QList<PaperAttemptSummary> local{
        at("listening", "t1", "2025-03-01T10:00:00", 1),
        at(" listening ", "t2", "2025-03-01T10:00:00", 2),
        at("listening", "t1", "2025-03-01T09:00:00", 3),  // later in the list: replaces the first in place
        at("", "t4", "2025-03-01T10:00:00", 4),
    };
    // Against a pulled attempt, the later completion time wins and an equal time keeps the local
    // attempt.
    const QList<PaperAttemptSummary> pulled{
        at("listening", "t2", "2025-03-01T10:00:00", 20),  // equal time: the local one stays
        at("listening", "t1", "2025-03-01T09:30:00.000Z",
           30),                                          // later than 09:00 local only east of UTC+0:30
        at("unknown", "t4", "2025-03-02T10:00:00", 40),  // same key as the blank module
        at("reading", "t1", "2025-01-01T10:00:00", 50),
        at("listening", "T1", "2025-01-01T10:00:00", 60),  // paper ids keep their letter case
    };
    const QList<PaperAttemptSummary> merged = UserSyncService::mergeAttempts(local, pulled);
    QList<int> counts;
    for (const auto& a : merged) {
        counts.append(a.correctCount);
    }
    // One time carries a zone and the other does not, so the winner depends on the machine's zone.
    // The expected count uses the same comparison, so the test holds in any zone.
    const int t1 = parseIsoDateTime(QStringLiteral("2025-03-01T09:00:00")) <
                           parseIsoDateTime(QStringLiteral("2025-03-01T09:30:00.000Z"))
                       ? 30
                       : 3;
    // The expected order is local t1, t2 and t4, then the pulled reading t1 and listening T1 as
    // new keys.
    EXPECT_EQ(counts, (QList<int>{t1, 2, 40, 50, 60}));
}

}  // namespace
}  // namespace vantor::test
