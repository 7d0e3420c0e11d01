#include "core/platform/preferences_store.h"

#include "core/platform/ini_settings_format.h"

#include <QCoreApplication>

namespace vantor {

std::unique_ptr<QSettings> openPreferencesStore() {
    // The INI file of QSettings::IniFormat at the same place, written by our
    // own INI writer: Qt's is slow with the large texts of the local snapshot.
    // QSettings still locks the file and replaces it atomically on sync().
    return std::make_unique<QSettings>(
        ini::settingsFormat(), QSettings::UserScope,
        QCoreApplication::organizationName().isEmpty() ? QStringLiteral("Vantor")
                                                       : QCoreApplication::organizationName(),
        QCoreApplication::applicationName().isEmpty() ? QStringLiteral("vantor")
                                                      : QCoreApplication::applicationName());
}

}  // namespace vantor
