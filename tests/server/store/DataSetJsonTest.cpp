// The data-set reply written straight as text: the same bytes QJsonDocument writes for the
// transfer object and its envelope, in each of the server's reply forms; and a statement's rows
// written straight into the data packet: the same bytes as through the typed rows.
#include "server/http/Server.h"
#include "server/methods/MethodHost.h"
#include "server/store/ResultTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace server;

QByteArray qtText(const QJsonObject &aObject)
{
    return QJsonDocument(aObject).toJson(QJsonDocument::Compact);
}

// Columns of every kind; names that JSON writes as they stand and names it must escape.
ResultTable everyKind(int aRows)
{
    ResultTable table;
    table.columns = {{QStringLiteral("ID"), FieldKind::Integer, 0, true},
                     {QStringLiteral("Big"), FieldKind::Int64},
                     {QStringLiteral("Flag"), FieldKind::Boolean},
                     {QStringLiteral("Ratio"), FieldKind::Float},
                     {QStringLiteral("Price"), FieldKind::Currency},
                     {QStringLiteral("Day"), FieldKind::Date},
                     {QStringLiteral("Hour"), FieldKind::Time},
                     {QStringLiteral("Created"), FieldKind::DateTime},
                     {QStringLiteral("Nazwa \"firmy\" \\ dział"), FieldKind::String, 100},
                     {QStringLiteral("Łódź\tul.\x01"), FieldKind::Memo},
                     {QStringLiteral("Plik"), FieldKind::Blob}};
    for (int i = 0; i < aRows; ++i) {
        table.rows.append(SqlRow{qint64(i + 1), qint64(1) << 40, qint64(i % 2), 0.25 * i, QStringLiteral("12.5000"),
                                 QStringLiteral("2024-02-29 00:00:00"), QStringLiteral("1899-12-30 13:45:00"),
                                 QStringLiteral("2025-01-02 03:04:05.678"),
                                 i % 3 == 0 ? SqlValue(std::monostate()) : SqlValue(QStringLiteral("Zażółć \"gęślą\"")),
                                 QStringLiteral("wiersz\r\ndrugi"), QByteArray("\x00\x01\xff", 3)});
    }
    return table;
}

TEST(ServerDataSetJson, IsTheTransferObjectAsQtWritesIt)
{
    ResultTable noColumns;
    ResultTable oneByte;
    oneByte.columns = {{QStringLiteral("B"), FieldKind::Boolean}};
    oneByte.rows = {SqlRow{qint64(1)}};
    const struct
    {
        const char *name;
        ResultTable table;
    } cases[] = {
        {"no columns", noColumns},
        {"one Boolean", oneByte},
        {"no rows", everyKind(0)},
        {"one row", everyKind(1)},
        {"many lines of Base64", everyKind(40)},
    };
    for (const auto &row : cases) {
        for (const bool wrap : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (wrap ? ", wrapped" : ", one line"));
            EXPECT_EQ(dataSetJson(row.table, wrap), qtText(dataSetObject(row.table, wrap)));
        }
    }
    // The long packet's line breaks are there, as escapes.
    EXPECT_TRUE(dataSetJson(everyKind(40), true).contains("\\r\\n"));
}

TEST(ServerDataSetJson, TheReplyOfEachFormIsTheEnvelopeQtWrites)
{
    const ResultTable table = everyKind(30);
    for (const TransferForm form : {TransferForm::Bare, TransferForm::Marshalled, TransferForm::MarshalledText}) {
        for (const bool wrap : {true, false}) {
            SCOPED_TRACE(static_cast<int>(form) * 2 + (wrap ? 1 : 0));
            ServerConfig config;
            config.dataSetForm = form;
            config.wrapBase64 = wrap;
            Server host(config);
            const MethodCall call{"GET", QStringLiteral("Sessions"), {}, {}, SessionInfo{}, host};
            const QJsonObject object = dataSetObject(table, wrap);
            const QJsonObject marshalled{{QStringLiteral("type"), QStringLiteral("JSONSimpleObject.TDatasetSimpleObj")},
                                         {QStringLiteral("id"), 1},
                                         {QStringLiteral("fields"), object}};
            QJsonValue element = object;
            if (form == TransferForm::Marshalled)
                element = marshalled;
            if (form == TransferForm::MarshalledText)
                element = QString::fromUtf8(qtText(marshalled));
            EXPECT_EQ(dataSetReply(call, table).body,
                      qtText(QJsonObject{{QStringLiteral("result"), QJsonArray{element}}}));
        }
    }
}

