/*
 * Checks the media bundle bootstrap: AdaptiveBootstrapConcurrencyController's limit tuning and
 * speed estimates, MediaBundleBootstrapState's progress and copyWith, and whole runs of
 * MediaBundleBootstrapNotifier. The BootstrapRunTest fixture serves files from a local
 * HttpTestServer and writes a manifest into a temporary directory, read through
 * DirectoryContentFiles. It also points the media cache into that directory, keeps the version
 * markers in an INI file and fixes the time with a ManualClock. Each run is started with build(),
 * every installed state is recorded, and the test waits for completed, failed or notRequired. It
 * then checks the files on disk, the server's request counts and the stored markers.
 */
#include "application/media_bundle_bootstrap_notifier.h"
#include "core/media/desktop_media_cache.h"
#include "core/platform/content_files.h"
#include "core/utils/json_reading.h"
#include "support/async_test.h"
#include "support/http_test_server.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

namespace vantor {
namespace {

using Phase = MediaBundleBootstrapPhase;
using test::HttpTestServer;

// ---- the concurrency controller ----

TEST(AdaptiveConcurrencyTest, TuningSequences) {
    // A step is one finished download fed to the controller: a success with bytes and duration, or
    // a failure with a duration.
    struct Step {
        bool success;
        qint64 bytes;
        qint64 durationMs;
    };
    const auto repeat = [](Step step, int times) { return std::vector<Step>(times, step); };
    const auto join = [](std::vector<Step> a, const std::vector<Step>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // fast moves 500000 bytes in 0.4 s and slow moves 100000 in 9 s. The moderate row below has
    // fast's throughput but takes 4 s.
    const Step fast{true, 500000, 400};
    const Step slow{true, 100000, 9000};
    const Step failure{false, 0, 50};
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::vector<int> limits;  // after each step
    } cases[] = {
        {"fast successes climb by 2 from the fourth", repeat(fast, 9), {6, 6, 6, 8, 10, 12, 14, 14, 14}},
        {"slow successes sink by 1 from the fourth", repeat(slow, 7), {6, 6, 6, 5, 4, 4, 4}},
        {"three failures", repeat(failure, 3), {4, 4, 4}},
        {"very slow successes sink by 2", repeat(Step{true, 100000, 13000}, 5), {6, 6, 6, 4, 4}},
        {"moderate throughput climbs by 1", repeat(Step{true, 5000000, 4000}, 5), {6, 6, 6, 7, 8}},
        // Only the last 8 samples count: the slow ones age out one by one.
        {"window of eight",
         join(repeat(slow, 8), repeat(fast, 8)),
         {6, 6, 6, 5, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 7, 9}},
        // A failure lowers at once, without waiting for four samples.
        {"failure after fast", join(repeat(fast, 4), {failure, fast}), {6, 6, 6, 8, 6, 8}},
    };
    // Traced from the start limit of 6, the first three samples change nothing. After that, fast
    // samples add 2 up to 14, slow ones take away 1 down to 4, and very slow ones take away 2. The
    // moderate row adds only 1 although its throughput equals fast's, so duration counts as well.
    // A failure takes away 2 at once, from 6 to 4 or from 8 to 6, never going below 4. In the
    // window row, the limit rises by 1 while 2 slow samples remain among the last 8, and by 2 with
    // 1 or none.
    for (const auto& c : cases) {
        ManualClock clock;
        // A fresh controller per row, so no samples carry over and each row starts at 6.
        AdaptiveBootstrapConcurrencyController controller(clock);
        EXPECT_EQ(controller.currentLimit(), 6);
        std::vector<int> limits;
        for (const Step& step : c.steps) {
            if (step.success) {
                controller.recordSuccess(step.bytes, step.durationMs);
            } else {
                controller.recordFailure(step.durationMs);
            }
            limits.push_back(controller.currentLimit());
        }
        EXPECT_EQ(limits, c.limits) << c.name;
    }
}

// Speed is bytes divided by the time since the controller was built, rounded to the nearest:
// 1000000 over 2 s is 500000, and 1001 over 2 s is 500.5, which becomes 501. Remaining seconds
// divide the bytes left by that speed and round up: 1250000 left at 500000 per second is 2.5, so
// 3. With no speed yet the answer is -1, except when nothing is left, which gives 0.
TEST(AdaptiveConcurrencyTest, SpeedAndRemainingTimeFollowTheRunClock) {
    ManualClock clock;
    clock.advanceMs(5000);  // the run clock starts with the controller, not before
    AdaptiveBootstrapConcurrencyController controller(clock);
    EXPECT_EQ(controller.estimatedSpeed(1000), 0) << "no time has passed";
    EXPECT_EQ(controller.estimatedRemainingSeconds(1000, 5000), -1);
    EXPECT_EQ(controller.estimatedRemainingSeconds(5000, 5000), 0);

    clock.advanceMs(2000);
    EXPECT_EQ(controller.estimatedSpeed(0), 0);
    EXPECT_EQ(controller.estimatedSpeed(1000000), 500000);
    EXPECT_EQ(controller.estimatedSpeed(1001), 501) << "rounded to the nearest";
    EXPECT_EQ(controller.estimatedRemainingSeconds(1000000, 2250000), 3) << "2.5 s rounds up";
    EXPECT_EQ(controller.estimatedRemainingSeconds(1000000, 1000000), 0);
    EXPECT_EQ(controller.estimatedRemainingSeconds(0, 1000000), -1) << "no speed yet";
}

// progress is completed items over total items, so 120 of 480 gives 0.25. With no items it is 0,
// except in notRequired and completed, which report 1.0.
TEST(MediaBundleBootstrapStateTest, Progress) {
    MediaBundleBootstrapState state;
    EXPECT_EQ(state.progress(), 0.0);
    state.totalItems = 480;
    state.completedItems = 120;
    EXPECT_EQ(state.progress(), 0.25);
    for (Phase phase : {Phase::notRequired, Phase::completed}) {
        MediaBundleBootstrapState empty;
        empty.phase = phase;
        EXPECT_EQ(empty.progress(), 1.0);
    }
    MediaBundleBootstrapState failed =
        state.copyWith({.phase = Phase::failed, .errorMessage = QStringLiteral("x")});
    EXPECT_EQ(failed.errorMessage, QStringLiteral("x"));
    EXPECT_EQ(failed.completedItems, 120);
    // clearError wins over an errorMessage given in the same call.
    EXPECT_EQ(failed.copyWith({.errorMessage = QStringLiteral("y"), .clearError = true}).errorMessage,
              std::nullopt);
}

// ---- a bootstrap run against a local server ----

struct ServedItem {
    QString relativePath;
    qint64 servedSize;    // bytes the server sends
    qint64 declaredSize;  // the manifest's size_bytes
};

class BootstrapRunTest : public ::testing::Test {
protected:
    // The server must listen before serve() asks it for URLs; the support-directory override sends
    // the cache into the temporary directory.
    void SetUp() override {
        ASSERT_TRUE(server.listen());
        overrideMediaApplicationSupportDirectory(dir.filePath(QStringLiteral("support")));
        root = test::awaitTask(ensureDesktopMediaCacheRoot());
        // The root is kept per process; start each test with it empty.
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        storePath = dir.filePath(QStringLiteral("prefs.ini"));
        manifestPath = dir.filePath(QStringLiteral("media_bundle_manifest.json"));
    }

