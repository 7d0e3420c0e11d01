/*
 * Builds the media manifest from a fixture copy and checks its items, their order, the derived
 * keys and addresses, the version and the warnings. buildMediaManifest walks the content tree and
 * the catalogues and returns a Json manifest. The second test feeds that Json to the program's
 * MediaBundleManifest reader. It then compares each item with the path
 * desktopMediaCacheRelativePathByQuestion computes, so the builder and the program's cache layout
 * must agree.
 */
#include "manifest_builder.h"
#include "content_fixture.h"
#include "core/media/desktop_media_cache.h"
#include "core/media/media_bundle_manifest.h"

#include <gtest/gtest.h>
#include <QFileInfo>

namespace vantor::content {
namespace {

using test::ContentFixture;

// A fixed generation time keeps the manifests comparable. With these options the bundle version is
// derived from the files, as the version test shows.
const ManifestOptions kOptions{QStringLiteral("https://media.example.org/vantor/"), QString(),
                               QStringLiteral("2025-06-01T00:00:00Z")};

TEST(ManifestBuilderTest, ListsEveryMediaFileInTheCacheLayout) {
    ContentFixture fixture;
    // A tenth question shows that folders sort by number and that file
    // names are percent-encoded in the address only.
    fixture.writeText(QStringLiteral("content/tests/listening/test1/assets/audio/q10/q10 bis.mp3"),
                      "0123456789");
    QStringList warnings;
    const Json manifest = buildMediaManifest(fixture.root(), fixture.sourceRoot(), kOptions, &warnings);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();

    std::vector<std::string> paths;
    for (const Json& item : manifest["items"]) {
        paths.push_back(item["relative_path"].get<std::string>());
    }
    // Items go by module, then kind, then question number. q10 sorts after q02 as a number, the
    // source folders q1 and q2 become q01 and q02, and the listening image follows all listening
    // audio.
    EXPECT_EQ(paths, (std::vector<std::string>{
                         "listening/test1/q01/audio/q01.mp3", "listening/test1/q02/audio/q02.mp3",
                         "listening/test1/q10/audio/q10 bis.mp3", "listening/test1/q01/image/q01.png",
                         "reading/test1/q01/image/q01.png"}));

    const Json& tenth = manifest["items"][2];
    // The object key puts tcf/v1/ before the relative path. Only the public address encodes the
    // space, as %20. size_bytes is 10 because ten characters were written.
    EXPECT_EQ(tenth, Json::parse(R"({
        "module": "listening", "display_id": "test1", "paper_id": "lst-test1", "question_number": 10,
        "kind": "audio", "file_name": "q10 bis.mp3", "relative_path": "listening/test1/q10/audio/q10 bis.mp3",
        "object_key": "tcf/v1/listening/test1/q10/audio/q10 bis.mp3",
        "public_url": "https://media.example.org/vantor/tcf/v1/listening/test1/q10/audio/q10%20bis.mp3",
        "size_bytes": 10})"));
    const Json& image = manifest["items"][4];
    EXPECT_EQ(image["paper_id"], "rdg-test1");
    EXPECT_EQ(image["size_bytes"].get<qint64>(),
              QFileInfo(fixture.path(QStringLiteral("content/tests/reading/test1/assets/image/q1/q01.png")))
                  .size());
    EXPECT_EQ(manifest["generated_at"], "2025-06-01T00:00:00Z");
}

// The program downloads each item to its relative path and later looks for a
// question's media at the path its own cache layout computes: both must agree.
TEST(ManifestBuilderTest, TheProgramReadsItAndFindsEveryItemWhereItLooks) {
    ContentFixture fixture;
    // A capital letter, a space and an accented character test that the builder and the cache
    // layout agree on such names.
    fixture.writeText(QStringLiteral("content/tests/listening/test1/assets/audio/q10/Q10 Écoute.mp3"), "abc");
    const Json built = buildMediaManifest(fixture.root(), fixture.sourceRoot(), kOptions);
    const MediaBundleManifest manifest = MediaBundleManifest::fromJson(built);
    // The ASSERT stops the test on a count mismatch, so the loop's index into built stays in
    // range.
    ASSERT_EQ(manifest.items.size(), qsizetype(built["items"].size()));
    qint64 bytes = 0;
    for (qsizetype i = 0; i < manifest.items.size(); ++i) {
        const MediaBundleItem& item = manifest.items[i];
        const Json& raw = built["items"][std::size_t(i)];
        EXPECT_EQ(item.relativePath, desktopMediaCacheRelativePathByQuestion(
                                         item.kind, json::qs(raw["paper_id"]), int(item.questionNumber),
                                         json::qs(raw["file_name"])));
        bytes += item.sizeBytes;
    }
    EXPECT_EQ(manifest.totalBytes(), bytes);
    EXPECT_GT(bytes, 0);
    EXPECT_EQ(manifest.versionKey().toStdString(), built["bundle_version"].get<std::string>());
}

TEST(ManifestBuilderTest, VersionFollowsTheFilesUnlessGiven) {
    ContentFixture fixture;
    const auto version = [&](const ManifestOptions& options) {
        return buildMediaManifest(fixture.root(), fixture.sourceRoot(), options)["bundle_version"]
            .get<std::string>();
    };
    const std::string first = version(kOptions);
    // Building twice from the same files gives the same version, and changing one file's bytes
    // gives a new one.
    EXPECT_EQ(version(kOptions), first);
    fixture.writeText(QStringLiteral("content/tests/reading/test1/assets/image/q1/q01.png"),
                      "changed picture");
    EXPECT_NE(version(kOptions), first);

    ManifestOptions pinned = kOptions;
    // A given version is used as it is, instead of the derived one.
    pinned.bundleVersion = QStringLiteral("2025.06");
    EXPECT_EQ(version(pinned), "2025.06");
}

TEST(ManifestBuilderTest, WarnsAboutFoldersOutsideTheLayout) {
    ContentFixture fixture;
    fixture.writeText(QStringLiteral("content/tests/listening/test1/assets/audio/intro/a.mp3"), "x");
    fixture.writeText(QStringLiteral("content/tests/reading/test7/assets/image/q1/q01.png"), "x");
    QStringList warnings;
    const Json manifest = buildMediaManifest(fixture.root(), fixture.sourceRoot(), kOptions, &warnings);
    // Expecting exactly two warnings also shows the unbroken fixture raises none. intro is not a
    // question-number folder, and test7 has no catalogue entry.
    EXPECT_EQ(warnings.size(), 2) << warnings.join('\n').toStdString();
    EXPECT_TRUE(warnings.join('\n').contains(QStringLiteral("intro: not a question folder")));
    EXPECT_TRUE(
        warnings.join('\n').contains(QStringLiteral("test7: no catalogue entry has this display id")));
}

}  // namespace
}  // namespace vantor::content
