#include "core/platform/content_files.h"

#include "core/config/content_root.h"
#include "core/utils/errors.h"

#include <QDir>
#include <QFile>

namespace vantor {

DirectoryContentFiles::DirectoryContentFiles() : DirectoryContentFiles(contentRoot()) {}

DirectoryContentFiles::DirectoryContentFiles(QString root) : m_root(std::move(root)) {}

QCoro::Task<QByteArray> DirectoryContentFiles::read(QString relativePath) {
    // Content files are small and local: one read, no need to stream.
    QFile file(QDir(m_root).filePath(relativePath));
    if (!file.open(QIODevice::ReadOnly)) {
        throw FileError(QStringLiteral("Cannot read %1: %2").arg(relativePath, file.errorString()));
    }
    co_return file.readAll();
}

}  // namespace vantor
