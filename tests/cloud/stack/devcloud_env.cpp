/*
 * Reads the running stack's settings from a KEY=value file named by VANTOR_DEVCLOUD_ENV, and adds
 * two helpers for tests against that stack: unique e-mail addresses and HS256-signed tokens. get()
 * keeps its result in a function-local static, so the file is read on the first call only. Later
 * calls, even after a failed read, return that same object.
 */
#include "stack/devcloud_env.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QUuid>

namespace vantor::test {

const DevcloudEnv& DevcloudEnv::get() {
    // The lambda runs once. When the file can't be opened, it records a non-fatal gtest failure
    // and returns all-empty fields, so callers carry on and fail where they use them.
    static const DevcloudEnv env = [] {
        DevcloudEnv out;
        QFile file(qEnvironmentVariable("VANTOR_DEVCLOUD_ENV"));
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "the devcloud stack is not running (VANTOR_DEVCLOUD_ENV="
                          << qPrintable(file.fileName()) << ")";
            return out;
        }
        for (const QByteArray& line : file.readAll().split('\n')) {
            // Only the first '=' splits the line, so "A=b=c" gives key "A" and value "b=c". Lines
            // without '=' or starting with it (eq is 0) are skipped, unknown keys are ignored, and
            // a repeated key keeps its last value.
            const qsizetype eq = line.indexOf('=');
            if (eq <= 0) {
                continue;
            }
            const QByteArray key = line.left(eq);
            // Trimming removes the '\r' left by CRLF line ends and spaces around the value. The
            // key is not trimmed, so "KEY =v" matches nothing.
            const QString value = QString::fromUtf8(line.mid(eq + 1)).trimmed();
            if (key == "VANTOR_DEVCLOUD_URL") {
                out.url = value;
            } else if (key == "VANTOR_DEVCLOUD_PUBLISHABLE_KEY") {
                out.publishableKey = value;
            } else if (key == "VANTOR_DEVCLOUD_JWT_SECRET") {
                out.jwtSecret = value.toUtf8();
            } else if (key == "VANTOR_DEVCLOUD_PGHOST") {
                out.pgHost = value;
            } else if (key == "VANTOR_DEVCLOUD_PGPORT") {
                out.pgPort = value;
            } else if (key == "VANTOR_DEVCLOUD_PGBIN") {
                out.pgBin = value;
            } else if (key == "VANTOR_DEVCLOUD_BIN") {
                out.devcloudBinary = value;
            } else if (key == "VANTOR_DEVCLOUD_PROJECTS") {
                // "a,,b" gives ["a", "b"], because empty parts are dropped.
                out.projectArguments = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
            }
        }
        return out;
    }();
    return env;
}

QString uniqueEmail() {
    return QStringLiteral("learner-%1@example.com").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
}

QByteArray signJwt(const Json& claims, const QByteArray& secret) {
    // JWT's compact form needs base64url without '=' padding.
    constexpr auto base64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
    const Json header = {{"alg", "HS256"}, {"typ", "JWT"}};
    // The signing input is base64url(header) + "." + base64url(claims), each made from the compact
    // JSON dump. The HMAC-SHA256 of that input under secret follows after a second dot.
    const QByteArray input = QByteArray::fromStdString(header.dump()).toBase64(base64Url) + '.' +
                             QByteArray::fromStdString(claims.dump()).toBase64(base64Url);
    return input + '.' +
           QMessageAuthenticationCode::hash(input, secret, QCryptographicHash::Sha256).toBase64(base64Url);
}

}  // namespace vantor::test
