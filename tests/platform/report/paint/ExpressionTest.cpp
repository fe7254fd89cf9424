// The expression language of layouts: operators, functions, fields of several data sets, variables,
// and what bad input gives (empty, never an exception).
#include "platform/dataset/DataSet.h"
#include "platform/report/CsvDataSet.h"
#include "platform/report/FrxExpression.h"

#include <gtest/gtest.h>

namespace {

// Evaluates expression strings against one fixed context and compares the printed text. SetUp
// loads two one-row data sets and registers them with variables, a fixed clock, a page number and
// a sink for warnings; Eval runs one expression through that context. Tables of expression and
// expected text drive the broad tests. The short date format is set by a free function outside the
// fixture, so a test that changes it has to set it back to empty, or later tests would print dates
// in the wrong shape.
struct TExpressionCase
{
    const char *Expression;
    const char *Expected;
};

class FrxExpressionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Totals are written with a point in the CSV but print with a comma: 120.5 comes out as
        // 120,5.
        LoadCsvDataSet(FOrders, "Id,Customer,Total,Issued\n7,Anna Nowak,120.5,2024-03-07\n");
        LoadCsvDataSet(FItems, "OrderId,Item,Qty\n7,Pióro,3\n");
        // The context holds the addresses of the fixture's members. The key is the name an
        // expression uses, and case does not matter: orders."Total" finds Orders.
        FContext.DataSets.insert(QStringLiteral("Orders"), &FOrders);
        FContext.DataSets.insert(QStringLiteral("Items"), &FItems);
        // Keys are in lower case while the expressions write <Prog> and <Nazwa urzędu>. A value is
        // itself an expression: 100 compares as a number, and the quoted text prints without its
        // quotes.
        FContext.Variables.insert(QStringLiteral("prog"), QStringLiteral("100"));
        FContext.Variables.insert(QStringLiteral("nazwa urzędu"), QStringLiteral("'Urząd Miasta'"));
        // A fixed moment keeps the results of Date, Time and Now repeatable.
        FContext.Now = QDateTime(QDate(2024, 5, 1), QTime(8, 30));
        FContext.Page = 2;
        FContext.Warn = [this](const QString &aMessage) { FWarnings << aMessage; };
    }

    // An empty text and a Null value both come out as an empty string here, so a test that must
    // tell them apart looks at Kind instead.
    QString Eval(const char *aExpression)
    {
        return EvaluateExpression(QString::fromUtf8(aExpression), FContext).ToString();
    }

    TClientDataSet FOrders{QStringLiteral("Orders")};
    TClientDataSet FItems{QStringLiteral("Items")};
    TfrxEvalContext FContext;
    QStringList FWarnings;
};

TEST_F(FrxExpressionTest, OperatorsFunctionsFieldsAndVariables)
{
    // Some rows pin down limits. 7 div 2 + 7 mod 2 is 3 + 1. Fifteen digits print in full, while
    // 1e+15 switches to an exponent. Zero times -1 prints without a sign. A division by zero in
    // the IIF branch not chosen does no harm. Positions count from 1, so Copy('Tessaria', 2, 3)
    // starts at the first e. Length counts letters, not UTF-8 bytes: Łódź is 4, though it takes 7
    // bytes.
    const TExpressionCase cases[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"7 div 2 + 7 mod 2", "4"},
        {"-2.5 * 2", "-5"},
        {"10 / 4", "2,5"},
        {"'a' + 'b' + IntToStr(3)", "ab3"},
        {"1 < 2", "True"},
        {"2 <> 2", "False"},
        {"'abc' = 'abc'", "True"},
        {"(1 < 2) and not (3 < 2)", "True"},
        {"1 > 2 or 2 > 1", "True"},
        {"IIF(<Orders.\"Total\"> > <Prog>, 'duża', 'mała')", "duża"},
        {"IIF(1 = 2, 1 / 0, 'bez błędu')", "bez błędu"},
        {"<Orders.\"Customer\"> + ': ' + Items.Item + ' x ' + IntToStr(<Items.\"Qty\">)", "Anna Nowak: Pióro x 3"},
        {"Orders.\"Total\" * Items.\"Qty\"", "361,5"},
        {"Orders.\"Customer\"", "Anna Nowak"},
        {"  orders.\"Total\"  ", "120,5"},
        {"1000000 * 1000000", "1000000000000"},
        {"999999999999999 + 0", "999999999999999"},
        {"1000000 * 1000000000", "1e+15"},
        {"-3 * 2", "-6"},
        {"0 * -1", "0"},
        {"2.5 * 2", "5"},
        {"<Nazwa urzędu>", "Urząd Miasta"},
        {"UpperCase('zażółć') + LowerCase('ĆMA')", "ZAŻÓŁĆćma"},
        {"Trim('  x  ') + '|'", "x|"},
        {"Copy('Tessaria', 2, 3)", "ess"},
        {"Copy('abc', 5, 2)", ""},
        {"Length('Łódź')", "4"},
        {"Pos('ss', 'Tessaria')", "3"},
        {"FormatFloat('0.00', 3.14159)", "3,14"},
        {"FormatDateTime('yyyy-mm-dd', <Orders.\"Issued\">)", "2024-03-07"},
        {"DateToStr(Date)", "01.05.2024"},
        {"FormatDateTime('hh:nn', Now)", "08:30"},
        {"StrToInt('42') + 1", "43"},
        {"Round(2.6) + Abs(-3)", "6"},
        {"[Page#] + 1", "3"},
        {"'It''s' + #33", "It's!"},
    };
    for (const TExpressionCase &c : cases)
        EXPECT_EQ(Eval(c.Expression), QString::fromUtf8(c.Expected)) << c.Expression;
    EXPECT_TRUE(FWarnings.isEmpty()) << FWarnings.join(QLatin1Char('\n')).toStdString();
}

