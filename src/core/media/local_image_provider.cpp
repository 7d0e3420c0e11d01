/*
 * Wraps a checked local file path. The factory trims the path and rejects missing files; image()
 * builds a new reader on every call and applies the file's orientation metadata.
 */
#include "core/media/local_image_provider.h"

#include <QFileInfo>
#include <QImageReader>

namespace vantor {

QImage LocalImageProvider::image() const {
    QImageReader reader(m_path);
    reader.setAutoTransform(true);
    return reader.read();
}

std::optional<LocalImageProvider> createLocalImageProvider(const QString& path) {
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty() || !QFileInfo(trimmed).isFile()) {
        return std::nullopt;
    }
    return LocalImageProvider(trimmed);
}

}  // namespace vantor
