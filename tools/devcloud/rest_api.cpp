/*
 * Serves table requests: handle first turns the Authorization header into an identity, then reads
 * the table's columns from the catalogue and sends GET to select, POST to upsert and DELETE to
 * remove. Each builder checks every table, column and filter name against those catalogue lists,
 * quotes it through PgConnection and passes every value as a parameter. runAs wraps the statement
 * in a transaction that first sets the role and request.jwt.claims for that transaction only. A
 * database refusal arrives as PgFailure, and failure turns it into an error body whose status
 * statusForSqlState chooses.
 */
#include "rest_api.h"

#include "jwt.h"

#include <QDateTime>
#include <QSet>

namespace devcloud {

namespace {

// Query keys that are not filters; where() skips them, so "select=a,b" is never read as a filter
// on a column named select.
const QSet<QString> kReservedParameters = {QStringLiteral("select"), QStringLiteral("on_conflict"),
                                           QStringLiteral("columns")};

// Empty text becomes JSON null, so error bodies carry null for an absent detail or hint.
Json nullable(const QByteArray& text) {
    return text.isEmpty() ? Json(nullptr) : Json(text.toStdString());
}

Response restError(int status, const QByteArray& code, const QByteArray& message,
                   const QByteArray& details = {}, const QByteArray& hint = {}) {
    return Response::json(status, Json{{"code", code.toStdString()},
                                       {"details", nullable(details)},
                                       {"hint", nullable(hint)},
                                       {"message", message.toStdString()}});
}

Response unknownColumn(const QString& table, const QString& column) {
    return restError(400, "42703", QStringLiteral("column %1.%2 does not exist").arg(table, column).toUtf8());
}

// Collects column 0 of every row as UTF-8 text, for the catalogue queries that return one name per
// row.
QStringList firstColumn(const PgResult& result) {
    QStringList out;
    for (int i = 0; i < result.rows(); ++i) {
        out.append(QString::fromUtf8(result.value(i, 0)));
    }
    return out;
}

// "a, b" gives {"a", "b"}; an empty piece, as in "a,,b", stays an empty string and is later
// rejected as an unknown column.
QStringList splitList(const QString& text) {
    QStringList out;
    for (const QString& part : text.split(QLatin1Char(','))) {
        out.append(part.trimmed());
    }
    return out;
}

// "resolution=merge-duplicates, return=minimal" -> {"resolution": ..., "return": ...}
QMap<QString, QString> preferences(const Request& request) {
    // Items without '=' or with '=' first are skipped, and a repeated key keeps its last value:
    // "return=minimal, return=representation" yields representation.
    QMap<QString, QString> out;
    for (const QString& item : QString::fromUtf8(request.header("prefer")).split(QLatin1Char(','))) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq > 0) {
            out.insert(item.left(eq).trimmed(), item.mid(eq + 1).trimmed());
        }
    }
    return out;
}

}  // namespace

// Exact codes are matched first, then the two-character class. For example, 23505 gives 409, 53300
// falls in class 53 and gives 503, and 22P02 falls in class 22, which is not in the server-side
// set, so it gives 400. Insufficient privilege (42501) gives 401 to anonymous callers and 403 to
// signed-in ones.
int statusForSqlState(const QByteArray& s, bool anonymous) {
    if (s == "42501") {
        return anonymous ? 401 : 403;
    }
    if (s == "23503" || s == "23505") {
        return 409;
    }
    if (s == "25006") {
        return 405;
    }
    if (s == "42883" || s == "42P01") {
        return 404;
    }
    if (s == "P0001") {
        return 400;
    }
    const QByteArray klass = s.left(2);
    if (klass == "08" || klass == "53") {
        return 503;
    }
    if (klass == "0L" || klass == "0P" || klass == "28") {
        return 403;
    }
    if (klass == "54") {
        return 413;
    }
    static const QSet<QByteArray> serverSide = {"09", "25", "2D", "38", "39", "3B", "40",
                                                "55", "57", "58", "F0", "HV", "P0", "XX"};
    return serverSide.contains(klass) ? 500 : 400;
}

RestApi::RestApi(QByteArray jwtSecret, QByteArray publishableKey, PgConnection& db)
    : m_jwtSecret(std::move(jwtSecret)), m_publishableKey(std::move(publishableKey)), m_db(db) {}