// A table whose columns hold every SQLite storage class (no declared type: each cell keeps the
// class it was given), read under the kinds the lists declare.
const char *const StorageTable =
    "CREATE TABLE cells (n INTEGER PRIMARY KEY, i, big, flag, ratio, price, day, hour, created, name, memo, file);"
    "INSERT INTO cells VALUES"
    // The usual classes: integers, reals, texts and blobs where the kinds expect them.
    " (1, 42, 1099511627776, 1, 0.25, '12.5000', '2024-02-29 00:00:00', '1899-12-30 13:45:00',"
    "  '2025-01-02 03:04:05.678', 'Zażółć gęślą jaźń ŁÓDŹ', 'wiersz' || char(13, 10) || 'drugi', x'0001ff'),"
    // Extremes and NULLs.
    " (2, -2147483648, -9223372036854775808, 0, -1e300, -1234.5678, NULL, NULL, '2025-01-02T03:04:05',"
    "  '', '', x''),"
    " (3, NULL, NULL, NULL, NULL, NULL, '0001-01-01 00:00:00', '1899-12-30 23:59:59.999', NULL, NULL, NULL, NULL),"
    // Other classes than the kinds expect: each through the typed rows' conversions.
    " (4, '17', '123456789012', 5, 3, 12.3456, 45000.5, 0.5, 45000.25, 7, 2.5, 'latin ÿ'),"
    " (5, 2.9, 3.5, 'x', '1.5', 7, '2024-02-29', '13:45:00', '2024-02-29 13:45:00.123', 1e100, x'41', 'bytes'),"
    // Wider than 32 bits; texts with a byte-order mark, a NUL, invalid UTF-8 and characters beyond
    // the basic plane.
    " (6, 4294967297, 1, -1, 1e-300, 0, NULL, NULL, NULL, char(65279) || 'bom' || char(0) || 'nul',"
    "  CAST(x'c328ffe282' AS TEXT), x'00'),"
    " (7, 0, 0, 0, 0, 0, NULL, NULL, NULL, '😀 ∑ €', CAST(x'eda080' AS TEXT), NULL)";

QList<ResultColumn> storageColumns()
{
    return {{QStringLiteral("N"), FieldKind::Integer, 0, true}, {QStringLiteral("I"), FieldKind::Integer},
            {QStringLiteral("Big"), FieldKind::Int64},          {QStringLiteral("Flag"), FieldKind::Boolean},
            {QStringLiteral("Ratio"), FieldKind::Float},        {QStringLiteral("Price"), FieldKind::Currency},
            {QStringLiteral("Day"), FieldKind::Date},           {QStringLiteral("Hour"), FieldKind::Time},
            {QStringLiteral("Created"), FieldKind::DateTime},   {QStringLiteral("Name"), FieldKind::String, 40},
            {QStringLiteral("Memo"), FieldKind::Memo},          {QStringLiteral("File"), FieldKind::Blob}};
}

