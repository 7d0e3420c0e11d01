/*
 * Tests the listening question model: ListeningQuestion::fromJson reading a question element from
 * its question, analysis and options sections; the category and answer helpers; the exact-language
 * lookups with their trimming and script guards; and normalizeMediaRef. Each field accepts several
 * alternative keys and takes the first one present. Optional parts of the wrong type are skipped,
 * while options of the wrong type throw FormatError.
 */
#include "domain/models/listening_question.h"
#include "core/utils/errors.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

// Parses one JSON element and reads it as a single question.
ListeningQuestion question(const char* element) {
    return ListeningQuestion::fromJson(Json::parse(element));
}

TEST(ListeningQuestionReaderTest, ReadsEveryFieldWithAlternativeKeys) {
    const auto q = question(R"({
      "question": {"uuid": " u-1 ", "qnumber": "7", "qcategory": "COMPREHENSION_ORALE",
                   "qpaper_id": 12, "qtext": "  Que dit-il ? ", "qimage_url": "img\\q7.png",
                   "audio_ref": "media/audio/q07.mp3", "content_translations": {"en": "What?", "zh": 5},
                   "explanation": {"en": "from question"}},
      "analysis": {"summary_i18n": {"en": "sum"}, "keywords_i18n": {"zh": null},
                   "full_translation_i18n": {"en": "all"},
                   "key_sentence_i18n": {"zh": {"original": "  Il pleut.  ", "translation": ""},
                                         "en": {"original": "", "translation": " It rains "}, "es": "bad"},
                   "transcript_lines": [{"text": " Bonjour. ", "text_i18n": {"en": "Hello."}},
                                        {"original": "   "}, {"original": ""}, 3, {"original": "Salut"}]},
      "options": [{"option_key": "A", "option_text": "Oui", "is_correct": "true"},
                  "skipped",
                  {"key": "B", "text": "Non", "is_correct": true, "option_text_translations": {"en": "No"},
                   "option_reason_i18n": {"en": "Because"}},
                  {"key": "C", "is_correct": true}]
    })");
    // Plain text fields keep their surrounding spaces; only the per-language lookups trim.
    EXPECT_EQ(q.uuid, QStringLiteral(" u-1 "));
    // The number comes from qnumber given as the string "7", and COMPREHENSION_ORALE maps to
    // listening.
    EXPECT_EQ(q.number, 7);
    EXPECT_EQ(q.category, QuestionCategory::listening);
    // A numeric paper id is stored as its decimal text.
    EXPECT_EQ(q.paperId, QStringLiteral("12"));
    EXPECT_EQ(q.content, QStringLiteral("  Que dit-il ? "));
    // Media references pass through normalizeMediaRef. The JSON escape yields img\q7.png, whose
    // backslash acts as a separator, so only the file name is kept; the relative audio path
    // reduces the same way.
    EXPECT_EQ(q.imageRef, QStringLiteral("q7.png"));
    EXPECT_EQ(q.audioRef, QStringLiteral("q07.mp3"));
    // Non-string translation values are stored as their JSON text, so 5 becomes "5" and, below, a
    // null keyword becomes "null".
    EXPECT_EQ(q.contentTranslations, (LanguageTextMap{{"en", "What?"}, {"zh", "5"}}));
    // The analysis has no explanation key here, so the question's own explanation is used.
    EXPECT_EQ(q.explanations, (LanguageTextMap{{"en", "from question"}}));
    EXPECT_EQ(q.explanationSummaries.value("en"), QStringLiteral("sum"));
    EXPECT_EQ(q.keywords.value("zh"), QStringLiteral("null"));
    EXPECT_EQ(q.fullTranslations.value("en"), QStringLiteral("all"));
    // Key sentences split into an originals map and a translations map. Each side is trimmed and
    // dropped when empty, and the non-object "es" entry is ignored. So zh keeps only its original
    // and en only its translation.
    EXPECT_EQ(q.keySentenceOriginals, (LanguageTextMap{{"zh", "Il pleut."}}));
    EXPECT_EQ(q.keySentenceTranslations, (LanguageTextMap{{"en", "It rains"}}));

    // Lines that are not objects, or whose original is blank, are dropped. That leaves the line
    // keyed by "text" and "Salut", and the kept original is not trimmed.
    ASSERT_EQ(q.transcript.size(), 2);
    EXPECT_EQ(q.transcript[0].original, QStringLiteral(" Bonjour. "));
    EXPECT_EQ(q.transcript[0].translations.value("en"), QStringLiteral("Hello."));
    EXPECT_EQ(q.transcript[1].original, QStringLiteral("Salut"));

    // The string entry among the options is skipped, leaving A, B and C.
    ASSERT_EQ(q.options.size(), 3);
    EXPECT_FALSE(q.options[0].isCorrect);  // the text "true" is not the boolean
    EXPECT_EQ(q.options[1].textTranslations.value("en"), QStringLiteral("No"));
    EXPECT_EQ(q.options[1].reasonTranslations.value("en"), QStringLiteral("Because"));
    EXPECT_EQ(q.correctOptionKey(), QStringLiteral("B"));  // the first correct option wins
}

