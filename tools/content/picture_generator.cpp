/*
 * Draws a picture for each catalogued paper's questions. Reading questions get a document drawn
 * from their passage lines. Questions in other modules get a scene, but only when they carry an
 * image reference. Unreadable catalogue or paper files and questions that cannot be drawn go into
 * the run's problems and are skipped. Each picture is PNG-encoded and written into the question's
 * image media folder, and its path is listed as written or unchanged according to
 * writeFileIfChanged.
 */
#include "picture_generator.h"

#include "content_tree.h"
#include "core/utils/errors.h"
#include "document_renderer.h"
#include "scene_renderer.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageWriter>

namespace vantor::content {

// The image is converted to 24-bit RGB before writing, which drops any alpha channel, so the
// written bytes do not depend on the format the image was drawn in.
QByteArray encodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // For PNG the lowest "quality" is the strongest (lossless) compression,
    // which keeps the committed content small.
    writer.setQuality(0);
    writer.write(image.convertToFormat(QImage::Format_RGB888));
    return bytes;
}

namespace {

// The file name comes from the image reference (image_ref, else qimage_url). Without one it falls
// back to a two-digit name: question 3 gives "q03.png".
QString imageFileName(const Json& question, int number) {
    const QString name =
        referenceFileName(json::textForm(json::findFirst(question, {"image_ref", "qimage_url"})));
    return name.isEmpty() ? QStringLiteral("q%1.png").arg(number, 2, 10, QLatin1Char('0')) : name;
}

}  // namespace

PictureRun generatePictures(const QString& contentRoot, const QString& sourceRoot) {
    PictureRun run;
    for (const QString& module : kModules) {
        std::vector<CatalogueEntry> entries;
        try {
            entries = readCatalogueEntries(contentRoot, module);
        } catch (const VantorError& error) {
            run.problems << QStringLiteral("%1: %2").arg(catalogueRelativePath(module), error.message());
            // A module whose catalogue cannot be read is skipped as a whole.
            continue;
        }
        for (const CatalogueEntry& entry : entries) {
            Json paper;
            try {
                paper = readJsonFile(QDir(contentRoot).filePath(entry.assetPath));
            } catch (const VantorError& error) {
                run.problems << QStringLiteral("%1: %2").arg(entry.assetPath, error.message());
                continue;
            }
            for (const Json* element : json::objectElements(json::find(paper, "questions"))) {
                const Json& question = questionObject(*element);
                const Json& analysis = analysisObject(*element);
                const int number = int(json::lenientInt(json::findFirst(question, {"number", "qnumber"})));
                const QString where = QStringLiteral("%1: question %2").arg(entry.assetPath).arg(number);
                // Without a number of at least 1 the file has no question folder, so the question
                // is reported and skipped.
                if (number < 1) {
                    run.problems << where + QStringLiteral(": no question number");
                    continue;
                }
                QImage image;
                if (module == QLatin1String("reading")) {
                    // The document description in the analysis wins over the one in the question.
                    // With neither, renderDocument receives an empty Json.
                    const Json* document = json::findFirst(analysis, {"document"});
                    if (document == nullptr) {
                        document = json::findFirst(question, {"document"});
                    }
                    const QStringList lines = transcriptOriginals(*element);
                    if (lines.isEmpty()) {
                        run.problems << where + QStringLiteral(": no passage lines to draw");
                        continue;
                    }
                    image = renderDocument(document != nullptr ? *document : Json(), lines);
                } else {
                    // Non-reading questions without an image reference are skipped without being
                    // recorded as problems.
                    if (!json::isPresent(json::findFirst(question, {"image_ref", "qimage_url"}))) {
                        continue;
                    }
                    // As with documents, a scene in the analysis takes precedence over one in the
                    // question.
                    const Json* scene = json::findFirst(analysis, {"scene"});
                    if (scene == nullptr) {
                        scene = json::findFirst(question, {"scene"});
                    }
                    if (scene == nullptr) {
                        run.problems << where + QStringLiteral(": an image reference but no scene to draw");
                        continue;
                    }
                    image = renderScene(parseScene(*scene));
                }
                const QString path = QStringLiteral("%1/%2").arg(
                    mediaDirectory(sourceRoot, module, entry.displayId, QStringLiteral("image"), number),
                    imageFileName(question, number));
                (writeFileIfChanged(path, encodePng(image)) ? run.written : run.unchanged) << path;
            }
        }
    }
    return run;
}

}  // namespace vantor::content
