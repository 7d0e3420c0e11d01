/*
 * Serves several projects from one HTTP server. Each Project owns two database connections under
 * different database roles, one for the AuthApi and one for the RestApi built on them.
 * handleRequest turns a Qt request into a Request, asks dispatch for a Response and writes it
 * back. dispatch picks the first project whose auth or rest root prefixes the path, checks the
 * apikey header and passes on the rest of the path. A std::exception that escapes dispatch becomes
 * a 500.
 */
#include "gateway.h"

#include <QDebug>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QTcpSocket>
#include <QUrl>
#include <algorithm>

namespace devcloud {

namespace {

// Quotes the database name for a libpq conninfo string. Backslashes are escaped first, so the ones
// added before quotes are not doubled: o'k becomes dbname='o\'k'.
QByteArray conninfo(const QByteArray& database, const char* user) {
    // libpq takes host and port from PGHOST and PGPORT.
    QByteArray escaped = database;
    escaped.replace('\\', "\\\\").replace('\'', "\\'");
    return "dbname='" + escaped + "' user=" + user + " application_name=devcloud";
}

// Error bodies carry only a message and a hint; the hint may be empty.
Response gatewayError(int status, const char* message, const char* hint) {
    return Response::json(status, Json{{"message", message}, {"hint", hint}});
}

}  // namespace

// m_config is declared before the connections and so is initialised first, which lets them read
// m_config.database after config has been moved from.
Project::Project(ProjectConfig config, const Settings& settings)
    : m_config(std::move(config)),
      m_authDb(conninfo(m_config.database, "supabase_auth_admin")),
      m_restDb(conninfo(m_config.database, "authenticator")),
      m_auth(AuthApi::Options{settings.jwtSecret, settings.jwtExpirySeconds, m_config.confirmEmail},
             m_authDb),
      m_rest(settings.jwtSecret, settings.publishableKey, m_restDb) {}

Gateway::Gateway(Settings settings, const std::vector<ProjectConfig>& projects, QObject* parent)
    : QAbstractHttpServer(parent), m_settings(std::move(settings)) {
    for (const auto& config : projects) {
        m_projects.push_back(std::make_unique<Project>(config, m_settings));
    }
    // Longest prefix first, so "/legacy" wins over the root.
    std::sort(m_projects.begin(), m_projects.end(), [](const auto& a, const auto& b) {
        return a->config().prefix.size() > b->config().prefix.size();
    });
}

// Example: "a=1+2&b&&c=%26" gives (a, "1 2"), (b, "") and (c, "&"), and the empty part is skipped.
// "+" is replaced before decoding, so "%2B" still yields a literal "+". Repeated keys are all
// kept, in order.
QList<QPair<QString, QString>> decodeQuery(const QByteArray& rawQuery) {
    QList<QPair<QString, QString>> out;
    for (QByteArray part : rawQuery.split('&')) {
        if (part.isEmpty()) {
            continue;
        }
        part.replace('+', ' ');
        const qsizetype eq = part.indexOf('=');
        const QByteArray key = eq < 0 ? part : part.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : part.mid(eq + 1);
        out.append({QUrl::fromPercentEncoding(key), QUrl::fromPercentEncoding(value)});
    }
    return out;
}

// The root project's base is empty, so its roots are "/auth/v1/" and "/rest/v1/". The API key is
// checked only after a route matches, so an unmatched path gets a 404 whether or not it carries a
// key.
Response Gateway::dispatch(const Request& request) {
    for (const auto& project : m_projects) {
        const QString base =
            project->config().prefix == QLatin1String("/") ? QString() : project->config().prefix;
        const QString authRoot = base + QStringLiteral("/auth/v1/");
        const QString restRoot = base + QStringLiteral("/rest/v1/");
        const bool isAuth = request.path.startsWith(authRoot);
        const bool isRest = request.path.startsWith(restRoot);
        if (!isAuth && !isRest) {
            continue;
        }
        // Every request needs the project's publishable key, as behind the
        // hosted service's gateway.
        const QByteArray apikey = request.header("apikey");
        if (apikey.isEmpty()) {
            return gatewayError(401, "No API key found in request", "No `apikey` request header was found.");
        }
        if (apikey != m_settings.publishableKey) {
            return gatewayError(401, "Invalid API key", "Double check your publishable key.");
        }
        if (isAuth) {
            return project->auth().handle(request, request.path.mid(authRoot.size() - 1));
        }
        return project->rest().handle(request, request.path.mid(restRoot.size()));
    }
    return gatewayError(404, "no Route matched with those values", "");
}

// The method name is the enum key in upper case, so Get becomes "GET". Header names are
// lower-cased into a map, so when two headers share a name only the last one is kept.
bool Gateway::handleRequest(const QHttpServerRequest& httpRequest, QTcpSocket* socket) {
    Request request;
    request.method =
        QByteArray(QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(httpRequest.method())))
            .toUpper();
    const QUrl url = httpRequest.url();
    request.path = url.path(QUrl::FullyDecoded);
    request.query = decodeQuery(url.query(QUrl::FullyEncoded).toUtf8());
    for (const auto& [name, value] : httpRequest.headers()) {
        request.headers.insert(name.toLower(), value);
    }
    request.body = httpRequest.body();

    Response response;
    try {
        response = dispatch(request);
    } catch (const std::exception& error) {
        qWarning().noquote() << "internal error:" << error.what();
        response = gatewayError(500, "An unexpected error occurred", "");
    }
    // Never the query or the body: they may carry personal data or secrets.
    qInfo().noquote() << request.method << request.path << response.status;

    auto responder = makeResponder(httpRequest, socket);
    const auto status = QHttpServerResponder::StatusCode(response.status);
    // A Response without a body, such as one from Response::empty, is sent as a bare status with
    // no Content-Type.
    if (response.body.isEmpty() && response.contentType.isEmpty()) {
        responder.write(status);
    } else {
        responder.write(response.body, {{QByteArray("Content-Type"), response.contentType}}, status);
    }
    // Every request is answered above, so this always reports it as handled.
    return true;
}

void Gateway::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

}  // namespace devcloud
