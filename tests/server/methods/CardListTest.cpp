// The card list's procedures and counts on the demo server over real sockets: every entry of the
// list's filter tree and every column search the list writes, read by the server and counted as
// many rows as the pages then hold, each checked against the tables themselves; card numbers past
// 2^63 compared and sorted as numbers; a page in the middle; the free cards with their count and
// order; the pick-up places; refused filters; who may ask.
#include "tests/server/methods/DemoCalls.h"
#include "server/methods/Privileges.h"
#include "tests/support/DataSetReplyRows.h"

namespace {

// The list has one procedure for everything: filter, sort order and page are its parameters, and a
// test changes only those.
const char *const ViewProcedure = "SLS_viewEmCardSelectAllOrderByCardNumber";

// Holds each filter against two other sources: the server's own count, and a query written
// directly over the tables. A misread filter could fool the list and the count alike, but not the
// table query.
class CardList : public TDemoCalls
{
protected:
    QStringList Rows(const TReply &aReply, const QStringList &aColumns)
    {
        // The status is checked here for every caller. A refused call then fails at this point,
        // and not only later as a puzzling difference between rows.
        EXPECT_EQ(aReply.Status, 200);
        return DataSetReplyRows(aReply.Element, aColumns);
    }
    // Every row of the list for a filter, as the list pages it (by card number without a sort).
    QStringList Listed(const QString &aFilter, const QString &aSort = {}, const QStringList &aColumns = {"ID"})
    {
        // A range of -1 to -1 asks for the whole list unpaged. Both values go into one arg call on
        // purpose: filters hold texts such as '%20%' or '%1+2', and a second chained arg would
        // take those for placeholders and overwrite them.
        return Rows(Open(As(Clerk), ViewProcedure,
                         QStringLiteral("@search=%1|@rowfrom=-1|@rowto=-1|@sortby=%2|@isVQ=1").arg(aFilter, aSort)),
                    aColumns);
    }
    // Each parameter is an element of its own in the JSON array, so nothing has to separate them
    // and a filter may hold any character.
    TReply Count(const QByteArray &aAuth, const char *aMethod, const QJsonArray &aParams)
    {
        return Call("POST", aMethod, aAuth,
                    QJsonDocument(QJsonObject{{"params", aParams}}).toJson(QJsonDocument::Compact));
    }
    qint64 SmartCount(const QString &aFilter)
    {
        const TReply reply = Count(As(Clerk), "SmartCardCount", {"@search=" + aFilter, "@countonly=1", "@isVQ=1"});
        EXPECT_EQ(reply.Status, 200) << aFilter.toStdString();
        // A reply that is no number becomes -1, which can't equal the size of a list, so it is not
        // mistaken for a count of 0.
        return reply.Element.toInteger(-1);
    }
    // The card ids a query over the tables answers, in id order.
    QStringList Ids(const QString &aWhere)
    {
        QStringList ids;
        // A card counts with its latest assignment that has not been returned, the one with the
        // highest id. The left joins keep cards without an assignment or a person, which the
        // searches for free cards rely on. Conditions use the aliases c, a and p.
        const QString sql =
            QStringLiteral("SELECT c.ID FROM em_cards c LEFT JOIN em_card_x_passanger a ON a.ID = (SELECT MAX(x.ID)"
                           " FROM em_card_x_passanger x WHERE x.EmCard_ID = c.ID AND x.ReturnDate IS NULL)"
                           " LEFT JOIN persons p ON p.id = a.Driver_ID WHERE %1 ORDER BY c.ID");
        for (const SqlRow &row : Harness.Server().database().query(sql.arg(aWhere)).Rows)
            ids.append(toText(row.value(0)));
        return ids;
    }
    // The list comes by card number and the table query by id, so they are compared in one order.
    // The ids are compared as numbers because as text "10" would come before "9".
    static QStringList Sorted(QStringList aIds)
    {
        std::sort(aIds.begin(), aIds.end(),
                  [](const QString &a, const QString &b) { return a.toLongLong() < b.toLongLong(); });
        return aIds;
    }
    // Gives the n-th pick-up place by id, counted from 0, so the tests need no fixed ids.
    qint64 PickUpPlace(int aIndex)
    {
        return toInt64(Harness.Server().database().scalar(
            QStringLiteral("SELECT id FROM addresses WHERE type_id = 20 ORDER BY id LIMIT 1 OFFSET ?1"),
            {qint64(aIndex)}));
    }
};

TEST_F(CardList, EveryTreeEntryCountsTheRowsItsPagesHoldAndSelectsWhatTheTablesSay)
{
    // A card is active when it is neither disposed of nor blocked; the filter's IsActive has to
    // mean both.
    const QString active = QStringLiteral("c.DisposalDate IS NULL AND c.BlockedDate IS NULL");
    const struct
    {
        QString filter;
        // This text is the whole WHERE clause, so an OR needs no brackets. For card numbers stored
        // as text the length is compared first: 0x0100000000000000 is 72057594037927936 with 17
        // digits, longer numbers are greater, and among 17 digits text order equals number order.
        QString where;
    } entries[] = {
        {QString(), QStringLiteral("1")},
        {QStringLiteral("IsActive=1 AND LastName is null"), active + " AND p.id IS NULL"},
        {QStringLiteral("IsActive=1 AND LastName is not null"), active + " AND p.id IS NOT NULL"},
        {QStringLiteral("IsActive=1 AND LastName is not null AND em.DeliveryDate is not null"),
         active + " AND p.id IS NOT NULL AND a.DeliveryDate IS NOT NULL"},
        {QStringLiteral("IsActive=1"), active},
        {QStringLiteral("IsDisposed=1"), QStringLiteral("c.DisposalDate IS NOT NULL")},
        {QStringLiteral("IsBlocked=1"), QStringLiteral("c.BlockedDate IS NOT NULL")},
        {QStringLiteral("CardNumber>=0x0100000000000000"),
         QStringLiteral(
             "length(c.CardNumber) > 17 OR (length(c.CardNumber) = 17 AND c.CardNumber >= '72057594037927936')")},
        {QStringLiteral("CompanyAddress_ID=%1").arg(PickUpPlace(0)),
         QStringLiteral("a.CompanyAddress_ID = %1").arg(PickUpPlace(0))},
        {QStringLiteral(
             "((IsActive=1 AND LastName is not null)) and ((CompanyAddress_ID=%1) or (CompanyAddress_ID=%2))")
             .arg(PickUpPlace(0))
             .arg(PickUpPlace(1)),
         active + QStringLiteral(" AND p.id IS NOT NULL AND a.CompanyAddress_ID IN (%1, %2)")
                      .arg(PickUpPlace(0))
                      .arg(PickUpPlace(1))},
    };
    for (const auto &entry : entries) {
        const QStringList expected = Ids(entry.where);
        // Every entry has to find at least one card, because two empty lists would agree whatever
        // the filter did.
        ASSERT_FALSE(expected.isEmpty()) << entry.filter.toStdString();
        const QStringList listed = Listed(entry.filter);
        EXPECT_EQ(Sorted(listed), expected) << entry.filter.toStdString();
        // The count is compared with the rows actually listed: if they differed, the list would
        // show missing or empty pages at its end.
        EXPECT_EQ(SmartCount(entry.filter), listed.size()) << entry.filter.toStdString();
    }
    // Every group of the tree finds a part of the cards, none all of them.
    EXPECT_LT(Ids(active + " AND p.id IS NULL").size(), Ids("1").size());
}

TEST_F(CardList, CardNumbersPast2To63CompareAndSortAsNumbers)
{
    // Ascending by number: the 10-digit numbers before the 17-digit ones, the virtual card last.
    const QStringList numbers = Listed(QString(), QString(), {"CardNumber"});
    ASSERT_GT(numbers.size(), 8);
    // This number is 2^63 + 9. Held as a signed 64-bit integer it would turn negative and come
    // first.
    EXPECT_EQ(numbers.last(), "9223372036854775817");
    // The comparison has to be unsigned, as toLongLong answers 0 for a number this large.
    for (qsizetype i = 1; i < numbers.size(); ++i)
        EXPECT_LE(numbers.at(i - 1).toULongLong(), numbers.at(i).toULongLong()) << i;
    EXPECT_EQ(Listed(QString(), QStringLiteral("CardNumber DESC"), {"CardNumber"}).first(), "9223372036854775817");

    // The limits are part of the cases: nothing lies above 18446744073709551615, the largest
    // unsigned 64-bit number, and nothing lies below -1. Others put the number on the left of the
    // comparison or search for digits inside it.
    const struct
    {
        QString filter;
        QStringList numbers;
    } cases[] = {
        // The mobile application's numbers: the two the generator gave the demo and a large one.
        {QStringLiteral("CardNumber>=0x0100000000000000"),
         {"72057594037927936", "72057594037927937", "9223372036854775817"}},
        {QStringLiteral("CardNumber=9223372036854775817 and CardType=0"), {"9223372036854775817"}},
        {QStringLiteral("CardNumber=3283263748 and CardType=3"), {"3283263748"}},
        {QStringLiteral("CardNumber=3283263748 and CardType=2"), {}},
        {QStringLiteral("CardNumber>18446744073709551615"), {}},
        {QStringLiteral("CardNumber<-1"), {}},
        {QStringLiteral("CardNumber>9223372036854775816 and CardNumber<=0xFFFFFFFFFFFFFFFF"), {"9223372036854775817"}},
        {QStringLiteral("28804199028494596 = CardNumber"), {"28804199028494596"}},
        {QStringLiteral("CardNumber LIKE N'%0368547%'"), {"9223372036854775817"}},
    };
    for (const auto &entry : cases) {
        // Compared without sorting, so the ascending order of the numbers is checked along with
        // the selection.
        EXPECT_EQ(Listed(entry.filter, QString(), {"CardNumber"}), entry.numbers) << entry.filter.toStdString();
        EXPECT_EQ(SmartCount(entry.filter), entry.numbers.size()) << entry.filter.toStdString();
    }
}

TEST_F(CardList, TheColumnSearchesTheListWritesAreReadAndFindTheirRows)
{
    // The conditions keep the SQL Server form the list writes, with N'' texts, brackets and
    // CONVERT style 120, and stand next to their plain equivalent. LIKE '%' matches each value but
    // not NULL, so it equals IS NOT NULL; '%-%' does the same for dates. In the last case ";" and
    // "+" are only text.
    const struct
    {
        QString condition;
        QString where;
    } searches[] = {
        {QStringLiteral("em.PrintDesc LIKE N'%mieszka%'"), QStringLiteral("a.PrintDesc LIKE '%mieszka%'")},
        {QStringLiteral("[Description] LIKE N'%'"), QStringLiteral("p.Description IS NOT NULL")},
        {QStringLiteral("CONVERT(nvarchar,em.DeliveryDate,120) LIKE N'%20%'"),
         QStringLiteral("a.DeliveryDate LIKE '%20%'")},
        {QStringLiteral("CONVERT(nvarchar,RegistrationDate,120) LIKE N'%20%'"),
         QStringLiteral("c.RegistrationDate LIKE '%20%'")},
        {QStringLiteral("CONVERT(nvarchar,DisposalDate,120) LIKE N'%-%'"),
         QStringLiteral("c.DisposalDate IS NOT NULL")},
        {QStringLiteral("CONVERT(nvarchar,BlockedDate,120) LIKE N'%-%'"), QStringLiteral("c.BlockedDate IS NOT NULL")},
        {QStringLiteral("CONVERT(nvarchar,ValidToDate,120) LIKE N'%-%'"), QStringLiteral("a.ValidToDate IS NOT NULL")},
        {QStringLiteral("LastName LIKE N'%a%'"), QStringLiteral("p.last_name LIKE '%a%'")},
        {QStringLiteral("CardTypeName LIKE N'%Classic 4k%'"), QStringLiteral("c.CardType IN (3, 9)")},
        {QStringLiteral("(CardNumber LIKE N'%1+2;x%') and IsActive=1"), QStringLiteral("0")},
    };
    for (const auto &search : searches) {
        // Unlike the tree entries, a search may find nothing, as the last one does, so an empty
        // result is allowed here.
        const QStringList expected = Ids(search.where);
        const QStringList listed = Listed(search.condition);
        EXPECT_EQ(Sorted(listed), expected) << search.condition.toStdString();
        EXPECT_EQ(SmartCount(search.condition), listed.size()) << search.condition.toStdString();
    }
}

TEST_F(CardList, PageThreeOfFiftyHoldsRows101To150OfTheWholeList)
{
    const QStringList all = Listed(QString());
    // With fewer rows the third page would not be full, and the comparison would say less about
    // where it ends.
    ASSERT_GE(all.size(), 150);
    // Rows count from 1 and both ends are included: 101 to 150 are the indexes 100 to 149, hence
    // mid(100, 50).
    EXPECT_EQ(Rows(Open(As(Clerk), ViewProcedure, "@search=|@rowfrom=101|@rowto=150|@sortby=|@isVQ=1"), {"ID"}),
              all.mid(100, 50));
    // People can share a last name, so the page matches only if equal names come in the same order
    // in the paged and the unpaged call.
    const QStringList byName = Listed(QString(), QStringLiteral("LastName DESC"));
    EXPECT_EQ(
        Rows(Open(As(Clerk), ViewProcedure, "@search=|@rowfrom=101|@rowto=150|@sortby=LastName DESC|@isVQ=1"), {"ID"}),
        byName.mid(100, 50));
}

TEST_F(CardList, TheFreeCardsAreTheFreeEntrysCardsInEitherOrderWithTheirCount)
{
    const QStringList free = Listed(QStringLiteral("IsActive=1 AND LastName is null"), QString(), {"ID", "CardNumber"});
    ASSERT_GE(free.size(), 4);
    EXPECT_EQ(
        Rows(Open(As(Clerk), "SLS_EmCard_Free", "@search=|@rowfrom=-1|@rowto=-1|@orderdesc=0"), {"ID", "CardNumber"}),
        free);
    // The descending order has to be the exact mirror of the ascending one, and the range of 1 to
    // 1000 has to cover all free cards for this to hold.
    QStringList reversed = free;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(
        Rows(Open(As(Clerk), "SLS_EmCard_Free", "@search=|@rowfrom=1|@rowto=1000|@orderdesc=1"), {"ID", "CardNumber"}),
        reversed);
    EXPECT_EQ(Count(As(Clerk), "ChoiceSmartCardCount", {"@search=", "@countonly=1"}).Element.toInteger(), free.size());
    // A text in the card number; the type's name comes along.
    EXPECT_EQ(Rows(Open(As(Clerk), "SLS_EmCard_Free", "@search=32832|@rowfrom=1|@rowto=20|@orderdesc=0"),
                   {"CardNumber", "CardType", "TypName"}),
              QStringList{"3283263748|3|MIFARE Classic 4k UID(4 bajty)"});
    // The count has to apply the same text as the page; the single card found above gives 1.
    EXPECT_EQ(Count(As(Clerk), "ChoiceSmartCardCount", {"@search=32832", "@countonly=1"}).Element.toInteger(), 1);
    // A quote in the text is only a quote.
    EXPECT_EQ(Count(As(Clerk), "ChoiceSmartCardCount", {"@search=1' OR '1'='1", "@countonly=1"}).Element.toInteger(),
              0);
    // The resident desk's card assignment editor picks free cards too, without the card list.
    addDemoUser(Harness.Server(), QStringLiteral("okienko"), QStringLiteral("okienko"), QStringLiteral("Okienko"),
                {ResidentsTag});
    // Signing in through "Connection" gives the value the later calls of this user are authorised
    // with.
    const QByteArray desk =
        Call("GET", "Connection", Basic(QStringLiteral("okienko"), QStringLiteral("okienko"))).Pragma;
    EXPECT_EQ(
        Rows(Open(As(desk), "SLS_EmCard_Free", "@search=|@rowfrom=1|@rowto=2|@orderdesc=0"), {"ID", "CardNumber"}),
        free.mid(0, 2));
    EXPECT_EQ(Count(As(desk), "ChoiceSmartCardCount", {"@search=", "@countonly=1"}).Element.toInteger(), free.size());
    // The same user is refused the full list: picking a free card does not open the list of all
    // cards and their holders.
    EXPECT_EQ(Open(As(desk), ViewProcedure, "@search=|@rowfrom=1|@rowto=20|@sortby=|@isVQ=1").Status, 403);
}

TEST_F(CardList, ThePickUpPlacesOfTheOwnerCompany)
{
    const qint64 owner = toInt64(Harness.Server().database().scalar("SELECT id FROM companies WHERE is_owner = 1"));
    const QStringList places =
        Rows(Open(As(Clerk), "SLS_EmCardXPassanger_CompanyAddress", QStringLiteral("@Company_ID=%1").arg(owner)),
             {"ID", "Address"});
    ASSERT_EQ(places.size(), 2);
    // The places come by id, so the first row is the place that PickUpPlace finds at index 0.
    EXPECT_EQ(places.first().section('|', 0, 0).toLongLong(), PickUpPlace(0));
    // Street, postal code and place, joined by blanks.
    const QString expected = toText(Harness.Server().database().scalar(
        "SELECT a.street || ' ' || a.zip_code || ' ' || t.name FROM addresses a JOIN tt_places t ON t.id = a.place_id"
        " WHERE a.id = ?1",
        {PickUpPlace(0)}));
    EXPECT_TRUE(expected.startsWith("ul. Rynek 1, Biuro Obsługi Mieszkańców "));
    // Takes everything after the first bar, so the whole address is compared and not just a part
    // of it.
    EXPECT_EQ(places.first().section('|', 1), expected);
    // Another company has none.
    EXPECT_TRUE(Rows(Open(As(Clerk), "SLS_EmCardXPassanger_CompanyAddress", "@Company_ID=999999"), {"ID"}).isEmpty());
}

TEST_F(CardList, RefusedFiltersAndCallersWithoutThePrivilege)
{
    // One filter for each reason to refuse: a second statement, an unknown alias, a hexadecimal
    // number without digits, an unclosed bracket, 2^64 as the first number too large for 64 bits,
    // and a column the list does not have.
    for (const QString &filter :
         {QStringLiteral("1=1; DROP TABLE em_cards"), QStringLiteral("x.CardNumber = 1"),
          QStringLiteral("CardNumber >= 0x"), QStringLiteral("[Description LIKE N'%'"),
          QStringLiteral("CardNumber >= 0x10000000000000000"), QStringLiteral("Password = 'x'")}) {
        EXPECT_EQ(Open(As(Clerk), ViewProcedure, "@search=" + filter + "|@rowfrom=1|@rowto=20|@sortby=|@isVQ=1").Status,
                  400)
            << filter.toStdString();
        // The count reads the filter as well, so it has to refuse the same ones and not answer
        // with a number.
        EXPECT_EQ(Count(As(Clerk), "SmartCardCount", {"@search=" + filter, "@countonly=1", "@isVQ=1"}).Status, 400)
            << filter.toStdString();
    }
    // The filter is empty and therefore valid, so the 403 can come only from the missing
    // privilege.
    EXPECT_EQ(Open(As(Nobody), ViewProcedure, "@search=|@rowfrom=1|@rowto=20|@sortby=|@isVQ=1").Status, 403);
    EXPECT_EQ(Count(As(Nobody), "SmartCardCount", {"@search=", "@countonly=1", "@isVQ=1"}).Status, 403);
    EXPECT_EQ(Count(As(Nobody), "ChoiceSmartCardCount", {"@search=", "@countonly=1"}).Status, 403);
    EXPECT_EQ(Open(As(Nobody), "SLS_EmCard_Free", "@search=|@rowfrom=1|@rowto=20|@orderdesc=0").Status, 403);
    EXPECT_EQ(Open(As(Nobody), "SLS_EmCardXPassanger_CompanyAddress", "@Company_ID=1").Status, 403);
}

} // namespace
