#pragma once

#include "core/utils/json_reading.h"

#include <QString>
#include <QStringList>

namespace vantor {

// The display-language rules: which languages the interface speaks, how a
// stored or system-reported code becomes one of them, and which translations
// of content to try in which order. Pure functions without state.
class LanguageSupport {
public:
    // "en", "zh", "es", "ar": the order of the display-language selector.
    static const QStringList& supportedDisplayLanguages();

    // The language of the exam content; never a display language.
    static QString targetLanguage() { return QStringLiteral("fr"); }

    // Trimmed and lower-cased when that gives a display language; otherwise
    // `defaultLanguage`, returned as given.
    static QString normalizeDisplayLanguage(const QString& raw,
                                            const QString& defaultLanguage = QStringLiteral("en"));

    // The display language for a first start, from the system's preferred locales.
    static QString defaultDisplayLanguageForCurrentPlatform();

    // The first code (trimmed, lower-cased) that is a display language; "en" when none is.
    static QString resolveDisplayLanguageFromSystemLocales(const QStringList& languageCodes);

    // The language codes of locale names such as "zh-Hans-CN" or "pt_BR", in
    // order; region and script are dropped and outdated codes replaced.
    static QStringList languageCodesOfLocaleNames(const QStringList& localeNames);

    // The language's own name ("Français"); an unknown code in upper case.
    static QString languageLabel(const QString& code);

    // Languages to try for translated content: the normalised language, then
    // "en" unless it is "en".
    static QStringList fallbackChain(const QString& language);

    // The first non-blank entry (trimmed) along the language's fallback chain;
    // `fallback`, untouched, when there is none.
    static QString resolveLocalizedText(const LanguageTextMap& translations, const QString& language,
                                        const QString& fallback);
};

}  // namespace vantor
