/*
 * Specifies how explanation_formatter turns a listening question's stored explanations into the
 * markdown shown to the learner. resolveStructuredExplanationMarkdown picks the explanation stored
 * under the display language. A blank or absent one gives the fallback exactly as passed in. A
 * text with at least two ## sections is shown as written, with its known English headings
 * translated. A loose text, or one in the wrong script, is rebuilt by buildWrappedMarkdown from
 * the correct option, transcript evidence and option list. Option labels come from
 * optionDisplayText, which can also recover them from the transcript through optionFromTranscript.
 */
#include "core/utils/analysis_explanation_formatter.h"

#include "domain/models/listening_question.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

using namespace explanation_formatter;

const QString kFallback =
    QStringLiteral("Explanation is currently unavailable. You can fill it later with the same structure.");

// The key is stored exactly as given, so tests can pass padded or lower-case keys and see them
// normalised in the output.
QuestionOption option(const QString& key, const QString& text, bool correct = false,
                      const LanguageTextMap& translations = {}) {
    QuestionOption o;
    o.key = key;
    o.text = text;
    o.isCorrect = correct;
    o.textTranslations = translations;
    return o;
}

TranscriptLine line(const QString& original, const LanguageTextMap& translations = {}) {
    return TranscriptLine{original, translations};
}

// A small listening question: B is correct and translated, A has a
// translation that only differs in letter case, C has no text at all.
ListeningQuestion sampleQuestion() {
    ListeningQuestion q;
    q.uuid = QStringLiteral("q-1");
    // The expected output shows these keys as A and C, so keys are trimmed and upper-cased before
    // display. A's English text differs from its French text only in case, so it is dropped from
    // the label.
    q.options = {
        option(" a ", QStringLiteral("Au cinéma"), false, {{"en", "au CINÉMA"}}),
        option("B", QStringLiteral("À la gare"), true, {{"en", "At the station"}, {"zh", "在火车站"}}),
        option("c", QString())};
    // The blank second line is skipped, and only the first two non-blank lines, trimmed, become
    // evidence quotes; the third line never appears.
    q.transcript = {line(QStringLiteral("  Le train part à huit heures.  ")), line(QStringLiteral("   ")),
                    line(QStringLiteral("Vous êtes sur le quai deux.")),
                    line(QStringLiteral("Troisième ligne."))};
    return q;
}

TEST(ExplanationFormatter, MissingExplanationGivesTheFallbackUnchanged) {
    ListeningQuestion q = sampleQuestion();
    // Both the zh text (only whitespace) and the missing es entry give the fallback. EN also gives
    // it, even though en holds a two-section text, so the language lookup does not fold case.
    q.explanations = {{"en", "## A\ntext\n## B\ntext"}, {"zh", "   \n  "}};
    const QString fallback = QStringLiteral("  fallback with blanks  ");
    // The fallback keeps its surrounding blanks: it is returned untouched, not trimmed.
    EXPECT_EQ(resolveStructuredExplanationMarkdown("zh", "选项", q, fallback), fallback);
    EXPECT_EQ(resolveStructuredExplanationMarkdown("es", "Opción", q, kFallback), kFallback);
    EXPECT_EQ(resolveStructuredExplanationMarkdown("EN", "Option", q, kFallback), kFallback);
}

TEST(ExplanationFormatter, LooseEnglishExplanationIsWrappedWithItsNotes) {
    ListeningQuestion q = sampleQuestion();
    // A ### line is not a section, so this text counts as loose and gets wrapped.
    q.explanations = {{"en", "  The speaker says the train leaves from platform two.\n### Not a section\n"}};
    // The template lists the correct option with its French and English text, then two evidence
    // quotes, then every option in order. C has no text, so it shows as the option prefix plus its
    // key. The trimmed original text follows under a notes heading, after an extra blank line.
    const QString expected = QStringLiteral(
        "## Correct Answer\n"
        "**B. À la gare / At the station**\n"
        "\n"
        "## Core Evidence (FR)\n"
        "- «Le train part à huit heures.»\n"
        "- «Vous êtes sur le quai deux.»\n"
        "\n"
        "## Why This Is Correct\n"
        "Based on the stem intent and French evidence, this option best matches the question.\n"
        "\n"
        "## Option Elimination\n"
        "- **A**: Can be eliminated: Au cinéma\n"
        "- **B**: Matches the prompt: À la gare / At the station\n"
        "- **C**: Can be eliminated: Option C\n"
        "\n"
        "## Exam Strategy\n"
        "Identify the intent first, then confirm with key French phrases.\n"
        "\n"
        "\n"
        "## Original Notes (Auto-Organized)\n"
        "The speaker says the train leaves from platform two.\n"
        "### Not a section");
    EXPECT_EQ(resolveStructuredExplanationMarkdown("en", "Option", q, kFallback), expected);
}

