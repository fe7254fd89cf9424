// The data-set reply written straight as text: the same bytes QJsonDocument writes for the
// transfer object and its envelope, in each of the server's reply forms.
#include "server/http/Server.h"
#include "server/methods/MethodHost.h"
#include "server/store/ResultTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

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

} // namespace
