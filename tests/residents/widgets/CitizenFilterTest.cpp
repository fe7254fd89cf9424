// The resident list's texts: the filter expression of a search, a sort column and a tree selection,
// the sort text and the page request, and the search texts the list refuses to send.
#include "residents/model/DBClassesPerson.h"
#include "residents/widgets/CitizenPagination.h"
#include "tests/residents/widgets/CitizenTypes.h"

#include <gtest/gtest.h>

namespace {

// Compares the texts built for the resident list with literal expectations, without a server or a
// widget. CitizenFilter joins the alphabet pattern, the search text and the tree condition into
// one expression, which CitizenPageText then puts into a request together with the row range and
// the sort text. CitizenSearchRefusal guards that request, because its parts are divided by
// characters a user could type.
TCitizenSortColumn Column(const char *aField, TFieldType aType)
{
    return {QString::fromUtf8(aField), aType, QStringLiteral("Tytuł")};
}

// One row of the table: the four inputs of CitizenFilter and the expression expected from them.
// The texts are UTF-8 and an unused one is empty, not null. An empty Sort means that no column was
// chosen, and the search then looks at CREATED.
struct TFilterCase
{
    const char *Alpha;
    const char *Search;
    std::optional<TCitizenSortColumn> Sort;
    const char *Tree;
    QString Expected;
};

TEST(CitizenFilter, SearchSortColumnAndTreeMakeOneExpression)
{
    const TCitizenSortColumn lastName = Column("LastName", TFieldType::ftString);
    // The column's type decides how it is searched: text directly, dates and numbers after
    // conversion to text. Blanks around the search text are dropped and a quote is doubled, so
    // O'Neil becomes O''Neil. A plus sign splits the text into a first and a last name, compared
    // for equality instead of with LIKE. A percent sign that was typed stays, and none is put in
    // front of it: "12%" gives N'12%'.
    const QList<TFilterCase> cases = {
        {"", "", std::nullopt, "", CitizenTypes},
        {"", "kow", lastName, "", QStringLiteral("(LastName LIKE N'%kow%') and ") + CitizenTypes},
        {"", "  kow  ", Column("MailAddress", TFieldType::ftWideString), "",
         QStringLiteral("(MailAddress LIKE N'%kow%') and ") + CitizenTypes},
        {"", "2021-05", std::nullopt, "",
         QStringLiteral("(CONVERT(NVARCHAR,CREATED,120) LIKE N'%2021-05%') and ") + CitizenTypes},
        // A name typed while a date column is searched looks for the names instead.
        {"", "Nowak", std::nullopt, "",
         QStringLiteral("(LastName LIKE N'%Nowak%' or FirstName LIKE N'%Nowak%') and ") + CitizenTypes},
        {"", "ż", Column("DateOfBirth", TFieldType::ftDate), "",
         QStringLiteral("(LastName LIKE N'%ż%' or FirstName LIKE N'%ż%') and ") + CitizenTypes},
        {"", "1990", Column("DateOfBirth", TFieldType::ftDate), "",
         QStringLiteral("(CONVERT(NVARCHAR,DateOfBirth,120) LIKE N'%1990%') and ") + CitizenTypes},
        {"", "12%", Column("IDNumber", TFieldType::ftInteger), "",
         QStringLiteral("(CAST(IDNumber AS NVARCHAR) LIKE N'12%') and ") + CitizenTypes},
        {"", "Jan+Kowalski", lastName, "",
         QStringLiteral("(FirstName=N'Jan' and LastName=N'Kowalski') and ") + CitizenTypes},
        {"", "O'Neil", lastName, "", QStringLiteral("(LastName LIKE N'%O''Neil%') and ") + CitizenTypes},
        {"", "Anne+O'Neil", std::nullopt, "",
         QStringLiteral("(FirstName=N'Anne' and LastName=N'O''Neil') and ") + CitizenTypes},
        // The alphabet bar's pattern wins over the search box.
        {"a%", "kow", lastName, "", QStringLiteral("(LastName LIKE N'a%') and ") + CitizenTypes},
        // A tree entry that names a person type keeps the list to it.
        {"", "", std::nullopt, "(((DriverType_ID = 62)))", QStringLiteral("(((DriverType_ID = 62)))")},
        {"", "kow", lastName, "(((GetBlock=1 and DriverType_ID=60)))",
         QStringLiteral("(LastName LIKE N'%kow%') and ((((GetBlock=1 and DriverType_ID=60))))")},
        // One that does not gets the type condition after it, the whole in brackets.
        {"", "", std::nullopt, "(((ISNULL(EMail,N'')<>N'')))",
         QStringLiteral("((((ISNULL(EMail,N'')<>N'')))) and ") + CitizenTypes},
        {"", "kow", lastName, "((Attr3=1))",
         QStringLiteral("((LastName LIKE N'%kow%') and (((Attr3=1)))) and ") + CitizenTypes},
    };
    for (const TFilterCase &row : cases) {
        // The inputs are decoded as UTF-8 because one row searches for "ż". EXPECT lets the
        // remaining rows run after a mismatch, and the message names the search and tree texts of
        // the failing one.
        EXPECT_EQ(CitizenFilter(QString::fromUtf8(row.Alpha), QString::fromUtf8(row.Search), row.Sort,
                                QString::fromUtf8(row.Tree)),
                  row.Expected)
            << row.Search << " / " << row.Tree;
    }
}

TEST(CitizenFilter, TheLastNameOfANamePairIsCutAt255Characters)
{
    const QString filter =
        CitizenFilter(QString(), QStringLiteral("Jan+") + QString(300, QLatin1Char('x')), std::nullopt, QString());
    // The quote and bracket must follow right after the 255th x, so the cut applies to the name
    // alone and the expression is still closed properly. A 256th x would break the match.
    EXPECT_TRUE(filter.startsWith(QStringLiteral("(FirstName=N'Jan' and LastName=N'") + QString(255, QLatin1Char('x')) +
                                  QStringLiteral("') and ")))
        << filter.left(60).toStdString();
}

TEST(CitizenFilter, SortTextAndPageRequest)
{
    const std::optional<TCitizenSortColumn> lastName = Column("LastName", TFieldType::ftString);
    // Without a column the list sorts by CREATED, and the first pair of flags makes that
    // descending. With a column, DESC appears only when both flags are true.
    EXPECT_EQ(CitizenSortText(std::nullopt, false, true), "CREATED DESC");
    EXPECT_EQ(CitizenSortText(std::nullopt, true, false), "CREATED");
    EXPECT_EQ(CitizenSortText(lastName, false, true), "LastName");
    EXPECT_EQ(CitizenSortText(lastName, true, true), "LastName DESC");
    EXPECT_EQ(CitizenSortText(lastName, true, false), "LastName");

    // Page 2 of 50 rows starts at (2 - 1) * 50 + 1 = 51 and ends at 2 * 50 = 100. Both bounds are
    // inclusive and counted from 1.
    EXPECT_EQ(CitizenPageText(CitizenTypes, 2, 50, QStringLiteral("CREATED DESC")),
              QStringLiteral("@search=") + CitizenTypes +
                  QStringLiteral("|@rowfrom=51|@rowto=100|@sortby=CREATED DESC"));
    EXPECT_EQ(CitizenPageText(QStringLiteral("(DriverType_ID = 62)"), 1, 20, QStringLiteral("LastName")),
              QStringLiteral("@search=(DriverType_ID = 62)|@rowfrom=1|@rowto=20|@sortby=LastName"));
}

TEST(CitizenFilter, ASearchTextThatWouldSplitTheRequestIsRefused)
{
    // The bar divides the parts of the page request, so one inside the search text would end
    // @search early.
    EXPECT_EQ(CitizenSearchRefusal(QStringLiteral("Kowal|ski")), "Szukany tekst nie może zawierać znaku \"|\".");
    EXPECT_EQ(CitizenSearchRefusal(QStringLiteral("x, @rowto=5")),
              "Szukany tekst nie może zawierać znaku nowej linii ani ciągu \", @\".");
    // An empty result means the text is accepted. A comma is refused only as part of ", @", and
    // quotes and percent signs pass because the filter deals with them.
    EXPECT_EQ(CitizenSearchRefusal(QStringLiteral("Kowalski, Jan")), QString());
    EXPECT_EQ(CitizenSearchRefusal(QStringLiteral("O'Neil 100%")), QString());
}

} // namespace
