/*
 * Constructors that keep the HTTP status and the service's error fields beside the message passed
 * to VantorError.
 */
#include "data/remote/cloud_errors.h"

namespace vantor {

CloudAuthError::CloudAuthError(const QString& message, int status, QString code)
    : VantorError(message), m_status(status), m_code(std::move(code)) {}

CloudRequestError::CloudRequestError(const QString& message, int status, QString code, QString details,
                                     QString hint)
    : VantorError(message),
      m_status(status),
      m_code(std::move(code)),
      m_details(std::move(details)),
      m_hint(std::move(hint)) {}

}  // namespace vantor
