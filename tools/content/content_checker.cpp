/*
 * Checks a content tree the way the program itself would read it, and collects every problem
 * instead of stopping at the first. `checkContent` makes a `Checker`, whose `run` points the media
 * resolver at the source tree and then walks each module. For each module the catalogue is read
 * both as raw JSON and through the program's repository. Each listed paper is then loaded, its
 * scoring profile validated, and each question checked for identity, options, translations,
 * explanation structure and media files. Every finding goes through `problem()` into one
 * `CheckReport` along with the paper, question and media counts, and `summary()` renders that
 * report.
 */
#include "content_checker.h"

#include "content_tree.h"
#include "core/media/desktop_media_cache.h"
#include "core/media/media_reference_resolver.h"
#include "core/platform/content_files.h"
#include "core/utils/errors.h"
#include "core/utils/localized_content_guard.h"
#include "data/repositories/asset_listening_repository.h"
#include "domain/models/listening_paper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <set>

namespace vantor::content {

// A problem tied to no question leaves out the middle part. For example, "a.json: no options"
// compares with "a.json: question 3 (q3): no options".
QString ContentProblem::text() const {
    return question.isEmpty() ? QStringLiteral("%1: %2").arg(file, message)
                              : QStringLiteral("%1: %2: %3").arg(file, question, message);
}

QString CheckReport::summary() const {
    QString text = QStringLiteral("checked %1 papers, %2 questions, %3 media files: %4")
                       .arg(papers)
                       .arg(questions)
                       .arg(mediaFiles)
                       .arg(problems.empty() ? QStringLiteral("no problems")
                                             : QStringLiteral("%1 problem(s)").arg(problems.size()));
    // The hint is found by matching the wording that `checkMediaFile` uses for unresolved
    // references, so rewording that message silences the hint.
    const bool mediaMissing = std::any_of(problems.begin(), problems.end(), [](const ContentProblem& p) {
        return p.message.contains(QStringLiteral("resolves to no file"));
    });
    if (mediaMissing) {
        // The usual cause: a paper changed and its media were not made yet.
        text += QStringLiteral(
            "\nhint: tools/content/generate_media makes the audio and pictures from the papers");
    }
    return text;
}

namespace {

// These are the translation languages every option, transcript line, stem and explanation is
// checked in. French source text is checked separately.
const QStringList kLanguages = {QStringLiteral("zh"), QStringLiteral("en"), QStringLiteral("es"),
                                QStringLiteral("ar")};

// Media resolution derives the display id and module from a paper id.
QString displayIdOf(const QString& paperId) {
    return displayIdFromPaperId(paperId);
}

QString moduleOf(const QString& paperId) {
    return moduleFromPaperId(paperId);
}

// Collapses whitespace and keeps the result at most 48 characters. For example, a 60-character
// translation shows its first 45 characters plus "...".
QString quoted(const QString& text) {
    const QString simplified = text.simplified();
    return QStringLiteral("«%1»").arg(simplified.size() > 48 ? simplified.left(45) + QStringLiteral("...")
                                                             : simplified);
}

// The level-two headings of an explanation, in order.
QStringList sectionHeadings(const QString& markdown) {
    // This matches a line that starts with "##" followed by whitespace, and captures the heading
    // without trailing spaces. "### x" does not match, because a third '#' is not whitespace. The
    // expression is static, so it is compiled only once.
    static const QRegularExpression section(QStringLiteral("^##\\s+(\\S.*?)\\s*$"),
                                            QRegularExpression::MultilineOption);
    QStringList headings;
    for (auto it = section.globalMatch(markdown); it.hasNext();) {
        headings << it.next().captured(1);
    }
    return headings;
}

// The house structure of an explanation: these sections, in this order, with
// the headings of the explanation's language.
QStringList houseSections(const QString& language) {
    // Any language other than zh, es or ar gets the English headings, which is also the "en" case.
    // `checkTexts` compares these lists for exact equality, so wording, order and count all have
    // to match.
    if (language == QLatin1String("zh")) {
        return {QStringLiteral("正确答案"),     QStringLiteral("核心证据（法语原句）"),
                QStringLiteral("选项逐项排除"), QStringLiteral("常见误区"),
                QStringLiteral("考试策略"),     QStringLiteral("法语关键词")};
    }
    if (language == QLatin1String("es")) {
        return {QStringLiteral("Opción correcta"),
                QStringLiteral("Evidencia clave (FR)"),
                QStringLiteral("Eliminación opción por opción"),
                QStringLiteral("Trampa común"),
                QStringLiteral("Estrategia de examen"),
                QStringLiteral("Expresiones clave en francés")};
    }
    if (language == QLatin1String("ar")) {
        return {QStringLiteral("الإجابة الصحيحة"),
                QStringLiteral("الدليل الأساسي (FR)"),
                QStringLiteral("استبعاد الخيارات واحداً واحداً"),
                QStringLiteral("فخ شائع"),
                QStringLiteral("استراتيجية الامتحان"),
                QStringLiteral("تعبيرات فرنسية أساسية")};
    }
    return {QStringLiteral("Correct Option"),
            QStringLiteral("Core Evidence (FR)"),
            QStringLiteral("Option-by-Option Elimination"),
            QStringLiteral("Common Trap"),
            QStringLiteral("Exam Strategy"),
            QStringLiteral("Key French Expressions")};
}

bool looksLikeMp3(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    // Reads at most four bytes. An ID3 tag header or an MPEG frame sync both pass, while a file
    // shorter than two bytes without "ID3" fails.
    const QByteArray head = file.read(4);
    if (head.startsWith("ID3")) {
        return true;
    }
    // An MPEG audio frame starts with eleven set sync bits.
    return head.size() >= 2 && quint8(head[0]) == 0xFF && (quint8(head[1]) & 0xE0) == 0xE0;
}

// Holds the report being built and the uuids seen so far. `run` moves the report out at the end,
// so an instance serves a single run.
class Checker {
public:
    Checker(const QString& contentRoot, const QString& sourceRoot)
        : m_root(contentRoot), m_sourceRoot(sourceRoot) {}

