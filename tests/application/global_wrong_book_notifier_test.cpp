/*
 * Checks GlobalWrongBookNotifier: which finished exam sessions qualify to be collected, and how
 * their wrong and unanswered questions become entries keyed by trimmed uuid. It also covers how
 * repeated misses update an entry, how stored entries replace the book, removal and clearing by
 * module, and the grouping queries of GlobalWrongBookState. Module and uuid arguments are compared
 * after trimming, and modules case-insensitively. The fixture runs a ManualClock and a spy that
 * counts every changed emission of the book; GlobalWrongBookEntry's JSON writing and reading is
 * checked last.
 */
#include "application/global_wrong_book_notifier.h"

#include "support/qt_printers.h"
#include "support/session_fixtures.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

namespace vantor {
namespace {

using test::answerRange;
using test::finishedSession;
using test::localTime;

// Fields go in the order uuid, module, paper id, first and last wrong time, count. The first wrong
// time is set one day before the last so the two can be told apart.
GlobalWrongBookEntry entry(const QString& uuid, const QString& moduleKey, const QString& paperId,
                           const QDateTime& lastWrongAt, int count = 1) {
    return GlobalWrongBookEntry{uuid, moduleKey, paperId, lastWrongAt.addDays(-1), lastWrongAt, count};
}

class WrongBookTest : public testing::Test {
protected:
    const GlobalWrongBookState& state() const { return m_book.state(); }

