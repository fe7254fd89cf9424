#pragma once

#include "server/store/Database.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

namespace server {

// The column kinds a data-set reply carries.
enum class FieldKind
{
    Integer,
    Int64,
    Boolean,
    Float,
    Currency,
    Date,
    Time,
    DateTime,
    String,
    Memo,
    Blob,
};

struct ResultColumn
{
    QString name;
    FieldKind kind = FieldKind::String;
    int size = 0; // declared width of strings
    bool required = false;
};

// The rows a stored procedure answers. Cells are SQL values: NULL, integers (Booleans as 0/1),
// reals (currency too), texts, blobs. Date and time cells are texts "yyyy-MM-dd HH:mm:ss[.zzz]"
// in the server's local time, as SQL Server hands them out.
struct ResultTable
{
    QList<ResultColumn> columns;
    QList<SqlRow> rows;
};

// Runs SQL and types the result with the given columns (matched by position); budgetMs > 0: under
// that time budget (Database::query).
ResultTable tableFromSql(Database &db, const QString &sql, const QList<SqlValue> &params,
                         const QList<ResultColumn> &columns, int budgetMs = 0);

// The table as the client data set's binary packet, written by the data set's own writer.
QByteArray writePacket(const ResultTable &table);

// Rows already written as the client data set's packet, with the columns the packet declares.
struct PacketTable
{
    QList<ResultColumn> columns;
    QByteArray packet;
};

// What writePacket(tableFromSql(...)) answers, byte for byte, with the statement's rows written
// straight into the packet as they are stepped: no typed rows in between.
PacketTable packetFromSql(Database &db, const QString &sql, const QList<SqlValue> &params,
                          const QList<ResultColumn> &columns, int budgetMs = 0);

// Rows whose statement has not run yet: a data-set reply has them written straight into its
// packet, anyone else reads them as a table. Either runs the statement then, with what the
// database holds at that moment.
class PendingRows
{
public:
    virtual ~PendingRows() = default;
    virtual ResultTable table() const = 0;
    virtual PacketTable packet() const = 0;
};
using PendingRowsPtr = std::shared_ptr<const PendingRows>;

// The data-set transfer object: {"FCols":[...],"FRows":[],"FData":"<Base64 packet>"}. With
// wrapLines the Base64 text is broken into lines of 76 characters with CR LF, as the platform's
// encoder writes it.
QJsonObject dataSetObject(const ResultTable &table, bool wrapLines);
QJsonObject dataSetObject(const PacketTable &table, bool wrapLines);
// The same object as compact JSON text, byte for byte as QJsonDocument writes dataSetObject,
// written straight into one buffer: through QJsonObject the packet's Base64 text was converted
// and copied four times.
QByteArray dataSetJson(const ResultTable &table, bool wrapLines);
QByteArray dataSetJson(const PacketTable &table, bool wrapLines);
// The same text appended to out (a reply's envelope around it), and the room it takes at most.
void appendDataSetJson(QByteArray &out, const PacketTable &table, bool wrapLines);
qsizetype dataSetJsonSize(const PacketTable &table, bool wrapLines);

} // namespace server
