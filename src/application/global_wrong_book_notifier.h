#pragma once

#include "application/global_wrong_book_state.h"
#include "core/platform/clock.h"
#include "core/state/state_holder.h"

namespace vantor {

struct ExamSessionState;

// Holds the wrong-question book. Every operation that changes the book
// installs a new state (and so notifies); one that changes nothing installs
// nothing, except replaceWithEntries, which always installs.
class GlobalWrongBookNotifier : public StateHolder<GlobalWrongBookState> {
public:
    explicit GlobalWrongBookNotifier(const Clock& clock = Clock::system(), QObject* parent = nullptr);

    // Collects the questions not answered correctly in a qualifying session:
    // finished (submitted or timed out), not a wrong-book review, with
    // questions, fewer than 5 unanswered and a paper id.
    void ingestQualifiedSession(const ExamSessionState& session);
    // Takes the question out of the book; with a module key, only when the
    // entry belongs to that module.
    void removeQuestionUuid(const QString& moduleKey, const QString& questionUuid);
    // Removes every entry of the module; a blank key does nothing.
    void clearByModule(const QString& moduleKey);
    // Replaces the whole book, keeping per UUID the entry missed last.
    void replaceWithEntries(const QList<GlobalWrongBookEntry>& entries);

    // The paper a session's questions belong to: the id trimmed, without the
    // suffixes a wrong-book review paper carries.
    static QString resolvePaperId(const QString& sessionPaperId);

private:
    const Clock& m_clock;
};

}  // namespace vantor
