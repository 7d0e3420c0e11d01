/*
 * Checks at start whether the media bundle in the shipped manifest is in the cache root and, when
 * it is not, downloads the missing files in parallel while publishing progress as
 * MediaBundleBootstrapState. build or retry runs ensureBundle, which reads the cache root and
 * manifest and compares the stored version key and the files on disk. It then either settles on
 * notRequired or completed, or hands the missing items to downloadMissing. downloadMissing owns a
 * MediaBundleBootstrapRun that holds the counts, the failures, the downloader and an
 * AdaptiveBootstrapConcurrencyController. It starts startDownload tasks up to the controller's
 * limit and waits on the run's wakeup as they finish. The version key is written only after every
 * file is in place, so a run that fails or is cut short leaves the stored key unchanged and the
 * next start compares again.
 */
#include "application/media_bundle_bootstrap_notifier.h"

#include "application/media_bundle_bootstrap_run.h"

#include "core/media/desktop_media_cache.h"
#include "core/media/media_bundle_manifest.h"
#include "core/media/media_file_downloader.h"
#include "core/media/media_logging.h"
#include "core/platform/content_files.h"
#include "core/platform/preferences_store.h"
#include "core/utils/errors.h"
#include "core/utils/json_reading.h"

#include <QFileInfo>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace vantor {

// ---- state ----

MediaBundleBootstrapState MediaBundleBootstrapState::copyWith(const Changes& changes) const {
    // Starts from a full copy, so every field left unset in the changes, including the totals and
    // the version, carries over unchanged.
    MediaBundleBootstrapState next = *this;
    if (changes.phase) {
        next.phase = *changes.phase;
    }
    if (changes.completedItems) {
        next.completedItems = *changes.completedItems;
    }
    if (changes.completedBytes) {
        next.completedBytes = *changes.completedBytes;
    }
    if (changes.currentItemLabel) {
        next.currentItemLabel = *changes.currentItemLabel;
    }
    if (changes.activeConcurrency) {
        next.activeConcurrency = *changes.activeConcurrency;
    }
    if (changes.transferSpeedBytesPerSecond) {
        next.transferSpeedBytesPerSecond = *changes.transferSpeedBytesPerSecond;
    }
    if (changes.estimatedRemainingSeconds) {
        next.estimatedRemainingSeconds = *changes.estimatedRemainingSeconds;
    }
    // clearError takes precedence, so a change that sets both clearError and an error message ends
    // with no error.
    if (changes.clearError) {
        next.errorMessage.reset();
    } else if (changes.errorMessage) {
        next.errorMessage = changes.errorMessage;
    }
    return next;
}

// With 3 of 12 items done this gives 0.25. Without items, only notRequired and completed report
// 1.0, so a failed or preparing empty state shows no progress.
double MediaBundleBootstrapState::progress() const {
    if (totalItems > 0) {
        return double(completedItems) / double(totalItems);
    }
    return phase == MediaBundleBootstrapPhase::notRequired || phase == MediaBundleBootstrapPhase::completed
               ? 1.0
               : 0.0;
}

// ---- concurrency controller ----

AdaptiveBootstrapConcurrencyController::AdaptiveBootstrapConcurrencyController(const Clock& clock)
    : m_clock(clock), m_startedMs(clock.monotonicMs()) {}

// Keeps at most kWindow (8) samples, with the byte and duration deques pushed and popped together
// so their positions stay paired. Clamping durations to at least 1 ms keeps durationSum positive
// for the throughput division in retune.
void AdaptiveBootstrapConcurrencyController::addSample(qint64 bytes, qint64 durationMs) {
    m_byteSamples.push_back(bytes);
    m_durationSamples.push_back(std::clamp<qint64>(durationMs, 1, 600000));
    if (m_byteSamples.size() > kWindow) {
        m_byteSamples.pop_front();
        m_durationSamples.pop_front();
    }
}

void AdaptiveBootstrapConcurrencyController::recordSuccess(qint64 bytes, qint64 durationMs) {
    addSample(bytes, durationMs);
    retune();
}

// Lowers the limit at once without retune, and the 0-byte sample also pulls down the window's
// throughput for later successes.
void AdaptiveBootstrapConcurrencyController::recordFailure(qint64 durationMs) {
    addSample(0, durationMs);
    m_limit = std::clamp(m_limit - 2, kMinimum, kMaximum);
}

