/*
 * Normalises module keys; inModule normalises only the record's key, so a filter such as
 * "Listening" matches no record.
 */
#include "domain/models/module_key.h"

namespace vantor {

QString normalizedModuleKey(const QString& moduleKey) {
    return moduleKey.trimmed().toLower();
}

bool inModule(const QString& moduleKey, const QString& filter) {
    return filter.isEmpty() || normalizedModuleKey(moduleKey) == filter;
}

}  // namespace vantor