TEST(ExplanationFormatter, SingleSectionIsWrappedInTheDisplayLanguage) {
    ListeningQuestion q = sampleQuestion();
    q.explanations = {{"zh", "## 解析\n说话人提到火车从二号站台出发。"}};
    const QString result = resolveStructuredExplanationMarkdown("zh", "选项", q, kFallback);
    // Every template string follows the display language, and the prefix argument 选项 is used for
    // C, which has no text.
    EXPECT_TRUE(result.startsWith("## 正确答案\n**B. À la gare / 在火车站**\n")) << result.toStdString();
    EXPECT_TRUE(result.contains("\n- **C**: 可排除： 选项 C\n")) << result.toStdString();
    // One ## section is not enough to count as structured, so even text in the right script is
    // wrapped and kept as the notes.
    EXPECT_TRUE(result.endsWith("## 原始说明（自动整理）\n## 解析\n说话人提到火车从二号站台出发。"))
        << result.toStdString();
}

struct StructuredCase {
    const char* language;
    const char* authored;
    const char* expected;
};

class StructuredExplanation : public testing::TestWithParam<StructuredCase> {};

// Well-formed explanations are shown as written; only the known English
// headings change, as plain substrings.
TEST_P(StructuredExplanation, IsShownWithKnownHeadingsTranslated) {
    const StructuredCase& c = GetParam();
    ListeningQuestion q = sampleQuestion();
    q.explanations = {{QString::fromUtf8(c.language), QString::fromUtf8(c.authored)}};
    EXPECT_EQ(resolveStructuredExplanationMarkdown(QString::fromUtf8(c.language), "Option", q, kFallback),
              QString::fromUtf8(c.expected));
}

// The en text passes unchanged. The es text is trimmed, and only the exact substring '## Correct
// Option' is replaced; '##  Common Trap' has two spaces and stays as it is. The zh headings both
// change. The ar case shows that replacement works on plain substrings: 'Exam StrategySuffix'
// keeps its Suffix after the translated heading.
INSTANTIATE_TEST_SUITE_P(
    Cases, StructuredExplanation,
    testing::Values(
        StructuredCase{"en", "## Correct Option\nB\n## Exam Strategy\nListen.",
                       "## Correct Option\nB\n## Exam Strategy\nListen."},
        StructuredCase{"es", "  ## Correct Option\nB, la estación.\n##  Common Trap\nel cine  ",
                       "## Opción correcta\nB, la estación.\n##  Common Trap\nel cine"},
        StructuredCase{"zh",
                       "## Correct Option\n答案是 B，火车站。\n## Key French Expressions\n« quai » 站台",
                       "## 正确答案\n答案是 B，火车站。\n## 法语关键词\n« quai » 站台"},
        StructuredCase{"ar",
                       "## Common Trap\nالسينما ليست المكان.\n## Exam StrategySuffix\nاستمع إلى المكان.",
                       "## فخ شائع\nالسينما ليست المكان.\n## استراتيجية الامتحانSuffix\nاستمع إلى المكان."}));

TEST(ExplanationFormatter, ThreeNumberSignsDoNotCountAsSections) {
    // A section is a line beginning with ## and then whitespace (a tab works), and at least two
    // are needed. ### lines, an indented ## and a bare ## do not count.
    EXPECT_TRUE(looksStructuredMarkdown("## One\ntext\n##\tTwo"));
    EXPECT_FALSE(looksStructuredMarkdown("## One\n### Two\n### Three"));
    EXPECT_FALSE(looksStructuredMarkdown("## One\n ## Two\n##"));
}