    QCoro::Task<CheckReport> run() {
        // Media resolve through the program's resolver, pointed at this
        // content's source tree.
        overrideConfiguredMediaSourceRoot(m_sourceRoot);
        // `m_hasSourceRoot` gates the on-disk media checks. Without a source tree the checking
        // still goes on, but only the form of the media references is checked.
        m_hasSourceRoot = findMediaSourceRoot().has_value();
        if (!m_hasSourceRoot) {
            problem(relative(m_sourceRoot), {},
                    QStringLiteral(
                        "not a content source tree (it needs tests/listening or tests/reading); no media "
                        "can be resolved"));
        }
        // Modules are checked in `kModules` order, each awaited to completion before the next
        // starts. `m_uuids` persists across modules, so a uuid reused in another module is caught.
        for (const QString& module : kModules) {
            co_await checkModule(module);
        }
        co_return std::move(m_report);
    }

private:
    void problem(const QString& file, const QString& question, const QString& message) {
        m_report.problems.push_back({file, question, message});
    }

    // A path outside the content root is kept absolute rather than shown as a "../" path.
    QString relative(const QString& path) const {
        const QString rel = QDir(m_root).relativeFilePath(path);
        return rel.startsWith(QStringLiteral("../")) ? path : rel;
    }

    // Reads a file as JSON; reports and returns nothing when it cannot.
    std::optional<Json> readJson(const QString& relativePath) {
        const QString path = QDir(m_root).filePath(relativePath);
        // A missing file is reported apart from unreadable JSON. `isFile` is false for a directory
        // as well.
        if (!QFileInfo(path).isFile()) {
            problem(relativePath, {}, QStringLiteral("the file does not exist"));
            return std::nullopt;
        }
        try {
            Json value = readJsonFile(path);
            // An array or scalar at the top is rejected, since every later lookup expects an
            // object.
            if (!value.is_object()) {
                problem(relativePath, {}, QStringLiteral("the top-level JSON value is not an object"));
                return std::nullopt;
            }
            return value;
        } catch (const VantorError& error) {
            problem(relativePath, {}, QStringLiteral("unreadable JSON: ") + error.message());
            return std::nullopt;
        }
    }

