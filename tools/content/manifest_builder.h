#pragma once

#include "core/utils/json_reading.h"

#include <QString>
#include <QStringList>

namespace vantor::content {

struct ManifestOptions {
    QString baseUrl;        // where the publisher hosts the bundle, e.g. https://media.example.org/vantor
    QString bundleVersion;  // empty: derived from the files' contents
    QString generatedAt;    // empty: the current UTC time
};

// Builds a media bundle manifest from the content source tree: one item per
// media file, with its path in the cache layout
// ({module}/{display id}/q{NN}/{kind}/{file name}), its size, its storage key
// and its public address under the base URL in the canonical media URL shape
// ({base}/tcf/v1/{module}/{display id}/q{NN}/{kind}/{file name}). Paper ids
// come from the catalogues under the content root. `warnings` receives the
// folders that do not follow the layout.
Json buildMediaManifest(const QString& contentRoot, const QString& sourceRoot, const ManifestOptions& options,
                        QStringList* warnings = nullptr);

}  // namespace vantor::content