// Slow averages are checked first, so they lower the limit even when throughput is high. Example
// with four samples of 1,000,000 bytes at 2000 ms each: the average is 2000 ms and throughput is
// 4,000,000 × 1000 / 8000 = 500,000 B/s. That is below both throughput bounds, but 2000 < 3500
// gives a step of +1, and the limit goes from 6 to 7.
void AdaptiveBootstrapConcurrencyController::retune() {
    // Below four samples the limit stays where it is.
    if (m_durationSamples.size() < 4) {
        return;
    }
    qint64 byteSum = 0;
    qint64 durationSum = 0;
    for (qint64 bytes : m_byteSamples) {
        byteSum += bytes;
    }
    for (qint64 duration : m_durationSamples) {
        durationSum += duration;
    }
    const double averageDuration = double(durationSum) / double(m_durationSamples.size());
    const double throughput = byteSum == 0 ? 0.0 : double(byteSum) * 1000.0 / double(durationSum);
    int step = 0;
    if (averageDuration > 12000) {
        step = -2;
    } else if (averageDuration > 8000) {
        step = -1;
    } else if (throughput > 2500000.0 || averageDuration < 1500) {
        step = 2;
    } else if (throughput > 900000.0 || averageDuration < 3500) {
        step = 1;
    }
    m_limit = std::clamp(m_limit + step, kMinimum, kMaximum);
}

// Averages over the whole run since the controller was built, not over the sample window. For
// example, 5,000,000 bytes after 2000 ms gives 2,500,000 B/s.
qint64 AdaptiveBootstrapConcurrencyController::estimatedSpeed(qint64 bytesDone) const {
    const qint64 elapsedMs = m_clock.monotonicMs() - m_startedMs;
    if (bytesDone < 1 || elapsedMs < 1) {
        return 0;
    }
    return qint64(std::llround(double(bytesDone) * 1000.0 / double(elapsedMs)));
}

// Rounds up: 5,000,001 bytes left at 2,500,000 B/s gives 3 s. When bytesDone already reaches or
// passes bytesTotal, the result is 0.
qint64 AdaptiveBootstrapConcurrencyController::estimatedRemainingSeconds(qint64 bytesDone,
                                                                         qint64 bytesTotal) const {
    const qint64 speed = estimatedSpeed(bytesDone);
    const qint64 remaining = bytesTotal - bytesDone;
    if (speed < 1 || remaining < 1) {
        // Bytes left but no speed yet means unknown (-1); nothing left means 0.
        return remaining > 0 ? -1 : 0;
    }
    return (remaining + speed - 1) / speed;
}

// ---- environment ----

MediaBundleBootstrapEnvironment MediaBundleBootstrapEnvironment::standard() {
    return MediaBundleBootstrapEnvironment{
        .contentFiles = std::make_shared<DirectoryContentFiles>(),
        .cacheRoot = [] { return ensureDesktopMediaCacheRoot(); },
        .openStore = [] { return openPreferencesStore(); },
        .clock = &Clock::system(),
    };
}

// ---- notifier ----

namespace {

// For example, module "m", displayId "d", questionNumber 7 and kind "k" give "m/d/q07 k"; the
// number is padded to two digits.
QString itemLabel(const MediaBundleItem& item) {
    return item.module + u'/' + item.displayId + QStringLiteral("/q") +
           QStringLiteral("%1").arg(item.questionNumber, 2, 10, QLatin1Char('0')) + u' ' + item.kind;
}

struct Presence {
    qint64 presentCount = 0;
    qint64 presentBytes = 0;
    QList<MediaBundleItem> missing;
};

// An item is present when its file exists with the declared size (any size
// when the size is unknown).
Presence measurePresence(const MediaBundleManifest& manifest, const QString& root) {
    // A file whose size differs from a positive declared size counts as missing and is downloaded
    // again.
    Presence presence;
    for (const MediaBundleItem& item : manifest.items) {
        const QFileInfo file(root + u'/' + item.relativePath);
        if (file.isFile() && (item.sizeBytes <= 0 || file.size() == item.sizeBytes)) {
            ++presence.presentCount;
            // Counts the declared size, or the file's own size when none is declared, so the
            // starting byte count reflects what is on disk.
            presence.presentBytes += item.sizeBytes > 0 ? item.sizeBytes : file.size();
        } else {
            presence.missing.append(item);
        }
    }
    return presence;
}

// The failure line of one item: its path, ": ", the error on one line.
QString failureText(const MediaBundleItem& item, const QString& error) {
    QString text = error.trimmed();
    // CRLF is replaced first so that it becomes one space rather than two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return item.relativePath + QStringLiteral(": ") + text;
}

// Built from a default state, so the label, speed and error of any earlier state are dropped.
MediaBundleBootstrapState freshState(MediaBundleBootstrapPhase phase, qint64 items, qint64 completedItems,
                                     qint64 totalBytes, qint64 completedBytes, QString version,
                                     int concurrency, qint64 remaining) {
    MediaBundleBootstrapState state;
    state.phase = phase;
    state.totalItems = items;
    state.completedItems = completedItems;
    state.totalBytes = totalBytes;
    state.completedBytes = completedBytes;
    state.bundleVersion = std::move(version);
    state.activeConcurrency = concurrency;
    state.estimatedRemainingSeconds = remaining;
    return state;
}

}  // namespace

