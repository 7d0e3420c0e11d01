/*
 * Picks the content root: the executable's directory when it contains assets/data, otherwise the
 * compiled-in development path; contentFilePath joins a relative path onto that root.
 */
#include "core/config/content_root.h"

#include "core/config/build_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vantor {

QString contentRoot() {
    const QString appDir = QCoreApplication::applicationDirPath();
    if (!appDir.isEmpty() && QFileInfo(QDir(appDir).filePath(QStringLiteral("assets/data"))).isDir()) {
        return appDir;
    }
    return QString::fromUtf8(build::kDevContentRoot);
}

QString contentFilePath(const QString& relativePath) {
    return QDir(contentRoot()).filePath(relativePath);
}

}  // namespace vantor
