/*
 * Signs and verifies HS256 JSON Web Tokens with a shared secret. sign encodes a fixed header and
 * the claims as base64url JSON and appends an HMAC-SHA256 over the two. verify reverses this and
 * stops at the first failed check: three parts, a JSON object in both the header and the claims,
 * alg equal to HS256, a matching signature, and finally a numeric exp in the future. Only a token
 * that passes every check gets valid set and its claims filled.
 */
#include "jwt.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace devcloud::jwt {

namespace {

constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray signature(const QByteArray& signingInput, const QByteArray& secret) {
    return QMessageAuthenticationCode::hash(signingInput, secret, QCryptographicHash::Sha256)
        .toBase64(kBase64Url);
}

// Compares without an early exit, so the time taken says nothing about how
// much of a forged signature was right.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return diff == 0;
}

// A character that is not valid base64url makes the decode fail rather than being skipped. JSON
// that is not an object is rejected as well.
std::optional<Json> decodePart(const QByteArray& part) {
    auto decoded = QByteArray::fromBase64Encoding(
        part, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    Json value = Json::parse(decoded.decoded.toStdString(), nullptr, false);
    if (value.is_discarded() || !value.is_object()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

QByteArray sign(const Json& claims, const QByteArray& secret) {
    const Json header = {{"alg", "HS256"}, {"typ", "JWT"}};
    const QByteArray input = QByteArray::fromStdString(header.dump()).toBase64(kBase64Url) + '.' +
                             QByteArray::fromStdString(claims.dump()).toBase64(kBase64Url);
    return input + '.' + signature(input, secret);
}

Verification verify(const QByteArray& token, const QByteArray& secret, qint64 nowSeconds) {
    Verification out;
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3) {
        out.problem = QStringLiteral("token is malformed");
        return out;
    }
    const auto header = decodePart(parts[0]);
    const auto claims = decodePart(parts[1]);
    if (!header || !claims) {
        out.problem = QStringLiteral("token is malformed");
        return out;
    }
    if (!header->contains("alg") || (*header)["alg"] != "HS256") {
        out.problem = QStringLiteral("signing method is not HS256");
        return out;
    }
    // The signature is recomputed over the two parts exactly as received, without re-encoding
    // them, so any change to their text makes it differ.
    if (!sameBytes(signature(parts[0] + '.' + parts[1], secret), parts[2])) {
        out.problem = QStringLiteral("signature is invalid");
        return out;
    }
    const auto exp = claims->find("exp");
    if (exp == claims->end() || !exp->is_number()) {
        out.problem = QStringLiteral("token has no expiry");
        return out;
    }
    // An exp equal to now already counts as expired: with now = 100, exp 100 fails and exp 101
    // passes. Fractional exp values are compared as doubles.
    if (exp->get<double>() <= double(nowSeconds)) {
        out.expired = true;
        out.problem = QStringLiteral("token is expired");
        return out;
    }
    out.valid = true;
    out.claims = *claims;
    return out;
}

}  // namespace devcloud::jwt
