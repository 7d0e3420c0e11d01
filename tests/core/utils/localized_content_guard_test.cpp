/*
 * Pins the thresholds of LocalizedContentGuard. looksWrongLanguage weighs Han or Arabic characters
 * against Latin letters for zh and ar, and judges the share of such characters for en and es; fr
 * and other codes are never flagged. looksSeverelyTruncated flags a translation that is much
 * shorter than a long source with several sentence breaks, using a limit per language.
 * sanitizeLineTranslation trims a line and returns an empty string when either check fails. mix()
 * and source() build the inputs, so each count in a case name is exact.
 */
#include "core/utils/localized_content_guard.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

// A text of `script` characters (taken from `scriptChar`), `latin` letters and
// `padding` digits; digits belong to no class, so each count is exact.
QString mix(QChar scriptChar, int script, int latin, int padding = 0) {
    return QString(script, scriptChar) + QString(latin, QLatin1Char('a')) +
           QString(padding, QLatin1Char('7'));
}

const QChar kHan(0x4E2D);     // 中
const QChar kArabic(0x0639);  // ع

struct WrongLanguageCase {
    const char* name;
    QString text;
    const char* language;
    bool expected;
};
void PrintTo(const WrongLanguageCase& c, std::ostream* os) {
    *os << c.name;
}

class LooksWrongLanguageTest : public ::testing::TestWithParam<WrongLanguageCase> {};

TEST_P(LooksWrongLanguageTest, AppliesThresholds) {
    const auto& c = GetParam();
    EXPECT_EQ(LocalizedContentGuard::looksWrongLanguage(c.text, QString::fromUtf8(c.language)), c.expected)
        << c.name;
}

