#pragma once

#include "application/providers/providers.h"
#include "application/user_data_sync.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace vantor::test {

// Holders on the shipped content, with a media bundle whose manifest has no
// items (so the media gate opens at once) or one that cannot be read (so it
// stays on the failed bootstrap screen).
inline ProvidersEnvironment shellEnvironment(const QTemporaryDir& dir, bool mediaReady = true) {
    ProvidersEnvironment environment = ProvidersEnvironment::standard();
    const QString manifest = dir.filePath(QStringLiteral("manifest.json"));
    if (mediaReady) {
        QFile file(manifest);
        file.open(QIODevice::WriteOnly);
        file.write(R"({"bundle_version":"test","items":[]})");
    }
    environment.mediaBundle.contentFiles = std::make_shared<DirectoryContentFiles>(dir.path());
    environment.mediaBundle.manifestAsset = QStringLiteral("manifest.json");
    const QString cache = dir.filePath(QStringLiteral("media"));
    environment.mediaBundle.cacheRoot = [cache]() -> QCoro::Task<QString> { co_return cache; };
    return environment;
}

// Counts what the application root asks of the user-data sync.
class CountingSync final : public UserDataSync {
public:
    QCoro::Task<void> hydrateFromLocalSnapshot() override {
        ++hydrations;
        co_return;
    }
    QCoro::Task<void> persistLocalSnapshot() override {
        ++persists;
        co_return;
    }
    QCoro::Task<void> syncFullSnapshot() override {
        ++fullSyncs;
        co_return;
    }

    int hydrations = 0;
    int persists = 0;
    int fullSyncs = 0;
};

}  // namespace vantor::test
