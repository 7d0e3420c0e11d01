/*
 * Checks that MediaBundleManifest::fromJson reads a bundle document leniently. Entries that are
 * not objects are dropped, fields of the wrong type fall back to empty or zero, and a numeric
 * version is read as text. The tests also check which value versionKey picks, and that only
 * positive sizes count toward totalBytes. An items value that is not an array throws FormatError,
 * while null gives no items.
 */
#include "core/media/media_bundle_manifest.h"
#include "core/utils/errors.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

TEST(MediaBundleManifestTest, ReadsItemsLeniently) {
    const Json doc = Json::parse(R"({
        "bundle_version": 3,
        "generated_at": "2024-05-01T00:00:00Z",
        "items": [
            {"module": "listening", "display_id": "test3", "paper_id": "lst-test3", "question_number": "7",
             "kind": "audio", "file_name": "a.mp3", "relative_path": "listening/test3/q07/audio/a.mp3",
             "object_key": "k", "public_url": "https://cdn/a.mp3", "size_bytes": 1200.9},
            "not an object",
            {"relative_path": "reading/test1/q01/image/p.png", "size_bytes": "abc"},
            {"relative_path": "x", "size_bytes": -5, "question_number": null}
        ]})");
    const MediaBundleManifest manifest = MediaBundleManifest::fromJson(doc);
    EXPECT_EQ(manifest.bundleVersion, QStringLiteral("3"));
    // Four entries go in, but the plain string is skipped, so three items remain; the third keeps
    // its negative size and its null question number.
    ASSERT_EQ(manifest.items.size(), 3);
    const MediaBundleItem& first = manifest.items.at(0);
    EXPECT_EQ(first.module, QStringLiteral("listening"));
    EXPECT_EQ(first.displayId, QStringLiteral("test3"));
    EXPECT_EQ(first.questionNumber, 7);
    EXPECT_EQ(first.kind, QStringLiteral("audio"));
    EXPECT_EQ(first.relativePath, QStringLiteral("listening/test3/q07/audio/a.mp3"));
    EXPECT_EQ(first.publicUrl, QStringLiteral("https://cdn/a.mp3"));
    // The fractional size 1200.9 is truncated, not rounded, to 1200.
    EXPECT_EQ(first.sizeBytes, 1200);
    // A size given as non-numeric text reads as 0, and the rest of the document still loads.
    EXPECT_EQ(manifest.items.at(1).sizeBytes, 0);
    EXPECT_EQ(manifest.items.at(1).module, QString());
    // Unknown sizes (0 or less) add nothing.
    EXPECT_EQ(manifest.totalBytes(), 1200);
}

TEST(MediaBundleManifestTest, VersionKey) {
    const struct {
        const char* json;
        const char* key;
    } cases[] = {
        {R"({"bundle_version": " v3 ", "generated_at": "2024"})", "v3"},
        {R"({"bundle_version": "  ", "generated_at": "2024-05-01T00:00:00Z"})", "2024-05-01T00:00:00Z"},
        {R"({"bundle_version": null, "generated_at": " 2024 "})", " 2024 "},
        {R"({})", ""},
    };
    // Traced cases: " v3 " is trimmed to "v3"; a version of only blanks falls back to
    // generated_at; a null version also falls back, and generated_at keeps its blanks; an empty
    // object gives an empty key.
    for (const auto& c : cases) {
        EXPECT_EQ(MediaBundleManifest::fromJson(Json::parse(c.json)).versionKey(), QString::fromUtf8(c.key))
            << c.json;
    }
}

TEST(MediaBundleManifestTest, ItemsOfTheWrongTypeFail) {
    for (const char* json : {R"({"items": {}})", R"({"items": "a"})", R"({"items": 3})"}) {
        EXPECT_THROW(MediaBundleManifest::fromJson(Json::parse(json)), FormatError) << json;
    }
    // Null counts as an absent list, unlike the object, string and number above.
    EXPECT_TRUE(MediaBundleManifest::fromJson(Json::parse(R"({"items": null})")).items.isEmpty());
}

}  // namespace
}  // namespace vantor
