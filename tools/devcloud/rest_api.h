#pragma once

#include "http_types.h"
#include "pg_connection.h"

#include <QStringList>
#include <optional>
#include <variant>

namespace devcloud {

// The subset of the hosted REST interface under "/rest/v1/<table>" that the
// program uses: select with equality filters, upsert, delete. Each statement
// runs in a transaction under the caller's identity, the way the hosted
// service does it, so the tables' row-level security decides what the caller
// sees and changes. Table and column names are taken only from the catalogue;
// every value travels as a statement parameter.
class RestApi {
public:
    RestApi(QByteArray jwtSecret, QByteArray publishableKey, PgConnection& db);

    Response handle(const Request& request, const QString& table);

private:
    struct Identity {
        QByteArray role;
        QByteArray claims;
    };
    // The " where ..." of a statement from the request's equality filters
    // (empty without any), with the values as its parameters.
    struct Where {
        QByteArray sql;
        QList<PgParam> params;
    };

    std::variant<Identity, Response> identify(const Request& request) const;
    QStringList columnsOf(const QString& table);
    QStringList primaryKeyOf(const QString& table);
    std::variant<Where, Response> where(const Request& request, const QString& table,
                                        const QStringList& columns);

    Response select(const Request& request, const QString& table, const QStringList& columns,
                    const Identity& identity);
    Response upsert(const Request& request, const QString& table, const QStringList& columns,
                    const Identity& identity);
    Response remove(const Request& request, const QString& table, const QStringList& columns,
                    const Identity& identity);

    // Runs `sql` inside a transaction as the caller.
    PgResult runAs(const Identity& identity, const QByteArray& sql, const QList<PgParam>& params);
    Response failure(const PgFailure& failure, const Identity& identity) const;

    QByteArray m_jwtSecret;
    QByteArray m_publishableKey;
    PgConnection& m_db;
};

// The HTTP status the hosted REST interface gives a database error.
int statusForSqlState(const QByteArray& sqlstate, bool anonymous);

}  // namespace devcloud