    // Members start in declaration order, so the clock exists before the book that holds it, and
    // the book exists before the spy that watches it.
    ManualClock m_clock{localTime(9, 12)};
    GlobalWrongBookNotifier m_book{m_clock};
    QSignalSpy m_changes{&m_book, &StateHolderBase::changed};
};

// The rows trace the rules. On 39 questions, 4 unanswered still qualify and 5 do not, and time-up
// counts like submission. A running session, a wrong-book review, a paper with no questions and a
// blank paper id do not qualify. A qualifying session here has every question wrong or unanswered,
// so it adds one entry per question and emits once.
TEST_F(WrongBookTest, QualificationOfASession) {
    struct Case {
        const char* name;
        int questions;
        int answered;  // q1..qN answered, all wrongly ("A")
        ExamSessionStatus status;
        PracticeMode mode;
        const char* paperId;
        bool qualifies;
    };
    const Case cases[] = {
        {"4 unanswered of 39", 39, 35, ExamSessionStatus::submitted, PracticeMode::mockExam, "test1", true},
        {"5 unanswered of 39", 39, 34, ExamSessionStatus::submitted, PracticeMode::mockExam, "test1", false},
        {"time up", 39, 36, ExamSessionStatus::timeUp, PracticeMode::relaxed, "test1", true},
        {"still running", 39, 39, ExamSessionStatus::running, PracticeMode::mockExam, "test1", false},
        {"wrong-book review", 39, 39, ExamSessionStatus::submitted, PracticeMode::wrongBook, "test1", false},
        {"single answered question", 1, 1, ExamSessionStatus::submitted, PracticeMode::mockExam, "test1",
         true},
        {"no questions", 0, 0, ExamSessionStatus::submitted, PracticeMode::mockExam, "test1", false},
        {"blank paper id", 3, 3, ExamSessionStatus::submitted, PracticeMode::mockExam, "   ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh book per row, so entries and change counts of earlier rows do not carry over.
        GlobalWrongBookNotifier book(m_clock);
        QSignalSpy changes(&book, &StateHolderBase::changed);
        ExamSessionState session = finishedSession(c.questions, c.paperId);
        answerRange(session, 1, c.answered, "A");
        session.status = c.status;
        session.practiceMode = c.mode;
        book.ingestQualifiedSession(session);
        EXPECT_EQ(changes.count(), c.qualifies ? 1 : 0);
        EXPECT_EQ(book.state().entriesByUuid.size(), c.qualifies ? c.questions : 0);
    }
}

TEST_F(WrongBookTest, CollectsWrongAndUnansweredQuestionsOfTheSession) {
    // Of six questions, q1 and q2 are right ("b" matches "B"), and q3 with an empty answer and q4
    // with "C" are wrong. q5 has a blank uuid and is skipped, and q6 is unanswered and stored
    // under the trimmed uuid "q6". The paper id loses its spaces and review suffix and becomes
    // "test4".
    ExamSessionState session = finishedSession(6, " test4_wrongbook_local ", QuestionCategory::reading);
    answerRange(session, 1, 2, "b");  // right, in lower case
    answerRange(session, 3, 3, "");   // empty counts as wrong
    answerRange(session, 4, 4, "C");
    session.questions[4].uuid = "  ";    // q5: blank uuid, skipped
    session.questions[5].uuid = " q6 ";  // trimmed
    // With no submission time, both entry times fall back to the clock's now.
    session.submittedAt.reset();

    m_book.ingestQualifiedSession(session);

    EXPECT_EQ(m_changes.count(), 1);
    EXPECT_EQ(state().entriesByUuid.keys(), (QStringList{"q3", "q4", "q6"}));
    EXPECT_EQ(*state().entriesByUuid.find("q6"),
              (GlobalWrongBookEntry{"q6", "reading", "test4", m_clock.now(), m_clock.now(), 1}));
}

// A second miss of q1 raises its count to 2, moves lastWrongAt to the second submission and takes
// the second paper id. The module and firstWrongAt stay from the first miss.
TEST_F(WrongBookTest, MissingAgainCountsUpAndKeepsTheFirstFacts) {
    ExamSessionState first = finishedSession(2, "test1_wrongbook", QuestionCategory::listening);
    first.submittedAt = localTime(1, 9);
    m_book.ingestQualifiedSession(first);

    ExamSessionState second = finishedSession(2, "test2", QuestionCategory::reading);
    second.submittedAt = localTime(3, 9);
    answerRange(second, 2, 2, "B");  // q2 right this time: its entry stays as it was
    m_book.ingestQualifiedSession(second);

    EXPECT_EQ(m_changes.count(), 2);
    EXPECT_EQ(state().entriesByUuid.keys(), (QStringList{"q1", "q2"}));
    EXPECT_EQ(*state().entriesByUuid.find("q1"),
              (GlobalWrongBookEntry{"q1", "listening", "test2", localTime(1, 9), localTime(3, 9), 2}));
    EXPECT_EQ(*state().entriesByUuid.find("q2"),
              (GlobalWrongBookEntry{"q2", "listening", "test1", localTime(1, 9), localTime(1, 9), 1}));

    ExamSessionState allRight = finishedSession(2);
    answerRange(allRight, 1, 2, "B");
    // An all-right session adds nothing and emits no change.
    m_book.ingestQualifiedSession(allRight);
    EXPECT_EQ(m_changes.count(), 2);
}

// Trailing "_wrongbook_local" and "_wrongbook" are stripped after trimming, again and again:
// "P7_wrongbook_local_wrongbook" loses "_wrongbook", then "_wrongbook_local". A suffix that is the
// whole id is kept, and blank input gives an empty id.
TEST(WrongBookResolvePaperId, StripsReviewSuffixes) {
    const std::pair<const char*, const char*> cases[] = {
        {"P7_wrongbook_local", "P7"},
        {"P7_wrongbook", "P7"},
        {"  P7  ", "P7"},
        {"P7_wrongbook_local_wrongbook", "P7"},
        {"_wrongbook", "_wrongbook"},
        {" _wrongbook_local ", "_wrongbook_local"},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& [raw, expected] : cases) {
        EXPECT_EQ(GlobalWrongBookNotifier::resolvePaperId(raw), QString::fromUtf8(expected)) << raw;
    }
}

// uuids are trimmed, so " u1 " and "u1" collide, and entries with a blank uuid or a blank paper id
// are dropped. Of duplicates, the one with the latest lastWrongAt wins: u1 keeps the day-4 entry
// with count 5 over the day-2 and day-3 ones. u3's two entries tie, and the first given, with
// count 1, is kept. Every call emits, even an empty replacement of an already empty book.
TEST_F(WrongBookTest, ReplaceDropsBlankIdsKeepsTheLatestAndAlwaysInstalls) {
    m_book.replaceWithEntries({
        entry(" u1 ", "listening", "p1", localTime(2, 9), 1),
        entry("u2", "listening", " ", localTime(2, 9)),
        entry("  ", "listening", "p1", localTime(2, 9)),
        entry("u1", "listening", "p1", localTime(4, 9), 5),
        entry("u3", "reading", "p2", localTime(3, 9), 1),
        entry("u3", "reading", "p2", localTime(3, 9), 7),
        entry("u1", "listening", "p1", localTime(3, 9), 9),
    });
    EXPECT_EQ(m_changes.count(), 1);
    EXPECT_EQ(state().entriesByUuid.keys(), (QStringList{"u1", "u3"}));
    EXPECT_EQ(state().entriesByUuid.find("u1")->wrongCount, 5);
    EXPECT_EQ(state().entriesByUuid.find("u3")->wrongCount, 1);

    m_book.replaceWithEntries({});
    EXPECT_EQ(m_changes.count(), 2);
    EXPECT_TRUE(state().entriesByUuid.isEmpty());
    m_book.replaceWithEntries({});
    EXPECT_EQ(m_changes.count(), 3);
}

// A mismatched module, an unknown uuid or a blank uuid removes nothing and emits nothing. A blank
// module matches any module, so u2 goes under "  ".
TEST_F(WrongBookTest, RemoveQuestionUuidRespectsTheModule) {
    m_book.replaceWithEntries(
        {entry("u1", " Listening ", "p1", localTime(1, 9)), entry("u2", "reading", "p2", localTime(1, 9))});
    m_changes.clear();

    m_book.removeQuestionUuid("reading", "u1");
    m_book.removeQuestionUuid("", "u9");
    m_book.removeQuestionUuid("", "   ");
    EXPECT_EQ(m_changes.count(), 0);

    m_book.removeQuestionUuid("LISTENING", " u1 ");
    EXPECT_EQ(m_changes.count(), 1);
    m_book.removeQuestionUuid("  ", "u2");
    EXPECT_EQ(m_changes.count(), 2);
    EXPECT_TRUE(state().entriesByUuid.isEmpty());
}

TEST_F(WrongBookTest, ClearByModule) {
    m_book.replaceWithEntries({entry("u1", "listening", "p1", localTime(1, 9)),
                               entry("u2", "Reading ", "p2", localTime(1, 9)),
                               entry("u3", "listening", "p3", localTime(1, 9))});
    m_changes.clear();
    // Unlike removeQuestionUuid, a blank module clears nothing here.
    m_book.clearByModule(" ");
    m_book.clearByModule("grammar");
    EXPECT_EQ(m_changes.count(), 0);
    m_book.clearByModule(" reading");
    EXPECT_EQ(m_changes.count(), 1);
    EXPECT_EQ(state().entriesByUuid.keys(), (QStringList{"u1", "u3"}));
}

// Papers come out newest first by their latest lastWrongAt: B's b-today (day 9, hour 9) is later
// than A's a-today (day 9, hour 8). Within a paper, uuids also run newest first: a-today,
// a-yesterday, a-old. A blank module takes every module, so C from reading comes first. Paper ids
// are trimmed, so " B " groups as "B".
TEST_F(WrongBookTest, GroupsQuestionsByPaperNewestFirst) {
    m_book.replaceWithEntries({
        entry("a-yesterday", "listening", "A", localTime(8, 9)),
        entry("b-today", "listening", " B ", localTime(9, 9)),
        entry("a-today", "listening", "A", localTime(9, 8)),
        entry("c-reading", "reading", "C", localTime(9, 10)),
        entry("a-old", " LISTENING", "A", localTime(1, 9)),
    });
    const OrderedMap<QString, QStringList> listening = state().questionUuidsByPaper(" Listening ");
    EXPECT_EQ(listening.keys(), (QStringList{"B", "A"}));
    EXPECT_EQ(*listening.find("A"), (QStringList{"a-today", "a-yesterday", "a-old"}));
    EXPECT_EQ(*listening.find("B"), QStringList{"b-today"});

    EXPECT_EQ(state().questionUuidsByPaper("").keys(), (QStringList{"C", "B", "A"}));

    // questionIndex maps uuid to paper id, with keys in the order the entries were given, not by
    // time.
    const OrderedMap<QString, QString> index = state().questionIndex("listening");
    EXPECT_EQ(index.keys(), (QStringList{"a-yesterday", "b-today", "a-today", "a-old"}));
    EXPECT_EQ(*index.find("b-today"), "B");
    EXPECT_EQ(state().questionIndex("reading").keys(), QStringList{"c-reading"});
}

// The uuid is trimmed, a blank module matches any module, and the module compares
// case-insensitively; a blank uuid matches nothing.
TEST_F(WrongBookTest, ContainsQuestionUuid) {
    m_book.replaceWithEntries({entry("u1", "listening", "p1", localTime(1, 9))});
    EXPECT_TRUE(state().containsQuestionUuid("  u1  ", "listening"));
    EXPECT_TRUE(state().containsQuestionUuid("u1", "  "));
    EXPECT_TRUE(state().containsQuestionUuid("u1", " LISTENING"));
    EXPECT_FALSE(state().containsQuestionUuid("u1", "reading"));
    EXPECT_FALSE(state().containsQuestionUuid("u2", ""));
    EXPECT_FALSE(state().containsQuestionUuid(" ", ""));
}

// Keys are written in declaration order, and local times are written with milliseconds and no
// offset. A UTC time with 5 ms also survives the round trip.
TEST(GlobalWrongBookEntryJson, RoundTripsWithKeysInOrder) {
    const GlobalWrongBookEntry local{"q1", "reading", "test2", localTime(1, 9), localTime(2, 10, 30), 3};
    const Json json = local.toJson();
    EXPECT_EQ(
        json.dump(),
        R"({"question_uuid":"q1","module_key":"reading","paper_id":"test2",)"
        R"("first_wrong_at":"2025-03-01T09:00:00.000","last_wrong_at":"2025-03-02T10:30:00.000","wrong_count":3})");
    EXPECT_EQ(GlobalWrongBookEntry::fromJson(json), local);

    const QDateTime utc(QDate(2025, 3, 1), QTime(9, 0, 0, 5), Qt::UTC);
    const GlobalWrongBookEntry inUtc{"q2", "", "p", utc, utc.addSecs(60), 1};
    EXPECT_EQ(GlobalWrongBookEntry::fromJson(inUtc.toJson()), inUtc);
}

// A wrong_count below 1, a non-numeric string or a missing key reads as 1; a numeric string is
// parsed, and 2.9 truncates to 2.
TEST(GlobalWrongBookEntryJson, ReadsMistypedValuesWithDefaults) {
    struct Case {
        const char* json;
        int wrongCount;
    };
    const Case counts[] = {
        {R"({"wrong_count":0})", 1},   {R"({"wrong_count":-3})", 1},  {R"({"wrong_count":"x"})", 1},
        {R"({"wrong_count":"4"})", 4}, {R"({"wrong_count":2.9})", 2}, {R"({})", 1},
    };
    for (const Case& c : counts) {
        EXPECT_EQ(GlobalWrongBookEntry::fromJson(Json::parse(c.json)).wrongCount, c.wrongCount) << c.json;
    }

    // An unreadable last_wrong_at takes the first_wrong_at value.
    const GlobalWrongBookEntry noLast = GlobalWrongBookEntry::fromJson(
        Json::parse(R"({"first_wrong_at":"2025-03-01T09:00:00","last_wrong_at":"?"})"));
    EXPECT_EQ(noLast.firstWrongAt, localTime(1, 9));
    EXPECT_EQ(noLast.lastWrongAt, localTime(1, 9));

    // An empty object gives empty strings, both times at the UTC epoch and a count of 1.
    const GlobalWrongBookEntry empty = GlobalWrongBookEntry::fromJson(Json::object());
    EXPECT_EQ(empty, (GlobalWrongBookEntry{"", "", "", QDateTime::fromMSecsSinceEpoch(0, Qt::UTC),
                                           QDateTime::fromMSecsSinceEpoch(0, Qt::UTC), 1}));
    // Non-string values are turned into text: 5 becomes "5", true becomes "true" and null becomes
    // empty.
    EXPECT_EQ(GlobalWrongBookEntry::fromJson(
                  Json::parse(R"({"question_uuid":5,"module_key":null,"paper_id":true})")),
              (GlobalWrongBookEntry{"5", "", "true", empty.firstWrongAt, empty.lastWrongAt, 1}));
}

}  // namespace
}  // namespace vantor
