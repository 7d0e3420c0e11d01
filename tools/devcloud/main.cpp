// devcloud: a small local gateway that speaks the subset of the hosted cloud
// back end's auth and REST protocols that Vantor uses, on a real PostgreSQL
// with the same schema and row-level security. For development and tests only.
//
//   DEVCLOUD_JWT_SECRET=... DEVCLOUD_PUBLISHABLE_KEY=... PGHOST=... PGPORT=...
//     devcloud [--port N] [--port-file FILE] /=vantor /legacy=vantor_legacy /confirm=vantor:confirm
//
// Each project argument maps a path prefix to a database; ":confirm" makes
// sign-up wait for an e-mail confirmation. The secret and the key come only
// from the environment.

#include "gateway.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QSaveFile>
#include <cstdio>

namespace {

// Reports the message on standard error with the program prefix and returns exit status 2, so
// every startup check can end main with a single return.
int fail(const QString& message) {
    std::fprintf(stderr, "devcloud: %s\n", qPrintable(message));
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("devcloud"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in for Vantor's cloud back end"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port on 127.0.0.1 (0: any free one)"),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption portFileOption(
        QStringLiteral("port-file"), QStringLiteral("Write the port in use to this file once listening"),
        QStringLiteral("file"));
    parser.addOption(portOption);
    parser.addOption(portFileOption);
    parser.addPositionalArgument(QStringLiteral("project"), QStringLiteral("PREFIX=DATABASE[:confirm]"));
    parser.process(app);

    devcloud::Settings settings;
    settings.jwtSecret = qgetenv("DEVCLOUD_JWT_SECRET");
    settings.publishableKey = qgetenv("DEVCLOUD_PUBLISHABLE_KEY");
    // qgetenv yields bytes, so the limit counts bytes; an unset variable reads as empty and fails
    // here as well.
    if (settings.jwtSecret.size() < 32) {
        return fail(QStringLiteral("DEVCLOUD_JWT_SECRET must hold at least 32 characters"));
    }
    if (settings.publishableKey.isEmpty()) {
        return fail(QStringLiteral("DEVCLOUD_PUBLISHABLE_KEY is not set"));
    }
    // The expiry in Settings is replaced only when the variable exists. Text that is not an
    // integer fails through ok, and zero or negative values are refused as well.
    if (qEnvironmentVariableIsSet("DEVCLOUD_JWT_EXPIRY")) {
        bool ok = false;
        settings.jwtExpirySeconds = qEnvironmentVariable("DEVCLOUD_JWT_EXPIRY").toLongLong(&ok);
        if (!ok || settings.jwtExpirySeconds <= 0) {
            return fail(QStringLiteral("DEVCLOUD_JWT_EXPIRY must be a positive number of seconds"));
        }
    }

    std::vector<devcloud::ProjectConfig> projects;
    for (const QString& argument : parser.positionalArguments()) {
        // eq <= 0 rejects both a missing '=' (index -1) and an empty prefix ('=' at index 0). For
        // example, "/a=db" gives eq 2, prefix "/a" and database "db".
        const qsizetype eq = argument.indexOf(QLatin1Char('='));
        if (eq <= 0 || !argument.startsWith(QLatin1Char('/'))) {
            return fail(QStringLiteral("project must look like PREFIX=DATABASE[:confirm]: ") + argument);
        }
        devcloud::ProjectConfig project;
        project.prefix = argument.left(eq);
        // A trailing slash is dropped unless the prefix is just "/", so "/a/" and "/a" become the
        // same prefix while "/" stays the root.
        if (project.prefix.size() > 1 && project.prefix.endsWith(QLatin1Char('/'))) {
            project.prefix.chop(1);
        }
        QString database = argument.mid(eq + 1);
        // Only a trailing ":confirm" counts: "db:confirm" gives database "db" with confirmation
        // on.
        if (database.endsWith(QLatin1String(":confirm"))) {
            project.confirmEmail = true;
            database.chop(int(qstrlen(":confirm")));
        }
        project.database = database.toUtf8();
        projects.push_back(project);
    }
    if (projects.empty()) {
        return fail(QStringLiteral("name at least one project, for example /=vantor"));
    }

    // The upper bound keeps the quint16 cast below from wrapping; 70000 would otherwise become
    // port 4464.
    bool portOk = false;
    const uint requestedPort = parser.value(portOption).toUInt(&portOk);
    if (!portOk || requestedPort > 65535) {
        return fail(QStringLiteral("invalid port"));
    }
    devcloud::Gateway gateway(settings, projects);
    // A requested port of 0 lets the system pick one; the returned value is the port actually
    // bound, and 0 means listening failed.
    const quint16 port = gateway.listen(QHostAddress::LocalHost, quint16(requestedPort));
    if (port == 0) {
        return fail(QStringLiteral("cannot listen on 127.0.0.1"));
    }
    if (parser.isSet(portFileOption)) {
        // QSaveFile writes a temporary file and renames it only on commit, so a reader polling the
        // port file never sees a partial number.
        QSaveFile file(parser.value(portFileOption));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::number(port) + '\n') < 0 ||
            !file.commit()) {
            return fail(QStringLiteral("cannot write the port file"));
        }
    }
    // Flushing pushes the line through a pipe before the event loop blocks, since stdout is fully
    // buffered when it is not a terminal.
    std::printf("devcloud: listening on http://127.0.0.1:%u\n", unsigned(port));
    std::fflush(stdout);
    return app.exec();
}
