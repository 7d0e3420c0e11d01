/*
 * Runs a local HTTP/1.1 listener. It buffers each connection's bytes until the request head and
 * its Content-Length body have arrived. It then either forwards the request upstream through a
 * QNetworkAccessManager and copies back the status, Content-Type and body, or, after failRest and
 * until passThrough, answers any target containing "/rest/v1/" with the stored fault. Every reply
 * closes the connection. Per-socket buffers live in m_buffers and are removed when their socket is
 * destroyed.
 */
#include "stack/fault_proxy.h"

#include <qcoro/qcoronetworkreply.h>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <memory>

namespace vantor::test {

FaultProxy::FaultProxy(QString upstreamBaseUrl, QObject* parent)
    : QObject(parent), m_upstream(std::move(upstreamBaseUrl)), m_network(new QNetworkAccessManager(this)) {
    // With no port given, listen takes a free port chosen by the system, and url() reads it back.
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            // Parenting ties each socket's lifetime to the proxy. The destroyed hook below keeps
            // m_buffers from holding entries for deleted sockets.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QObject::destroyed, this, [this, socket] { m_buffers.remove(socket); });
        }
    });
}

QString FaultProxy::url() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void FaultProxy::failRest(int status, QByteArray body, QByteArray contentType) {
    // This applies to requests whose answer starts after the call. A request already waiting on
    // upstream still gets the upstream reply.
    m_failing = true;
    m_failStatus = status;
    m_failBody = std::move(body);
    m_failContentType = std::move(contentType);
}

void FaultProxy::onReadyRead(QTcpSocket* socket) {
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    // The head ends at the first blank line and the body starts 4 bytes later. With a 100-byte
    // head and Content-Length 20, the method waits until 124 bytes are buffered.
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        return;
    }
    const QByteArray head = buffer.left(headEnd);
    qsizetype length = 0;
    for (const QByteArray& line : head.split('\n')) {
        if (line.toLower().startsWith("content-length:")) {
            // 15 is the length of "content-length:". Without that header, length stays 0 and the
            // request is treated as bodyless.
            length = line.mid(15).trimmed().toLongLong();
        }
    }
    if (buffer.size() < headEnd + 4 + length) {
        return;
    }
    const QByteArray body = buffer.mid(headEnd + 4, length);
    buffer.clear();
    answer(socket, head, body);
}

void FaultProxy::reply(QTcpSocket* socket, int status, const QByteArray& contentType,
                       const QByteArray& body) {
    // The reason phrase is always "Status". Connection: close plus disconnectFromHost keep it to
    // one request per connection.
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) +
                     " Status\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) +
                     "\r\n";
    if (!contentType.isEmpty()) {
        out += "Content-Type: " + contentType + "\r\n";
    }
    socket->write(out + "\r\n" + body);
    socket->disconnectFromHost();
}

QCoro::Task<void> FaultProxy::answer(QPointer<QTcpSocket> socket, QByteArray head, QByteArray body) {
    const QList<QByteArray> lines = head.split('\n');
    // "GET /rest/v1/x HTTP/1.1" gives method "GET" and target "/rest/v1/x". The target is appended
    // to the upstream base URL.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    const QByteArray method = requestLine.value(0);
    const QByteArray target = requestLine.value(1);
    if (m_failing && target.contains("/rest/v1/")) {
        reply(socket, m_failStatus, m_failContentType, m_failBody);
        co_return;
    }
    QNetworkRequest request(QUrl(m_upstream + QString::fromUtf8(target), QUrl::StrictMode));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            continue;
        }
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray lower = name.toLower();
        // These headers are not copied and are left for QNetworkAccessManager to set for the new
        // request.
        if (lower == "host" || lower == "content-length" || lower == "connection" ||
            lower == "accept-encoding") {
            continue;
        }
        request.setRawHeader(name, line.mid(colon + 1).trimmed());
    }
    // The unique_ptr deletes the reply when the coroutine finishes, on every return path.
    std::unique_ptr<QNetworkReply> upstream(m_network->sendCustomRequest(request, method, body));
    co_await upstream.get();
    // The client may have gone while upstream answered. QPointer is then null, and there is no one
    // to reply to.
    if (!socket) {
        co_return;
    }
    const QVariant status = upstream->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No HTTP status means upstream gave no HTTP answer, so the client connection is aborted
    // rather than given an invented status.
    if (!status.isValid()) {
        socket->abort();
        co_return;
    }
    reply(socket, status.toInt(), upstream->rawHeader("Content-Type"), upstream->readAll());
}

}  // namespace vantor::test