TEST(ExplanationFormatter, WrongScriptChineseIsWrappedWithoutNotesButEnglishIsKept) {
    const QString latin = QStringLiteral(
        "## Answer\nB: the station, as the speaker says.\n## Trap\nThe cinema is mentioned too.");
    ListeningQuestion q = sampleQuestion();
    // The same Latin-script text is stored under four languages. Only zh and ar expect a script of
    // their own, so only those two outputs are rebuilt.
    q.explanations = {{"zh", latin}, {"ar", latin}, {"en", latin}, {"es", latin}};

    const QString zh = resolveStructuredExplanationMarkdown("zh", "选项", q, kFallback);
    EXPECT_TRUE(zh.startsWith("## 正确答案\n")) << zh.toStdString();
    // Wrong-script text is wrapped without a notes section, so the output ends with the strategy
    // text.
    EXPECT_TRUE(zh.endsWith("## 答题策略\n先抓题干核心意图，再用法语原句核对关键动作和逻辑关系。"))
        << zh.toStdString();
    const QString ar = resolveStructuredExplanationMarkdown("ar", "خيار", q, kFallback);
    // None of the English wording may leak into the Arabic output.
    EXPECT_FALSE(ar.contains("cinema")) << ar.toStdString();
    EXPECT_TRUE(ar.endsWith("ابدأ بفهم المقصود، ثم تحقّق عبر العبارات الفرنسية المفتاحية."))
        << ar.toStdString();

    // For en and es the two-section Latin text is in the right script and is returned verbatim.
    EXPECT_EQ(resolveStructuredExplanationMarkdown("en", "Option", q, kFallback), latin);
    EXPECT_EQ(resolveStructuredExplanationMarkdown("es", "Opción", q, kFallback), latin);
    // A blank text is never judged to be in the wrong script.
    EXPECT_FALSE(looksWrongLanguageMarkdown("   ", "zh"));
}

// Translated headings count toward the script: a Chinese text whose known
// English headings became Chinese is no longer in the wrong script.
TEST(ExplanationFormatter, TranslatedHeadingsCountTowardTheScript) {
    const QString text = QStringLiteral("## Correct Option\nB la gare\n## Common Trap\nle cinema");
    ListeningQuestion q = sampleQuestion();
    q.explanations = {{"zh", text}};
    EXPECT_EQ(resolveStructuredExplanationMarkdown("zh", "选项", q, kFallback),
              QStringLiteral("## 正确答案\nB la gare\n## 常见误区\nle cinema"));
}

TEST(ExplanationFormatter, QuestionWithoutTranscriptOptionsOrCorrectKeyUsesPlaceholders) {
    ListeningQuestion q;
    // An empty question gets placeholders: an empty bold label (****), a line saying no quote is
    // available, and a line saying no option text is available.
    const QString bare = buildWrappedMarkdown("en", "Option", q, QString());
    EXPECT_EQ(bare, QStringLiteral(
                        "## Correct Answer\n****\n\n## Core Evidence (FR)\n- No direct quote available.\n\n"
                        "## Why This Is Correct\nBased on the stem intent and French evidence, this "
                        "option best matches the question.\n\n## Option Elimination\n- No option text "
                        "available.\n\n## Exam Strategy\nIdentify the intent first, then confirm with key "
                        "French phrases."));

    q.options = {option("A", "Un"), option("B", "Deux")};
    // No option is marked correct, so the label stays empty and every option is listed as
    // eliminated. The fr output uses the English template strings.
    const QString noCorrect = buildWrappedMarkdown("fr", "Option", q, QString());
    EXPECT_TRUE(noCorrect.contains("\n****\n"));
    EXPECT_TRUE(noCorrect.contains("- **A**: Can be eliminated: Un\n- **B**: Can be eliminated: Deux\n"))
        << noCorrect.toStdString();
}

struct MarkerCase {
    const char* transcriptLine;
    const char* expected;
};

class OptionFromTranscript : public testing::TestWithParam<MarkerCase> {};

TEST_P(OptionFromTranscript, ReadsTheWordsAfterTheKey) {
    ListeningQuestion q;
    q.transcript = {line(QStringLiteral("Bonjour à tous.")),
                    line(QString::fromUtf8(GetParam().transcriptLine))};
    // The first line begins with a capital B inside a word, so it must not match; the key has to
    // stand alone.
    EXPECT_EQ(optionFromTranscript("B", q), QString::fromUtf8(GetParam().expected));
}

