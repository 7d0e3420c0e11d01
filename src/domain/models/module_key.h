#pragma once

#include <QString>

namespace vantor {

// A module key as records compare it: trimmed and lower-cased.
QString normalizedModuleKey(const QString& moduleKey);

// Whether a record written under `moduleKey` belongs to `filter`, a key
// already normalised; a blank filter takes every module.
bool inModule(const QString& moduleKey, const QString& filter);

}  // namespace vantor
