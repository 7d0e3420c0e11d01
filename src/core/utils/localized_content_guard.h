#pragma once

#include <QString>

namespace vantor {

// Decides, by counting the characters of each script, whether a translation
// from a content file may be shown. A rejected translation becomes the empty
// text, so callers fall back exactly as if it did not exist. Lengths are
// counted in code points, not UTF-16 units.
class LocalizedContentGuard {
public:
    // The trimmed translation, or the empty text when it is in the wrong
    // script for `language` or far shorter than a long multi-sentence source.
    static QString sanitizeLineTranslation(const QString& translation, const QString& language,
                                           const QString& source);

    // True when the text is not written in the script that the language needs.
    static bool looksWrongLanguage(const QString& text, const QString& language);

    // True when the translation is far shorter than a long, multi-sentence source.
    static bool looksSeverelyTruncated(const QString& language, const QString& source,
                                       const QString& translation);
};

}  // namespace vantor
