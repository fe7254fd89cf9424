// The card list's condition text: the card-read search "number+type" only for a plain number and a
// type in range (either sign), every other text a quoted LIKE on the sort column, the search beside the tree's
// selection; each condition one the server's filter reader takes over the card list's columns.
// The page requests of both lists.
#include "cards/model/EmCardListFilter.h"
#include "server/lists/FilterParser.h"
#include "server/methods/CardList.h"

#include <gtest/gtest.h>

namespace {

struct TCase
{
    const char *Alpha;
    const char *Search;
    const char *SortField;
    const char *Tree;
    const char *Condition;
};

const TCase Cases[] = {
    // The card-read search, whatever the sort column.
    {"", "123456789+2", "RegistrationDate", "", "CardNumber=123456789 and CardType=2"},
    {"", " 5+3 ", "", "", "CardNumber=5 and CardType=3"},
    {"", "007+02", "", "", "CardNumber=7 and CardType=2"},
    {"", "18446744073709551615+2147483647", "", "", "CardNumber=18446744073709551615 and CardType=2147483647"},
    // A card of a type the reader did not recognise, whatever the sign.
    {"", "6000+-1", "", "", "CardNumber=6000 and CardType=-1"},
    {"", "1+-2", "", "", "CardNumber=1 and CardType=-2"},
    // Anything else with a "+" is an ordinary search.
    {"", "1+2;x", "", "", "CardNumber LIKE N'%1+2;x%'"},
    {"", "18446744073709551616+1", "", "", "CardNumber LIKE N'%18446744073709551616+1%'"},
    {"", "1+2147483648", "", "", "CardNumber LIKE N'%1+2147483648%'"},
    {"", "-1+2", "", "", "CardNumber LIKE N'%-1+2%'"},
    {"", "1+--2", "", "", "CardNumber LIKE N'%1+--2%'"},
    {"", "1+-", "", "", "CardNumber LIKE N'%1+-%'"},
    {"", "1+-2147483648", "", "", "CardNumber LIKE N'%1+-2147483648%'"},
    {"", "+2", "", "", "CardNumber LIKE N'%+2%'"},
    {"", "1+", "", "", "CardNumber LIKE N'%1+%'"},
    {"", "1 +2", "", "", "CardNumber LIKE N'%1 +2%'"},
    {"", "1+2+3", "", "", "CardNumber LIKE N'%1+2+3%'"},
    {"", "1+2' or 1=1 --", "", "", "CardNumber LIKE N'%1+2'' or 1=1 --%'"},
    // The sort column's LIKE.
    {"", "1234", "RegistrationDate", "", "CONVERT(nvarchar,RegistrationDate,120) LIKE N'%1234%'"},
    {"", "12%4", "", "", "CardNumber LIKE N'12%4'"},
    {"", "O'Neil", "LastName", "", "LastName LIKE N'%O''Neil%'"},
    {"", "kart", "PrintDesc", "", "em.PrintDesc LIKE N'%kart%'"},
    {"", "uwagi", "Description", "", "[Description] LIKE N'%uwagi%'"},
    {"", "2024", "DeliveryDate", "", "CONVERT(nvarchar,em.DeliveryDate,120) LIKE N'%2024%'"},
    {"", "2024", "DisposalDate", "", "CONVERT(nvarchar,DisposalDate,120) LIKE N'%2024%'"},
    {"", "2024", "BlockedDate", "", "CONVERT(nvarchar,BlockedDate,120) LIKE N'%2024%'"},
    {"", "2024", "ValidToDate", "", "CONVERT(nvarchar,ValidToDate,120) LIKE N'%2024%'"},
    {"", "MIFARE", "CardTypeName", "", "CardTypeName LIKE N'%MIFARE%'"},
    // The alphabet bar before the search box; the search beside the tree.
    {"a%", "Kowal", "LastName", "", "LastName LIKE N'a%'"},
    {"", "99", "", "IsDisposed=1", "(CardNumber LIKE N'%99%') and IsDisposed=1"},
    {"", "", "", "((IsActive=1 AND LastName is null))", "((IsActive=1 AND LastName is null))"},
    {"", "   ", "", "", ""},
};

TEST(EmCardListFilter, TheConditionOfEachSearchSortAndTreeSelection)
{
    const server::PagedListDefinition cards = server::cardViewList();
    for (const TCase &row : Cases) {
        const QString condition = EmCardListCondition(QString::fromUtf8(row.Alpha), QString::fromUtf8(row.Search),
                                                      QString::fromUtf8(row.SortField), QString::fromUtf8(row.Tree));
        EXPECT_EQ(condition, QString::fromUtf8(row.Condition)) << row.Search;
        // The server reads it over the card list's columns, the user's text as a value.
        EXPECT_NO_THROW((void)server::parseListFilter(condition, cards.columns)) << row.Search;
    }
}

TEST(EmCardListFilter, ThePageRequestsOfBothLists)
{
    EXPECT_EQ(EmCardPageText(QString(), 3, 50, EmCardSortText(QString(), true, true)),
              "@search=|@rowfrom=101|@rowto=150|@sortby=CardNumber DESC|@isVQ=1");
    EXPECT_EQ(EmCardPageText("IsBlocked=1", 1, 20, EmCardSortText("LastName", false, true)),
              "@search=IsBlocked=1|@rowfrom=1|@rowto=20|@sortby=LastName|@isVQ=1");
    EXPECT_EQ(EmCardSortText("LastName", true, false), "LastName");
    EXPECT_EQ(EmCardFreePageText("12", 3, 50, true), "@search=12|@rowfrom=101|@rowto=150|@orderdesc=1");
    EXPECT_EQ(EmCardFreePageText(QString(), 1, 25, false), "@search=|@rowfrom=1|@rowto=25|@orderdesc=0");
}

} // namespace
