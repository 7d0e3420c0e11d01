#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>

class QNetworkAccessManager;
class QTcpSocket;

namespace vantor::test {

// A small HTTP proxy in front of devcloud that passes every request through
// until told to answer the REST requests itself with a fault (a server error,
// an answer that is not JSON). One request per connection.
class FaultProxy : public QObject {
    Q_OBJECT
public:
    explicit FaultProxy(QString upstreamBaseUrl, QObject* parent = nullptr);

    QString url() const;

    void failRest(int status, QByteArray body, QByteArray contentType);
    void passThrough() { m_failing = false; }

private:
    void onReadyRead(QTcpSocket* socket);
    QCoro::Task<void> answer(QPointer<QTcpSocket> socket, QByteArray head, QByteArray body);
    static void reply(QTcpSocket* socket, int status, const QByteArray& contentType, const QByteArray& body);

    QString m_upstream;
    QTcpServer m_server;
    QNetworkAccessManager* m_network;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    bool m_failing = false;
    int m_failStatus = 500;
    QByteArray m_failBody;
    QByteArray m_failContentType;
};

}  // namespace vantor::test
