#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>

namespace vantor {

// Read access to the content files shipped with the program, by relative
// path ("assets/data/test1.json"). Tests give readers a directory of their own.
class ContentFiles {
public:
    virtual ~ContentFiles() = default;

    // The file's bytes. Throws FileError when it cannot be read.
    virtual QCoro::Task<QByteArray> read(QString relativePath) = 0;
};

// Content files below one directory: by default the program's content root.
class DirectoryContentFiles final : public ContentFiles {
public:
    DirectoryContentFiles();
    explicit DirectoryContentFiles(QString root);

    QCoro::Task<QByteArray> read(QString relativePath) override;
    const QString& root() const { return m_root; }

private:
    QString m_root;
};

}  // namespace vantor
