/*
 * Keeps the attempt history current: one summary per module and paper under composeEntryKey, built
 * from finished exam sessions, replaced wholesale from a list of summaries, or pruned by question
 * or by module. Each change copies the map, edits the copy and installs it with setState.
 */
#include "application/paper_attempt_history_notifier.h"

#include "application/exam_session_notifier.h"
#include "domain/models/module_key.h"

namespace vantor {

PaperAttemptHistoryNotifier::PaperAttemptHistoryNotifier(const Clock& clock, QObject* parent)
    : StateHolder<PaperAttemptHistoryState>(PaperAttemptHistoryState{}, parent), m_clock(clock) {}

void PaperAttemptHistoryNotifier::recordFromSession(const ExamSessionState& session) {
    // Sessions still in progress are ignored; only submitted or timed-out ones are recorded.
    if (session.status != ExamSessionStatus::submitted && session.status != ExamSessionStatus::timeUp) {
        return;
    }
    if (session.paperId.isEmpty() || session.practiceMode == PracticeMode::wrongBook) {
        return;
    }

    PaperAttemptSummary summary;
    summary.paperId = session.paperId;
    summary.mode = session.practiceMode;
    // Falls back to the clock when the session has no submission time.
    summary.completedAt = session.submittedAt.value_or(m_clock.now());
    for (const ListeningQuestion& question : session.questions) {
        // Answers are looked up with value(), so an unanswered question is checked against a
        // default answer.
        if (!question.isCorrectAnswer(session.answersByQuestionUuid.value(question.uuid))) {
            summary.wrongQuestionUuids.append(question.uuid);
        }
    }
    // The module comes from the first question's category; an empty session counts as listening.
    summary.moduleKey = session.questions.isEmpty()
                            ? QStringLiteral("listening")
                            : questionCategoryName(session.questions.first().category);
    summary.totalQuestions = session.totalQuestions();
    summary.answeredCount = session.answeredCount();
    summary.correctCount = session.correctCount();
    const ListeningScoreSummary score = session.scoreSummary();
    summary.weightedScore = score.weightedScore;
    summary.clbLevel = score.clbLevel;
    summary.cefrLevel = score.cefrLevel;

    const QString key = PaperAttemptHistoryState::composeEntryKey(summary.moduleKey, summary.paperId);
    OrderedMap<QString, PaperAttemptSummary> next = state().attemptsByKey;
    // The same key replaces the earlier attempt whatever its date.
    next.insertOrAssign(key, std::move(summary));
    setState(state().copyWith(std::move(next)));
}

void PaperAttemptHistoryNotifier::replaceWithSummaries(const QList<PaperAttemptSummary>& summaries) {
    OrderedMap<QString, PaperAttemptSummary> next;
    for (const PaperAttemptSummary& summary : summaries) {
        // Summaries without a paper id are dropped.
        if (summary.paperId.isEmpty()) {
            continue;
        }
        const QString key = PaperAttemptHistoryState::composeEntryKey(summary.moduleKey, summary.paperId);
        const PaperAttemptSummary* stored = next.find(key);
        // For duplicate keys the later completedAt wins; on equal times the first one stays.
        if (stored == nullptr || stored->completedAt < summary.completedAt) {
            next.insertOrAssign(key, summary);
        }
    }
    setState(state().copyWith(std::move(next)));
}

void PaperAttemptHistoryNotifier::removeWrongQuestionUuid(const QString& moduleKey,
                                                          const QString& questionUuid) {
    const QString uuid = questionUuid.trimmed();
    if (uuid.isEmpty()) {
        return;
    }
    // The uuid is compared trimmed on both sides, but kept entries keep their stored text.
    const QString module = normalizedModuleKey(moduleKey);
    OrderedMap<QString, PaperAttemptSummary> next = state().attemptsByKey;
    bool changed = false;
    for (qsizetype i = 0; i < next.size(); ++i) {
        const PaperAttemptSummary& attempt = next.valueAt(i);
        if (!inModule(attempt.moduleKey, module)) {
            continue;
        }
        QStringList kept;
        for (const QString& wrong : attempt.wrongQuestionUuids) {
            if (wrong.trimmed() != uuid) {
                kept.append(wrong);
            }
        }
        if (kept.size() < attempt.wrongQuestionUuids.size()) {
            PaperAttemptSummary shortened = attempt;
            shortened.wrongQuestionUuids = std::move(kept);
            // The key already exists, so the size the loop counts by stays the same.
            next.insertOrAssign(next.keyAt(i), std::move(shortened));
            changed = true;
        }
    }
    if (changed) {
        setState(state().copyWith(std::move(next)));
    }
}

void PaperAttemptHistoryNotifier::clearByModule(const QString& moduleKey) {
    const QString module = normalizedModuleKey(moduleKey);
    if (module.isEmpty()) {
        return;
    }
    const auto& current = state().attemptsByKey;
    OrderedMap<QString, PaperAttemptSummary> next;
    for (qsizetype i = 0; i < current.size(); ++i) {
        // Matches by exact normalized key, not through inModule, and keeps the other attempts in
        // their order.
        if (normalizedModuleKey(current.valueAt(i).moduleKey) != module) {
            next.insertOrAssign(current.keyAt(i), current.valueAt(i));
        }
    }
    // A smaller map is the sign that something was removed; otherwise no new state is installed.
    if (next.size() != current.size()) {
        setState(state().copyWith(std::move(next)));
    }
}

}  // namespace vantor
