#pragma once

#include "core/state/ordered_map.h"
#include "domain/models/paper_attempt_summary.h"

#include <QList>
#include <QStringList>

namespace vantor {

// The latest attempt per module and paper, under the entry key
// "<module>::<paper id>", in insertion order.
struct PaperAttemptHistoryState {
    OrderedMap<QString, PaperAttemptSummary> attemptsByKey;

    PaperAttemptHistoryState copyWith(OrderedMap<QString, PaperAttemptSummary> attempts) const {
        return PaperAttemptHistoryState{std::move(attempts)};
    }

    // The attempts in map order, as the snapshot and the sync store them.
    const QList<PaperAttemptSummary>& attempts() const { return attemptsByKey.values(); }

    // The module key trimmed and lower-cased ("unknown" when blank), "::",
    // and the paper id trimmed.
    static QString composeEntryKey(const QString& moduleKey, const QString& paperId);

    // The queries below find the latest attempt among those whose trimmed
    // paper id is one of the ids (compared exactly) and, unless the module
    // key is blank, whose module matches it.
    bool hasAttemptForPaper(const QString& paperId, const QString& moduleKey) const;
    bool hasAttemptForAnyPaperIds(const QStringList& paperIds, const QString& moduleKey) const;
    int lastWrongCountForPaper(const QString& paperId, const QString& moduleKey) const;
    int lastWrongCountForAnyPaperIds(const QStringList& paperIds, const QString& moduleKey) const;
    QStringList lastWrongUuidsForPaper(const QString& paperId, const QString& moduleKey) const;

    // Whether any attempt of the module lists the question as wrong.
    bool containsWrongQuestionUuid(const QString& questionUuid, const QString& moduleKey) const;

    // The latest attempt for the ids; nullptr when there is none.
    const PaperAttemptSummary* latestAttemptForPaperIds(const QStringList& paperIds,
                                                        const QString& moduleKey) const;

    bool operator==(const PaperAttemptHistoryState&) const = default;
};

}  // namespace vantor
