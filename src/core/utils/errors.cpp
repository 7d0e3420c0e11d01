/*
 * Stores each message as UTF-8 in std::runtime_error and decodes what() as UTF-8, so text
 * round-trips.
 */
#include "core/utils/errors.h"

namespace vantor {

VantorError::VantorError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

}  // namespace vantor
