/*
 * Answers queries over the attempt history by scanning its values one by one. The single-paper
 * forms wrap the list forms, and the count, wrong-list and presence queries all go through
 * latestAttemptForPaperIds. containsWrongQuestionUuid instead scans every attempt.
 */
#include "application/paper_attempt_history_state.h"

#include "domain/models/module_key.h"

namespace vantor {

// For example, a blank module and the paper id " P3 " give "unknown::P3".
QString PaperAttemptHistoryState::composeEntryKey(const QString& moduleKey, const QString& paperId) {
    QString module = normalizedModuleKey(moduleKey);
    if (module.isEmpty()) {
        module = QStringLiteral("unknown");
    }
    return module + QStringLiteral("::") + paperId.trimmed();
}

const PaperAttemptSummary* PaperAttemptHistoryState::latestAttemptForPaperIds(
    const QStringList& paperIds, const QString& moduleKey) const {
    // Blank ids are dropped, and a list with no usable id finds nothing.
    QStringList ids;
    for (const QString& id : paperIds) {
        const QString trimmed = id.trimmed();
        if (!trimmed.isEmpty()) {
            ids.append(trimmed);
        }
    }
    if (ids.isEmpty()) {
        return nullptr;
    }
    const QString module = normalizedModuleKey(moduleKey);
    const PaperAttemptSummary* latest = nullptr;
    for (const PaperAttemptSummary& attempt : attemptsByKey.values()) {
        if (!ids.contains(attempt.paperId.trimmed())) {
            continue;
        }
        if (!inModule(attempt.moduleKey, module)) {
            continue;
        }
        // Strictly later wins, so on equal times the first attempt in map order stays. The
        // returned pointer refers into this state's values.
        if (latest == nullptr || attempt.completedAt > latest->completedAt) {
            latest = &attempt;
        }
    }
    return latest;
}

bool PaperAttemptHistoryState::hasAttemptForPaper(const QString& paperId, const QString& moduleKey) const {
    return hasAttemptForAnyPaperIds({paperId}, moduleKey);
}

bool PaperAttemptHistoryState::hasAttemptForAnyPaperIds(const QStringList& paperIds,
                                                        const QString& moduleKey) const {
    return latestAttemptForPaperIds(paperIds, moduleKey) != nullptr;
}

int PaperAttemptHistoryState::lastWrongCountForPaper(const QString& paperId, const QString& moduleKey) const {
    return lastWrongCountForAnyPaperIds({paperId}, moduleKey);
}

int PaperAttemptHistoryState::lastWrongCountForAnyPaperIds(const QStringList& paperIds,
                                                           const QString& moduleKey) const {
    const PaperAttemptSummary* latest = latestAttemptForPaperIds(paperIds, moduleKey);
    // A paper with no attempt and one with no wrong answers both give 0.
    return latest != nullptr ? latest->wrongCount() : 0;
}

QStringList PaperAttemptHistoryState::lastWrongUuidsForPaper(const QString& paperId,
                                                             const QString& moduleKey) const {
    const PaperAttemptSummary* latest = latestAttemptForPaperIds({paperId}, moduleKey);
    // Returns the wrong uuids as stored, without trimming.
    return latest != nullptr ? latest->wrongQuestionUuids : QStringList();
}

bool PaperAttemptHistoryState::containsWrongQuestionUuid(const QString& questionUuid,
                                                         const QString& moduleKey) const {
    const QString uuid = questionUuid.trimmed();
    if (uuid.isEmpty()) {
        return false;
    }
    const QString module = normalizedModuleKey(moduleKey);
    // Looks at every matching attempt, not only the latest per paper, and skips attempts with a
    // blank paper id.
    for (const PaperAttemptSummary& attempt : attemptsByKey.values()) {
        if (attempt.paperId.trimmed().isEmpty()) {
            continue;
        }
        if (!inModule(attempt.moduleKey, module)) {
            continue;
        }
        for (const QString& wrong : attempt.wrongQuestionUuids) {
            if (wrong.trimmed() == uuid) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace vantor
