/*
 * Turns a question's media reference into a local file path, trying three sources in order. First
 * comes the per-user media cache. Next comes the reference itself: a local path, or an http(s) URL
 * of the form …/tcf/v1/{module}/{id}/q{N}/{kind}/{file} mapped into a source-tree clone. Last
 * comes the clone directory derived from the paper id and question number. The clone root comes
 * from the build setting and is validated once, then kept in one static record that
 * overrideConfiguredMediaSourceRoot resets. Within a question directory a file is picked by
 * safe-name comparison, falling back to the first listed file.
 */
#include "core/media/media_reference_resolver.h"

#include "core/config/build_settings.h"
#include "core/media/desktop_media_cache.h"
#include "core/media/media_logging.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace vantor {

namespace {

// decided is set on the first lookup whether or not a root was found, so a missing clone is not
// searched for again.
struct SourceRootSetting {
    QString configured = QString::fromUtf8(build::kSourceRoot);
    bool decided = false;
    std::optional<QString> root;
};

SourceRootSetting& sourceRootSetting() {
    static SourceRootSetting setting;
    return setting;
}

// Accepts "/..." and drive paths such as "C:\" or "c:/" with an ASCII letter. A bare "C:" or a UNC
// path "\\server" does not count as absolute here.
bool isAbsolutePath(const QString& text) {
    if (text.startsWith(u'/')) {
        return true;
    }
    return text.size() >= 3 && text.at(0).isLetter() && text.at(0).unicode() < 128 && text.at(1) == u':' &&
           (text.at(2) == u'\\' || text.at(2) == u'/');
}

// The text after the last "/" or "\".
QString lastPathPart(const QString& text) {
    // When neither separator occurs, both searches give -1, so mid(0) returns the whole text.
    const qsizetype cut = std::max(text.lastIndexOf(u'/'), text.lastIndexOf(u'\\'));
    return text.mid(cut + 1);
}

bool directoryExists(const QString& path) {
    // QFileInfo reports a failed test as "does not exist", which is the rule.
    return QFileInfo(path).isDir();
}

// The directory's files, not recursive, in the order the platform lists them.
QFileInfoList listFiles(const QString& path) {
    QDir dir(path);
    if (!dir.isReadable()) {
        qCDebug(lcMedia).noquote() << "directory list failed path=" + path +
                                          " error=directory is not readable";
        return {};
    }
    // Hidden and system files count too, so one of them can be the match or the fallback.
    return dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDir::Unsorted);
}

QString sourceTreeQuestionDirectory(const QString& root, const QString& module, const QString& displayId,
                                    const QString& kind, int number) {
    // Unlike the cache layout, the number is not zero-padded and the kind comes before it:
    // root/tests/reading/test3/assets/image/q7.
    return root + QStringLiteral("/tests/") + module + u'/' + displayId + QStringLiteral("/assets/") +
           mediaKindDirectory(kind) + QStringLiteral("/q") + QString::number(number);
}

// The first listed file whose safe name equals `expectedSafeName`.
std::optional<QString> matchBySafeName(const QFileInfoList& files, const QString& expectedSafeName) {
    for (const QFileInfo& file : files) {
        // Comparing normalised names lets "Pic 1.PNG" on disk match an expected "pic-1.png".
        if (safeMediaFileName(file.fileName()) == expectedSafeName) {
            return file.absoluteFilePath();
        }
    }
    return std::nullopt;
}

bool looksLikeCloneRoot(const QString& root) {
    // Requires tests/ with a listening or reading subfolder, the two modules moduleFromPaperId can
    // produce.
    return directoryExists(root) && directoryExists(root + QStringLiteral("/tests")) &&
           (directoryExists(root + QStringLiteral("/tests/listening")) ||
            directoryExists(root + QStringLiteral("/tests/reading")));
}

// "q" followed by decimal digits and nothing else; the digits as a number.
std::optional<int> parseQuestionNumber(const QString& label) {
    // The pattern is anchored, so "q07" gives 7 while "Q7" and "q7a" fail. toInt's ok flag rejects
    // digit runs too long for an int.
    static const QRegularExpression pattern(QStringLiteral("^q([0-9]+)$"));
    const auto match = pattern.match(label);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const int number = match.captured(1).toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

void log(const QString& line) {
    qCDebug(lcMedia).noquote() << line;
}

}  // namespace