// For zh, 8 Latin letters with no Han flag the text. With 2 Han the limit falls between 21 and 22
// letters, and with 10 Han between 53 and 54. ar is stricter, flagging at 18 beside 2 Arabic and
// at 51 beside 10. For en and es, 3 foreign-script characters out of 25 code points flag the text,
// but 3 out of 26 do not. The language code is trimmed and lower-cased.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, LooksWrongLanguageTest,
    ::testing::Values(WrongLanguageCase{"zh_no_han_7_latin", mix(kHan, 0, 7), "zh", false},
                      WrongLanguageCase{"zh_no_han_8_latin", mix(kHan, 0, 8), "zh", true},
                      WrongLanguageCase{"zh_2_han_21_latin", mix(kHan, 2, 21), "zh", false},
                      WrongLanguageCase{"zh_2_han_22_latin", mix(kHan, 2, 22), "zh", true},
                      WrongLanguageCase{"zh_10_han_53_latin", mix(kHan, 10, 53), "zh", false},
                      WrongLanguageCase{"zh_10_han_54_latin", mix(kHan, 10, 54), "zh", true},
                      WrongLanguageCase{"ar_no_arabic_8_latin", mix(kArabic, 0, 8), "ar", true},
                      WrongLanguageCase{"ar_2_arabic_17_latin", mix(kArabic, 2, 17), "ar", false},
                      WrongLanguageCase{"ar_2_arabic_18_latin", mix(kArabic, 2, 18), "ar", true},
                      WrongLanguageCase{"ar_10_arabic_50_latin", mix(kArabic, 10, 50), "ar", false},
                      WrongLanguageCase{"ar_10_arabic_51_latin", mix(kArabic, 10, 51), "ar", true},
                      WrongLanguageCase{"en_3_han_of_25", mix(kHan, 3, 10, 12), "en", true},
                      WrongLanguageCase{"en_3_han_of_26", mix(kHan, 3, 10, 13), "en", false},
                      WrongLanguageCase{"en_2_han_of_2", mix(kHan, 2, 0), "en", false},
                      WrongLanguageCase{"es_3_arabic_of_25", mix(kArabic, 3, 0, 22), "es", true},
                      WrongLanguageCase{"en_latin_only", mix(kHan, 0, 60), "en", false},
                      WrongLanguageCase{"fr_never", mix(kHan, 0, 60), "fr", false},
                      WrongLanguageCase{"unknown_code_never", mix(kHan, 30, 0), "de", false},
                      WrongLanguageCase{"code_trimmed_and_lowered", mix(kHan, 0, 8), "  ZH ", true},
                      WrongLanguageCase{"blank_text", QStringLiteral("   "), "zh", false},
                      // Surrounding blanks do not count towards the code points.
                      WrongLanguageCase{"en_trimmed_before_counting",
                                        QStringLiteral("   ") + mix(kHan, 3, 10, 12), "en", true},
                      // A character outside the basic plane is one code point, not two.
                      WrongLanguageCase{"en_astral_counts_once",
                                        mix(kHan, 3, 10, 11) + QString::fromUcs4(U"\U0001F600"), "en", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A source of `length` code points holding `breaks` full stops.
QString source(int length, int breaks, QChar breakChar = QLatin1Char('.')) {
    // Breaks go at positions 10, 30, 50 and so on, so length must exceed 10 + 20 × (breaks − 1).
    // For example, 200 with 2 breaks puts them at 10 and 30.
    QString text(length, QLatin1Char('x'));
    for (int i = 0; i < breaks; ++i) {
        text[10 + i * 20] = breakChar;
    }
    return text;
}

struct TruncationCase {
    const char* name;
    QString source;
    int translationLength;
    const char* language;
    bool expected;
};
void PrintTo(const TruncationCase& c, std::ostream* os) {
    *os << c.name;
}

class LooksSeverelyTruncatedTest : public ::testing::TestWithParam<TruncationCase> {};

TEST_P(LooksSeverelyTruncatedTest, ComparesLengths) {
    const auto& c = GetParam();
    // The translation is all Han, so the script check never interferes and only its length varies.
    const QString translation(c.translationLength, kHan);
    EXPECT_EQ(
        LocalizedContentGuard::looksSeverelyTruncated(QString::fromUtf8(c.language), c.source, translation),
        c.expected);
}

// Against a 200-point source with two breaks, zh flags translations below 44 characters, ar below
// 48 and en below 60, and fr behaves like en. One full stop plus a comma is never flagged, and a
// full-width 。 counts as a break. A 119-point source is too short to judge while 120 is not, and
// an empty translation is never flagged.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, LooksSeverelyTruncatedTest,
    ::testing::Values(TruncationCase{"zh_43_of_200", source(200, 2), 43, "zh", true},
                      TruncationCase{"zh_44_of_200", source(200, 2), 44, "zh", false},
                      TruncationCase{"ar_47_of_200", source(200, 2), 47, "ar", true},
                      TruncationCase{"ar_48_of_200", source(200, 2), 48, "ar", false},
                      TruncationCase{"en_59_of_200", source(200, 2), 59, "en", true},
                      TruncationCase{"en_60_of_200", source(200, 2), 60, "en", false},
                      TruncationCase{"fr_uses_030", source(200, 2), 59, "fr", true},
                      TruncationCase{"one_break_only", source(200, 1) + QStringLiteral(","), 1, "zh", false},
                      TruncationCase{"full_width_breaks", source(200, 2, QChar(0x3002)), 43, "zh", true},
                      TruncationCase{"source_119", source(119, 3), 1, "zh", false},
                      TruncationCase{"source_120", source(120, 3), 1, "zh", true},
                      TruncationCase{"empty_translation", source(200, 2), 0, "zh", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SanitizeLineTranslationTest, TrimsOrRejects) {
    const QString longSource = source(200, 2);
    // A blank translation gives an empty string.
    EXPECT_EQ(LocalizedContentGuard::sanitizeLineTranslation(QStringLiteral("  \t "), QStringLiteral("zh"),
                                                             longSource),
              QString());
    // The text is only trimmed: Latin text passes the en script check, and an 8-point source is
    // too short to be judged truncated.
    EXPECT_EQ(LocalizedContentGuard::sanitizeLineTranslation(
                  QStringLiteral("  Bonjour  "), QStringLiteral("en"), QStringLiteral("Bonjour.")),
              QStringLiteral("Bonjour"));
    // Wrong script for Chinese.
    EXPECT_EQ(LocalizedContentGuard::sanitizeLineTranslation(QStringLiteral("untranslated"),
                                                             QStringLiteral("zh"), QStringLiteral("x")),
              QString());
    // Right script but a fraction of a long source.
    EXPECT_EQ(
        LocalizedContentGuard::sanitizeLineTranslation(QString(43, kHan), QStringLiteral("zh"), longSource),
        QString());
    // 44 Han characters meet the zh length limit, and the trailing blank is trimmed from the
    // result.
    EXPECT_EQ(LocalizedContentGuard::sanitizeLineTranslation(QString(44, kHan) + QStringLiteral(" "),
                                                             QStringLiteral("zh"), longSource),
              QString(44, kHan));
}

}  // namespace
}  // namespace vantor
