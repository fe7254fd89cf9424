#include "platform/dataset/DataSet.h"
#include "platform/dataset/FilterExpression.h"
#include "platform/exceptions/Exceptions.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

struct TRow
{
    int Id;
    int GetBlock;
    int DriverType;
    std::optional<int> CompanyReg;
    int Deleted;
    int HasLine;
    const char *Name;
    const char *City;
};

// Rows shaped like the lists' data: company-owned and shared entries, deleted ones, names with
// Polish letters and quotes.
const TRow Rows[] = {
    {1, 1, 60, 7, 0, 1, "Kowalski Jan", "Kraków"}, {2, 0, 60, std::nullopt, 0, 0, "nowak anna", "Warszawa"},
    {3, 1, 61, 8, 0, 1, "Żółć Zenon", "Kraków"},   {4, 1, 60, std::nullopt, 1, 1, "O'Brien", "Gdańsk"},
    {5, 0, 62, 7, 1, 0, "Łukasz_Lis", "Łódź"},
};

void Fill(TClientDataSet &aDataSet)
{
    for (const char *name : {"ID", "GetBlock", "DriverType_ID", "CompanyReg_ID", "Deleted", "HasLine"})
        aDataSet.FieldDefs().Add(QString::fromLatin1(name), TFieldType::ftInteger);
    aDataSet.FieldDefs().Add(QStringLiteral("NAME"), TFieldType::ftWideString, 40);
    aDataSet.FieldDefs().Add(QStringLiteral("CITY"), TFieldType::ftWideString, 40);
    aDataSet.CreateDataSet();
    for (const TRow &row : Rows) {
        aDataSet.Append();
        aDataSet.Fields(0).SetAsInteger(row.Id);
        aDataSet.Fields(1).SetAsInteger(row.GetBlock);
        aDataSet.Fields(2).SetAsInteger(row.DriverType);
        if (row.CompanyReg)
            aDataSet.Fields(3).SetAsInteger(*row.CompanyReg);
        aDataSet.Fields(4).SetAsInteger(row.Deleted);
        aDataSet.Fields(5).SetAsInteger(row.HasLine);
        aDataSet.Fields(6).SetAsString(QString::fromUtf8(row.Name));
        aDataSet.Fields(7).SetAsString(QString::fromUtf8(row.City));
        aDataSet.Post();
    }
}

// The IDs of the rows the filter keeps, in the store's order.
QList<int> Kept(const TClientDataSet &aDataSet, const QString &aText)
{
    const TFilterExpression filter(aText, *aDataSet.Store());
    QList<int> ids;
    for (quint32 record = 0; record < aDataSet.Store()->RecordCount(); ++record)
        if (filter.Matches(record))
            ids << aDataSet.Store()->Column(0).Int32s[record];
    return ids;
}

TEST(FilterExpressionTest, KeepsTheRowsEachListFilterAsksFor)
{
    TClientDataSet dataSet;
    Fill(dataSet);
    const struct
    {
        const char *Text;
        QList<int> Ids;
    } cases[] = {
        // A filter-tree entry, and the tree's stand-in for "everything".
        {"GetBlock=1 and DriverType_ID=60", {1, 4}},
        {"1=1", {1, 2, 3, 4, 5}},
        // The search by place: upper() on both sides, N'' text with Polish letters.
        {"upper(city) like upper(N'%kraków%')", {1, 3}},
        {"upper(NAME) like upper(N'%o''b%')", {4}},
        // The company filters of the lists.
        {"((CompanyReg_ID = 7) or (CompanyReg_ID is null)) and (Deleted = 0)", {1, 2}},
        {"(HasLine = 1) and ((CompanyReg_ID = 7) or (CompanyReg_ID is null))", {1, 4}},
        // The tree's groups joined: "(a) or (b)" per group, groups with "and".
        {"((GetBlock=1) or (DriverType_ID=62)) and ((1=1))", {1, 3, 4, 5}},
        {"(Deleted = 0) and ((GetBlock=1 and DriverType_ID=60))", {1}},
        // Comparisons, NULL on one side never matches.
        {"CompanyReg_ID <> 7", {3}},
        {"CompanyReg_ID is not null", {1, 3, 5}},
        {"ID >= 2 and ID < 4", {2, 3}},
        {"ID <= 1 or ID > 4", {1, 5}},
        {"not (ID = 1) and not Deleted = 1", {2, 3}},
        {"ID = '3'", {3}},
        {"DriverType_ID = -60 or ID = 2.0", {2}},
        // Strings: case-sensitive unless upper()/lower(), '' escaping, _ and % wildcards.
        {"NAME = 'O''Brien'", {4}},
        {"CITY = N'Kraków'", {1, 3}},
        {"CITY = 'kraków'", {}},
        {"lower(CITY) = 'łódź'", {5}},
        {"NAME like 'Kow%'", {1}},
        {"NAME like '%_Lis'", {5}},
        {"NAME like '_owak%'", {2}},
        {"NAME like '%'", {1, 2, 3, 4, 5}},
        {"CITY < 'K'", {4}},
        {"  ( ( ID = 1 ) )  ", {1}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Kept(dataSet, QString::fromUtf8(c.Text)), c.Ids) << c.Text;
}

TEST(FilterExpressionTest, TextItCannotParseGivesAClearError)
{
    TClientDataSet dataSet;
    Fill(dataSet);
    const struct
    {
        const char *Text;
        const char *Message;
    } cases[] = {
        {"", "value expected at position 1"},
        {"ID =", "value expected at position 5"},
        {"ID = 1 and", "value expected at position 11"},
        {"(ID = 1", "')' expected at position 8"},
        {"ID = 1)", "unexpected text at position 7"},
        {"NAME = 'abc", "unterminated string at position 8"},
        {"NOPE = 1", "unknown field 'NOPE' at position 1"},
        {"ID == 1", "value expected at position 5"},
        {"ID 1", "comparison expected at position 4"},
        {"NAME is 1", "'null' expected at position 9"},
        {"ID = 1x", "bad number at position 6"},
        {"upper(NAME = 'A'", "')' expected at position 12"},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.Text);
        try {
            const TFilterExpression filter(text, *dataSet.Store());
            ADD_FAILURE() << c.Text << " compiled";
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Filter expression '%1': %2").arg(text, QString::fromUtf8(c.Message)))
                << c.Text;
        }
    }
    // Deep nesting is refused, not a stack overflow.
    EXPECT_THROW(TFilterExpression(QString(100000, u'(') + QStringLiteral("ID=1"), *dataSet.Store()), EDatabaseError);
}

