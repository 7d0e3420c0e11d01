/*
 * Downloads one media file per call to download(). The request goes out through a pooled access
 * manager chosen by acquireManager, and the readyRead handler streams the body into a ".part" file
 * in fixed chunks. After finished, the write state, HTTP status, network error and size are
 * checked before the part file is renamed over the target. A manager's busy count is raised for
 * each request and lowered once its reply ends or fails, which spreads concurrent downloads over
 * the pool. Every failure path closes and removes the part file before the exception propagates.
 */
#include "core/media/media_file_downloader.h"

#include <qcoro/qcorosignal.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

namespace vantor {

namespace {

// How much of a body Qt may hold before the file has taken it: the socket is
// throttled beyond this, so memory stays flat however large the file is.
constexpr qint64 kReadBufferBytes = 256 * 1024;
// The size of the buffer each drain pass copies through; it is allocated once per download.
constexpr qint64 kCopyChunkBytes = 64 * 1024;
// A transfer that moves no byte for this long is abandoned, so a stalled
// server ends the run with a failure the learner can retry instead of
// leaving it waiting forever.
constexpr int kTransferTimeoutMs = 60000;

// Frees the reply through deleteLater, so destruction waits for the event loop instead of
// happening while the reply may still be delivering a signal.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

}  // namespace

MediaDownloadError::MediaDownloadError(const QString& message, QUrl address)
    : VantorError(message), m_address(std::move(address)) {}

MediaFileDownloader::MediaFileDownloader(QByteArray userAgent, QObject* parent)
    : QObject(parent), m_userAgent(std::move(userAgent)) {}

MediaFileDownloader::~MediaFileDownloader() = default;

void MediaFileDownloader::close() {
    // The managers are QObject children of this object, but they are deleted here explicitly so
    // the pool can be emptied before the downloader itself goes.
    for (QNetworkAccessManager* manager : std::as_const(m_managers)) {
        delete manager;
    }
    m_managers.clear();
    // The busy counts are keyed by the deleted managers, so they are dropped with them.
    m_busy.clear();
}

QNetworkAccessManager* MediaFileDownloader::acquireManager() {
    QNetworkAccessManager* best = nullptr;
    for (QNetworkAccessManager* manager : std::as_const(m_managers)) {
        // QHash::value gives 0 for an unknown key. Ties keep the earlier manager, so the pool
        // fills in list order.
        if (best == nullptr || m_busy.value(manager) < m_busy.value(best)) {
            best = manager;
        }
    }
    // With managers busy at 6 and 6, a seventh concurrent request creates a third manager; an
    // empty pool creates the first.
    if (best == nullptr || m_busy.value(best) >= kConnectionsPerManager) {
        best = new QNetworkAccessManager(this);
        m_managers.append(best);
    }
    ++m_busy[best];
    return best;
}

void MediaFileDownloader::releaseManager(QNetworkAccessManager* manager) {
    auto it = m_busy.find(manager);
    // Keeps the count from going below zero, and skips a manager that close() has already removed.
    if (it != m_busy.end() && it.value() > 0) {
        --it.value();
    }
}

QCoro::Task<void> MediaFileDownloader::download(QString address, QString targetPath, qint64 expectedSize) {
    const QString partPath = targetPath + QStringLiteral(".part");
    const QString directory = QFileInfo(targetPath).absolutePath();
    if (!QDir().mkpath(directory)) {
        throw FileError(QStringLiteral("Cannot create directory ") + directory);
    }
    // A leftover ".part" from an earlier interrupted run is removed before the request starts.
    if (QFileInfo::exists(partPath) && !QFile::remove(partPath)) {
        throw FileError(QStringLiteral("Cannot delete ") + partPath);
    }
    const QUrl url(address, QUrl::TolerantMode);
    // Relative or hostless addresses are rejected before a manager is taken, so no busy count is
    // raised for them.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) {
        throw FormatError(QStringLiteral("Invalid media address: ") + address);
    }

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
    request.setTransferTimeout(kTransferTimeoutMs);
    QNetworkAccessManager* manager = acquireManager();
    // release() can be reached both after finished and in the catch block; the flag makes the busy
    // count drop exactly once.
    bool released = false;
    auto release = [&] {
        if (!released) {
            released = true;
            releaseManager(manager);
        }
    };
    std::unique_ptr<QNetworkReply, DeleteLater> reply(manager->get(request));
    reply->setReadBufferSize(kReadBufferBytes);

