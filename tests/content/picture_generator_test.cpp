/*
 * Checks the picture generator against fixed inputs. documentLayout turns a document's JSON type
 * into a layout name, and parseScene turns a scene, given as JSON or as one sentence, into a
 * setting, per-person flags and a list of objects. renderDocument draws a passage, and
 * generatePictures writes the PNG for each question into the source tree. The whole-tree tests use
 * a ContentFixture, passing its root and sourceRoot to generatePictures. A run reports what it
 * wrote, what it left unchanged and its problems, each problem naming the data file and the
 * question number.
 */
#include "picture_generator.h"
#include "content_fixture.h"
#include "document_renderer.h"
#include "scene_renderer.h"

#include <gtest/gtest.h>
#include <QImageReader>

namespace vantor::content {
namespace {

using test::ContentFixture;

TEST(PictureGeneratorTest, DocumentTypesChooseTheirLayout) {
    // Each pair is the document JSON followed by the layout it must give. English and French type
    // names share a layout, and a bare JSON string is read as the type itself. Anything not
    // recognised, including null and an unknown type, falls back to "notice".
    const std::pair<const char*, const char*> cases[] = {
        {R"({"type": "email"})", "email"},
        {R"({"type": "courriel"})", "email"},
        {R"({"type": "sms"})", "sms"},
        {R"({"type": "text message"})", "sms"},
        {R"({"type": "advert"})", "advert"},
        {R"({"type": "petite annonce"})", "advert"},
        {R"({"type": "letter"})", "letter"},
        {R"({"type": "article"})", "article"},
        {R"({"type": "editorial"})", "article"},
        {R"({"type": "essay"})", "essay"},
        {R"({"type": "extrait"})", "essay"},
        {R"({"type": "timetable"})", "timetable"},
        {R"({"type": "horaires"})", "timetable"},
        {R"({"type": "sign"})", "sign"},
        {R"({"type": "notice"})", "notice"},
        {R"({"type": "something new"})", "notice"},
        {R"("email")", "email"},
        {R"(null)", "notice"},
    };
    for (const auto& [document, layout] : cases) {
        EXPECT_EQ(documentLayout(Json::parse(document)).toStdString(), layout) << document;
    }
}

TEST(PictureGeneratorTest, SceneDescriptionsMapToTheDrawingVocabulary) {
    struct Case {
        const char* scene;
        const char* setting;
        std::vector<std::tuple<bool, bool, bool>> people;  // female, child, staff
        QStringList objects;
    };
    // The setting may come from "setting" or from "place", in French or English, and a plain
    // string is parsed as a whole sentence. An unrecognised setting becomes "room" and
    // unrecognised objects are dropped. A scene with no people still yields one person with every
    // flag false.
    const Case cases[] = {
        {R"j({"setting": "gare, guichet", "people": ["une femme (cliente)", "un employé derrière le guichet"],
             "objects": ["billet", "horloge"]})j",
         "station",
         {{true, false, false}, {false, false, true}},
         {"ticket", "clock"}},
        {R"j({"setting": "boulangerie", "people": ["la boulangère", "un petit garçon"], "objects": ["deux baguettes"]})j",
         "bakery",
         {{true, false, true}, {false, true, false}},
         {"bread"}},
        {R"j({"place": "a café terrace", "people": [{"description": "a woman reading"}],
             "objects": ["une tasse de café", "un livre", "un parapluie"]})j",
         "cafe",
         {{true, false, false}},
         {"cup", "book", "umbrella"}},
        {R"j("Un homme attend le bus dans la rue avec sa valise")j", "street", {{false, false, false}}, {}},
        {R"j({"setting": "un endroit inconnu", "objects": ["une chose"]})j",
         "room",
         {{false, false, false}},
         {}},
    };
    for (const Case& c : cases) {
        const SceneDescription parsed = parseScene(Json::parse(c.scene));
        EXPECT_EQ(parsed.setting.toStdString(), c.setting) << c.scene;
        // ASSERT returns from the whole test on a size mismatch, so the index loop below never
        // reads past parsed.people; any later cases are then skipped.
        ASSERT_EQ(parsed.people.size(), c.people.size()) << c.scene;
        for (std::size_t i = 0; i < c.people.size(); ++i) {
            const auto [female, child, staff] = c.people[i];
            EXPECT_EQ(parsed.people[i].female, female) << c.scene << " person " << i;
            EXPECT_EQ(parsed.people[i].child, child) << c.scene << " person " << i;
            EXPECT_EQ(parsed.people[i].staff, staff) << c.scene << " person " << i;
        }
        // Objects are compared as ordered lists, so the output keeps the input's order of the
        // objects it recognises.
        EXPECT_EQ(parsed.objects, c.objects) << c.scene;
    }
}

