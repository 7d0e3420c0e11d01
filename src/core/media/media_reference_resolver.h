#pragma once

#include "core/media/path_platform.h"

#include <QString>
#include <optional>

namespace vantor {

// A question's media reference (a web address in the canonical media URL
// shape, a local path, a file: URL or a bare file name) turned into a local
// file. Every resolver returns the empty text on failure and writes one
// "vantor.media" debug line per outcome.

// The resolver all callers use: the cached bundle copy first, then the
// reference itself, then the question's folder in the content source tree.
QString resolveDesktopMediaFilePathByQuestion(const QString& kind, const QString& paperId, int questionNumber,
                                              const QString& reference);

// A local path for the reference alone: a file: URL or absolute path as is
// (not checked for existence), a canonical media URL through the source tree.
QString resolveDesktopMediaFilePath(const QString& reference, const QString& kind);

// The native path of a "file://" reference; any other text unchanged.
QString normalizeLocalFilePath(const QString& reference, PathPlatform platform = hostPathPlatform());

// True for a "file://" reference or an absolute path ("/...", "C:\...", "C:/...").
bool isLocalFileReference(const QString& reference);

// The lower-case comparison form of a file name: every character outside
// a-z, 0-9, ".", "_" and "-" becomes "-", runs of "-" collapse, and an empty
// result is "file.bin".
QString safeMediaFileName(const QString& name);

// The content source tree, decided by the first call and kept for the life of
// the process; none when the configured root is empty or is no content tree.
std::optional<QString> findMediaSourceRoot();

// Replaces the build-time source root setting. For tests; call before the
// first resolution.
void overrideConfiguredMediaSourceRoot(const QString& configured);

}  // namespace vantor
