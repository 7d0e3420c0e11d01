/*
 * Tests ListeningScoringProfile. It covers the default profile's scores and CLB/CEFR levels over
 * 39 questions, the CLB band lookup at its edges, reading a profile from JSON with alternative
 * keys, and the fallback to the default profile when the JSON is absent or invalid. evaluate takes
 * answers keyed by question uuid together with the question list, and scores each question by the
 * bands that contain its number.
 */
#include "domain/models/listening_scoring_profile.h"
#include "core/utils/errors.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

// Questions numbered `first`..`last`, each with the correct key "B".
QList<ListeningQuestion> numberedQuestions(int first, int last) {
    QList<ListeningQuestion> questions;
    for (int n = first; n <= last; ++n) {
        ListeningQuestion q;
        q.uuid = QStringLiteral("q%1").arg(n);
        q.number = n;
        q.options = {{"A", "", false, {}, {}}, {"B", "", true, {}, {}}};
        questions.append(q);
    }
    return questions;
}

// Maps the uuids q<first> to q<last>, the same form numberedQuestions uses, to the given key. If
// first is greater than last, the map is empty.
AnswersByQuestionUuid correctAnswers(int first, int last, const QString& key = QStringLiteral("B")) {
    AnswersByQuestionUuid answers;
    for (int n = first; n <= last; ++n) {
        answers.insert(QStringLiteral("q%1").arg(n), key);
    }
    return answers;
}

// One default-profile scenario: the range answered correctly and the score and levels expected for
// it.
struct DefaultProfileCase {
    const char* name;
    int firstCorrect;
    int lastCorrect;
    int score;
    const char* clb;
    const char* cefr;
};
// Lets gtest name a failing case by its name field.
void PrintTo(const DefaultProfileCase& c, std::ostream* os) {
    *os << c.name;
}

class DefaultProfileTest : public ::testing::TestWithParam<DefaultProfileCase> {};

TEST_P(DefaultProfileTest, ScoresFromItsTables) {
    const auto& c = GetParam();
    // Only the given range is answered; every other question from 1 to 39 is left unanswered.
    const auto summary = ListeningScoringProfile::defaultProfile().evaluate(
        correctAnswers(c.firstCorrect, c.lastCorrect), numberedQuestions(1, 39));
    EXPECT_EQ(summary.weightedScore, c.score);
    // The maximum depends only on the profile, not on the answers.
    EXPECT_EQ(summary.maxScore, 699);
    EXPECT_EQ(summary.clbLevel, QString::fromUtf8(c.clb));
    EXPECT_EQ(summary.cefrLevel, QString::fromUtf8(c.cefr));
}

