#pragma once

#include <qcoro/qcorotask.h>
#include <QString>

namespace vantor {

// The directory name a media kind selects: "image" for "image", "audio" for
// every other kind.
QString mediaKindDirectory(const QString& kind);

// "test" plus digits found (ignoring case) in the trimmed paper id, in lower
// case ("RDG-Test12" gives "test12"); empty when there is none.
QString displayIdFromPaperId(const QString& paperId);

// "reading" when the paper id mentions "rdg-" or "reading", else "listening".
QString moduleFromPaperId(const QString& paperId);

// Percent-decodes text; returns it unchanged when it is not valid
// percent-encoding (a stray "%", or bytes that are not UTF-8).
QString safeDecode(const QString& text);

// The file name a media reference ends in, as stored in the cache: the last
// path segment without query, decoded. Empty for an empty reference.
QString mediaReferenceBaseName(const QString& reference);

// The per-user media cache root ("media_bundle" in the application's local
// data directory), created with its parents if missing. Computed once per
// process and then kept.
QCoro::Task<QString> ensureDesktopMediaCacheRoot();

// The kept cache root; empty before the first ensureDesktopMediaCacheRoot().
QString desktopMediaCacheRoot();

// {module}/{display id}/q{NN}/{kind}/{file name} below the cache root, or
// empty when the paper id has no display id, the number is below 1 or the
// reference has no file name.
QString desktopMediaCacheRelativePathByQuestion(const QString& kind, const QString& paperId,
                                                int questionNumber, const QString& reference);

// The cache root joined with the relative path by "/"; empty while the root
// is unknown or the relative path is empty. Does not look at the disk.
QString desktopMediaCacheFilePathByQuestion(const QString& kind, const QString& paperId, int questionNumber,
                                            const QString& reference);

// Replaces the per-user data directory under which the cache root is made.
// For tests, which must not share one cache; call before the root is first
// ensured.
void overrideMediaApplicationSupportDirectory(const QString& directory);

}  // namespace vantor