// Each field below is given under two keys, and the expected values show which key is looked up
// first.
TEST(ListeningQuestionReaderTest, FirstKeyWinsOverLaterOnes) {
    const auto q = question(R"({
      "question": {"number": 3, "qnumber": 9, "stem": null, "content": "c", "qtext": "t",
                   "category": "reading", "qcategory": "listening", "stem_i18n": {"en": "s"},
                   "content_translations": {"en": "c"}, "explanation": {"en": "question"},
                   "transcript": [{"original": "from question"}]},
      "analysis": {"explanation_md_i18n": {"en": "analysis"}, "transcript_lines": {"not": "an array"}},
      "options": [{"key": "A", "option_key": "Z", "text_i18n": {"en": "first"}, "translations": {"en": "second"}}]
    })");
    // "number" is read before "qnumber".
    EXPECT_EQ(q.number, 3);
    EXPECT_EQ(q.content, QStringLiteral("c"));  // null counts as missing
    // "category" is read before "qcategory", and "stem_i18n" before "content_translations".
    EXPECT_EQ(q.category, QuestionCategory::reading);
    EXPECT_EQ(q.contentTranslations.value("en"), QStringLiteral("s"));
    // The analysis's explanation_md_i18n is preferred to the question's own explanation.
    EXPECT_EQ(q.explanations.value("en"), QStringLiteral("analysis"));
    // Transcript lines that are not an array fall back to the question's transcript.
    ASSERT_EQ(q.transcript.size(), 1);
    EXPECT_EQ(q.transcript[0].original, QStringLiteral("from question"));
    // "key" is read before "option_key", and "text_i18n" before "translations".
    EXPECT_EQ(q.options[0].key, QStringLiteral("A"));
    EXPECT_EQ(q.options[0].textTranslations.value("en"), QStringLiteral("first"));
}

TEST(ListeningQuestionReaderTest, ElementWithoutQuestionObjectStillReadsOptions) {
    for (const char* element :
         {R"({"options": [{"key": "A", "is_correct": true}]})",
          R"({"question": "text", "analysis": [1], "options": [{"key": "A", "is_correct": true}]})"}) {
        // An absent question object, one that is a string, and an analysis that is an array are
        // all treated as absent rather than as errors. Every question field keeps its default, but
        // the options are still read.
        const auto q = question(element);
        EXPECT_EQ(q.uuid, QString());
        EXPECT_EQ(q.number, 0);
        EXPECT_EQ(q.category, QuestionCategory::unknown);
        EXPECT_EQ(q.content, QString());
        EXPECT_EQ(q.audioRef, QString());
        EXPECT_EQ(q.imageRef, QString());
        EXPECT_TRUE(q.transcript.isEmpty());
        EXPECT_EQ(q.correctOptionKey(), QStringLiteral("A"));
    }
}

TEST(ListeningQuestionReaderTest, OptionsOfTheWrongTypeFail) {
    // Null options count as none, but a string or an object where the array belongs throws.
    EXPECT_NO_THROW(question(R"({"options": null})"));
    EXPECT_THROW(question(R"({"options": "A,B,C"})"), FormatError);
    EXPECT_THROW(question(R"({"options": {"A": "Oui"}})"), FormatError);
}

TEST(ListeningQuestionReaderTest, NumberIsALenientInteger) {
    const struct {
        const char* json;
        int expected;
    } cases[] = {{R"("7")", 7}, {"7.9", 7}, {R"("seven")", 0}, {"true", 0}, {"null", 0}, {"-2", -2}};
    // Digit strings are parsed and fractions truncated; other text, booleans and null give 0, and
    // negative values are kept.
    for (const auto& c : cases) {
        const auto q = question((std::string(R"({"question": {"number": )") + c.json + "}}").c_str());
        EXPECT_EQ(q.number, c.expected) << c.json;
    }
}

