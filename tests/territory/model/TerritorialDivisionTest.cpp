// The territorial division against the project's server: the place's setters and limits, its
// object JSON, the place cache, the form-encoded save, the lists, the lookups of FromRemote and
// the delete check.
#include "territory/model/TerritorialDivision.h"

#include "core/app/Globals.h"
#include "core/app/MainDM.h"
#include "core/app/ProgramSeams.h"
#include "core/objects/GeoPoint.h"
#include "platform/dataset/DataSet.h"
#include "platform/seam/Seam.h"
#include "platform/strings/StringList.h"
#include "server/methods/Privileges.h"
#include "territory/model/DBClassesTerritorialDivision.h"
#include "territory/model/TerritorialDivisionObjectFromJSON.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/RawHttp.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using server::Fault;
using server::toInt64;
using server::toText;

// Without a server: the limits and the place's hierarchy setters.
class TerritoryRecords : public ::testing::Test
{
protected:
    // googletest builds a new fixture object for each test, so the class registration runs again
    // before every test here and again in the server fixture below. It therefore has to stand
    // being repeated within one process.
    TerritoryRecords() { RegisterTerritorialDivisionClasses(); }

    static std::unique_ptr<TCountry> Country(int aId, const QString &aName)
    {
        auto country = Create<TCountry>();
        country->SetId(aId);
        country->SetName(aName);
        return country;
    }
    // Builds a borough with its whole chain above it, using a different Id at each level (40, 30,
    // 20, 10), so a failed check shows which level was mixed up. The country gets a symbol but no
    // name, which the country test relies on.
    static std::unique_ptr<TBorough> Borough()
    {
        auto borough = Create<TBorough>();
        borough->SetId(40);
        borough->SetName(QStringLiteral("Gmina Wieliczka"));
        borough->District()->SetId(30);
        borough->District()->SetName(QStringLiteral("wielicki"));
        borough->District()->Province()->SetId(20);
        borough->District()->Province()->SetName(QStringLiteral("małopolskie"));
        borough->District()->Province()->Country()->SetId(10);
        borough->District()->Province()->Country()->SetSymbol(QStringLiteral("PL"));
        return borough;
    }
};

// Each row makes a fresh record, sets one text property by its index and compares the stored
// length. A new text property with a limit needs only a new row here.
TEST_F(TerritoryRecords, LongTextsAreCutToTheirLimits)
{
    struct TCase
    {
        // A factory rather than a ready object: the change mark checked at the end of the loop
        // then belongs to a record that has had this one property set. The index below means
        // something only together with the class made here, as each class numbers its own
        // properties.
        std::function<std::unique_ptr<TDatabaseItem>()> make;
        int index;
        int limit; // 0: none
    };
    const TCase cases[] = {
        {[] { return std::unique_ptr<TDatabaseItem>(Create<TCountry>()); }, TCountry::strName, 50},
        {[] { return std::unique_ptr<TDatabaseItem>(Create<TCountry>()); }, TCountry::strSymbol, 3},
        {[] { return std::unique_ptr<TDatabaseItem>(Create<TProvince>()); }, TProvince::strSymbol, 0},
        {[] { return std::unique_ptr<TDatabaseItem>(Create<TBoroughType>()); }, TBoroughType::strName, 80},
        {[] { return std::unique_ptr<TDatabaseItem>(Create<TPlace>()); }, TPlace::strName, 100},
        {[] { return std::unique_ptr<TDatabaseItem>(Create<TPlace>()); }, TPlace::strSymbol, 20},
        {[] { return std::unique_ptr<TDatabaseItem>(Create<TPlace>()); }, TPlace::strZipCode, 0},
    };
    // 150 characters are more than the largest limit in the table, 100, so every limited property
    // really has to cut. With a limit of 0 the full 150 must come back.
    const QString text(150, QLatin1Char('x'));
    for (const TCase &c : cases) {
        const std::unique_ptr<TDatabaseItem> item = c.make();
        item->SetStringProperty(c.index, text);
        EXPECT_EQ(item->GetStringProperty(c.index).size(), c.limit > 0 ? c.limit : 150)
            << item->ClassName().toStdString() << " " << c.index;
        // A text that was shortened on the way in still counts as a change to the record.
        EXPECT_TRUE(item->Changed());
    }
}

TEST_F(TerritoryRecords, NewTypesAndCleanTypes)
{
    // A new borough type is not cleared; a cleared one (and a new place type) has Id -1.
    auto boroughType = Create<TBoroughType>();
    EXPECT_EQ(boroughType->Id(), 0);
    boroughType->SetName(QStringLiteral("miejska"));
    // Clear drops the change mark together with the values: the name set just before would
    // otherwise leave the record looking edited.
    boroughType->Clear();
    EXPECT_EQ(boroughType->Id(), -1);
    EXPECT_FALSE(boroughType->Changed());
    EXPECT_EQ(Create<TPlaceType>()->Id(), -1);
    EXPECT_EQ(Create<TPlace>()->PlaceType()->Id(), -1);
    // Territorial records are not deleted from the program.
    EXPECT_FALSE(Create<TPlace>()->DeleteFromDatabase(5, nullptr));
}

TEST_F(TerritoryRecords, AnotherCountryEmptiesTheLevelsBelowIt)
{
    auto place = Create<TPlace>();
    // SetBorough fills four levels at once: borough 40, district 30, province 20 and country 10,
    // taken from the borough's own chain. The borough passed in is a temporary that dies at the
    // end of this statement, so the place has to keep copies and not the pointer.
    place->SetBorough(Borough().get());
    EXPECT_EQ(place->Borough()->Id(), 40);
    EXPECT_EQ(place->District()->Name(), QStringLiteral("wielicki"));
    EXPECT_EQ(place->Province()->Id(), 20);
    EXPECT_EQ(place->Country()->Symbol(), QStringLiteral("PL"));
    EXPECT_TRUE(place->Changed());

    // The same country (by Id) keeps the division, and takes the new copy's values.
    place->SetChanged(false);
    // Id 10 is the country the place already has, so nothing below it is emptied. The helper's
    // country had no name, which means "Polska" can come only from the copy passed here.
    place->SetCountry(Country(10, QStringLiteral("Polska")).get());
    EXPECT_EQ(place->Country()->Name(), QStringLiteral("Polska"));
    EXPECT_EQ(place->Borough()->Id(), 40);
    EXPECT_EQ(place->Province()->Id(), 20);

    // Id 11 differs from 10, so the province, district and borough, which lay in the old country,
    // go back to Id 0. A caller that changes the country must set the lower levels again
    // afterwards.
    place->SetCountry(Country(11, QStringLiteral("Czechy")).get());
    EXPECT_EQ(place->Country()->Id(), 11);
    EXPECT_EQ(place->Province()->Id(), 0);
    EXPECT_EQ(place->District()->Id(), 0);
    EXPECT_EQ(place->Borough()->Id(), 0);
    EXPECT_TRUE(place->Changed());

    // A district brings its province and that province's country; another district empties the
    // borough.
    place->SetBorough(Borough().get());
    auto district = Create<TDistrict>();
    // The source district belongs to a temporary borough, which lives until the end of this
    // statement; Assign has copied what it needs by then. The copy starts out as district 30 with
    // province 20 and country 10 above it.
    district->Assign(Borough()->District());
    district->SetId(31);
    // The province keeps Id 20 and only its name differs from the one in the place. The check
    // below therefore shows that the district's province is copied over even when the Ids agree.
    district->Province()->SetName(QStringLiteral("Małopolska"));
    place->SetDistrict(district.get());
    // Borough 40 lay in district 30, and the place now has district 31, so the borough is emptied
    // while the levels above are filled from the new district.
    EXPECT_EQ(place->Borough()->Id(), 0);
    EXPECT_EQ(place->Province()->Name(), QStringLiteral("Małopolska"));
    EXPECT_EQ(place->Country()->Id(), 10);
}

