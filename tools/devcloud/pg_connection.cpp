/*
 * Wraps libpq so that each statement either yields a result owned by PgResult or throws PgFailure
 * carrying the server's SQLSTATE, message, detail and hint. PgConnection opens its connection
 * lazily in connection() and reuses it while healthy. It resets the connection after a break.
 * exec, quoteIdentifier and the transaction template in the header all reach the server through
 * that path. PgResult clears its libpq result on destruction and can be moved but not copied, so
 * only one owner frees it.
 */
#include "pg_connection.h"

#include <libpq-fe.h>
#include <vector>

namespace devcloud {

PgFailure::PgFailure(QByteArray state, QByteArray text, QByteArray detailText, QByteArray hintText)
    : std::runtime_error(text.toStdString()),
      sqlstate(std::move(state)),
      message(std::move(text)),
      detail(std::move(detailText)),
      hint(std::move(hintText)) {}

PgResult::PgResult(pg_result* result) : m_result(result) {}
PgResult::~PgResult() {
    if (m_result) {
        PQclear(m_result);
    }
}
PgResult::PgResult(PgResult&& other) noexcept : m_result(other.m_result) {
    other.m_result = nullptr;
}
int PgResult::rows() const {
    return PQntuples(m_result);
}
bool PgResult::isNull(int row, int column) const {
    return PQgetisnull(m_result, row, column) != 0;
}
// The length comes from PQgetlength rather than a terminating zero; values arrive as text because
// exec requests text results (result format 0).
QByteArray PgResult::value(int row, int column) const {
    return QByteArray(PQgetvalue(m_result, row, column), PQgetlength(m_result, row, column));
}

PgConnection::PgConnection(QByteArray conninfo) : m_conninfo(std::move(conninfo)) {}

PgConnection::~PgConnection() {
    if (m_conn) {
        PQfinish(m_conn);
    }
}

// A broken connection is reset in place rather than replaced. A failed open or reset throws
// SQLSTATE 08006, whose class 08 statusForSqlState maps to 503.
pg_conn* PgConnection::connection() {
    if (m_conn && PQstatus(m_conn) == CONNECTION_OK) {
        return m_conn;
    }
    if (m_conn) {
        PQreset(m_conn);
    } else {
        m_conn = PQconnectdb(m_conninfo.constData());
    }
    if (PQstatus(m_conn) != CONNECTION_OK) {
        throw PgFailure("08006", QByteArray(PQerrorMessage(m_conn)).trimmed());
    }
    return m_conn;
}

PgResult PgConnection::exec(const QByteArray& sql, const QList<PgParam>& params) {
    pg_conn* conn = connection();
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params) {
        // A disengaged PgParam becomes a null pointer, which libpq sends as SQL NULL. Other values
        // go as text with a null type array, so the server infers each type.
        values.push_back(p ? p->constData() : nullptr);
    }
    pg_result* raw =
        PQexecParams(conn, sql.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    PgResult result(raw);
    // A null result means libpq delivered no result at all, which is reported as a connection
    // failure below.
    const ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        return result;
    }
    if (!raw) {
        throw PgFailure("08006", QByteArray(PQerrorMessage(conn)).trimmed());
    }
    auto field = [raw](int code) {
        const char* v = PQresultErrorField(raw, code);
        return v ? QByteArray(v) : QByteArray();
    };
    QByteArray state = field(PG_DIAG_SQLSTATE);
    QByteArray message = field(PG_DIAG_MESSAGE_PRIMARY);
    if (message.isEmpty()) {
        message = QByteArray(PQerrorMessage(conn)).trimmed();
    }
    // Without a SQLSTATE, a still-open connection gets XX000, which maps to 500, and a broken one
    // gets 08006, which maps to 503.
    if (state.isEmpty()) {
        state = PQstatus(conn) == CONNECTION_OK ? "XX000" : "08006";
    }
    throw PgFailure(state, message, field(PG_DIAG_MESSAGE_DETAIL), field(PG_DIAG_MESSAGE_HINT));
}

QByteArray PgConnection::quoteIdentifier(const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    // Escaping needs a live connection for its client encoding, so this call may open or reset the
    // connection.
    char* quoted = PQescapeIdentifier(connection(), utf8.constData(), size_t(utf8.size()));
    if (!quoted) {
        throw PgFailure("42602", "invalid identifier");
    }
    QByteArray out(quoted);
    PQfreemem(quoted);
    return out;
}

void PgConnection::rollbackQuietly() {
    // Rollback is sent only inside an open or failed transaction; its result and errors are
    // dropped so the exception caught in transaction() is what propagates.
    if (m_conn && PQtransactionStatus(m_conn) != PQTRANS_IDLE) {
        PQclear(PQexec(m_conn, "rollback"));
    }
}

}  // namespace devcloud
