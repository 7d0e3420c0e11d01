/*
 * Finds and reads the files of a content tree and writes generated ones. It builds the catalogue
 * and media paths, reads whole JSON files and catalogue entries, and pulls the question, analysis
 * and transcript parts out of paper elements. Reading throws FileError when a file cannot be
 * opened, and FormatError when a catalogue's root is not an object. questionObject and
 * analysisObject return a shared static empty object rather than null, so callers can chain
 * lookups on them. writeFileIfChanged compares bytes before writing, so output that has not
 * changed keeps its file and timestamp.
 */
#include "content_tree.h"

#include "core/utils/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vantor::content {

// For example, module "listening" gives "assets/data/listening_tests_metadata.json".
QString catalogueRelativePath(const QString& module) {
    return QStringLiteral("assets/data/%1_tests_metadata.json").arg(module);
}

Json readJsonFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw FileError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    }
    return json::parse(file.readAll());
}

std::vector<CatalogueEntry> readCatalogueEntries(const QString& contentRoot, const QString& module) {
    const Json root = readJsonFile(QDir(contentRoot).filePath(catalogueRelativePath(module)));
    if (!root.is_object()) {
        throw FormatError(QStringLiteral("the catalogue is not a JSON object"));
    }
    // The items may sit under a "data" object or at the root; a "data" key that is not an object
    // is ignored and the root is used.
    const Json* wrapper = json::find(root, "data");
    const Json& data = (wrapper != nullptr && wrapper->is_object()) ? *wrapper : root;
    std::vector<CatalogueEntry> entries;
    for (const Json* item : json::objectElements(json::find(data, "items"))) {
        CatalogueEntry entry;
        entry.module = module;
        entry.displayId = json::textForm(*item, "display_id");
        entry.paperId = json::textForm(*item, "paper_id");
        // With no asset_path, the path comes from the display id: "lst-test1" gives
        // "assets/data/lst-test1.json".
        entry.assetPath =
            json::textForm(*item, "asset_path", QStringLiteral("assets/data/%1.json").arg(entry.displayId));
        entries.push_back(entry);
    }
    return entries;
}

// Example: " media\\q7\\img.png?v=2 " is trimmed, cut at "?", turned to forward slashes and split,
// giving "img.png"; an empty reference, or one of only slashes, gives an empty string.
QString referenceFileName(const QString& reference) {
    QString text = reference.trimmed();
    const int query = text.indexOf(QLatin1Char('?'));
    if (query >= 0) {
        text.truncate(query);
    }
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.last();
}

QString mediaDirectory(const QString& sourceRoot, const QString& module, const QString& displayId,
                       const QString& kind, int number) {
    // The strings fill %1 to %4, and the number fills the remaining %5 in a second arg call:
    // ("/src", "reading", "rd-test2", "images", 3) gives
    // "/src/tests/reading/rd-test2/assets/images/q3".
    return QStringLiteral("%1/tests/%2/%3/assets/%4/q%5")
        .arg(sourceRoot, module, displayId, kind)
        .arg(number);
}

namespace {
// A function-local static, so the reference returned by the two accessors below stays valid after
// the call.
const Json& emptyObject() {
    static const Json empty = Json::object();
    return empty;
}
}  // namespace

const Json& questionObject(const Json& element) {
    const Json* q = json::find(element, "question");
    return (q != nullptr && q->is_object()) ? *q : emptyObject();
}

const Json& analysisObject(const Json& element) {
    const Json* a = json::find(element, "analysis");
    return (a != nullptr && a->is_object()) ? *a : emptyObject();
}

QStringList transcriptOriginals(const Json& element) {
    const Json* lines = json::find(analysisObject(element), "transcript_lines");
    // The analysis's transcript_lines win; the question's transcript is read only when
    // transcript_lines is absent. Each line takes "original", else "text".
    if (!json::isPresent(lines)) {
        lines = json::find(questionObject(element), "transcript");
    }
    QStringList result;
    for (const Json* line : json::objectElements(lines)) {
        const QString text = json::textForm(json::findFirst(*line, {"original", "text"})).trimmed();
        if (!text.isEmpty()) {
            result << text;
        }
    }
    return result;
}

bool writeFileIfChanged(const QString& path, const QByteArray& data) {
    QFile existing(path);
    // A file that cannot be opened, for example one that does not exist yet, skips the comparison
    // and is written.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == data) {
        return false;
    }
    existing.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and commit() replaces the target, so a failed write
    // leaves the old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        throw FileError(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    }
    return true;
}

}  // namespace vantor::content
