/*
 * Loads a module's catalogue and papers through the injected ContentFiles, parsing each file as a
 * JSON object and caching the result. loadPaper goes through loadMetadata to map a display id to
 * an asset path, so the catalogue is read again only while no load of it has succeeded.
 */
#include "data/repositories/asset_listening_repository.h"

#include "core/utils/errors.h"

#include <utility>

namespace vantor {

AssetListeningRepository::AssetListeningRepository(QString catalogPath, std::shared_ptr<ContentFiles> files)
    : m_catalogPath(std::move(catalogPath)), m_files(std::move(files)) {}

QCoro::Task<ListeningTestsMetadata> AssetListeningRepository::loadMetadata() {
    if (m_metadata) {
        // QCoro's co_return moves from a non-const lvalue: hand out a copy.
        co_return std::as_const(*m_metadata);
    }
    const QByteArray text = co_await m_files->read(m_catalogPath);
    ListeningTestsMetadata metadata =
        ListeningTestsMetadata::fromJson(json::parseObject(text, m_catalogPath));
    // Stored only after the read and the parse have both succeeded, so a thrown error leaves the
    // cache empty and the next call reads the file again.
    m_metadata = metadata;
    co_return metadata;
}

QCoro::Task<ListeningPaper> AssetListeningRepository::loadPaper(QString paperId) {
    if (auto cached = m_papers.constFind(paperId); cached != m_papers.constEnd()) {
        co_return std::as_const(*cached);
    }
    const ListeningTestsMetadata metadata = co_await loadMetadata();
    const auto entry = metadata.findByDisplayId(paperId);
    if (!entry) {
        throw StateError(QStringLiteral("Unknown listening paper: ") + paperId);
    }
    const QByteArray text = co_await m_files->read(entry->assetPath);
    ListeningPaper paper = ListeningPaper::fromJson(json::parseObject(text, entry->assetPath));
    // Cached under the id the caller asked for; an unknown id throws above and caches nothing.
    m_papers.insert(paperId, paper);
    co_return paper;
}

}  // namespace vantor
