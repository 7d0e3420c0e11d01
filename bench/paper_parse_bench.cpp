// Reading a paper file: the cost of building the records compared with the
// bare JSON parse of the same text. Goal: parse + build <= 2.0 x parse alone.

#include "domain/models/listening_paper.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

using vantor::Json;

// The same four keys that translations() writes; the key-sentence loop indexes its result by them.
const char* const kLanguages[] = {"zh", "en", "es", "ar"};

// Translations of one text into the four display languages, in each
// language's script so that they look like real content.
Json translations(const std::string& french, int seed) {
    // The seed makes each text unique. The zh and ar entries use fixed sentences and ignore the
    // French text; only en and es embed it.
    Json map = Json::object();
    map["zh"] = "第" + std::to_string(seed) + "题的中文翻译：这是一个相当长的句子，用来模拟真实内容。";
    map["en"] = "English translation " + std::to_string(seed) + ": " + french;
    map["es"] = "Traducción al español " + std::to_string(seed) + ": " + french;
    map["ar"] = "الترجمة العربية " + std::to_string(seed) + ": هذه جملة طويلة نسبيًا لمحاكاة المحتوى الحقيقي.";
    return map;
}

// A 39-question paper shaped like the shipped ones, with every translated
// field present in four languages.
std::string generatePaper() {
    // Each question has 4 options and 6 transcript lines. Option seeds are n × 10 + o and line
    // seeds are n × 100 + l, so question 39, option B has seed 391.
    Json questions = Json::array();
    for (int n = 1; n <= 39; ++n) {
        const std::string stem = "Question " + std::to_string(n) + " : que veut dire la personne qui parle ?";
        Json options = Json::array();
        for (int o = 0; o < 4; ++o) {
            const std::string key(1, char('A' + o));
            const std::string text = "Option " + key + " : une réponse plausible mais peut-être fausse.";
            // Exactly one option per question is correct, the one at index n % 4. For example,
            // question 6 marks option C (o = 2).
            options.push_back({{"key", key},
                               {"text", text},
                               {"is_correct", o == n % 4},
                               {"text_i18n", translations(text, n * 10 + o)},
                               {"reason_md_i18n", translations("**Raison** : " + text, n * 10 + o)}});
        }
        Json lines = Json::array();
        for (int l = 0; l < 6; ++l) {
            const std::string original =
                "Ligne " + std::to_string(l) +
                " de la transcription, avec assez de mots pour ressembler à une vraie phrase.";
            lines.push_back({{"original", original}, {"translations", translations(original, n * 100 + l)}});
        }
        // Each language gets the fixed original and that language's entry from a fresh
        // translations() map, so the map is built four times per question.
        Json keySentence = Json::object();
        for (const char* language : kLanguages) {
            keySentence[language] = {{"original", "La phrase clé de la question."},
                                     {"translation", translations("La phrase clé.", n)[language]}};
        }
        // image_ref is non-empty only when n is a multiple of 5, which is 7 of the 39 questions.
        // The rest carry an empty string.
        questions.push_back(
            {{"question",
              {{"uuid", "bench-q" + std::to_string(n)},
               {"number", n},
               {"level", "B2"},
               {"category", "listening"},
               {"paper_id", "tcf-listening-test1"},
               {"stem", stem},
               {"audio_ref", "media/audio/test1_q" + std::to_string(n) + ".mp3"},
               {"image_ref", n % 5 == 0 ? "media/images/test1_q" + std::to_string(n) + ".png" : ""},
               {"stem_i18n", translations(stem, n)}}},
             {"analysis",
              {{"explanation_md_i18n", translations("## Explication\n\n- point un\n- point deux", n)},
               {"summary_i18n", translations("Résumé de la question.", n)},
               {"keywords_i18n", translations("mot, expression, idée", n)},
               {"full_translation_i18n", translations("Toute la transcription traduite.", n)},
               {"key_sentence_i18n", keySentence},
               {"transcript_lines", lines}}},
             {"options", options}});
    }
    Json root = {{"paper", {{"id", "tcf-listening-test1"}, {"title", "Test 1"}, {"duration_minutes", 35}}},
                 {"questions", questions}};
    // The text is indented by two spaces, so both benchmarks parse the same pretty-printed text.
    return root.dump(2);
}

// Generated once, on the first call. main's size printout makes that call before any timing
// starts.
const std::string& paperText() {
    static const std::string text = generatePaper();
    return text;
}

// The baseline: parsing only. The bytes processed let the library report throughput over the paper
// text.
void BM_BareParse(benchmark::State& state) {
    for (auto _ : state) {
        Json root = Json::parse(paperText());
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(paperText().size()));
}
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);

// The same parse plus fromJson, so the difference from BM_BareParse is the cost of building the
// records.
void BM_ParseAndBuildRecords(benchmark::State& state) {
    for (auto _ : state) {
        const Json root = Json::parse(paperText());
        vantor::ListeningPaper paper = vantor::ListeningPaper::fromJson(root);
        benchmark::DoNotOptimize(paper);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(paperText().size()));
}
BENCHMARK(BM_ParseAndBuildRecords)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's CPU time (steadier than wall time on a shared machine) so main() can print the
// ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Only iteration runs are kept; aggregates are ignored. When a name repeats, the last run
    // overwrites earlier ones. Both benchmarks report in milliseconds, so their ratio does not
    // depend on the unit.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) {
                times[run.benchmark_name()] = run.GetAdjustedCPUTime();
            }
        }
        // Passes the runs on so the usual console table still prints.
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("Paper text: %zu bytes, 39 questions, translations in 4 languages\n", paperText().size());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // operator[] inserts 0 for a benchmark that did not run, for example one excluded by a filter.
    // The guard below then skips the ratio.
    const double parse = reporter.times["BM_BareParse"];
    const double total = reporter.times["BM_ParseAndBuildRecords"];
    if (parse > 0 && total > 0) {
        const double ratio = total / parse;
        std::printf("parse + build / parse alone = %.2f (goal <= 2.00): %s\n", ratio,
                    ratio <= 2.0 ? "met" : "NOT met");
    }
    benchmark::Shutdown();
    return 0;
}
