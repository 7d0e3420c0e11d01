/*
 * Walks the media source tree by module, then display-id folder, then audio and image, then
 * question folder, and emits one JSON item for each file in a question folder. Each item carries a
 * paper id looked up in that module's catalogue. Folder and file names are visited in sorted order
 * and question folders by number, so the same tree produces the same item list. Each file's
 * relative path and content digest also feed one running hash, which names the bundle when no
 * version is given. Layout problems are added to the optional warnings list, and the walk carries
 * on.
 */
#include "manifest_builder.h"

#include "content_tree.h"
#include "core/utils/errors.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <map>

namespace vantor::content {

namespace {

// Returns the hex SHA-256 of the file's bytes. If the file cannot be opened, nothing is added, and
// the result is the digest of empty input rather than an error.
QByteArray fileDigest(const QString& path) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (file.open(QIODevice::ReadOnly)) {
        hash.addData(&file);
    }
    return hash.result().toHex();
}

// A missing directory gives an empty list, so absent modules, kinds or question folders are
// skipped without a warning.
QStringList sortedEntries(const QString& path, QDir::Filters filters) {
    QDir dir(path);
    return dir.entryList(filters | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

Json buildMediaManifest(const QString& contentRoot, const QString& sourceRoot, const ManifestOptions& options,
                        QStringList* warnings) {
    // Matches names made of "q" and digits only and captures the digits: "q07" captures "07",
    // while "q" and "q7a" do not match.
    static const QRegularExpression questionFolder(QStringLiteral("^q([0-9]+)$"));
    auto warn = [&](const QString& text) {
        if (warnings != nullptr) {
            *warnings << text;
        }
    };
    QString base = options.baseUrl.trimmed();
    while (base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }

    Json items = Json::array();
    // One hash spans every module and is fed in walk order, so both the order and the content of
    // the files decide its value.
    QCryptographicHash versionHash(QCryptographicHash::Sha256);
    for (const QString& module : kModules) {
        std::map<QString, QString> paperIds;
        // A catalogue that cannot be read is reported and leaves the map empty; the module's media
        // are still listed, with empty paper ids.
        try {
            for (const CatalogueEntry& entry : readCatalogueEntries(contentRoot, module)) {
                paperIds.emplace(entry.displayId, entry.paperId);
            }
        } catch (const VantorError& error) {
            warn(QStringLiteral("%1: %2").arg(catalogueRelativePath(module), error.message()));
        }
        const QString moduleDir = QStringLiteral("%1/tests/%2").arg(sourceRoot, module);
        // A display-id folder without a catalogue entry is warned about but still listed.
        for (const QString& displayId : sortedEntries(moduleDir, QDir::Dirs)) {
            const auto paper = paperIds.find(displayId);
            if (paper == paperIds.end()) {
                warn(QStringLiteral("%1/%2: no catalogue entry has this display id")
                         .arg(moduleDir, displayId));
            }
            for (const char* kindName : {"audio", "image"}) {
                const QString kind = QString::fromLatin1(kindName);
                const QString kindDir = QStringLiteral("%1/%2/assets/%3").arg(moduleDir, displayId, kind);
                // Question folders in number order (q2 before q10).
                std::map<int, QString> folders;
                for (const QString& folder : sortedEntries(kindDir, QDir::Dirs)) {
                    const auto match = questionFolder.match(folder);
                    // Question numbers start at 1, so "q0" and "q00" are rejected like names that
                    // do not match.
                    if (!match.hasMatch() || match.captured(1).toInt() < 1) {
                        warn(QStringLiteral("%1/%2: not a question folder (q followed by its number)")
                                 .arg(kindDir, folder));
                        continue;
                    }
                    // Keying by number orders "q2" before "q10". If two folders share a number, as
                    // "q03" and "q3" do, emplace keeps the first in name order.
                    folders.emplace(match.captured(1).toInt(), folder);
                }
                for (const auto& [number, folder] : folders) {
                    for (const QString& fileName :
                         sortedEntries(kindDir + QLatin1Char('/') + folder, QDir::Files)) {
                        const QString path = QStringLiteral("%1/%2/%3").arg(kindDir, folder, fileName);
                        // The label is zero-padded to at least two digits whatever the folder is
                        // called: "q7" becomes "q07", and "q123" stays "q123".
                        const QString questionLabel =
                            QStringLiteral("q%1").arg(number, 2, 10, QLatin1Char('0'));
                        // The relative path uses the padded label rather than the folder name, so
                        // it can differ from the path on disk.
                        const QString relative = QStringLiteral("%1/%2/%3/%4/%5")
                                                     .arg(module, displayId, questionLabel, kind, fileName);
                        const QString objectKey = QStringLiteral("tcf/v1/") + relative;
                        // Only the file name is percent-encoded: "a b.mp3" becomes "a%20b.mp3",
                        // and the other segments are inserted as they are.
                        const QString publicUrl =
                            QStringLiteral("%1/tcf/v1/%2/%3/%4/%5/%6")
                                .arg(base, module, displayId, questionLabel, kind,
                                     QString::fromLatin1(QUrl::toPercentEncoding(fileName)));
                        const qint64 size = QFileInfo(path).size();
                        Json item = Json::object();
                        item["module"] = json::ss(module);
                        item["display_id"] = json::ss(displayId);
                        item["paper_id"] = json::ss(paper == paperIds.end() ? QString() : paper->second);
                        item["question_number"] = number;
                        item["kind"] = json::ss(kind);
                        item["file_name"] = json::ss(fileName);
                        item["relative_path"] = json::ss(relative);
                        item["object_key"] = json::ss(objectKey);
                        item["public_url"] = json::ss(publicUrl);
                        item["size_bytes"] = size;
                        items.push_back(std::move(item));
                        // Each file adds "relative\ndigest\n", so renaming a file or changing its
                        // bytes changes the derived version.
                        versionHash.addData(relative.toUtf8() + '\n' + fileDigest(path) + '\n');
                    }
                }
            }
        }
    }

    Json manifest = Json::object();
    // The derived version is "content-" followed by the first 16 hex characters of the combined
    // hash.
    manifest["bundle_version"] =
        json::ss(options.bundleVersion.isEmpty()
                     ? QStringLiteral("content-") + QString::fromLatin1(versionHash.result().toHex().left(16))
                     : options.bundleVersion);
    // Passing a fixed time makes the output reproducible; otherwise the current UTC time is
    // written in ISO format.
    manifest["generated_at"] =
        json::ss(options.generatedAt.isEmpty() ? QDateTime::currentDateTimeUtc().toString(Qt::ISODate)
                                               : options.generatedAt);
    manifest["items"] = std::move(items);
    return manifest;
}

}  // namespace vantor::content
