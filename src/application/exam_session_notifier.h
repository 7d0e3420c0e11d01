#pragma once

#include "application/practice_mode_notifier.h"
#include "core/platform/clock.h"
#include "core/platform/periodic_timer.h"
#include "core/state/state_holder.h"
#include "domain/models/listening_paper.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

namespace vantor {

enum class ExamSessionStatus {
    idle,  // no session
    running,
    submitted,  // by the learner
    timeUp,     // by the countdown
};

// One attempt at one paper in one practice mode. Immutable: every change
// builds a new value. Derived values are computed on each read.
struct ExamSessionState {
    QString paperId;
    QString paperTitle;
    QList<ListeningQuestion> questions;  // exam order
    int currentIndex = 0;
    AnswersByQuestionUuid answersByQuestionUuid;
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> submittedAt;
    qint64 remainingSeconds = 0;  // 0 when not timed
    ExamSessionStatus status = ExamSessionStatus::idle;
    bool isTimed = true;  // exactly for mock exams: a countdown runs, no going back
    PracticeMode practiceMode = PracticeMode::mockExam;
    bool wrongBookCollected = false;  // recorded in history and wrong-book already
    ListeningScoringProfile scoringProfile;

    // The values copyWith may change; everything else is fixed at start.
    struct Changes {
        std::optional<QList<ListeningQuestion>> questions;
        std::optional<int> currentIndex;
        std::optional<AnswersByQuestionUuid> answersByQuestionUuid;
        std::optional<qint64> remainingSeconds;
        std::optional<ExamSessionStatus> status;
        std::optional<std::optional<QDateTime>> submittedAt;
        std::optional<bool> wrongBookCollected;
    };
    ExamSessionState copyWith(Changes changes) const;

    // The state before any session and after reset().
    static ExamSessionState idle() { return ExamSessionState{}; }

    // The question at currentIndex; nullptr when there is none.
    const ListeningQuestion* currentQuestion() const;
    int totalQuestions() const { return int(questions.size()); }
    bool isLastQuestion() const { return currentIndex >= totalQuestions() - 1; }
    int answeredCount() const { return int(answersByQuestionUuid.size()); }
    bool canGoPrevious() const;
    std::chrono::seconds remainingDuration() const { return std::chrono::seconds(remainingSeconds); }
    // From start to submission (or to the clock's now while unsubmitted); never negative.
    std::chrono::milliseconds elapsedDuration(const Clock& clock = Clock::system()) const;
    int correctCount() const;
    int incorrectAnsweredCount() const { return answeredCount() - correctCount(); }
    int unansweredCount() const { return totalQuestions() - answeredCount(); }
    ListeningScoreSummary scoreSummary() const;
    int weightedScore() const { return scoreSummary().weightedScore; }
    int maxWeightedScore() const { return scoreSummary().maxScore; }
    QString clbLevel() const { return scoreSummary().clbLevel; }
    QString cefrLevel() const { return scoreSummary().cefrLevel; }
    std::optional<QString> selectedAnswerForQuestion(const QString& uuid) const;

    bool operator==(const ExamSessionState&) const = default;
};

// The one exam session of the program. Operations that do not apply to the
// current status do nothing and report nothing.
class ExamSessionNotifier : public StateHolder<ExamSessionState> {
public:
    // The clock must outlive the notifier; without a timer a real one is used.
    explicit ExamSessionNotifier(const Clock& clock = Clock::system(),
                                 std::unique_ptr<PeriodicTimer> timer = nullptr, QObject* parent = nullptr);
    ~ExamSessionNotifier() override;

    // Starts a new session, replacing any other; a paper without questions
    // leaves the idle state instead. A mock exam starts a 1-second countdown.
    void startSession(PracticeMode mode, const ListeningPaper& paper);
    void answerCurrentQuestion(const QString& optionKey);
    // Submits on the last question, otherwise moves on by one.
    void goToNextQuestionOrSubmit();
    void goToPreviousQuestion();
    void submit(bool forceTimeUp = false);
    // Removes the first question with that uuid (trimmed) and its answer,
    // keeping the current question where it can; the last one resets.
    void removeQuestionByUuid(const QString& uuid);
    void markWrongBookCollected();
    void reset();

private:
    void onTick();

    const Clock& m_clock;
    std::unique_ptr<PeriodicTimer> m_timer;
};

}  // namespace vantor