TEST(ServerDataSetPacket, RowsWrittenStraightFromTheStatementAreTheTypedRowsBytes)
{
    Database db(QStringLiteral(":memory:"));
    db.exec(QString::fromUtf8(StorageTable));
    const QString every = QStringLiteral("SELECT * FROM cells ORDER BY n");
    // Texts past 127 and past 32,767 characters need wider length prefixes than the rest of
    // their column; the widening must leave every other cell where the typed rows put it.
    const QString longTexts = QStringLiteral("SELECT n, i, big, flag, ratio, price, day, hour, created,"
                                             " CASE n WHEN 3 THEN printf('%.200c', 'ą') WHEN 5 THEN"
                                             " printf('%.40000c', 'x') ELSE name END, memo || printf('%.300c', 'm'),"
                                             " file FROM cells ORDER BY n");
    const QList<ResultColumn> columns = storageColumns();
    const struct
    {
        const char *name;
        QString sql;
        QList<ResultColumn> columns;
    } cases[] = {
        {"every storage class under every kind", every, columns},
        {"long texts in one column", longTexts, columns},
        {"a text past 255 characters",
         QStringLiteral("SELECT n, printf('%.300c', 'z') FROM cells ORDER BY n"),
         {columns.at(0), {QStringLiteral("Name"), FieldKind::String, 10}}},
        {"no rows", QStringLiteral("SELECT * FROM cells WHERE n < 0"), columns},
        {"columns past the declared ones are texts", QStringLiteral("SELECT n, name, i, ratio FROM cells ORDER BY n"),
         columns.mid(0, 2)},
        {"declared columns past the statement's are NULL", QStringLiteral("SELECT n FROM cells ORDER BY n"),
         columns.mid(0, 4)},
        {"no columns declared", QStringLiteral("SELECT name, file FROM cells ORDER BY n"), {}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const ResultTable typed = tableFromSql(db, row.sql, {}, row.columns);
        const PacketTable straight = packetFromSql(db, row.sql, {}, row.columns);
        EXPECT_EQ(straight.packet, writePacket(typed));
        ASSERT_EQ(straight.columns.size(), typed.columns.size());
        for (qsizetype c = 0; c < typed.columns.size(); ++c) {
            EXPECT_EQ(straight.columns.at(c).name, typed.columns.at(c).name);
            EXPECT_EQ(straight.columns.at(c).kind, typed.columns.at(c).kind);
        }
        for (const bool wrap : {true, false})
            EXPECT_EQ(dataSetJson(straight, wrap), dataSetJson(typed, wrap));
    }
}

TEST(ServerDataSetPacket, ACellTheTypedRowsRefuseIsRefusedTheSameWay)
{
    Database db(QStringLiteral(":memory:"));
    const auto refusal = [&db](const QString &sql, const QList<ResultColumn> &columns, bool straight) {
        try {
            if (straight)
                (void)packetFromSql(db, sql, {}, columns);
            else
                (void)writePacket(tableFromSql(db, sql, {}, columns));
        } catch (const std::exception &error) {
            return std::optional<std::string>(error.what());
        }
        return std::optional<std::string>();
    };
    const struct
    {
        const char *name;
        QString sql;
        FieldKind kind;
        QString column = QStringLiteral("V");
    } cases[] = {
        {"a date that is no date", QStringLiteral("SELECT 'jutro'"), FieldKind::DateTime},
        {"a blob of text beyond one byte a character", QStringLiteral("SELECT 'ł'"), FieldKind::Blob},
        {"a date before the packet's first day", QStringLiteral("SELECT -700000.0"), FieldKind::DateTime},
        // A packet names its fields in the Polish code page, in at most 255 bytes.
        {"a column name outside the code page", QStringLiteral("SELECT 1"), FieldKind::Integer,
         QString::fromUtf8("Łódź 東京")},
        {"a column name past 255 bytes", QStringLiteral("SELECT 'x'"), FieldKind::String,
         QString(256, QLatin1Char('N'))},
        {"a column name of 255 bytes", QStringLiteral("SELECT NULL"), FieldKind::String,
         QString(255, QLatin1Char('N'))},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QList<ResultColumn> columns{{row.column, row.kind}};
        const std::optional<std::string> typed = refusal(row.sql, columns, false);
        // The longest name a packet can hold is written; every other case is refused.
        ASSERT_EQ(typed.has_value(), row.column.size() != 255);
        EXPECT_EQ(refusal(row.sql, columns, true), typed);
    }
}

} // namespace
