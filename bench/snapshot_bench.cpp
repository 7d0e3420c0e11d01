// Saving and loading the local snapshot of a heavy user (2,000 attempts,
// 5,000 wrong-book entries), each next to the bare JSON dump or parse of the
// same document.

#include "core/platform/preferences_store.h"
#include "data/local/user_snapshot_cache.h"

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <set>

namespace {

using vantor::Json;

// Built once, on first use. Attempts are 10 minutes apart, each with 9 wrong-question UUIDs, and
// wrong-book entries are a minute apart. The zero-padded fields turn i = 7, q = 3 into
// 3f2b8c1e-0007-4a7d-9c2e-000000000003. Every i below 5000 fits the four-digit field.
const vantor::LocalUserSnapshot& heavySnapshot() {
    static const vantor::LocalUserSnapshot snapshot = [] {
        vantor::LocalUserSnapshot s;
        s.preferences = vantor::UserPreferences{"fr", "zh", true};
        const QDateTime start(QDate(2025, 1, 1), QTime(9, 0), Qt::LocalTime);
        for (int i = 0; i < 2000; ++i) {
            vantor::PaperAttemptSummary a;
            a.paperId = QStringLiteral("tcf-listening-test%1").arg(i);
            a.mode = vantor::PracticeMode::mockExam;
            a.completedAt = start.addSecs(i * 600);
            a.totalQuestions = 39;
            a.answeredCount = 37;
            a.correctCount = 30;
            for (int q = 0; q < 9; ++q) {
                a.wrongQuestionUuids.append(QStringLiteral("3f2b8c1e-%1-4a7d-9c2e-%2")
                                                .arg(i, 4, 10, QLatin1Char('0'))
                                                .arg(q, 12, 10, QLatin1Char('0')));
            }
            a.moduleKey = i % 2 ? "reading" : "listening";
            a.weightedScore = 431;
            a.clbLevel = "7";
            a.cefrLevel = "B2";
            s.attempts.append(a);
        }
        for (int i = 0; i < 5000; ++i) {
            const QDateTime first = start.addSecs(i * 60);
            // Paper ids cycle through 40 values (i % 40), the second date is two days after the
            // first, and the last value cycles 1 to 4.
            s.wrongBookEntries.append(vantor::GlobalWrongBookEntry{
                QStringLiteral("8d1e4f2a-%1-4b6c-8e1f-000000000000").arg(i, 4, 10, QLatin1Char('0')),
                i % 2 ? "reading" : "listening", QStringLiteral("tcf-listening-test%1").arg(i % 40), first,
                first.addDays(2), 1 + i % 4});
        }
        return s;
    }();
    return snapshot;
}

// Encoded once, stamped with the current time. It is both the input to the bare parse and the byte
// count behind every throughput figure.
const std::string& documentText() {
    static const std::string text = vantor::UserSnapshotCache::encodeSnapshot(
        heavySnapshot().attempts, heavySnapshot().wrongBookEntries, heavySnapshot().preferences, "user:bench",
        QDateTime::currentDateTime());
    return text;
}

// The bare dump serialises this parsed copy of the same text.
const Json& document() {
    static const Json json = Json::parse(documentText());
    return json;
}

// QSettings keeps what it last read or wrote of the store's file and reads it
// again only when the file changed: each touch moves the file's modification
// time on, outside the timed part, so that the next read goes to the file.
class StoreFileToucher {
public:
    // The modification time moves forward one second per touch, starting from the file's time at
    // construction. After N touches the file's time is N seconds past that starting time. File
    // work runs with timing paused, and a failure skips the benchmark.
    bool touch(benchmark::State& state) {
        state.PauseTiming();
        m_modified = m_modified.addSecs(1);
        const bool touched = m_file.open(QIODevice::ReadWrite) &&
                             m_file.setFileTime(m_modified, QFileDevice::FileModificationTime);
        m_file.close();
        state.ResumeTiming();
        if (!touched) {
            state.SkipWithError("could not touch the store file");
        }
        return touched;
    }

private:
    // m_file is declared before m_modified, so it exists when m_modified reads the file's time.
    // The toucher is created only after a store write, so the file exists by then.
    QFile m_file{vantor::openPreferencesStore()->fileName()};
    QDateTime m_modified = QFileInfo(m_file).lastModified();
};

// dump() writes compact text, yet the throughput is still counted against documentText()'s size.
void BM_BareJsonDump(benchmark::State& state) {
    for (auto _ : state) {
        std::string text = document().dump();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(documentText().size()));
}
BENCHMARK(BM_BareJsonDump)->Unit(benchmark::kMillisecond);

// Each iteration writes the same snapshot under the same key. waitFor blocks until the save
// coroutine completes.
void BM_SnapshotSave(benchmark::State& state) {
    const vantor::UserSnapshotCache cache;
    const vantor::LocalUserSnapshot& s = heavySnapshot();
    for (auto _ : state) {
        QCoro::waitFor(cache.save(s.attempts, s.wrongBookEntries, s.preferences, "user:bench"));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(documentText().size()));
}
BENCHMARK(BM_SnapshotSave)->Unit(benchmark::kMillisecond);

// Where a save's time goes: turning the records into JSON text...
void BM_SaveEncodeOnly(benchmark::State& state) {
    const vantor::LocalUserSnapshot& s = heavySnapshot();
    for (auto _ : state) {
        std::string text = vantor::UserSnapshotCache::encodeSnapshot(
            s.attempts, s.wrongBookEntries, s.preferences, "user:bench", QDateTime::currentDateTime());
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_SaveEncodeOnly)->Unit(benchmark::kMillisecond);

// ...and handing that text to the preferences store, which escapes it into
// the INI file and replaces the file.
void BM_SaveStoreOnly(benchmark::State& state) {
    // Converted once, outside the loop. Each iteration opens a fresh store, sets the key and syncs
    // it to the file.
    const QString text = QString::fromStdString(documentText());
    for (auto _ : state) {
        const std::unique_ptr<QSettings> store = vantor::openPreferencesStore();
        store->setValue(vantor::UserSnapshotCache::scopedKey("user:bench"), text);
        store->sync();
    }
}
BENCHMARK(BM_SaveStoreOnly)->Unit(benchmark::kMillisecond);

void BM_BareJsonParse(benchmark::State& state) {
    for (auto _ : state) {
        Json json = Json::parse(documentText());
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(documentText().size()));
}
BENCHMARK(BM_BareJsonParse)->Unit(benchmark::kMillisecond);

// One save before the loop makes sure the key exists. There is no touch here, unlike
// BM_SnapshotLoadFromFile. The attempt count checks that each load decoded the whole snapshot.
void BM_SnapshotLoad(benchmark::State& state) {
    const vantor::UserSnapshotCache cache;
    const vantor::LocalUserSnapshot& s = heavySnapshot();
    QCoro::waitFor(cache.save(s.attempts, s.wrongBookEntries, s.preferences, "user:bench"));
    for (auto _ : state) {
        std::optional<vantor::LocalUserSnapshot> loaded = QCoro::waitFor(cache.load("user:bench"));
        if (!loaded || loaded->attempts.size() != s.attempts.size()) {
            state.SkipWithError("the snapshot did not load back");
            break;
        }
        benchmark::DoNotOptimize(loaded);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(documentText().size()));
}
BENCHMARK(BM_SnapshotLoad)->Unit(benchmark::kMillisecond);

// Where a load's time goes: reading the stored text back from the INI file
// (touched, so that QSettings reads it again)...
void BM_LoadStoreOnly(benchmark::State& state) {
    {
        const std::unique_ptr<QSettings> store = vantor::openPreferencesStore();
        store->setValue(vantor::UserSnapshotCache::scopedKey("user:bench"),
                        QString::fromStdString(documentText()));
        store->sync();
    }
    StoreFileToucher store;
    for (auto _ : state) {
        if (!store.touch(state)) {
            break;
        }
        const QString text = vantor::openPreferencesStore()
                                 ->value(vantor::UserSnapshotCache::scopedKey("user:bench"))
                                 .toString();
        // The check only guards against an empty or absent value; the real text is far longer than
        // 1000 characters.
        if (text.size() < 1000) {
            state.SkipWithError("the text did not load back");
            break;
        }
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_LoadStoreOnly)->Unit(benchmark::kMillisecond);

// ...and turning the text into records.
void BM_LoadDecodeOnly(benchmark::State& state) {
    const QString text = QString::fromStdString(documentText());
    for (auto _ : state) {
        // Decodes the same text directly, without the store.
        std::optional<vantor::LocalUserSnapshot> decoded = vantor::UserSnapshotCache::decodeSnapshotRaw(text);
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_LoadDecodeOnly)->Unit(benchmark::kMillisecond);

// A load as the program's first one after start: each round touches the
// store's file so that QSettings reads it (through the store's INI reader) again.
void BM_SnapshotLoadFromFile(benchmark::State& state) {
    const vantor::UserSnapshotCache cache;
    const vantor::LocalUserSnapshot& s = heavySnapshot();
    QCoro::waitFor(cache.save(s.attempts, s.wrongBookEntries, s.preferences, "user:bench"));
    StoreFileToucher store;
    for (auto _ : state) {
        if (!store.touch(state)) {
            break;
        }
        std::optional<vantor::LocalUserSnapshot> loaded = QCoro::waitFor(cache.load("user:bench"));
        if (!loaded || loaded->attempts.size() != s.attempts.size()) {
            state.SkipWithError("the snapshot did not load back");
            break;
        }
        benchmark::DoNotOptimize(loaded);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(documentText().size()));
}
BENCHMARK(BM_SnapshotLoadFromFile)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's CPU and wall time so main() can print the ratios:
// the median of the repetitions when run with --benchmark_repetitions (the
// better figure on a busy machine), else the one run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Runs are keyed by function name. A median aggregate always wins: it overwrites any iteration
    // result already stored, and once its name is marked, later iteration runs for that name are
    // ignored. Without repetitions, the last iteration run is kept.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || (run.run_type == Run::RT_Iteration && !medians.count(name))) {
                cpu[name] = run.GetAdjustedCPUTime();
                wall[name] = run.GetAdjustedRealTime();
            }
            if (median) {
                medians.insert(name);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::set<std::string> medians;
    std::map<std::string, double> cpu;
    std::map<std::string, double> wall;
};

// A ratio is 0 when our benchmark is absent or the bare time is not positive. The verdict uses CPU
// time only; the wall ratio is printed alongside. For example, 30 ms against 12 ms gives 2.50, NOT
// met.
void printRatio(const RatioReporter& r, const char* what, const std::string& ours, const std::string& bare) {
    const double cpu = r.cpu.count(ours) && r.cpu.at(bare) > 0 ? r.cpu.at(ours) / r.cpu.at(bare) : 0;
    const double wall = r.wall.count(ours) && r.wall.at(bare) > 0 ? r.wall.at(ours) / r.wall.at(bare) : 0;
    std::printf("%s / bare JSON = %.2f CPU, %.2f wall (goal <= 2.00): %s\n", what, cpu, wall,
                cpu > 0 && cpu <= 2.0 ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vantor"));
    QCoreApplication::setApplicationName(QStringLiteral("vantor-bench"));
    // A throwaway store: the benchmark must not touch the user's own.
    QTemporaryDir settingsDir;
    // INI user-scope settings go to the temporary directory, which is removed when main returns.
    // This is set before any benchmark opens a store.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());

    benchmark::Initialize(&argc, argv);
    // Printing the sizes builds the snapshot and its text before any timing starts.
    std::printf("Snapshot: %zu bytes of JSON, %lld attempts, %lld wrong-book entries\n",
                documentText().size(), static_cast<long long>(heavySnapshot().attempts.size()),
                static_cast<long long>(heavySnapshot().wrongBookEntries.size()));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatio(reporter, "save", "BM_SnapshotSave", "BM_BareJsonDump");
    printRatio(reporter, "load", "BM_SnapshotLoad", "BM_BareJsonParse");
    // Loading from the file is also compared against the bare parse, so the two load ratios show
    // what re-reading the file adds.
    printRatio(reporter, "load from file", "BM_SnapshotLoadFromFile", "BM_BareJsonParse");
    benchmark::Shutdown();
    return 0;
}