// A missing header or the publishable key as bearer both act as anon with claims {"role":"anon"}.
// Any other token must verify and carry a string role claim, and its whole claim set is kept as
// JSON text for request.jwt.claims.
std::variant<RestApi::Identity, Response> RestApi::identify(const Request& request) const {
    const QByteArray header = request.header("authorization");
    if (header.isEmpty()) {
        return Identity{"anon", R"({"role":"anon"})"};
    }
    if (!header.toLower().startsWith("bearer ")) {
        return restError(401, "PGRST301", "Authorization header is not a bearer token");
    }
    // The scheme check above ignores case, and mid(7) skips the seven characters of "bearer "
    // whatever their case.
    const QByteArray token = header.mid(7).trimmed();
    if (token == m_publishableKey) {
        return Identity{"anon", R"({"role":"anon"})"};
    }
    const auto verified = jwt::verify(token, m_jwtSecret, QDateTime::currentSecsSinceEpoch());
    if (!verified.valid) {
        return restError(401, "PGRST301", verified.expired ? "JWT expired" : verified.problem.toUtf8());
    }
    const auto role = verified.claims.find("role");
    if (role == verified.claims.end() || !role->is_string()) {
        return restError(401, "PGRST301", "JWT has no role claim");
    }
    return Identity{QByteArray::fromStdString(role->get<std::string>()),
                    QByteArray::fromStdString(verified.claims.dump())};
}

// Runs as the connection's own role, outside runAs. It lists ordinary tables, partitioned tables
// and views in schema public, without system columns (attnum <= 0) or dropped ones, in definition
// order. An empty list makes handle answer 404 PGRST205.
QStringList RestApi::columnsOf(const QString& table) {
    return firstColumn(
        m_db.exec("select a.attname from pg_catalog.pg_attribute a"
                  " join pg_catalog.pg_class c on c.oid = a.attrelid"
                  " join pg_catalog.pg_namespace n on n.oid = c.relnamespace"
                  " where n.nspname = 'public' and c.relname = $1 and c.relkind in ('r', 'p', 'v')"
                  " and a.attnum > 0 and not a.attisdropped order by a.attnum",
                  {table.toUtf8()}));
}

// Primary-key columns ordered by attnum rather than by their position in the key; empty when the
// table has no primary key.
QStringList RestApi::primaryKeyOf(const QString& table) {
    return firstColumn(
        m_db.exec("select a.attname from pg_catalog.pg_index i"
                  " join pg_catalog.pg_class c on c.oid = i.indrelid"
                  " join pg_catalog.pg_namespace n on n.oid = c.relnamespace"
                  " join pg_catalog.pg_attribute a on a.attrelid = i.indrelid and a.attnum = any(i.indkey)"
                  " where n.nspname = 'public' and c.relname = $1 and i.indisprimary order by a.attnum",
                  {table.toUtf8()}));
}

// Every non-reserved parameter must be "eq.<value>" naming a catalogue column.
// "?id=eq.7&name=eq.x" becomes ' where "id" = $1 and "name" = $2' with parameters {"7", "x"}, and
// each value goes as text for the server to type from its column.
std::variant<RestApi::Where, Response> RestApi::where(const Request& request, const QString& table,
                                                      const QStringList& columns) {
    Where out;
    for (const auto& [key, value] : request.query) {
        if (kReservedParameters.contains(key)) {
            continue;
        }
        if (!value.startsWith(QLatin1String("eq."))) {
            return restError(400, "PGRST100", ("failed to parse filter (" + value + ")").toUtf8(),
                             "devcloud supports only eq filters");
        }
        if (!columns.contains(key)) {
            return unknownColumn(table, key);
        }
        out.sql += out.sql.isEmpty() ? " where " : " and ";
        // Appending before numbering makes each placeholder number equal the parameter count, so
        // the numbers start at 1.
        out.params.append(value.mid(3).toUtf8());
        out.sql += m_db.quoteIdentifier(key) + " = $" + QByteArray::number(out.params.size());
    }
    return out;
}

