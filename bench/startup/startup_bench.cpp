// Start-up benchmark: wall time from starting the process to its first page
// drawn, and resident memory once it is drawn, for the program and for a bare
// Qt Widgets window, alternating in one run so that both see the same machine.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Sample {
    double startMs = 0;   // process start to first page drawn, seen from outside
    double insideMs = 0;  // main() to first page drawn, as the process reports it
    long rssKiB = 0;
};

long residentKiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

bool runOnce(const QString& exe, const QStringList& arguments, Sample* sample) {
    // Each start is a first start: its own settings and data directories.
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")) &&
        !environment.contains(QStringLiteral("DISPLAY"))) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(exe, arguments);
    QByteArray output;
    bool drawn = false;
    while (!drawn && process.waitForReadyRead(20000)) {
        output += process.readAllStandardOutput();
        drawn = output.contains("first page drawn after");
    }
    if (!drawn) {
        std::fprintf(stderr, "%s did not report its first page\n", qPrintable(exe));
        process.kill();
        process.waitForFinished();
        return false;
    }
    sample->startMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    const int at = output.indexOf("after ") + 6;
    sample->insideMs = output.mid(at, output.indexOf(" ms", at) - at).toDouble();
    sample->rssKiB = residentKiB(process.processId());
    process.kill();
    process.waitForFinished();
    return true;
}

struct Samples {
    std::vector<double> start, inside, rss;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    // The bare window is the yardstick; the same window with one line of
    // text shows what drawing any text costs on this machine's fonts.
    struct Subject {
        const char* name;
        QString exe;
        QStringList arguments;
        Samples samples;
    };
    std::vector<Subject> subjects{
        {"bare Qt window", QStringLiteral(BARE_WINDOW_EXE), {}, {}},
        {"  with a label", QStringLiteral(BARE_WINDOW_EXE), {QStringLiteral("Vantor")}, {}},
        {"vantor", QStringLiteral(VANTOR_EXE), {QStringLiteral("--print-startup")}, {}},
    };
    for (int i = 0; i < runs; ++i) {
        for (Subject& subject : subjects) {
            Sample sample;
            if (!runOnce(subject.exe, subject.arguments, &sample)) {
                return 1;
            }
            subject.samples.start.push_back(sample.startMs);
            subject.samples.inside.push_back(sample.insideMs);
            subject.samples.rss.push_back(static_cast<double>(sample.rssKiB));
        }
    }
    std::printf("Start to first page drawn, median of %d alternating runs (first start, empty settings):\n",
                runs);
    std::printf("  %-14s %9s %12s %12s\n", "", "wall ms", "in-main ms", "RSS MiB");
    for (const Subject& subject : subjects) {
        std::printf("  %-14s %9.1f %12.1f %12.1f\n", subject.name, median(subject.samples.start),
                    median(subject.samples.inside), median(subject.samples.rss) / 1024.0);
    }
    const double bare = median(subjects[0].samples.start);
    const double labelled = median(subjects[1].samples.start);
    const double program = median(subjects[2].samples.start);
    const double ratio = program / bare;
    std::printf("bare window with a label / bare = %.2f (the cost of drawing any text)\n", labelled / bare);
    std::printf("vantor / bare window with a label = %.2f\n", program / labelled);
    std::printf("vantor / bare = %.2f (goal <= 1.50): %s\n", ratio, ratio <= 1.5 ? "met" : "NOT met");
    return 0;
}