    QCoro::Task<void> checkModule(const QString& module) {
        const QString catalogue = catalogueRelativePath(module);
        const std::optional<Json> raw = readJson(catalogue);
        if (!raw) {
            co_return;
        }
        // "question_count" is only shown to authors; it must still be true.
        std::map<QString, qint64> declaredCounts;
        // Catalogue items may sit under a "data" object or at the top level. A "data" value that
        // is not an object makes the lookup fall back to the top level.
        const Json* wrapper = json::find(*raw, "data");
        for (const Json* item : json::objectElements(
                 json::find(wrapper != nullptr && wrapper->is_object() ? *wrapper : *raw, "items"))) {
            if (json::isPresent(json::find(*item, "question_count"))) {
                // Counts are keyed by the display id's text form, and emplace keeps the first
                // count if a display id repeats. An item without "question_count" is never
                // compared later.
                declaredCounts.emplace(json::textForm(*item, "display_id"),
                                       json::lenientInt(json::find(*item, "question_count")));
            }
        }
        // The program's own repository reads the catalogue and the papers.
        AssetListeningRepository repository(catalogue, std::make_shared<DirectoryContentFiles>(m_root));
        ListeningTestsMetadata metadata;
        try {
            // When the repository cannot read the catalogue, the whole module is abandoned,
            // because its metadata drives every later check.
            metadata = co_await repository.loadMetadata();
        } catch (const VantorError& error) {
            problem(catalogue, {},
                    QStringLiteral("the program cannot read this catalogue: ") + error.message());
            co_return;
        }
        if (metadata.items.isEmpty()) {
            problem(catalogue, {}, QStringLiteral("the catalogue lists no papers"));
        }
        std::set<QString> displayIds;
        for (const ListeningTestMetadata& entry : metadata.items) {
            const QString name = QStringLiteral("entry %1")
                                     .arg(entry.displayId.isEmpty() ? QStringLiteral("?") : entry.displayId);
            // An entry without a display id, a duplicate entry, or an entry whose paper file is
            // missing is skipped. A paper-id or module mismatch is only reported, and the paper is
            // still checked.
            if (entry.displayId.isEmpty()) {
                problem(catalogue, name, QStringLiteral("no \"display_id\""));
                continue;
            }
            if (!displayIds.insert(entry.displayId).second) {
                problem(catalogue, name,
                        QStringLiteral("display id %1 is listed twice; only the first entry can be opened")
                            .arg(entry.displayId));
                continue;
            }
            // Media lookups derive the display id from the paper id, so a paper id that does not
            // yield this entry's display id would send them to another folder.
            if (displayIdOf(entry.paperId) != entry.displayId) {
                problem(
                    catalogue, name,
                    QStringLiteral("paper id \"%1\" does not contain the display id %2 (as test followed by "
                                   "digits), so media would be looked up under \"%3\"")
                        .arg(entry.paperId, entry.displayId, displayIdOf(entry.paperId)));
            }
            if (moduleOf(entry.paperId) != module) {
                problem(
                    catalogue, name,
                    QStringLiteral("paper id \"%1\" sends media lookups to the %2 module (reading paper ids "
                                   "contain \"rdg-\", listening ones must not)")
                        .arg(entry.paperId, moduleOf(entry.paperId)));
            }
            if (!QFileInfo(QDir(m_root).filePath(entry.assetPath)).isFile()) {
                problem(catalogue, name,
                        QStringLiteral("its paper file %1 does not exist").arg(entry.assetPath));
                continue;
            }
            // A result of -1 means the paper could not be read, so the count comparison is
            // skipped. For example, a declared count of 40 against a paper of 39 questions is
            // reported.
            const int questions = co_await checkPaperFile(module, entry, repository);
            const auto declared = declaredCounts.find(entry.displayId);
            if (questions >= 0 && declared != declaredCounts.end() && declared->second != questions) {
                problem(catalogue, name,
                        QStringLiteral("\"question_count\" is %1 but the paper has %2 questions")
                            .arg(declared->second)
                            .arg(questions));
            }
        }
    }

