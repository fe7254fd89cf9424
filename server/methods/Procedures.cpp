/*
 * Finds stored procedures by lower-cased name, runs them, and converts their answers to the shape
 * a method needs. Handlers and access rules sit in two separate maps under one lock, so a rule can
 * be set before its handler or replaced without it. Running a procedure does not consult its rule:
 * the caller must ask allows first.
 */
#include "server/methods/Procedures.h"

#include "server/base/ServerError.h"
#include "server/methods/GenericDelete.h"

#include <optional>

namespace server {

// Adding a name again replaces its handler, and names differing just in case, such as "Plan_Get"
// and "PLAN_GET", are one entry.
void ProcedureRegistry::add(const QString &name, ProcHandler handler, ProcAccess access)
{
    std::lock_guard guard(FLock);
    FHandlers.insert(name.toLower(), std::move(handler));
    if (access)
        FAccess.insert(name.toLower(), std::move(access));
}

// Even an empty rule is stored: hasAccessRule then answers true while allows lets everyone
// through.
void ProcedureRegistry::setAccess(const QString &name, ProcAccess access)
{
    std::lock_guard guard(FLock);
    FAccess.insert(name.toLower(), std::move(access));
}

bool ProcedureRegistry::allows(const ProcCall &call) const
{
    // The rule is copied under the lock and run after its release. The mutex is not recursive, so
    // a rule that used the registry while it was held would deadlock.
    ProcAccess access;
    {
        std::lock_guard guard(FLock);
        access = FAccess.value(call.name.toLower());
    }
    return !access || access(call);
}

ProcHandler ProcedureRegistry::handler(const QString &name) const
{
    std::lock_guard guard(FLock);
    return FHandlers.value(name.toLower());
}

ProcAccess ProcedureRegistry::accessRule(const QString &name) const
{
    std::lock_guard guard(FLock);
    return FAccess.value(name.toLower());
}

bool ProcedureRegistry::hasAccessRule(const QString &name) const
{
    std::lock_guard guard(FLock);
    return FAccess.contains(name.toLower());
}

QStringList ProcedureRegistry::names() const
{
    std::lock_guard guard(FLock);
    return FHandlers.keys();
}

// Handlers run outside the lock as well, so one may call another procedure and slow ones do not
// hold up the rest. A registered handler wins over the generic delete of the same name.
ProcResult ProcedureRegistry::call(const ProcCall &call) const
{
    ProcHandler handler;
    {
        std::lock_guard guard(FLock);
        handler = FHandlers.value(call.name.toLower());
    }
    if (handler)
        return handler(call);
    if (const std::optional<ProcResult> deleted = genericDelete(call))
        return *deleted;
    throw ServerError(500, "Internal Server Error",
                      QStringLiteral("Could not find stored procedure '%1.%2'.").arg(call.schema, call.name));
}

namespace {

// The rows of a result that has rows: a table as it stands, or rows read when the answer is used,
// read now as a table (a data-set reply alone takes them written straight into its packet).
std::optional<ResultTable> rowsOf(const ProcResult &result)
{
    if (const auto *pending = std::get_if<PendingRowsPtr>(&result))
        return (*pending)->table();
    if (const auto *table = std::get_if<ResultTable>(&result))
        return *table;
    return std::nullopt;
}

} // namespace

// Takes the first value of whatever shape came: the text " 42 " gives 42, the ids 7 and 9 give 7.
// Empty results and text that is no number give 0.
qint64 resultAsInteger(const ProcResult &result)
{
    if (const auto *value = std::get_if<qint64>(&result))
        return *value;
    if (const auto *text = std::get_if<QString>(&result))
        return text->trimmed().toLongLong();
    if (const std::optional<ResultTable> table = rowsOf(result))
        return table->rows.isEmpty() || table->rows.first().isEmpty() ? 0 : toInt64(table->rows.first().first());
    const auto &ids = std::get<QList<qint64>>(result);
    return ids.isEmpty() ? 0 : ids.first();
}

QString resultAsText(const ProcResult &result)
{
    if (const auto *text = std::get_if<QString>(&result))
        return *text;
    if (const std::optional<ResultTable> table = rowsOf(result))
        return table->rows.isEmpty() || table->rows.first().isEmpty() ? QString() : toText(table->rows.first().first());
    // Integers and id lists remain here, so an empty id list reads "0" while an empty table reads
    // as empty text.
    return QString::number(resultAsInteger(result));
}

// Rows pass through unchanged; ids become one row each, and a single value becomes one row in a
// RESULT column.
ResultTable resultAsTable(const ProcResult &result)
{
    if (std::optional<ResultTable> rows = rowsOf(result))
        return std::move(*rows);
    ResultTable table;
    if (const auto *ids = std::get_if<QList<qint64>>(&result)) {
        table.columns.append({QStringLiteral("ID"), FieldKind::Integer});
        for (const qint64 id : *ids)
            table.rows.append(SqlRow{id});
    } else if (const auto *text = std::get_if<QString>(&result)) {
        table.columns.append({QStringLiteral("RESULT"), FieldKind::String, 255});
        table.rows.append(SqlRow{*text});
    } else {
        table.columns.append({QStringLiteral("RESULT"), FieldKind::Integer});
        table.rows.append(SqlRow{std::get<qint64>(result)});
    }
    return table;
}

QList<qint64> resultAsIds(const ProcResult &result)
{
    if (const auto *ids = std::get_if<QList<qint64>>(&result))
        return *ids;
    if (const std::optional<ResultTable> table = rowsOf(result)) {
        QList<qint64> list;
        for (const SqlRow &row : table->rows) {
            if (!row.isEmpty())
                list.append(toInt64(row.first()));
        }
        return list;
    }
    // A single value becomes a list of one, so the integer 0 gives a list holding 0, not an empty
    // list.
    return {resultAsInteger(result)};
}

} // namespace server
