// Expressions and rich text of layouts on arbitrary bytes: the expression reader, a memo's bracket
// expressions with their formats, and the plain text of RTF give values or empty text, never an
// exception, a hang or a crash.
#include "platform/dataset/DataSet.h"
#include "platform/report/CsvDataSet.h"
#include "platform/report/FrxMemoText.h"
#include "platform/report/FrxRtfText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *aData, std::size_t aSize)
{
    const QByteArray bytes(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    static TClientDataSet *orders = [] {
        auto *dataSet = new TClientDataSet(QStringLiteral("Orders"));
        LoadCsvDataSet(*dataSet, "Id,Customer,Total,Issued\n7,Anna,120.5,2024-03-07\n");
        return dataSet;
    }();
    TfrxEvalContext context;
    context.DataSets.insert(QStringLiteral("Orders"), orders);
    context.Variables.insert(QStringLiteral("prog"), QStringLiteral("100"));
    context.Variables.insert(QStringLiteral("self"), QStringLiteral("<Self> + 1"));
    context.Now = QDateTime(QDate(2024, 5, 1), QTime(8, 30));
    context.Warn = [](const QString &) {};
    const QString text = QString::fromUtf8(bytes);
    EvaluateExpression(text, context).ToString();
    ExpandMemoText(text, context, QStringLiteral("fkNumeric"), QStringLiteral("%2.2n"), QLatin1Char(','));
    FrxRtfToPlainText(bytes);
    FrxRtfToPlainText("{\\rtf1 " + bytes + "}");
    return 0;
}