TEST(FilterExpressionTest, NonNumericTextOnANumericColumnFailsWhenTested)
{
    TClientDataSet dataSet;
    Fill(dataSet);
    const TFilterExpression filter(QStringLiteral("ID = 'abc'"), *dataSet.Store());
    EXPECT_THROW(filter.Matches(0), EDatabaseError);
}

} // namespace

// Text equality compares the stored bytes: the same rows whichever way a column keeps its text
// (Windows-1250, UTF-16, or UTF-16 after a text outside that code page arrived), with NULL cells
// and with a literal the code page cannot hold.
TEST(FilterExpressionTest, TextEqualityKeepsTheSameRowsInEveryColumnEncoding)
{
    const std::optional<QString> cities[] = {QStringLiteral("Kraków"), std::nullopt, QStringLiteral("kraków"),
                                             QStringLiteral("Kraków "), QStringLiteral("Łódź")};
    const struct
    {
        const char *Text;
        QList<int> Ids;
    } cases[] = {
        {"CITY = 'Kraków'", {1}},
        {"CITY <> 'Kraków'", {3, 4, 5}},
        {"'Łódź' = CITY", {5}},
        {"CITY = 'Ωmega'", {}},
        {"CITY <> 'Ωmega'", {1, 3, 4, 5}},
        {"CITY = ''", {}},
        {"not CITY = 'Łódź'", {1, 2, 3, 4}},
    };
    for (const TFieldType type : {TFieldType::ftString, TFieldType::ftWideString}) {
        for (const bool promoted : {false, true}) {
            SCOPED_TRACE(static_cast<int>(type) * 10 + promoted);
            TClientDataSet dataSet;
            dataSet.FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
            dataSet.FieldDefs().Add(QStringLiteral("CITY"), type, 20);
            dataSet.CreateDataSet();
            int id = 0;
            for (const std::optional<QString> &city : cities) {
                dataSet.Append();
                dataSet.Fields(0).SetAsInteger(++id);
                if (city)
                    dataSet.Fields(1).SetAsString(*city);
                dataSet.Post();
            }
            if (promoted) {
                // A text outside Windows-1250 in a record of its own, deleted again.
                dataSet.Append();
                dataSet.Fields(0).SetAsInteger(99);
                dataSet.Fields(1).SetAsString(QStringLiteral("Ωmega"));
                dataSet.Post();
                dataSet.Delete();
            }
            for (const auto &c : cases) {
                QList<int> kept = Kept(dataSet, QString::fromUtf8(c.Text));
                kept.removeAll(99);
                // As vectors: Qt compares two empty lists with a null memcmp the sanitizer refuses.
                EXPECT_EQ(std::vector(kept.cbegin(), kept.cend()), std::vector(c.Ids.cbegin(), c.Ids.cend())) << c.Text;
            }
        }
    }
}
