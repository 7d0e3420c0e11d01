/*
 * Runs the exam session as a series of immutable ExamSessionState values. Each operation checks
 * the current status, builds the next value with copyWith and installs it through setState.
 * startSession fills a running state and, only for a mock exam, starts a one-second timer whose
 * onTick counts remainingSeconds down and calls submit with forceTimeUp at zero. submit, reset and
 * a new start stop the timer, and a tick that finds the session no longer running stops it too.
 * Counts and scores are recomputed from questions and answers on each read.
 */
#include "application/exam_session_notifier.h"

#include <algorithm>

namespace vantor {

// Each field is replaced only when its optional is set; submittedAt is an optional of an optional,
// so a change can also set it back to empty.
ExamSessionState ExamSessionState::copyWith(Changes changes) const {
    ExamSessionState next = *this;
    if (changes.questions) {
        next.questions = std::move(*changes.questions);
    }
    if (changes.currentIndex) {
        next.currentIndex = *changes.currentIndex;
    }
    if (changes.answersByQuestionUuid) {
        next.answersByQuestionUuid = std::move(*changes.answersByQuestionUuid);
    }
    if (changes.remainingSeconds) {
        next.remainingSeconds = *changes.remainingSeconds;
    }
    if (changes.status) {
        next.status = *changes.status;
    }
    if (changes.submittedAt) {
        next.submittedAt = std::move(*changes.submittedAt);
    }
    if (changes.wrongBookCollected) {
        next.wrongBookCollected = *changes.wrongBookCollected;
    }
    return next;
}

const ListeningQuestion* ExamSessionState::currentQuestion() const {
    // In the idle state the list is empty, so index 0 already fails the upper bound and nullptr is
    // returned.
    if (currentIndex < 0 || currentIndex >= questions.size()) {
        return nullptr;
    }
    return &questions[currentIndex];
}

bool ExamSessionState::canGoPrevious() const {
    return !isTimed && status == ExamSessionStatus::running && currentIndex >= 1;
}

std::chrono::milliseconds ExamSessionState::elapsedDuration(const Clock& clock) const {
    if (!startedAt) {
        return std::chrono::milliseconds(0);
    }
    // A submitted session measures up to submittedAt, so its duration stops growing; the max turns
    // a clock reading earlier than startedAt into 0.
    const QDateTime end = submittedAt ? *submittedAt : clock.now();
    return std::chrono::milliseconds(std::max<qint64>(0, startedAt->msecsTo(end)));
}

int ExamSessionState::correctCount() const {
    return int(std::count_if(questions.cbegin(), questions.cend(), [this](const ListeningQuestion& question) {
        // An unanswered question is checked against the value the answers map gives for a missing
        // key.
        return question.isCorrectAnswer(answersByQuestionUuid.value(question.uuid));
    }));
}

ListeningScoreSummary ExamSessionState::scoreSummary() const {
    return scoringProfile.evaluate(answersByQuestionUuid, questions);
}

std::optional<QString> ExamSessionState::selectedAnswerForQuestion(const QString& uuid) const {
    const auto it = answersByQuestionUuid.constFind(uuid);
    if (it == answersByQuestionUuid.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

ExamSessionNotifier::ExamSessionNotifier(const Clock& clock, std::unique_ptr<PeriodicTimer> timer,
                                         QObject* parent)
    : StateHolder<ExamSessionState>(ExamSessionState::idle(), parent),
      m_clock(clock),
      m_timer(timer ? std::move(timer) : std::make_unique<QtPeriodicTimer>()) {}

ExamSessionNotifier::~ExamSessionNotifier() {
    m_timer->stop();
}

void ExamSessionNotifier::startSession(PracticeMode mode, const ListeningPaper& paper) {
    // The earlier countdown is stopped first, so a replaced mock exam cannot keep ticking into the
    // new session.
    m_timer->stop();
    if (paper.questions.isEmpty()) {
        setState(ExamSessionState::idle());
        return;
    }
    ExamSessionState next;
    next.paperId = paper.id;
    next.paperTitle = paper.title;
    next.questions = paper.questions;
    next.currentIndex = 0;
    next.startedAt = m_clock.now();
    next.status = ExamSessionStatus::running;
    next.isTimed = mode == PracticeMode::mockExam;
    // The widening to qint64 comes before the multiply; a 30-minute mock exam starts at 1800
    // seconds.
    next.remainingSeconds = next.isTimed ? qint64(paper.durationMinutes) * 60 : 0;
    next.practiceMode = mode;
    next.wrongBookCollected = false;
    next.scoringProfile = paper.scoring;
    // Read before next is moved into setState.
    const bool timed = next.isTimed;
    setState(std::move(next));
    if (timed) {
        m_timer->start(std::chrono::seconds(1), [this] { onTick(); });
    }
}

void ExamSessionNotifier::onTick() {
    if (state().status != ExamSessionStatus::running) {
        m_timer->stop();
        return;
    }
    // Example: with 2 seconds left a tick stores 1; the next tick computes 0, stores 0 and submits
    // as timeUp.
    const qint64 next = state().remainingSeconds - 1;
    if (next > 0) {
        setState(state().copyWith({.remainingSeconds = next}));
        return;
    }
    setState(state().copyWith({.remainingSeconds = 0}));
    submit(true);
}

void ExamSessionNotifier::answerCurrentQuestion(const QString& optionKey) {
    const ListeningQuestion* question = state().currentQuestion();
    if (state().status != ExamSessionStatus::running || question == nullptr) {
        return;
    }
    // Answering again overwrites the earlier choice for the same question.
    AnswersByQuestionUuid answers = state().answersByQuestionUuid;
    answers.insert(question->uuid, optionKey);
    setState(state().copyWith({.answersByQuestionUuid = std::move(answers)}));
}

void ExamSessionNotifier::goToNextQuestionOrSubmit() {
    if (state().status != ExamSessionStatus::running) {
        return;
    }
    if (state().isLastQuestion()) {
        submit();
        return;
    }
    setState(state().copyWith({.currentIndex = state().currentIndex + 1}));
}

void ExamSessionNotifier::goToPreviousQuestion() {
    if (!state().canGoPrevious()) {
        return;
    }
    setState(state().copyWith({.currentIndex = state().currentIndex - 1}));
}

// Only a running session submits, so a late tick or a repeated submit changes nothing; a manual
// submit keeps the remaining time it had.
void ExamSessionNotifier::submit(bool forceTimeUp) {
    if (state().status != ExamSessionStatus::running) {
        return;
    }
    m_timer->stop();
    setState(state().copyWith({
        .remainingSeconds = forceTimeUp ? 0 : state().remainingSeconds,
        .status = forceTimeUp ? ExamSessionStatus::timeUp : ExamSessionStatus::submitted,
        .submittedAt = std::optional<QDateTime>(m_clock.now()),
    }));
}

void ExamSessionNotifier::removeQuestionByUuid(const QString& uuid) {
    const QString wanted = uuid.trimmed();
    const ExamSessionState& current = state();
    if (wanted.isEmpty() || current.questions.isEmpty()) {
        return;
    }
    const auto found = std::find_if(current.questions.cbegin(), current.questions.cend(),
                                    [&wanted](const ListeningQuestion& q) { return q.uuid == wanted; });
    if (found == current.questions.cend()) {
        return;
    }
    const int removedIndex = int(found - current.questions.cbegin());
    QList<ListeningQuestion> questions = current.questions;
    questions.removeAt(removedIndex);
    if (questions.isEmpty()) {
        // Removing the only question returns to idle, which also stops any countdown.
        reset();
        return;
    }
    AnswersByQuestionUuid answers = current.answersByQuestionUuid;
    answers.remove(wanted);
    // Example: with questions A, B, C and current index 2, removing A moves the index to 1 so C
    // stays current; removing C itself keeps 2, which the clamp lowers to 1, making B current.
    int index = current.currentIndex - (removedIndex < current.currentIndex ? 1 : 0);
    index = std::min(index, int(questions.size()) - 1);
    setState(current.copyWith({
        .questions = std::move(questions),
        .currentIndex = index,
        .answersByQuestionUuid = std::move(answers),
    }));
}

void ExamSessionNotifier::markWrongBookCollected() {
    // The mark is set once, and only on a finished session.
    const ExamSessionStatus status = state().status;
    if ((status != ExamSessionStatus::submitted && status != ExamSessionStatus::timeUp) ||
        state().wrongBookCollected) {
        return;
    }
    setState(state().copyWith({.wrongBookCollected = true}));
}

void ExamSessionNotifier::reset() {
    m_timer->stop();
    setState(ExamSessionState::idle());
}

}  // namespace vantor
