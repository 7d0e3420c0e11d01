#pragma once

#include "application/media_bundle_bootstrap_notifier.h"

#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;

namespace vantor {

class ActionButton;
class Card;
class Chip;
class HintBox;
class MetricCard;

// "0.0", "5.0", "200": megabytes with one decimal below 100, none from 100 on.
QString formatMegabytes(qint64 bytes);
// "512 B/s", "300 KB/s", "2.5 MB/s".
QString formatSpeed(qint64 bytesPerSecond);
// "--" below one second, "45s", "2m 05s"; minutes are never turned into hours.
QString formatBootstrapDuration(qint64 seconds);
// The whole-number percentage of the state's progress, or "--" without items.
QString formatBootstrapPercent(const MediaBundleBootstrapState& state);

// The only page while the media bundle is checked or downloaded, or after
// that failed. It has no state of its own: it is drawn again from the state
// it is given on every change, so it follows the download live.
class MediaBootstrapScreen : public QWidget {
    Q_OBJECT
public:
    explicit MediaBootstrapScreen(std::function<void()> retry, QWidget* parent = nullptr);

    void setDisplayLanguage(const QString& language);
    void setState(const MediaBundleBootstrapState& state);

private:
    void redraw();
    QString text(const char* key) const;

    std::function<void()> m_retry;
    QString m_language = QStringLiteral("en");
    MediaBundleBootstrapState m_state;

    QLabel* m_title;
    QLabel* m_oneTimeHint;
    QLabel* m_description;
    Chip* m_checkChip;
    Chip* m_downloadChip;
    QLabel* m_statusTitle;
    QLabel* m_keepOpen;
    QLabel* m_percent;
    QProgressBar* m_progress;
    MetricCard* m_files;
    MetricCard* m_bytes;
    MetricCard* m_speed;
    MetricCard* m_eta;
    MetricCard* m_parallel;
    Card* m_currentItem;
    QLabel* m_currentItemCaption;
    QLabel* m_currentItemLabel;
    HintBox* m_error;
    ActionButton* m_retryButton;
};

}  // namespace vantor
