/*
 * Checks LanguageSupport's handling of language codes. It normalises codes, picks a display
 * language from system locales, turns locale names into codes, gives labels and fallback chains,
 * and resolves localized text from a map. Codes are trimmed and lowercased before they are checked
 * against the supported display languages, and English is the final fallback.
 */
#include "core/i18n/language_support.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}

TEST(LanguageSupportTest, NormalizeDisplayLanguage) {
    // Trims and lowercases the code, then returns the given default for any unsupported code. "fr"
    // and "zh-CN" are unsupported, so the region is not stripped here.
    const struct {
        const char* raw;
        const char* defaultLanguage;
        const char* expected;
    } cases[] = {
        {" ZH ", "en", "zh"},  {"ar", "en", "ar"}, {"fr", "en", "en"},
        {"", "zh", "zh"},      {"pt", "xx", "xx"},  // the default itself is not validated
        {"zh-CN", "es", "es"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LanguageSupport::normalizeDisplayLanguage(s(c.raw), s(c.defaultLanguage)), s(c.expected))
            << c.raw;
    }
    // With no default given, the result is English.
    EXPECT_EQ(LanguageSupport::normalizeDisplayLanguage(QStringLiteral("de")), QStringLiteral("en"));
}

TEST(LanguageSupportTest, ResolvesSystemLocalesInOrder) {
    // The first supported code in list order wins after normalising, so "pt" is skipped for "es".
    // With no supported code, or an empty list, the result is "en".
    EXPECT_EQ(LanguageSupport::resolveDisplayLanguageFromSystemLocales({"pt", "es", "zh"}),
              QStringLiteral("es"));
    EXPECT_EQ(LanguageSupport::resolveDisplayLanguageFromSystemLocales({"fr", " ZH "}), QStringLiteral("zh"));
    EXPECT_EQ(LanguageSupport::resolveDisplayLanguageFromSystemLocales({"fr"}), QStringLiteral("en"));
    EXPECT_EQ(LanguageSupport::resolveDisplayLanguageFromSystemLocales({}), QStringLiteral("en"));
}

TEST(LanguageSupportTest, LocaleNamesBecomeLanguageCodes) {
    // Script and region parts after '-' or '_' are dropped, and the old code "iw" becomes "he".
    EXPECT_EQ(LanguageSupport::languageCodesOfLocaleNames(
                  {"zh-Hans-CN", "zh-Hant-TW", "zh_HK", "pt-BR", "ar-EG", "en", "iw-IL"}),
              QStringList({"zh", "zh", "zh", "pt", "ar", "en", "he"}));
    // Whatever the machine's locales, the first start lands on a display language.
    EXPECT_TRUE(LanguageSupport::supportedDisplayLanguages().contains(
        LanguageSupport::defaultDisplayLanguageForCurrentPlatform()));
}

TEST(LanguageSupportTest, LanguageLabels) {
    // Labels exist for some codes that are not display languages, such as "fr". An unknown code
    // shows uppercased, and "FR" has no label because lookup is case-sensitive.
    EXPECT_EQ(LanguageSupport::languageLabel(QStringLiteral("fr")), s("Français"));
    EXPECT_EQ(LanguageSupport::languageLabel(QStringLiteral("zh")), s("中文"));
    EXPECT_EQ(LanguageSupport::languageLabel(QStringLiteral("ar")), s("العربية"));
    EXPECT_EQ(LanguageSupport::languageLabel(QStringLiteral("de")), QStringLiteral("DE"));
    EXPECT_EQ(LanguageSupport::languageLabel(QStringLiteral("FR")), QStringLiteral("FR"));
}

TEST(LanguageSupportTest, FallbackChain) {
    // The chain is the normalised code then English, just English for English. For an unsupported
    // code it is English alone.
    EXPECT_EQ(LanguageSupport::fallbackChain(QStringLiteral("zh")), QStringList({"zh", "en"}));
    EXPECT_EQ(LanguageSupport::fallbackChain(QStringLiteral("en")), QStringList({"en"}));
    EXPECT_EQ(LanguageSupport::fallbackChain(QStringLiteral("fr")), QStringList({"en"}));
    EXPECT_EQ(LanguageSupport::fallbackChain(QStringLiteral(" AR")), QStringList({"ar", "en"}));
}

TEST(LanguageSupportTest, ResolveLocalizedText) {
    // Only codes on the fallback chain are looked up, so for "fr" the French entry is ignored.
    // Blank entries are skipped and found text is trimmed, but the fallback is returned exactly as
    // passed.
    const LanguageTextMap frenchAndEnglish{{"fr", "Bonjour"}, {"en", "Hello"}};
    EXPECT_EQ(LanguageSupport::resolveLocalizedText(frenchAndEnglish, "fr", "fallback"),
              QStringLiteral("Hello"));
    EXPECT_EQ(LanguageSupport::resolveLocalizedText({{"fr", "Bonjour"}}, "fr", " fallback "),
              QStringLiteral(" fallback "));
    EXPECT_EQ(LanguageSupport::resolveLocalizedText({{"zh", "   "}, {"en", "  Hello "}}, "zh", "x"),
              QStringLiteral("Hello"));
    EXPECT_EQ(LanguageSupport::resolveLocalizedText({{"zh", s(" 你好 ")}, {"en", "Hello"}}, "zh", "x"),
              s("你好"));
    EXPECT_EQ(LanguageSupport::resolveLocalizedText({}, "zh", "  as passed "),
              QStringLiteral("  as passed "));
}

}  // namespace
}  // namespace vantor