    QFile part(partPath);
    QString writeError;
    QByteArray chunk(kCopyChunkBytes, Qt::Uninitialized);
    // Takes what has arrived into the ".part" file; an error body is dropped.
    auto drain = [&] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // No status attribute means the body is kept. A status outside 200–299 means the body is
        // discarded.
        const bool bodyWanted = !status.isValid() || (status.toInt() >= 200 && status.toInt() <= 299);
        // After a write error the rest is skipped, so the reply can run on to finished while the
        // abort takes effect.
        if (!bodyWanted || !writeError.isEmpty()) {
            reply->skip(reply->bytesAvailable());
            return;
        }
        // The part file is opened only when the first wanted bytes arrive, so an error response
        // never creates one.
        if (!part.isOpen() && !part.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            writeError =
                QStringLiteral("Cannot write ") + partPath + QStringLiteral(": ") + part.errorString();
            reply->abort();
            return;
        }
        while (reply->bytesAvailable() > 0) {
            const qint64 n = reply->read(chunk.data(), chunk.size());
            if (n <= 0) {
                break;
            }
            if (part.write(chunk.constData(), n) != n) {
                writeError =
                    QStringLiteral("Cannot write ") + partPath + QStringLiteral(": ") + part.errorString();
                reply->abort();
                return;
            }
        }
    };
    // The reply is the context object, so the connection ends with it. drain captures locals by
    // reference, and they stay alive because the coroutine frame persists across the await.
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), drain);

    try {
        // A reply that has already finished will not emit finished again, so awaiting it then
        // would never resume.
        if (!reply->isFinished()) {
            co_await qCoro(reply.get(), &QNetworkReply::finished);
        }
        // The manager is released before the remaining checks, so its slot is free as soon as the
        // transfer ends.
        release();
        // A last drain takes bytes that arrived without a later readyRead. The handler is then
        // disconnected so that nothing writes during the checks.
        drain();
        QObject::disconnect(reply.get(), &QNetworkReply::readyRead, reply.get(), nullptr);

        // A write error is reported before the HTTP status, because the abort it caused also sets
        // reply->error().
        if (!writeError.isEmpty()) {
            throw FileError(writeError);
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // A 404 with reason "Not Found" gives "HTTP 404 Not Found"; trimming drops the trailing
        // space when the reason is empty.
        if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
            const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
            throw MediaDownloadError(
                (QStringLiteral("HTTP ") + QString::number(status.toInt()) + u' ' + reason).trimmed(), url);
        }
        if (reply->error() != QNetworkReply::NoError) {
            throw MediaDownloadError(reply->errorString(), url);
        }
        // An empty 2xx body never reached drain's open, so the file is created here and an empty
        // target results.
        if (!part.isOpen() && !part.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            throw FileError(QStringLiteral("Cannot write ") + partPath + QStringLiteral(": ") +
                            part.errorString());
        }
        if (!part.flush()) {
            throw FileError(QStringLiteral("Cannot write ") + partPath + QStringLiteral(": ") +
                            part.errorString());
        }
        part.close();
        const qint64 length = QFileInfo(partPath).size();
        // The size is measured on disk after close. With expected 1000 and 998 bytes written, the
        // download fails and the catch removes the part file.
        if (expectedSize > 0 && length != expectedSize) {
            throw MediaDownloadError(
                QStringLiteral("Downloaded size mismatch, expected %1, got %2").arg(expectedSize).arg(length),
                url);
        }
        // QFile::rename does not overwrite an existing file, so the old target is removed first.
        if (QFileInfo::exists(targetPath) && !QFile::remove(targetPath)) {
            throw FileError(QStringLiteral("Cannot replace ") + targetPath);
        }
        if (!QFile::rename(partPath, targetPath)) {
            throw FileError(QStringLiteral("Cannot rename ") + partPath + QStringLiteral(" to ") +
                            targetPath);
        }
    } catch (...) {
        // Runs for every exception, those thrown by the checks above included, so the busy count
        // drops and no part file remains.
        release();
        part.close();
        QFile::remove(partPath);
        throw;
    }
}

}  // namespace vantor