TEST(QuestionCategoryTest, FromRawAndName) {
    const struct {
        const char* raw;
        QuestionCategory expected;
    } cases[] = {
        {"listening", QuestionCategory::listening}, {"Comprehension_Orale", QuestionCategory::listening},
        {"READING", QuestionCategory::reading},     {"comprehension_ecrite", QuestionCategory::reading},
        {"grammar", QuestionCategory::grammar},     {"structures_de_langue", QuestionCategory::grammar},
        {" reading", QuestionCategory::unknown},    {"", QuestionCategory::unknown},
    };
    // Matching ignores case and accepts both the English and the French category names, but does
    // not trim, so a leading space gives unknown.
    for (const auto& c : cases) {
        EXPECT_EQ(questionCategoryFromRaw(QString::fromUtf8(c.raw)), c.expected) << c.raw;
    }
    // Names are the lowercase English forms.
    EXPECT_EQ(questionCategoryName(QuestionCategory::reading), QStringLiteral("reading"));
    EXPECT_EQ(questionCategoryName(QuestionCategory::unknown), QStringLiteral("unknown"));
}

TEST(BaseQuestionTest, IsCorrectAnswerIgnoresCase) {
    BaseQuestion q;
    // Options are given as key, text, correctness, text translations and reason translations.
    q.options = {{"A", "", false, {}, {}}, {"B", "", true, {}, {}}};
    // The answer is compared with the correct option's key, ignoring case.
    EXPECT_TRUE(q.isCorrectAnswer(QStringLiteral("b")));
    EXPECT_TRUE(q.isCorrectAnswer(QStringLiteral("B")));
    EXPECT_FALSE(q.isCorrectAnswer(QStringLiteral("A")));
    EXPECT_FALSE(q.isCorrectAnswer(QString()));
    // With no correct option nothing counts as right, not even an empty answer that equals the
    // empty key.
    BaseQuestion noCorrect;
    noCorrect.options = {{"", "", false, {}, {}}};
    EXPECT_FALSE(noCorrect.isCorrectAnswer(QString()));
    EXPECT_FALSE(noCorrect.isCorrectAnswer(QStringLiteral("A")));
}

TEST(ListeningQuestionLookupTest, ExactLookupsTrimAndDoNotFallBack) {
    ListeningQuestion q;
    // Exact lookups match the language key case-sensitively and trim the stored text. Blank text
    // gives an empty string, with no fallback to another language.
    q.explanations = {{"en", "  **why**  "}, {"zh", "   "}};
    q.explanationSummaries = {{"es", " resumen "}};
    q.keywords = {{"ar", " كلمة "}};
    q.keySentenceOriginals = {{"zh", "Il pleut."}};
    q.keySentenceTranslations = {{"zh", QString::fromUtf8(" 下雨了。 ")}};
    q.fullTranslations = {{"en", " all "}};
    EXPECT_EQ(q.explanationForExact("en"), QStringLiteral("**why**"));
    EXPECT_EQ(q.explanationForExact("EN"), QString());
    EXPECT_EQ(q.explanationForExact("zh"), QString());  // blank, and no fallback to en
    EXPECT_EQ(q.explanationSummaryForExact("es"), QStringLiteral("resumen"));
    EXPECT_EQ(q.wordsForExact("ar"), QString::fromUtf8("كلمة"));
    EXPECT_EQ(q.keySentenceOriginalForExact("zh"), QStringLiteral("Il pleut."));
    EXPECT_EQ(q.keySentenceTranslationForExact("zh"), QString::fromUtf8("下雨了。"));
    EXPECT_EQ(q.passageTranslationForExact("en"), QStringLiteral("all"));
    EXPECT_EQ(q.passageTranslationForExact("zh"), QString());
}