MediaBundleBootstrapNotifier::MediaBundleBootstrapNotifier(MediaBundleBootstrapEnvironment environment,
                                                           QObject* parent)
    : StateHolder<MediaBundleBootstrapState>(MediaBundleBootstrapState{}, parent),
      m_environment(std::move(environment)) {
    // Later code dereferences the clock without checks, so a null clock is replaced here.
    if (m_environment.clock == nullptr) {
        m_environment.clock = &Clock::system();
    }
}

MediaBundleBootstrapNotifier::~MediaBundleBootstrapNotifier() = default;

const MediaBundleBootstrapState& MediaBundleBootstrapNotifier::build() {
    // m_built makes only the first call start a run. The task is not awaited, so the caller sees
    // whatever state the run has reached and later progress arrives through setState.
    if (!m_built) {
        m_built = true;
        setState(MediaBundleBootstrapState{});
        ensureBundle();
    }
    return state();
}

QCoro::Task<void> MediaBundleBootstrapNotifier::retry() {
    // Marks the notifier built, so a later build does not start a second run.
    m_built = true;
    setState(MediaBundleBootstrapState{});
    co_await ensureBundle();
}

QCoro::Task<void> MediaBundleBootstrapNotifier::ensureBundle() {
    // The notifier can be destroyed while this coroutine is suspended; each resume checks self
    // before touching members.
    QPointer<MediaBundleBootstrapNotifier> self(this);
    try {
        const QString root = co_await m_environment.cacheRoot();
        if (!self) {
            co_return;
        }
        // An empty root yields notRequired with zero totals, which progress reports as 1.0.
        if (root.isEmpty()) {
            setState(freshState(MediaBundleBootstrapPhase::notRequired, 0, 0, 0, 0, QString(), 0, -1));
            co_return;
        }
        const QByteArray manifestText =
            co_await m_environment.contentFiles->read(m_environment.manifestAsset);
        if (!self) {
            co_return;
        }
        const MediaBundleManifest manifest = MediaBundleManifest::fromJson(
            json::parseObject(manifestText, QStringLiteral("Media bundle manifest")));
        const QString versionKey = manifest.versionKey();
        // An empty manifest is recorded as done at once. markCompleted can throw, which ends in
        // the failed state below.
        if (manifest.items.isEmpty()) {
            markCompleted(versionKey);
            setState(freshState(MediaBundleBootstrapPhase::completed, 0, 0, 0, 0, versionKey, 0, -1));
            co_return;
        }
        const QString storedVersion =
            m_environment.openStore()->value(QLatin1String(kVersionKey)).toString().trimmed();
        const Presence presence = measurePresence(manifest, root);
        const qint64 itemCount = manifest.items.size();
        // Skips the network only when the stored version matches and every file is present.
        // Otherwise only the missing items are fetched, so matching files are kept even across a
        // version change.
        if (storedVersion == versionKey && presence.missing.isEmpty()) {
            setState(freshState(MediaBundleBootstrapPhase::completed, itemCount, itemCount,
                                manifest.totalBytes(), manifest.totalBytes(), versionKey, 0, 0));
            co_return;
        }
        co_await downloadMissing(manifest, root, presence.missing, presence.presentCount,
                                 presence.presentBytes);
    } catch (const std::exception& error) {
        if (self) {
            setState(state().copyWith(
                {.phase = MediaBundleBootstrapPhase::failed, .errorMessage = errorText(error)}));
        }
    }
}