// An identity refusal returns before any database access. A PgFailure from the catalogue lookup or
// the statement becomes an error response, while other exceptions propagate to the caller.
Response RestApi::handle(const Request& request, const QString& table) {
    auto identity = identify(request);
    if (auto* refused = std::get_if<Response>(&identity)) {
        return *refused;
    }
    const Identity& who = std::get<Identity>(identity);
    try {
        const QStringList columns = columnsOf(table);
        if (columns.isEmpty()) {
            return restError(404, "PGRST205",
                             QStringLiteral("Could not find the table 'public.%1' in the schema cache")
                                 .arg(table)
                                 .toUtf8());
        }
        if (request.method == "GET") {
            return select(request, table, columns, who);
        }
        if (request.method == "POST") {
            return upsert(request, table, columns, who);
        }
        if (request.method == "DELETE") {
            return remove(request, table, columns, who);
        }
        return restError(405, "PGRST117", "Unsupported HTTP method: " + request.method);
    } catch (const PgFailure& error) {
        return failure(error, who);
    }
}

PgResult RestApi::runAs(const Identity& identity, const QByteArray& sql, const QList<PgParam>& params) {
    // set_config with is_local true scopes the role and claims to this transaction, so commit or
    // rollback restores the connection's own role before the next request uses the shared
    // connection.
    return m_db.transaction([&] {
        m_db.exec("select set_config('role', $1, true), set_config('request.jwt.claims', $2, true)",
                  {identity.role, identity.claims});
        return m_db.exec(sql, params);
    });
}

Response RestApi::failure(const PgFailure& error, const Identity& identity) const {
    return restError(statusForSqlState(error.sqlstate, identity.role == "anon"), error.sqlstate,
                     error.message, error.detail, error.hint);
}

Response RestApi::select(const Request& request, const QString& table, const QStringList& columns,
                         const Identity& identity) {
    // Without a select parameter every column is returned; "*" passes unchecked, and any other
    // name must be in the catalogue list.
    QStringList wanted = request.hasQuery(QStringLiteral("select"))
                             ? splitList(request.queryValue(QStringLiteral("select")))
                             : QStringList{QStringLiteral("*")};
    QByteArray list;
    for (const QString& column : wanted) {
        if (!list.isEmpty()) {
            list += ", ";
        }
        if (column == QLatin1String("*")) {
            list += "*";
            continue;
        }
        if (!columns.contains(column)) {
            return unknownColumn(table, column);
        }
        list += m_db.quoteIdentifier(column);
    }
    auto parsed = where(request, table, columns);
    if (auto* refused = std::get_if<Response>(&parsed)) {
        return *refused;
    }
    const Where& filter = std::get<Where>(parsed);
    // json_agg gives null over no rows and coalesce turns that into "[]", so the outer query
    // always returns exactly one row and value(0, 0) holds the whole result.
    const QByteArray sql = "select coalesce(json_agg(_row), '[]'::json)::text from (select " + list +
                           " from public." + m_db.quoteIdentifier(table) + filter.sql + ") _row";
    const PgResult result = runAs(identity, sql, filter.params);
    const QByteArray rows = result.value(0, 0);

    // Object mode needs exactly one row: no rows gives 406 with "The result contains 0 rows", and
    // the single row is sent unwrapped.
    if (request.header("accept").contains("application/vnd.pgrst.object+json")) {
        const Json array = Json::parse(rows.toStdString());
        if (array.size() != 1) {
            return restError(406, "PGRST116", "JSON object requested, multiple (or no) rows returned",
                             "The result contains " + QByteArray::number(qsizetype(array.size())) + " rows");
        }
        return Response{200, "application/vnd.pgrst.object+json; charset=utf-8",
                        QByteArray::fromStdString(array[0].dump())};
    }
    return Response{200, "application/json; charset=utf-8", rows};
}

