// vantor-content: the authoring tools for Vantor's shipped content.
//
//   vantor-content check <content root> [--source-root DIR]
//   vantor-content render <content root> [--source-root DIR]
//   vantor-content manifest <content root> --base-url URL [--source-root DIR]
//                  [--bundle-version V] [--generated-at TIME] [--output FILE]
//
// The content root holds assets/data (the catalogues and papers); the source
// root holds the media tree tests/{module}/{display id}/assets/{kind}/q{N}/
// and defaults to {content root}/content.

#include "content_checker.h"
#include "manifest_builder.h"
#include "picture_generator.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTextStream>
#include <cstdio>

namespace {

// Wraps stdout in one stream created on first call and shared by every caller, so all normal
// output goes through the same buffer; each command flushes it before returning.
QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

// The stderr counterpart of out(), also created once and shared; problems, warnings and usage text
// go here so stdout carries only results.
QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

// Exit code 2 marks a command-line mistake, kept apart from 1, which the commands return for
// content problems or a failed write.
int usage() {
    err() << "usage: vantor-content check|render|manifest <content root> [options]\n"
             "  check     report every problem of the catalogues, papers and media (exit 1 when any)\n"
             "  render    draw the reading documents and listening scenes into the media tree\n"
             "  manifest  print a media bundle manifest for the media tree (--base-url required)\n"
             "options: --source-root DIR, --base-url URL, --bundle-version V, --generated-at TIME,\n"
             "         --output FILE\n";
    err().flush();
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Drawing needs fonts but no screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        // The platform plugin is picked when QGuiApplication is constructed, so this must come
        // first; a platform the user already set is left alone.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // A GUI application object is needed for fonts and text drawing, even with no window shown.
    QGuiApplication app(argc, argv);
    // The media resolver explains every lookup on its debug channel; the
    // checker reports what matters in its own lines.
    if (!qEnvironmentVariableIsSet("QT_LOGGING_RULES")) {
        // Only applied when QT_LOGGING_RULES is unset, so setting that variable can turn the media
        // channel's debug lines back on.
        QLoggingCategory::setFilterRules(QStringLiteral("vantor.media.debug=false"));
    }
    QGuiApplication::setApplicationName(QStringLiteral("vantor-content"));

    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("check, render or manifest"));
    parser.addPositionalArgument(QStringLiteral("root"), QStringLiteral("content root (holds assets/data)"));
    const QCommandLineOption sourceRootOption(QStringLiteral("source-root"), QStringLiteral("media tree"),
                                              QStringLiteral("dir"));
    const QCommandLineOption baseUrlOption(QStringLiteral("base-url"), QStringLiteral("public base URL"),
                                           QStringLiteral("url"));
    const QCommandLineOption versionOption(QStringLiteral("bundle-version"), QStringLiteral("bundle version"),
                                           QStringLiteral("version"));
    const QCommandLineOption generatedOption(QStringLiteral("generated-at"),
                                             QStringLiteral("generation time"), QStringLiteral("time"));
    const QCommandLineOption outputOption(QStringLiteral("output"), QStringLiteral("manifest file"),
                                          QStringLiteral("file"));
    parser.addOptions({sourceRootOption, baseUrlOption, versionOption, generatedOption, outputOption});
    parser.addHelpOption();
    // parse() is used rather than process() so a bad option prints the parser's error plus the
    // usage text and exits with 2 instead of letting the parser exit.
    if (!parser.parse(QCoreApplication::arguments())) {
        err() << parser.errorText() << '\n';
        return usage();
    }
    const QStringList args = parser.positionalArguments();
    // Exactly a command and a content root are accepted; a missing root or an extra argument both
    // fall to usage.
    if (args.size() != 2) {
        return usage();
    }
    const QString command = args[0];
    // Paths are made absolute so the later relativeFilePath calls work; with root /data/x and no
    // --source-root, the media tree becomes /data/x/content.
    const QString contentRoot = QDir(args[1]).absolutePath();
    const QString sourceRoot = parser.isSet(sourceRootOption)
                                   ? QDir(parser.value(sourceRootOption)).absolutePath()
                                   : QDir(contentRoot).filePath(QStringLiteral("content"));

    if (command == QLatin1String("check")) {
        // A command-line run has nothing else to do while it waits.
        const vantor::content::CheckReport report =
            QCoro::waitFor(vantor::content::checkContent(contentRoot, sourceRoot));
        for (const auto& problem : report.problems) {
            out() << problem.text() << '\n';
        }
        out() << report.summary() << '\n';
        out().flush();
        return report.problems.empty() ? 0 : 1;
    }
    if (command == QLatin1String("render")) {
        const auto run = vantor::content::generatePictures(contentRoot, sourceRoot);
        for (const QString& path : run.written) {
            // A written file at /data/x/content/tests/a.png is shown as content/tests/a.png,
            // relative to the content root.
            out() << "wrote " << QDir(contentRoot).relativeFilePath(path) << '\n';
        }
        for (const QString& problem : run.problems) {
            err() << problem << '\n';
        }
        out() << run.written.size() << " pictures written, " << run.unchanged.size() << " unchanged, "
              << run.problems.size() << " problems\n";
        out().flush();
        err().flush();
        // Written and unchanged pictures never fail the run; only problems make the exit code 1.
        return run.problems.isEmpty() ? 0 : 1;
    }
    if (command == QLatin1String("manifest")) {
        if (!parser.isSet(baseUrlOption)) {
            err() << "manifest: --base-url is required\n";
            return usage();
        }
        QStringList warnings;
        // An unset --bundle-version or --generated-at is passed on as an empty string.
        const vantor::Json manifest = vantor::content::buildMediaManifest(
            contentRoot, sourceRoot,
            {parser.value(baseUrlOption), parser.value(versionOption), parser.value(generatedOption)},
            &warnings);
        for (const QString& warning : warnings) {
            err() << "warning: " << warning << '\n';
        }
        // Warnings are flushed before the manifest is emitted, so they are not held back behind
        // it.
        err().flush();
        // The manifest is pretty-printed with a two-space indent and ends with a newline.
        const QByteArray text = QByteArray::fromStdString(manifest.dump(2)) + '\n';
        if (parser.isSet(outputOption)) {
            QFile file(parser.value(outputOption));
            // A short write counts as failure just like a file that cannot be opened, and the run
            // exits with 1.
            if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
                err() << "manifest: cannot write " << parser.value(outputOption) << '\n';
                return 1;
            }
        } else {
            out() << QString::fromUtf8(text);
        }
        return 0;
    }
    // Any other command word ends in the usage text and exit code 2.
    return usage();
}
