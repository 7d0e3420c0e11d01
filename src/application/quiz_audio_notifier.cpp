/*
 * Plays question audio through one replaceable player and reports progress as a QuizAudioState.
 * playQuestionOnce moves the state to loading, stops the player, tries local file candidates until
 * one loads, starts playback and records failures; the player's signals then feed completion and
 * late failures back through onPlayerState and onPlaybackFailed. Each request takes a new value of
 * m_requestCounter, and stop, question transitions and destruction also raise it; every step after
 * an await checks the value, so an older request gives up once a newer one has started. A failure
 * whose text reads as a stopped operation leads to one rebuild of the player and a second try
 * before the error is shown. quizAudioStatus turns a state into the text key and icon the page
 * shows.
 */
#include "application/quiz_audio_notifier.h"

#include "core/media/media_logging.h"
#include "core/media/media_reference_resolver.h"
#include "core/platform/qt_audio_player.h"

namespace vantor {

namespace {

// A candidate source of the audio; only local files are playable here.
enum class AudioSourceType { file };

struct AudioSourceCandidate {
    AudioSourceType type = AudioSourceType::file;
    QString text;
};

// Used both in the duplicate key and in log lines; the empty string covers values outside the
// switch.
QString typeName(AudioSourceType type) {
    switch (type) {
        case AudioSourceType::file:
            return QStringLiteral("file");
    }
    return QString();
}

// The resolved local path first, then the reference itself when it is a
// local file; each once. A web address never becomes a candidate.
QList<AudioSourceCandidate> buildAudioCandidates(const QString& audioRef, const QString& localFallback) {
    QList<AudioSourceCandidate> candidates;
    QSet<QString> seen;
    // Trims, then skips empty text and repeats: a fallback "/a.mp3" and a reference " /a.mp3 "
    // both give the key "file:/a.mp3", so only one candidate results.
    auto add = [&](AudioSourceType type, const QString& text) {
        const QString trimmed = text.trimmed();
        const QString key = typeName(type) + u':' + trimmed;
        if (trimmed.isEmpty() || seen.contains(key)) {
            return;
        }
        seen.insert(key);
        candidates.append({type, trimmed});
    };
    // The resolved path goes first, so it is tried before the reference itself.
    add(AudioSourceType::file, localFallback);
    if (isLocalFileReference(audioRef)) {
        add(AudioSourceType::file, audioRef);
    }
    return candidates;
}

// Matched without regard to case; a match sends playQuestionOnce into recoverFromStoppedOperation
// instead of straight to the error state.
bool isStoppedOperation(const QString& message) {
    const QString lower = message.toLower();
    return lower.contains(QLatin1String("operation stopped")) || lower.contains(QLatin1String("-11849"));
}

void log(const QString& line) {
    // Written without quotes so paths and messages appear as they are.
    qCDebug(lcMedia).noquote() << line;
}

}  // namespace

// Only fields set in `changes` override the copy. currentQuestionNumber is an optional of an
// optional so a change can set it to empty, and clearError wins over errorMessage when both are
// given.
QuizAudioState QuizAudioState::copyWith(const Changes& changes) const {
    QuizAudioState next = *this;
    if (changes.currentQuestionNumber) {
        next.currentQuestionNumber = *changes.currentQuestionNumber;
    }
    if (changes.currentAssetPath) {
        next.currentAssetPath = *changes.currentAssetPath;
    }
    if (changes.isLoading) {
        next.isLoading = *changes.isLoading;
    }
    if (changes.playing) {
        next.playing = *changes.playing;
    }
    if (changes.hasPlayedCurrent) {
        next.hasPlayedCurrent = *changes.hasPlayedCurrent;
    }
    if (changes.locked) {
        next.locked = *changes.locked;
    }
    if (changes.playedQuestionNumbers) {
        next.playedQuestionNumbers = *changes.playedQuestionNumbers;
    }
    if (changes.clearError) {
        next.errorMessage.reset();
    } else if (changes.errorMessage) {
        next.errorMessage = changes.errorMessage;
    }
    return next;
}

QuizAudioStatus quizAudioStatus(const QuizAudioState& state, const BaseQuestion& question,
                                bool autoPlayEnabled, bool mockExam) {
    const bool missing = question.audioRef.trimmed().isEmpty();
    // An empty currentQuestionNumber never equals a question's number, so a fresh state is about
    // no question.
    const bool aboutThis = state.currentQuestionNumber == question.number;
    // An error counts only for the question the state describes, and only when its message has
    // text.
    const bool error = aboutThis && state.errorMessage && !state.errorMessage->isEmpty();

    QString key;
    if (missing) {
        key = QStringLiteral("audio_missing");
    } else if (!autoPlayEnabled) {
        key = QStringLiteral("audio_auto_play_disabled");
    } else if (error) {
        key = QStringLiteral("audio_error");
    } else if (aboutThis && state.isLoading) {
        key = QStringLiteral("audio_loading");
    } else if (aboutThis && !state.playing && !mockExam) {
        key = QStringLiteral("audio_replay_available");
    } else if (aboutThis && !state.playing && mockExam && state.locked && state.hasPlayedCurrent) {
        key = QStringLiteral("audio_locked");
    } else {
        key = QStringLiteral("audio_auto_play");
    }

    // Unlike the text, the loading, playing and lock icons do not ask whether
    // the state is about this question.
    QuizAudioIcon icon;
    // Example: the state describes question 3 while loading and the page shows question 4; the
    // text falls through to "audio_auto_play" but the icon is loading.
    if (missing) {
        icon = QuizAudioIcon::missing;
    } else if (!autoPlayEnabled) {
        icon = QuizAudioIcon::autoPlayOff;
    } else if (error) {
        icon = QuizAudioIcon::error;
    } else if (state.isLoading) {
        icon = QuizAudioIcon::loading;
    } else if (state.playing) {
        icon = QuizAudioIcon::playing;
    } else if (!mockExam) {
        icon = QuizAudioIcon::replay;
    } else if (state.locked && state.hasPlayedCurrent) {
        icon = QuizAudioIcon::locked;
    } else {
        icon = QuizAudioIcon::speaker;
    }
    return {key, icon};
}

void QuizAudioNotifier::PlayerDeleter::operator()(AudioPlayer* player) const {
    // A request may still be inside one of the player's operations.
    player->deleteLater();
}

QuizAudioNotifier::QuizAudioNotifier(PlayerFactory factory, QObject* parent)
    : StateHolder<QuizAudioState>(QuizAudioState{}, parent), m_factory(std::move(factory)) {
    // An empty factory is replaced by one that makes the Qt player, and the player is made at
    // once.
    if (!m_factory) {
        m_factory = [] { return std::make_unique<QtAudioPlayer>(); };
    }
    initializePlayer();
}

QuizAudioNotifier::~QuizAudioNotifier() {
    // Requests still waiting on the player give up when it is released below.
    ++m_requestCounter;
    // Disconnected first so signals raised while the player is released do not reach handlers of a
    // notifier that is being destroyed.
    disconnect(m_stateSubscription);
    disconnect(m_failureSubscription);
    if (m_player) {
        // Disposal cannot wait: release without waiting and drop the player.
        m_player->release();
        m_player.reset();
    }
    m_initialized = false;
}

// A factory that returns null leaves no player and m_initialized false; playQuestionOnce then ends
// in the "not initialized" error. The connections use this notifier as their context, so they end
// with it.
void QuizAudioNotifier::initializePlayer() {
    std::unique_ptr<AudioPlayer> created = m_factory();
    if (!created) {
        return;
    }
    // The raw pointer is moved across because the factory's default deleter cannot convert to
    // PlayerDeleter.
    m_player.reset(created.release());
    m_stateSubscription = connect(m_player.get(), &AudioPlayer::stateChanged, this,
                                  [this](AudioPlayerState s) { onPlayerState(s); });
    m_failureSubscription = connect(m_player.get(), &AudioPlayer::playbackFailed, this,
                                    [this](const QString& message) { onPlaybackFailed(message); });
    m_initialized = true;
}

QCoro::Task<void> QuizAudioNotifier::recreatePlayer() {
    QPointer<QuizAudioNotifier> self(this);
    // Disconnecting and moving the old player out before the await means m_player is empty while
    // the old one is released, and none of its signals reach this notifier.
    disconnect(m_stateSubscription);
    disconnect(m_failureSubscription);
    PlayerPtr old = std::move(m_player);
    m_initialized = false;
    if (old) {
        co_await old->release();
    }
    // The notifier may be destroyed while release is awaited; a new player is made only if it
    // still exists.
    if (self) {
        initializePlayer();
    }
}

// The question and flags are taken by value because a coroutine's parameters live in its frame
// across the awaits below.
QCoro::Task<void> QuizAudioNotifier::playQuestionOnce(BaseQuestion question, bool lockAfterPlay) {
    QPointer<QuizAudioNotifier> self(this);
    // Stored for onPlayerState, which decides on completion whether the question joins the played
    // set.
    m_lockMode = lockAfterPlay;
    const quint64 generation = ++m_requestCounter;
    const int number = question.number;
    const QString audioRef = question.audioRef;

    // In lock mode a question that already played to its end shows the lock without touching the
    // player; the counter has already moved, so any older request still in flight gives up.
    if (lockAfterPlay && state().playedQuestionNumbers.contains(number)) {
        setState(state().copyWith({.currentQuestionNumber = number,
                                   .currentAssetPath = audioRef,
                                   .isLoading = false,
                                   .playing = false,
                                   .hasPlayedCurrent = true,
                                   .locked = true,
                                   .clearError = true}));
        co_return;
    }
    // With no reference the lock fields follow the lock mode, so in the mock exam a question
    // without audio counts as used up.
    if (audioRef.trimmed().isEmpty()) {
        setState(state().copyWith(
            {.currentQuestionNumber = number,
             .currentAssetPath = QString(),
             .isLoading = false,
             .playing = false,
             .hasPlayedCurrent = m_lockMode,
             .locked = m_lockMode,
             .errorMessage = QStringLiteral("Audio asset missing for question ") + QString::number(number)}));
        co_return;
    }

    const QString localFallback =
        resolveDesktopMediaFilePathByQuestion(QStringLiteral("audio"), question.paperId, number, audioRef);
    log("prepare q=" + QString::number(number) + " paper=" + question.paperId + " audioRef=" + audioRef +
        " localFallback=" + localFallback);
    // The reference stands in as the asset path until a candidate loads; any old error is cleared.
    setState(state().copyWith({.currentQuestionNumber = number,
                               .currentAssetPath = audioRef,
                               .isLoading = true,
                               .playing = false,
                               .hasPlayedCurrent = false,
                               .locked = false,
                               .clearError = true}));
    // The state was just set to this question and this generation, so this error is always shown.
    if (!m_player) {
        handlePlaybackError(number, generation, QStringLiteral("Audio player is not initialized"));
        co_return;
    }

    // A QPointer becomes null if the player is deleted during an await, for example after
    // recreatePlayer hands it to deleteLater.
    QPointer<AudioPlayer> player(m_player.get());
    std::optional<QString> failure;
    try {
        co_await player->stop();
        // Repeated after every await: a newer request or the notifier's destruction ends this one
        // without touching the state.
        if (!self || generation != m_requestCounter) {
            co_return;
        }
        const QString loaded = co_await prepareAudioSource(audioRef, localFallback, player);
        if (!self || generation != m_requestCounter) {
            co_return;
        }
        // Recorded so a failure the player reports later through playbackFailed is tied to this
        // request.
        m_playbackQuestion = number;
        m_playbackGeneration = generation;
        // Not awaited, so this request does not wait for playback to finish; a failure from play
        // is handled inside runPlayback.
        runPlayback(player, number, generation);
        if (!self || generation != m_requestCounter) {
            co_return;
        }
        setState(state().copyWith({.currentAssetPath = loaded, .isLoading = false, .playing = true}));
        log("play started q=" + QString::number(number) + " resolved=" + loaded);
    } catch (const std::exception& error) {
        // Only the message is kept here, since co_await cannot appear in a catch handler; recovery
        // and error handling follow below.
        failure = errorText(error);
    }
    if (!failure || !self) {
        co_return;
    }
    // One recovery attempt; if it does not succeed, the original failure message is what the state
    // shows.
    if (isStoppedOperation(*failure)) {
        const bool recovered = co_await recoverFromStoppedOperation(audioRef, localFallback, generation);
        if (!self || recovered) {
            co_return;
        }
    }
    handlePlaybackError(number, generation, *failure);
}

QCoro::Task<QString> QuizAudioNotifier::prepareAudioSource(QString audioRef, QString localFallback,
                                                           QPointer<AudioPlayer> player) {
    std::optional<QString> lastError;
    // Candidates are tried in order and the first that loads wins; the text returned is the
    // candidate as built, not the normalized path given to load.
    for (const AudioSourceCandidate& candidate : buildAudioCandidates(audioRef, localFallback)) {
        if (!player) {
            throw AudioPlayerError(QStringLiteral("Audio player is not initialized"));
        }
        std::optional<QString> error;
        try {
            co_await player->load(normalizeLocalFilePath(candidate.text));
        } catch (const std::exception& e) {
            error = errorText(e);
        }
        if (!error) {
            co_return candidate.text;
        }
        lastError = error;
        log("candidate failed type=" + typeName(candidate.type) + " ref=" + candidate.text +
            " error=" + *error);
    }
    // With every candidate failed the last error is thrown; with no candidates at all, as with an
    // empty fallback and a web reference, the "no playable source" message is thrown instead.
    if (lastError) {
        throw AudioPlayerError(*lastError);
    }
    throw AudioPlayerError(QStringLiteral("No playable source for audio reference: ") + audioRef +
                           QStringLiteral(" (desktop requires local media source for listening papers)."));
}

QCoro::Task<bool> QuizAudioNotifier::recoverFromStoppedOperation(QString audioRef, QString localFallback,
                                                                 quint64 generation) {
    QPointer<QuizAudioNotifier> self(this);
    bool recovered = false;
    try {
        // The rebuilt player must exist and the request must still be current before sources are
        // prepared again.
        co_await recreatePlayer();
        if (!self || generation != m_requestCounter || !m_player) {
            co_return false;
        }
        QPointer<AudioPlayer> player(m_player.get());
        const QString loaded = co_await prepareAudioSource(audioRef, localFallback, player);
        if (!self || generation != m_requestCounter || !player) {
            co_return false;
        }
        // The question comes from the state, 0 when it describes none; unlike the first try, play
        // is awaited here, so a failure of play also counts as not recovered.
        m_playbackQuestion = state().currentQuestionNumber.value_or(0);
        m_playbackGeneration = generation;
        co_await player->play();
        if (!self || generation != m_requestCounter) {
            co_return false;
        }
        setState(state().copyWith(
            {.currentAssetPath = loaded, .isLoading = false, .playing = true, .clearError = true}));
        recovered = true;
    } catch (const std::exception&) {
        recovered = false;
    }
    co_return recovered;
}

QCoro::Task<void> QuizAudioNotifier::runPlayback(QPointer<AudioPlayer> player, int questionNumber,
                                                 quint64 generation) {
    QPointer<QuizAudioNotifier> self(this);
    std::optional<QString> failure;
    try {
        // A player that is already gone is not played and reports no error.
        if (player) {
            co_await player->play();
        }
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    if (self && failure) {
        handlePlaybackError(questionNumber, generation, *failure);
    }
}

void QuizAudioNotifier::handlePlaybackError(int questionNumber, quint64 generation, const QString& message) {
    // Stale reports are dropped: a newer generation, or a state now describing another question.
    if (generation != m_requestCounter || state().currentQuestionNumber != questionNumber) {
        return;
    }
    // A failed play does not use up the one-shot: hasPlayedCurrent and locked are cleared, and the
    // played set is kept as it was.
    setState(state().copyWith({.isLoading = false,
                               .playing = false,
                               .hasPlayedCurrent = false,
                               .locked = false,
                               .playedQuestionNumbers = state().playedQuestionNumbers,
                               .errorMessage = message}));
}

void QuizAudioNotifier::onPlaybackFailed(const QString& message) {
    // Uses the request recorded when playback started, so a failure from an earlier playback is
    // dropped once a newer request has taken the counter.
    handlePlaybackError(m_playbackQuestion, m_playbackGeneration, message);
}

void QuizAudioNotifier::onPlayerState(const AudioPlayerState& playerState) {
    // Completion ends loading and playing and marks the question played; only in lock mode does it
    // join the played set and keep the lock.
    if (playerState.processingState == AudioProcessingState::completed) {
        QSet<int> played = state().playedQuestionNumbers;
        if (m_lockMode && state().currentQuestionNumber) {
            played.insert(*state().currentQuestionNumber);
        }
        setState(state().copyWith({.isLoading = false,
                                   .playing = false,
                                   .hasPlayedCurrent = true,
                                   .locked = m_lockMode,
                                   .playedQuestionNumbers = played}));
        return;
    }
    // Other reports only mirror the player's playing flag, and only when it differs, to avoid
    // needless state changes.
    if (playerState.playing != state().playing) {
        setState(state().copyWith({.playing = playerState.playing}));
    }
}

QCoro::Task<void> QuizAudioNotifier::stop() {
    QPointer<QuizAudioNotifier> self(this);
    // Raising the counter makes any request still waiting give up before the player is stopped.
    ++m_requestCounter;
    if (m_player) {
        QPointer<AudioPlayer> player(m_player.get());
        co_await player->stop();
    }
    if (self) {
        setState(state().copyWith({.isLoading = false, .playing = false}));
    }
}

QCoro::Task<void> QuizAudioNotifier::stopForQuestionTransition(bool lockMode) {
    QPointer<QuizAudioNotifier> self(this);
    m_lockMode = lockMode;
    ++m_requestCounter;
    if (m_player) {
        QPointer<AudioPlayer> player(m_player.get());
        co_await player->stop();
    }
    if (self) {
        // The lock fields follow `lockMode`, so in the mock exam the question being left counts as
        // used up.
        setState(state().copyWith(
            {.isLoading = false, .playing = false, .hasPlayedCurrent = lockMode, .locked = lockMode}));
    }
}

void QuizAudioNotifier::reset() {
    // stop is started but not awaited; the state is replaced at once, and stop's later update
    // touches only loading and playing on the fresh state.
    stop();
    setState(QuizAudioState{});
}

}  // namespace vantor
