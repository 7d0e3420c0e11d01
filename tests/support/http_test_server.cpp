/*
 * Serves canned HTTP/1.1 responses on localhost for tests, with per-path routes that can delay the
 * head, pace the body in timed chunks or drop the connection part way. Each accepted socket gets a
 * Connection record. onReadyRead parses request heads and picks a route, startResponse sends the
 * head, and pump writes the body as the socket drains. finishResponse then either closes the
 * socket or goes on with a pipelined request already buffered. The server counts open connections,
 * active requests, their peaks and requests per path, and keeps the last User-Agent seen.
 */
#include "support/http_test_server.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace vantor::test {

namespace {

// Unpaced bodies go out in 64 KiB pieces; paced bodies send one 16 KiB piece per timer tick.
constexpr qint64 kPieceBytes = 64 * 1024;
constexpr qint64 kSlowPieceBytes = 16 * 1024;
// Keep at most this much queued in a socket, so a large body is produced as
// the client takes it rather than all at once.
constexpr qint64 kMaxQueuedBytes = 256 * 1024;

}  // namespace

// Per-socket state, owned by the server through m_connections and freed in closeConnection or the
// destructor.
struct HttpTestServer::Connection {
    QTcpSocket* socket = nullptr;
    QByteArray input;
    // Set from startResponse until finishResponse or close; while it holds, further request heads
    // wait in input.
    bool responding = false;
    bool closeAfter = false;
    Route route;
    qint64 sent = 0;       // body bytes queued so far
    qint64 bodyLimit = 0;  // body bytes this response sends
    QTimer* pacer = nullptr;
};

HttpTestServer::HttpTestServer(QObject* parent) : QObject(parent), m_server(new QTcpServer(this)) {
    connect(m_server, &QTcpServer::newConnection, this, &HttpTestServer::onNewConnection);
}

// Disconnecting each socket's signals from this first keeps a disconnected signal during teardown
// from reaching closeConnection for a record already deleted.
HttpTestServer::~HttpTestServer() {
    for (Connection* connection : std::as_const(m_connections)) {
        connection->socket->disconnect(this);
        delete connection;
    }
}

bool HttpTestServer::listen(quint16 port) {
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 HttpTestServer::port() const {
    return m_server->serverPort();
}

QUrl HttpTestServer::url(const QString& path) const {
    // Built from the numeric loopback address and the bound port, so it is only meaningful after
    // listen succeeds; path is appended as given.
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path));
}

void HttpTestServer::setRoute(const QString& path, Route route) {
    m_routes.insert(path, route);
}

// Each body byte depends only on its position, so a client can check any received range without
// the server keeping the body. For example, index 0 gives 'a' and index 1 gives 'h'; the index /
// 251 term shifts the pattern every 251 bytes.
char HttpTestServer::bodyByte(qint64 index) {
    return char('a' + (index * 7 + index / 251) % 26);
}

// Builds the full expected body, byte for byte what pump sends, for tests to compare against.
QByteArray HttpTestServer::body(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i) {
        bytes[i] = bodyByte(i);
    }
    return bytes;
}

void HttpTestServer::onNewConnection() {
    // Takes every pending connection, since one newConnection signal may stand for several.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        auto* connection = new Connection;
        connection->socket = socket;
        m_connections.insert(connection);
        m_peakOpenConnections = std::max(m_peakOpenConnections, ++m_openConnections);
        connect(socket, &QTcpSocket::readyRead, this, [this, connection] { onReadyRead(connection); });
        // bytesWritten drives unpaced bodies: as the socket drains below the queue limit, more
        // pieces are written. For paced bodies it only checks whether the response can finish.
        connect(socket, &QTcpSocket::bytesWritten, this, [this, connection] { pump(connection, false); });
        connect(socket, &QTcpSocket::disconnected, this, [this, connection] { closeConnection(connection); });
    }
}

void HttpTestServer::onReadyRead(Connection* connection) {
    connection->input += connection->socket->readAll();
    // Loops so that several pipelined requests in one read are handled, but stops as soon as a
    // response is in progress.
    while (!connection->responding) {
        const qsizetype end = connection->input.indexOf("\r\n\r\n");
        if (end < 0) {
            return;
        }
        const QByteArray head = connection->input.left(end);
        // The head and its blank line (four bytes) are removed; any bytes after it stay in input
        // and are read as the start of the next request.
        connection->input.remove(0, end + 4);
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        // Reset for each request, so a Connection: close applies only to the request that carried
        // it.
        connection->closeAfter = false;
        for (const QByteArray& line : lines.mid(1)) {
            const QByteArray lower = line.trimmed().toLower();
            if (lower == "connection: close") {
                connection->closeAfter = true;
            } else if (lower.startsWith("user-agent:")) {
                // Skips the 11 characters of "user-agent:" and trims the value, keeping its
                // original case.
                m_lastUserAgent = line.trimmed().mid(11).trimmed();
            }
        }
        // The whole request target is the lookup key, query string included, and it must match a
        // route exactly.
        const QString path = QString::fromUtf8(requestLine.value(1));
        ++m_totalRequests;
        ++m_requestCounts[path];
        startResponse(connection, path);
    }
}

