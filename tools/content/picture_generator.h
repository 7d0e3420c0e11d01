#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace vantor::content {

struct PictureRun {
    QStringList written;    // files whose bytes changed
    QStringList unchanged;  // files already up to date
    QStringList problems;   // questions that could not be drawn
};

// Draws every reading question's document and every listening question's
// scene (the questions with an image reference) into the content source tree,
// at {source root}/tests/{module}/{display id}/assets/image/q{N}/{file name}.
PictureRun generatePictures(const QString& contentRoot, const QString& sourceRoot);

// PNG bytes of an image, written the same way every time.
QByteArray encodePng(const QImage& image);

}  // namespace vantor::content
