/*
 * Picks the path conventions of the build's operating system and turns a file: URL into a path
 * spelled for a given platform. It takes the URL's decoded path, puts "//host" in front when there
 * is a host, drops a drive's leading slash on Windows, and turns slashes into backslashes there.
 */
#include "core/media/path_platform.h"

#include <QUrl>

namespace vantor {

PathPlatform hostPathPlatform() {
#ifdef Q_OS_WIN
    return PathPlatform::Windows;
#else
    return PathPlatform::Posix;
#endif
}

QString nativePathFromFileUrl(const QString& fileUrl, PathPlatform platform) {
    const QUrl url(fileUrl);
    if (!url.isValid() || url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0) {
        return QString();
    }
    QString path = url.path(QUrl::FullyDecoded);
    const QString host = url.host(QUrl::FullyDecoded);
    if (!host.isEmpty()) {
        path = QStringLiteral("//") + host +
               (path.startsWith(u'/') || path.isEmpty() ? QString() : QStringLiteral("/")) + path;
    } else if (platform == PathPlatform::Windows && path.size() > 2 && path.at(0) == u'/' &&
               path.at(2) == u':') {
        // "/C:/..." is how a URL spells a drive; Windows wants "C:/...".
        path.remove(0, 1);
    }
    if (platform == PathPlatform::Windows) {
        path.replace(u'/', u'\\');
    }
    return path;
}

}  // namespace vantor
