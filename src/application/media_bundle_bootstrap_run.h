#pragma once

#include "application/media_bundle_bootstrap_notifier.h"
#include "core/media/media_file_downloader.h"
#include "core/state/async_wakeup.h"

#include <QObject>
#include <QStringList>

namespace vantor {

// The running downloads, counts and failures of one bootstrap run; private to
// MediaBundleBootstrapNotifier.
class MediaBundleBootstrapRun : public QObject {
public:
    MediaBundleBootstrapRun(const Clock& clock, qint64 presentCount, qint64 presentBytes, QObject* parent)
        : QObject(parent),
          controller(clock),
          client(QByteArray(MediaBundleBootstrapNotifier::kUserAgent), this),
          completedItems(presentCount),
          completedBytes(presentBytes) {}

    AdaptiveBootstrapConcurrencyController controller;
    MediaFileDownloader client;
    int running = 0;
    // Tells the download loop that a download has finished.
    AsyncWakeup finished;
    qint64 completedItems;
    qint64 completedBytes;
    QStringList failures;
};

}  // namespace vantor
