/*
 * Reads the media bundle manifest from JSON into plain value structs. It derives the two figures a
 * download run needs: the byte total of the known sizes, and the key the completion marker stores.
 * The only check made here is on the type of "items".
 */
#include "core/media/media_bundle_manifest.h"

#include "core/utils/errors.h"

namespace vantor {

MediaBundleItem MediaBundleItem::fromJson(const Json& object) {
    MediaBundleItem item;
    item.module = json::textForm(object, "module");
    item.displayId = json::textForm(object, "display_id");
    item.questionNumber = json::lenientInt(object, "question_number");
    item.kind = json::textForm(object, "kind");
    item.relativePath = json::textForm(object, "relative_path");
    item.publicUrl = json::textForm(object, "public_url");
    item.sizeBytes = json::lenientInt(object, "size_bytes");
    return item;
}

MediaBundleManifest MediaBundleManifest::fromJson(const Json& object) {
    MediaBundleManifest manifest;
    manifest.bundleVersion = json::textForm(object, "bundle_version");
    manifest.generatedAt = json::textForm(object, "generated_at");
    const Json* items = json::find(object, "items");
    // An absent "items" passes this check. Only a present value of another type is rejected.
    if (json::isPresent(items) && !items->is_array()) {
        throw FormatError(QStringLiteral("Invalid media bundle manifest: \"items\" is not an array"));
    }
    for (const Json* element : json::objectElements(items)) {
        manifest.items.append(MediaBundleItem::fromJson(*element));
    }
    return manifest;
}

qint64 MediaBundleManifest::totalBytes() const {
    qint64 total = 0;
    for (const MediaBundleItem& item : items) {
        // Unknown sizes (0 or negative) are left out, so items of sizes 100, 0 and -1 total 100.
        if (item.sizeBytes > 0) {
            total += item.sizeBytes;
        }
    }
    return total;
}

QString MediaBundleManifest::versionKey() const {
    const QString trimmed = bundleVersion.trimmed();
    // A blank version falls back to generatedAt as given, untrimmed.
    return trimmed.isEmpty() ? generatedAt : trimmed;
}

}  // namespace vantor
