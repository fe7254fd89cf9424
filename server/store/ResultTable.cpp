#include "server/store/ResultTable.h"

#include "server/base/ServerError.h"

#include "platform/dataset/Base64.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataPacketWriter.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <string>

namespace server {

namespace {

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
        return 8; // BCD, as the server's driver hands out money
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

TFieldType fieldType(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Integer:
        return TFieldType::ftInteger;
    case FieldKind::Int64:
        return TFieldType::ftLargeint;
    case FieldKind::Boolean:
        return TFieldType::ftBoolean;
    case FieldKind::Float:
        return TFieldType::ftFloat;
    case FieldKind::Currency:
        // As the real server's driver sends money: BCD of 19 digits and 4 places.
        return TFieldType::ftBCD;
    case FieldKind::Date:
        return TFieldType::ftDate;
    case FieldKind::Time:
        return TFieldType::ftTime;
    case FieldKind::DateTime:
        return TFieldType::ftDateTime;
    case FieldKind::String:
        return TFieldType::ftWideString;
    case FieldKind::Memo:
        return TFieldType::ftWideMemo;
    case FieldKind::Blob:
        return TFieldType::ftBlob;
    }
    return TFieldType::ftUnknown;
}

// "yyyy-MM-dd HH:mm:ss[.zzz]" (or with a "T"), as the store writes its dates, read by hand: a
// QDateTime::fromString with a format costs tens of microseconds, many times a page's own query.
std::optional<TDateTime> isoDateTime(const QString &text)
{
    const qsizetype n = text.size();
    if (n != 19 && n != 23)
        return std::nullopt;
    const auto digits = [&text](int from, int count, int &value) {
        value = 0;
        for (int i = from; i < from + count; ++i) {
            const QChar c = text.at(i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            value = value * 10 + (c.unicode() - '0');
        }
        return true;
    };
    const auto is = [&text](int at, char c) { return text.at(at) == QLatin1Char(c); };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    if (!digits(0, 4, year) || !is(4, '-') || !digits(5, 2, month) || !is(7, '-') || !digits(8, 2, day) ||
        !(is(10, ' ') || is(10, 'T')) || !digits(11, 2, hour) || !is(13, ':') || !digits(14, 2, minute) ||
        !is(16, ':') || !digits(17, 2, second))
        return std::nullopt;
    if (n == 23 && (!is(19, '.') || !digits(20, 3, msec)))
        return std::nullopt;
    TDateTime date;
    TDateTime time;
    if (!TDateTime::TryEncodeDate(year, month, day, date) ||
        !TDateTime::TryEncodeTime(hour, minute, second, msec, time))
        return std::nullopt;
    return TDateTime::EncodeDateTime(year, month, day, hour, minute, second, msec);
}

TDateTime dateTimeFromText(const QString &text)
{
    if (const std::optional<TDateTime> value = isoDateTime(text))
        return *value;
    for (const QString &format : {QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"), QStringLiteral("yyyy-MM-dd HH:mm:ss"),
                                  QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"), QStringLiteral("yyyy-MM-ddTHH:mm:ss")}) {
        const QDateTime value = QDateTime::fromString(text, format);
        if (value.isValid())
            return TDateTime::FromQDateTime(value);
    }
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (date.isValid())
        return TDateTime::FromQDate(date);
    const QTime time =
        QTime::fromString(text, text.size() > 8 ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
    if (time.isValid())
        return TDateTime::FromQTime(time);
    throw ServerError(500, "Internal Server Error", QStringLiteral("'%1' is not a valid date and time").arg(text));
}

// A cell in the Variant form the data store takes for the column's kind.
Variant cellValue(FieldKind kind, const SqlValue &cell)
{
    if (isNull(cell))
        return Variant::Null();
    switch (kind) {
    case FieldKind::Integer:
        return Variant(static_cast<int>(toInt64(cell)));
    case FieldKind::Int64:
        return Variant(toInt64(cell));
    case FieldKind::Boolean:
        return Variant(toInt64(cell) != 0);
    case FieldKind::Float:
        return Variant(std::holds_alternative<double>(cell) ? std::get<double>(cell) : toText(cell).toDouble());
    case FieldKind::Currency:
        if (std::holds_alternative<QString>(cell))
            return Variant(Currency::FromString(std::get<QString>(cell)));
        return Variant(Currency::FromDouble(std::holds_alternative<double>(cell) ? std::get<double>(cell)
                                                                                 : static_cast<double>(toInt64(cell))));
    case FieldKind::Date:
    case FieldKind::Time:
    case FieldKind::DateTime:
        if (std::holds_alternative<double>(cell))
            return Variant(TDateTime(std::get<double>(cell)));
        return Variant(dateTimeFromText(toText(cell)));
    case FieldKind::Blob:
        if (std::holds_alternative<QByteArray>(cell))
            return Variant(QString::fromLatin1(std::get<QByteArray>(cell)));
        return Variant(toText(cell));
    case FieldKind::String:
    case FieldKind::Memo:
        return Variant(toText(cell));
    }
    return Variant::Null();
}

std::vector<TFieldDef> fieldDefs(const QList<ResultColumn> &columns)
{
    std::vector<TFieldDef> defs;
    defs.reserve(static_cast<size_t>(columns.size()));
    for (const ResultColumn &column : columns)
        defs.emplace_back(column.name, fieldType(column.kind), column.size, column.required);
    return defs;
}

// A statement's rows into a packet as they are stepped. The usual pairs of a column's kind and
// SQLite's storage class are written straight from SQLite's own buffers; any other cell takes
// the way of the typed rows (cellValue, then the data store's conversion), so that the bytes, and
// any refusal, are theirs.
class PacketReader final : public RowReader
{
public:
    explicit PacketReader(const QList<ResultColumn> &columns) { table.columns = columns; }

    PacketTable table;

    void columns(sqlite3_stmt *statement) override
    {
        FStatementColumns = sqlite3_column_count(statement);
        for (int c = static_cast<int>(table.columns.size()); c < FStatementColumns; ++c)
            table.columns.append({QString::fromUtf8(sqlite3_column_name(statement, c)), FieldKind::String, 0, false});
        FWriter.emplace(fieldDefs(table.columns));
    }
    void row(sqlite3_stmt *statement) override
    {
        FWriter->BeginRecord();
        for (int c = 0; c < static_cast<int>(table.columns.size()); ++c) {
            if (c >= FStatementColumns)
                FWriter->Null();
            else
                cell(statement, c, table.columns.at(c).kind);
        }
    }
    QByteArray finish() { return FWriter->Finish(); }

private:
    // The cell is read through its value: one call into the statement, where each sqlite3_column_*
    // call goes through the connection's mutex and error bookkeeping again. The value is read at
    // once, on the thread that steps the statement, as the column calls would be.
    void cell(sqlite3_stmt *statement, int c, FieldKind kind)
    {
        sqlite3_value *value = sqlite3_column_value(statement, c);
        const int type = sqlite3_value_type(value);
        if (type == SQLITE_NULL) {
            FWriter->Null();
            return;
        }
        switch (kind) {
        case FieldKind::Integer:
            if (type == SQLITE_INTEGER)
                return FWriter->Int32(static_cast<qint32>(sqlite3_value_int64(value)));
            break;
        case FieldKind::Int64:
            if (type == SQLITE_INTEGER)
                return FWriter->Int64(sqlite3_value_int64(value));
            break;
        case FieldKind::Boolean:
            if (type == SQLITE_INTEGER)
                return FWriter->Boolean(sqlite3_value_int64(value) != 0);
            break;
        case FieldKind::Float:
            if (type == SQLITE_FLOAT)
                return FWriter->Float(sqlite3_value_double(value));
            break;
        case FieldKind::String:
        case FieldKind::Memo:
            if (type == SQLITE_TEXT)
                return FWriter->Utf8Text(reinterpret_cast<const char *>(sqlite3_value_text(value)),
                                         static_cast<size_t>(sqlite3_value_bytes(value)));
            break;
        case FieldKind::Blob:
            if (type == SQLITE_BLOB)
                return FWriter->Bytes(static_cast<const char *>(sqlite3_value_blob(value)),
                                      static_cast<size_t>(sqlite3_value_bytes(value)));
            break;
        default:
            break;
        }
        FWriter->Value(cellValue(kind, columnValue(statement, c)));
    }

    int FStatementColumns = 0;
    std::optional<TDataPacketWriter> FWriter;
};

// A JSON string as Qt's compact writer writes it: a text of printable ASCII without quote or
// backslash as it stands, any other through the writer itself.
void appendJsonString(std::string &out, const QString &text)
{
    const bool plain = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7f && c != QLatin1Char('"') && c != QLatin1Char('\\');
    });
    if (plain) {
        out += '"';
        for (const QChar c : text)
            out += static_cast<char>(c.unicode());
        out += '"';
        return;
    }
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    out.append(array.constData() + 1, static_cast<std::size_t>(array.size() - 2));
}

void appendNumber(std::string &out, int value)
{
    char digits[16];
    const std::to_chars_result end = std::to_chars(std::begin(digits), std::end(digits), value);
    out.append(digits, end.ptr);
}

} // namespace

ResultTable tableFromSql(Database &db, const QString &sql, const QList<SqlValue> &params,
                         const QList<ResultColumn> &columns, int budgetMs)
{
    SqlResult result = db.query(sql, params, budgetMs);
    ResultTable table;
    table.columns = columns;
    for (qsizetype c = table.columns.size(); c < result.Columns.size(); ++c)
        table.columns.append({result.Columns[c], FieldKind::String, 0, false});
    table.rows = std::move(result.Rows);
    return table;
}

QByteArray writePacket(const ResultTable &table)
{
    TDataStore store(fieldDefs(table.columns));
    store.AllocateRecords(static_cast<quint32>(table.rows.size()));
    for (quint32 record = 0; record < static_cast<quint32>(table.rows.size()); ++record) {
        const SqlRow &row = table.rows[record];
        for (int c = 0; c < store.ColumnCount(); ++c) {
            const Variant value = cellValue(table.columns[c].kind, row.value(c));
            store.SetValue(c, record, TDataStore::ToColumnKind(store.Column(c), value));
        }
    }
    return WriteDataPacket(store);
}

PacketTable packetFromSql(Database &db, const QString &sql, const QList<SqlValue> &params,
                          const QList<ResultColumn> &columns, int budgetMs)
{
    PacketReader reader(columns);
    db.read(sql, params, budgetMs, reader);
    reader.table.packet = reader.finish();
    return std::move(reader.table);
}

QJsonObject dataSetObject(const ResultTable &table, bool wrapLines)
{
    return dataSetObject(PacketTable{table.columns, writePacket(table)}, wrapLines);
}

QJsonObject dataSetObject(const PacketTable &table, bool wrapLines)
{
    QJsonArray cols;
    for (const ResultColumn &column : table.columns) {
        cols.append(QJsonObject{{QStringLiteral("Name"), column.name},
                                {QStringLiteral("Required"), column.required},
                                {QStringLiteral("DataType"), fieldTypeNumber(column.kind)},
                                {QStringLiteral("Size"), column.size}});
    }
    const QByteArray base64 = EncodePacketBase64(table.packet, wrapLines);
    return QJsonObject{{QStringLiteral("FCols"), cols},
                       {QStringLiteral("FRows"), QJsonArray()},
                       {QStringLiteral("FData"), QString::fromLatin1(base64)}};
}

QByteArray dataSetJson(const ResultTable &table, bool wrapLines)
{
    return dataSetJson(PacketTable{table.columns, writePacket(table)}, wrapLines);
}

QByteArray dataSetJson(const PacketTable &table, bool wrapLines)
{
    QByteArray out;
    appendDataSetJson(out, table, wrapLines);
    return out;
}

void appendDataSetJson(QByteArray &out, const PacketTable &table, bool wrapLines)
{
    out.reserve(out.size() + dataSetJsonSize(table, wrapLines));
    // The members in QJsonObject's order, which is the order of their names. The columns are
    // gathered in a std::string: QByteArray's appends of a few bytes each cost several times more.
    std::string cols = "{\"FCols\":[";
    cols.reserve(static_cast<std::size_t>(table.columns.size()) * 64 + 16);
    for (qsizetype c = 0; c < table.columns.size(); ++c) {
        const ResultColumn &column = table.columns.at(c);
        if (c > 0)
            cols += ',';
        cols += "{\"DataType\":";
        appendNumber(cols, fieldTypeNumber(column.kind));
        cols += ",\"Name\":";
        appendJsonString(cols, column.name);
        cols += column.required ? ",\"Required\":true,\"Size\":" : ",\"Required\":false,\"Size\":";
        appendNumber(cols, column.size);
        cols += '}';
    }
    out.append(cols.data(), static_cast<qsizetype>(cols.size()));
    out += "],\"FData\":\"";
    // Base64 needs no escape but for the line breaks, written escaped at once.
    AppendPacketBase64(out, table.packet, wrapLines ? QByteArrayView("\\r\\n") : QByteArrayView());
    out += "\",\"FRows\":[]}";
}

qsizetype dataSetJsonSize(const PacketTable &table, bool wrapLines)
{
    // Base64's four characters for every three bytes, and (wrapped) an escaped line break (four)
    // after every 76 of them; a column's member seldom takes more than 64.
    const qsizetype base64 = (table.packet.size() + 2) / 3 * 4;
    return base64 + (wrapLines ? base64 / 19 : 0) + table.columns.size() * 64 + 64;
}

} // namespace server
