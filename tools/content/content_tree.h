#pragma once

#include "core/utils/json_reading.h"

#include <QString>
#include <QStringList>
#include <vector>

// The content as its authors lay it out: catalogues and papers under
// {content root}/assets/data, media under {source root}/tests/{module}/...
namespace vantor::content {

inline const QStringList kModules = {QStringLiteral("listening"), QStringLiteral("reading")};

// Path of a module's catalogue relative to the content root.
QString catalogueRelativePath(const QString& module);

struct CatalogueEntry {
    QString module;
    QString displayId;
    QString paperId;
    QString assetPath;  // relative to the content root
};

// Reads a module's catalogue with the program's defaults for missing keys.
// Throws a VantorError when the file is missing or is not a JSON object.
std::vector<CatalogueEntry> readCatalogueEntries(const QString& contentRoot, const QString& module);

// Reads a whole JSON file; throws FileError or FormatError.
Json readJsonFile(const QString& path);

// The bare file name of a media reference (query dropped, last path segment).
QString referenceFileName(const QString& reference);

// {source root}/tests/{module}/{display id}/assets/{kind}/q{N}
QString mediaDirectory(const QString& sourceRoot, const QString& module, const QString& displayId,
                       const QString& kind, int number);

// The "question" object of a paper element (an empty object when absent).
const Json& questionObject(const Json& element);
// The "analysis" object of a paper element (an empty object when absent).
const Json& analysisObject(const Json& element);

// The transcript (or passage) lines of a paper element, French text only,
// blank lines dropped, in order.
QStringList transcriptOriginals(const Json& element);

// Writes `data` to `path` only when the bytes differ, creating parent folders,
// so that re-running a generator leaves unchanged files untouched.
bool writeFileIfChanged(const QString& path, const QByteArray& data);

}  // namespace vantor::content