QCoro::Task<void> MediaBundleBootstrapNotifier::downloadMissing(const MediaBundleManifest& manifest,
                                                                const QString& root,
                                                                QList<MediaBundleItem> missing,
                                                                qint64 presentCount, qint64 presentBytes) {
    QPointer<MediaBundleBootstrapNotifier> self(this);
    const QString versionKey = manifest.versionKey();
    const qint64 totalBytes = manifest.totalBytes();
    const qint64 itemCount = manifest.items.size();
    // Parented to the notifier, so the run also goes away when the notifier is destroyed; runGuard
    // detects that after each wait.
    auto* run = new MediaBundleBootstrapRun(*m_environment.clock, presentCount, presentBytes, this);
    QPointer<MediaBundleBootstrapRun> runGuard(run);
    // Counts start from the files already present, so progress starts at presentCount / itemCount
    // instead of 0.
    setState(freshState(MediaBundleBootstrapPhase::downloading, itemCount, presentCount, totalBytes,
                        presentBytes, versionKey, run->controller.currentLimit(), -1));
    qCDebug(lcMedia).noquote() << "bootstrap downloading missing=" + QString::number(missing.size()) +
                                      " root=" + root;

    qsizetype next = 0;
    while (next < missing.size() || run->running > 0) {
        // The limit is read again each round, so the controller's changes apply to later starts.
        // After a drop below the running count, nothing new starts until enough downloads finish.
        while (next < missing.size() && run->running < run->controller.currentLimit()) {
            startDownload(run, missing.at(next++), root);
        }
        // This is reached only when nothing is left to start and none is running, for example when
        // missing is empty because only the version differed.
        if (run->running == 0) {
            break;
        }
        co_await run->finished.wait();
        if (!self || !runGuard) {
            co_return;
        }
    }

    // Failures and the speed are copied out before the run is deleted.
    const QStringList failures = run->failures;
    const qint64 finalSpeed = run->controller.estimatedSpeed(totalBytes);
    run->client.close();
    delete run;

    // Only the first failure is shown. The version is not stored, so the next start checks the
    // files again.
    if (!failures.isEmpty()) {
        setState(
            state().copyWith({.phase = MediaBundleBootstrapPhase::failed, .errorMessage = failures.first()}));
        co_return;
    }
    markCompleted(versionKey);
    setState(state().copyWith({.phase = MediaBundleBootstrapPhase::completed,
                               .completedItems = itemCount,
                               .completedBytes = totalBytes,
                               .currentItemLabel = QString(),
                               .activeConcurrency = 0,
                               .transferSpeedBytesPerSecond = finalSpeed,
                               .estimatedRemainingSeconds = 0,
                               .clearError = true}));
}

QCoro::Task<void> MediaBundleBootstrapNotifier::startDownload(MediaBundleBootstrapRun* run,
                                                              MediaBundleItem item, QString root) {
    QPointer<MediaBundleBootstrapNotifier> self(this);
    QPointer<MediaBundleBootstrapRun> runGuard(run);
    const Clock& clock = *m_environment.clock;
    const qint64 startedMs = clock.monotonicMs();
    ++run->running;
    // The label follows the most recently started item, not the most recently finished one.
    setState(state().copyWith({.currentItemLabel = itemLabel(item)}));

    std::optional<QString> failure;
    try {
        co_await run->client.download(item.publicUrl, root + u'/' + item.relativePath, item.sizeBytes);
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    // If the notifier or the run went away during the download, it returns without touching
    // either.
    if (!self || !runGuard) {
        co_return;
    }
    const qint64 durationMs = clock.monotonicMs() - startedMs;
    // A failure only lowers the limit and is logged; the other downloads go on, and the state is
    // not updated until the run ends.
    if (failure) {
        run->controller.recordFailure(durationMs);
        run->failures.append(failureText(item, *failure));
        qCDebug(lcMedia).noquote() << "bootstrap item failed " + run->failures.last();
    } else {
        run->completedItems += 1;
        // Unknown sizes (0 or below) add nothing to the byte count, although the controller still
        // gets the raw size.
        run->completedBytes += std::max<qint64>(item.sizeBytes, 0);
        run->controller.recordSuccess(item.sizeBytes, durationMs);
        setState(state().copyWith({
            .phase = MediaBundleBootstrapPhase::downloading,
            .completedItems = run->completedItems,
            .completedBytes = run->completedBytes,
            .activeConcurrency = run->controller.currentLimit(),
            .transferSpeedBytesPerSecond = run->controller.estimatedSpeed(run->completedBytes),
            .estimatedRemainingSeconds =
                run->controller.estimatedRemainingSeconds(run->completedBytes, state().totalBytes),
        }));
    }
    // running is lowered before the wakeup, so the loop sees the new count when it resumes.
    --run->running;
    // Last: the loop may end the run, and delete it, before this returns.
    run->finished.notify();
}

void MediaBundleBootstrapNotifier::markCompleted(const QString& versionKey) {
    const std::unique_ptr<QSettings> store = m_environment.openStore();
    store->setValue(QLatin1String(kVersionKey), versionKey);
    store->setValue(QLatin1String(kCompletedAtKey), formatIsoDateTime(m_environment.clock->now()));
    store->sync();
    // The version counts as stored only when the sync reports no error; otherwise the thrown
    // FileError ends the run as failed.
    if (store->status() != QSettings::NoError) {
        throw FileError(QStringLiteral("Cannot write the preferences store ") + store->fileName());
    }
}

}  // namespace vantor
