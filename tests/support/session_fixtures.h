/*
 * Builds submitted mock-exam session states for tests. `finishedSession` creates questions whose
 * uuids are q1..qN, with start and submit times half an hour apart. `answerRange` fills answers
 * under those same generated uuids, and `localTime` builds times in the same month and year.
 * Callers build the session first and then answer it.
 */
#pragma once

#include "application/exam_session_notifier.h"

#include <QDateTime>

namespace vantor::test {

// A finished session of `count` questions q1..qN whose correct key is "B".
// Answers are added by the caller.
inline ExamSessionState finishedSession(int count, const QString& paperId = QStringLiteral("test1"),
                                        QuestionCategory category = QuestionCategory::listening) {
    ExamSessionState session;
    session.paperId = paperId;
    session.status = ExamSessionStatus::submitted;
    session.practiceMode = PracticeMode::mockExam;
    session.startedAt = QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::LocalTime);
    session.submittedAt = QDateTime(QDate(2025, 3, 1), QTime(10, 30), Qt::LocalTime);
    for (int n = 1; n <= count; ++n) {
        ListeningQuestion q;
        q.uuid = QStringLiteral("q%1").arg(n);
        q.number = n;
        q.category = category;
        q.paperId = paperId;
        // Only option B is marked correct, so an answer of "B" scores and any other key does not.
        q.options = {{"A", "", false, {}, {}}, {"B", "", true, {}, {}}, {"C", "", false, {}, {}}};
        session.questions.append(q);
    }
    return session;
}

// Answers q1..q<to> (from `from`) with `answer`.
inline void answerRange(ExamSessionState& session, int from, int to, const QString& answer) {
    for (int n = from; n <= to; ++n) {
        // Insert overwrites an earlier answer for the same question. When `from` is greater than
        // `to`, nothing is added.
        session.answersByQuestionUuid.insert(QStringLiteral("q%1").arg(n), answer);
    }
}

inline QDateTime localTime(int day, int hour, int minute = 0) {
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute), Qt::LocalTime);
}

}  // namespace vantor::test
