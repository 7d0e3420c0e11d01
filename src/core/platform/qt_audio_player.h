#pragma once

#include "core/platform/audio_player.h"
#include "core/state/async_wakeup.h"

#include <QMediaPlayer>

class QAudioOutput;

namespace vantor {

// The audio player on Qt Multimedia: QMediaPlayer with a QAudioOutput
// (GStreamer on Linux, Media Foundation on Windows).
class QtAudioPlayer final : public AudioPlayer {
    Q_OBJECT
public:
    explicit QtAudioPlayer(QObject* parent = nullptr);
    ~QtAudioPlayer() override;

    QCoro::Task<void> load(QString localPath) override;
    QCoro::Task<void> play() override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> release() override;

private:
    AudioPlayerState currentState() const;
    void report();
    void changed();

    QMediaPlayer* m_player;
    QAudioOutput* m_output;
    // Woken, from the event loop, after every status, state or error change
    // of the player.
    AsyncWakeup m_changed;
    QString m_lastError;
    bool m_released = false;
    AudioPlayerState m_reported;
};

}  // namespace vantor