    // Checks one paper file; returns its number of questions, or -1 when it
    // cannot be read.
    QCoro::Task<int> checkPaperFile(const QString& module, const ListeningTestMetadata& entry,
                                    AssetListeningRepository& repository) {
        const QString file = entry.assetPath;
        // The raw JSON is read beside the repository's parse, because duration, scoring presence
        // and non-object elements are visible only in the file itself.
        const std::optional<Json> root = readJson(file);
        if (!root) {
            co_return -1;
        }
        ListeningPaper paper;
        try {
            paper = co_await repository.loadPaper(entry.displayId);
        } catch (const VantorError& error) {
            problem(file, {}, QStringLiteral("the program cannot read this paper: ") + error.message());
            co_return -1;
        }
        // A paper is counted only once the repository has loaded it.
        ++m_report.papers;
        if (paper.id != entry.paperId) {
            problem(file, {},
                    QStringLiteral("the paper id \"%1\" differs from the catalogue's \"%2\"")
                        .arg(paper.id, entry.paperId));
        }
        // Only the paper's category is lowered before the comparison with the module name.
        if (paper.category.toLower() != module) {
            problem(file, {},
                    QStringLiteral("the paper's category is \"%1\", not \"%2\"").arg(paper.category, module));
        }
        // A missing "paper" header falls back to an empty object, so the lookups below report
        // absence instead of dereferencing null.
        const Json& header =
            json::find(*root, "paper") != nullptr ? *json::find(*root, "paper") : Json::object();
        // Any value that `lenientInt` reads as below 1 is reported, which includes zero and
        // negative durations.
        if (json::lenientInt(json::find(header, "duration_minutes")) < 1) {
            problem(file, {},
                    QStringLiteral("no \"duration_minutes\"; the program would allow %1 minutes")
                        .arg(ListeningPaper::kDefaultDurationMinutes));
        }
        checkScoring(file, json::find(header, "scoring"), paper.scoring);

        const std::vector<const Json*> elements = json::objectElements(json::find(*root, "questions"));
        if (const Json* list = json::find(*root, "questions"); list != nullptr && list->is_array()) {
            // Non-object elements are counted as the difference between the array size and the
            // object elements that `objectElements` returned.
            if (list->size() != elements.size()) {
                problem(file, {},
                        QStringLiteral("%1 element(s) of \"questions\" are not objects and are skipped")
                            .arg(list->size() - elements.size()));
            }
        }
        if (paper.questions.isEmpty()) {
            problem(file, {}, QStringLiteral("the paper has no questions"));
        }
        std::map<int, QString> numbers;
        for (qsizetype i = 0; i < paper.questions.size(); ++i) {
            const ListeningQuestion& question = paper.questions[i];
            const QString label =
                QStringLiteral("question %1 (%2)")
                    .arg(question.number)
                    .arg(question.uuid.isEmpty() ? QStringLiteral("no uuid") : question.uuid);
            ++m_report.questions;
            // A number below 1 is reported instead of being entered into `numbers`, so it never
            // counts as a duplicate.
            if (question.number < 1) {
                problem(file, label, QStringLiteral("no question number (\"number\" must be 1 or more)"));
            } else if (!numbers.emplace(question.number, question.uuid).second) {
                problem(
                    file, label,
                    QStringLiteral("question number %1 is used twice in this paper").arg(question.number));
            }
            // This pairs the i-th loaded question with the i-th object element of the raw
            // "questions" list.
            checkQuestion(module, file, label, paper, question, *elements[std::size_t(i)]);
        }
        // The result comes from the paper's `questionCount()`, and it is compared with the
        // declared count.
        co_return int(paper.questionCount());
    }

