#pragma once

#include "core/utils/json_reading.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vantor::test {

// The running stack, as scripts/devcloud-stack wrote it down (the file named
// by VANTOR_DEVCLOUD_ENV).
struct DevcloudEnv {
    QString url;
    QString publishableKey;
    QByteArray jwtSecret;
    QString pgHost;
    QString pgPort;
    QString pgBin;  // PostgreSQL's programs (psql)
    QString devcloudBinary;
    QStringList projectArguments;

    // Fails the test (and returns an empty value) when the stack is not up.
    static const DevcloudEnv& get();

    // The base URL of a project: "" for the root, "/legacy", "/confirm", ...
    QString projectUrl(const QString& prefix = QString()) const { return url + prefix; }
};

// A fresh e-mail address, so that tests running side by side never meet.
QString uniqueEmail();

// An HS256 token with `claims`, signed with `secret`.
QByteArray signJwt(const Json& claims, const QByteArray& secret);

}  // namespace vantor::test