    // Serves each item under /m/<relative path> and writes the manifest.
    void serve(const QList<ServedItem>& items, const QString& version = QStringLiteral("v1")) {
        Json list = Json::array();
        for (const ServedItem& item : items) {
            HttpTestServer::Route route;
            // The served size and the declared size_bytes are kept apart so tests can make them
            // disagree.
            route.bodySize = item.servedSize;
            server.setRoute("/m/" + item.relativePath, route);
            // The path's segments fill the manifest fields: "listening/test3/q07/audio/a.mp3"
            // gives module "listening", display id "test3", question number "07" with its leading
            // letter cut, and kind "audio".
            const QStringList parts = item.relativePath.split(u'/');
            list.push_back(Json{{"module", json::ss(parts.value(0))},
                                {"display_id", json::ss(parts.value(1))},
                                {"question_number", json::ss(parts.value(2).mid(1))},
                                {"kind", json::ss(parts.value(3))},
                                {"relative_path", json::ss(item.relativePath)},
                                {"public_url", json::ss(server.url("/m/" + item.relativePath).toString())},
                                {"size_bytes", item.declaredSize}});
        }
        // The default version "v1" is the value the marker checks expect.
        writeManifest(Json{{"bundle_version", json::ss(version)}, {"items", list}}.dump());
    }

