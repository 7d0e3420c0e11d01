/*
 * Tests for the paper attempt history: recording finished exam sessions, replacing the whole list,
 * building entry keys, querying the latest attempt, removing wrong question uuids, clearing a
 * module, and reading and writing attempt summaries as JSON. The fixture builds the notifier on a
 * manual clock and attaches a signal spy to its changed signal. Each test checks the resulting
 * state and how many times the notifier emitted. The state keeps at most one attempt per key from
 * composeEntryKey, and the expected key lists follow first-insertion order, not sorted order.
 */
#include "application/paper_attempt_history_notifier.h"

#include "support/qt_printers.h"
#include "support/session_fixtures.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

namespace vantor {
namespace {

using test::answerRange;
using test::finishedSession;
using test::localTime;

// Builds a summary with only module, paper, completion time and wrong uuids set. Every other field
// keeps its default, so two summaries from this helper compare equal only when these four inputs
// match.
PaperAttemptSummary attempt(const QString& moduleKey, const QString& paperId, const QDateTime& completedAt,
                            const QStringList& wrong = {}) {
    PaperAttemptSummary summary;
    summary.moduleKey = moduleKey;
    summary.paperId = paperId;
    summary.completedAt = completedAt;
    summary.wrongQuestionUuids = wrong;
    return summary;
}

// The members are built in declaration order. The clock must exist before the notifier that takes
// it, and the notifier before the spy that connects to it.
class HistoryTest : public testing::Test {
protected:
    const PaperAttemptHistoryState& state() const { return m_history.state(); }

