#pragma once

#include "core/utils/json_reading.h"

#include <QList>
#include <QString>

namespace vantor {

// One media file of the bundle.
struct MediaBundleItem {
    QString module;
    QString displayId;
    qint64 questionNumber = 0;
    QString kind;
    // Below the media cache root, "/"-separated, in the cache layout.
    QString relativePath;
    QString publicUrl;
    // 0 or less: unknown.
    qint64 sizeBytes = 0;

    static MediaBundleItem fromJson(const Json& object);
    bool operator==(const MediaBundleItem&) const = default;
};

// The manifest shipped with the program that lists every media file to download.
struct MediaBundleManifest {
    QString bundleVersion;
    QString generatedAt;
    QList<MediaBundleItem> items;  // file order

    // Reads the manifest object. Throws FormatError when "items" is present,
    // not null and not an array; entries that are not objects are skipped.
    static MediaBundleManifest fromJson(const Json& object);

    // Sum of the known sizes.
    qint64 totalBytes() const;

    // The trimmed bundle version, or the generation time when that is blank:
    // what the completion marker remembers.
    QString versionKey() const;
};

}  // namespace vantor
