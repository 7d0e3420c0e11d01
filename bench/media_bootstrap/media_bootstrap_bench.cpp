// Downloads a media bundle of 400 files of 64 KiB and 20 files of 5 MiB from
// a local HTTP server into a cold (empty) cache, once with the program's
// bootstrap run and once with `curl --parallel --parallel-max 14`, and prints
// both wall times, the peak number of simultaneous transfers the server saw,
// and the peak memory of this process (which runs only the bootstrap; the
// server and curl are child processes).
//
//   media_bootstrap_bench [rounds]     default 5 rounds, each curl then Vantor
//   media_bootstrap_bench --serve      the server (used by the benchmark itself)

#include "application/media_bundle_bootstrap_notifier.h"
#include "core/platform/content_files.h"
#include "core/utils/json_reading.h"
#include "support/http_test_server.h"

#include <sys/resource.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSettings>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using vantor::test::HttpTestServer;

namespace {

// Bundle sizes: 400 × 64 KiB is 25 MiB and 20 × 5 MiB is 100 MiB, so a run moves 125 MiB (see the
// figure computed in main).
constexpr int kSmallFiles = 400;
constexpr qint64 kSmallSize = 64 * 1024;
constexpr int kLargeFiles = 20;
constexpr qint64 kLargeSize = 5 * 1024 * 1024;

// The path serves three roles: with a leading slash it is the server route, and it is also the
// file's relative path under curl's out directory and under the bootstrap cache. The size is both
// the body the server sends and the size verify() expects on disk.
struct File {
    QString path;  // server path and relative cache path
    qint64 size;
};

// The list is the same on every call: the small files first, then the large ones. Both the server
// child and the benchmark build it, and their routes and expectations must agree.
QList<File> bundleFiles() {
    QList<File> files;
    for (int i = 1; i <= kSmallFiles; ++i) {
        // The test number is i / 40 + 1 and the question is i % 40 + 1, zero-padded to two digits.
        // For example, i = 1 gives test1/q02, i = 39 gives test1/q40, i = 40 gives test2/q01 and i
        // = 400 gives test11/q01. Each i yields a distinct pair, so no path repeats.
        files.append({QStringLiteral("listening/test%1/q%2/audio/s.mp3")
                          .arg(i / 40 + 1)
                          .arg(i % 40 + 1, 2, 10, QChar('0')),
                      kSmallSize});
    }
    // Each large file gets its own test directory, from test1 to test20, each with a single q01
    // image.
    for (int i = 1; i <= kLargeFiles; ++i) {
        files.append({QStringLiteral("reading/test%1/q01/image/l.png").arg(i), kLargeSize});
    }
    return files;
}

// Runs in the child process. It prints its port as one line on stdout, which the parent waits for
// and reads. The flush sends that line at once, so the parent is not left waiting.
int serve() {
    HttpTestServer server;
    if (!server.listen()) {
        std::fprintf(stderr, "server: cannot listen\n");
        return 1;
    }
    for (const File& file : bundleFiles()) {
        server.setRoute(QStringLiteral("/") + file.path, HttpTestServer::Route{.bodySize = file.size});
    }
    std::printf("%d\n", int(server.port()));
    std::fflush(stdout);
    // Serve until the benchmark closes our stdin.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    // read() returns 0 at end of file, which happens once the parent closes its write channel at
    // shutdown, or -1 on error. Either result quits the loop. Any bytes that are read are
    // discarded.
    QObject::connect(&input, &QSocketNotifier::activated, qApp, [] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            QCoreApplication::quit();
        }
    });
    return QCoreApplication::exec();
}

// A GET of a control path of the server; its body.
QByteArray control(QNetworkAccessManager& manager, quint16 port, const QString& path) {
    // Performs a synchronous GET by spinning a nested event loop until the reply finishes. There
    // is no error check, so a failed request yields an empty body.
    QNetworkReply* reply =
        manager.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path))));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->readAll();
    // The reply belongs to the manager, so it is released through the event loop instead of being
    // deleted here.
    reply->deleteLater();
    return body;
}