// From these figures, question 39 alone is worth 33 points and questions 1 to 20 together are
// worth 222.
INSTANTIATE_TEST_SUITE_P(Figures, DefaultProfileTest,
                         ::testing::Values(DefaultProfileCase{"all_correct", 1, 39, 699, "10+", "C1-C2"},
                                           DefaultProfileCase{"first_twenty", 1, 20, 222, "3", "A2"},
                                           DefaultProfileCase{"only_39", 39, 39, 33, "0", "A1"},
                                           // The CLB table puts 458-502 at "7".
                                           DefaultProfileCase{"twenty_to_39", 20, 39, 498, "7", "B2"},
                                           DefaultProfileCase{"none", 1, 0, 0, "0", "A1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ListeningScoringProfileTest, ClbBandBoundaries) {
    const auto& profile = ListeningScoringProfile::defaultProfile();
    const struct {
        int score;
        const char* clb;
    } cases[] = {{548, "9"},
                 {549, "10+"},
                 {699, "10+"},
                 {502, "7"},
                 {503, "8"},
                 {0, "0"},
                 {99, "0"},
                 {100, "1"},
                 // Outside every band: the band with the lowest minimum.
                 {700, "0"},
                 {-1, "0"}};
    // Bands include both ends, so 548 is still 9 while 549 starts 10+, and 502 is 7 while 503
    // starts 8.
    for (const auto& c : cases) {
        EXPECT_EQ(profile.clbBandForScore(c.score).clb, QString::fromUtf8(c.clb)) << c.score;
    }
}

TEST(ListeningScoringProfileTest, SelectsQuestionsByNumberAndIgnoresCase) {
    const auto& profile = ListeningScoringProfile::defaultProfile();
    auto questions = numberedQuestions(1, 3);
    // Answers match by uuid, but bands select questions by number. With q1 renumbered 40 and q2
    // renumbered 0, only q3 (number 3) scores, and its lowercase "b" still counts.
    questions[0].number = 40;  // outside every band
    questions[1].number = 0;   // missing number
    EXPECT_EQ(profile.evaluate(correctAnswers(1, 3, QStringLiteral("b")), questions).weightedScore, 3);
    // Empty answers earn nothing.
    EXPECT_EQ(profile.evaluate(correctAnswers(1, 3, QString()), questions).weightedScore, 0);
}

TEST(ListeningScoringProfileTest, ReadsAFileProfileWithAlternativeKeys) {
    // This profile uses the alternative keys score_bands, clb_bands, question_start, end_question,
    // question_end, weight, points_per_question and clb_level. The string "5" reads as a number,
    // and the non-object band entry is skipped.
    const Json scoring = Json::parse(R"({
      "score_bands": [{"start": "5", "end_question": 6, "weight": 10, "name": "X"}, "skipped",
                      {"question_start": 6, "question_end": 6, "points_per_question": 1, "level": "Y"}],
      "clb_bands": [{"min_score": 0, "max_score": 10, "clb_level": "low", "cefr_level": "A"},
                    {"min_score": 11, "max_score": 500, "clb": "high", "cefr": "B"}]
    })");
    const auto profile = ListeningScoringProfile::fromJson(&scoring);
    ASSERT_EQ(profile.scoreBands().size(), 2);
    EXPECT_EQ(profile.scoreBands()[0], (ListeningScoreBand{"X", 5, 6, 10}));
    // Band X gives 2 questions × 10 and band Y gives 1 × 1, so the maximum is 20 + 1 = 21.
    EXPECT_EQ(profile.maxScore(), 21);
    EXPECT_EQ(profile.clbBands()[0].clb, QStringLiteral("low"));
    // Question 6 lies in both bands and earns the points of both.
    const auto summary = profile.evaluate(correctAnswers(5, 6), numberedQuestions(5, 6));
    // The summary holds the weighted score, the maximum, CLB and CEFR, and 21 falls in the 11-500
    // band.
    EXPECT_EQ(summary, (ListeningScoreSummary{21, 21, "high", "B"}));
    // A score above every CLB band gets the band with the lowest minimum.
    EXPECT_EQ(profile.clbBandForScore(600).clb, QStringLiteral("low"));
}

TEST(ListeningScoringProfileTest, InvalidProfilesFallBackToDefault) {
    // Each case has one flaw: null or empty input, zero points, no CLB table, no bands, a start of
    // 0, a start after the end, a negative minimum, a minimum above the maximum, a band list or
    // CLB table that is not an array, a band list with no object entries, or a top-level array.
    const char* cases[] = {
        "null",
        "{}",
        R"({"bands": [{"start": 1, "end": 4, "points": 0}], "clb_mapping": [{"min_score": 0, "max_score": 9}]})",
        R"({"bands": [{"start": 1, "end": 4, "points": 3}]})",
        R"({"clb_mapping": [{"min_score": 0, "max_score": 9}]})",
        R"({"bands": [{"start": 0, "end": 4, "points": 3}], "clb_mapping": [{"min_score": 0, "max_score": 9}]})",
        R"({"bands": [{"start": 5, "end": 4, "points": 3}], "clb_mapping": [{"min_score": 0, "max_score": 9}]})",
        R"({"bands": [{"start": 1, "end": 4, "points": 3}], "clb_mapping": [{"min_score": -1, "max_score": 9}]})",
        R"({"bands": [{"start": 1, "end": 4, "points": 3}], "clb_mapping": [{"min_score": 9, "max_score": 8}]})",
        R"({"bands": {"start": 1}, "clb_mapping": [{"min_score": 0, "max_score": 9}]})",
        R"({"bands": [{"start": 1, "end": 4, "points": 3}], "clb_mapping": "0-9"})",
        R"({"bands": ["not an object"], "clb_mapping": [{"min_score": 0, "max_score": 9}]})",
        R"([1, 2])",
    };
    for (const char* text : cases) {
        const Json scoring = Json::parse(text);
        EXPECT_EQ(ListeningScoringProfile::fromJson(&scoring), ListeningScoringProfile::defaultProfile())
            << text;
    }
    // A null pointer, meaning no scoring section, also gives the default.
    EXPECT_EQ(ListeningScoringProfile::fromJson(nullptr), ListeningScoringProfile::defaultProfile());
}

TEST(ListeningScoringProfileTest, BandReadersRejectWithTheirMessages) {
    // The single-band readers throw FormatError with these messages, while the profile reader
    // turns the same faults into the default profile.
    try {
        ListeningScoreBand::fromJson(Json::parse(R"({"question_start": 3, "question_end": 2, "points": 1})"));
        FAIL() << "no error";
    } catch (const FormatError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid listening score band"));
    }
    try {
        ListeningClbBand::fromJson(Json::parse(R"({"min_score": 10, "max_score": 2})"));
        FAIL() << "no error";
    } catch (const FormatError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid CLB mapping range"));
    }
}

}  // namespace
}  // namespace vantor
