#include "core/platform/preferences_store.h"

#include <QCoreApplication>

namespace vantor {

std::unique_ptr<QSettings> openPreferencesStore() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QCoreApplication::organizationName().isEmpty()
                                           ? QStringLiteral("Vantor")
                                           : QCoreApplication::organizationName(),
                                       QCoreApplication::applicationName().isEmpty()
                                           ? QStringLiteral("vantor")
                                           : QCoreApplication::applicationName());
}

}  // namespace vantor
