#pragma once

#include "application/paper_attempt_history_state.h"
#include "core/platform/clock.h"
#include "core/state/state_holder.h"

namespace vantor {

struct ExamSessionState;

// Holds the attempt history. recordFromSession and replaceWithSummaries
// install whenever they apply; the removals install only when something
// was removed.
class PaperAttemptHistoryNotifier : public StateHolder<PaperAttemptHistoryState> {
public:
    explicit PaperAttemptHistoryNotifier(const Clock& clock = Clock::system(), QObject* parent = nullptr);

    // Records a finished session (not a wrong-book review) as the latest
    // attempt of its module and paper, whatever was stored before.
    void recordFromSession(const ExamSessionState& session);
    // Replaces the whole history, keeping per entry key the latest attempt.
    void replaceWithSummaries(const QList<PaperAttemptSummary>& summaries);
    // Drops the question from the wrong lists of the module's attempts.
    void removeWrongQuestionUuid(const QString& moduleKey, const QString& questionUuid);
    // Removes every attempt of the module; a blank key does nothing.
    void clearByModule(const QString& moduleKey);

private:
    const Clock& m_clock;
};

}  // namespace vantor
