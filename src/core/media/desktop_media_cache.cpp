/*
 * Maps the media references of exam questions to file locations in a per-user cache. Helpers pull
 * the module, the "testN" display id and a decoded file name out of paper ids and references.
 * These parts make up the relative path {module}/{id}/qNN/{kind}/{name}. The cache root is
 * computed once by ensureRootNow, under the override directory if one was set beforehand, and kept
 * in process-wide state. desktopMediaCacheFilePathByQuestion returns empty until that has
 * happened, so ensureDesktopMediaCacheRoot must be awaited first.
 */
#include "core/media/desktop_media_cache.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace vantor {

namespace {

// Both are written once per process, on the UI thread.
QString& cachedRoot() {
    static QString root;
    return root;
}

QString& supportDirectoryOverride() {
    static QString directory;
    return directory;
}

bool isHexDigit(QChar c) {
    // ASCII hex digits only, the characters percent-encoding uses.
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

}  // namespace

QString mediaKindDirectory(const QString& kind) {
    return kind == QLatin1String("image") ? QStringLiteral("image") : QStringLiteral("audio");
}

QString displayIdFromPaperId(const QString& paperId) {
    // Static, so the pattern is compiled once. It is unanchored, so the first "test" plus digits
    // anywhere in the id is taken.
    static const QRegularExpression pattern(QStringLiteral("test[0-9]+"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(paperId.trimmed());
    return match.hasMatch() ? match.captured(0).toLower() : QString();
}

QString moduleFromPaperId(const QString& paperId) {
    const QString lowered = paperId.trimmed().toLower();
    // The test runs on the lowered id, so "RDG-" and "Reading" count too. Every other id, an empty
    // one included, goes to listening.
    return lowered.contains(QLatin1String("rdg-")) || lowered.contains(QLatin1String("reading"))
               ? QStringLiteral("reading")
               : QStringLiteral("listening");
}

QString safeDecode(const QString& text) {
    if (!text.contains(u'%')) {
        return text;
    }
    // Every "%" must be followed by two hex digits, so "100%", "%4" at the end, or "%zz" returns
    // the text unchanged.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'%' &&
            (i + 2 >= text.size() || !isHexDigit(text.at(i + 1)) || !isHexDigit(text.at(i + 2)))) {
            return text;
        }
    }
    const QByteArray bytes = QByteArray::fromPercentEncoding(text.toUtf8());
    QString decoded = QString::fromUtf8(bytes);
    // Bytes that are not UTF-8 come back as replacement characters.
    if (decoded.contains(QChar::ReplacementCharacter) && !text.contains(QChar::ReplacementCharacter)) {
        return text;
    }
    return decoded;
}

QString mediaReferenceBaseName(const QString& reference) {
    QString text = reference.trimmed();
    if (text.isEmpty()) {
        return QString();
    }
    // The query is cut before URL parsing, so "a.mp3?v=2" gives "a.mp3".
    const qsizetype query = text.indexOf(u'?');
    if (query >= 0) {
        text.truncate(query);
    }
    // A backslash is no URI character: such a text is a Windows path.
    if (!text.contains(u'\\')) {
        const QUrl url(text, QUrl::TolerantMode);
        const QString path = url.path(QUrl::FullyEncoded);
        if (url.isValid() && !path.isEmpty()) {
            // lastIndexOf gives -1 for a path without "/", so mid(0) keeps the whole path.
            const QString segment = path.mid(path.lastIndexOf(u'/') + 1);
            // The segment is decoded by QUrl and then again by safeDecode, so "a%2520.mp3" ends as
            // "a .mp3".
            return safeDecode(QUrl::fromPercentEncoding(segment.toUtf8()));
        }
    }
    // Windows paths, and texts QUrl does not accept, fall through to here. "C:\media\a.mp3" gives
    // "a.mp3", and a text without any separator comes back whole.
    text.replace(u'\\', u'/');
    return text.mid(text.lastIndexOf(u'/') + 1);
}

namespace {

QString ensureRootNow() {
    // A root already computed is reused, so the override has effect only before the first call.
    if (!cachedRoot().trimmed().isEmpty()) {
        return cachedRoot();
    }
    // The local (not roaming) data directory: the bundle is large and
    // belongs to this machine.
    const QString support = supportDirectoryOverride().isEmpty()
                                ? QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                                : supportDirectoryOverride();
    const QString path = support + QStringLiteral("/media_bundle");
    QDir dir(path);
    if (!dir.exists()) {
        QDir().mkpath(path);
    }
    // absolutePath makes a relative override absolute before it is kept.
    cachedRoot() = dir.absolutePath();
    return cachedRoot();
}

}  // namespace

QCoro::Task<QString> ensureDesktopMediaCacheRoot() {
    // The work is synchronous; the coroutine form only lets callers await it.
    co_return ensureRootNow();
}

QString desktopMediaCacheRoot() {
    return cachedRoot();
}

QString desktopMediaCacheRelativePathByQuestion(const QString& kind, const QString& paperId,
                                                int questionNumber, const QString& reference) {
    const QString displayId = displayIdFromPaperId(paperId);
    if (displayId.isEmpty() || questionNumber < 1) {
        return QString();
    }
    const QString baseName = mediaReferenceBaseName(reference);
    if (baseName.isEmpty()) {
        return QString();
    }
    return moduleFromPaperId(paperId) + u'/' + displayId + QStringLiteral("/q") +
           QStringLiteral("%1").arg(questionNumber, 2, 10, QLatin1Char('0')) + u'/' +
           mediaKindDirectory(kind) + u'/' + baseName;
}

QString desktopMediaCacheFilePathByQuestion(const QString& kind, const QString& paperId, int questionNumber,
                                            const QString& reference) {
    const QString root = cachedRoot();
    // A blank root means ensureDesktopMediaCacheRoot has not run yet in this process.
    if (root.trimmed().isEmpty()) {
        return QString();
    }
    const QString relative =
        desktopMediaCacheRelativePathByQuestion(kind, paperId, questionNumber, reference);
    return relative.isEmpty() ? QString() : root + u'/' + relative;
}

void overrideMediaApplicationSupportDirectory(const QString& directory) {
    supportDirectoryOverride() = directory;
}

}  // namespace vantor
