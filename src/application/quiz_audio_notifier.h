#pragma once

#include "core/platform/audio_player.h"
#include "core/state/state_holder.h"
#include "domain/models/listening_question.h"

#include <qcoro/qcorotask.h>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace vantor {

// The audio of the current question on the quiz page.
struct QuizAudioState {
    std::optional<int> currentQuestionNumber;  // the question the other fields describe
    QString currentAssetPath;  // the audio reference while loading, the loaded path once playing
    bool isLoading = false;
    bool playing = false;
    bool hasPlayedCurrent = false;    // finished, or counts as used up
    bool locked = true;               // the one-shot lock is in force
    QSet<int> playedQuestionNumbers;  // played to the end while the lock mode was on
    std::optional<QString> errorMessage;

    struct Changes {
        std::optional<std::optional<int>> currentQuestionNumber = std::nullopt;
        std::optional<QString> currentAssetPath = std::nullopt;
        std::optional<bool> isLoading = std::nullopt;
        std::optional<bool> playing = std::nullopt;
        std::optional<bool> hasPlayedCurrent = std::nullopt;
        std::optional<bool> locked = std::nullopt;
        std::optional<QSet<int>> playedQuestionNumbers = std::nullopt;
        std::optional<QString> errorMessage = std::nullopt;
        bool clearError = false;
    };
    QuizAudioState copyWith(const Changes& changes) const;

    bool operator==(const QuizAudioState&) const = default;
};

// What the quiz page shows as the audio status of a question.
enum class QuizAudioIcon { missing, autoPlayOff, error, loading, playing, replay, locked, speaker };
struct QuizAudioStatus {
    QString textKey;  // a UI string key
    QuizAudioIcon icon;
    bool operator==(const QuizAudioStatus&) const = default;
};
QuizAudioStatus quizAudioStatus(const QuizAudioState& state, const BaseQuestion& question,
                                bool autoPlayEnabled, bool mockExam);

// Plays the current question's audio from a local file and keeps the
// one-shot rule of the mock exam: with the lock on, a question whose audio
// played to its end is not played again within the attempt.
//
// Requests overlap (a replay or a question change can start while an earlier
// request still waits for the player); each takes a new generation and every
// step of an older one gives up silently.
class QuizAudioNotifier : public StateHolder<QuizAudioState> {
public:
    using PlayerFactory = std::function<std::unique_ptr<AudioPlayer>()>;

    // Creates the player with `factory` (the Qt Multimedia player by default).
    explicit QuizAudioNotifier(PlayerFactory factory = {}, QObject* parent = nullptr);
    ~QuizAudioNotifier() override;

    const QuizAudioState& build() { return state(); }

    // Prepares and starts the question's audio, or shows the lock when
    // `lockAfterPlay` is set and the question has played to its end before.
    // Never throws: failures end in the state.
    QCoro::Task<void> playQuestionOnce(BaseQuestion question, bool lockAfterPlay);
    QCoro::Task<void> stop();
    // Stops before the page moves to another question.
    QCoro::Task<void> stopForQuestionTransition(bool lockMode);
    // Stops without waiting and returns to the initial state, which forgets
    // the played questions.
    void reset();

private:
    struct PlayerDeleter {
        void operator()(AudioPlayer* player) const;
    };
    using PlayerPtr = std::unique_ptr<AudioPlayer, PlayerDeleter>;

    void initializePlayer();
    QCoro::Task<void> recreatePlayer();
    QCoro::Task<QString> prepareAudioSource(QString audioRef, QString localFallback,
                                            QPointer<AudioPlayer> player);
    QCoro::Task<bool> recoverFromStoppedOperation(QString audioRef, QString localFallback,
                                                  quint64 generation);
    QCoro::Task<void> runPlayback(QPointer<AudioPlayer> player, int questionNumber, quint64 generation);
    void handlePlaybackError(int questionNumber, quint64 generation, const QString& message);
    void onPlayerState(const AudioPlayerState& playerState);
    void onPlaybackFailed(const QString& message);

    PlayerFactory m_factory;
    PlayerPtr m_player;
    QMetaObject::Connection m_stateSubscription;
    QMetaObject::Connection m_failureSubscription;
    bool m_initialized = false;
    quint64 m_requestCounter = 0;
    bool m_lockMode = true;
    // The request whose playback is running, for failures reported later.
    int m_playbackQuestion = 0;
    quint64 m_playbackGeneration = 0;
};

}  // namespace vantor
