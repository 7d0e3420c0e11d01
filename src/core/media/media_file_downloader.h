#pragma once

#include "core/utils/errors.h"

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

namespace vantor {

// The HTTP client of one media download run. Bodies are written to a ".part"
// file as they arrive and renamed into place once complete, so a target file
// is never partial.
//
// Qt opens at most six HTTP/1.1 connections to one host per access manager;
// the client keeps a pool of managers and gives each request to the least
// busy one, adding a manager when all carry six, so any number of downloads
// can really run at once against a single host.
class MediaFileDownloader : public QObject {
    Q_OBJECT
public:
    static constexpr int kConnectionsPerManager = 6;

    explicit MediaFileDownloader(QByteArray userAgent, QObject* parent = nullptr);
    ~MediaFileDownloader() override;

    // Downloads `address` into `targetPath` (creating its directories) through
    // targetPath + ".part". With `expectedSize` above 0 a body of another
    // length fails. Throws a VantorError whose text describes the failure; no
    // ".part" file is left behind then, and an existing target is untouched.
    QCoro::Task<void> download(QString address, QString targetPath, qint64 expectedSize);

    // Drops every access manager with its connections at once.
    void close();

    int managerCount() const { return int(m_managers.size()); }

private:
    QNetworkAccessManager* acquireManager();
    void releaseManager(QNetworkAccessManager* manager);

    QByteArray m_userAgent;
    QList<QNetworkAccessManager*> m_managers;
    QHash<QNetworkAccessManager*, int> m_busy;
};

// A download that did not deliver the expected body: an HTTP status outside
// 2xx, a network failure, or a body of the wrong size.
class MediaDownloadError : public VantorError {
public:
    MediaDownloadError(const QString& message, QUrl address);
    const QUrl& address() const { return m_address; }

private:
    QUrl m_address;
};

}  // namespace vantor