TEST_F(TerritoryRecords, APlaceReadsBackFromItsObjectJson)
{
    auto place = Create<TPlace>();
    place->SetId(7);
    place->SetName(QStringLiteral("Wieliczka"));
    place->SetSymbol(QStringLiteral("0950345"));
    place->SetZipCode(QStringLiteral("32-020"));
    place->SetBorough(Borough().get());
    place->PlaceType()->SetId(2);
    place->PlaceType()->SetName(QStringLiteral("miasto"));
    place->GeoPoint()->SetLatitude(Variant(49.987));
    place->GeoPoint()->SetLongitude(Variant(20.065));

    // The text is made with the same option that the save uses, so this round trip covers the form
    // in which a place is posted. CreateFromJSON hands back a new place owned by the caller.
    const std::unique_ptr<TPlace> read = TPlace::CreateFromJSON(place->ToJsonStr(JSONPrepareForSetObject));
    EXPECT_TRUE(read->IsEqual(place.get()));
    EXPECT_EQ(read->Borough()->District()->Province()->Country()->Symbol(), QStringLiteral("PL"));
    EXPECT_EQ(read->GeoPoint()->Latitude().AsDouble(), 49.987);
    // The altitude was never set. It has to come back as null and not as 0, which would be a real
    // height.
    EXPECT_TRUE(read->GeoPoint()->Altitude().IsNull());
    EXPECT_EQ(read->PlaceType()->Name(), QStringLiteral("miasto"));

    // Text that is not a place's object JSON raises; an empty parent object leaves that parent empty.
    EXPECT_ANY_THROW(TPlace::CreateFromJSON(QStringLiteral("[1]")));
    // Qt's JSON classes return values by copy: changing the array taken out of the object does not
    // change the object, so the array is put back with insert before the text is made again.
    QJsonObject json = QJsonDocument::fromJson(place->ToJsonStr().toUtf8()).object();
    QJsonArray parents = json.value(QStringLiteral("fDatabaseItemProperties")).toArray();
    parents[TPlace::itemBorough] = QJsonObject();
    json.insert(QStringLiteral("fDatabaseItemProperties"), parents);
    const std::unique_ptr<TPlace> withoutBorough =
        TPlace::CreateFromJSON(QString::fromUtf8(QJsonDocument(json).toJson()));
    EXPECT_EQ(withoutBorough->Borough()->Id(), 0);
    // The district is an entry of its own in the parents' array, beside the borough. Emptying the
    // borough's entry therefore leaves district 30 in place, although the borough's chain would
    // have named it as well.
    EXPECT_EQ(withoutBorough->District()->Id(), 30);
}