    void checkScoring(const QString& file, const Json* raw, const ListeningScoringProfile& profile) {
        // A missing or empty scoring object is reported once, and nothing further about scoring is
        // checked.
        if (!json::isPresent(raw) || (raw->is_object() && raw->empty())) {
            problem(file, {}, QStringLiteral("no \"scoring\" object; the default profile would be used"));
            return;
        }
        // The reader silently falls back to the default profile; say why.
        QStringList reasons;
        // Either key name is accepted, and the first one found is used.
        const Json* bands = json::findFirst(*raw, {"bands", "score_bands"});
        const Json* clb = json::findFirst(*raw, {"clb_mapping", "clb_bands"});
        if (bands == nullptr || !bands->is_array() || json::objectElements(bands).empty()) {
            reasons << QStringLiteral("no score bands");
        }
        if (clb == nullptr || !clb->is_array() || json::objectElements(clb).empty()) {
            reasons << QStringLiteral("no CLB bands");
        }
        int index = 0;
        for (const Json* band : json::objectElements(bands)) {
            ++index;
            // Each band is parsed on its own, so every failing band is listed, numbered from 1.
            try {
                ListeningScoreBand::fromJson(*band);
            } catch (const VantorError& error) {
                reasons << QStringLiteral("score band %1: %2").arg(index).arg(error.message());
            }
        }
        index = 0;
        for (const Json* band : json::objectElements(clb)) {
            ++index;
            try {
                ListeningClbBand::fromJson(*band);
            } catch (const VantorError& error) {
                reasons << QStringLiteral("CLB band %1: %2").arg(index).arg(error.message());
            }
        }
        // Any reason stops here, because the loaded profile is then the default one and not the
        // file's, so checking its coverage would say nothing about the file.
        if (!reasons.isEmpty()) {
            problem(
                file, {},
                QStringLiteral("the \"scoring\" object is invalid, so the default profile would be used: ") +
                    reasons.join(QStringLiteral("; ")));
            return;
        }
        // Every score from 0 to the maximum must fall into exactly one CLB band.
        QList<ListeningClbBand> sorted = profile.clbBands();
        std::sort(sorted.begin(), sorted.end(), [](const ListeningClbBand& a, const ListeningClbBand& b) {
            return a.minScore < b.minScore;
        });
        int next = 0;
        for (const ListeningClbBand& band : sorted) {
            if (band.minScore > next) {
                problem(file, {},
                        QStringLiteral("no CLB band covers the scores %1 to %2")
                            .arg(next)
                            .arg(band.minScore - 1));
            } else if (band.minScore < next) {
                problem(file, {},
                        QStringLiteral("CLB band \"%1\" overlaps the band below it at %2")
                            .arg(band.clb)
                            .arg(band.minScore));
            }
            next = std::max(next, band.maxScore + 1);
        }
        // Scores above the highest band, up to the profile's maximum, are also reported.
        if (next <= profile.maxScore()) {
            problem(file, {},
                    QStringLiteral("no CLB band covers the scores %1 to %2 (the maximum)")
                        .arg(next)
                        .arg(profile.maxScore()));
        }
        // The report fires exactly when a number reaches its second band, so a number lying in
        // three bands is reported only once.
        std::map<int, int> bandsPerQuestion;
        for (const ListeningScoreBand& band : profile.scoreBands()) {
            for (int n = band.questionStart; n <= band.questionEnd; ++n) {
                if (++bandsPerQuestion[n] == 2) {
                    problem(file, {}, QStringLiteral("question number %1 lies in two score bands").arg(n));
                }
            }
        }
    }

    void checkQuestion(const QString& module, const QString& file, const QString& label,
                       const ListeningPaper& paper, const ListeningQuestion& q, const Json& element) {
        // Identity and place in the paper.
        if (q.uuid.trimmed().isEmpty()) {
            problem(file, label, QStringLiteral("no \"uuid\""));
        } else if (auto [it, inserted] = m_uuids.emplace(
                       q.uuid, file + QStringLiteral(" question ") + QString::number(q.number));
                   !inserted) {
            problem(file, label, QStringLiteral("uuid %1 is also used by %2").arg(q.uuid, it->second));
        }
        const bool inBand = std::any_of(paper.scoring.scoreBands().begin(), paper.scoring.scoreBands().end(),
                                        [&](const ListeningScoreBand& b) {
                                            return q.number >= b.questionStart && q.number <= b.questionEnd;
                                        });
        // Numbers below 1 are already reported by `checkPaperFile`, so they are not reported again
        // here.
        if (q.number >= 1 && !inBand) {
            problem(file, label,
                    QStringLiteral("question number %1 lies outside every score band, so it earns no points")
                        .arg(q.number));
        }
        if (q.category != questionCategoryFromRaw(module)) {
            problem(file, label, QStringLiteral("its \"category\" is not \"%1\"").arg(module));
        }
        if (q.paperId != paper.id) {
            problem(file, label,
                    QStringLiteral("its \"paper_id\" \"%1\" differs from the paper's id \"%2\"")
                        .arg(q.paperId, paper.id));
        }
        if (q.content.trimmed().isEmpty()) {
            problem(file, label, QStringLiteral("no French stem"));
        }
        checkOptions(file, label, q);
        checkTexts(module, file, label, q);
        checkMedia(module, file, label, q);
    }

