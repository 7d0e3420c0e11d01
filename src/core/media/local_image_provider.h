#pragma once

#include <QImage>
#include <QString>
#include <optional>

namespace vantor {

// An image source bound to one local file; decoding happens when a page asks.
class LocalImageProvider {
public:
    explicit LocalImageProvider(QString path) : m_path(std::move(path)) {}

    const QString& path() const { return m_path; }

    // The decoded image, turned as its metadata says; a null image when the
    // file cannot be decoded.
    QImage image() const;

private:
    QString m_path;
};

// A source for the file at `path` (trimmed), or none when the path is empty or
// no file exists there; the caller then shows its own fall-back text.
std::optional<LocalImageProvider> createLocalImageProvider(const QString& path);

}  // namespace vantor