    void writeManifest(const std::string& text) {
        QFile file(manifestPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.data(), qint64(text.size()));
    }

    MediaBundleBootstrapEnvironment environment() {
        auto env = MediaBundleBootstrapEnvironment::standard();
        env.contentFiles = std::make_shared<DirectoryContentFiles>(dir.path());
        env.manifestAsset = QStringLiteral("media_bundle_manifest.json");
        // The store factory opens the same INI file that store() reads, so a test can seed markers
        // before a run and see those the run writes.
        env.openStore = [path = storePath] {
            return std::make_unique<QSettings>(path, QSettings::IniFormat);
        };
        env.clock = &clock;
        return env;
    }

    QSettings store() const { return QSettings(storePath, QSettings::IniFormat); }

    // Builds a notifier, records every state it installs, and waits for the
    // run to end.
    std::unique_ptr<MediaBundleBootstrapNotifier> runToEnd() {
        // The notifier is the connection's context, so the lambda is disconnected when the
        // notifier is destroyed.
        auto notifier = std::make_unique<MediaBundleBootstrapNotifier>(environment());
        QObject::connect(notifier.get(), &StateHolderBase::changed, notifier.get(),
                         [this, n = notifier.get()] { states.push_back(n->state()); });
        notifier->build();
        // Waits up to 20 s for a final phase; the notifier is returned either way.
        EXPECT_TRUE(
            test::waitUntil([&] { return isFinal(notifier->state().phase); }, std::chrono::seconds(20)));
        return notifier;
    }

    static bool isFinal(Phase phase) {
        return phase == Phase::completed || phase == Phase::failed || phase == Phase::notRequired;
    }

    void place(const QString& relativePath, qint64 size) {
        const QString path = root + u'/' + relativePath;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Writes the bytes the server would send for that size, so a placed file of the declared
        // size matches a download.
        file.write(HttpTestServer::body(size));
    }