// FormEncodeLine treats a whole line of text as if it were one "name=value" pair of a form. The
// text is trimmed, split at the first "=", and both parts are encoded as UTF-8 with a space
// written as "+".
TEST(FormEncoding, ALineIsEncodedAsTheFormParametersOfAPost)
{
    // Worked rows: the second loses its two leading spaces and its line break, its inner space
    // becomes "+", and "ą" becomes its two UTF-8 bytes, C4 85. In the last row "*", "-", "." and
    // "_" stay as they are, while "~", "&" and "+" are escaped, so a "+" in the result is always a
    // space.
    const struct
    {
        QString line;
        QByteArray encoded;
    } cases[] = {
        {QStringLiteral("{\"a\":1}"), "%7B%22a%22%3A1%7D"},
        {QStringLiteral("  Nowy Sącz\r\n"), "Nowy+S%C4%85cz"},
        // Only the first "=" separates; it stays as it is.
        {QStringLiteral("{\"n\":\"a=b=c\"}"), "%7B%22n%22%3A%22a=b%3Dc%22%7D"},
        {QStringLiteral("x*-._~&+"), "x*-._%7E%26%2B"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormEncodeLine(c.line), c.encoded) << c.line.toStdString();
}

// Against the server: rows stored in its tables, the harness's user logged in.
class TerritoryServer : public TServerGlobalsFixture
{
protected:
    TerritoryServer()
    {
        RegisterTerritorialDivisionClasses();
        // Saves are refused to a user without an editing privilege, so the tests that write depend
        // on this grant. The privilege test deletes it again to see the refusal.
        server::grantPrivileges(Db(), Harness.UserId(), {server::SettingsTag});
        InstallServerSeams(FSeams, [] {});
        // Reading a place goes through PlaceList, the program-wide cache, so the list is created
        // before any test reads one.
        CreatePlaceList();
        // The rows go in from the country downward because each insert needs the Id of the row
        // above it. Together they form one consistent branch: Polska, małopolskie, wielicki,
        // Wieliczka, and the place in it.
        Country = Insert("INSERT INTO tt_countries (name, symbol) VALUES ('Polska', 'PL')");
        Province = Insert(
            QStringLiteral("INSERT INTO tt_provinces (name, symbol, country_id) VALUES ('małopolskie', '12', %1)")
                .arg(Country));
        District = Insert(
            QStringLiteral("INSERT INTO tt_districts (name, symbol, province_id) VALUES ('wielicki', '1219', %1)")
                .arg(Province));
        BoroughType = Insert("INSERT INTO tt_borough_types (name) VALUES ('miejsko-wiejska')");
        Borough = Insert(QStringLiteral("INSERT INTO tt_boroughs (name, symbol, district_id, type_id)"
                                        " VALUES ('Wieliczka', '1219064', %1, %2)")
                             .arg(District)
                             .arg(BoroughType));
        PlaceType = Insert("INSERT INTO tt_place_types (name) VALUES ('miasto')");
        // The place stores the Ids of all four levels and not just its borough's. They have to
        // agree with each other, which is the rule the branch test near the end checks.
        Place = Insert(QStringLiteral("INSERT INTO tt_places (name, symbol, zip_code, latitude, longitude, country_id,"
                                      " province_id, district_id, borough_id, type_id)"
                                      " VALUES ('Wieliczka', '0950345', '32-020', 49.987, 20.065, %1, %2, %3, %4, %5)")
                           .arg(Country)
                           .arg(Province)
                           .arg(District)
                           .arg(Borough)
                           .arg(PlaceType));
    }

    server::Database &Db() { return Harness.Server().database(); }
    // Runs one INSERT and returns the Id of its row. The Id is the connection's last inserted one,
    // so it has to be read before any other insert. It is narrowed to int, the width used for the
    // Ids in these tests.
    int Insert(const QString &aSql)
    {
        Db().query(aSql);
        return static_cast<int>(Db().lastInsertId());
    }
    int Insert(const char *aSql) { return Insert(QString::fromUtf8(aSql)); }
    // The bodies of the server's stored-function calls of that name.
    QList<QByteArray> FunctionBodies(const QString &aFunction) const
    {
        QList<QByteArray> bodies;
        // The stored-function calls share one request path, so the path only narrows the journal
        // down; the function's name stands in the "proc" field of the body. The bodies come back
        // in the order of the journal.
        for (const server::JournalEntry &entry : Requests(QStringLiteral("StoredFunc")))
            if (QJsonDocument::fromJson(entry.body).object().value(QStringLiteral("proc")).toString() == aFunction)
                bodies.append(entry.body);
        return bodies;
    }
    // Gives the parameters of the latest call of the function. Without any call it returns a null
    // text, so a comparison fails in the ordinary way instead of last() being called on an empty
    // list.
    QString FunctionParams(const QString &aFunction) const
    {
        const QList<QByteArray> bodies = FunctionBodies(aFunction);
        return bodies.isEmpty()
                   ? QString()
                   : QJsonDocument::fromJson(bodies.last()).object().value(QStringLiteral("params")).toString();
    }

    // A place's object JSON posted as it stands, over a socket of its own: the raw reply.
    QByteArray PostPlace(const QByteArray &aBody)
    {
        const QByteArray path =
            Harness.Server().config().basePath + "THttpTessaria/SetObject/TerritorialDivision.TPlace";
        TRawConnection connection(Harness.Server().port());
        // This goes past the program's own client and its encoding: the body is plain JSON with a
        // JSON content type, so a test can send values that a TPlace could never produce.
        // Content-Length counts bytes, so callers pass UTF-8 already converted: "Zła Wieś" is 8
        // characters but 10 bytes.
        connection.Send("POST " + path + " HTTP/1.1\r\nHost: x\r\n" +
                        BasicAuthorizationHeader(TServerHarness::UserLogin, TServerHarness::UserPassword) +
                        "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(aBody.size()) +
                        "\r\n\r\n" + aBody);
        return connection.ReadReply();
    }

    // The Ids of the rows stored by the constructor, one for each table. They are 0 until the
    // constructor's inserts have run.
    int Country = 0, Province = 0, District = 0, BoroughType = 0, Borough = 0, PlaceType = 0, Place = 0;

private:
    // Declared in the derived class, the guards are destroyed before the base fixture and the
    // server harness it provides. The installed seams are thus given up while the server they lead
    // to still exists.
    TSeamGuards FSeams;
};

TEST_F(TerritoryServer, APlaceIsReadOnceAndAWriteReplacesTheCachedCopy)
{
    // The journal is searched for this path, and the number of matches tells a read answered from
    // the cache from one that reached the server.
    const QString path = QStringLiteral("GetObject/TerritorialDivision.TPlace/%1").arg(Place);
    auto place = Create<TPlace>();
    ASSERT_TRUE(place->ReadFromDatabase(Place));
    EXPECT_EQ(place->Name(), QStringLiteral("Wieliczka"));
    EXPECT_EQ(place->ZipCode(), QStringLiteral("32-020"));
    // The borough's type and the levels above it come with the same single reply: the count below
    // is still 1 after all of these have been looked at.
    EXPECT_EQ(place->Borough()->BoroughType()->Name(), QStringLiteral("miejsko-wiejska"));
    EXPECT_EQ(place->Borough()->District()->Province()->Country()->Symbol(), QStringLiteral("PL"));
    EXPECT_EQ(place->Province()->Name(), QStringLiteral("małopolskie"));
    EXPECT_EQ(place->GeoPoint()->Longitude().AsDouble(), 20.065);
    EXPECT_EQ(Requests(path).size(), 1);

    // Changed on the server meanwhile: the program keeps its copy, without another request.
    Db().query(QStringLiteral("UPDATE tt_places SET zip_code = '32-021' WHERE id = %1").arg(Place));
    auto again = Create<TPlace>();
    ASSERT_TRUE(again->ReadFromDatabase(Place));
    EXPECT_EQ(again->ZipCode(), QStringLiteral("32-020"));
    EXPECT_EQ(Requests(path).size(), 1);

    // Its own save replaces the cached copy: a stale place is never read over the newer one.
    again->SetZipCode(QStringLiteral("32-022"));
    // The name contains "=" and "&", which separate fields in form-encoded text. It has to arrive
    // whole, as the direct query of the table further down shows.
    again->SetName(QStringLiteral("Wieliczka = Sól & Złoto"));
    ASSERT_TRUE(again->WriteToDatabase());
    EXPECT_EQ(again->Id(), Place);
    auto third = Create<TPlace>();
    ASSERT_TRUE(third->ReadFromDatabase(Place));
    EXPECT_EQ(third->ZipCode(), QStringLiteral("32-022"));
    // Still the one request from the first read: the third place got its new postal code from the
    // copy that the save put into the cache.
    EXPECT_EQ(Requests(path).size(), 1);
    // Asked of the database directly, because a read through TPlace would be answered from the
    // cache and would say nothing about what the server stored.
    EXPECT_EQ(toText(Db().scalar(QStringLiteral("SELECT name FROM tt_places WHERE id = %1").arg(Place))),
              QStringLiteral("Wieliczka = Sól & Złoto"));

    // No such place: an empty place, and True, as the server answered.
    auto missing = Create<TPlace>();
    // Taken before the two reads of the missing Id, so neither of them may make the list longer.
    const int listed = PlaceList()->Count();
    EXPECT_TRUE(missing->ReadFromDatabase(999));
    EXPECT_TRUE(missing->ReadFromDatabase(999));
    EXPECT_EQ(missing->Id(), 0);
    EXPECT_EQ(PlaceList()->Count(), listed) << "the empty place is listed once";
    // A failed read is an error, never an empty place.
    Harness.AddFault(Fault::respond("GET", "GetObject/TerritorialDivision.TPlace/998", 500, "Internal Server Error"));
    EXPECT_ANY_THROW(static_cast<void>(missing->ReadFromDatabase(998)));
}

TEST_F(TerritoryServer, APlaceIsPostedAsOneFormEncodedLineOfText)
{
    auto place = Create<TPlace>();
    ASSERT_TRUE(place->ReadFromDatabase(Place));
    // Traced through the encoding: JSON writes the quote as \" and that becomes %5C%22, the spaces
    // become "+", the first "=" stays, and the plus sign of "1+1" becomes %2B. This gives the
    // piece looked for below.
    place->SetName(QStringLiteral("Bochnia \"Stara\" = 1+1"));
    // Id 0 turns the save of a place that was read into an insert. The write then sets the new
    // row's Id in the object, which is why it is greater than the fixture's.
    place->SetId(0);
    Harness.ClearJournal();
    ASSERT_TRUE(place->WriteToDatabase());
    EXPECT_GT(place->Id(), Place);

    const QList<server::JournalEntry> saves = Requests(QStringLiteral("SetObject/TerritorialDivision.TPlace"));
    ASSERT_EQ(saves.size(), 1);
    // The content type says plain text although the body is form-encoded. Both belong to what the
    // server is sent, so a change to one has to be weighed against the other.
    EXPECT_EQ(saves.first().header("Content-Type"), "text/plain;charset=UTF-8");
    // The save has already given the place its new Id, so the text that was posted cannot be made
    // from it directly. A copy with the Id set back to 0 yields the same JSON, and its encoded
    // form is compared with the journal by hash.
    auto sent = Create<TPlace>();
    sent->Assign(place.get());
    sent->SetId(0);
    const QByteArray expected = FormEncodeLine(sent->ToJsonStr(JSONPrepareForSetObject));
    EXPECT_EQ(saves.first().bodySha256, QCryptographicHash::hash(expected, QCryptographicHash::Sha256));
    // The first "=" of the line (in the name) separates the two parts and stays as it is.
    EXPECT_TRUE(expected.contains("Stara%5C%22+=+1%2B1"));

    auto read = Create<TPlace>();
    ASSERT_TRUE(read->ReadFromDatabase(place->Id()));
    EXPECT_EQ(read->Name(), QStringLiteral("Bochnia \"Stara\" = 1+1"));
    EXPECT_EQ(read->Borough()->Id(), Borough);
    EXPECT_EQ(read->GeoPoint()->Latitude().AsDouble(), 49.987);
}

TEST_F(TerritoryServer, OnlyTheHoldersOfAnEditingPrivilegeSave)
{
    // Takes away what the fixture's constructor granted. Reading the country still works after
    // this; only the save is refused.
    Db().query(QStringLiteral("DELETE FROM privileges"));
    auto country = Create<TCountry>();
    ASSERT_TRUE(country->ReadFromDatabase(Country));
    country->SetName(QStringLiteral("Rzeczpospolita Polska"));
    // A missing privilege makes the save answer False and does not raise. The edited name stays in
    // the object, so the same object can be saved once the privilege is there.
    EXPECT_FALSE(country->WriteToDatabase());
    EXPECT_EQ(toText(Db().scalar(QStringLiteral("SELECT name FROM tt_countries"))), QStringLiteral("Polska"));

    // This is a different privilege from the one the constructor grants, and it is enough as well.
    // It counts from the next save on, with no new login in between.
    server::grantPrivileges(Db(), Harness.UserId(), {server::ResidentsTag});
    EXPECT_TRUE(country->WriteToDatabase());
    EXPECT_EQ(toText(Db().scalar(QStringLiteral("SELECT name FROM tt_countries"))),
              QStringLiteral("Rzeczpospolita Polska"));
}

TEST_F(TerritoryServer, ListsAreReadWithTheirOneParameter)
{
    // Stored after małopolskie but expected before it in the list, so the order has to come from
    // the names and not from the Ids.
    Insert(QStringLiteral("INSERT INTO tt_provinces (name, symbol, country_id) VALUES ('dolnośląskie', '02', %1)")
               .arg(Country));
    Insert("INSERT INTO tt_countries (name, symbol) VALUES ('Czechy', 'CZ')");
    struct TCase
    {
        // std::function lets rows that capture the fixture for its Ids stand beside rows that
        // capture nothing.
        std::function<bool(TStringList &)> read;
        QString method;
        QJsonArray params;
        QStringList entries;
    };
    // The entries differ by class: a country shows its symbol and a borough its type in brackets,
    // the others only their name. Parent Id 0 for the provinces is sent as an empty value,
    // "@country_id=", and gives the provinces of every country.
    const TCase cases[] = {
        {[](TStringList &l) { return TCountry::ReadToList(l, nullptr); },
         QStringLiteral("GetCountrySelectAllOrderByNameSymbol"),
         {},
         {QStringLiteral("Czechy (CZ)"), QStringLiteral("Polska (PL)")}},
        {[](TStringList &l) { return TProvince::ReadToList(l, 0, nullptr); },
         QStringLiteral("GetCountryProvince"),
         {QStringLiteral("@country_id=")},
         {QStringLiteral("dolnośląskie"), QStringLiteral("małopolskie")}},
        {[this](TStringList &l) { return TDistrict::ReadToList(l, Province, nullptr); },
         QStringLiteral("GetProvinceDistrict"),
         {QStringLiteral("@province_id=%1").arg(Province)},
         {QStringLiteral("wielicki")}},
        {[this](TStringList &l) { return TBorough::ReadToList(l, District, nullptr); },
         QStringLiteral("GetDistrictCommunity"),
         {QStringLiteral("@district_id=%1").arg(District)},
         {QStringLiteral("Wieliczka (miejsko-wiejska)")}},
        {[this](TStringList &l) { return TPlace::ReadToList(l, Borough, nullptr); },
         QStringLiteral("GetCommunityPlace"),
         {QStringLiteral("@community_id=%1").arg(Borough)},
         {QStringLiteral("Wieliczka")}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.method.toStdString());
        TStringList list;
        // An entry left from earlier must be gone after the read: the readers replace the list's
        // contents and do not add to them.
        list.Add(QStringLiteral("stale"));
        ASSERT_TRUE(c.read(list));
        EXPECT_EQ(list.ToQStringList(), c.entries);
        const QList<server::JournalEntry> requests = Requests(c.method);
        ASSERT_FALSE(requests.isEmpty());
        // The parameters are nested twice, as {"params":{"params":[...]}}, and the countries send
        // an empty array in the inner place. The body is compared byte for byte in compact form,
        // so extra spaces would fail too.
        const QJsonObject expected{{QStringLiteral("params"), QJsonObject{{QStringLiteral("params"), c.params}}}};
        EXPECT_EQ(requests.last().body, QJsonDocument(expected).toJson(QJsonDocument::Compact));
    }
    TStringList places;
    ASSERT_TRUE(TPlace::ReadToList(places, Borough, nullptr));
    // The list entry carries the record's Id besides its text, which is how a chosen line leads
    // back to its place.
    EXPECT_EQ(ListEntryId(places, 0), Place);

    // A list the server cannot give is shown and answers False, with the list empty.
    Harness.AddFault(Fault::respond("POST", "GetCommunityPlace", 500, "Internal Server Error"));
    EXPECT_FALSE(TPlace::ReadToList(places, Borough, nullptr));
    // The list still held Wieliczka from the successful read above, so a count of 0 shows that a
    // failed read empties it as well and leaves no old entries to choose from.
    EXPECT_EQ(places.Count(), 0);
    EXPECT_EQ(Messages.Errors.size(), 1);
}

TEST_F(TerritoryServer, CountsComeFromTheStoredRows)
{
    Insert(QStringLiteral("INSERT INTO tt_places (name, zip_code, borough_id) VALUES ('Wieliczka-Las', '32-021', %1)")
               .arg(Borough));
    Insert("INSERT INTO tt_places (name, zip_code) VALUES ('Bochnia', '32-700')");
    // Three places: the fixture's Wieliczka, Wieliczka-Las and Bochnia. The search "Wieli" then
    // leaves the first two.
    EXPECT_EQ(TDBPlaceActions::PlaceCount(nullptr, QString(), QString()), 3);
    EXPECT_EQ(TDBPlaceActions::PlaceCount(nullptr, QStringLiteral("Wieli"), QString()), 2);
    EXPECT_EQ(TDBBoroughActions::BoroughCount(nullptr, QString(), QString()), 1);
    const QList<server::JournalEntry> counts = Requests(QStringLiteral("PlaceCount"));
    ASSERT_EQ(counts.size(), 2);
    // Both values travel as lines of one text. In this raw string literal the \r\n is the JSON
    // escape, spelled out in characters, and not a real line break. The empty filter is sent too
    // and is not left out.
    EXPECT_EQ(counts.last().body, R"({"params":["@search=Wieli\r\n@filter="]})");
}

TEST_F(TerritoryServer, TypeListsAndParentDataSetsComeWholeByNameEachEntryWithItsItem)
{
    const int otherType = Insert("INSERT INTO tt_borough_types (name) VALUES ('gmina miejska')");
    // Country Id 0 means that this province has no country. It sorts first by name, so it is the
    // row whose empty COUNTRY_NAME is checked in the data set table below; a province without a
    // parent must not drop out of that list.
    Insert("INSERT INTO tt_provinces (name, symbol, country_id) VALUES ('dolnośląskie', '02', 0)");
    TStringList types;
    TBoroughType::BoroughTypes(types, nullptr);
    ASSERT_EQ(types.Count(), 2);
    EXPECT_EQ(types.Strings(0), QStringLiteral("gmina miejska"));
    // The entry's object has to be a full TBoroughType and not just a carrier for an Id. The cast
    // gives null for any other class, so it is asserted before it is used.
    const auto *first = dynamic_cast<const TBoroughType *>(types.Objects(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Id(), otherType);
    EXPECT_EQ(first->Name(), QStringLiteral("gmina miejska"));

    TStringList places;
    TPlaceType::PlaceTypes(places, nullptr);
    ASSERT_EQ(places.Count(), 1);
    EXPECT_EQ(dynamic_cast<const TPlaceType *>(places.Objects(0))->Id(), PlaceType);

    TStringList provinces;
    TProvince::ReadProvincesToStrings(provinces, nullptr);
    ASSERT_EQ(provinces.Count(), 2);
    EXPECT_EQ(provinces.Strings(1), QStringLiteral("małopolskie"));
    EXPECT_EQ(dynamic_cast<const TProvince *>(provinces.Objects(1))->Id(), Province);

    // The data module's parent lists of the editors open on their procedures.
    struct TCase
    {
        // A pointer to a member, so the table can name the data sets without a data module at
        // hand. It is applied to the program's DataModule inside the loop.
        TClientDataSet *const TdmMain::*DataSet;
        const char *Column;
        const char *Value;
    };
    for (const TCase &c : {TCase{&TdmMain::cdsStoredProcCountries, "SYMBOL", "PL"},
                           TCase{&TdmMain::cdsStoredProcProvinces, "COUNTRY_NAME", ""},
                           TCase{&TdmMain::cdsStoredProcDistricts, "PROVINCE_NAME", "małopolskie"},
                           TCase{&TdmMain::cdsStoredProcBoroughs, "TYPE_NAME", "miejsko-wiejska"}}) {
        TClientDataSet *dataSet = DataModule.get()->*(c.DataSet);
        ASSERT_TRUE(DataModule->DataSetOpen(dataSet, QString(), true)) << c.Column;
        // The value is compared in the first row only. For countries, districts and boroughs that
        // is the single stored row; for provinces it is dolnośląskie, the first by name.
        dataSet->First();
        EXPECT_EQ(dataSet->FieldByName(QLatin1String(c.Column)).AsString(), QString::fromUtf8(c.Value)) << c.Column;
        DataModule->DataSetClose(dataSet);
    }
}

TEST_F(TerritoryServer, TheDeleteCheckQuotesTableAndSchema)
{
    const int unused = Insert("INSERT INTO tt_places (name) VALUES ('Pustki')");
    EXPECT_TRUE(TDBPlaceActions::CanDeleteFromDatabase(unused, nullptr));
    // The schema and the table name are sent in quotes and the Id without them. The whole
    // parameter text is compared, so the order and the spacing count as well.
    EXPECT_EQ(FunctionParams(QStringLiteral("ADMIN_RECORD_CanDelete")),
              QStringLiteral("@TableSchema='dbo', @TableName='TT_Place', @id=%1").arg(unused));
    Db().query(
        QStringLiteral("INSERT INTO addresses (owner_class, owner_id, place_id) VALUES ('Person', 1, %1)").arg(unused));
    EXPECT_FALSE(TDBPlaceActions::CanDeleteFromDatabase(unused, nullptr));
    // An Id that no place has answers False: True means that the row exists and nothing names it.
    EXPECT_FALSE(TDBPlaceActions::CanDeleteFromDatabase(9999, nullptr));

    // The class check: only a data set with an "ID" field is asked about.
    auto place = Create<TPlace>();
    TStringList notADataSet;
    EXPECT_FALSE(place->CanDeleteFromDatabase(&notADataSet));
    EXPECT_FALSE(place->CanDeleteFromDatabase(nullptr));
    TClientDataSet rows;
    // The field has to be defined before CreateDataSet, which builds the empty data set from these
    // definitions. The row is then appended and posted in memory without touching the server.
    rows.FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
    rows.CreateDataSet();
    rows.Append();
    rows.FieldByName(QStringLiteral("ID")).SetAsInteger(Place);
    rows.Post();
    // The Id is taken from the data set's current row, here the fixture's place. Nothing in this
    // test names that place, so the answer is True.
    EXPECT_TRUE(place->CanDeleteFromDatabase(&rows));
}

TEST_F(TerritoryServer, FromRemoteLooksUpInItsOrder)
{
    struct TCase
    {
        QString name;
        QString symbol;
        QString zipCode;
        bool expectSymbolLookup;
        int expectedId; // -1: a new place; 0: none and nothing written
    };
    // In the first row the name "X" matches nothing, so only the symbol can find the place;
    // "0950345" reads as 950345. The second row finds Wieliczka in lower-case letters. The third
    // has a postal code that fits no stored place and is still found, through its name.
    const TCase cases[] = {
        // A symbol that reads as a number other than 0 is looked up first.
        {QStringLiteral("X"), QStringLiteral("0950345"), QString(), true, 1},
        // "0" or text: no symbol lookup; then the postal code and the name.
        {QStringLiteral("wieliczka"), QStringLiteral("0"), QStringLiteral("32-020"), false, 1},
        {QStringLiteral("Wieliczka"), QStringLiteral("W1"), QStringLiteral("99-999"), false, 1},
        // Nothing found, no symbol: True, nothing written.
        {QStringLiteral("Niepołomice"), QString(), QStringLiteral("32-005"), false, 0},
        // Nothing found with a name and a symbol: a new place.
        {QStringLiteral("Niepołomice"), QStringLiteral("0950516"), QStringLiteral("32-005"), true, -1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " " + c.symbol.toStdString());
        // The checks ask whether a lookup or a save happened at all, so the requests of the
        // previous row must be gone first.
        Harness.ClearJournal();
        auto place = Create<TPlace>();
        place->SetName(c.name);
        place->SetSymbol(c.symbol);
        place->SetZipCode(c.zipCode);
        // The place's own country gets only a symbol here, and its own district and province get
        // nothing. The borough below carries the full chain, and that is where the missing Ids
        // have to come from.
        place->Country()->SetSymbol(QStringLiteral("PL"));
        place->Borough()->SetId(Borough);
        place->Borough()->SetName(QStringLiteral("Wieliczka"));
        place->Borough()->BoroughType()->SetId(BoroughType);
        place->Borough()->District()->SetId(District);
        place->Borough()->District()->SetName(QStringLiteral("wielicki"));
        place->Borough()->District()->Province()->SetId(Province);
        place->Borough()->District()->Province()->SetName(QStringLiteral("małopolskie"));
        place->Borough()->District()->Province()->Country()->SetId(Country);
        place->Borough()->District()->Province()->Country()->SetSymbol(QStringLiteral("PL"));
        // True in every row, even where no place was found and nothing was written. A caller must
        // look at the Id to learn whether it has a stored place.
        ASSERT_TRUE(place->FromRemote());
        EXPECT_EQ(!FunctionBodies(QStringLiteral("TT_PlaceIdFromSymbol")).isEmpty(), c.expectSymbolLookup);
        const bool written = !Requests(QStringLiteral("SetObject/TerritorialDivision.TPlace")).isEmpty();
        EXPECT_EQ(written, c.expectedId == -1);
        // Any positive value in the table just means "found"; the comparison is with the fixture's
        // place and not with the number itself.
        if (c.expectedId > 0) {
            EXPECT_EQ(place->Id(), Place);
        }
        if (c.expectedId == 0) {
            EXPECT_EQ(place->Id(), 0);
        }
        if (c.expectedId == -1) {
            EXPECT_GT(place->Id(), Place);
            // The division was resolved from the borough upward before the place was written.
            EXPECT_EQ(place->District()->Id(), District);
            // Only the symbol "PL" was set on the place's country, so this Id is the result of the
            // lookup and not of the test's own setup.
            EXPECT_EQ(place->Country()->Id(), Country);
            // The type is -1 because the test never sets one and a new place type starts with that
            // Id. The other four Ids are already resolved at this point, so this last lookup by
            // name runs inside the right branch.
            EXPECT_EQ(FunctionParams(QStringLiteral("TT_Place_IdFromNameTypeAndTerritorialDivision")),
                      QStringLiteral("@name=Niepołomice, @type_id=-1, @country_id=%1, @province_id=%2, "
                                     "@district_id=%3, @community_id=%4")
                          .arg(Country)
                          .arg(Province)
                          .arg(District)
                          .arg(Borough));
        }
    }
    // Borough, district, province and country were all found by name, none inserted twice.
    EXPECT_EQ(toInt64(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM tt_boroughs"))), 1);
    EXPECT_EQ(toInt64(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM tt_countries"))), 1);
}

TEST_F(TerritoryServer, ACountryWithAnIdIsReadNotInsertedAgain)
{
    auto country = Create<TCountry>();
    country->SetId(Country);
    country->SetSymbol(QStringLiteral("PL"));
    // With an Id set, FromRemote fills the record from the server: the name was never given here
    // and comes back as "Polska". No save is sent for it.
    ASSERT_TRUE(country->FromRemote());
    EXPECT_EQ(country->Name(), QStringLiteral("Polska"));
    EXPECT_TRUE(Requests(QStringLiteral("SetObject/TerritorialDivision.TCountry")).isEmpty());

    auto fresh = Create<TCountry>();
    fresh->SetName(QStringLiteral("Słowacja"));
    fresh->SetSymbol(QStringLiteral("SK"));
    ASSERT_TRUE(fresh->FromRemote());
    EXPECT_GT(fresh->Id(), Country);
    EXPECT_EQ(TCountry::SymbolFromId(fresh->Id(), nullptr), QStringLiteral("SK"));
    EXPECT_EQ(toInt64(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM tt_countries"))), 2);

    // A province not found by name is inserted under its country, found after that.
    auto province = Create<TProvince>();
    province->SetName(QStringLiteral("bratysławski"));
    province->SetCountry(fresh.get());
    ASSERT_TRUE(province->FromRemote());
    // The lookup ignores letter case in both the name and the symbol, including the Polish "Ł",
    // which a comparison limited to ASCII letters would miss.
    EXPECT_EQ(TProvince::IdFromNameAndCountrySymbol(QStringLiteral("BRATYSŁAWSKI"), QStringLiteral("sk"), nullptr),
              province->Id());
    // The same name under another country gives 0: the country's symbol is part of the search and
    // not a mere hint.
    EXPECT_EQ(TProvince::IdFromNameAndCountrySymbol(QStringLiteral("bratysławski"), QStringLiteral("PL"), nullptr), 0);
}

TEST_F(TerritoryServer, APlaceAnyRecordNamesCannotBeDeleted)
{
    const int unused = Insert("INSERT INTO tt_places (name) VALUES ('Pustki')");
    ASSERT_TRUE(TDBPlaceActions::CanDeleteFromDatabase(unused, nullptr));
    // Each record that names the place keeps it, alone.
    const QStringList namers = {
        QStringLiteral("INSERT INTO addresses (owner_class, owner_id, place_id) VALUES ('Company', 1, %1)"),
        QStringLiteral("INSERT INTO driver_streets (Place_ID, NAME) VALUES (%1, 'ul. Polna')"),
        QStringLiteral("INSERT INTO tt_road_points (name, place_id) VALUES ('Pustki - pętla', %1)"),
        QStringLiteral("INSERT INTO persons (id, Place_ID) VALUES (990101, %1)"),
        QStringLiteral("INSERT INTO persons (id, MailPlace_ID) VALUES (990102, %1)"),
    };
    for (const QString &namer : namers) {
        SCOPED_TRACE(namer.toStdString());
        // The third word of each statement is the table's name: "INSERT INTO addresses ..." gives
        // "addresses" at index 2. New statements in the list have to keep that shape.
        const QString table = namer.section(QLatin1Char(' '), 2, 2);
        // A table that is not there yet is created with just the columns needed here. Only persons
        // and driver_streets have a definition for this, so any other table named in the list must
        // already exist. The second persons statement finds the table made by the first.
        if (server::isNull(Db().scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ?1"), {table})))
            Db().exec(table == QLatin1String("persons")
                          ? QStringLiteral("CREATE TABLE persons (id INTEGER PRIMARY KEY, Place_ID INTEGER NOT NULL"
                                           " DEFAULT 0, MailPlace_ID INTEGER NOT NULL DEFAULT 0)")
                          : QStringLiteral("CREATE TABLE driver_streets (ID INTEGER PRIMARY KEY, Place_ID INTEGER,"
                                           " NAME TEXT)"));
        // The two persons rows each fill one of the place columns and leave the other at its
        // default of 0, so each column is shown to keep the place by itself.
        Db().query(namer.arg(unused));
        EXPECT_FALSE(TDBPlaceActions::CanDeleteFromDatabase(unused, nullptr));
        // Removes the row just added by its SQLite rowid, which an INTEGER PRIMARY KEY column
        // shares. This holds as long as nothing else is inserted between the two statements. The
        // table's name is put into the text because a name cannot be a bound parameter.
        Db().query(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(table), {Db().lastInsertId()});
        // Deletable again once the row is gone, so the next statement starts from a place that
        // nothing names.
        EXPECT_TRUE(TDBPlaceActions::CanDeleteFromDatabase(unused, nullptr));
    }
}

TEST_F(TerritoryServer, ACountryWhoseNameOrSymbolIsTakenIsRefused)
{
    const qint64 before = toInt64(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM tt_countries")));
    // The first pair takes only the name of the stored country and the second only its symbol,
    // both in other letter case. Either match alone is enough for a refusal.
    for (const auto &[name, symbol] : {std::pair{"POLSKA", "XX"}, std::pair{"Polonia", "pl"}}) {
        SCOPED_TRACE(name);
        auto country = Create<TCountry>();
        country->SetName(QString::fromUtf8(name));
        country->SetSymbol(QString::fromUtf8(symbol));
        // Errors collect over the whole test, so they are cleared here to let each pair be checked
        // for exactly one message.
        Messages.Errors.clear();
        EXPECT_FALSE(country->WriteToDatabase());
        ASSERT_EQ(Messages.Errors.size(), 1);
        // The message names the country that is in the way, Polska, even when only the symbol
        // matched.
        EXPECT_TRUE(Messages.Errors.first().contains(QStringLiteral("już istnieje (Polska)")))
            << Messages.Errors.first().toStdString();
    }
    EXPECT_EQ(toInt64(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM tt_countries"))), before);

    // Taking another's symbol in an edit is refused too, and the stored record stays.
    auto other = Create<TCountry>();
    other->SetName(QStringLiteral("Czechy"));
    other->SetSymbol(QStringLiteral("CZ"));
    ASSERT_TRUE(other->WriteToDatabase());
    other->SetSymbol(QStringLiteral("PL"));
    EXPECT_FALSE(other->WriteToDatabase());
    // The refused object itself still holds "PL". The symbol is therefore asked for by Id, which
    // gives the stored value.
    EXPECT_EQ(TCountry::SymbolFromId(other->Id(), nullptr), QStringLiteral("CZ"));
    // Its own name and symbol again, in other letters: a save like any other.
    other->SetName(QStringLiteral("CZECHY"));
    other->SetSymbol(QStringLiteral("cz"));
    EXPECT_TRUE(other->WriteToDatabase());
}

TEST_F(TerritoryServer, APlaceWithParentIdsThatAreNoIdsIsRefusedAndNotStored)
{
    // The country's Id is put into the JSON as raw text, so it can be a number, a string, a
    // boolean or an array. The parents stand in a fixed order: country, province, district,
    // borough, place type.
    const auto post = [&](const QString &aCountryId) {
        return PostPlace(QStringLiteral("{\"FId\":0,\"fStringProperties\":[\"Zła Wieś\",\"\",\"\",\"\"],"
                                        "\"fDatabaseItemProperties\":[{\"FId\":%1},{\"FId\":%2},{\"FId\":0},"
                                        "{\"FId\":0},{\"FId\":%3}]}")
                             .arg(aCountryId)
                             .arg(Province)
                             .arg(PlaceType)
                             .toUtf8());
    };
    // The second value is the Id of a real country written as a JSON string. It is refused like
    // the others: an Id has to be a whole number that is not negative, and it is not converted
    // from text.
    for (const QString &id : {QStringLiteral("-1"), QStringLiteral("\"%1\"").arg(Country), QStringLiteral("1.5"),
                              QStringLiteral("true"), QStringLiteral("[1]")}) {
        SCOPED_TRACE(id.toStdString());
        const QByteArray reply = post(id);
        EXPECT_EQ(TRawConnection::Status(reply), 400) << reply.toStdString();
        EXPECT_TRUE(QString::fromUtf8(TRawConnection::Body(reply)).contains(QStringLiteral("country_id")));
    }
    EXPECT_EQ(toInt64(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM tt_places WHERE name = 'Zła Wieś'"))), 0);
    // The same place with a real country is stored under it.
    const QByteArray stored = post(QString::number(Country));
    EXPECT_EQ(TRawConnection::Status(stored), 200) << stored.toStdString();
    EXPECT_EQ(toInt64(Db().scalar(QStringLiteral("SELECT country_id FROM tt_places WHERE name = 'Zła Wieś'"))),
              Country);

    // From the program: the save fails with the server's reason, and the stored place is as it was.
    auto place = Create<TPlace>();
    place->SetName(QStringLiteral("Inna Wieś"));
    // Set directly on the place's own country object, which takes any number; the check happens at
    // the save.
    place->Country()->SetId(-5);
    // Written as try and catch because the message is checked as well as the throw. ADD_FAILURE
    // covers the case where the save returns without raising.
    try {
        (void)place->WriteToDatabase();
        ADD_FAILURE() << "a negative parent id was taken";
    } catch (const Exception &e) {
        EXPECT_TRUE(
            e.Message().contains(QStringLiteral("Niepoprawny identyfikator rekordu nadrzędnego (country_id): -5")))
            << e.Message().toStdString();
    }
    EXPECT_EQ(toInt64(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM tt_places WHERE name = 'Inna Wieś'"))), 0);
}

// A place lies in one branch of the division and in a country: else it is refused with the levels
// named, and no list shows it.
TEST_F(TerritoryServer, APlaceOutsideOneBranchOfTheDivisionOrWithoutACountryIsRefused)
{
    // Adds a second country and, under Polska, a second branch: dolnośląskie, wrocławski, Kąty
    // Wrocławskie. Mixing these Ids with the fixture's gives a conflict at each level.
    const int czechia = Insert("INSERT INTO tt_countries (name, symbol) VALUES ('Czechy', 'CZ')");
    const int lowerSilesia =
        Insert(QStringLiteral("INSERT INTO tt_provinces (name, country_id) VALUES ('dolnośląskie', %1)").arg(Country));
    const int wroclaw = Insert(
        QStringLiteral("INSERT INTO tt_districts (name, province_id) VALUES ('wrocławski', %1)").arg(lowerSilesia));
    const int katy = Insert(
        QStringLiteral("INSERT INTO tt_boroughs (name, district_id) VALUES ('Kąty Wrocławskie', %1)").arg(wroclaw));
    // Writes the five parents in the order the server expects, always with the fixture's place
    // type. 0 stands for no parent at that level.
    const auto parents = [this](int aCountry, int aProvince, int aDistrict, int aBorough) {
        return QStringLiteral("[{\"FId\":%1},{\"FId\":%2},{\"FId\":%3},{\"FId\":%4},{\"FId\":%5}]")
            .arg(aCountry)
            .arg(aProvince)
            .arg(aDistrict)
            .arg(aBorough)
            .arg(PlaceType);
    };
    const QString noCountry = QStringLiteral("Miejscowość musi należeć do kraju");
    const QString noObject = QStringLiteral("Rekord nadrzędny (country_id) nie jest obiektem");
    // The first four rows break the chain at one level each, and the third shows that a level may
    // not be skipped: a district without its province is refused. Bare numbers in the array get
    // the other message, since each entry has to be an object with an "FId" or null.
    const struct
    {
        QString parents; // empty: no "fDatabaseItemProperties" at all
        QString refusal;
    } cases[] = {
        {parents(czechia, Province, 0, 0),
         QStringLiteral("Województwo \"małopolskie\" leży w kraju \"Polska\", a miejscowość ma kraj \"Czechy\".")},
        {parents(Country, Province, wroclaw, 0), QStringLiteral("Powiat \"wrocławski\" leży w województwie "
                                                                "\"dolnośląskie\", a miejscowość ma województwo "
                                                                "\"małopolskie\".")},
        {parents(Country, 0, District, 0),
         QStringLiteral("Powiat \"wielicki\" leży w województwie \"małopolskie\", a miejscowość nie ma województwa.")},
        {parents(Country, Province, District, katy), QStringLiteral("Gmina \"Kąty Wrocławskie\" leży w powiecie "
                                                                    "\"wrocławski\", a miejscowość ma powiat "
                                                                    "\"wielicki\".")},
        // Each form of no parent at all.
        {QString(), noCountry},
        {QStringLiteral("[]"), noCountry},
        {QStringLiteral("[null,null,null,null,null]"), noCountry},
        {QStringLiteral("[{},{},{},{},{}]"), noCountry},
        {parents(0, 0, 0, 0), noCountry},
        {QStringLiteral("[0,0,0,0,0]"), noObject},
        {QStringLiteral("[%1,%2,%3,%4,%5]").arg(Country).arg(Province).arg(District).arg(Borough).arg(PlaceType),
         noObject},
        // A branch without its country.
        {parents(0, Province, District, Borough), noCountry},
    };
    const auto listed = [this] {
        return toInt64(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM tt_places WHERE name = 'Nowa Wieś'")));
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.parents.toStdString());
        // An empty text in the table leaves the whole "fDatabaseItemProperties" key out, which is
        // not the same input as an empty array.
        const QString body =
            QStringLiteral("{\"FId\":0,\"fStringProperties\":[\"Nowa Wieś\",\"\",\"\",\"\"]%1}")
                .arg(c.parents.isEmpty() ? QString() : QStringLiteral(",\"fDatabaseItemProperties\":") + c.parents);
        const QByteArray reply = PostPlace(body.toUtf8());
        EXPECT_EQ(TRawConnection::Status(reply), 400) << reply.toStdString();
        const QString error =
            QJsonDocument::fromJson(TRawConnection::Body(reply)).object().value(QStringLiteral("error")).toString();
        // Only the beginning of the message is compared, so the server may add to it after the
        // given text.
        EXPECT_TRUE(error.startsWith(c.refusal)) << error.toStdString();
        EXPECT_EQ(listed(), 0);
    }

    // A stored place moved into another branch keeps its own.
    auto place = Create<TPlace>();
    ASSERT_TRUE(place->ReadFromDatabase(Place));
    // Changes the Id inside the place's borough and does not go through SetBorough, which would
    // have brought the matching district, province and country along. The place thus still names
    // district wielicki with a borough from wrocławski.
    place->Borough()->SetId(katy);
    try {
        (void)place->WriteToDatabase();
        ADD_FAILURE() << "a borough of another district was taken";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Gmina \"Kąty Wrocławskie\" leży w powiecie \"wrocławski\"")))
            << e.Message().toStdString();
    }
    // Read from the table, because the object in hand still carries the refused borough.
    EXPECT_EQ(toInt64(Db().scalar(QStringLiteral("SELECT borough_id FROM tt_places WHERE id = ?1"), {qint64(Place)})),
              Borough);

    // From the program, a place without a country is refused with the reason.
    auto countryless = Create<TPlace>();
    countryless->SetName(QStringLiteral("Nowa Wieś"));
    // A new place has country Id 0, which counts as no country. The save raises here and does not
    // answer False as it does for a missing privilege.
    EXPECT_THROW((void)countryless->WriteToDatabase(), Exception);
    EXPECT_EQ(listed(), 0);

    // In one branch it is stored, as under a province with no district or borough.
    EXPECT_EQ(TRawConnection::Status(
                  PostPlace(QStringLiteral("{\"FId\":0,\"fStringProperties\":[\"Nowa Wieś\",\"\",\"\",\"\"],"
                                           "\"fDatabaseItemProperties\":%1}")
                                .arg(parents(Country, lowerSilesia, 0, 0))
                                .toUtf8())),
              200);
    // One row for the one accepted post: a country and a province of that country are enough, and
    // the levels below may stay 0.
    EXPECT_EQ(listed(), 1);
}

} // namespace
