/*
 * Checks how a question's media reference becomes a file path on the desktop. It covers deriving
 * display id and module from a paper id, building the cache-relative path, and recognising and
 * normalising local file references. It also covers resolving references against a content source
 * tree. In the cases shown, a cached copy under the application support directory is taken first,
 * then a local path as given, then a file in the question's folder of the source tree, matched by
 * safe name or else the first file there. Each step writes a log line that LogCapture collects,
 * and many cases compare those lines exactly, so changing a message breaks them. The source root
 * and cache root are process-wide settings set through the override functions, and the tests show
 * a decided root being kept for later calls.
 */
#include "core/media/desktop_media_cache.h"
#include "core/media/local_image_provider.h"
#include "core/media/media_reference_resolver.h"
#include "support/async_test.h"
#include "support/log_capture.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace vantor {
namespace {

using test::LogCapture;

// Canonical layout used below: host and any prefix, then tcf, v1, module, display id, a two-digit
// question label, kind and a percent-encoded file name.
const QString kCanonical =
    QStringLiteral("https://cdn.example.org/any/prefix/tcf/v1/listening/test3/q07/audio/Track%2007.mp3");

// Creates any missing parent folders before writing. It fails the calling test if the file cannot
// be opened. The file is closed when the QFile goes out of scope.
void touch(const QString& path, const QByteArray& content = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST(PaperIdDerivationTest, DisplayIdAndModule) {
    struct Case {
        const char* paperId;
        const char* displayId;
        const char* module;
    };
    // Traced cases: blanks are trimmed and case is folded, so the padded TEST05 id gives test05
    // and reading. Only the first test<digits> counts, so paper-Test07-test8 gives test07. "tests"
    // without digits gives no display id. Ids not marked as reading, including the empty one, give
    // listening.
    const Case cases[] = {
        {"lst-test3", "test3", "listening"},
        {"RDG-Test12", "test12", "reading"},
        {"  tcf-reading-TEST05-2024 ", "test05", "reading"},
        {"paper-Test07-test8", "test07", "listening"},
        {"reading-sample", "", "reading"},
        {"lst-tests", "", "listening"},
        {"", "", "listening"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(displayIdFromPaperId(QString::fromUtf8(c.paperId)), QString::fromUtf8(c.displayId))
            << c.paperId;
        EXPECT_EQ(moduleFromPaperId(QString::fromUtf8(c.paperId)), QString::fromUtf8(c.module)) << c.paperId;
    }
}

TEST(CacheLayoutTest, RelativePathByQuestion) {
    struct Case {
        const char* kind;
        const char* paperId;
        int number;
        QString reference;
        const char* expected;
    };
    // The expected path is module/displayId/q<number padded to two digits>/kind/file name. Kind
    // video is filed under audio, and 100 keeps three digits as q100. Only the last segment of the
    // reference is kept, with any query dropped and backslash paths split too. A double-encoded
    // escape is decoded twice, so Track%252007 becomes Track 07. A zero question number, an id
    // without a display id, or a blank reference gives an empty path.
    const Case cases[] = {
        // A canonical address, raw or already decoded by the content reader.
        {"audio", "lst-test3", 7, kCanonical, "listening/test3/q07/audio/Track 07.mp3"},
        {"audio", "lst-test3", 7, QStringLiteral("https://h/tcf/v1/listening/test3/q07/audio/Track 07.mp3"),
         "listening/test3/q07/audio/Track 07.mp3"},
        // Encoded twice: decoded twice.
        {"audio", "lst-test3", 7, QStringLiteral("https://h/a/Track%252007.mp3"),
         "listening/test3/q07/audio/Track 07.mp3"},
        {"image", "RDG-Test12", 3, QStringLiteral("passage.png"), "reading/test12/q03/image/passage.png"},
        {"video", "lst-test1", 1, QStringLiteral("a.mp3"), "listening/test1/q01/audio/a.mp3"},
        {"audio", "lst-test1", 100, QStringLiteral("a.mp3"), "listening/test1/q100/audio/a.mp3"},
        {"audio", "lst-test1", 2, QStringLiteral("C:\\media\\b.mp3"), "listening/test1/q02/audio/b.mp3"},
        {"audio", "lst-test1", 2, QStringLiteral("audio/a.mp3?v=2"), "listening/test1/q02/audio/a.mp3"},
        {"audio", "lst-test1", 2, QStringLiteral("file:///C:/media/a%20b.mp3"),
         "listening/test1/q02/audio/a b.mp3"},
        // Not valid percent-encoding: kept as written.
        {"audio", "lst-test1", 2, QStringLiteral("100%.mp3"), "listening/test1/q02/audio/100%.mp3"},
        {"audio", "lst-test1", 0, QStringLiteral("a.mp3"), ""},
        {"audio", "lst-sample", 1, QStringLiteral("a.mp3"), ""},
        {"audio", "lst-test1", 1, QStringLiteral("   "), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(desktopMediaCacheRelativePathByQuestion(
                      QString::fromUtf8(c.kind), QString::fromUtf8(c.paperId), c.number, c.reference),
                  QString::fromUtf8(c.expected))
            << c.reference.toStdString();
    }
}

TEST(CacheRootTest, CreatedOnceAndKept) {
    QTemporaryDir support;
    // Points the support directory at a nested folder that does not exist yet, so the test can see
    // whether ensuring the root creates it.
    overrideMediaApplicationSupportDirectory(support.path() + QStringLiteral("/nested/app"));
    // Until ensureDesktopMediaCacheRoot has completed, the root is empty and cache path lookups
    // return empty.
    EXPECT_EQ(desktopMediaCacheRoot(), QString());
    EXPECT_EQ(desktopMediaCacheFilePathByQuestion("audio", "lst-test3", 7, kCanonical), QString())
        << "before the root is known the cache is not consulted";

    // awaitTask blocks until the asynchronous task finishes. The root is the support directory
    // plus media_bundle, created on disk.
    const QString root = test::awaitTask(ensureDesktopMediaCacheRoot());
    EXPECT_EQ(root, support.path() + QStringLiteral("/nested/app/media_bundle"));
    EXPECT_TRUE(QFileInfo(root).isDir());
    EXPECT_EQ(desktopMediaCacheFilePathByQuestion("audio", "lst-test3", 7, kCanonical),
              root + QStringLiteral("/listening/test3/q07/audio/Track 07.mp3"));

    // The second call answers from the kept value and does not create again.
    ASSERT_TRUE(QDir(root).removeRecursively());
    // After the folder is deleted, the second call returns the kept root without recreating it.
    // Callers cannot assume the folder still exists.
    EXPECT_EQ(test::awaitTask(ensureDesktopMediaCacheRoot()), root);
    EXPECT_FALSE(QFileInfo::exists(root));
}

// After trimming, a reference is local when it is an absolute drive path with either slash, a
// rooted POSIX path, or a file URL. Relative paths, the drive-relative C:a.mp3, web addresses and
// the empty string are not local.
TEST(LocalReferenceTest, RecognisesLocalForms) {
    const struct {
        const char* reference;
        bool local;
    } cases[] = {
        {"C:/media/a.mp3", true},
        {"C:\\media\\a.mp3", true},
        {"/media/a.mp3", true},
        {"  /media/a.mp3 ", true},
        {"file:///C:/media/a.mp3", true},
        {"media/a.mp3", false},
        {"a.mp3", false},
        {"C:a.mp3", false},
        {"https://h/a.mp3", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isLocalFileReference(QString::fromUtf8(c.reference)), c.local) << c.reference;
    }
}

TEST(LocalReferenceTest, FileUrlBecomesNativePathPerPlatform) {
    const struct {
        const char* reference;
        const char* windows;
        const char* posix;
    } cases[] = {
        {"file:///C:/media/a.mp3", "C:\\media\\a.mp3", "/C:/media/a.mp3"},
        {"file:///home/me/a%20b.mp3", "\\home\\me\\a b.mp3", "/home/me/a b.mp3"},
        {"file://server/share/a.mp3", "\\\\server\\share\\a.mp3", "//server/share/a.mp3"},
        // Anything else comes back as written, untrimmed.
        {" file:///C:/a.mp3", " file:///C:/a.mp3", " file:///C:/a.mp3"},
        {"C:\\media\\a.mp3", "C:\\media\\a.mp3", "C:\\media\\a.mp3"},
        {"https://h/a.mp3", "https://h/a.mp3", "https://h/a.mp3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normalizeLocalFilePath(QString::fromUtf8(c.reference), PathPlatform::Windows),
                  QString::fromUtf8(c.windows))
            << c.reference;
        EXPECT_EQ(normalizeLocalFilePath(QString::fromUtf8(c.reference), PathPlatform::Posix),
                  QString::fromUtf8(c.posix))
            << c.reference;
    }
}

TEST(ResolveByReferenceTest, OutcomesAndTheirLines) {
    // With no configured source root, a well-formed canonical address cannot be found in a source
    // tree; the last case relies on this.
    overrideConfiguredMediaSourceRoot(QString());
    const QString v2 = QStringLiteral("https://h/tcf/v2/listening/test3/q07/audio/a.mp3");
    const QString five = QStringLiteral("https://h/tcf/v1/listening/test3/q07/audio");
    const QString noTcf = QStringLiteral("https://h/media/v1/listening/test3/q07/audio/a.mp3");
    const QString upperLabel = QStringLiteral("https://h/tcf/v1/listening/test3/Q07/audio/a.mp3");
    const QString suffixLabel = QStringLiteral("https://h/tcf/v1/listening/test3/q7a/audio/a.mp3");
    const QString ftp = QStringLiteral("ftp://h/tcf/v1/listening/test3/q07/audio/a.mp3");
    // Each outcome yields exactly one log line, or none. Local references come back trimmed and
    // silent. Relative paths and ftp addresses are rejected as non-url. A canonical address is
    // rejected for the wrong kind, a version other than v1, a wrong segment shape (too few
    // segments or no tcf), or a question label other than lowercase q and digits.
    const struct {
        QString reference;
        QString kind;
        QString expected;
        QString line;  // empty: no line at all
    } cases[] = {
        {QStringLiteral("  "), "audio", "", "resolveDesktopMediaFilePath empty ref kind=audio"},
        {QStringLiteral("C:/media/a.mp3"), "audio", "C:/media/a.mp3", ""},
        {QStringLiteral("C:\\media\\a.mp3"), "audio", "C:\\media\\a.mp3", ""},
        {QStringLiteral(" /media/a.mp3 "), "audio", "/media/a.mp3", ""},
        {QStringLiteral("file:///media/a.mp3"), "audio", normalizeLocalFilePath("file:///media/a.mp3"), ""},
        {QStringLiteral("media/a.mp3"), "audio", "", "resolveDesktopMediaFilePath non-url ref=media/a.mp3"},
        {ftp, "audio", "", "resolveDesktopMediaFilePath non-url ref=" + ftp},
        {kCanonical, "image", "",
         "resolveDesktopMediaFilePath mediaKind mismatch expected=image actual=audio ref=" + kCanonical},
        {v2, "audio", "", "resolveDesktopMediaFilePath unsupported version ref=" + v2},
        {five, "audio", "", "resolveDesktopMediaFilePath unsupported URL segments ref=" + five},
        {noTcf, "audio", "", "resolveDesktopMediaFilePath unsupported URL segments ref=" + noTcf},
        {upperLabel, "audio", "", "resolveDesktopMediaFilePath invalid question label=Q07 ref=" + upperLabel},
        {suffixLabel, "audio", "",
         "resolveDesktopMediaFilePath invalid question label=q7a ref=" + suffixLabel},
        {kCanonical, "audio", "", "resolveDesktopMediaFilePath sourceRoot not found ref=" + kCanonical},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case, so each case's lines are compared on their own.
        LogCapture log;
        EXPECT_EQ(resolveDesktopMediaFilePath(c.reference, c.kind), c.expected) << c.reference.toStdString();
        EXPECT_EQ(log.lines(), c.line.isEmpty() ? QStringList() : QStringList{c.line})
            << c.reference.toStdString();
    }
}

// A content source tree in a temporary directory, configured as the source root.
class SourceTreeTest : public ::testing::Test {
protected:
    // Builds listening/test3/assets/audio/q7 with two files and an empty q8 folder, then
    // configures the temporary directory as the source root. The question folders use the unpadded
    // number.
    void SetUp() override {
        root = dir.path();
        questionDir = root + QStringLiteral("/tests/listening/test3/assets/audio/q7");
        touch(questionDir + QStringLiteral("/Q7 Audio.MP3"));
        touch(questionDir + QStringLiteral("/other.mp3"));
        QDir().mkpath(root + QStringLiteral("/tests/listening/test3/assets/audio/q8"));
        overrideConfiguredMediaSourceRoot(root);
    }

    // Owns the temporary tree, which is removed when the fixture is destroyed.
    QTemporaryDir dir;
    QString root;
    QString questionDir;
};

TEST_F(SourceTreeTest, ByQuestionMatchesSafeNameOrFallsBackToFirstFile) {
    LogCapture log;
    // The old address lacks the canonical layout, so the by-reference step fails and the question
    // folder is searched. safeMediaFileName of "Q7 Audio.MP3" is q7-audio.mp3, equal to the
    // reference's file name, so that file is matched.
    const QString matched = resolveDesktopMediaFilePathByQuestion(
        "audio", "lst-test3", 7, QStringLiteral("https://old.example.org/files/q7-audio.mp3"));
    EXPECT_EQ(matched, questionDir + QStringLiteral("/Q7 Audio.MP3"));
    EXPECT_EQ(log.lines(), (QStringList{
                               "resolveByQuestion start kind=audio paperId=lst-test3 q=7 "
                               "ref=https://old.example.org/files/q7-audio.mp3",
                               "resolveDesktopMediaFilePath unsupported URL segments "
                               "ref=https://old.example.org/files/q7-audio.mp3",
                               "sourceRoot using configured root -> " + root,
                               "resolveByQuestion matched expected=q7-audio.mp3 -> " + matched,
                           }));

    log.clear();
    // With no name match, a file from the folder is returned. The test accepts either file, so it
    // does not depend on listing order.
    const QString first = resolveDesktopMediaFilePathByQuestion("audio", "lst-test3", 7, "missing.mp3");
    const QStringList candidates{questionDir + "/Q7 Audio.MP3", questionDir + "/other.mp3"};
    EXPECT_TRUE(candidates.contains(first)) << first.toStdString();
    EXPECT_EQ(log.lines().last(), "resolveByQuestion fallback-first -> " + first);
}

TEST_F(SourceTreeTest, CanonicalAddressLooksInUnpaddedQuestionFolder) {
    const QString reference = QStringLiteral("https://cdn/x/tcf/v1/listening/test3/q07/audio/Q7%20Audio.MP3");
    LogCapture log;
    // The address says q07, but the folder is q7, so the label's number is unpadded before the
    // folder is opened; the decoded name Q7 Audio.MP3 matches exactly.
    const QString path = resolveDesktopMediaFilePath(reference, "audio");
    EXPECT_EQ(path, questionDir + QStringLiteral("/Q7 Audio.MP3"));
    EXPECT_EQ(log.lines().last(),
              "resolveDesktopMediaFilePath matched kind=audio ref=" + reference + " -> " + path);

    log.clear();
    const QString unknown = QStringLiteral("https://cdn/x/tcf/v1/listening/test3/q7/audio/nothing.mp3");
    // The file name matches nothing in q7, yet a path is still returned: a file of the folder,
    // named by the fallback-first line.
    EXPECT_FALSE(resolveDesktopMediaFilePath(unknown, "audio").isEmpty());
    EXPECT_TRUE(log.hasLineStartingWith(
        "resolveDesktopMediaFilePath fallback-first kind=audio ref=" + unknown + " -> " + questionDir + "/"));
}

TEST_F(SourceTreeTest, MissingAndEmptyFoldersGiveNothing) {
    // Each case returns empty and logs why: a missing folder, an empty folder, a zero question
    // number, or a paper id with no display id.
    const struct {
        QString paperId;
        int number;
        QString line;
    } cases[] = {
        {"lst-test3", 9,
         "resolveByQuestion dir missing path=" + root + "/tests/listening/test3/assets/audio/q9"},
        {"lst-test3", 8,
         "resolveByQuestion no files path=" + root + "/tests/listening/test3/assets/audio/q8"},
        {"lst-test3", 0, "resolveByQuestion invalid questionNumber=0"},
        {"lst-sample", 7, "resolveByQuestion cannot parse displayId paperId=lst-sample"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(resolveDesktopMediaFilePathByQuestion("audio", c.paperId, c.number, "a.mp3"), QString());
        EXPECT_EQ(log.lines().last(), c.line);
    }
    LogCapture log;
    // The by-reference route reports the empty q8 folder under its own log prefix.
    const QString reference = QStringLiteral("https://cdn/tcf/v1/listening/test3/q8/audio/a.mp3");
    EXPECT_EQ(resolveDesktopMediaFilePath(reference, "audio"), QString());
    EXPECT_EQ(log.lines().last(),
              "resolveDesktopMediaFilePath no files path=" + root + "/tests/listening/test3/assets/audio/q8");
}

TEST_F(SourceTreeTest, CachedCopyWinsEvenOverALocalPath) {
    QTemporaryDir support;
    // The cache lives under its own temporary support directory. Its relative path comes from
    // kind, paper id, number and the reference's file name, so a.mp3 finds the cached copy and
    // b.mp3 does not.
    overrideMediaApplicationSupportDirectory(support.path());
    const QString cacheRoot = test::awaitTask(ensureDesktopMediaCacheRoot());
    const QString cached = cacheRoot + QStringLiteral("/listening/test3/q07/audio/a.mp3");
    touch(cached);

    LogCapture log;
    // The cached copy is returned even though the reference is an absolute local path.
    EXPECT_EQ(resolveDesktopMediaFilePathByQuestion("audio", "lst-test3", 7, "/elsewhere/a.mp3"), cached);
    EXPECT_EQ(log.lines().last(), "resolveByQuestion used media cache -> " + cached);

    // Without the cached copy the local path is used as is, unchecked.
    log.clear();
    // b.mp3 has no cached copy, so the local path is returned although no such file exists.
    EXPECT_EQ(resolveDesktopMediaFilePathByQuestion("audio", "lst-test3", 7, "/elsewhere/b.mp3"),
              "/elsewhere/b.mp3");
    EXPECT_EQ(log.lines().last(), "resolveByQuestion used byReference -> /elsewhere/b.mp3");
}

TEST(SourceRootTest, InvalidRootIsRejectedForTheWholeProcess) {
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + QStringLiteral("/tests/other"));
    // The root holds only tests/other, and the first lookup logs it as invalid.
    overrideConfiguredMediaSourceRoot(dir.path());

    LogCapture log;
    EXPECT_EQ(resolveDesktopMediaFilePathByQuestion("audio", "lst-test3", 7, "a.mp3"), QString());
    EXPECT_TRUE(log.lines().contains("sourceRoot configured root invalid -> " + dir.path()));
    EXPECT_EQ(log.lines().last(), "resolveByQuestion sourceRoot not found paperId=lst-test3 q=7");

    // Becoming valid later changes nothing: the first call decided.
    QDir().mkpath(dir.path() + QStringLiteral("/tests/listening/test3/assets/audio/q7"));
    touch(dir.path() + QStringLiteral("/tests/listening/test3/assets/audio/q7/a.mp3"));
    // The earlier verdict stands, so the completed tree is still not found.
    EXPECT_EQ(findMediaSourceRoot(), std::nullopt);
}

// Traced cases: names are trimmed and lowercased; each run of other characters becomes one hyphen,
// while letters, digits, dots and underscores are kept. Thus "--" becomes "-" and "é" becomes "-".
// A blank name becomes file.bin.
TEST(SafeFileNameTest, Normalises) {
    const struct {
        const char* name;
        const char* safe;
    } cases[] = {
        {"Q7 Audio.MP3", "q7-audio.mp3"},
        {"  a__b--c.mp3 ", "a__b-c.mp3"},
        {"été (1).mp3", "-t-1-.mp3"},
        {"", "file.bin"},
        {"   ", "file.bin"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(safeMediaFileName(QString::fromUtf8(c.name)), QString::fromUtf8(c.safe)) << c.name;
    }
}

TEST(LocalImageProviderTest, DecodesAnExistingFileOnly) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("passage.png"));
    QImage image(12, 7, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path));

    // The path is trimmed before use. A missing file, a directory or a blank path gives no
    // provider.
    const auto provider = createLocalImageProvider("  " + path + " ");
    ASSERT_TRUE(provider.has_value());
    EXPECT_EQ(provider->image().size(), QSize(12, 7));
    EXPECT_FALSE(createLocalImageProvider(dir.filePath(QStringLiteral("missing.png"))).has_value());
    EXPECT_FALSE(createLocalImageProvider(dir.path()).has_value());
    EXPECT_FALSE(createLocalImageProvider(QStringLiteral("  ")).has_value());
}

}  // namespace
}  // namespace vantor
