/*
 * Tests how ListeningPaper::fromJson reads a paper document into header fields, a question list
 * and a scoring profile. It also checks the fallbacks for absent or out-of-range values, and the
 * FormatError raised when a structural value has the wrong JSON type.
 */
#include "domain/models/listening_paper.h"
#include "core/utils/errors.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

// Parses the text and reads it as a paper, so an exception from either step reaches the calling
// test, which the EXPECT_THROW cases rely on.
ListeningPaper paper(const std::string& text) {
    return ListeningPaper::fromJson(Json::parse(text));
}

TEST(ListeningPaperReaderTest, ReadsHeaderQuestionsAndScoring) {
    // The non-object entries in the questions array ("skipped" and 7) are dropped, and a duration
    // given as the string "35" still reads as a number.
    const auto p = paper(R"({
      "paper": {"id": "tcf-test3", "title": "Test 3", "category": "reading", "duration_minutes": "35",
                "scoring": {"bands": [{"start": 1, "end": 2, "points": 5}],
                            "clb_mapping": [{"min_score": 0, "max_score": 10, "clb": "1", "cefr": "A1"}]}},
      "questions": [{"question": {"uuid": "a", "number": 1}}, "skipped", 7,
                    {"question": {"uuid": "b", "number": 2}}]
    })");
    EXPECT_EQ(p.id, QStringLiteral("tcf-test3"));
    EXPECT_EQ(p.title, QStringLiteral("Test 3"));
    EXPECT_EQ(p.category, QStringLiteral("reading"));
    EXPECT_EQ(p.durationMinutes, 35);
    ASSERT_EQ(p.questionCount(), 2);
    EXPECT_EQ(p.questions[0].uuid, QStringLiteral("a"));
    EXPECT_EQ(p.questions[1].uuid, QStringLiteral("b"));
    // One band over questions 1 to 2 at 5 points each gives 2 × 5 = 10.
    EXPECT_EQ(p.scoring.maxScore(), 10);
}

TEST(ListeningPaperReaderTest, MissingPartsFallBack) {
    // A null paper or null question list is treated the same as an absent one.
    for (const char* text : {"{}", R"({"paper": null, "questions": null})"}) {
        const auto p = paper(text);
        EXPECT_EQ(p.id, QString());
        EXPECT_EQ(p.durationMinutes, 39);
        EXPECT_EQ(p.questionCount(), 0);
        EXPECT_EQ(p.scoring, ListeningScoringProfile::defaultProfile());
    }
}

TEST(ListeningPaperReaderTest, DurationBelowOneBecomes39) {
    const struct {
        const char* json;
        int expected;
    } cases[] = {{"null", 39}, {"0", 39}, {"-5", 39}, {R"("abc")", 39}, {R"("35")", 35}, {"20.7", 20}};
    // Absent, null, non-numeric and below-one durations all become 39, a numeric string is parsed,
    // and a fraction is truncated, so 20.7 reads as 20.
    for (const auto& c : cases) {
        EXPECT_EQ(paper(std::string(R"({"paper": {"duration_minutes": )") + c.json + "}}").durationMinutes,
                  c.expected)
            << c.json;
    }
}

TEST(ListeningPaperReaderTest, StructuralValuesOfTheWrongTypeFail) {
    const char* cases[] = {
        R"({"paper": "header", "questions": []})",
        R"({"paper": [], "questions": []})",
        R"({"questions": {"q1": {}}})",
        R"({"questions": "none"})",
        R"({"questions": [{"options": "A,B"}]})",
        R"({"paper": {"scoring": [1, 2]}})",
        R"({"paper": {"scoring": "default"}})",
    };
    // Each case breaks one container type: paper must be an object, questions an array, a
    // question's options an array and scoring an object. Errors from reading a single question
    // reach the paper reader.
    for (const char* text : cases) {
        EXPECT_THROW(paper(text), FormatError) << text;
    }
    // An invalid but well-typed profile does not fail the paper.
    EXPECT_EQ(paper(R"({"paper": {"scoring": {"bands": []}}})").scoring,
              ListeningScoringProfile::defaultProfile());
}

}  // namespace
}  // namespace vantor
