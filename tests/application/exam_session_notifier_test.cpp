/*
 * Checks ExamSessionNotifier through its public calls. A fixture builds each notifier with a
 * ManualClock and a ManualPeriodicTimer whose ticks the test fires by hand, so countdowns and
 * elapsed times are exact. Tests start sessions from papers made by paperOf, then drive
 * navigation, answering, submission, time-up, question removal and reset. They read results
 * through state() and count emissions of StateHolderBase::changed with spies. ExamSessionState's
 * copyWith and elapsedDuration are checked on their own, and one test uses the default constructor
 * so a real timer ticks on the Qt event loop.
 */
#include "application/exam_session_notifier.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

namespace vantor {
namespace {

using Status = ExamSessionStatus;

// A paper of `count` questions numbered from 1, each with "B" correct.
ListeningPaper paperOf(int count, int durationMinutes = 35) {
    ListeningPaper paper;
    paper.id = QStringLiteral("paper-1");
    paper.title = QStringLiteral("Paper 1");
    paper.durationMinutes = durationMinutes;
    for (int n = 1; n <= count; ++n) {
        ListeningQuestion q;
        q.uuid = QStringLiteral("q%1").arg(n);
        q.number = n;
        // Each question gets two options, "A" and "B", and only "B" is flagged correct; the answer
        // and wrong-book tests depend on that.
        q.options = {{"A", "", false, {}, {}}, {"B", "", true, {}, {}}};
        paper.questions.append(q);
    }
    return paper;
}

class ExamSessionNotifierTest : public ::testing::Test {
protected:
    ExamSessionNotifierTest() {
        // The raw pointer is taken before ownership moves into the notifier, so the test can still
        // tick and inspect the timer the notifier owns; the pointer stays valid while m_session
        // lives.
        auto timer = std::make_unique<ManualPeriodicTimer>();
        m_timer = timer.get();
        m_session = std::make_unique<ExamSessionNotifier>(m_clock, std::move(timer));
    }

    const ExamSessionState& state() const { return m_session->state(); }

