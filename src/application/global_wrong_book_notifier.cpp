/*
 * Keeps the wrong-question book as an ordered map from trimmed question uuid to entry and installs
 * a whole new state on every change. Finished sessions come in through ingestQualifiedSession,
 * which records each question not answered correctly under the session's base paper id. Removal
 * and clearing are filtered by module key. replaceWithEntries rebuilds the map from a plain list.
 */
#include "application/global_wrong_book_notifier.h"

#include "application/exam_session_notifier.h"
#include "domain/models/module_key.h"

namespace vantor {

GlobalWrongBookNotifier::GlobalWrongBookNotifier(const Clock& clock, QObject* parent)
    : StateHolder<GlobalWrongBookState>(GlobalWrongBookState{}, parent), m_clock(clock) {}

QString GlobalWrongBookNotifier::resolvePaperId(const QString& sessionPaperId) {
    const QString trimmed = sessionPaperId.trimmed();
    if (trimmed.isEmpty()) {
        return QString();
    }
    QString base = trimmed;
    // Example: "p7_wrongbook_local" becomes "p7"; the longer marker is removed first, otherwise
    // "_local" would be left behind.
    base.remove(QStringLiteral("_wrongbook_local"));
    base.remove(QStringLiteral("_wrongbook"));
    base = base.trimmed();
    // An id made only of these markers falls back to the trimmed original rather than becoming
    // empty.
    return base.isEmpty() ? trimmed : base;
}

void GlobalWrongBookNotifier::ingestQualifiedSession(const ExamSessionState& session) {
    const bool finished =
        session.status == ExamSessionStatus::submitted || session.status == ExamSessionStatus::timeUp;
    if (!finished || session.practiceMode == PracticeMode::wrongBook || session.questions.isEmpty()) {
        return;
    }
    // A session left largely unanswered says little about what the learner gets wrong.
    if (session.totalQuestions() - session.answeredCount() >= 5) {
        // Example: 20 questions with 15 answered leave 5 unanswered, so the session is ignored;
        // with 16 answered it is collected.
        return;
    }
    const QString paperId = resolvePaperId(session.paperId);
    if (paperId.isEmpty()) {
        return;
    }

    // An unsubmitted session uses the clock's now; the module comes from the first question's
    // category and applies to every new entry from this session.
    const QDateTime collectedAt = session.submittedAt.value_or(m_clock.now());
    const QString moduleKey = questionCategoryName(session.questions.first().category);
    OrderedMap<QString, GlobalWrongBookEntry> next = state().entriesByUuid;
    bool changed = false;
    for (const ListeningQuestion& question : session.questions) {
        // Unanswered questions are tested with the answers map's value for a missing key.
        if (question.isCorrectAnswer(session.answersByQuestionUuid.value(question.uuid))) {
            continue;
        }
        const QString uuid = question.uuid.trimmed();
        if (uuid.isEmpty()) {
            continue;
        }
        const GlobalWrongBookEntry* existing = next.find(uuid);
        GlobalWrongBookEntry entry;
        // A repeat miss keeps the first-miss time and module, adds one to the count and moves the
        // entry to this session's paper id.
        if (existing == nullptr) {
            entry = GlobalWrongBookEntry{uuid, moduleKey, paperId, collectedAt, collectedAt, 1};
        } else {
            entry =
                GlobalWrongBookEntry{existing->questionUuid, existing->moduleKey, paperId,
                                     existing->firstWrongAt, collectedAt,         existing->wrongCount + 1};
        }
        next.insertOrAssign(uuid, std::move(entry));
        changed = true;
    }
    if (changed) {
        setState(state().copyWith(std::move(next)));
    }
}

void GlobalWrongBookNotifier::removeQuestionUuid(const QString& moduleKey, const QString& questionUuid) {
    const QString uuid = questionUuid.trimmed();
    if (uuid.isEmpty()) {
        return;
    }
    const GlobalWrongBookEntry* entry = state().entriesByUuid.find(uuid);
    if (entry == nullptr) {
        return;
    }
    if (!inModule(entry->moduleKey, normalizedModuleKey(moduleKey))) {
        return;
    }
    OrderedMap<QString, GlobalWrongBookEntry> next = state().entriesByUuid;
    next.remove(uuid);
    setState(state().copyWith(std::move(next)));
}

void GlobalWrongBookNotifier::clearByModule(const QString& moduleKey) {
    const QString module = normalizedModuleKey(moduleKey);
    if (module.isEmpty()) {
        return;
    }
    OrderedMap<QString, GlobalWrongBookEntry> next;
    const auto& current = state().entriesByUuid;
    for (qsizetype i = 0; i < current.size(); ++i) {
        // Both keys go through normalizedModuleKey before comparing, and kept entries keep their
        // order.
        if (normalizedModuleKey(current.valueAt(i).moduleKey) != module) {
            next.insertOrAssign(current.keyAt(i), current.valueAt(i));
        }
    }
    // A smaller map means something was removed; otherwise no state is installed.
    if (next.size() != current.size()) {
        setState(state().copyWith(std::move(next)));
    }
}

void GlobalWrongBookNotifier::replaceWithEntries(const QList<GlobalWrongBookEntry>& entries) {
    OrderedMap<QString, GlobalWrongBookEntry> next;
    for (const GlobalWrongBookEntry& entry : entries) {
        const QString uuid = entry.questionUuid.trimmed();
        if (uuid.isEmpty() || entry.paperId.trimmed().isEmpty()) {
            continue;
        }
        const GlobalWrongBookEntry* stored = next.find(uuid);
        // Among duplicates the later lastWrongAt wins; on equal times the one seen first is kept.
        if (stored == nullptr || stored->lastWrongAt < entry.lastWrongAt) {
            next.insertOrAssign(uuid, entry);
        }
    }
    // Installed even when nothing changed, so listeners always hear of a replace.
    setState(state().copyWith(std::move(next)));
}

}  // namespace vantor
