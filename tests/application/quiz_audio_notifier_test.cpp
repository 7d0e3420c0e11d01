/*
 * Drives `QuizAudioNotifier` through fake players to pin down its audio rules. In mock-exam mode a
 * question played to its end locks against replay. Relaxed mode allows replay, stopping early
 * leaves a question playable, and every failure ends up in `errorMessage` without locking. The
 * fixture hands the notifier a factory that builds `FakeAudioPlayer` objects and records each one
 * in `players`; `prepare` can plant errors by creation index. Other tests cover the order of
 * playback candidates, the single player rebuild after an operation-stopped error, and the text
 * and icon `quizAudioStatus` picks for each state.
 */
#include "application/quiz_audio_notifier.h"
#include "core/media/desktop_media_cache.h"
#include "core/media/media_reference_resolver.h"
#include "fake_audio_player.h"
#include "support/async_test.h"
#include "support/log_capture.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vantor {
namespace {

using test::FakeAudioPlayer;

// Builds a question with only its number, paper id and audio reference set.
BaseQuestion question(int number, QString audioRef, QString paperId = QStringLiteral("lst-test3")) {
    BaseQuestion q;
    q.number = number;
    q.paperId = std::move(paperId);
    q.audioRef = std::move(audioRef);
    return q;
}

// A notifier whose players are fakes; `players` holds every one it made.
class QuizAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Sets the configured media source root to empty before each test, so every test starts
        // from the same root setting.
        overrideConfiguredMediaSourceRoot(QString());
        // The notifier calls this factory whenever it needs a player. `prepare` receives the index
        // the new player will have in `players` (0 for the first) before the player is recorded.
        notifier = std::make_unique<QuizAudioNotifier>([this]() -> std::unique_ptr<AudioPlayer> {
            auto player = std::make_unique<FakeAudioPlayer>();
            if (prepare) {
                prepare(*player, int(players.size()));
            }
            players.push_back(player.get());
            return player;
        });
    }

    // The most recently made player. It is valid only after the notifier has asked for at least
    // one.
    FakeAudioPlayer& player() { return *players.back(); }
    const QuizAudioState& state() const { return notifier->state(); }

    // Awaits the whole request, so afterwards the state shows the outcome of the load and play
    // steps.
    void play(const BaseQuestion& q, bool mockExam) {
        test::awaitTask(notifier->playQuestionOnce(q, mockExam));
    }

    // Plays a question to its end.
    void playThrough(const BaseQuestion& q, bool mockExam) {
        play(q, mockExam);
        ASSERT_TRUE(state().playing);
        // Ends the fake playback, which the notifier handles as the audio reaching its end.
        player().finish();
    }

    // Optional hook run on each new player with its creation index. Tests use it to plant errors
    // before the notifier touches the player.
    std::function<void(FakeAudioPlayer&, int index)> prepare;
    // Every player made; a released one is deleted soon after.
    std::vector<QPointer<FakeAudioPlayer>> players;
    // Incremented through each player's `onRelease` hook. Only the rebuild test's factory installs
    // that hook.
    int releasedPlayers = 0;
    std::unique_ptr<QuizAudioNotifier> notifier;
    // The audio reference most questions use, and the key under which load errors are planted.
    const QString path = QStringLiteral("/media/q1.mp3");
};

TEST_F(QuizAudioTest, MockExamLocksAQuestionOncePlayedToItsEnd) {
    const BaseQuestion q1 = question(1, path);
    play(q1, true);
    EXPECT_TRUE(state().playing);
    EXPECT_FALSE(state().locked) << "not locked while playing";
    EXPECT_EQ(state().currentAssetPath, path);
    // While playing with auto-play on in mock mode, the status shows the auto-play text with the
    // playing icon.
    EXPECT_EQ(quizAudioStatus(state(), q1, true, true),
              (QuizAudioStatus{"audio_auto_play", QuizAudioIcon::playing}));

    // Reaching the end in mock mode sets `hasPlayedCurrent` and `locked` and records question 1 as
    // played.
    player().finish();
    EXPECT_FALSE(state().playing);
    EXPECT_TRUE(state().hasPlayedCurrent);
    EXPECT_TRUE(state().locked);
    EXPECT_EQ(state().playedQuestionNumbers, QSet<int>{1});
    EXPECT_EQ(quizAudioStatus(state(), q1, true, true),
              (QuizAudioStatus{"audio_locked", QuizAudioIcon::locked}));

    // A replay only shows the lock.
    test::awaitTask(notifier->stop());
    // The locked question is neither loaded nor played again: the same player still shows 1 load
    // and 1 play.
    play(q1, true);
    EXPECT_EQ(player().loads.size(), 1);
    EXPECT_EQ(player().plays, 1);
    EXPECT_TRUE(state().locked);
    EXPECT_TRUE(state().hasPlayedCurrent);

    // reset() starts a new attempt with nothing locked.
    notifier->reset();
    EXPECT_EQ(state(), QuizAudioState{});
    play(q1, true);
    // After `reset` the same question plays again, so the play count reaches 2.
    EXPECT_EQ(player().plays, 2);
}

