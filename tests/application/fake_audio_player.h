#pragma once

#include "core/platform/audio_player.h"

#include <qcoro/qcorotimer.h>
#include <QHash>
#include <QStringList>
#include <chrono>
#include <functional>

namespace vantor::test {

// A scripted audio player: every operation finishes on a later turn of the
// event loop (so requests interleave as with a real player), failures come
// from the script, and the test says when a file has played to its end.
class FakeAudioPlayer : public AudioPlayer {
public:
    // Error text per path for load(); absent paths load fine.
    QHash<QString, QString> loadErrors;
    QString stopError;  // thrown by the next stop() when set
    QString playError;  // thrown by play() when set

    QStringList loads;
    int plays = 0;
    int stops = 0;
    int releases = 0;
    bool playing = false;
    // Called on release(); the owner deletes a released player soon after.
    std::function<void()> onRelease;

    QCoro::Task<void> load(QString localPath) override {
        loads.append(localPath);
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (loadErrors.contains(localPath)) {
            throw AudioPlayerError(loadErrors.value(localPath));
        }
    }

    QCoro::Task<void> play() override {
        ++plays;
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (!playError.isEmpty()) {
            throw AudioPlayerError(playError);
        }
        playing = true;
        emit stateChanged({true, AudioProcessingState::ready});
    }

    QCoro::Task<void> stop() override {
        ++stops;
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (!stopError.isEmpty()) {
            throw AudioPlayerError(std::exchange(stopError, QString()));
        }
        if (playing) {
            playing = false;
            emit stateChanged({false, AudioProcessingState::ready});
        }
    }

    QCoro::Task<void> release() override {
        ++releases;
        playing = false;
        if (onRelease) {
            onRelease();
        }
        co_return;
    }

    // The current file has played to its end.
    void finish() {
        playing = false;
        emit stateChanged({false, AudioProcessingState::completed});
    }
};

}  // namespace vantor::test
