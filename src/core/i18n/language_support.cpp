/*
 * Implements the display-language rules as static functions without state. Normalisation,
 * system-locale resolution and the content fallback chain all test codes against the one list from
 * supportedDisplayLanguages. A system locale list first passes through languageCodesOfLocaleNames
 * and then through resolveDisplayLanguageFromSystemLocales. Translated content is looked up along
 * fallbackChain by resolveLocalizedText.
 */
#include "core/i18n/language_support.h"

#include <QLocale>

namespace vantor {

const QStringList& LanguageSupport::supportedDisplayLanguages() {
    // A function-local static, so the list is built once and the returned reference stays valid
    // for the rest of the program.
    static const QStringList languages{QStringLiteral("en"), QStringLiteral("zh"), QStringLiteral("es"),
                                       QStringLiteral("ar")};
    return languages;
}

QString LanguageSupport::normalizeDisplayLanguage(const QString& raw, const QString& defaultLanguage) {
    const QString code = raw.trimmed().toLower();
    return supportedDisplayLanguages().contains(code) ? code : defaultLanguage;
}

QString LanguageSupport::defaultDisplayLanguageForCurrentPlatform() {
    return resolveDisplayLanguageFromSystemLocales(
        languageCodesOfLocaleNames(QLocale::system().uiLanguages()));
}

QString LanguageSupport::resolveDisplayLanguageFromSystemLocales(const QStringList& languageCodes) {
    for (const QString& raw : languageCodes) {
        const QString code = raw.trimmed().toLower();
        if (supportedDisplayLanguages().contains(code)) {
            return code;
        }
    }
    // An empty list also ends here, so a first start always gets a display language.
    return QStringLiteral("en");
}

QStringList LanguageSupport::languageCodesOfLocaleNames(const QStringList& localeNames) {
    QStringList codes;
    codes.reserve(localeNames.size());
    for (const QString& name : localeNames) {
        // QLocale maps outdated codes ("iw", "in") to their current language,
        // so its code is the one the platform uses today.
        const QLocale::Language language = QLocale(name).language();
        // A name QLocale does not recognise yields C or AnyLanguage. In that case the text before
        // the first "-" or "_" is kept as given, so "xx-YY" gives "xx".
        if (language == QLocale::C || language == QLocale::AnyLanguage) {
            codes.append(name.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0));
        } else {
            codes.append(QLocale::languageToCode(language));
        }
    }
    return codes;
}

QString LanguageSupport::languageLabel(const QString& code) {
    // French, the target language, gets a label even though it is not in the display list.
    if (code == QLatin1String("fr")) {
        return QStringLiteral("Français");
    }
    if (code == QLatin1String("zh")) {
        return QStringLiteral("中文");
    }
    if (code == QLatin1String("en")) {
        return QStringLiteral("English");
    }
    if (code == QLatin1String("es")) {
        return QStringLiteral("Español");
    }
    if (code == QLatin1String("ar")) {
        return QStringLiteral("العربية");
    }
    // An unknown code such as "de" gives "DE".
    return code.toUpper();
}

QStringList LanguageSupport::fallbackChain(const QString& language) {
    // Normalising first means an unknown or padded code such as " DE " yields {"en"}, not a
    // two-entry chain.
    const QString code = normalizeDisplayLanguage(language);
    if (code == QLatin1String("en")) {
        return {code};
    }
    return {code, QStringLiteral("en")};
}

QString LanguageSupport::resolveLocalizedText(const LanguageTextMap& translations, const QString& language,
                                              const QString& fallback) {
    if (translations.isEmpty()) {
        return fallback;
    }
    for (const QString& code : fallbackChain(language)) {
        // A whitespace-only entry trims to empty, so the loop moves on. With language "zh" and
        // only an "en" text, the English text is returned.
        const QString text = translations.value(code).trimmed();
        if (!text.isEmpty()) {
            return text;
        }
    }
    return fallback;
}

}  // namespace vantor
