#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>

struct pg_conn;
struct pg_result;

namespace devcloud {

// A statement the database refused, with the fields the REST API reports.
struct PgFailure : std::runtime_error {
    PgFailure(QByteArray sqlstate, QByteArray message, QByteArray detail = {}, QByteArray hint = {});
    QByteArray sqlstate;
    QByteArray message;
    QByteArray detail;
    QByteArray hint;
};

class PgResult {
public:
    explicit PgResult(pg_result* result);
    ~PgResult();
    PgResult(PgResult&& other) noexcept;
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;

    int rows() const;
    bool isNull(int row, int column) const;
    QByteArray value(int row, int column) const;

private:
    pg_result* m_result;
};

using PgParam = std::optional<QByteArray>;

// One libpq connection, opened on first use and reopened after it broke.
// Statements block: the gateway serves one request at a time by design.
class PgConnection {
public:
    explicit PgConnection(QByteArray conninfo);
    ~PgConnection();

    // Runs one statement with text parameters whose types the server infers
    // from their place in the statement. Throws PgFailure.
    PgResult exec(const QByteArray& sql, const QList<PgParam>& params = {});

    // Runs `body` between begin and commit; rolls back when it throws.
    template <typename F>
    auto transaction(F&& body) {
        exec("begin");
        try {
            if constexpr (std::is_void_v<decltype(body())>) {
                body();
                exec("commit");
            } else {
                auto result = body();
                exec("commit");
                return result;
            }
        } catch (...) {
            rollbackQuietly();
            throw;
        }
    }

    // A double-quoted identifier; callers pass only names found in the catalogue.
    QByteArray quoteIdentifier(const QString& name);

private:
    pg_conn* connection();
    void rollbackQuietly();

    QByteArray m_conninfo;
    pg_conn* m_conn = nullptr;
};

}  // namespace devcloud
