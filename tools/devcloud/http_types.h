#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <nlohmann/json.hpp>

namespace devcloud {

using Json = nlohmann::ordered_json;

// One request as the APIs see it: the path below the API's root, the query
// decoded the way the hosted service decodes it, and header names in lower case.
struct Request {
    QByteArray method;
    QString path;
    QList<QPair<QString, QString>> query;
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;

    QString queryValue(const QString& key) const {
        for (const auto& [k, v] : query) {
            if (k == key) {
                return v;
            }
        }
        return QString();
    }
    bool hasQuery(const QString& key) const {
        for (const auto& item : query) {
            if (item.first == key) {
                return true;
            }
        }
        return false;
    }
    QByteArray header(const QByteArray& lowerName) const { return headers.value(lowerName); }
};

struct Response {
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;

    static Response json(int status, const Json& value) {
        return Response{status, "application/json; charset=utf-8", QByteArray::fromStdString(value.dump())};
    }
    static Response empty(int status) { return Response{status, QByteArray(), QByteArray()}; }
};

inline std::string toStd(const QString& s) {
    return s.toStdString();
}
inline QString fromStd(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace devcloud