// CPU seconds (user + system) of this process, or of its waited-for children.
double cpuSeconds(int who) {
    // Adds whole seconds and microseconds separately. For example, user time (1 s, 500000 µs) plus
    // system time (0 s, 700000 µs) gives 1 + 0 + 1.2 = 2.2 s. With RUSAGE_CHILDREN only children
    // that have ended and been waited for count. The server child is still running and adds
    // nothing.
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// ru_maxrss is the high-water mark over the process's whole life, so later readings never drop
// below earlier ones.
qint64 peakRssKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

bool verify(const QString& directory, const QList<File>& files) {
    for (const File& file : files) {
        // A file that is missing reads as size 0, and every bundle size is non-zero, so a missing
        // file fails this check the same way a short one does. The check stops at the first
        // mismatch.
        if (QFileInfo(directory + u'/' + file.path).size() != file.size) {
            std::fprintf(stderr, "missing or wrong size: %s\n", qPrintable(file.path));
            return false;
        }
    }
    return true;
}

// Each file adds a url and output pair to the config. After %1 takes the port, arg(path,
// directory) fills %2 with the path and %3 with the directory. The timer starts only after the
// config is written, so writing it is not timed.
double runCurl(quint16 port, const QList<File>& files, const QString& directory, double* cpu) {
    const QString config = directory + QStringLiteral("/curl.cfg");
    QFile cfg(config);
    cfg.open(QIODevice::WriteOnly);
    for (const File& file : files) {
        cfg.write(QStringLiteral("url = \"http://127.0.0.1:%1/%2\"\noutput = \"%3/out/%2\"\n")
                      .arg(port)
                      .arg(file.path, directory)
                      .toUtf8());
    }
    cfg.close();
    const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer timer;
    timer.start();
    QProcess curl;
    curl.start(QStringLiteral("curl"), {"--parallel", "--parallel-max", "14", "--silent", "--show-error",
                                        "--fail", "--create-dirs", "-K", config});
    // There is no timeout. RUSAGE_CHILDREN counts curl only after it has been waited for here.
    curl.waitForFinished(-1);
    const double seconds = timer.nsecsElapsed() / 1e9;
    *cpu = cpuSeconds(RUSAGE_CHILDREN) - cpuBefore;
    // With --fail an HTTP error makes curl exit non-zero. A return of -1 makes main stop the
    // benchmark.
    if (curl.exitCode() != 0 || !verify(directory + QStringLiteral("/out"), files)) {
        std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
        return -1;
    }
    return seconds;
}

double runVantor(quint16 port, const QList<File>& files, const QString& directory, int* peakLimit,
                 double* cpu) {
    // The manifest lists each file's relative path, its URL on the local server and its size.
    vantor::Json items = vantor::Json::array();
    for (const File& file : files) {
        items.push_back(vantor::Json{
            {"relative_path", file.path.toStdString()},
            {"public_url", QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(file.path).toStdString()},
            {"size_bytes", file.size}});
    }
    const QString manifestPath = directory + QStringLiteral("/manifest.json");
    QFile manifest(manifestPath);
    manifest.open(QIODevice::WriteOnly);
    manifest.write(
        QByteArray::fromStdString(vantor::Json{{"bundle_version", "bench"}, {"items", items}}.dump()));
    manifest.close();

    // The cache, the manifest and the INI store all live in this round's temporary directory, so
    // every run starts with an empty cache and empty preferences.
    const QString root = directory + QStringLiteral("/cache");
    QDir().mkpath(root);
    auto env = vantor::MediaBundleBootstrapEnvironment::standard();
    env.contentFiles = std::make_shared<vantor::DirectoryContentFiles>(directory);
    env.manifestAsset = QStringLiteral("manifest.json");
    env.cacheRoot = [root]() -> QCoro::Task<QString> { co_return root; };
    env.openStore = [directory] {
        return std::make_unique<QSettings>(directory + QStringLiteral("/prefs.ini"), QSettings::IniFormat);
    };

    // Self CPU time covers everything this process does while the bootstrap runs, including Qt's
    // network work on this thread.
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    QElapsedTimer timer;
    timer.start();
    vantor::MediaBundleBootstrapNotifier notifier(env);
    QEventLoop loop;
    *peakLimit = 0;
    // Tracks the highest activeConcurrency reported by any state change. The loop stops at either
    // completed or failed.
    QObject::connect(&notifier, &vantor::StateHolderBase::changed, &loop, [&] {
        *peakLimit = std::max(*peakLimit, notifier.state().activeConcurrency);
        const auto phase = notifier.state().phase;
        if (phase == vantor::MediaBundleBootstrapPhase::completed ||
            phase == vantor::MediaBundleBootstrapPhase::failed) {
            loop.quit();
        }
    });
    // The handler is connected before build(), so any change that build() emits before returning
    // still reaches it.
    notifier.build();
    loop.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    *cpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
    // Success needs both the completed phase and every file at its full size under the cache root.
    // errorMessage is optional and prints empty when absent.
    if (notifier.state().phase != vantor::MediaBundleBootstrapPhase::completed || !verify(root, files)) {
        std::fprintf(stderr, "bootstrap failed: %s\n",
                     qPrintable(notifier.state().errorMessage.value_or(QString())));
        return -1;
    }
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    // Line buffering makes each printed line, including the server's port line, leave at once even
    // through a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.contains(QStringLiteral("--serve"))) {
        return serve();
    }
    // toInt() gives 0 for text that is not a number, and std::max raises anything below 1 to 1. So
    // "abc" or "-3" runs one round.
    const int rounds = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 5;

    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The benchmark starts itself in server mode. The child's stderr goes straight to ours, and
    // its stdout carries the port line.
    server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve")});
    if (!server.waitForReadyRead(10000)) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }
    // toUInt() gives 0 if the line is not a number.
    const quint16 port = quint16(server.readLine().trimmed().toUInt());
    QNetworkAccessManager controlClient;
    const QList<File> files = bundleFiles();
    // (400 × 65536 + 20 × 5242880) / 1048576 = 131072000 / 1048576 = 125 MiB.
    const double megabytes = (kSmallFiles * kSmallSize + kLargeFiles * kLargeSize) / 1048576.0;
    std::printf("bundle: %d x 64 KiB + %d x 5 MiB = %.0f MiB from 127.0.0.1:%d, cold cache, %d rounds\n",
                kSmallFiles, kLargeFiles, megabytes, int(port), rounds);
    // Taken before any bootstrap run, so the final figure can be compared against the memory
    // already used by Qt and setup.
    const qint64 baseRss = peakRssKiB();

    // Each round runs curl and then the bootstrap back to back; on a shared
    // machine the ratio within a round is steadier than either time alone.
    std::vector<double> curlTimes;
    std::vector<double> vantorTimes;
    std::vector<double> ratios;
    std::vector<double> curlCpu;
    std::vector<double> vantorCpu;
    int peakTransfers = 0;
    int peakConnections = 0;
    int peakLimit = 0;
    for (int round = 1; round <= rounds; ++round) {
        QTemporaryDir curlDir;
        double curlCpuSeconds = 0;
        const double curlSeconds = runCurl(port, files, curlDir.path(), &curlCpuSeconds);
        QTemporaryDir vantorDir;
        // The peaks are reset after curl and before the bootstrap, so the /__stats reply at the
        // next step covers the bootstrap run alone. Its first space-separated field is read as
        // peak transfers and its second as peak connections, each 0 if absent.
        control(controlClient, port, QStringLiteral("/__reset_peaks"));
        double vantorCpuSeconds = 0;
        // runVantor resets peakLimit itself, so after the loop it holds the maximum from the last
        // round only.
        const double vantorSeconds = runVantor(port, files, vantorDir.path(), &peakLimit, &vantorCpuSeconds);
        const QList<QByteArray> stats = control(controlClient, port, QStringLiteral("/__stats")).split(' ');
        if (curlSeconds < 0 || vantorSeconds < 0) {
            return 1;
        }
        peakTransfers = std::max(peakTransfers, stats.value(0).toInt());
        peakConnections = std::max(peakConnections, stats.value(1).toInt());
        curlTimes.push_back(curlSeconds);
        vantorTimes.push_back(vantorSeconds);
        // For example, curl at 2.0 s and the bootstrap at 2.4 s give 1.20x.
        ratios.push_back(vantorSeconds / curlSeconds);
        curlCpu.push_back(curlCpuSeconds);
        vantorCpu.push_back(vantorCpuSeconds);
        std::printf("round %d: curl %.3f s (cpu %.3f s), vantor %.3f s (cpu %.3f s), %.2fx\n", round,
                    curlSeconds, curlCpuSeconds, vantorSeconds, vantorCpuSeconds,
                    vantorSeconds / curlSeconds);
    }
    // Takes its argument by value and sorts the copy. With an even count it picks the upper middle
    // value, for example index 2 of 4. rounds is at least 1, so the vector is never empty.
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const double curlMedian = median(curlTimes);
    const double vantorMedian = median(vantorTimes);
    std::printf("median wall time: curl %.3f s (%.0f MiB/s), vantor %.3f s (%.0f MiB/s)\n", curlMedian,
                megabytes / curlMedian, vantorMedian, megabytes / vantorMedian);
    std::printf("median cpu time: curl %.3f s, vantor %.3f s\n", median(curlCpu), median(vantorCpu));
    // The goal is judged on the median of the per-round ratios, not on the ratio of the two
    // medians.
    std::printf("median of the per-round ratios vantor / curl: %.2fx (goal <= 1.25x): %s\n", median(ratios),
                median(ratios) <= 1.25 ? "met" : "not met");
    std::printf(
        "peak simultaneous transfers (server): %d, peak open connections: %d, controller limit reached: %d\n",
        peakTransfers, peakConnections, peakLimit);
    std::printf("peak memory of the bootstrap process: %lld KiB (%lld KiB before the first run)\n",
                static_cast<long long>(peakRssKiB()), static_cast<long long>(baseRss));

    // Closing the child's stdin is the server's signal to quit. The benchmark then waits up to 5 s
    // for it to exit.
    server.closeWriteChannel();
    server.waitForFinished(5000);
    return 0;
}