    void checkOptions(const QString& file, const QString& label, const ListeningQuestion& q) {
        if (q.options.isEmpty()) {
            problem(file, label, QStringLiteral("no options"));
            return;
        }
        // Exactly one option may be correct. A count of zero is reported as well as a count of two
        // or more.
        const auto correct = std::count_if(q.options.begin(), q.options.end(),
                                           [](const QuestionOption& o) { return o.isCorrect; });
        if (correct != 1) {
            problem(
                file, label,
                QStringLiteral("%1 options are marked correct; exactly one must have \"is_correct\": true")
                    .arg(correct));
        }
        std::set<QString> keys;
        for (const QuestionOption& option : q.options) {
            const QString name =
                QStringLiteral("option %1").arg(option.key.isEmpty() ? QStringLiteral("?") : option.key);
            if (option.key.trimmed().isEmpty()) {
                problem(file, label, QStringLiteral("an option has no \"key\""));
            } else if (!keys.insert(option.key.trimmed().toUpper()).second) {
                problem(file, label, QStringLiteral("option key %1 is used twice").arg(option.key));
            }
            if (option.text.trimmed().isEmpty()) {
                problem(file, label, name + QStringLiteral(" has no French text"));
            }
            // Both the option text and its reason are checked in each language.
            for (const QString& language : kLanguages) {
                checkTranslated(file, label, option.textTranslations.value(language),
                                option.textForExact(language), language, name + QStringLiteral(" text"));
                checkTranslated(file, label, option.reasonTranslations.value(language),
                                option.reasonForExact(language), language, name + QStringLiteral(" reason"));
            }
        }
    }

    // A stored translation and what the program would show of it.
    void checkTranslated(const QString& file, const QString& label, const QString& stored,
                         const QString& shown, const QString& language, const QString& what) {
        // `stored` is the raw value and `shown` is what the program would display. Empty shown
        // text next to non-empty stored text means the guard rejected the translation, which is
        // reported apart from a missing one.
        if (stored.trimmed().isEmpty()) {
            problem(file, label, QStringLiteral("%1: no %2 translation").arg(what, language));
        } else if (shown.isEmpty()) {
            problem(file, label,
                    QStringLiteral("%1: the %2 translation is rejected by the content guard (wrong script or "
                                   "truncated): %3")
                        .arg(what, language, quoted(stored)));
        }
    }

    void checkPlainText(const QString& file, const QString& label, const QString& value,
                        const QString& language, const QString& what) {
        // For a field without a guarded accessor, the guard is applied here, giving the same
        // missing-or-rejected split.
        const QString shown = LocalizedContentGuard::looksWrongLanguage(value, language) ? QString() : value;
        checkTranslated(file, label, value, shown, language, what);
    }

    void checkTexts(const QString& module, const QString& file, const QString& label,
                    const ListeningQuestion& q) {
        // Only the wording of the messages differs between the modules.
        const QString lineName = module == QLatin1String("reading") ? QStringLiteral("passage line")
                                                                    : QStringLiteral("transcript line");
        if (q.transcript.isEmpty()) {
            problem(file, label, QStringLiteral("no %1s").arg(lineName));
        }
        for (const QString& language : kLanguages) {
            for (qsizetype i = 0; i < q.transcript.size(); ++i) {
                const TranscriptLine& line = q.transcript[i];
                checkTranslated(file, label, line.translations.value(language),
                                line.translationForExact(language), language,
                                QStringLiteral("%1 %2").arg(lineName).arg(i + 1));
            }
            checkPlainText(file, label, q.contentTranslations.value(language), language,
                           QStringLiteral("stem"));
            checkPlainText(file, label, q.explanationSummaries.value(language), language,
                           QStringLiteral("summary"));
            checkPlainText(file, label, q.keywords.value(language), language, QStringLiteral("keywords"));
            checkPlainText(file, label, q.fullTranslations.value(language), language,
                           QStringLiteral("full translation"));
            if (q.keySentenceOriginalForExact(language).isEmpty()) {
                problem(file, label,
                        QStringLiteral("key sentence: no %1 entry with an \"original\"").arg(language));
            }
            checkPlainText(file, label, q.keySentenceTranslationForExact(language), language,
                           QStringLiteral("key sentence"));

            // The checks run in order: empty, then wrong script, then headings. Headings are
            // compared only for an explanation that passes the script check.
            const QString explanation = q.explanationForExact(language);
            if (explanation.isEmpty()) {
                problem(file, label, QStringLiteral("no %1 explanation").arg(language));
            } else if (LocalizedContentGuard::looksWrongLanguage(explanation, language)) {
                problem(file, label,
                        QStringLiteral(
                            "the %1 explanation is not in the script of its language; the program would "
                            "replace it by a generated one")
                            .arg(language));
            } else if (const QStringList headings = sectionHeadings(explanation);
                       headings != houseSections(language)) {
                problem(
                    file, label,
                    QStringLiteral("the %1 explanation is not in the house structure: its sections are [%2], "
                                   "they should be [%3]")
                        .arg(language, headings.join(QStringLiteral(" | ")),
                             houseSections(language).join(QStringLiteral(" | "))));
            }
        }
    }

