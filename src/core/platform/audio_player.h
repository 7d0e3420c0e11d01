#pragma once

#include "core/utils/errors.h"

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>

namespace vantor {

// Where the player stands with its current file; only "completed" (the end
// of the file was reached) is told apart by the program.
enum class AudioProcessingState { idle, loading, ready, buffering, completed };

struct AudioPlayerState {
    bool playing = false;
    AudioProcessingState processingState = AudioProcessingState::idle;

    bool operator==(const AudioPlayerState&) const = default;
};

// A failure of the audio player; its message is what the learner's error
// state shows.
class AudioPlayerError : public VantorError {
public:
    using VantorError::VantorError;
};

// Plays one local file at a time.
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~AudioPlayer() override = default;

    // Makes the file at `localPath` the current source; completes when it is
    // ready to play. Throws AudioPlayerError when it cannot be played.
    virtual QCoro::Task<void> load(QString localPath) = 0;

    // Starts playback of the loaded file; completes once it plays. Throws
    // AudioPlayerError when it does not start. A failure after that point
    // comes as playbackFailed().
    virtual QCoro::Task<void> play() = 0;

    // Completes when the player has stopped.
    virtual QCoro::Task<void> stop() = 0;

    // Stops and lets go of the source and the audio device; the player is not
    // used again afterwards.
    virtual QCoro::Task<void> release() = 0;

signals:
    void stateChanged(vantor::AudioPlayerState state);
    void playbackFailed(QString message);
};

}  // namespace vantor
