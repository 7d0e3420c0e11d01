#pragma once

#include "auth_api.h"
#include "http_types.h"
#include "pg_connection.h"
#include "rest_api.h"

#include <QAbstractHttpServer>
#include <memory>
#include <vector>

namespace devcloud {

struct Settings {
    QByteArray jwtSecret;
    QByteArray publishableKey;
    qint64 jwtExpirySeconds = 3600;
};

// One stand-in project: a database with its own users and tables, served
// under a path prefix ("/" for the root, "/legacy" for .../legacy/auth/v1).
struct ProjectConfig {
    QString prefix;
    QByteArray database;
    bool confirmEmail = false;
};

class Project {
public:
    Project(ProjectConfig config, const Settings& settings);

    const ProjectConfig& config() const { return m_config; }
    AuthApi& auth() { return m_auth; }
    RestApi& rest() { return m_rest; }

private:
    ProjectConfig m_config;
    PgConnection m_authDb;
    PgConnection m_restDb;
    AuthApi m_auth;
    RestApi m_rest;
};

class Gateway : public QAbstractHttpServer {
public:
    Gateway(Settings settings, const std::vector<ProjectConfig>& projects, QObject* parent = nullptr);

    Response dispatch(const Request& request);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    Settings m_settings;
    std::vector<std::unique_ptr<Project>> m_projects;
};

// Splits a raw (still percent-encoded) query the way the hosted service reads
// it: "+" is a space, then percent-decoding.
QList<QPair<QString, QString>> decodeQuery(const QByteArray& rawQuery);

}  // namespace devcloud