    QByteArray contents(const QString& relativePath) const {
        QFile file(root + u'/' + relativePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Every file below the cache root, relative to it.
    QStringList cacheFiles() const {
        QStringList files;
        QDir base(root);
        // A std::function rather than a plain lambda, so the walk can call itself on each
        // subdirectory.
        std::function<void(const QString&)> walk = [&](const QString& path) {
            for (const QFileInfo& info :
                 QDir(path).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
                if (info.isDir()) {
                    walk(info.absoluteFilePath());
                } else {
                    files.append(base.relativeFilePath(info.absoluteFilePath()));
                }
            }
        };
        walk(root);
        // Sorted so comparisons do not depend on directory listing order.
        files.sort();
        return files;
    }

    QTemporaryDir dir;
    HttpTestServer server;
    ManualClock clock;
    QString root;
    QString storePath;
    QString manifestPath;
    std::vector<MediaBundleBootstrapState> states;
};

const QString kA = QStringLiteral("listening/test3/q07/audio/a.mp3");
const QString kB = QStringLiteral("listening/test3/q08/audio/b.mp3");
const QString kC = QStringLiteral("reading/test5/q03/image/c.png");

TEST_F(BootstrapRunTest, DownloadsMissingFilesAndWritesTheMarker) {
    // The declared sizes sum to 70000 + 1000 + 300000 = 371000 bytes, all downloaded.
    serve({{kA, 70000, 70000}, {kB, 1000, 1000}, {kC, 300000, 300000}});
    clock.setNow(QDateTime(QDate(2024, 5, 1), QTime(9, 30, 0, 123), Qt::LocalTime));
    auto notifier = runToEnd();

    const MediaBundleBootstrapState& s = notifier->state();
    EXPECT_EQ(s.phase, Phase::completed);
    EXPECT_EQ(s.totalItems, 3);
    EXPECT_EQ(s.completedItems, 3);
    EXPECT_EQ(s.totalBytes, 371000);
    EXPECT_EQ(s.completedBytes, 371000);
    EXPECT_EQ(s.bundleVersion, QStringLiteral("v1"));
    EXPECT_EQ(s.activeConcurrency, 0);
    EXPECT_EQ(s.estimatedRemainingSeconds, 0);
    EXPECT_EQ(s.currentItemLabel, QString());
    EXPECT_EQ(s.errorMessage, std::nullopt);
    EXPECT_EQ(s.progress(), 1.0);

    EXPECT_EQ(contents(kA), HttpTestServer::body(70000));
    EXPECT_EQ(contents(kC), HttpTestServer::body(300000));
    EXPECT_EQ(cacheFiles(), (QStringList{kA, kB, kC}));
    // The completed-at marker is the clock's local time, with milliseconds.
    EXPECT_EQ(store().value("media_bundle_version_v1").toString(), QStringLiteral("v1"));
    EXPECT_EQ(store().value("media_bundle_completed_at_v1").toString(),
              QStringLiteral("2024-05-01T09:30:00.123"));
    EXPECT_EQ(server.lastUserAgent(), QByteArray("vantor/1.0"));

    // The screen saw preparing, then downloading with the starting limit and
    // a current item label.
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states.front().phase, Phase::preparing);
    EXPECT_EQ(states.at(1).phase, Phase::downloading);
    // The first downloading state shows the controller's starting limit of 6 and nothing done yet.
    EXPECT_EQ(states.at(1).activeConcurrency, 6);
    EXPECT_EQ(states.at(1).completedItems, 0);
    // kC's label is its first three path segments followed by its kind.
    const bool labelled = std::any_of(states.begin(), states.end(), [](const auto& st) {
        return st.currentItemLabel == QStringLiteral("reading/test5/q03 image");
    });
    EXPECT_TRUE(labelled);
}

// A file counts as present when its size equals the declared size, whatever version was stored:
// with all three present, even a stored "v0" sends no request. A copy one byte short or a missing
// file is fetched again. The first state after preparing already counts present items (3 or 2),
// and a fresh cache counts 0. Every row ends with "v1" stored.
TEST_F(BootstrapRunTest, PresenceDecidesWhatIsRequested) {
    const struct {
        const char* name;
        const char* storedVersion;  // nullptr: none stored
        qint64 sizeOfAOnDisk;       // -1: absent
        int requestsForA;
        int totalRequests;
        qint64 firstCompletedItems;  // of the first state after preparing
    } cases[] = {
        {"same version, all present", "v1", 70000, 0, 0, 3},
        {"new version, all present", "v0", 70000, 0, 0, 3},
        {"same version, one byte short", "v1", 69999, 1, 1, 2},
        {"same version, file gone", "v1", -1, 1, 1, 2},
        {"nothing stored, nothing on disk", nullptr, -1, 1, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row clears the cache and the store so rows stay independent; server counters are
        // not reset, hence the before values.
        QDir(root).removeRecursively();
        QFile::remove(storePath);
        states.clear();
        serve({{kA, 70000, 70000}, {kB, 1000, 1000}, {kC, 300, 300}});
        const int before = server.totalRequests();
        const int beforeA = server.requestCount("/m/" + kA);
        if (c.storedVersion != nullptr) {
            store().setValue("media_bundle_version_v1", QString::fromUtf8(c.storedVersion));
        }
        if (c.sizeOfAOnDisk >= 0) {
            place(kA, c.sizeOfAOnDisk);
        }
        // Rows that expect fewer than three requests place B and C, so only A can be fetched.
        if (c.totalRequests < 3) {
            place(kB, 1000);
            place(kC, 300);
        }
        auto notifier = runToEnd();
        EXPECT_EQ(notifier->state().phase, Phase::completed);
        EXPECT_EQ(notifier->state().completedItems, 3);
        EXPECT_EQ(notifier->state().progress(), 1.0);
        EXPECT_EQ(server.requestCount("/m/" + kA) - beforeA, c.requestsForA);
        EXPECT_EQ(server.totalRequests() - before, c.totalRequests);
        ASSERT_GE(states.size(), 2u);
        EXPECT_EQ(states.at(1).completedItems, c.firstCompletedItems);
        EXPECT_EQ(contents(kA), HttpTestServer::body(70000));
        EXPECT_EQ(store().value("media_bundle_version_v1").toString(), QStringLiteral("v1"));
    }
}

// The stored version is trimmed before comparing. With the same version and every file present,
// the run completes without requests and leaves the completed-at marker unwritten.
TEST_F(BootstrapRunTest, SameVersionAllPresentCompletesAtOnce) {
    serve({{kA, 10, 10}});
    place(kA, 10);
    store().setValue("media_bundle_version_v1", " v1 ");
    auto notifier = runToEnd();
    EXPECT_EQ(notifier->state().phase, Phase::completed);
    EXPECT_EQ(notifier->state().estimatedRemainingSeconds, 0);
    EXPECT_EQ(notifier->state().completedBytes, 10);
    EXPECT_EQ(server.totalRequests(), 0);
    EXPECT_FALSE(store().contains("media_bundle_completed_at_v1")) << "the marker is not rewritten";
}

TEST_F(BootstrapRunTest, UnknownSizeCountsRealLengthWhenPresentAndNothingWhenDownloaded) {
    // A declared size of 0 means the size is unknown.
    serve({{kA, 500, 0}, {kB, 700, 0}, {kC, 100, 100}});
    place(kA, 123);
    auto notifier = runToEnd();
    EXPECT_EQ(notifier->state().phase, Phase::completed);
    ASSERT_GE(states.size(), 2u);
    // A present file of unknown size counts as present with its real length, here 123 bytes, and
    // is not fetched.
    EXPECT_EQ(states.at(1).completedBytes, 123) << "present with its real length";
    EXPECT_EQ(server.requestCount("/m/" + kA), 0);
    EXPECT_EQ(contents(kB).size(), 700) << "any length accepted";
    // The download of kB added nothing: only kC's declared 100 bytes did.
    qint64 lastDownloadingBytes = 0;
    for (const auto& st : states) {
        if (st.phase == Phase::downloading) {
            lastDownloadingBytes = st.completedBytes;
        }
    }
    // 123 bytes from present A plus kC's declared 100.
    EXPECT_EQ(lastDownloadingBytes, 223);
}

TEST_F(BootstrapRunTest, EmptyManifestCompletesAndWritesTheMarker) {
    // A blank bundle_version falls back to generated_at, which becomes both the state's version
    // and the stored marker.
    writeManifest(R"({"bundle_version": "  ", "generated_at": "2024-05-01T00:00:00Z", "items": []})");
    auto notifier = runToEnd();
    EXPECT_EQ(notifier->state().phase, Phase::completed);
    EXPECT_EQ(notifier->state().totalItems, 0);
    // With nothing downloaded there is no speed, so the estimate stays -1 while progress is 1.0.
    EXPECT_EQ(notifier->state().estimatedRemainingSeconds, -1);
    EXPECT_EQ(notifier->state().progress(), 1.0);
    EXPECT_EQ(notifier->state().bundleVersion, QStringLiteral("2024-05-01T00:00:00Z"));
    EXPECT_EQ(store().value("media_bundle_version_v1").toString(), QStringLiteral("2024-05-01T00:00:00Z"));
}

TEST_F(BootstrapRunTest, NoCacheRootMeansNotRequired) {
    auto env = environment();
    // An empty cache root means there is nothing to prepare, and the run ends notRequired.
    env.cacheRoot = []() -> QCoro::Task<QString> { co_return QString(); };
    MediaBundleBootstrapNotifier notifier(env);
    notifier.build();
    // The wait ends on any phase other than preparing, and the phase itself is checked afterwards.
    ASSERT_TRUE(test::waitUntil([&] { return notifier.state().phase != Phase::preparing; }));
    EXPECT_EQ(notifier.state().phase, Phase::notRequired);
    EXPECT_EQ(notifier.state().progress(), 1.0);
}

// Each malformed or missing manifest fails the run with a message starting as listed, and no
// version marker is written.
TEST_F(BootstrapRunTest, BadManifestsFailTheRun) {
    const struct {
        const char* name;
        const char* text;  // nullptr: no manifest file at all
        const char* errorStart;
    } cases[] = {
        {"not JSON", "{items: [", "Invalid JSON: "},
        {"not an object", "[1, 2]", "Media bundle manifest: the top-level JSON value is not an object"},
        {"items of the wrong type", R"({"items": {"a": 1}})",
         "Invalid media bundle manifest: \"items\" is not an array"},
        {"missing", nullptr, "Cannot read media_bundle_manifest.json: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(manifestPath);
        if (c.text != nullptr) {
            writeManifest(c.text);
        }
        auto notifier = runToEnd();
        EXPECT_EQ(notifier->state().phase, Phase::failed);
        ASSERT_TRUE(notifier->state().errorMessage.has_value());
        EXPECT_TRUE(notifier->state().errorMessage->startsWith(QString::fromUtf8(c.errorStart)))
            << notifier->state().errorMessage->toStdString();
        EXPECT_FALSE(store().contains("media_bundle_version_v1"));
    }
}

// Each bad item fails on its own: the others still arrive, the run ends
// failed with the first failure's text, no target or ".part" file of a failed
// item exists, and a file that was there before stays untouched.
TEST_F(BootstrapRunTest, FailedItemsLeaveNoPartialFiles) {
    const QString notFound = QStringLiteral("listening/test1/q01/audio/missing.mp3");
    const QString tooLong = QStringLiteral("listening/test1/q02/audio/long.mp3");
    const QString dropped = QStringLiteral("listening/test1/q03/audio/dropped.mp3");
    serve({{kA, 2000, 2000}, {tooLong, 1001, 1000}, {dropped, 200000, 200000}, {kB, 10, 10}});
    // The 404 route is set apart from serve(), so it has no manifest item and one is added by hand
    // below.
    server.setRoute("/m/" + notFound, {.status = 404, .reason = "Not Found", .bodySize = 20});
    // Announces 200000 bytes, sends 70000 and hangs up.
    server.setRoute("/m/" + dropped, {.bodySize = 200000, .dropAfter = 70000});
    // The 404 item comes first in the manifest, so its text is the run's error.
    QFile manifestFile(manifestPath);
    ASSERT_TRUE(manifestFile.open(QIODevice::ReadOnly));
    Json manifest = Json::parse(manifestFile.readAll().toStdString());
    manifestFile.close();
    // Inserted at the front, so it is the first item of the manifest.
    manifest["items"].insert(manifest["items"].begin(),
                             Json{{"relative_path", json::ss(notFound)},
                                  {"public_url", json::ss(server.url("/m/" + notFound).toString())},
                                  {"size_bytes", 20}});
    writeManifest(manifest.dump());
    // Declared 1000 bytes but only 10 are present, so the copy is not present and a download is
    // tried. The download brings 1001 bytes and fails, leaving the 10-byte copy in place.
    place(tooLong, 10);  // an older, short copy

    auto notifier = runToEnd();
    const MediaBundleBootstrapState& s = notifier->state();
    EXPECT_EQ(s.phase, Phase::failed);
    EXPECT_EQ(s.errorMessage, notFound + QStringLiteral(": HTTP 404 Not Found"));
    EXPECT_EQ(contents(kA), HttpTestServer::body(2000));
    EXPECT_EQ(contents(tooLong), HttpTestServer::body(10)) << "the target is untouched";
    // Sorted relative paths: only the three targets that exist, with no ".part" leftovers; kA and
    // kB are the two completed items.
    EXPECT_EQ(cacheFiles(), (QStringList{tooLong, kA, kB}));
    EXPECT_FALSE(store().contains("media_bundle_version_v1"));
    EXPECT_EQ(s.completedItems, 2);
}

// Each row serves one item and checks the error text, "<path>: " followed by the cause. A
// 1001-byte body for a declared 1000 reports the mismatch. A transfer cut at 70000 fails whether
// the size was declared or unknown (0). Malformed addresses are reported as invalid.
TEST_F(BootstrapRunTest, FailureTextsNameThePathAndTheCause) {
    const QString tooLong = QStringLiteral("listening/test1/q02/audio/long.mp3");
    const QString dropped = QStringLiteral("listening/test1/q03/audio/dropped.mp3");
    const QString badAddress = QStringLiteral("listening/test1/q05/audio/bad.mp3");
    const struct {
        QString path;
        HttpTestServer::Route route;
        qint64 declared;
        QString address;  // empty: the server's
        QString error;    // the run's error text starts with this
    } cases[] = {
        {tooLong,
         {.bodySize = 1001},
         1000,
         {},
         tooLong + ": Downloaded size mismatch, expected 1000, got 1001"},
        {dropped, {.bodySize = 200000, .dropAfter = 70000}, 200000, {}, dropped + ": "},
        {dropped, {.bodySize = 200000, .dropAfter = 70000}, 0, {}, dropped + ": "},
        {badAddress,
         {},
         10,
         QStringLiteral("http://[::1"),
         badAddress + ": Invalid media address: http://[::1"},
        {badAddress, {}, 10, QStringLiteral("not an address"), badAddress + ": Invalid media address: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        // The cache is cleared per row so the final check sees only this row's files.
        QDir(root).removeRecursively();
        server.setRoute("/m/" + c.path, c.route);
        const QString address = c.address.isEmpty() ? server.url("/m/" + c.path).toString() : c.address;
        writeManifest(Json{{"items", Json::array({Json{{"relative_path", json::ss(c.path)},
                                                       {"public_url", json::ss(address)},
                                                       {"size_bytes", c.declared}}})}}
                          .dump());
        auto notifier = runToEnd();
        EXPECT_EQ(notifier->state().phase, Phase::failed);
        ASSERT_TRUE(notifier->state().errorMessage.has_value());
        const QString error = *notifier->state().errorMessage;
        EXPECT_TRUE(error.startsWith(c.error)) << error.toStdString();
        // Longer than the path plus ": ", so a cause follows, and it stays on one line.
        EXPECT_GT(error.size(), c.path.size() + 2);
        EXPECT_FALSE(error.contains(u'\n'));
        EXPECT_EQ(cacheFiles(), QStringList());
    }
}

// The first run stores kA and kB and fails on flaky, which is cut after 1000 of its 4000 bytes.
// retry() starts again from preparing, where kA and kB now count as present and are not fetched
// again. So kA sees one request in all and flaky sees two.
TEST_F(BootstrapRunTest, RetryContinuesFromWhatIsPresent) {
    const QString flaky = QStringLiteral("listening/test2/q01/audio/flaky.mp3");
    serve({{kA, 3000, 3000}, {flaky, 4000, 4000}, {kB, 5000, 5000}});
    server.setRoute("/m/" + flaky, {.bodySize = 4000, .dropAfter = 1000});
    auto notifier = runToEnd();
    ASSERT_EQ(notifier->state().phase, Phase::failed);
    EXPECT_TRUE(notifier->state().errorMessage->startsWith(flaky + ": "));
    EXPECT_EQ(notifier->state().completedItems, 2);

    server.setRoute("/m/" + flaky, {.bodySize = 4000});
    states.clear();
    // retry() is a coroutine task awaited for up to 20 s; states were cleared so only the retry's
    // states are checked.
    test::awaitTask(notifier->retry(), std::chrono::seconds(20));
    EXPECT_EQ(notifier->state().phase, Phase::completed);
    EXPECT_EQ(notifier->state().errorMessage, std::nullopt);
    EXPECT_EQ(states.front().phase, Phase::preparing) << "a retry starts over from the initial state";
    EXPECT_EQ(states.at(1).completedItems, 2) << "what arrived before counts as present";
    EXPECT_EQ(server.requestCount("/m/" + kA), 1);
    EXPECT_EQ(server.requestCount("/m/" + flaky), 2);
    EXPECT_EQ(contents(flaky), HttpTestServer::body(4000));
    EXPECT_EQ(store().value("media_bundle_version_v1").toString(), QStringLiteral("v1"));
}

// Qt opens at most six connections to one host per access manager; the run
// must still reach the controller's ceiling of fourteen, and never exceed it.
TEST_F(BootstrapRunTest, ParallelDownloadsFollowTheLimitPastSixConnections) {
    QList<ServedItem> items;
    // 90 items of 32768 bytes, enough overlapping downloads for the controller to climb to its
    // ceiling.
    for (int i = 1; i <= 90; ++i) {
        items.append({QStringLiteral("listening/test9/q%1/audio/a.mp3").arg(i, 2, 10, QLatin1Char('0')),
                      32768, 32768});
    }
    serve(items);
    for (const ServedItem& item : items) {
        // Two 16 KiB pieces 60 ms apart: short downloads that overlap.
        server.setRoute("/m/" + item.relativePath, {.bodySize = 32768, .chunkDelayMs = 60});
    }
    auto notifier = runToEnd();
    EXPECT_EQ(notifier->state().phase, Phase::completed);
    int peakLimit = 0;
    for (const auto& st : states) {
        peakLimit = std::max(peakLimit, st.activeConcurrency);
    }
    // The highest limit in any recorded state is 14, and the server saw exactly 14 requests at
    // once.
    EXPECT_EQ(peakLimit, 14);
    EXPECT_EQ(server.peakActiveRequests(), 14);
    // At least 14 open connections is more than the six one access manager opens to a host.
    EXPECT_GE(server.peakOpenConnections(), 14);
}

}  // namespace
}  // namespace vantor
