// The resident view's procedures on the demo server over real sockets: the page in the resident
// list's form, the count method, the attribute configuration, the users who made residents, the
// streets and buildings; filter texts the reader refuses answered 400 with nothing changed; who may
// ask.
#include "server/methods/LpcParameters.h"
#include "server/methods/ResidentView.h"
#include "tests/server/methods/DemoCalls.h"
#include "tests/support/DataSetReplyRows.h"

#include <QDateTime>

namespace {

// Calls go through the base's Open and Call over HTTP, and the expected rows come from SQL run
// straight on the server's database, so the tests hold no fixed ids. Rows and Column give the same
// shape, one text per row, and can be compared directly; where several columns matter, the SQL
// joins them with '|' itself.
class ResidentView : public TDemoCalls
{
protected:
    // Each row as the columns' texts joined by "|".
    static QStringList Rows(const TReply &aReply, const QStringList &aColumns)
    {
        // A wrong status is recorded without stopping the helper, so a refused call shows up both
        // here and in the caller's comparison of rows.
        EXPECT_EQ(aReply.Status, 200);
        return DataSetReplyRows(aReply.Element, aColumns);
    }
    TReply Count(const QByteArray &aAuth, const QString &aFilter)
    {
        // The count method takes its filter as one "@search=" string inside a JSON array, unlike
        // the procedures, whose parameters Open is given as one text parted by '|'.
        const QJsonObject body{{"params", QJsonArray{QStringLiteral("@search=") + aFilter}}};
        return Call("POST", "CitizenCount", aAuth, QJsonDocument(body).toJson(QJsonDocument::Compact));
    }
    QStringList Column(const QString &aSql)
    {
        QStringList texts;
        // Of each row the first column is kept, so a query that needs more has to join its columns
        // into one text.
        for (const SqlRow &row : Harness.Server().database().query(aSql).Rows)
            texts.append(toText(row.value(0)));
        return texts;
    }
    // The first resident, given a card assignment printed and valid to the moments given.
    qint64 ResidentWithCard(const QString &aPrinted, const QString &aValidTo)
    {
        Database &db = Harness.Server().database();
        // The lowest id of person type 60 is picked, so repeated calls within a test mean the same
        // resident.
        const qint64 person =
            toInt64(db.scalar(QStringLiteral("SELECT MIN(id) FROM persons WHERE person_type_id = 60")));
        // The row is added beside the assignments the resident may already have, which are left as
        // they are. ReturnDate is not given: the tests rely on the new row being the person's
        // current, unreturned assignment.
        db.query(QStringLiteral("INSERT INTO em_card_x_passanger (Driver_ID, EmCard_ID, PrintDate, ValidToDate)"
                                " VALUES (?, 1, ?, ?)"),
                 {person, aPrinted, aValidTo});
        return person;
    }
};

TEST_F(ResidentView, APageAndTheCountOfAFilterInTheResidentListsForm)
{
    const QString filter = QStringLiteral("(((DriverType_ID = 60))) and (Attr1=1)");
    const QStringList expected =
        Column(QStringLiteral("SELECT p.id FROM persons p JOIN driver_attributes t ON t.Driver_ID = p.id"
                              " WHERE p.person_type_id = 60 AND t.Attr1 = 1 ORDER BY p.last_name, p.id"));
    // More than 25 matches are needed for rows 21 to 25 to be a full page with something left
    // after it; with fewer, a wrong upper bound could go unnoticed.
    ASSERT_GT(expected.size(), 25);
    // Row numbers start at 1 and both ends belong to the page: rows 21 to 25 are the indexes 20 to
    // 24 of the expected ids, hence mid(20, 5). The id as second sort key keeps the order fixed
    // among equal surnames.
    EXPECT_EQ(Rows(Open(As(Clerk), "PLAN_paginationCityPersonSelectAll",
                        QStringLiteral("@search=%1|@rowfrom=21|@rowto=25|@sortby=LastName").arg(filter)),
                   {"ID"}),
              expected.mid(20, 5));
    // The total is that of the whole filter, not of the five rows on the page.
    EXPECT_EQ(Count(As(Clerk), filter).Element.toInteger(), expected.size());
    // The procedure gives the same total as a data set of one row, in its column _cnt.
    EXPECT_EQ(Rows(Open(As(Clerk), "PLAN_CityPersonWWWFilter", "@search=" + filter), {"_cnt"}),
              QStringList{QString::number(expected.size())});
    // Newest first without a sort column.
    const QStringList newest = Column(QStringLiteral(
        "SELECT id FROM persons WHERE person_type_id IN (60, 62, 63, 64) ORDER BY created DESC, id DESC LIMIT 3"));
    // The sort parameter is sent but empty, which must give the order by creation, with the higher
    // id first among equal moments. The four types joined by "or" match the IN list of the
    // expected query.
    EXPECT_EQ(Rows(Open(As(Clerk), "PLAN_paginationCityPersonSelectAll",
                        "@search=(DriverType_ID = 60 or DriverType_ID = 62 or DriverType_ID = 63 or DriverType_ID = "
                        "64)|@rowfrom=1|@rowto=3|@sortby="),
                   {"ID"}),
              newest);
}

// The server's clock is bound, not written into the text: requests a moment apart (or at other day
// counts) share one prepared statement, and the flags read the moment each request was made at.
TEST_F(ResidentView, TheClockIsBoundSoRequestsAMomentApartShareOneStatement)
{
    // The day counts stand in the order not picked up, reduction's end, card's end, as the clock
    // test below spells out.
    const ResidentViewClock now{QDateTime::currentMSecsSinceEpoch(), 30, 14, 30};
    ResidentViewClock later = now;
    later.nowMs += 1500;
    later.cardEndDays = 60;
    // The first form is a page filtered by a flag that needs just the moment; the second is a
    // count whose flag also depends on the card's day count, with its condition in @filter instead
    // of @search.
    for (const char *form : {"@search=(GetNoValidDate = 1)|@rowfrom=1|@rowto=20|@sortby=LastName",
                             "@filter=GetDaysNotifyEndValidityCard = 1|@countonly=1|@search=a"}) {
        const SqlFragment first = residentViewQuery(QLatin1String(form), now);
        const SqlFragment second = residentViewQuery(QLatin1String(form), later);
        // Equal texts alone would also pass if the clock were left out of the query. That the
        // bound values differ shows the 1.5 seconds, and where it counts the change from 30 to 60
        // days, do reach the statement.
        EXPECT_EQ(first.sql, second.sql) << form;
        EXPECT_NE(first.params, second.params) << form;
    }

    // A moment between the first and the last end of the current assignments' validity.
    const SqlRow ends = Harness.Server()
                            .database()
                            .query(QStringLiteral("SELECT julianday(MIN(ValidToDate)), julianday(MAX(ValidToDate))"
                                                  " FROM em_card_x_passanger WHERE ReturnDate IS NULL"))
                            .Rows.value(0);
    // Halfway between the earliest and the latest end, some assignments have run out and others
    // have not, so the flag has to tell them apart. The std::get calls need real dates: a null
    // here throws instead of giving a moment.
    const double moment = (std::get<double>(ends.value(0)) + std::get<double>(ends.value(1))) / 2;
    // Julian days are turned into milliseconds since 1970, whose start is Julian day 2440587.5. A
    // moment of 2440588.5, one day later, gives 1.0 * 86400000 = 86400000 ms.
    Harness.Server().setFixedNow(static_cast<qint64>((moment - 2440587.5) * 86400000.0));
    // The expected ids are worked out without the view's own query. A person's current assignment
    // is the unreturned one with the highest ID, so an older assignment that has run out does not
    // flag a person who holds a newer valid one.
    QStringList expected;
    for (const SqlRow &row :
         Harness.Server()
             .database()
             .query(QStringLiteral("SELECT p.id FROM persons p JOIN em_card_x_passanger a ON a.ID = (SELECT MAX(x.ID)"
                                   " FROM em_card_x_passanger x WHERE x.Driver_ID = p.id AND x.ReturnDate IS NULL)"
                                   " WHERE p.person_type_id = 60 AND julianday(a.ValidToDate) < ?"
                                   " ORDER BY p.last_name, p.id"),
                    {moment})
             .Rows)
        expected.append(toText(row.value(0)));
    // Rows 2 to 6 need at least six matches; a seventh makes sure the page also has to stop before
    // the end.
    ASSERT_GT(expected.size(), 6);
    const QString filter = QStringLiteral("(DriverType_ID = 60) and (GetNoValidDate = 1)");
    // Starting at row 2 shows that the lower bound counts from 1 as well: it skips exactly the
    // first expected id, hence mid(1, 5).
    EXPECT_EQ(Rows(Open(As(Clerk), "PLAN_paginationCityPersonSelectAll",
                        QStringLiteral("@search=%1|@rowfrom=2|@rowto=6|@sortby=LastName").arg(filter)),
                   {"ID"}),
              expected.mid(1, 5));
    EXPECT_EQ(Count(As(Clerk), filter).Element.toInteger(), expected.size());
}

// The flags that compare with the clock turn at their very moment, a day's end included: an end of
// validity at midnight is "ended" only after it, and each day count reaches exactly that many days.
TEST_F(ResidentView, TheClockFlagsTurnAtTheirMomentAroundMidnight)
{
    Database &db = Harness.Server().database();
    // The person's card assignment from now on: valid to midnight of 1 March, printed on 9 February
    // and not picked up; an entitlement to a fare reduction ending the same day (a date alone).
    const qint64 person =
        ResidentWithCard(QStringLiteral("2027-02-09 00:00:00"), QStringLiteral("2027-03-01 00:00:00"));
    // Reductions the demo data may hold for this person would set the flag at moments of their
    // own, so the inserted one has to be the only one.
    db.query(QStringLiteral("DELETE FROM driver_fare_price_reductions WHERE Driver_ID = ?"), {person});
    db.query(QStringLiteral("INSERT INTO driver_fare_price_reductions (Driver_ID, ValidTo) VALUES (?, '2027-03-01')"),
             {person});
    // Both moments are built in UTC, which is how the stored texts without a zone are expected to
    // be read. In another zone the edges of the table below would move by its offset.
    const qint64 midnight = QDateTime(QDate(2027, 3, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    const qint64 printed = QDateTime(QDate(2027, 2, 9), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    constexpr qint64 Second = 1000;
    constexpr qint64 Day = 86400 * Second;
    // Not picked up after 14 days, a reduction's end 7 days ahead, a card's end 30 days ahead.
    const ResidentViewClock days{0, 14, 7, 30};
    // The cases sit on the edges and one second beside them. The card's notice holds from 30
    // January 00:00, 30 days before 1 March, up to and including midnight of 1 March; one second
    // later it gives way to GetNoValidDate. The reduction's notice starts on 22 February 00:00,
    // and the card printed on 9 February counts as not picked up from 23 February 00:00.
    const struct
    {
        const char *flag;
        qint64 nowMs;
        bool set;
    } cases[] = {
        {"GetNoValidDate", midnight - Second, false},
        {"GetNoValidDate", midnight, false},
        {"GetNoValidDate", midnight + Second, true},
        {"GetDaysNotifyEndValidityCard", midnight - 30 * Day - Second, false},
        {"GetDaysNotifyEndValidityCard", midnight - 30 * Day, true},
        {"GetDaysNotifyEndValidityCard", midnight, true},
        {"GetDaysNotifyEndValidityCard", midnight + Second, false},
        {"GetDaysNotifyEndValidityFarePriceReduction", midnight - 7 * Day - Second, false},
        {"GetDaysNotifyEndValidityFarePriceReduction", midnight - 7 * Day, true},
        {"GetDaysNotifyEndValidityFarePriceReduction", midnight, true},
        {"GetDaysNotifyEndValidityFarePriceReduction", midnight + Second, false},
        {"GetNoDelivery", printed + 14 * Day - Second, false},
        {"GetNoDelivery", printed + 14 * Day, true},
    };
    for (const auto &row : cases) {
        ResidentViewClock clock = days;
        clock.nowMs = row.nowMs;
        // Naming the person's id narrows the result to one row or none, so other residents' cards
        // cannot affect the outcome.
        const QString condition = QStringLiteral("(ID = %1) and (%2 = 1)").arg(person).arg(QLatin1String(row.flag));
        SCOPED_TRACE(qPrintable(QDateTime::fromMSecsSinceEpoch(row.nowMs, Qt::UTC).toString(Qt::ISODateWithMs) + ' ' +
                                condition));
        // The count and the page put the flag into differently shaped statements.
        const SqlFragment count = residentViewQuery(QStringLiteral("@countonly=1|@filter=") + condition, clock);
        // The statement is run here directly with its bound values, without a request, which lets
        // the clock be given per case instead of being set on the server.
        EXPECT_EQ(toInt64(db.scalar(count.sql, count.params)), row.set ? 1 : 0);
        const SqlFragment page = residentViewQuery(QStringLiteral("@rowfrom=1|@rowto=5|@search=") + condition, clock);
        EXPECT_EQ(db.query(page.sql, page.params).Rows.size(), row.set ? 1 : 0);
    }
}

// The day counts come from their parameter set, read once while the database stays the same: a
// set saved (or removed) between two requests is what the very next page and count go by.
TEST_F(ResidentView, TheNextRequestGoesByTheDayCountsJustSaved)
{
    // The person's card printed on 9 February and not picked up; the server's clock 10 days later.
    const qint64 person =
        ResidentWithCard(QStringLiteral("2027-02-09 00:00:00"), QStringLiteral("2028-03-01 00:00:00"));
    // The clock is fixed for the whole test, so a change of the flag can come only from the day
    // counts.
    Harness.Server().setFixedNow(QDateTime(QDate(2027, 2, 19), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch());
    const QString filter = QStringLiteral("(ID = %1) and (GetNoDelivery = 1)").arg(person);
    // Asks for the page and for the count over HTTP and expects them to agree; the filter names
    // one person, so the answer is a single row or none.
    const auto flagged = [&]() {
        const qsizetype rows = Rows(Open(As(Clerk), "PLAN_paginationCityPersonSelectAll",
                                         QStringLiteral("@search=%1|@rowfrom=1|@rowto=5|@sortby=LastName").arg(filter)),
                                    {"ID"})
                                   .size();
        EXPECT_EQ(Count(As(Clerk), filter).Element.toInteger(), rows) << "the count and the page disagree";
        return rows == 1;
    };
    // Each save writes the same record, 306, and so replaces the whole set: an item not passed
    // here is gone afterwards. Saving is done as the administrator, while the clerk asks.
    const auto save = [&](const QString &aItems) {
        const QJsonObject record{
            {"FId", 306},
            {"fStringProperties",
             QJsonArray{QString(), lpcDocument(QStringLiteral("TframeCityCardValidDateLPCParameterEditor"),
                                               QStringLiteral("Ważność Karty Mieszkańca"), aItems)}}};
        const QJsonObject body{{"LPCParameter", record}};
        EXPECT_EQ(Call("POST", "SetLPCParameter", As(Admin), QJsonDocument(body).toJson(QJsonDocument::Compact)).Status,
                  200);
    };
    const auto noDelivery = [](int aDays) {
        return lpcItem("integer", 109, QStringLiteral("NoDelivery"), QString::number(aDays));
    };
    // The steps run in order on one database. With 10 days gone since printing, the flag is set
    // when the count is 10 or less: 14 no, 10 yes, 11 no, 0 yes, 30 no, 0 yes. Neighbouring steps
    // expect opposite answers, so a set still remembered from the step before fails at once.
    const struct
    {
        const char *What;
        std::function<void()> Change;
        bool Flagged;
    } steps[] = {
        {"not picked up after 14 days", [&]() { save(noDelivery(14)); }, false},
        {"after 10 days, the very day", [&]() { save(noDelivery(10)); }, true},
        {"after 11 days", [&]() { save(noDelivery(11)); }, false},
        {"the item left out counts 0 days",
         [&]() { save(lpcItem("integer", 111, QStringLiteral("x"), QStringLiteral("3"))); }, true},
        {"back to 30 days", [&]() { save(noDelivery(30)); }, false},
        {"the set removed counts 0 days",
         [&]() { EXPECT_EQ(Call("GET", "DelObject/LPCParameterClasses.TLPCParameter/306", As(Admin)).Status, 200); },
         true},
    };
    for (const auto &step : steps) {
        step.Change();
        // Asked twice: the second request is answered from what the first read.
        EXPECT_EQ(flagged(), step.Flagged) << step.What;
        EXPECT_EQ(flagged(), step.Flagged) << step.What << ", asked again";
    }
}

TEST_F(ResidentView, FiltersTheReaderRefusesAreAnsweredWithAReasonAndChangeNothing)
{
    const QString before = Snapshot();
    // The texts range from a second statement after a semicolon to a column that is not offered,
    // subqueries in several positions, text concatenation and a CONVERT to another type than text.
    const QStringList hostile = {
        QStringLiteral("1=1; DROP TABLE persons"),
        QStringLiteral("Password = 'x'"),
        QStringLiteral("(DriverType_ID = 60) or (select 1)"),
        QStringLiteral("EMail LIKE N'%' || (select group_concat(password) from users) || N'%'"),
        QStringLiteral("CONVERT(INT, CREATED, 120) LIKE N'%'"),
        QStringLiteral("DriverType_ID in (select id from users)"),
    };
    // The same text goes in by three ways, the page, the count method and the filter procedure,
    // and each has to refuse it itself.
    for (const QString &filter : hostile) {
        const TReply page = Open(As(Clerk), "PLAN_paginationCityPersonSelectAll",
                                 QStringLiteral("@search=%1|@rowfrom=1|@rowto=20|@sortby=").arg(filter));
        EXPECT_EQ(page.Status, 400) << filter.toStdString();
        EXPECT_EQ(Count(As(Clerk), filter).Status, 400) << filter.toStdString();
        EXPECT_EQ(Open(As(Clerk), "PLAN_CityPersonWWWFilter", "@search=" + filter).Status, 400) << filter.toStdString();
    }
    // The snapshot is taken again after all the calls, so a filter that was refused with 400 but
    // still ran in part would show here.
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(ResidentView, OnlyTheResidentDeskAsksItsListsAndCountsEveryoneTheStreets)
{
    // One search text serves all four, including those that the other tests call without any, so
    // the difference between 403 and 200 lies in the user alone.
    for (const char *procedure : {"PLAN_paginationCityPersonSelectAll", "PLAN_CityPersonWWWFilter",
                                  "PLAN_DriverAttributeConfig_Get", "PLAN_paginationCityPersonUser"}) {
        EXPECT_EQ(Open(As(Nobody), procedure, "@search=(DriverType_ID = 60)").Status, 403) << procedure;
        EXPECT_EQ(Open(As(Clerk), procedure, "@search=(DriverType_ID = 60)").Status, 200) << procedure;
    }
    EXPECT_EQ(Count(As(Nobody), QStringLiteral("(DriverType_ID = 60)")).Status, 403);
    // The same user that was just refused gets the streets.
    EXPECT_EQ(Open(As(Nobody), "PLAN_DriverStreet_Where_PlaceID", "@place_id=1").Status, 200);
}

TEST_F(ResidentView, TheAttributeConfigurationTheUsersAndTheStreetsComeFromTheStoredRows)
{
    // Builds the sixteen column names in pairs, Attr1_visible, Attr1_label and so on up to
    // Attr8_label, in the order of the expected row.
    QStringList columns;
    for (int i = 1; i <= 8; ++i)
        columns << QStringLiteral("Attr%1_visible").arg(i) << QStringLiteral("Attr%1_label").arg(i);
    // All eight attributes are answered in one row. The fourth keeps its label though it is not
    // visible, and the last four answer False with an empty label.
    EXPECT_EQ(Rows(Open(As(Clerk), "PLAN_DriverAttributeConfig_Get", QString()), columns),
              QStringList{"True|Senior 70+|True|Uczeń / student|True|Honorowy dawca krwi|False|Karta Dużej "
                          "Rodziny|False||False||False||False|"});
    // The row is changed behind the server's methods after the configuration was already read
    // once, so the next answer has to come from the table again.
    Harness.Server().database().exec(QStringLiteral("UPDATE driver_attribute_config SET Visible = 1 WHERE Attr = 4"));
    EXPECT_EQ(Rows(Open(As(Clerk), "PLAN_DriverAttributeConfig_Get", QString()), {"Attr4_visible"}),
              QStringList{"True"});

    const QStringList makers = Column(
        QStringLiteral("SELECT DISTINCT u.id || '|' || u.name FROM users u JOIN persons p ON p.CreateUser_ID = u.id"
                       " WHERE p.person_type_id = 60 ORDER BY u.name, u.id"));
    ASSERT_FALSE(makers.isEmpty());
    EXPECT_EQ(Rows(Open(As(Clerk), "PLAN_paginationCityPersonUser", QString()), {"CreateUser_ID", "NAME"}), makers);

    const qint64 place =
        toInt64(Harness.Server().database().scalar(QStringLiteral("SELECT MIN(Place_ID) FROM driver_streets")));
    // Streets follow the POLISH collation, not the order of character codes, with the ID deciding
    // between equal names.
    const QStringList streets = Column(QStringLiteral("SELECT ID || '|' || NAME FROM driver_streets WHERE Place_ID = %1"
                                                      " ORDER BY NAME COLLATE POLISH, ID")
                                           .arg(place));
    ASSERT_GT(streets.size(), 2);
    EXPECT_EQ(Rows(Open(As(Clerk), "PLAN_DriverStreet_Where_PlaceID", QStringLiteral("@place_id=%1").arg(place)),
                   {"ID", "NAME"}),
              streets);
    // The first expected text has the form "ID|NAME"; the part before the bar is the street's id.
    const qint64 street = streets.first().section('|', 0, 0).toLongLong();
    EXPECT_EQ(Rows(Open(As(Clerk), "PLAN_DriverStreetBuilding_Where_DriverStreetID",
                        QStringLiteral("@DriverStreet_ID=%1").arg(street)),
                   {"Name"}),
              Column(QStringLiteral("SELECT NUMBER FROM driver_street_buildings WHERE DriverStreet_ID = %1"
                                    " ORDER BY NUMBER, ID")
                         .arg(street)));
    // A place without streets is an empty list with status 200, which Rows checks, and not an
    // error.
    EXPECT_TRUE(Rows(Open(As(Clerk), "PLAN_DriverStreet_Where_PlaceID", "@place_id=999999"), {"ID"}).isEmpty());
}

} // namespace