    // Declared before m_session, so the notifier, which holds a reference to this clock, is
    // destroyed first.
    ManualClock m_clock;
    ManualPeriodicTimer* m_timer = nullptr;
    std::unique_ptr<ExamSessionNotifier> m_session;
};

TEST_F(ExamSessionNotifierTest, StartsIdle) {
    EXPECT_EQ(state(), ExamSessionState::idle());
    EXPECT_EQ(state().status, Status::idle);
    // Even the idle state reports a timed mock exam with the default scoring profile and no
    // current question.
    EXPECT_TRUE(state().isTimed);
    EXPECT_EQ(state().practiceMode, PracticeMode::mockExam);
    EXPECT_EQ(state().currentQuestion(), nullptr);
    EXPECT_EQ(state().scoringProfile, ListeningScoringProfile::defaultProfile());
    EXPECT_EQ(state().elapsedDuration(m_clock), std::chrono::milliseconds(0));
}

TEST_F(ExamSessionNotifierTest, MockExamStartsACountdown) {
    m_session->startSession(PracticeMode::mockExam, paperOf(3, 35));
    EXPECT_EQ(state().status, Status::running);
    EXPECT_EQ(state().paperId, QStringLiteral("paper-1"));
    EXPECT_EQ(state().paperTitle, QStringLiteral("Paper 1"));
    EXPECT_TRUE(state().isTimed);
    // 35 minutes times 60 gives the 2100 seconds.
    EXPECT_EQ(state().remainingSeconds, 2100);
    EXPECT_EQ(state().startedAt, m_clock.now());
    EXPECT_FALSE(state().submittedAt.has_value());
    EXPECT_TRUE(m_timer->isActive());
    EXPECT_EQ(m_timer->period(), std::chrono::seconds(1));
}

TEST_F(ExamSessionNotifierTest, RelaxedHasNoTimerAndAllowsGoingBack) {
    m_session->startSession(PracticeMode::relaxed, paperOf(3));
    EXPECT_FALSE(state().isTimed);
    // An untimed session keeps remainingSeconds at 0 and does not start the timer.
    EXPECT_EQ(state().remainingSeconds, 0);
    EXPECT_FALSE(m_timer->isActive());
    EXPECT_FALSE(state().canGoPrevious());
    m_session->goToNextQuestionOrSubmit();
    EXPECT_TRUE(state().canGoPrevious());
    m_session->goToPreviousQuestion();
    EXPECT_EQ(state().currentIndex, 0);
    m_session->goToPreviousQuestion();  // not allowed on the first question
    EXPECT_EQ(state().currentIndex, 0);
}

TEST_F(ExamSessionNotifierTest, MockExamNeverGoesBack) {
    m_session->startSession(PracticeMode::mockExam, paperOf(3));
    m_session->goToNextQuestionOrSubmit();
    m_session->goToNextQuestionOrSubmit();
    EXPECT_EQ(state().currentIndex, 2);
    EXPECT_FALSE(state().canGoPrevious());
    // The spy is made after the moves, so it counts only what the refused goToPreviousQuestion
    // emits; a refused move changes nothing and emits nothing.
    QSignalSpy spy(m_session.get(), &StateHolderBase::changed);
    m_session->goToPreviousQuestion();
    EXPECT_EQ(state().currentIndex, 2);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(ExamSessionNotifierTest, EmptyPaperLeavesIdle) {
    m_session->startSession(PracticeMode::relaxed, paperOf(2));
    // Starting with an empty paper does not keep the earlier relaxed session; the state falls back
    // to idle and the timer stays off.
    m_session->startSession(PracticeMode::mockExam, paperOf(0));
    EXPECT_EQ(state(), ExamSessionState::idle());
    EXPECT_FALSE(m_timer->isActive());
}

// A 1-minute paper gives 60 seconds. The clock moves 1 s after each tick, so after 59 ticks 59 s
// have passed and 1 second is shown. The 60th tick comes with no further clock move and ends the
// session, which is why the elapsed time is 59 s and not 60.
TEST_F(ExamSessionNotifierTest, CountdownOfAOneMinutePaper) {
    m_session->startSession(PracticeMode::mockExam, paperOf(2, 1));
    QList<qint64> shown;
    // Connected after startSession, so the start's own change is not recorded and each entry comes
    // from one tick.
    QObject::connect(m_session.get(), &StateHolderBase::changed,
                     [&] { shown.append(state().remainingSeconds); });
    for (int tick = 1; tick <= 59; ++tick) {
        m_timer->tick();
        m_clock.advanceMs(1000);
        ASSERT_EQ(state().status, Status::running) << tick;
        ASSERT_EQ(state().remainingSeconds, 60 - tick);
    }
    EXPECT_EQ(shown.size(), 59);
    EXPECT_EQ(shown.last(), 1);
    m_timer->tick();  // the 60th
    EXPECT_EQ(state().status, Status::timeUp);
    EXPECT_EQ(state().remainingSeconds, 0);
    EXPECT_EQ(state().submittedAt, m_clock.now());
    EXPECT_EQ(state().elapsedDuration(m_clock), std::chrono::seconds(59));
    EXPECT_FALSE(m_timer->isActive());
    // A stopped timer's tick() returns false and delivers nothing, so the count stays at 0.
    EXPECT_FALSE(m_timer->tick());
    EXPECT_EQ(state().remainingSeconds, 0);
}

// 13 minutes is 780 s, and 26 ticks leave 754. The clock moves 5 s before submitting, so the
// elapsed time is 5 s. It stays 5 s after another 5 s, because submittedAt ends the measured span.
TEST_F(ExamSessionNotifierTest, SubmitKeepsTheSecondsLeftAndHappensOnce) {
    m_session->startSession(PracticeMode::mockExam, paperOf(2, 13));
    for (int i = 0; i < 26; ++i) {
        m_timer->tick();
    }
    EXPECT_EQ(state().remainingSeconds, 754);
    m_clock.advanceMs(5000);
    m_session->submit();
    EXPECT_EQ(state().status, Status::submitted);
    EXPECT_EQ(state().remainingSeconds, 754);
    EXPECT_FALSE(m_timer->isActive());
    // A copy, so the later calls can be shown to change nothing at all.
    const ExamSessionState submitted = state();
    QSignalSpy spy(m_session.get(), &StateHolderBase::changed);
    m_clock.advanceMs(5000);
    // After submission every mutating call here is ignored with no change emitted, including
    // submit(true), answering and moving on.
    m_session->submit();
    m_session->submit(true);
    m_session->answerCurrentQuestion(QStringLiteral("A"));
    m_session->goToNextQuestionOrSubmit();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(state(), submitted);
    EXPECT_EQ(state().elapsedDuration(m_clock), std::chrono::seconds(5));
}

TEST_F(ExamSessionNotifierTest, NextOnTheLastQuestionSubmits) {
    m_session->startSession(PracticeMode::relaxed, paperOf(2));
    m_session->goToNextQuestionOrSubmit();
    EXPECT_TRUE(state().isLastQuestion());
    EXPECT_EQ(state().status, Status::running);
    // Next on the last question submits instead of moving, so currentIndex stays at 1; a relaxed
    // session has no seconds left to keep.
    m_session->goToNextQuestionOrSubmit();
    EXPECT_EQ(state().status, Status::submitted);
    EXPECT_EQ(state().remainingSeconds, 0);
    EXPECT_EQ(state().currentIndex, 1);
}

TEST_F(ExamSessionNotifierTest, AnswersAndDerivedCounts) {
    // Four questions are traced: q1 ends with "b" (right, replacing "A"), q2 with "A" (wrong), q3
    // with "B" (right) and q4 with nothing. That gives 3 answered, 2 correct, 1 incorrect and 1
    // unanswered. The weighted score, its maximum and the two level strings are the default
    // scoring profile's values for this result.
    m_session->startSession(PracticeMode::relaxed, paperOf(4));
    m_session->answerCurrentQuestion(QStringLiteral("A"));
    m_session->answerCurrentQuestion(QStringLiteral("b"));  // replaces, counts once, lower case is correct
    m_session->goToNextQuestionOrSubmit();
    m_session->answerCurrentQuestion(QStringLiteral("A"));
    m_session->goToNextQuestionOrSubmit();
    m_session->answerCurrentQuestion(QStringLiteral("B"));
    EXPECT_EQ(state().currentIndex, 2);
    EXPECT_EQ(state().answeredCount(), 3);
    EXPECT_EQ(state().correctCount(), 2);
    EXPECT_EQ(state().incorrectAnsweredCount(), 1);
    EXPECT_EQ(state().unansweredCount(), 1);
    EXPECT_EQ(state().selectedAnswerForQuestion(QStringLiteral("q1")), QStringLiteral("b"));
    EXPECT_EQ(state().selectedAnswerForQuestion(QStringLiteral("q4")), std::nullopt);
    EXPECT_EQ(state().weightedScore(), 6);  // questions 1 and 3 of the default profile
    EXPECT_EQ(state().maxWeightedScore(), 699);
    EXPECT_EQ(state().clbLevel(), QStringLiteral("0"));
    EXPECT_EQ(state().cefrLevel(), QStringLiteral("A1"));
}

// Each row moves to currentIndex on q1..q4 and removes one uuid. At index 2 (q3), removing q1
// shifts q3 to index 1. At index 3 (q4), removing q4 moves to the new last, q3 at 2. At index 1
// (q2), removing q2 puts q3 in its place. Removing q4 while at index 1 keeps q2. "  q1 " is
// trimmed before matching.
TEST_F(ExamSessionNotifierTest, RemoveQuestionByUuidIndexRules) {
    const struct {
        const char* name;
        int currentIndex;
        const char* removed;
        int expectedIndex;
        const char* expectedCurrent;
    } cases[] = {
        {"before_current_keeps_question", 2, "q1", 1, "q3"},
        {"current_last_moves_to_new_last", 3, "q4", 2, "q3"},
        {"current_middle_takes_next", 1, "q2", 1, "q3"},
        {"after_current_keeps_index", 1, "q4", 1, "q2"},
        {"uuid_is_trimmed", 0, "  q1 ", 0, "q2"},
    };
    for (const auto& c : cases) {
        // Each row restarts the session, which replaces the previous row's questions and answers.
        m_session->startSession(PracticeMode::relaxed, paperOf(4));
        for (int i = 0; i < c.currentIndex; ++i) {
            m_session->goToNextQuestionOrSubmit();
        }
        // The answer goes to the current question; in the rows where that question is removed, its
        // answer must vanish with it.
        m_session->answerCurrentQuestion(QStringLiteral("B"));
        const QString removed = QString::fromLatin1(c.removed).trimmed();
        m_session->removeQuestionByUuid(QString::fromLatin1(c.removed));
        EXPECT_EQ(state().totalQuestions(), 3) << c.name;
        EXPECT_EQ(state().currentIndex, c.expectedIndex) << c.name;
        ASSERT_NE(state().currentQuestion(), nullptr) << c.name;
        EXPECT_EQ(state().currentQuestion()->uuid, QString::fromLatin1(c.expectedCurrent)) << c.name;
        // Looked up with the trimmed uuid, since the stored answer is keyed by the real one.
        EXPECT_FALSE(state().selectedAnswerForQuestion(removed).has_value()) << c.name;
        EXPECT_EQ(state().status, Status::running) << c.name;
    }
}

// Matching happens after trimming and is case-sensitive, so a blank uuid and "Q1" remove nothing
// and emit nothing. Removing the only question of a submitted session resets it to idle, which is
// the single change the spy sees.
TEST_F(ExamSessionNotifierTest, RemoveQuestionIgnoresUnknownAndResetsOnTheLast) {
    m_session->startSession(PracticeMode::mockExam, paperOf(1));
    m_session->submit();
    QSignalSpy spy(m_session.get(), &StateHolderBase::changed);
    m_session->removeQuestionByUuid(QStringLiteral("   "));
    m_session->removeQuestionByUuid(QStringLiteral("Q1"));
    EXPECT_EQ(spy.count(), 0);
    m_session->removeQuestionByUuid(QStringLiteral("q1"));
    EXPECT_EQ(state(), ExamSessionState::idle());
    m_session->removeQuestionByUuid(QStringLiteral("q1"));  // no questions left: nothing to do
    EXPECT_EQ(spy.count(), 1);
}

// Removal in a submitted session keeps its status and submission time and only shrinks the paper.
TEST_F(ExamSessionNotifierTest, RemovingKeepsSubmittedStatusAndTimes) {
    m_session->startSession(PracticeMode::relaxed, paperOf(3));
    m_session->submit();
    const auto submittedAt = state().submittedAt;
    m_session->removeQuestionByUuid(QStringLiteral("q2"));
    EXPECT_EQ(state().status, Status::submitted);
    EXPECT_EQ(state().submittedAt, submittedAt);
    EXPECT_EQ(state().totalQuestions(), 2);
}

// Collecting the wrong book is ignored while running. After submission the first call sets the
// flag and emits; the second finds it set and emits nothing.
TEST_F(ExamSessionNotifierTest, WrongBookCollectedOnlyAfterSubmissionAndOnce) {
    m_session->startSession(PracticeMode::relaxed, paperOf(2));
    m_session->markWrongBookCollected();
    EXPECT_FALSE(state().wrongBookCollected);
    m_session->submit();
    QSignalSpy spy(m_session.get(), &StateHolderBase::changed);
    m_session->markWrongBookCollected();
    m_session->markWrongBookCollected();
    EXPECT_TRUE(state().wrongBookCollected);
    EXPECT_EQ(spy.count(), 1);
}

// The second start drops the answer and the old countdown: 2 minutes give 120 s, the timer is
// started a second time, and one tick takes 120 to 119. Starting a relaxed session afterwards
// stops the timer.
TEST_F(ExamSessionNotifierTest, StartingAgainReplacesTheSessionAndItsTimer) {
    m_session->startSession(PracticeMode::mockExam, paperOf(2, 1));
    m_timer->tick();
    m_session->answerCurrentQuestion(QStringLiteral("B"));
    m_session->startSession(PracticeMode::mockExam, paperOf(3, 2));
    EXPECT_EQ(state().remainingSeconds, 120);
    EXPECT_EQ(state().answeredCount(), 0);
    EXPECT_EQ(state().totalQuestions(), 3);
    EXPECT_EQ(m_timer->startCount(), 2);
    m_timer->tick();
    EXPECT_EQ(state().remainingSeconds, 119);

    m_session->startSession(PracticeMode::relaxed, paperOf(3));
    EXPECT_FALSE(m_timer->isActive());
    EXPECT_FALSE(m_timer->tick());
    EXPECT_EQ(state().remainingSeconds, 0);
}

TEST_F(ExamSessionNotifierTest, ResetStopsTheTimer) {
    m_session->startSession(PracticeMode::mockExam, paperOf(2));
    m_session->reset();
    EXPECT_FALSE(m_timer->isActive());
    EXPECT_EQ(state(), ExamSessionState::idle());
}

// copyWith takes a struct of designated optional fields, and only the fields given change.
// submittedAt is given as an empty optional, which clears it rather than leaving it as is. An
// empty change set yields an equal state.
TEST(ExamSessionStateTest, CopyWithChangesOnlyWhatIsGiven) {
    ExamSessionState base;
    base.paperId = QStringLiteral("p");
    base.status = ExamSessionStatus::running;
    base.remainingSeconds = 9;
    base.submittedAt = QDateTime(QDate(2025, 1, 1), QTime(10, 0));
    const auto next = base.copyWith({.currentIndex = 2, .submittedAt = std::optional<QDateTime>()});
    EXPECT_EQ(next.paperId, QStringLiteral("p"));
    EXPECT_EQ(next.currentIndex, 2);
    EXPECT_EQ(next.remainingSeconds, 9);
    EXPECT_FALSE(next.submittedAt.has_value());
    EXPECT_EQ(base.copyWith({}), base);
}

// A start time in the future gives 0, not a negative span; 30 s in the past gives 30 s.
TEST(ExamSessionStateTest, ElapsedDurationIsNeverNegative) {
    ManualClock clock;
    ExamSessionState state;
    state.startedAt = clock.now().addSecs(30);
    EXPECT_EQ(state.elapsedDuration(clock), std::chrono::milliseconds(0));
    state.startedAt = clock.now().addSecs(-30);
    EXPECT_EQ(state.elapsedDuration(clock), std::chrono::seconds(30));
}

// Built without a clock or timer, the notifier uses real ones. The first change after start is the
// first one-second tick, awaited for up to 3 s, and after reset no tick arrives within 1.5 s.
TEST(ExamSessionNotifierRealTimerTest, RealTimerTicksOnTheEventLoop) {
    ExamSessionNotifier session;
    session.startSession(PracticeMode::mockExam, paperOf(1, 1));
    QSignalSpy spy(&session, &StateHolderBase::changed);
    ASSERT_TRUE(spy.wait(3000));
    EXPECT_EQ(session.state().remainingSeconds, 59);
    session.reset();
    EXPECT_FALSE(spy.wait(1500));
}

}  // namespace
}  // namespace vantor
