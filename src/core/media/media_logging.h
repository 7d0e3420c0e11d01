#pragma once

#include <QLoggingCategory>

namespace vantor {

// Diagnostic lines of media resolution, the bundle download and question
// audio. Debug output only: release builds do not print them.
Q_DECLARE_LOGGING_CATEGORY(lcMedia)

}  // namespace vantor
