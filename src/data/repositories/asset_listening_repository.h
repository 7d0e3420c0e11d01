#pragma once

#include "core/platform/content_files.h"
#include "domain/repositories/listening_repository.h"

#include <QHash>
#include <memory>
#include <optional>

namespace vantor {

// Catalogue paths of the two modules.
inline constexpr char kListeningCatalogPath[] = "assets/data/listening_tests_metadata.json";
inline constexpr char kReadingCatalogPath[] = "assets/data/reading_tests_metadata.json";

// Reads one module's catalogue and papers from the shipped content files and
// keeps every successful load for the life of the repository. A failed load
// caches nothing, so the next call reads again.
class AssetListeningRepository final : public ListeningRepository {
public:
    explicit AssetListeningRepository(
        QString catalogPath, std::shared_ptr<ContentFiles> files = std::make_shared<DirectoryContentFiles>());

    QCoro::Task<ListeningTestsMetadata> loadMetadata() override;
    // Throws StateError "Unknown listening paper: " + id for an id not in the catalogue.
    QCoro::Task<ListeningPaper> loadPaper(QString paperId) override;

    const QString& catalogPath() const { return m_catalogPath; }

private:
    QString m_catalogPath;
    std::shared_ptr<ContentFiles> m_files;
    std::optional<ListeningTestsMetadata> m_metadata;
    QHash<QString, ListeningPaper> m_papers;
};

}  // namespace vantor