    void checkMedia(const QString& module, const QString& file, const QString& label,
                    const ListeningQuestion& q) {
        // Each module requires its own kind of media. Any reference that is present is checked
        // whatever the module.
        if (module == QLatin1String("listening") && q.audioRef.isEmpty()) {
            problem(file, label,
                    QStringLiteral("no \"audio_ref\"; every listening question needs its audio"));
        }
        if (module == QLatin1String("reading") && q.imageRef.isEmpty()) {
            problem(file, label,
                    QStringLiteral("no \"image_ref\"; every reading question shows its document"));
        }
        if (!q.audioRef.isEmpty()) {
            checkMediaFile(file, label, q, QStringLiteral("audio"), q.audioRef);
        }
        if (!q.imageRef.isEmpty()) {
            checkMediaFile(file, label, q, QStringLiteral("image"), q.imageRef);
        }
    }

    void checkMediaFile(const QString& file, const QString& label, const ListeningQuestion& q,
                        const QString& kind, const QString& reference) {
        // This rejects URLs, paths starting with '/' and drive-letter paths such as "C:/x.mp3".
        if (reference.contains(QStringLiteral("://")) || reference.startsWith(QLatin1Char('/')) ||
            QRegularExpression(QStringLiteral("^[A-Za-z]:/")).match(reference).hasMatch()) {
            problem(file, label,
                    QStringLiteral("%1 reference \"%2\" is not a bare file name of the content tree")
                        .arg(kind, reference));
            return;
        }
        const QString displayId = displayIdOf(q.paperId);
        // Both values are needed to build the per-question media folder.
        if (displayId.isEmpty() || q.number < 1) {
            problem(file, label,
                    QStringLiteral(
                        "%1 reference \"%2\" cannot be resolved without a paper id holding the display "
                        "id and a question number")
                        .arg(kind, reference));
            return;
        }
        // Without a source tree only the form of the reference is checked, since nothing can be
        // resolved.
        if (!m_hasSourceRoot) {
            return;
        }
        // `dir` serves only the messages. Resolution itself goes through
        // `resolveDesktopMediaFilePathByQuestion`.
        const QString dir = mediaDirectory(m_sourceRoot, moduleOf(q.paperId), displayId, kind, q.number);
        const QString path = resolveDesktopMediaFilePathByQuestion(kind, q.paperId, q.number, reference);
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            problem(file, label,
                    QStringLiteral("%1 reference \"%2\" resolves to no file: %3 %4")
                        .arg(kind, reference, relative(dir),
                             QFileInfo(dir).isDir() ? QStringLiteral("is empty")
                                                    : QStringLiteral("does not exist")));
            return;
        }
        // The resolver falls back to any file of the folder; a downloaded
        // bundle keeps only the file the reference names.
        if (safeMediaFileName(QFileInfo(path).fileName()) !=
            safeMediaFileName(referenceFileName(reference))) {
            problem(file, label,
                    QStringLiteral(
                        "%1 reference \"%2\" names no file of %3 (it holds %4); a downloaded bundle would "
                        "not find it")
                        .arg(kind, reference, relative(dir),
                             QDir(dir).entryList(QDir::Files, QDir::Name).join(QStringLiteral(", "))));
            return;
        }
        // A reference is counted once it resolves to its named file, before the format checks
        // below.
        ++m_report.mediaFiles;
        if (kind == QLatin1String("audio") && !looksLikeMp3(path)) {
            problem(file, label, QStringLiteral("%1 is not an MP3 file").arg(relative(path)));
        }
        // A header that cannot be read gives an invalid size, and `isEmpty` is true for an invalid
        // size.
        if (kind == QLatin1String("image") && QImageReader(path).size().isEmpty()) {
            problem(file, label, QStringLiteral("%1 is not a readable image").arg(relative(path)));
        }
    }

    QString m_root;
    QString m_sourceRoot;
    CheckReport m_report;
    bool m_hasSourceRoot = false;
    // Maps each uuid to the "file question N" of its first use across the whole run.
    std::map<QString, QString> m_uuids;
};

}  // namespace

QCoro::Task<CheckReport> checkContent(QString contentRoot, QString sourceRoot) {
    // The checker lives in this coroutine frame until `run` completes.
    Checker checker(contentRoot, sourceRoot);
    co_return co_await checker.run();
}

}  // namespace vantor::content
