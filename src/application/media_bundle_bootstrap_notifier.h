#pragma once

#include "core/platform/clock.h"
#include "core/state/state_holder.h"

#include <qcoro/qcorotask.h>
#include <QSettings>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace vantor {

class ContentFiles;
struct MediaBundleItem;
struct MediaBundleManifest;
class MediaBundleBootstrapRun;

enum class MediaBundleBootstrapPhase { preparing, notRequired, downloading, completed, failed };

// What the media bootstrap screen shows of the first-run download.
struct MediaBundleBootstrapState {
    MediaBundleBootstrapPhase phase = MediaBundleBootstrapPhase::preparing;
    qint64 totalItems = 0;
    qint64 completedItems = 0;
    qint64 totalBytes = 0;
    qint64 completedBytes = 0;  // by declared size
    QString bundleVersion;
    QString currentItemLabel;                // the item whose download started last
    int activeConcurrency = 0;               // the limit of parallel downloads; 0 outside downloading
    qint64 transferSpeedBytesPerSecond = 0;  // 0: unknown
    qint64 estimatedRemainingSeconds = -1;   // -1: unknown
    std::optional<QString> errorMessage;

    // The fields copyWith may change; totals and version are fixed when a
    // state is made from scratch.
    struct Changes {
        std::optional<MediaBundleBootstrapPhase> phase = std::nullopt;
        std::optional<qint64> completedItems = std::nullopt;
        std::optional<qint64> completedBytes = std::nullopt;
        std::optional<QString> currentItemLabel = std::nullopt;
        std::optional<int> activeConcurrency = std::nullopt;
        std::optional<qint64> transferSpeedBytesPerSecond = std::nullopt;
        std::optional<qint64> estimatedRemainingSeconds = std::nullopt;
        std::optional<QString> errorMessage = std::nullopt;
        bool clearError = false;
    };
    MediaBundleBootstrapState copyWith(const Changes& changes) const;

    // Share of the items done; with no items, 1 once nothing is left to do.
    double progress() const;

    bool operator==(const MediaBundleBootstrapState&) const = default;
};

// Adapts the number of parallel downloads of one run to the speed of the
// last finished ones: long downloads lower it, fast ones raise it.
class AdaptiveBootstrapConcurrencyController {
public:
    static constexpr int kMinimum = 4;
    static constexpr int kMaximum = 14;
    static constexpr int kInitial = 6;
    static constexpr std::size_t kWindow = 8;

    // The run clock starts now.
    explicit AdaptiveBootstrapConcurrencyController(const Clock& clock = Clock::system());

    int currentLimit() const { return m_limit; }

    void recordSuccess(qint64 bytes, qint64 durationMs);
    // A failure counts as a sample of 0 bytes and lowers the limit by 2.
    void recordFailure(qint64 durationMs);

    // Bytes per second since the run started; 0 when nothing is known.
    qint64 estimatedSpeed(qint64 bytesDone) const;
    // Seconds left at that speed; -1 when unknown, 0 when nothing is left.
    qint64 estimatedRemainingSeconds(qint64 bytesDone, qint64 bytesTotal) const;

private:
    void addSample(qint64 bytes, qint64 durationMs);
    void retune();

    const Clock& m_clock;
    qint64 m_startedMs;
    int m_limit = kInitial;
    std::deque<qint64> m_byteSamples;
    std::deque<qint64> m_durationSamples;
};

// Everything a bootstrap run reaches outside itself, replaceable by tests.
struct MediaBundleBootstrapEnvironment {
    // Where the manifest is read: the shipped content files by default.
    std::shared_ptr<ContentFiles> contentFiles;
    QString manifestAsset = QStringLiteral("assets/data/media_bundle_manifest.json");
    // The media cache root; empty means this platform keeps no media cache.
    std::function<QCoro::Task<QString>()> cacheRoot;
    std::function<std::unique_ptr<QSettings>()> openStore;
    const Clock* clock = nullptr;

    // The program's own: the shipped content files, the desktop cache root, the
    // preferences store and the system clock.
    static MediaBundleBootstrapEnvironment standard();
};

// Downloads the media bundle into the media cache on the first start and
// remembers its version once every file is in place.
class MediaBundleBootstrapNotifier : public StateHolder<MediaBundleBootstrapState> {
public:
    static constexpr const char* kVersionKey = "media_bundle_version_v1";
    static constexpr const char* kCompletedAtKey = "media_bundle_completed_at_v1";
    static constexpr const char* kUserAgent = "vantor/1.0";

    explicit MediaBundleBootstrapNotifier(
        MediaBundleBootstrapEnvironment environment = MediaBundleBootstrapEnvironment::standard(),
        QObject* parent = nullptr);
    ~MediaBundleBootstrapNotifier() override;

    // The first call starts the bootstrap run without waiting for it; every
    // call returns the current state.
    const MediaBundleBootstrapState& build();

    // A new run from the initial state; completes when that run has ended.
    QCoro::Task<void> retry();

private:
    QCoro::Task<void> ensureBundle();
    QCoro::Task<void> downloadMissing(const MediaBundleManifest& manifest, const QString& root,
                                      QList<MediaBundleItem> missing, qint64 presentCount,
                                      qint64 presentBytes);
    QCoro::Task<void> startDownload(MediaBundleBootstrapRun* run, MediaBundleItem item, QString root);
    void markCompleted(const QString& versionKey);

    MediaBundleBootstrapEnvironment m_environment;
    bool m_built = false;
};

}  // namespace vantor
