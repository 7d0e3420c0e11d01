/*
 * Reads one transcript line and returns its translations after the content guard checks them
 * against the French original.
 */
#include "domain/models/transcript_line.h"

#include "core/utils/localized_content_guard.h"

namespace vantor {

TranscriptLine TranscriptLine::fromJson(const Json& object) {
    TranscriptLine line;
    line.original = json::textForm(json::findFirst(object, {"original", "text"}));
    line.translations = json::languageTextMap(json::findFirst(object, {"translations", "text_i18n"}));
    return line;
}

QString TranscriptLine::translationForExact(const QString& language) const {
    const QString stored = translations.value(language).trimmed();
    // A blank or missing translation returns early without reaching the guard.
    if (stored.isEmpty()) {
        return QString();
    }
    return LocalizedContentGuard::sanitizeLineTranslation(stored, language, original);
}

}  // namespace vantor