    // The fixed clock time is what the notifier uses as the completion time when a session has no
    // submission time.
    ManualClock m_clock{localTime(9, 12)};
    PaperAttemptHistoryNotifier m_history{m_clock};
    // Counts emissions of StateHolderBase::changed. Tests compare this count to see whether an
    // operation published a new state or left it alone.
    QSignalSpy m_changes{&m_history, &StateHolderBase::changed};
};

// 39 questions: 30 right (answered in lower case), 1 answered with an empty
// text, 4 answered wrongly, 4 with no answer at all.
TEST_F(HistoryTest, RecordsTheCountsAndWrongQuestionsOfASession) {
    // The padded paper id is trimmed for the key ("reading::test7") but stored as given, as the
    // paperId check below shows.
    ExamSessionState session = finishedSession(39, QStringLiteral(" test7 "), QuestionCategory::reading);
    // Lower-case "b" still counts as correct: all 30 of these are counted right.
    answerRange(session, 1, 30, "b");
    // An empty answer text counts as answered, so 30 + 1 + 4 = 35 are answered. It is also wrong,
    // which puts q31 in the wrong list.
    answerRange(session, 31, 31, "");
    answerRange(session, 32, 35, "A");
    // A timed-out session is still recorded, unlike the running and idle sessions rejected further
    // down.
    session.status = ExamSessionStatus::timeUp;
    session.practiceMode = PracticeMode::relaxed;

    m_history.recordFromSession(session);

    ASSERT_EQ(m_changes.count(), 1);
    ASSERT_EQ(state().attemptsByKey.keys(), QStringList{"reading::test7"});
    const PaperAttemptSummary& recorded = state().attempts().first();
    EXPECT_EQ(recorded.paperId, " test7 ");
    EXPECT_EQ(recorded.mode, PracticeMode::relaxed);
    EXPECT_EQ(recorded.completedAt, *session.submittedAt);
    EXPECT_EQ(recorded.totalQuestions, 39);
    EXPECT_EQ(recorded.answeredCount, 35);
    EXPECT_EQ(recorded.correctCount, 30);
    // Wrong covers empty, incorrect and unanswered questions alike: 1 + 4 + 4 = 9 uuids, q31 to
    // q39.
    EXPECT_EQ(recorded.wrongQuestionUuids,
              (QStringList{"q31", "q32", "q33", "q34", "q35", "q36", "q37", "q38", "q39"}));
    EXPECT_EQ(recorded.wrongCount(), 9);
    EXPECT_EQ(recorded.moduleKey, "reading");
    // The score fields are copied from the session's own score summary. The positive check guards
    // against them being left at zero.
    const ListeningScoreSummary score = session.scoreSummary();
    EXPECT_EQ(recorded.weightedScore, score.weightedScore);
    EXPECT_GT(recorded.weightedScore, 0);
    EXPECT_EQ(recorded.clbLevel, score.clbLevel);
    EXPECT_EQ(recorded.cefrLevel, score.cefrLevel);
}

// A zero-question session is still recorded. With no submission time the completion time is the
// clock's now. With no category passed, the module comes out as listening and the paper as test1.
TEST_F(HistoryTest, RecordingWithoutSubmissionTimeOrQuestionsUsesNowAndListening) {
    ExamSessionState session = finishedSession(0);
    session.submittedAt.reset();
    m_history.recordFromSession(session);
    ASSERT_EQ(state().attempts().size(), 1);
    EXPECT_EQ(state().attempts().first().completedAt, m_clock.now());
    EXPECT_EQ(state().attempts().first().moduleKey, "listening");
    EXPECT_EQ(state().attemptsByKey.keys(), QStringList{"listening::test1"});
}

TEST_F(HistoryTest, IgnoresSessionsThatAreNotFinishedOrAreReviews) {
    struct Case {
        const char* name;
        ExamSessionStatus status;
        PracticeMode mode;
        const char* paperId;
    };
    // Each case breaks one condition for recording: a running or idle status, an empty paper id,
    // or a wrong-book review. None of them may change the state or emit.
    const Case cases[] = {
        {"running", ExamSessionStatus::running, PracticeMode::mockExam, "test1"},
        {"idle", ExamSessionStatus::idle, PracticeMode::relaxed, "test1"},
        {"empty paper id", ExamSessionStatus::submitted, PracticeMode::mockExam, ""},
        {"wrong-book review", ExamSessionStatus::submitted, PracticeMode::wrongBook, "test1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExamSessionState session = finishedSession(3, c.paperId);
        session.status = c.status;
        session.practiceMode = c.mode;
        m_history.recordFromSession(session);
    }
    EXPECT_EQ(m_changes.count(), 0);
    EXPECT_TRUE(state().attemptsByKey.isEmpty());
}

// recordFromSession overwrites the entry for the same key regardless of time: the second session
// is earlier, yet it wins. replaceWithSummaries, by contrast, keeps the latest time.
TEST_F(HistoryTest, RecordingAPaperAgainReplacesItEvenWithAnEarlierTime) {
    ExamSessionState first = finishedSession(3);
    first.submittedAt = localTime(5, 10);
    ExamSessionState second = finishedSession(3);
    second.submittedAt = localTime(2, 10);
    // Answering all three with "B" makes the replacement distinguishable by its correct count of
    // 3.
    answerRange(second, 1, 3, "B");

    m_history.recordFromSession(first);
    m_history.recordFromSession(second);

    // Each recording emits once, even though the second only replaces an existing entry.
    EXPECT_EQ(m_changes.count(), 2);
    ASSERT_EQ(state().attempts().size(), 1);
    EXPECT_EQ(state().attempts().first().completedAt, localTime(2, 10));
    EXPECT_EQ(state().attempts().first().correctCount, 3);
}

// The module is trimmed and lower-cased, and a blank module becomes "unknown". The paper id is
// only trimmed, so its case is kept.
TEST(HistoryEntryKey, NormalisesModuleAndTrimsPaper) {
    struct Case {
        const char* module;
        const char* paper;
        const char* key;
    };
    const Case cases[] = {
        {" Listening ", " L-01 ", "listening::L-01"},
        {"", " L-01 ", "unknown::L-01"},
        {"  ", "L-01", "unknown::L-01"},
        {"READING", "p1", "reading::p1"},
        {"reading", "P1", "reading::P1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PaperAttemptHistoryState::composeEntryKey(c.module, c.paper), QString::fromUtf8(c.key))
            << c.module << "|" << c.paper;
    }
}

// The first two attempts normalise to "listening::p1" and the third to "listening::P1". Of the two
// sharing a key, the one at the later time (2, 9) is kept.
TEST_F(HistoryTest, AttemptsDifferingOnlyInBlanksAndModuleCaseShareAnEntry) {
    m_history.replaceWithSummaries({attempt("Listening ", " p1", localTime(1, 9)),
                                    attempt(" listening", "p1 ", localTime(2, 9)),
                                    attempt("listening", "P1", localTime(3, 9))});
    EXPECT_EQ(state().attemptsByKey.keys(), (QStringList{"listening::p1", "listening::P1"}));
    EXPECT_EQ(state().attemptsByKey.find("listening::p1")->completedAt, localTime(2, 9));
}

// A later time replaces an earlier one whatever the input order. On equal times the first one seen
// stays. An empty and a blank paper id both map to "reading::" and are kept, not dropped.
TEST_F(HistoryTest, ReplaceKeepsTheLatestPerKeyAndAlwaysInstalls) {
    const PaperAttemptSummary early = attempt("listening", "p1", localTime(1, 9), {"a"});
    const PaperAttemptSummary late = attempt("listening", "p1", localTime(2, 9), {"b"});
    const PaperAttemptSummary tieFirst = attempt("reading", "p2", localTime(3, 9), {"first"});
    const PaperAttemptSummary tieSecond = attempt("reading", "p2", localTime(3, 9), {"second"});
    const PaperAttemptSummary noPaper = attempt("reading", "", localTime(4, 9));
    const PaperAttemptSummary blankPaper = attempt("reading", " ", localTime(4, 9));

    m_history.replaceWithSummaries({late, tieFirst, noPaper, early, tieSecond, blankPaper});

    EXPECT_EQ(state().attemptsByKey.keys(), (QStringList{"listening::p1", "reading::p2", "reading::"}));
    // attempts() follows key order, so index 0 is listening::p1 and index 1 is reading::p2.
    EXPECT_EQ(state().attempts().at(0), late);
    EXPECT_EQ(state().attempts().at(1), tieFirst);
    // The whole replacement emits once, not once per summary.
    EXPECT_EQ(m_changes.count(), 1);

    const PaperAttemptHistoryState before = state();
    // Replacing with identical content and with an empty list still emits each time.
    m_history.replaceWithSummaries(before.attempts());
    EXPECT_EQ(m_changes.count(), 2);
    m_history.replaceWithSummaries({});
    EXPECT_EQ(m_changes.count(), 3);
    EXPECT_TRUE(state().attemptsByKey.isEmpty());
}

// Paper test1 exists in both modules: listening at (1, 9) with 2 wrong and reading at (5, 9) with
// 3 wrong. Paper test1_long_id exists in listening at (3, 9) with 1 wrong.
TEST_F(HistoryTest, LatestAttemptQueries) {
    m_history.replaceWithSummaries({
        attempt("listening", "test1", localTime(1, 9), {"a", "b"}),
        attempt("listening", "test1_long_id", localTime(3, 9), {"c"}),
        attempt("reading", "test1", localTime(5, 9), {"d", "e", "f"}),
    });
    struct Case {
        const char* name;
        QStringList ids;
        const char* module;
        bool has;
        int wrongCount;
    };
    // The module is normalised, and an empty module searches all modules. Paper ids are trimmed
    // but case-sensitive, and blank ids never match. Among several matches the latest attempt
    // answers. With no match the result is false and a wrong count of 0.
    const Case cases[] = {
        {"one paper", {"test1"}, "listening", true, 2},
        {"module case and blanks", {" test1 "}, " LISTENING ", true, 2},
        {"latest among ids", {"test1", "test1_long_id"}, "listening", true, 1},
        {"empty module finds any", {"test1"}, "", true, 3},
        {"other module", {"test1"}, "grammar", false, 0},
        {"paper case matters", {"TEST1"}, "listening", false, 0},
        {"never attempted", {"test9"}, "listening", false, 0},
        {"all blank ids", {"", "  "}, "", false, 0},
        {"no ids", {}, "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(state().hasAttemptForAnyPaperIds(c.ids, c.module), c.has);
        EXPECT_EQ(state().lastWrongCountForAnyPaperIds(c.ids, c.module), c.wrongCount);
    }
    // With any module, test1's latest attempt is the reading one, so its three uuids come back. An
    // unknown paper gives an empty list.
    EXPECT_EQ(state().lastWrongUuidsForPaper("test1", ""), (QStringList{"d", "e", "f"}));
    EXPECT_EQ(state().lastWrongUuidsForPaper("test9", "listening"), QStringList());
    EXPECT_TRUE(state().hasAttemptForPaper(" test1", "reading"));
    EXPECT_EQ(state().lastWrongCountForPaper("test1", "listening"), 2);
}

// Both attempts share a completion time. The listening entry, inserted first, is preferred, which
// gives 1 wrong rather than 2.
TEST_F(HistoryTest, EqualTimesPreferTheFirstInMapOrder) {
    m_history.replaceWithSummaries({attempt("listening", "a", localTime(1, 9), {"x"}),
                                    attempt("reading", "a", localTime(1, 9), {"y", "z"})});
    EXPECT_EQ(state().lastWrongCountForPaper("a", ""), 1);
}

// Matching trims both the stored uuid (" u1 ") and the query, and normalises the module. An empty
// module searches every module, and a blank uuid never matches.
TEST_F(HistoryTest, ContainsWrongQuestionUuid) {
    m_history.replaceWithSummaries({attempt("listening", "p1", localTime(1, 9), {" u1 ", "u2"}),
                                    attempt("reading", "p2", localTime(1, 9), {"u3"})});
    EXPECT_TRUE(state().containsWrongQuestionUuid("u1", "listening"));
    EXPECT_TRUE(state().containsWrongQuestionUuid("  u2", " Listening"));
    EXPECT_TRUE(state().containsWrongQuestionUuid("u3", ""));
    EXPECT_FALSE(state().containsWrongQuestionUuid("u3", "listening"));
    EXPECT_FALSE(state().containsWrongQuestionUuid("  ", ""));
    EXPECT_FALSE(state().containsWrongQuestionUuid("u9", ""));
}

// Each attempt has a distinct time. The stored " shared " in listening is padded, so it only
// matches once the search covers all modules.
TEST_F(HistoryTest, RemoveWrongQuestionUuidShortensOnlySelectedAttemptsInPlace) {
    m_history.replaceWithSummaries({attempt("listening", "p1", localTime(1, 9), {"u1", " shared "}),
                                    attempt("reading", "p2", localTime(2, 9), {"shared", "u2"}),
                                    attempt("reading", "p3", localTime(3, 9), {"u3"})});
    const QList<PaperAttemptSummary> before = state().attempts();
    m_changes.clear();

    // A uuid found nowhere, or a blank one, leaves the state alone and emits nothing.
    m_history.removeWrongQuestionUuid("reading", "u9");
    m_history.removeWrongQuestionUuid("reading", "   ");
    EXPECT_EQ(m_changes.count(), 0);

    // The module and uuid are normalised before matching. Only reading::p2 loses "shared", and all
    // its other fields and the key order stay the same.
    m_history.removeWrongQuestionUuid(" Reading ", " shared");
    EXPECT_EQ(m_changes.count(), 1);
    EXPECT_EQ(state().attemptsByKey.keys(), (QStringList{"listening::p1", "reading::p2", "reading::p3"}));
    EXPECT_EQ(state().attempts().at(0), before.at(0));
    PaperAttemptSummary expected = before.at(1);
    expected.wrongQuestionUuids = {"u2"};
    EXPECT_EQ(state().attempts().at(1), expected);

    // An empty module reaches every module. The padded " shared " in listening now matches after
    // trimming and is removed.
    m_history.removeWrongQuestionUuid("", "shared");
    EXPECT_EQ(m_changes.count(), 2);
    EXPECT_EQ(state().attempts().at(0).wrongQuestionUuids, QStringList{"u1"});
}

// The second attempt's module " Reading" normalises into the key "reading::p2".
TEST_F(HistoryTest, ClearByModuleRemovesOnlyThatModule) {
    m_history.replaceWithSummaries({attempt("listening", "p1", localTime(1, 9)),
                                    attempt(" Reading", "p2", localTime(2, 9)),
                                    attempt("listening", "p3", localTime(3, 9))});
    m_changes.clear();

    // A blank module or one with no entries removes nothing and emits nothing.
    m_history.clearByModule("  ");
    m_history.clearByModule("grammar");
    EXPECT_EQ(m_changes.count(), 0);

    // "READING " normalises to reading, so only reading::p2 goes and one change is emitted.
    m_history.clearByModule("READING ");
    EXPECT_EQ(m_changes.count(), 1);
    EXPECT_EQ(state().attemptsByKey.keys(), (QStringList{"listening::p1", "listening::p3"}));
}

TEST(PaperAttemptSummaryJson, WritesTheKeysInOrderAndReadsThemBack) {
    PaperAttemptSummary summary;
    summary.paperId = " test3 ";
    summary.mode = PracticeMode::relaxed;
    summary.completedAt = QDateTime(QDate(2025, 3, 1), QTime(10, 30, 15, 250), Qt::LocalTime);
    summary.totalQuestions = 39;
    summary.answeredCount = 35;
    summary.correctCount = 30;
    summary.wrongQuestionUuids = {"q31", "q36"};
    summary.moduleKey = "reading";
    summary.weightedScore = 412;
    summary.clbLevel = "7";
    summary.cefrLevel = "B2";

    // The keys come out in a fixed order. A local time is written with milliseconds and without a
    // zone suffix, and the padded paper id is written unchanged.
    const Json json = summary.toJson();
    EXPECT_EQ(
        json.dump(),
        R"({"paper_id":" test3 ","mode":"relaxed","completed_at":"2025-03-01T10:30:15.250",)"
        R"("total_questions":39,"answered_count":35,"correct_count":30,"wrong_question_uuids":["q31","q36"],)"
        R"("module_key":"reading","weighted_score":412,"clb_level":"7","cefr_level":"B2"})");
    EXPECT_EQ(PaperAttemptSummary::fromJson(json), summary);

    // The other two modes survive a round trip, and a UTC completion time reads back as UTC rather
    // than local.
    for (PracticeMode mode : {PracticeMode::mockExam, PracticeMode::wrongBook}) {
        summary.mode = mode;
        summary.completedAt = QDateTime(QDate(2025, 3, 1), QTime(8, 0), Qt::UTC);
        const PaperAttemptSummary back = PaperAttemptSummary::fromJson(summary.toJson());
        EXPECT_EQ(back, summary);
        EXPECT_EQ(back.completedAt.timeSpec(), Qt::UTC);
    }
}

// Missing fields read as fixed defaults: mode mockExam, module listening, levels "0" and "A1", and
// a completion time at epoch zero.
TEST(PaperAttemptSummaryJson, EmptyObjectReadsTheDefaults) {
    const PaperAttemptSummary read = PaperAttemptSummary::fromJson(Json::object());
    EXPECT_EQ(read.paperId, "");
    EXPECT_EQ(read.mode, PracticeMode::mockExam);
    EXPECT_EQ(read.completedAt.toMSecsSinceEpoch(), 0);
    EXPECT_EQ(read.totalQuestions, 0);
    EXPECT_EQ(read.answeredCount, 0);
    EXPECT_EQ(read.correctCount, 0);
    EXPECT_TRUE(read.wrongQuestionUuids.isEmpty());
    EXPECT_EQ(read.moduleKey, "listening");
    EXPECT_EQ(read.weightedScore, 0);
    EXPECT_EQ(read.clbLevel, "0");
    EXPECT_EQ(read.cefrLevel, "A1");
    // Nulls read like missing values; a non-object reads like an empty one.
    EXPECT_EQ(PaperAttemptSummary::fromJson(Json::parse(
                  R"({"paper_id":null,"mode":null,"module_key":null,"clb_level":null,"cefr_level":null})")),
              read);
    EXPECT_EQ(PaperAttemptSummary::fromJson(Json::array()), read);
}

// total_questions accepts numbers, truncating 39.9 to 39, and integer strings with surrounding
// blanks. A non-integer string, a boolean or an array reads as 0.
TEST(PaperAttemptSummaryJson, ReadsMistypedValuesLeniently) {
    struct Case {
        const char* json;
        int totalQuestions;
    };
    const Case cases[] = {
        {R"({"total_questions":39.9})", 39},   {R"({"total_questions":"39"})", 39},
        {R"({"total_questions":" -4 "})", -4}, {R"({"total_questions":"3.5"})", 0},
        {R"({"total_questions":"abc"})", 0},   {R"({"total_questions":true})", 0},
        {R"({"total_questions":[39]})", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PaperAttemptSummary::fromJson(Json::parse(c.json)).totalQuestions, c.totalQuestions)
            << c.json;
    }

    // Scalars in string fields are turned into text. The mode name matches regardless of case, and
    // a trailing Z reads as UTC. Non-string list items are stringified. An explicit empty
    // module_key stays empty rather than taking the listening default.
    const PaperAttemptSummary read = PaperAttemptSummary::fromJson(Json::parse(
        R"({"paper_id":12,"mode":"WRONGBOOK","completed_at":"2025-03-01T08:00:00Z","wrong_question_uuids":)"
        R"(["a",7,true],"module_key":"","clb_level":8,"cefr_level":false})"));
    EXPECT_EQ(read.paperId, "12");
    EXPECT_EQ(read.mode, PracticeMode::wrongBook);
    EXPECT_EQ(read.completedAt, QDateTime(QDate(2025, 3, 1), QTime(8, 0), Qt::UTC));
    EXPECT_EQ(read.wrongQuestionUuids, (QStringList{"a", "7", "true"}));
    EXPECT_EQ(read.moduleKey, "");
    EXPECT_EQ(read.clbLevel, "8");
    EXPECT_EQ(read.cefrLevel, "false");

    // An unparseable or non-string completion time, or one with an out-of-range month, falls back
    // to epoch zero. A string where the uuid list belongs reads as an empty list.
    for (const char* text :
         {R"({"completed_at":"yesterday"})", R"({"completed_at":5})",
          R"({"completed_at":"2025-13-01T00:00:00"})", R"({"wrong_question_uuids":"q1"})"}) {
        const PaperAttemptSummary odd = PaperAttemptSummary::fromJson(Json::parse(text));
        EXPECT_EQ(odd.completedAt.toMSecsSinceEpoch(), 0) << text;
        EXPECT_TRUE(odd.wrongQuestionUuids.isEmpty()) << text;
    }
}

}  // namespace
}  // namespace vantor