Response RestApi::upsert(const Request& request, const QString& table, const QStringList& columns,
                         const Identity& identity) {
    // Parsing without exceptions marks bad JSON as discarded. A lone object is wrapped into a
    // one-element array, and an empty array returns 201 without touching the database.
    Json body = Json::parse(request.body.toStdString(), nullptr, false);
    if (body.is_object()) {
        body = Json::array({body});
    }
    if (body.is_discarded() || !body.is_array()) {
        return restError(400, "PGRST102", "Empty or invalid json");
    }
    if (body.empty()) {
        return Response::empty(201);
    }
    QStringList keys;
    // Each row's keys are sorted before comparison, so all rows must share the same key set in any
    // order.
    for (const auto& row : body) {
        if (!row.is_object()) {
            return restError(400, "PGRST102", "All object keys must match");
        }
        QStringList rowKeys;
        for (const auto& item : row.items()) {
            rowKeys.append(fromStd(item.key()));
        }
        rowKeys.sort();
        if (keys.isEmpty()) {
            keys = rowKeys;
        } else if (rowKeys != keys) {
            return restError(400, "PGRST102", "All object keys must match");
        }
    }
    for (const QString& key : keys) {
        if (!columns.contains(key)) {
            return restError(400, "PGRST204",
                             QStringLiteral("Could not find the '%1' column of '%2' in the schema cache")
                                 .arg(key, table)
                                 .toUtf8());
        }
    }
    QByteArray list;
    for (const QString& key : keys) {
        list += (list.isEmpty() ? "" : ", ") + m_db.quoteIdentifier(key);
    }
    const QByteArray qualified = "public." + m_db.quoteIdentifier(table);
    // json_populate_recordset types each object by the table's row type. Only the sent keys are
    // inserted, so omitted columns take their defaults, and both column lists use the same sorted
    // order.
    QByteArray sql = "insert into " + qualified + " (" + list + ") select " + list +
                     " from json_populate_recordset(null::" + qualified + ", $1::json)";

    const auto prefer = preferences(request);
    const QString resolution = prefer.value(QStringLiteral("resolution"));
    // Any resolution other than ignore-duplicates merges. The conflict target is the on_conflict
    // list if given, or else the primary key.
    if (!resolution.isEmpty()) {
        QStringList target = request.hasQuery(QStringLiteral("on_conflict"))
                                 ? splitList(request.queryValue(QStringLiteral("on_conflict")))
                                 : primaryKeyOf(table);
        QByteArray targetList;
        for (const QString& column : target) {
            if (!columns.contains(column)) {
                return unknownColumn(table, column);
            }
            targetList += (targetList.isEmpty() ? "" : ", ") + m_db.quoteIdentifier(column);
        }
        sql += " on conflict (" + targetList + ")";
        if (resolution == QLatin1String("ignore-duplicates")) {
            sql += " do nothing";
        } else {
            // Only the sent columns change; the others keep their values.
            QStringList updated;
            for (const QString& key : keys) {
                if (!target.contains(key)) {
                    updated.append(key);
                }
            }
            // When every sent column is in the target, the target columns are set to themselves so
            // "do update" still has a list: keys {id} with target {id} give "id" = excluded."id".
            if (updated.isEmpty()) {
                updated = target;
            }
            QByteArray assignments;
            for (const QString& column : updated) {
                const QByteArray quoted = m_db.quoteIdentifier(column);
                assignments += (assignments.isEmpty() ? "" : ", ") + quoted + " = excluded." + quoted;
            }
            sql += " do update set " + assignments;
        }
    }
    if (prefer.value(QStringLiteral("return")) == QLatin1String("representation")) {
        // The insert becomes a CTE whose returned rows are aggregated into one JSON text value, so
        // the body lists the rows as stored.
        sql = "with _inserted as (" + sql +
              " returning *) select coalesce(json_agg(_inserted), '[]'::json)::text from _inserted";
        const PgResult result = runAs(identity, sql, {QByteArray::fromStdString(body.dump())});
        return Response{201, "application/json; charset=utf-8", result.value(0, 0)};
    }
    // The whole body, normalised to an array, is the single $1 parameter in both branches.
    runAs(identity, sql, {QByteArray::fromStdString(body.dump())});
    return Response::empty(201);
}

Response RestApi::remove(const Request& request, const QString& table, const QStringList& columns,
                         const Identity& identity) {
    auto parsed = where(request, table, columns);
    if (auto* refused = std::get_if<Response>(&parsed)) {
        return *refused;
    }
    const Where& filter = std::get<Where>(parsed);
    // With no filter, filter.sql is empty and every row the caller's row-level security permits is
    // deleted; the reply is 204 whatever the count.
    runAs(identity, "delete from public." + m_db.quoteIdentifier(table) + filter.sql, filter.params);
    return Response::empty(204);
}

}  // namespace devcloud
