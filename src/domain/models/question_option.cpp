/*
 * Reads an answer choice from a paper's JSON and serves its per-language text and reason, passing
 * each through the content guard.
 */
#include "domain/models/question_option.h"

#include "core/utils/localized_content_guard.h"

namespace vantor {

namespace {

// Trims first so a whitespace-only value counts as missing; the guard then rejects text it judges
// not to be in `language`, and either case yields empty.
QString sanitizeOptionText(const QString& stored, const QString& language) {
    const QString text = stored.trimmed();
    if (text.isEmpty() || LocalizedContentGuard::looksWrongLanguage(text, language)) {
        return QString();
    }
    return text;
}

}  // namespace

QuestionOption QuestionOption::fromJson(const Json& object) {
    QuestionOption option;
    // Each field takes the first alias present, so "option_key" is read only when "key" is absent.
    option.key = json::textForm(json::findFirst(object, {"key", "option_key"}));
    option.text = json::textForm(json::findFirst(object, {"text", "option_text"}));
    option.isCorrect = json::isTrue(json::find(object, "is_correct"));
    option.textTranslations = json::languageTextMap(
        json::findFirst(object, {"text_i18n", "translations", "option_text_translations"}));
    option.reasonTranslations = json::languageTextMap(
        json::findFirst(object, {"reason_md_i18n", "reason_translations", "option_reason_i18n"}));
    return option;
}

QString QuestionOption::textForExact(const QString& language) const {
    return sanitizeOptionText(textTranslations.value(language), language);
}

QString QuestionOption::reasonForExact(const QString& language) const {
    return sanitizeOptionText(reasonTranslations.value(language), language);
}

}  // namespace vantor
