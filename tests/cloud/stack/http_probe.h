#pragma once

#include "core/utils/json_reading.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace vantor::test {

// One raw HTTP exchange with devcloud, for tests of the wire protocol itself
// (the client would refresh, retry and classify).
struct HttpResult {
    int status = 0;
    QByteArray body;
    Json json;  // the parsed body; null when it is not JSON
};

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

HttpResult httpExchange(const QByteArray& verb, const QString& url, const HeaderList& headers,
                        const QByteArray& body = QByteArray());

}  // namespace vantor::test
