#pragma once

#include "server/store/Database.h"
#include "server/store/ObjectStore.h"
#include "server/lists/ParamText.h"
#include "server/store/ResultTable.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <variant>

namespace server {

struct ProcCall
{
    QString schema;
    QString name;
    ParamList params;
    Database &db;
    qint64 userId = 0; // the caller
    QString userName = {};
    ObjectStore *objects = nullptr; // the server's objects, with their projections
};

// What a procedure answers: rows, an integer, a text, a list of ids, or rows read when the
// answer is used (a list's page, written straight into a data-set reply's packet).
using ProcResult = std::variant<ResultTable, qint64, QString, QList<qint64>, PendingRowsPtr>;
using ProcHandler = std::function<ProcResult(const ProcCall &)>;
// Whether the caller may run the procedure with these parameters.
using ProcAccess = std::function<bool(const ProcCall &)>;

// The stored procedures of the server, by name (case ignored). A name without a handler is the
// generic delete of a table when it has that form (GenericDelete.h); any other fails with 500.
class ProcedureRegistry
{
public:
    // Without a rule the procedure keeps the one it had (none: anyone who logged on may run it).
    void add(const QString &name, ProcHandler handler, ProcAccess access = {});
    void setAccess(const QString &name, ProcAccess access);
    ProcResult call(const ProcCall &call) const;
    // Whether the caller of `call` may run it (checked by the methods that run procedures).
    bool allows(const ProcCall &call) const;
    // The handler registered under the name, empty when none.
    ProcHandler handler(const QString &name) const;
    // The rule of the procedure, empty when none (to wrap it with a more specific one).
    ProcAccess accessRule(const QString &name) const;
    // Whether the procedure has a rule of its own.
    bool hasAccessRule(const QString &name) const;
    // The names of every procedure registered (lower case).
    QStringList names() const;

private:
    mutable std::mutex FLock;
    QHash<QString, ProcHandler> FHandlers;
    QHash<QString, ProcAccess> FAccess;
};

// Conversions a method applies to a result of another shape.
qint64 resultAsInteger(const ProcResult &result);
QString resultAsText(const ProcResult &result);
ResultTable resultAsTable(const ProcResult &result);
QList<qint64> resultAsIds(const ProcResult &result);

} // namespace server
