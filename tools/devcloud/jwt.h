#pragma once

#include "http_types.h"

#include <QByteArray>
#include <QString>

namespace devcloud::jwt {

// An HS256-signed JSON Web Token with the given claims.
QByteArray sign(const Json& claims, const QByteArray& secret);

struct Verification {
    bool valid = false;
    bool expired = false;
    QString problem;  // why it is not valid, for the error body
    Json claims;
};

// Checks form, algorithm (HS256 only: "none" and others are refused),
// signature and expiry against `nowSeconds` (Unix time).
Verification verify(const QByteArray& token, const QByteArray& secret, qint64 nowSeconds);

}  // namespace devcloud::jwt