TEST_F(QuizAudioTest, RelaxedPracticeReplaysAfterTheEnd) {
    const BaseQuestion q1 = question(1, path);
    playThrough(q1, false);
    EXPECT_TRUE(state().hasPlayedCurrent);
    EXPECT_FALSE(state().locked);
    // Relaxed mode records no played numbers, so nothing can lock.
    EXPECT_TRUE(state().playedQuestionNumbers.isEmpty());
    EXPECT_EQ(quizAudioStatus(state(), q1, true, false),
              (QuizAudioStatus{"audio_replay_available", QuizAudioIcon::replay}));

    test::awaitTask(notifier->stop());
    // The replay goes through the same player, which now counts a second play.
    play(q1, false);
    EXPECT_TRUE(state().playing);
    EXPECT_EQ(player().plays, 2);
}

TEST_F(QuizAudioTest, StoppedHalfwayPlaysAgainFromTheStart) {
    const BaseQuestion q1 = question(1, path);
    const BaseQuestion q2 = question(2, QStringLiteral("/media/q2.mp3"));
    // The same check runs after a plain stop and after a question transition.
    for (const bool byTransition : {false, true}) {
        SCOPED_TRACE(byTransition ? "stopForQuestionTransition" : "stop");
        play(q1, true);
        if (byTransition) {
            // The transition marks the half-played question as played and locked, but it is not
            // added to `playedQuestionNumbers`. Coming back to it after question 2 therefore plays
            // it again.
            test::awaitTask(notifier->stopForQuestionTransition(true));
            EXPECT_TRUE(state().locked);
            EXPECT_TRUE(state().hasPlayedCurrent);
            play(q2, true);
        } else {
            test::awaitTask(notifier->stop());
        }
        EXPECT_TRUE(state().playedQuestionNumbers.isEmpty());
        // Counted on the latest player before q1 is replayed, then expected to grow by exactly
        // one.
        const int playsBefore = player().plays;
        play(q1, true);
        EXPECT_TRUE(state().playing);
        EXPECT_EQ(player().plays, playsBefore + 1);
        EXPECT_EQ(player().loads.last(), path);
        // Stops so that the next loop pass starts from a stopped notifier.
        test::awaitTask(notifier->stop());
    }
}

TEST_F(QuizAudioTest, MissingAudioReference) {
    // A whitespace-only reference counts as missing in both modes. In mock mode the question also
    // counts as played and locks; in relaxed mode it does not.
    for (const bool mockExam : {true, false}) {
        const BaseQuestion q3 = question(3, QStringLiteral("  "));
        play(q3, mockExam);
        EXPECT_EQ(state().errorMessage, QStringLiteral("Audio asset missing for question 3"));
        EXPECT_EQ(state().currentAssetPath, QString());
        EXPECT_EQ(state().hasPlayedCurrent, mockExam);
        EXPECT_EQ(state().locked, mockExam);
        EXPECT_FALSE(state().playing);
        EXPECT_EQ(quizAudioStatus(state(), q3, true, mockExam).textKey, QStringLiteral("audio_missing"));
    }
    // No load was attempted for either blank reference.
    EXPECT_TRUE(player().loads.isEmpty());
}