QString safeMediaFileName(const QString& name) {
    // The name is trimmed and lowered, and each run of characters outside [a-z0-9._-] becomes one
    // "-", with literal hyphens merging too. "My File (2).MP3" gives "my-file-2-.mp3".
    const QString lowered = name.trimmed().toLower();
    QString safe;
    safe.reserve(lowered.size());
    for (const QChar c : lowered) {
        const bool kept =
            (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'_' || c == u'-';
        const QChar next = kept ? c : QChar(u'-');
        if (next == u'-' && safe.endsWith(u'-')) {
            continue;
        }
        safe.append(next);
    }
    // Only an empty or blank name ends up with nothing, and it gives "file.bin".
    return safe.isEmpty() ? QStringLiteral("file.bin") : safe;
}

std::optional<QString> findMediaSourceRoot() {
    SourceRootSetting& setting = sourceRootSetting();
    if (setting.decided) {
        return setting.root;
    }
    // The record is marked decided before the check, so a blank or invalid setting also stays
    // final until the next override.
    setting.decided = true;
    const QString configured = setting.configured.trimmed();
    if (configured.isEmpty()) {
        return setting.root;
    }
    // A relative setting is resolved against the current working directory.
    const QString absolute = QDir(configured).absolutePath();
    if (looksLikeCloneRoot(absolute)) {
        setting.root = absolute;
        log("sourceRoot using configured root -> " + absolute);
    } else {
        log("sourceRoot configured root invalid -> " + absolute);
    }
    return setting.root;
}

void overrideConfiguredMediaSourceRoot(const QString& configured) {
    SourceRootSetting& setting = sourceRootSetting();
    setting.configured = configured;
    setting.decided = false;
    // Clearing decided makes the next findMediaSourceRoot validate the new value.
    setting.root.reset();
}

QString normalizeLocalFilePath(const QString& reference, PathPlatform platform) {
    if (!reference.startsWith(QLatin1String("file://"))) {
        return reference;
    }
    const QString native = nativePathFromFileUrl(reference, platform);
    // When nativePathFromFileUrl yields nothing, the URL text is kept.
    return native.isEmpty() ? reference : native;
}

bool isLocalFileReference(const QString& reference) {
    const QString trimmed = reference.trimmed();
    if (trimmed.isEmpty()) {
        return false;
    }
    // Only the prefix and the shape of an absolute path are checked; the file need not exist.
    return trimmed.startsWith(QLatin1String("file://")) || isAbsolutePath(trimmed);
}

QString resolveDesktopMediaFilePath(const QString& reference, const QString& kind) {
    const QString ref = reference.trimmed();
    if (ref.isEmpty()) {
        log("resolveDesktopMediaFilePath empty ref kind=" + kind);
        return QString();
    }
    if (ref.startsWith(QLatin1String("file://"))) {
        return normalizeLocalFilePath(ref);
    }
    if (isAbsolutePath(ref)) {
        return ref;
    }
    const QUrl url(ref, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    // Only http and https are mapped, compared after lower-casing. Other schemes and relative
    // texts end here.
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        log("resolveDesktopMediaFilePath non-url ref=" + ref);
        return QString();
    }
    QStringList segments;
    for (const QString& raw : url.path(QUrl::FullyEncoded).split(u'/')) {
        const QString decoded = QUrl::fromPercentEncoding(raw.toUtf8());
        // Empty segments from doubled or leading slashes are dropped, so the offsets after "tcf"
        // count real segments.
        if (!decoded.trimmed().isEmpty()) {
            segments.append(decoded);
        }
    }
    const qsizetype tcf = segments.indexOf(QStringLiteral("tcf"));
    // Six segments must follow "tcf": "/x/tcf/v1/reading/test3/q7/image/a.png" has exactly six,
    // and further trailing segments are ignored.
    if (tcf < 0 || segments.size() - tcf - 1 < 6) {
        log("resolveDesktopMediaFilePath unsupported URL segments ref=" + ref);
        return QString();
    }
    if (segments.at(tcf + 1) != QLatin1String("v1")) {
        log("resolveDesktopMediaFilePath unsupported version ref=" + ref);
        return QString();
    }
    const QString module = segments.at(tcf + 2);
    const QString displayId = segments.at(tcf + 3);
    const QString label = segments.at(tcf + 4);
    const QString kindSegment = segments.at(tcf + 5);
    // The segment was already decoded once above; safeDecode handles a second layer and leaves an
    // invalid one as it is.
    const QString fileName = safeDecode(segments.at(tcf + 6));
    // The kind segment must equal the requested kind exactly, so "Image" does not match "image".
    if (kindSegment != kind) {
        log("resolveDesktopMediaFilePath mediaKind mismatch expected=" + kind + " actual=" + kindSegment +
            " ref=" + ref);
        return QString();
    }
    const std::optional<int> number = parseQuestionNumber(label);
    if (!number) {
        log("resolveDesktopMediaFilePath invalid question label=" + label + " ref=" + ref);
        return QString();
    }
    const std::optional<QString> root = findMediaSourceRoot();
    if (!root) {
        log("resolveDesktopMediaFilePath sourceRoot not found ref=" + ref);
        return QString();
    }
    // Module and display id are taken from the URL as written, not lowered as in the paper-id
    // route.
    const QString directory = sourceTreeQuestionDirectory(*root, module, displayId, kind, *number);
    if (!directoryExists(directory)) {
        log("resolveDesktopMediaFilePath dir missing path=" + directory);
        return QString();
    }
    const QFileInfoList files = listFiles(directory);
    if (files.isEmpty()) {
        log("resolveDesktopMediaFilePath no files path=" + directory);
        return QString();
    }
    if (const auto matched = matchBySafeName(files, safeMediaFileName(fileName))) {
        log("resolveDesktopMediaFilePath matched kind=" + kind + " ref=" + ref + " -> " + *matched);
        return *matched;
    }
    // A directory with files but no name match still yields its first file, not an empty result.
    const QString first = files.first().absoluteFilePath();
    log("resolveDesktopMediaFilePath fallback-first kind=" + kind + " ref=" + ref + " -> " + first);
    return first;
}

QString resolveDesktopMediaFilePathByQuestion(const QString& kind, const QString& paperId, int questionNumber,
                                              const QString& reference) {
    const QString number = QString::number(questionNumber);
    log("resolveByQuestion start kind=" + kind + " paperId=" + paperId + " q=" + number +
        " ref=" + reference);

    // The cache is tried first and accepted only when the file exists. A blank root or an id
    // without a display id gives an empty path, which skips it.
    const QString cached = desktopMediaCacheFilePathByQuestion(kind, paperId, questionNumber, reference);
    if (!cached.isEmpty() && QFileInfo(cached).isFile()) {
        log("resolveByQuestion used media cache -> " + cached);
        return cached;
    }
    // A local path is returned here without checking that it exists; only the URL form looks at
    // the disk.
    const QString byReference = resolveDesktopMediaFilePath(reference, kind);
    if (!byReference.isEmpty()) {
        log("resolveByQuestion used byReference -> " + byReference);
        return byReference;
    }
    // This point is also reached when the reference was blank or an unsupported URL. The paper-id
    // route needs a question number of at least 1.
    if (questionNumber < 1) {
        log("resolveByQuestion invalid questionNumber=" + number);
        return QString();
    }
    const QString displayId = displayIdFromPaperId(paperId);
    if (displayId.isEmpty()) {
        log("resolveByQuestion cannot parse displayId paperId=" + paperId);
        return QString();
    }
    const std::optional<QString> root = findMediaSourceRoot();
    if (!root) {
        log("resolveByQuestion sourceRoot not found paperId=" + paperId + " q=" + number);
        return QString();
    }
    const QString directory =
        sourceTreeQuestionDirectory(*root, moduleFromPaperId(paperId), displayId, kind, questionNumber);
    if (!directoryExists(directory)) {
        log("resolveByQuestion dir missing path=" + directory);
        return QString();
    }
    const QFileInfoList files = listFiles(directory);
    if (files.isEmpty()) {
        log("resolveByQuestion no files path=" + directory);
        return QString();
    }
    // The expected name is cut from the whole decoded reference at either slash, so a Windows or
    // relative reference still yields its file name.
    const QString expected = lastPathPart(safeDecode(reference));
    // A blank reference gives no expected name, so matching is skipped and the first file is
    // taken.
    if (!expected.isEmpty()) {
        const QString expectedSafe = safeMediaFileName(expected);
        if (const auto matched = matchBySafeName(files, expectedSafe)) {
            log("resolveByQuestion matched expected=" + expectedSafe + " -> " + *matched);
            return *matched;
        }
    }
    // Directory listing order decides which file this is when no name matched.
    const QString first = files.first().absoluteFilePath();
    log("resolveByQuestion fallback-first -> " + first);
    return first;
}

}  // namespace vantor
