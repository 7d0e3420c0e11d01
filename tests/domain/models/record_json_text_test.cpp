/*
 * Checks that the appendJson text writers of PaperAttemptSummary and GlobalWrongBookEntry give
 * exactly the bytes of dumping their toJson() values. The records checked are default, typical and
 * edge-case ones.
 */
#include "domain/models/global_wrong_book_entry.h"
#include "domain/models/paper_attempt_summary.h"

#include <gtest/gtest.h>
#include <QTimeZone>

namespace vantor {
namespace {

// A compact dump that keeps non-ASCII characters as they are and replaces invalid UTF-8 instead of
// throwing; this is the form the writers must match.
std::string dumped(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Text with quotes, a backslash, a newline, a control character, CJK text, an emoji and an
// unpaired surrogate, to test escaping and invalid-encoding handling.
const QString kAwkward = QString::fromUtf16(u"q\"uo\\te \n\x01 听力 \U0001F600 \xD83D end");

// The records' own text writers give the bytes of toJson().dump(), so the
// snapshot they build is the document of the record tables.
TEST(RecordJsonTextTest, AttemptTextIsItsDumpedJson) {
    PaperAttemptSummary full;
    full.paperId = QStringLiteral("tcf-listening-test3");
    full.mode = PracticeMode::relaxed;
    full.completedAt = QDateTime(QDate(2025, 3, 1), QTime(10, 30, 0, 125), Qt::LocalTime);
    full.totalQuestions = 39;
    full.answeredCount = 35;
    full.correctCount = 30;
    full.wrongQuestionUuids = {"u1", "u2", kAwkward};
    full.moduleKey = "reading";
    full.weightedScore = 431;
    full.clbLevel = "7";
    full.cefrLevel = "B2";

    // A copy of full with extreme integers, a fixed-offset time zone, one empty uuid and no module
    // key.
    PaperAttemptSummary odd = full;
    odd.paperId = kAwkward;
    odd.mode = PracticeMode::wrongBook;
    odd.completedAt = QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone(-7200));
    odd.totalQuestions = std::numeric_limits<int>::min();
    odd.weightedScore = std::numeric_limits<int>::max();
    odd.wrongQuestionUuids = {QString()};
    odd.moduleKey.clear();

    PaperAttemptSummary undated;
    undated.completedAt = QDateTime();

    // A default record and one with an invalid completion time are checked alongside the others.
    for (const PaperAttemptSummary& attempt : {PaperAttemptSummary(), full, odd, undated}) {
        std::string text;
        attempt.appendJson(text);
        EXPECT_EQ(text, dumped(attempt.toJson()));
    }
}

TEST(RecordJsonTextTest, WrongBookEntryTextIsItsDumpedJson) {
    const QDateTime first(QDate(2025, 2, 1), QTime(8, 0), Qt::LocalTime);
    // A default entry, a typical one, and one with awkward text, a UTC time, an invalid second
    // time and a negative count.
    const GlobalWrongBookEntry entries[] = {
        GlobalWrongBookEntry(),
        GlobalWrongBookEntry{"8d1e4f2a-0001", "listening", "test3", first, first.addDays(3), 2},
        GlobalWrongBookEntry{kAwkward, kAwkward, kAwkward, first.toUTC(), QDateTime(), -5},
    };
    for (const GlobalWrongBookEntry& entry : entries) {
        std::string text;
        entry.appendJson(text);
        EXPECT_EQ(text, dumped(entry.toJson()));
    }
}

}  // namespace
}  // namespace vantor