// Keys match case-insensitively and the result is trimmed. At most one mark may follow the key,
// and a full-width colon needs a blank after it. A key with nothing after it gives an empty
// string.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionFromTranscript,
    testing::Values(MarkerCase{"B. Il pleut.", "Il pleut."}, MarkerCase{"  b) il pleut  ", "il pleut"},
                    MarkerCase{"B、 Il pleut", "Il pleut"},
                    MarkerCase{"B：Il pleut", ""},  // a mark needs a blank after it
                    MarkerCase{"B ： Il pleut", "Il pleut"}, MarkerCase{"B: Il pleut", "Il pleut"},
                    MarkerCase{"B - Il pleut", "Il pleut"}, MarkerCase{"B Il pleut", "Il pleut"},
                    MarkerCase{"Bonjour, il pleut", ""},  // only the first letter of a word
                    MarkerCase{"B.. Il pleut", ""},       // at most one mark
                    MarkerCase{"B.", ""}));

TEST(ExplanationFormatter, OptionKeysAreMatchedAsTextNotAsPatterns) {
    ListeningQuestion q;
    q.transcript = {line(QStringLiteral("Xa) wrong")), line(QStringLiteral(".a) right"))};
    // The key is matched as literal text. If it were read as a pattern, the dot would also match X
    // and the first line would win.
    EXPECT_EQ(optionFromTranscript(".A", q), QStringLiteral("right"));
}

struct DisplayCase {
    const char* name;
    ListeningQuestion question;
    const char* language;
    const char* key;
    const char* expected;
};

class OptionDisplayText : public testing::TestWithParam<DisplayCase> {};

TEST_P(OptionDisplayText, CombinesFrenchAndTranslation) {
    const DisplayCase& c = GetParam();
    EXPECT_EQ(optionDisplayText(c.language, "Option", c.key, c.question), QString::fromUtf8(c.expected));
}

ListeningQuestion withOptions(QList<QuestionOption> options, QList<TranscriptLine> transcript = {}) {
    ListeningQuestion q;
    q.options = std::move(options);
    q.transcript = std::move(transcript);
    return q;
}

// The key is trimmed and matched case-insensitively. A translation that equals the French text
// apart from case is dropped. A blank French text leaves the translation alone, and a Latin
// translation is dropped for zh. An unknown key gives the prefix plus the upper-cased key, and a
// blank key gives an empty string. When the option has no text, the French line and its
// translation are read from the transcript, and a translated line rejected for its script is
// passed over.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionDisplayText,
    testing::Values(
        DisplayCase{"FrenchAndTranslation",
                    withOptions({option("B", " À la gare ", true, {{"en", "At the station"}})}), "en", " b ",
                    "À la gare / At the station"},
        DisplayCase{"SameWordsOtherCase", withOptions({option("B", "Paris", true, {{"es", "PARIS"}})}), "es",
                    "B", "Paris"},
        DisplayCase{"OnlyTranslation", withOptions({option("B", "  ", false, {{"en", "At home"}})}), "en",
                    "B", "At home"},
        DisplayCase{"WrongScriptTranslationDropped",
                    withOptions({option("B", "La gare", false, {{"zh", "the station"}})}), "zh", "B",
                    "La gare"},
        DisplayCase{"NothingKnown", withOptions({option("A", "Un")}), "en", "c", "Option C"},
        DisplayCase{"EmptyKey", withOptions({option("A", "Un")}), "en", "  ", ""},
        DisplayCase{"FromBothTranscripts",
                    withOptions({option("C", "")}, {line("A: Le matin", {{"en", "A: In the morning"}}),
                                                    line("C) Le soir", {{"en", "C) In the evening"}})}),
                    "en", "C", "Le soir / In the evening"},
        DisplayCase{"RejectedLineTranslationSkipped",
                    withOptions({}, {line("C. Le soir", {{"zh", "C. in the evening"}}),
                                     line("C. Le soir", {{"zh", "C. 晚上"}})}),
                    "zh", "C", "Le soir / 晚上"}),
    [](const testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantor
