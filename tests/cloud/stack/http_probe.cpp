/*
 * Sends one HTTP request with the given verb, raw headers and body, and blocks on awaitTask until
 * the reply arrives. It returns the status, the raw body and the body parsed as JSON. Each call
 * creates its own QNetworkAccessManager.
 */
#include "stack/http_probe.h"

#include "support/async_test.h"

#include <qcoro/qcoronetworkreply.h>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

namespace vantor::test {

namespace {

QCoro::Task<HttpResult> exchange(QByteArray verb, QString url, HeaderList headers, QByteArray body) {
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(url, QUrl::StrictMode)};
    for (const auto& [name, value] : headers) {
        request.setRawHeader(name, value);
    }
    std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, verb, body));
    co_await reply.get();
    HttpResult result;
    // Without an HTTP reply the attribute is invalid, and status becomes 0.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    // Parsing without exceptions marks non-JSON input as discarded, which is replaced by null
    // here.
    result.json = Json::parse(result.body.toStdString(), nullptr, false);
    if (result.json.is_discarded()) {
        result.json = nullptr;
    }
    co_return result;
}

}  // namespace

HttpResult httpExchange(const QByteArray& verb, const QString& url, const HeaderList& headers,
                        const QByteArray& body) {
    return awaitTask(exchange(verb, url, headers, body));
}

}  // namespace vantor::test
