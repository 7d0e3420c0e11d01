/*
 * Drives QMediaPlayer through coroutine load and play calls. Player signals feed report and
 * changed: report emits stateChanged only when the mapped AudioPlayerState differs from the last
 * one emitted, and changed wakes m_changed from the event loop. load and play start the player and
 * then loop, checking error, status, release and a 15-second single-shot deadline, and waiting on
 * m_changed between checks. Each failure ends in an AudioPlayerError. release sets m_released and
 * wakes the waiters so that they throw.
 */
#include "core/platform/qt_audio_player.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace vantor {

namespace {

// A backend that never answers must not leave a request waiting forever.
constexpr int kResponseTimeoutMs = 15000;

}  // namespace

QtAudioPlayer::QtAudioPlayer(QObject* parent)
    : AudioPlayer(parent), m_player(new QMediaPlayer(this)), m_output(new QAudioOutput(this)) {
    m_player->setAudioOutput(m_output);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this] {
        report();
        changed();
    });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this] {
        report();
        changed();
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString& message) {
                // The fallback text matters because load and play detect failure by m_lastError
                // being non-empty.
                m_lastError = message.isEmpty() ? QStringLiteral("Audio playback failed") : message;
                // playbackFailed is emitted only for an error during playback; an error while load
                // or play is waiting reaches the caller through their throw instead.
                if (m_player->playbackState() == QMediaPlayer::PlayingState) {
                    emit playbackFailed(m_lastError);
                }
                changed();
            });
}

QtAudioPlayer::~QtAudioPlayer() = default;

AudioPlayerState QtAudioPlayer::currentState() const {
    AudioPlayerState state;
    state.playing = m_player->playbackState() == QMediaPlayer::PlayingState;
    // NoMedia, InvalidMedia and any other status map to idle.
    switch (m_player->mediaStatus()) {
        case QMediaPlayer::LoadingMedia:
            state.processingState = AudioProcessingState::loading;
            break;
        case QMediaPlayer::LoadedMedia:
        case QMediaPlayer::BufferedMedia:
            state.processingState = AudioProcessingState::ready;
            break;
        case QMediaPlayer::BufferingMedia:
        case QMediaPlayer::StalledMedia:
            state.processingState = AudioProcessingState::buffering;
            break;
        case QMediaPlayer::EndOfMedia:
            state.processingState = AudioProcessingState::completed;
            break;
        default:
            state.processingState = AudioProcessingState::idle;
            break;
    }
    return state;
}

void QtAudioPlayer::report() {
    const AudioPlayerState state = currentState();
    // A status change that maps to the same playing flag and processing state emits nothing.
    if (state == m_reported) {
        return;
    }
    m_reported = state;
    emit stateChanged(state);
}

void QtAudioPlayer::changed() {
    // Waiters resume from the event loop, never inside QMediaPlayer's own
    // signal emission.
    QMetaObject::invokeMethod(
        this, [this] { m_changed.notify(); }, Qt::QueuedConnection);
}

QCoro::Task<void> QtAudioPlayer::load(QString localPath) {
    // Checked after every wait: if the player was destroyed meanwhile, the coroutine returns
    // without touching members.
    QPointer<QtAudioPlayer> self(this);
    if (m_released) {
        throw AudioPlayerError(QStringLiteral("Audio player was released"));
    }
    if (!QFileInfo(localPath).isFile()) {
        throw AudioPlayerError(QStringLiteral("Audio file not found: ") + localPath);
    }
    m_lastError.clear();
    m_player->stop();
    m_player->setSource(QUrl());
    m_player->setSource(QUrl::fromLocalFile(localPath));
    // Lives in this frame, so it cannot fire after the wait is over.
    QTimer deadline;
    deadline.setSingleShot(true);
    // The timeout only wakes the loop; the loop then finds the deadline inactive and throws.
    connect(&deadline, &QTimer::timeout, this, [this] { m_changed.notify(); });
    deadline.start(kResponseTimeoutMs);
    for (;;) {
        const QMediaPlayer::MediaStatus status = m_player->mediaStatus();
        // Errors are checked before success, so an error that arrives together with a loaded
        // status still fails the load.
        if (!m_lastError.isEmpty() || status == QMediaPlayer::InvalidMedia) {
            throw AudioPlayerError(m_lastError.isEmpty() ? QStringLiteral("Cannot play ") + localPath
                                                         : m_lastError);
        }
        if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia) {
            co_return;
        }
        // Tested after the success check, so media that became ready by the time the deadline
        // expired is still accepted.
        if (m_released || !deadline.isActive()) {
            throw AudioPlayerError(QStringLiteral("Audio did not load: ") + localPath);
        }
        co_await m_changed.wait();
        if (!self) {
            co_return;
        }
    }
}

QCoro::Task<void> QtAudioPlayer::play() {
    QPointer<QtAudioPlayer> self(this);
    if (m_released) {
        throw AudioPlayerError(QStringLiteral("Audio player was released"));
    }
    m_lastError.clear();
    m_player->play();
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, this, [this] { m_changed.notify(); });
    deadline.start(kResponseTimeoutMs);
    // Right after play() the state can still be Stopped before the backend reacts. A stopped state
    // is taken as failure only after at least one wake-up: on the first pass Stopped leads to a
    // wait, and on a later pass Stopped throws.
    bool looked = false;
    for (;;) {
        if (!m_lastError.isEmpty()) {
            throw AudioPlayerError(m_lastError);
        }
        // A very short file may already be over when the loop looks.
        if (m_player->playbackState() == QMediaPlayer::PlayingState ||
            m_player->mediaStatus() == QMediaPlayer::EndOfMedia) {
            co_return;
        }
        if (m_released || !deadline.isActive() ||
            (looked && m_player->playbackState() == QMediaPlayer::StoppedState)) {
            throw AudioPlayerError(QStringLiteral("Audio playback did not start"));
        }
        looked = true;
        co_await m_changed.wait();
        if (!self) {
            co_return;
        }
    }
}

QCoro::Task<void> QtAudioPlayer::stop() {
    // Returns at once; no wait for the backend to confirm.
    m_player->stop();
    co_return;
}

QCoro::Task<void> QtAudioPlayer::release() {
    // Set before stopping, so a waiter woken by the resulting status change already sees the
    // release.
    m_released = true;
    m_player->stop();
    m_player->setSource(QUrl());
    // Let waiting loads and plays see the release and give up.
    m_changed.notify();
    co_return;
}

}  // namespace vantor