TEST(ListeningQuestionLookupTest, GuardedLookupsDropWrongScript) {
    // Latin-script text stored under zh and under ar is rejected as a wrong-script translation;
    // blank and absent languages also give an empty string.
    const QuestionOption option{"A",
                                "Oui",
                                true,
                                {{"zh", " untranslated text "}, {"en", " Yes "}, {"es", "   "}},
                                {{"zh", QString::fromUtf8(" 因为 ")}, {"ar", "English reason here"}}};
    EXPECT_EQ(option.textForExact("zh"), QString());
    EXPECT_EQ(option.textForExact("en"), QStringLiteral("Yes"));
    EXPECT_EQ(option.textForExact("es"), QString());
    EXPECT_EQ(option.textForExact("fr"), QString());
    EXPECT_EQ(option.reasonForExact("zh"), QString::fromUtf8("因为"));
    EXPECT_EQ(option.reasonForExact("ar"), QString());

    ListeningQuestion q;
    q.transcript = {{"Bonjour.", {{"zh", "Hello there"}, {"en", " Hello. "}}},
                    {"Merci.", {{"zh", QString::fromUtf8("谢谢。")}}}};
    EXPECT_EQ(q.transcript[0].translationForExact("zh"), QString());  // rejected: Latin script
    EXPECT_EQ(q.transcript[0].translationForExact("en"), QStringLiteral("Hello."));
    EXPECT_TRUE(q.hasTranscriptTranslationForExact("zh"));  // the second line passes
    EXPECT_TRUE(q.hasTranscriptTranslationForExact("en"));
    // No line has an es translation.
    EXPECT_FALSE(q.hasTranscriptTranslationForExact("es"));

    ListeningQuestion onlyRejected;
    onlyRejected.transcript = {{"Bonjour.", {{"zh", "Hello there"}}}};
    // A question whose only translation is rejected, and one with no transcript lines, both report
    // none.
    EXPECT_FALSE(onlyRejected.hasTranscriptTranslationForExact("zh"));
    EXPECT_FALSE(ListeningQuestion().hasTranscriptTranslationForExact("en"));
}

TEST(ListeningQuestionLookupTest, ContentForPrefersEnglishTranslation) {
    ListeningQuestion q;
    // contentFor returns the trimmed English translation when there is one. Otherwise it returns
    // the raw content untrimmed, even when blank, and other languages are not consulted.
    q.content = QStringLiteral("  ");
    q.contentTranslations = {{"fr", "Question"}, {"en", " Question in English "}};
    EXPECT_EQ(q.contentFor(), QStringLiteral("Question in English"));
    q.contentTranslations = {{"fr", "Question"}};
    EXPECT_EQ(q.contentFor(), QStringLiteral("  "));
}

// One normalizeMediaRef input with its expected output.
struct MediaRefCase {
    const char* raw;
    const char* expected;
};
// Lets gtest show a failing parameter as its quoted input.
void PrintTo(const MediaRefCase& c, std::ostream* os) {
    *os << '"' << c.raw << '"';
}

class NormalizeMediaRefTest : public ::testing::TestWithParam<MediaRefCase> {};

TEST_P(NormalizeMediaRefTest, Normalizes) {
    EXPECT_EQ(normalizeMediaRef(QString::fromUtf8(GetParam().raw)), QString::fromUtf8(GetParam().expected));
}

// Blank input becomes empty. Windows drive paths are trimmed and given forward slashes but stay
// whole. Other relative paths, including ones with .. or backslashes, reduce to their last
// non-empty component without the query. Absolute paths and http(s) URLs keep their path and lose
// the query, and web URLs are percent-decoded with + left as is. File URLs are kept with spaces
// percent-encoded, "///" stays as given, and a bare query leaves nothing.
INSTANTIATE_TEST_SUITE_P(
    Forms, NormalizeMediaRefTest,
    ::testing::Values(
        MediaRefCase{"", ""}, MediaRefCase{"   ", ""}, MediaRefCase{"  C:\\media\\a.mp3  ", "C:/media/a.mp3"},
        MediaRefCase{"d:/x/a.mp3", "d:/x/a.mp3"}, MediaRefCase{"audio/a.mp3?v=2", "a.mp3"},
        MediaRefCase{"media/audio/q01.mp3", "q01.mp3"}, MediaRefCase{"q01.mp3", "q01.mp3"},
        MediaRefCase{"/data/a.mp3", "/data/a.mp3"}, MediaRefCase{"/data/a.mp3?x=1", "/data/a.mp3"},
        MediaRefCase{"https://cdn.example.com/m/a%20b.mp3?x=1", "https://cdn.example.com/m/a b.mp3"},
        MediaRefCase{"HTTP://cdn.example.com/a+b%2Bc.mp3", "HTTP://cdn.example.com/a+b+c.mp3"},
        MediaRefCase{"file:///C:/media/a.mp3", "file:///C:/media/a.mp3"},
        MediaRefCase{"file:///tmp/a b.mp3", "file:///tmp/a%20b.mp3"}, MediaRefCase{"a//b//", "b"},
        MediaRefCase{"///", "///"}, MediaRefCase{"?x=1", ""}, MediaRefCase{"..\\audio\\q2.mp3", "q2.mp3"}));

}  // namespace
}  // namespace vantor