TEST(PictureGeneratorTest, DrawsEveryPictureIntoTheSourceTreeReproducibly) {
    ContentFixture fixture;
    const QString scene =
        fixture.path(QStringLiteral("content/tests/listening/test1/assets/image/q1/q01.png"));
    const QString document =
        fixture.path(QStringLiteral("content/tests/reading/test1/assets/image/q1/q01.png"));

    // The first run over fresh fixture content must draw both pictures. It lists their absolute
    // paths with the listening scene before the reading document.
    const PictureRun first = generatePictures(fixture.root(), fixture.sourceRoot());
    EXPECT_TRUE(first.problems.isEmpty()) << first.problems.join('\n').toStdString();
    EXPECT_EQ(first.written, (QStringList{scene, document}));
    const QSize sceneSize = QImageReader(scene).size();
    const QSize documentSize = QImageReader(document).size();
    // Scene pictures have a fixed 800 by 500 size. Document pictures have a fixed width of 960 and
    // a height that grows with the passage.
    EXPECT_EQ(sceneSize, QSize(800, 500));
    EXPECT_EQ(documentSize.width(), 960);
    EXPECT_GT(documentSize.height(), 250);

    // A second run over the same inputs writes nothing and counts both files as unchanged, so the
    // drawing is byte-for-byte reproducible.
    const PictureRun second = generatePictures(fixture.root(), fixture.sourceRoot());
    EXPECT_TRUE(second.written.isEmpty()) << second.written.join('\n').toStdString();
    EXPECT_EQ(second.unchanged.size(), 2);
}

TEST(PictureGeneratorTest, LongerPassagesGiveTallerDocuments) {
    const Json notice = Json::parse(R"({"type": "notice", "title": "Avis"})");
    const QStringList shortPassage{QStringLiteral("Fermé lundi.")};
    QStringList longPassage;
    for (int i = 0; i < 8; ++i) {
        longPassage << QStringLiteral(
            "Les travaux de rénovation du hall se poursuivent jusqu'à la fin du mois, "
            "merci de votre compréhension.");
    }
    // One short line against eight long repeated sentences; the longer passage must add more than
    // 300 pixels of height.
    EXPECT_GT(renderDocument(notice, longPassage).height(),
              renderDocument(notice, shortPassage).height() + 300);
}

TEST(PictureGeneratorTest, ReportsQuestionsItCannotDraw) {
    ContentFixture fixture;
    // Index 0 is reported as "question 1". Problems are listed in data-file order, listening
    // before reading, and each breaks only its own question's picture.
    fixture.editJson(QStringLiteral("assets/data/listening/test1.json"),
                     [](Json& p) { p["questions"][0]["analysis"].erase("scene"); });
    fixture.editJson(QStringLiteral("assets/data/reading/test1.json"),
                     [](Json& p) { p["questions"][0]["analysis"]["transcript_lines"] = Json::array(); });
    const PictureRun run = generatePictures(fixture.root(), fixture.sourceRoot());
    EXPECT_EQ(run.problems,
              (QStringList{
                  QStringLiteral("assets/data/listening/test1.json: question 1: an image reference but no "
                                 "scene to draw"),
                  QStringLiteral("assets/data/reading/test1.json: question 1: no passage lines to draw")}));
}

}  // namespace
}  // namespace vantor::content