// A failed playback never locks: the next request plays again.
TEST_F(QuizAudioTest, FailuresEndInTheStateAndNeverLock) {
    const QString web = QStringLiteral("https://cdn.example.org/tcf/v1/listening/test3/q01/audio/q1.mp3");
    // Three failure points: no usable source for a web reference, a load error on the only
    // candidate, and an error when playback starts.
    const struct {
        const char* name;
        QString audioRef;
        QString loadError;  // for `path`
        QString playError;
        QString expected;
    } cases[] = {
        {"web address without a local copy",
         web,
         {},
         {},
         "No playable source for audio reference: " + web +
             " (desktop requires local media source for listening papers)."},
        {"the only candidate fails to load", path, "Unsupported format", {}, "Unsupported format"},
        {"playback does not start", path, {}, "Audio device busy", "Audio device busy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a reset notifier and clears any load errors left on the shared
        // player by the previous case.
        notifier->reset();
        player().loadErrors.clear();
        // A load error is planted only when the case has one, keyed by `path`.
        if (!c.loadError.isEmpty()) {
            player().loadErrors.insert(path, c.loadError);
        }
        player().playError = c.playError;
        const BaseQuestion q1 = question(1, c.audioRef);
        play(q1, true);
        // Waits for the error rather than reading it straight after the await, because it may be
        // reported later.
        ASSERT_TRUE(test::waitUntil([&] { return state().errorMessage.has_value(); }));
        EXPECT_EQ(state().errorMessage, c.expected);
        EXPECT_FALSE(state().playing);
        EXPECT_FALSE(state().isLoading);
        EXPECT_FALSE(state().locked);
        EXPECT_FALSE(state().hasPlayedCurrent);
        EXPECT_TRUE(state().playedQuestionNumbers.isEmpty());
        EXPECT_EQ(quizAudioStatus(state(), q1, true, true),
                  (QuizAudioStatus{"audio_error", QuizAudioIcon::error}));
    }
    // With the planted errors removed, the same question plays and the error clears, showing that
    // no failure left a lock behind.
    player().playError.clear();
    player().loadErrors.clear();
    play(question(1, path), true);
    EXPECT_TRUE(state().playing);
    EXPECT_EQ(state().errorMessage, std::nullopt);
}

TEST_F(QuizAudioTest, FailureAfterPlaybackStarted) {
    const BaseQuestion q1 = question(1, path);
    play(q1, true);
    // A failure signalled during playback clears `playing` and stores its message.
    emit player().playbackFailed(QStringLiteral("Decoder error"));
    EXPECT_EQ(state().errorMessage, QStringLiteral("Decoder error"));
    EXPECT_FALSE(state().playing);

    // A failure of an overtaken playback is dropped.
    play(q1, false);
    play(question(2, QStringLiteral("/media/q2.mp3")), false);
    EXPECT_EQ(state().errorMessage, std::nullopt);
    // After this stop no playback is current, so the failure emitted next leaves `errorMessage`
    // empty.
    test::awaitTask(notifier->stop());
    emit player().playbackFailed(QStringLiteral("late failure"));
    EXPECT_EQ(state().errorMessage, std::nullopt);
}

TEST_F(QuizAudioTest, CandidatesAreTheCachedCopyThenTheLocalReference) {
    // A cache root is created under a temporary support directory so that a cached copy can be
    // found for question 1.
    QTemporaryDir support;
    overrideMediaApplicationSupportDirectory(support.path());
    const QString root = test::awaitTask(ensureDesktopMediaCacheRoot());
    // Where the cached copy of question 1 of the default paper is looked for.
    const QString cached = root + QStringLiteral("/listening/test3/q01/audio/q1.mp3");
    QDir().mkpath(QFileInfo(cached).absolutePath());
    // Opening for writing creates the empty file; the temporary `QFile` closes it at the end of
    // the statement.
    QFile(cached).open(QIODevice::WriteOnly);

    // A reference that resolves to itself is tried once.
    const BaseQuestion elsewhere = question(2, QStringLiteral("/elsewhere/q2.mp3"));
    // Question 2 has no cached copy, so its own reference is the only candidate. It is loaded
    // once, and its load error becomes the final error.
    player().loadErrors.insert(QStringLiteral("/elsewhere/q2.mp3"), QStringLiteral("bad file"));
    play(elsewhere, false);
    EXPECT_EQ(player().loads, QStringList{"/elsewhere/q2.mp3"});
    EXPECT_EQ(state().errorMessage, QStringLiteral("bad file"));

    // The cached copy first; when it fails, the local reference.
    player().loads.clear();
    // The cached copy now fails, which forces the fall-back to the local reference.
    player().loadErrors.insert(cached, QStringLiteral("corrupt copy"));
    // Captures the log lines written while this play runs.
    test::LogCapture log;
    play(question(1, QStringLiteral("/elsewhere/q1.mp3")), false);
    EXPECT_EQ(player().loads, (QStringList{cached, "/elsewhere/q1.mp3"}));
    EXPECT_TRUE(state().playing);
    EXPECT_EQ(state().currentAssetPath, QStringLiteral("/elsewhere/q1.mp3"));
    // The log names each failed candidate with its error, and the path that finally played.
    EXPECT_TRUE(log.lines().contains("candidate failed type=file ref=" + cached + " error=corrupt copy"));
    EXPECT_TRUE(log.lines().contains("play started q=1 resolved=/elsewhere/q1.mp3"));
    EXPECT_TRUE(log.hasLineStartingWith(
        "prepare q=1 paper=lst-test3 audioRef=/elsewhere/q1.mp3 localFallback=" + cached));

    // Every candidate failing reports the last error.
    player().loads.clear();
    // With both candidates failing, two loads happen and the error reported is that of the local
    // reference, the last one tried.
    player().loadErrors.insert(QStringLiteral("/elsewhere/q1.mp3"), QStringLiteral("also bad"));
    play(question(1, QStringLiteral("/elsewhere/q1.mp3")), false);
    EXPECT_EQ(player().loads.size(), 2);
    EXPECT_EQ(state().errorMessage, QStringLiteral("also bad"));
}

TEST_F(QuizAudioTest, ReplayPressedTwiceQuicklyPlaysOnce) {
    const BaseQuestion q1 = question(1, path);
    play(q1, false);
    player().finish();
    const int playsBefore = player().plays;

    // The replay button: stop, then play.
    auto replay = [this, q1]() -> QCoro::Task<void> {
        co_await notifier->stop();
        co_await notifier->playQuestionOnce(q1, false);
    };
    // Both replay sequences are started before either is awaited, so their stop and play steps
    // interleave.
    auto first = replay();
    auto second = replay();
    test::awaitTask(std::move(first));
    test::awaitTask(std::move(second));
    // Waits until the surviving request has actually started playback.
    ASSERT_TRUE(test::waitUntil([&] { return player().plays > playsBefore && state().playing; }));
    EXPECT_EQ(player().plays, playsBefore + 1);
    // The two loads are the first play's load and the surviving replay's load.
    EXPECT_EQ(player().loads.size(), 2) << "the overtaken request gave up before loading";
    EXPECT_TRUE(state().playing);
}

TEST_F(QuizAudioTest, OperationStoppedRebuildsThePlayerOnce) {
    const QString stopped = QStringLiteral("The operation stopped. (-11849)");
    // In every case the first player fails with the operation-stopped message, either in load or
    // in stop. In the last case the rebuilt player fails in load as well.
    const struct {
        const char* name;
        bool failInStop;
        int failingPlayers;  // how many players in a row fail
        bool recovers;
    } cases[] = {
        {"load fails once", false, 1, true},
        {"stop fails once", true, 1, true},
        {"the rebuilt player fails too", false, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that creation indices restart at 0 for each case's notifier.
        players.clear();
        // Captures `c` by reference, which is valid because the notifier and its factory are used
        // only inside this loop pass.
        prepare = [&](FakeAudioPlayer& p, int index) {
            if (index < c.failingPlayers) {
                if (c.failInStop && index == 0) {
                    p.stopError = stopped;
                } else {
                    p.loadErrors.insert(path, stopped);
                }
            }
        };
        notifier = std::make_unique<QuizAudioNotifier>([this]() -> std::unique_ptr<AudioPlayer> {
            auto player = std::make_unique<FakeAudioPlayer>();
            prepare(*player, int(players.size()));
            // Each player the notifier releases increments `releasedPlayers`.
            player->onRelease = [this] { ++releasedPlayers; };
            players.push_back(player.get());
            return player;
        });
        releasedPlayers = 0;
        play(question(1, path), true);
        // Whatever the outcome, exactly one replacement is built and the first player is released.
        ASSERT_EQ(players.size(), 2u) << "exactly one rebuild";
        EXPECT_EQ(releasedPlayers, 1);
        EXPECT_EQ(state().playing, c.recovers);
        // When the rebuilt player also fails, its error is reported and no third player is made.
        EXPECT_EQ(state().errorMessage, c.recovers ? std::nullopt : std::optional<QString>(stopped));
        EXPECT_FALSE(state().locked);
        if (c.recovers) {
            EXPECT_EQ(players.back()->plays, 1);
            EXPECT_EQ(state().currentAssetPath, path);
        }
    }
}

TEST_F(QuizAudioTest, ResetWhilePlayingStopsAndForgetsTheLocks) {
    // Question 1 is played through and locked, then question 2 is left playing, so `reset` must
    // both clear the state and stop the player.
    playThrough(question(1, path), true);
    play(question(2, QStringLiteral("/media/q2.mp3")), true);
    ASSERT_TRUE(player().playing);
    const int stopsBefore = player().stops;
    notifier->reset();
    EXPECT_EQ(state(), QuizAudioState{});
    // The stop arrives asynchronously, so the test waits for it, then checks for exactly one more
    // stop call.
    ASSERT_TRUE(test::waitUntil([&] { return !player().playing; }));
    EXPECT_EQ(player().stops, stopsBefore + 1);
}

TEST(QuizAudioWithoutPlayerTest, ReportsThatThePlayerIsMissing) {
    overrideConfiguredMediaSourceRoot(QString());
    // A factory that returns null leaves the notifier with no player. A play request reports this
    // without locking or staying in loading.
    QuizAudioNotifier notifier([] { return std::unique_ptr<AudioPlayer>(); });
    test::awaitTask(notifier.playQuestionOnce(question(1, QStringLiteral("/media/q1.mp3")), true));
    EXPECT_EQ(notifier.state().errorMessage, QStringLiteral("Audio player is not initialized"));
    EXPECT_FALSE(notifier.state().locked);
    EXPECT_FALSE(notifier.state().isLoading);
}

TEST(QuizAudioStatusTest, TextAndIconPerState) {
    const BaseQuestion q = question(4, QStringLiteral("/m/q4.mp3"));
    const BaseQuestion silent = question(4, QString());
    QuizAudioState other;  // about another question, still loading
    other.currentQuestionNumber = 9;
    other.isLoading = true;
    QuizAudioState loading;
    loading.currentQuestionNumber = 4;
    loading.isLoading = true;
    QuizAudioState failed;
    failed.currentQuestionNumber = 4;
    failed.errorMessage = QStringLiteral("x");
    QuizAudioState idle;
    idle.currentQuestionNumber = 4;
    idle.locked = false;
    // The cases show the order of checks. Missing audio beats a loading state, auto-play off beats
    // an error, and an idle state gives replay in relaxed mode or the speaker in mock mode.
    const struct {
        const char* name;
        QuizAudioState state;
        BaseQuestion question;
        bool autoPlay;
        bool mockExam;
        QuizAudioStatus expected;
    } cases[] = {
        {"no audio", loading, silent, true, true, {"audio_missing", QuizAudioIcon::missing}},
        {"auto-play off", failed, q, false, true, {"audio_auto_play_disabled", QuizAudioIcon::autoPlayOff}},
        {"error", failed, q, true, true, {"audio_error", QuizAudioIcon::error}},
        {"loading", loading, q, true, true, {"audio_loading", QuizAudioIcon::loading}},
        // The text asks whether the state is about this question; the icon does not.
        {"another question loading", other, q, true, true, {"audio_auto_play", QuizAudioIcon::loading}},
        {"stopped, relaxed", idle, q, true, false, {"audio_replay_available", QuizAudioIcon::replay}},
        {"stopped, mock, not played", idle, q, true, true, {"audio_auto_play", QuizAudioIcon::speaker}},
    };
    // The case name is streamed with any failure, since the table has no per-case trace.
    for (const auto& c : cases) {
        EXPECT_EQ(quizAudioStatus(c.state, c.question, c.autoPlay, c.mockExam), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace vantor
