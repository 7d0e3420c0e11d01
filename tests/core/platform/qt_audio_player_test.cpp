/*
 * Exercises the Qt Multimedia audio player end to end with a real MP3 fixture, and the quiz audio
 * notifier running on top of it. The first test records every stateChanged emission and waits for
 * a completed state. The second checks that a missing file and an undecodable file both throw
 * AudioPlayerError on load and leave the player usable. The third plays one question through
 * QuizAudioNotifier and waits for it to lock once the audio has ended.
 */
#include "core/platform/qt_audio_player.h"
#include "application/quiz_audio_notifier.h"
#include "core/media/media_reference_resolver.h"
#include "support/async_test.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace vantor {
namespace {

const QString kMp3 = QStringLiteral(VANTOR_TEST_FIXTURES_DIR "/audio/bonjour.mp3");

// Real playback through Qt Multimedia; with no sound card the backend plays
// into a null sink at normal speed.
TEST(QtAudioPlayerTest, PlaysAnMp3ToItsEnd) {
    QtAudioPlayer player;
    std::vector<AudioPlayerState> states;
    // The player is also the context object, so the connection is dropped when the player is
    // destroyed and the lambda never writes to states after the test ends.
    QObject::connect(&player, &AudioPlayer::stateChanged, &player,
                     [&](AudioPlayerState s) { states.push_back(s); });
    test::awaitTask(player.load(kMp3));
    test::awaitTask(player.play());
    // states is checked for emptiness first because back() on an empty vector is undefined.
    ASSERT_TRUE(test::waitUntil([&] {
        return !states.empty() && states.back().processingState == AudioProcessingState::completed;
    })) << "no completed state";
    // The final state must not be playing, but some earlier state must have been, which proves
    // that playback really ran before it completed.
    EXPECT_FALSE(states.back().playing);
    EXPECT_TRUE(
        std::any_of(states.begin(), states.end(), [](const AudioPlayerState& s) { return s.playing; }));
}

TEST(QtAudioPlayerTest, FilesThatCannotPlayFailToLoad) {
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("not-audio.mp3"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file exists and holds 4096 bytes under an .mp3 name, so only decoding can reject it.
    file.write(QByteArray(4096, 'x'));
    file.close();

    QtAudioPlayer player;
    // The first path is never created, so one loop covers both a missing file and a file that
    // cannot be decoded.
    for (const QString& path : {dir.filePath(QStringLiteral("missing.mp3")), text}) {
        EXPECT_THROW(test::awaitTask(player.load(path)), AudioPlayerError) << path.toStdString();
    }
    // The player stays usable.
    test::awaitTask(player.load(kMp3));
}

TEST(QuizAudioWithRealPlayerTest, MockExamLocksAfterTheAudioEnds) {
    // With the source root cleared, the test expects the absolute fixture path to come back
    // unchanged as currentAssetPath.
    overrideConfiguredMediaSourceRoot(QString());
    QuizAudioNotifier notifier;
    BaseQuestion q;
    q.number = 1;
    q.paperId = QStringLiteral("lst-test1");
    q.audioRef = kMp3;
    // As soon as the awaited call returns, the notifier must already report playing, with the
    // fixture as its current asset.
    test::awaitTask(notifier.playQuestionOnce(q, true));
    EXPECT_TRUE(notifier.state().playing);
    EXPECT_EQ(notifier.state().currentAssetPath, kMp3);
    // Once hasPlayedCurrent is set, the state must be locked and not playing, must record question
    // 1 exactly once, and must carry no error.
    ASSERT_TRUE(test::waitUntil([&] { return notifier.state().hasPlayedCurrent; }));
    EXPECT_TRUE(notifier.state().locked);
    EXPECT_FALSE(notifier.state().playing);
    EXPECT_EQ(notifier.state().playedQuestionNumbers, QSet<int>{1});
    EXPECT_EQ(notifier.state().errorMessage, std::nullopt);
}

}  // namespace
}  // namespace vantor
