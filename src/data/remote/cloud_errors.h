#pragma once

#include "core/utils/errors.h"

namespace vantor {

// The authentication service refused (wrong password, address taken, session
// ended...). message() is the service's own text, fit to show the learner.
class CloudAuthError : public VantorError {
public:
    CloudAuthError(const QString& message, int status, QString code = QString());
    int status() const { return m_status; }
    // The service's short error code, for example "invalid_credentials".
    const QString& code() const { return m_code; }

private:
    int m_status;
    QString m_code;
};

// The REST interface rejected the request itself: an unknown column, a
// missing constraint, a row the caller may not write. The sync's fallbacks to
// older table forms depend on telling this apart from other failures.
class CloudRequestError : public VantorError {
public:
    CloudRequestError(const QString& message, int status, QString code, QString details, QString hint);
    int status() const { return m_status; }
    // The database or interface error code, for example "42703".
    const QString& code() const { return m_code; }
    const QString& details() const { return m_details; }
    const QString& hint() const { return m_hint; }

private:
    int m_status;
    QString m_code;
    QString m_details;
    QString m_hint;
};

// Anything else: no network, no answer, a server error, an answer that is not
// what the protocol promises.
class CloudFailure : public VantorError {
public:
    using VantorError::VantorError;
};

}  // namespace vantor
