#pragma once

#include <QString>

namespace vantor {

// The path conventions a rule follows. The product runs on Windows and is
// built and tested on Linux, so rules whose result depends on the platform
// take it as a parameter and tests run them for both.
enum class PathPlatform { Windows, Posix };

// The conventions of the platform this build runs on.
PathPlatform hostPathPlatform();

// The native path of a file: URL's path for `platform`: "file:///C:/a/b.mp3"
// gives "C:\a\b.mp3" on Windows and "/C:/a/b.mp3" elsewhere; a host names a
// network share ("\\server\share\a.mp3"). Empty when the text is not a file URL.
QString nativePathFromFileUrl(const QString& fileUrl, PathPlatform platform);

}  // namespace vantor
