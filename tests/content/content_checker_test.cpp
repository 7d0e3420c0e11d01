/*
 * Runs the content checker on a scratch copy of the valid fixture and expects a clean report with
 * fixed counts. Each BrokenCase then breaks its own copy one way through breakIt, and the test
 * expects that case's fragment somewhere in the joined problem text. A last test runs the
 * command-line tool as a separate process, first on a good copy and then on a broken one, and
 * reads its exit code and output.
 */
#include "content_checker.h"
#include "content_fixture.h"
#include "support/async_test.h"

#include <gtest/gtest.h>
#include <QProcess>

namespace vantor::content {
namespace {

using test::ContentFixture;

const QString kListening = QStringLiteral("assets/data/listening/test1.json");
const QString kReading = QStringLiteral("assets/data/reading/test1.json");

// Puts each problem on its own line, so a case can match a fragment with contains() and a failure
// can print the whole report.
QString allProblems(const CheckReport& report) {
    QString text;
    for (const ContentProblem& problem : report.problems) {
        text += problem.text() + QLatin1Char('\n');
    }
    return text;
}

TEST(ContentCheckerTest, ValidFixtureHasNoProblems) {
    ContentFixture fixture;
    // awaitTask blocks until the checker's task yields its report. The counts follow the fixture.
    // Listening has questions 1 and 2 and reading has question 1, which gives 3 questions. The 4
    // media files are the two listening audios plus one image in each paper.
    const CheckReport report = test::awaitTask(checkContent(fixture.root(), fixture.sourceRoot()));
    EXPECT_TRUE(report.problems.empty()) << allProblems(report).toStdString();
    EXPECT_EQ(report.papers, 2);
    EXPECT_EQ(report.questions, 3);
    EXPECT_EQ(report.mediaFiles, 4);
}

// The name becomes the generated test name, so it must be unique and use only letters, digits and
// underscores.
struct BrokenCase {
    const char* name;
    std::function<void(const ContentFixture&)> breakIt;
    const char* expected;  // part of one reported line: file, question and message
};

// gtest finds this by argument-dependent lookup and prints the case name in failure output instead
// of the struct's bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

class BrokenContentTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenContentTest, ReportsTheProblemWithFileAndQuestion) {
    ContentFixture fixture;
    GetParam().breakIt(fixture);
    const CheckReport report = test::awaitTask(checkContent(fixture.root(), fixture.sourceRoot()));
    const QString text = allProblems(report);
    // This is a substring match: the case passes even if the damage causes other problems too, as
    // long as its fragment appears.
    EXPECT_TRUE(text.contains(QString::fromUtf8(GetParam().expected)))
        << "expected: " << GetParam().expected << "\nreported:\n"
        << text.toStdString();
}

// These return references so a case's lambda edits the paper in place. Indexes are zero-based,
// while messages count questions and lines from 1 and options from A.
Json& question(Json& paper, int index) {
    return paper["questions"][index]["question"];
}
Json& analysis(Json& paper, int index) {
    return paper["questions"][index]["analysis"];
}
Json& option(Json& paper, int index, int option) {
    return paper["questions"][index]["options"][option];
}

const BrokenCase kBrokenCases[] = {
    {"CatalogueNotJson",
     [](const ContentFixture& f) {
         f.writeText(QStringLiteral("assets/data/listening_tests_metadata.json"), "{\"data\": ");
     },
     "assets/data/listening_tests_metadata.json: unreadable JSON"},
    {"PaperFileMissing", [](const ContentFixture& f) { f.remove(kReading); },
     "assets/data/reading_tests_metadata.json: entry test1: its paper file assets/data/reading/test1.json "
     "does not "
     "exist"},
    {"QuestionCountOutOfDate",
     [](const ContentFixture& f) {
         // The listening paper has 2 questions, so a count of 39 disagrees with it.
         f.editJson(QStringLiteral("assets/data/listening_tests_metadata.json"),
                    [](Json& c) { c["data"]["items"][0]["question_count"] = 39; });
     },
     "assets/data/listening_tests_metadata.json: entry test1: \"question_count\" is 39 but the paper has 2 "
     "questions"},
    {"PaperNotJson",
     [](const ContentFixture& f) { f.writeText(kReading, "{\"paper\": {\"id\": \"rdg-test1\"},"); },
     "assets/data/reading/test1.json: unreadable JSON"},
    {"QuestionsNotAnArray",
     [](const ContentFixture& f) {
         // The file is still valid JSON, so the wrong shape is reported as an unreadable paper,
         // not as bad JSON.
         f.editJson(kListening, [](Json& p) { p["questions"] = Json::object(); });
     },
     "assets/data/listening/test1.json: the program cannot read this paper"},
    {"UuidUsedInTwoPapers",
     [](const ContentFixture& f) {
         // The reading file is the one reported, and the listening file is named as the other user
         // of the uuid.
         f.editJson(kReading, [](Json& p) { question(p, 0)["uuid"] = "fx-lst-test1-q01"; });
     },
     "assets/data/reading/test1.json: question 1 (fx-lst-test1-q01): uuid fx-lst-test1-q01 is also used by "
     "assets/data/listening/test1.json question 1"},
    {"TwoCorrectOptions",
     [](const ContentFixture& f) {
         // Question 2 already has one correct option, so this makes the count 2.
         f.editJson(kListening, [](Json& p) { option(p, 1, 0)["is_correct"] = true; });
     },
     "assets/data/listening/test1.json: question 2 (fx-lst-test1-q02): 2 options are marked correct"},
    {"CorrectOptionWrittenAsText",
     [](const ContentFixture& f) {
         // The string "true" is not counted as a correct mark. The expected count of 0 means the
         // changed option was the question's only correct one.
         f.editJson(kReading, [](Json& p) { option(p, 0, 1)["is_correct"] = "true"; });
     },
     "assets/data/reading/test1.json: question 1 (fx-rdg-test1-q01): 0 options are marked correct"},
    {"NumberOutsideTheScoreBands",
     [](const ContentFixture& f) { f.editJson(kListening, [](Json& p) { question(p, 1)["number"] = 40; }); },
     "question 40 (fx-lst-test1-q02): question number 40 lies outside every score band"},
    {"ScoreBandWithoutPoints",
     [](const ContentFixture& f) {
         // One band worth zero points invalidates the whole scoring object.
         f.editJson(kReading, [](Json& p) { p["paper"]["scoring"]["bands"][0]["points_per_question"] = 0; });
     },
     "assets/data/reading/test1.json: the \"scoring\" object is invalid, so the default profile would be "
     "used: "
     "score band 1: Invalid listening score band"},
    {"GapBetweenClbBands",
     [](const ContentFixture& f) {
         // erase(5) drops the sixth mapping entry, which leaves the scores 369 to 397 uncovered.
         f.editJson(kListening, [](Json& p) { p["paper"]["scoring"]["clb_mapping"].erase(5); });
     },
     "assets/data/listening/test1.json: no CLB band covers the scores 369 to 397"},
    {"ChineseLineTranslationInLatinScript",
     [](const ContentFixture& f) {
         f.editJson(kListening, [](Json& p) {
             analysis(p, 0)["transcript_lines"][1]["translations"]["zh"] = "One way or return ticket?";
         });
     },
     "question 1 (fx-lst-test1-q01): transcript line 2: the zh translation is rejected by the content guard"},
    {"TruncatedLineTranslation",
     [](const ContentFixture& f) {
         f.editJson(kReading, [](Json& p) {
             Json& line = analysis(p, 0)["transcript_lines"][2];
             line["original"] =
                 "Ouverte du mardi au dimanche, de 9 h à 19 h. Le bassin extérieur ferme à 18 h. Les cours "
                 "de "
                 "natation reprennent en septembre pour tous les âges.";
             line["translations"]["en"] = "Open Tuesday to Sunday.";
         });
     },
     "question 1 (fx-rdg-test1-q01): passage line 3: the en translation is rejected by the content guard"},
    {"MissingArabicExplanation",
     [](const ContentFixture& f) {
         f.editJson(kReading, [](Json& p) { analysis(p, 0)["explanation_md_i18n"].erase("ar"); });
     },
     "assets/data/reading/test1.json: question 1 (fx-rdg-test1-q01): no ar explanation"},
    {"ExplanationWithoutSections",
     [](const ContentFixture& f) {
         f.editJson(kListening, [](Json& p) {
             analysis(p, 1)["explanation_md_i18n"]["en"] = "The announcement names platform three.";
         });
     },
     "question 2 (fx-lst-test1-q02): the en explanation is not in the house structure"},
    {"ChineseExplanationWithEnglishHeadings",
     [](const ContentFixture& f) {
         f.editJson(kReading, [](Json& p) {
             std::string zh = analysis(p, 0)["explanation_md_i18n"]["zh"];
             // This relies on the zh explanation containing this heading. Swapping in an English
             // title keeps the number of sections but changes the first title, which the report
             // lists.
             zh.replace(zh.find("## 正确答案"), std::string("## 正确答案").size(), "## Correct Option");
             analysis(p, 0)["explanation_md_i18n"]["zh"] = zh;
         });
     },
     "question 1 (fx-rdg-test1-q01): the zh explanation is not in the house structure: its sections are "
     "[Correct "
     "Option | 核心证据（法语原句）"},
    {"MissingOptionTranslation",
     [](const ContentFixture& f) {
         f.editJson(kListening, [](Json& p) { option(p, 1, 1)["text_i18n"].erase("es"); });
     },
     "question 2 (fx-lst-test1-q02): option B text: no es translation"},
    {"AudioFileMissing",
     [](const ContentFixture& f) {
         // The report says the q2 folder is empty instead of naming what it holds.
         f.remove(QStringLiteral("content/tests/listening/test1/assets/audio/q2/q02.mp3"));
     },
     "question 2 (fx-lst-test1-q02): audio reference \"q02.mp3\" resolves to no file: "
     "content/tests/listening/test1/assets/audio/q2 is empty"},
    {"ImageUnderAnotherName",
     [](const ContentFixture& f) {
         // After the rename the folder still holds a file, and the report names it beside the
         // broken reference.
         QFile::rename(f.path(QStringLiteral("content/tests/reading/test1/assets/image/q1/q01.png")),
                       f.path(QStringLiteral("content/tests/reading/test1/assets/image/q1/picture.png")));
     },
     "question 1 (fx-rdg-test1-q01): image reference \"q01.png\" names no file of "
     "content/tests/reading/test1/assets/image/q1 (it holds picture.png)"},
    {"AudioThatIsNotMp3",
     [](const ContentFixture& f) {
         // The name and path stay the same and only the bytes change, so the check has to read the
         // content.
         f.writeText(QStringLiteral("content/tests/listening/test1/assets/audio/q1/q01.mp3"),
                     "RIFF....WAVEfmt ");
     },
     "question 1 (fx-lst-test1-q01): content/tests/listening/test1/assets/audio/q1/q01.mp3 is not an MP3 "
     "file"},
    {"ReadingQuestionWithoutImage",
     [](const ContentFixture& f) {
         f.editJson(kReading, [](Json& p) { question(p, 0).erase("image_ref"); });
     },
     "question 1 (fx-rdg-test1-q01): no \"image_ref\""},
};

// Each test is named after its case, such as
// Cases/BrokenContentTest.ReportsTheProblemWithFileAndQuestion/TwoCorrectOptions.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenContentTest, ::testing::ValuesIn(kBrokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The command's exit status is what a build or a publisher's script reads.
TEST(ContentCheckerTest, CommandExitsNonZeroAndPrintsTheProblems) {
    ContentFixture fixture;
    QProcess good;
    good.start(QStringLiteral(VANTOR_CONTENT_TOOL), {QStringLiteral("check"), fixture.root()});
    ASSERT_TRUE(good.waitForFinished(60000));
    // The clean run comes first, so the later exit code of 1 can be traced to the single edit.
    EXPECT_EQ(good.exitCode(), 0) << good.readAllStandardOutput().toStdString();

    // Marks a second option of listening question 1 correct, which makes exactly one problem in
    // the run.
    fixture.editJson(kListening, [](Json& p) { option(p, 0, 2)["is_correct"] = true; });
    QProcess bad;
    bad.start(QStringLiteral(VANTOR_CONTENT_TOOL), {QStringLiteral("check"), fixture.root()});
    ASSERT_TRUE(bad.waitForFinished(60000));
    const QString out = QString::fromUtf8(bad.readAllStandardOutput());
    EXPECT_EQ(bad.exitCode(), 1);
    EXPECT_TRUE(out.contains(QStringLiteral(
        "assets/data/listening/test1.json: question 1 (fx-lst-test1-q01): 2 options are marked correct")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("1 problem(s)"))) << out.toStdString();
}

}  // namespace
}  // namespace vantor::content
