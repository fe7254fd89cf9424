/*
 * Turns query results into the JSON object a data-set reply carries. tableFromSql joins a result's
 * rows with column descriptions; dataSetObject lists those columns and has writePacket encode the
 * table, which travels as Base64 text in "FData" while "FRows" stays empty. The packet format
 * comes from a function installed at run time through setPacketWriter and shared under one mutex;
 * until one is installed, writePacket throws a 500 error.
 */
#include "server/ResultTable.h"

#include "server/ServerError.h"

#include <QJsonArray>

#include <mutex>

namespace server {

namespace {

std::mutex writerLock;
PacketWriter &installedWriter()
{
    static PacketWriter writer;
    return writer;
}

// The platform's field type numbers, which "FCols" carries in "DataType".
int fieldTypeNumber(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Integer:
        return 3;
    case FieldKind::Int64:
        return 25;
    case FieldKind::Boolean:
        return 5;
    case FieldKind::Float:
        return 6;
    case FieldKind::Currency:
        return 7;
    case FieldKind::Date:
        return 9;
    case FieldKind::Time:
        return 10;
    case FieldKind::DateTime:
        return 11;
    case FieldKind::String:
        return 24;
    case FieldKind::Memo:
        return 38;
    case FieldKind::Blob:
        return 15;
    }
    return 0;
}

QByteArray wrapBase64(const QByteArray &text)
{
    QByteArray wrapped;
    // Room for the text plus two bytes per 76 characters, which is size / 38. A text of 200
    // characters becomes lines of 76, 76 and 48 with two separators and none at the end.
    wrapped.reserve(text.size() + text.size() / 38 + 2);
    for (qsizetype i = 0; i < text.size(); i += 76) {
        if (i > 0)
            wrapped += "\r\n";
        wrapped += text.mid(i, 76);
    }
    return wrapped;
}

}  // namespace

ResultTable tableFromSql(Database &db, const QString &sql, const QList<SqlValue> &params,
                         const QList<ResultColumn> &columns)
{
    SqlResult result = db.query(sql, params);
    ResultTable table;
    table.columns = columns;
    // Descriptions match result columns by position. With one described and three returned, the
    // last two are added under their result names as optional strings of size 0.
    for (qsizetype c = table.columns.size(); c < result.Columns.size(); ++c)
        table.columns.append({result.Columns[c], FieldKind::String, 0, false});
    table.rows = std::move(result.Rows);
    return table;
}

void setPacketWriter(PacketWriter writer)
{
    std::lock_guard guard(writerLock);
    installedWriter() = std::move(writer);
}

QByteArray writePacket(const ResultTable &table)
{
    PacketWriter writer;
    {
        // The writer is copied under the lock and called after its release, so a slow packet
        // doesn't hold up other threads.
        std::lock_guard guard(writerLock);
        writer = installedWriter();
    }
    if (!writer)
        throw ServerError(500, "Internal Server Error", QStringLiteral("No data packet writer installed"));
    return writer(table);
}

QJsonObject dataSetObject(const ResultTable &table, bool wrapLines)
{
    QJsonArray cols;
    for (const ResultColumn &column : table.columns) {
        cols.append(QJsonObject{{QStringLiteral("Name"), column.name},
                                {QStringLiteral("Required"), column.required},
                                {QStringLiteral("DataType"), fieldTypeNumber(column.kind)},
                                {QStringLiteral("Size"), column.size}});
    }
    const QByteArray base64 = writePacket(table).toBase64();
    return QJsonObject{{QStringLiteral("FCols"), cols},
                       {QStringLiteral("FRows"), QJsonArray()},
                       {QStringLiteral("FData"), QString::fromLatin1(wrapLines ? wrapBase64(base64) : base64)}};
}

}  // namespace server