void HttpTestServer::startResponse(Connection* connection, const QString& path) {
    connection->responding = true;
    m_peakActiveRequests = std::max(m_peakActiveRequests, ++m_activeRequests);
    const auto found = m_routes.constFind(path);
    Route route;
    // Unknown paths get a 404 whose 9-byte body is the generated pattern, not a text message.
    if (found == m_routes.constEnd()) {
        route.status = 404;
        route.reason = "Not Found";
        route.bodySize = 9;
    } else {
        route = found.value();
    }
    connection->route = route;
    connection->sent = 0;
    // A negative dropAfter sends the whole body; otherwise at most dropAfter bytes go out while
    // Content-Length still announces bodySize. For example, bodySize 1000 with dropAfter 300 sends
    // 300 bytes and then disconnects.
    connection->bodyLimit = route.dropAfter >= 0 ? std::min(route.dropAfter, route.bodySize) : route.bodySize;

    // The guarded pointer lets a delayed head notice that the socket was destroyed in the
    // meantime.
    QPointer<QTcpSocket> socket(connection->socket);
    auto sendHead = [this, connection, socket] {
        if (!socket) {
            return;
        }
        const Route& r = connection->route;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + r.reason + "\r\n";
        head += "Content-Type: application/octet-stream\r\n";
        head += "Content-Length: " + QByteArray::number(r.bodySize) + "\r\n";
        if (connection->closeAfter) {
            head += "Connection: close\r\n";
        }
        head += "\r\n";
        socket->write(head);
        if (r.chunkDelayMs > 0) {
            // Parented to the socket, the pacer goes away with the socket as well as in
            // finishResponse.
            connection->pacer = new QTimer(socket);
            connection->pacer->setInterval(r.chunkDelayMs);
            connect(connection->pacer, &QTimer::timeout, this,
                    [this, connection] { pump(connection, true); });
            connection->pacer->start();
        } else {
            pump(connection, false);
        }
    };
    if (route.headDelayMs > 0) {
        QTimer::singleShot(route.headDelayMs, this, sendHead);
    } else {
        sendHead();
    }
}

void HttpTestServer::pump(Connection* connection, bool paceTick) {
    // Nothing is written once the response is done or the socket has left the connected state.
    if (!connection->responding || connection->socket->state() != QAbstractSocket::ConnectedState) {
        return;
    }
    // A paced body moves on only at the timer's ticks.
    const bool paced = connection->pacer != nullptr;
    // Unpaced bodies keep writing pieces while the socket's queue is under the limit; a paced body
    // writes exactly one piece per tick and stops.
    const bool mayWrite = !paced || paceTick;
    while (mayWrite && connection->sent < connection->bodyLimit &&
           connection->socket->bytesToWrite() < kMaxQueuedBytes) {
        const qint64 piece =
            std::min(paced ? kSlowPieceBytes : kPieceBytes, connection->bodyLimit - connection->sent);
        QByteArray bytes(piece, Qt::Uninitialized);
        for (qint64 i = 0; i < piece; ++i) {
            bytes[i] = bodyByte(connection->sent + i);
        }
        connection->socket->write(bytes);
        connection->sent += piece;
        if (paced) {
            break;
        }
    }
    // The response ends only when every body byte is queued and the socket has flushed it, so a
    // later bytesWritten or tick usually completes it.
    if (connection->sent >= connection->bodyLimit && connection->socket->bytesToWrite() == 0) {
        finishResponse(connection);
    }
}

void HttpTestServer::finishResponse(Connection* connection) {
    if (!connection->responding) {
        return;
    }
    connection->responding = false;
    --m_activeRequests;
    if (connection->pacer != nullptr) {
        connection->pacer->deleteLater();
        connection->pacer = nullptr;
    }
    const Route& route = connection->route;
    // Counts as a drop only when dropAfter cuts the body short; a dropAfter at or beyond bodySize
    // gives a normal full response.
    const bool dropped = route.dropAfter >= 0 && route.dropAfter < route.bodySize;
    if (dropped || connection->closeAfter) {
        connection->socket->disconnectFromHost();
        return;
    }
    // Goes on with a pipelined request that arrived while this response was still being sent.
    if (!connection->input.isEmpty()) {
        onReadyRead(connection);
    }
}

void HttpTestServer::closeConnection(Connection* connection) {
    // Returns early when the record is no longer tracked, so a repeated call does nothing.
    if (!m_connections.remove(connection)) {
        return;
    }
    if (connection->responding) {
        connection->responding = false;
        --m_activeRequests;
    }
    --m_openConnections;
    // deleteLater because this runs from the socket's own disconnected signal.
    connection->socket->deleteLater();
    delete connection;
}

}  // namespace vantor::test
