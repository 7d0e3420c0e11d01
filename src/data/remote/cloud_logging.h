#pragma once

#include <QLoggingCategory>

namespace vantor {

// Diagnostic lines of the cloud client and of the sync service. Debug output
// only; neither ever carries a password, a token or the key.
Q_DECLARE_LOGGING_CATEGORY(lcCloud)
Q_DECLARE_LOGGING_CATEGORY(lcSync)

}  // namespace vantor