// A date written without a format of the layout's own follows the format the program set, and
// reads back.
TEST_F(FrxExpressionTest, DatesWithoutTheirOwnFormatFollowTheFormatInForce)
{
    // This format uses Qt's letters, with MM for the month, unlike FormatDateTime inside
    // expressions, which takes mm for the month and nn for minutes.
    SetFrxShortDateFormat(QStringLiteral("yyyy'-'MM'-'dd"));
    EXPECT_EQ(Eval("DateToStr(Date)"), "2024-05-01");
    EXPECT_EQ(Eval("DateTimeToStr(Now)"), "2024-05-01 08:30:00");
    EXPECT_EQ(Eval("<Orders.\"Issued\">"), "2024-03-07");
    // Parsing and printing share the format in force, so the text survives the round trip
    // unchanged.
    EXPECT_EQ(Eval("DateToStr(StrToDate('2024-05-03'))"), "2024-05-03");
    // An empty format brings back the default, dd.MM.yyyy.
    SetFrxShortDateFormat(QString());
    EXPECT_EQ(FrxShortDateFormat(), "dd.MM.yyyy");
    EXPECT_EQ(Eval("DateToStr(Date)"), "01.05.2024");
}

// A column has one shape whatever its values: a date column shows the date alone, a date-time
// column the date and the time, midnight too; today is a date, the time now a time and now both.
TEST_F(FrxExpressionTest, EachDateColumnKindHasOneShapeAtMidnightAndAfter)
{
    SetFrxShortDateFormat(QStringLiteral("yyyy'-'MM'-'dd"));
    // The context keeps the address of this local data set, so nothing may be evaluated through it
    // after the test body ends.
    TClientDataSet moments(QStringLiteral("Moments"));
    LoadCsvDataSet(moments, "Day,Moment\n2024-03-07,2024-03-07T00:00:00\n2024-03-08,2024-03-08T14:05:09\n");
    // The column type is worked out from the CSV text. If it came out differently, the checks
    // below would no longer be about the two kinds of column.
    ASSERT_EQ(moments.FieldByName(QStringLiteral("Day")).DataType(), TFieldType::ftDate);
    ASSERT_EQ(moments.FieldByName(QStringLiteral("Moment")).DataType(), TFieldType::ftDateTime);
    FContext.DataSets.insert(QStringLiteral("Moments"), &moments);
    // The midnight row is the telling one: a shape guessed from the value would drop 00:00:00 from
    // the Moment column.
    const struct
    {
        const char *Row;
        const char *Day;
        const char *Moment;
    } rows[] = {{"midnight", "2024-03-07", "2024-03-07 00:00:00"}, {"afternoon", "2024-03-08", "2024-03-08 14:05:09"}};
    // Fields are read from the current row, so the data set has to move in step with the table of
    // expectations.
    moments.First();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Row);
        EXPECT_EQ(Eval("<Moments.\"Day\">"), QString::fromUtf8(row.Day));
        EXPECT_EQ(Eval("<Moments.\"Moment\">"), QString::fromUtf8(row.Moment));
        moments.Next();
    }
    FContext.Now = QDateTime(QDate(2024, 5, 1), QTime(0, 0));
    EXPECT_EQ(Eval("[Date]"), "2024-05-01");
    EXPECT_EQ(Eval("[Time]"), "00:00:00");
    EXPECT_EQ(Eval("[Now]"), "2024-05-01 00:00:00");
    SetFrxShortDateFormat(QString());
}

TEST_F(FrxExpressionTest, BadInputPrintsEmptyAndWarnsOncePerUnknownFunction)
{
    const char *empty[] = {
        "1 / 0",
        "10 div 0",
        "'abc' * 2",
        "StrToInt('12a')",
        "FormatDateTime('yyyy', 'nie data')",
        "DateToStr('31.02.2024')",
        "Orders.\"NoSuchField\"",
        "NoSuchDataSet.\"Id\"",
        "Orders.\"\"",
        "Orders.\"Id\"\"",
        "not.\"Id\"",
        "Nieznana(1, 2)",
        "1 +",
        "(1 + 2",
        "'unterminated",
        "<Orders.\"Total\"",
        "Copy('abc')",
    };
    for (const char *expression : empty)
        EXPECT_EQ(Eval(expression), QString()) << expression;
    // Of the 17 expressions, the call of the unknown function is the one that warns; a missing
    // field or data set gives an empty text silently.
    EXPECT_EQ(FWarnings.size(), 1);
    EXPECT_TRUE(FWarnings.value(0).contains(QStringLiteral("Nieznana")));

    // Deep nesting and long chains end without exhausting the stack.
    const QByteArray deep = QByteArray(100000, '(') + "1" + QByteArray(100000, ')');
    EXPECT_EQ(EvaluateExpression(QString::fromLatin1(deep), FContext).Kind, TfrxValue::TKind::Null);
    // Prefix operators nest without any bracket, so a limit on brackets alone would not stop them.
    const QByteArray nots = QByteArray("not ").repeated(100000) + "1";
    EXPECT_EQ(EvaluateExpression(QString::fromLatin1(nots), FContext).Kind, TfrxValue::TKind::Null);
    const QByteArray minus = QByteArray("-").repeated(100000) + "1";
    EXPECT_EQ(EvaluateExpression(QString::fromLatin1(minus), FContext).Kind, TfrxValue::TKind::Null);
}

} // namespace
