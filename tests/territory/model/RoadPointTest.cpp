// Roads and road points: the road point's limits and positions, its object JSON read leniently,
// and both kinds against the project's server (objects, a holder's read that keeps its point when the
// server does not answer, dictionaries, the road count, privileges).
#include "territory/model/RoadPoint.h"

#include "core/app/Globals.h"
#include "core/app/ProgramSeams.h"
#include "core/dictionaries/BasicParam.h"
#include "core/objects/GeoPoint.h"
#include "platform/seam/Seam.h"
#include "platform/strings/StringList.h"
#include "server/methods/BasicParams.h"
#include "server/methods/Privileges.h"
#include "territory/model/DBClassesRoadPoint.h"
#include "territory/model/TerritorialDivision.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using server::Fault;
using server::toInt64;
using server::toText;

// Takes the latitude first, as the tests write positions, while CreateAt expects the longitude
// first. The swap happens only here, so a change in the order of CreateAt's parameters has to be
// followed in this one call.
std::unique_ptr<TRoadPoint> RoadPointAt(const Variant &aLatitude, const Variant &aLongitude,
                                        const Variant &aAltitude = Variant::Null())
{
    return TRoadPoint::CreateAt(aLongitude, aLatitude, aAltitude);
}

// GoogleTest builds a new fixture for each test, so both registrations are repeated within one
// process and have to stand being called again.
class RoadPoints : public ::testing::Test
{
protected:
    RoadPoints()
    {
        RegisterTerritorialDivisionClasses();
        RegisterRoadPointClasses();
    }

    static std::unique_ptr<TRoadPoint> At(const Variant &aLatitude, const Variant &aLongitude,
                                          const Variant &aAltitude = Variant::Null())
    {
        return RoadPointAt(aLatitude, aLongitude, aAltitude);
    }
};

QStringList Lines(const TStringList &aList)
{
    QStringList lines;
    for (int i = 0; i < aList.Count(); ++i)
        lines.append(aList.Strings(i));
    return lines;
}

// Gives -1 when the entry carries no TBasicParam, a null object included. This keeps it apart from
// 0, which is a real answer for the "_brak" entry.
int EntryId(const TStringList &aList, int aIndex)
{
    const auto *entry = dynamic_cast<const TBasicParam *>(aList.Objects(aIndex));
    return entry ? entry->Id() : -1;
}

} // namespace

TEST_F(RoadPoints, ANewRoadPointAndItsTextLimits)
{
    const std::unique_ptr<TRoadPoint> point = Create<TRoadPoint>();
    // The default adjustment is 1, not 0, and setting it on a new point does not count as a
    // change. Clear() returns to the same state: adjustment 1 and the change flag down.
    EXPECT_EQ(point->TimeZoneAdjustment(), 1);
    EXPECT_FALSE(point->Changed());
    EXPECT_EQ(point->RoadPointType()->Kind(), bpkRoadPointType);
    EXPECT_EQ(TRoadPoint::StaticClass().QualifiedName(), "RoadPoint.TRoadPoint");
    EXPECT_EQ(TRoad::StaticClass().QualifiedName(), "RoadPoint.TRoad");

    // 700 characters exceed each limit checked here, so the sizes below are the limits themselves:
    // the setters cut longer text without an error. The import key is the exception and keeps all
    // 700.
    const QString text(700, QLatin1Char('x'));
    point->SetName(text);
    point->SetDescription(text);
    point->SetDBFImportKey(text);
    EXPECT_EQ(point->Name().size(), 50);
    EXPECT_EQ(point->Description().size(), 500);
    EXPECT_EQ(point->DBFImportKey().size(), 700);
    EXPECT_TRUE(point->Changed());
    point->Clear();
    EXPECT_EQ(point->TimeZoneAdjustment(), 1);
    EXPECT_FALSE(point->Changed());
    EXPECT_TRUE(point->Name().isEmpty());

    const std::unique_ptr<TRoad> road = Create<TRoad>();
    road->SetNo(text);
    road->SetName(text);
    road->SetDescription(text);
    EXPECT_EQ(road->No().size(), 8);
    EXPECT_EQ(road->Name().size(), 30);
    EXPECT_EQ(road->Description().size(), 400);
    EXPECT_EQ(road->RoadCategory()->Kind(), bpkRoadCategory);
    EXPECT_EQ(road->RoadType()->Kind(), bpkRoadType);
}

TEST_F(RoadPoints, NoLocalizationAndEqualLocalization)
{
    const Variant null = Variant::Null();
    struct TNoCase
    {
        Variant Latitude, Longitude;
        bool No;
    };
    // A zero counts as missing just like null, and one such coordinate is enough, also when it is
    // the text "0". A point exactly on the equator or on the zero meridian therefore counts as
    // having no position.
    const TNoCase noCases[] = {
        {0.0, 20.0, true},
        {null, null, true},
        {50.06, 19.94, false},
        {50.06, null, true},
        {Variant("50.06"), Variant("0"), true},
        {Variant("50.06"), Variant("19.94"), false},
    };
    for (const TNoCase &c : noCases)
        EXPECT_EQ(At(c.Latitude, c.Longitude)->NoLocalization(), c.No)
            << c.Latitude.AsString().toStdString() << " " << c.Longitude.AsString().toStdString();

    struct TEqualCase
    {
        Variant LatitudeA, LongitudeA, AltitudeA, LatitudeB, LongitudeB, AltitudeB;
        bool Equal;
    };
    // Altitude takes no part in the comparison: 200 and 210 over the same spot are equal. Two
    // points without any position are equal too, while a point with half a position differs from
    // one with both coordinates.
    const TEqualCase equalCases[] = {
        {null, null, null, null, null, null, true},
        {50.06, 19.94, null, null, null, null, false},
        {50.06, 19.94, null, 50.06, 19.95, null, false},
        {50.06, 19.94, 200.0, 50.06, 19.94, 210.0, true},
        // Read back from object JSON the coordinates are texts: compared as the same values.
        {Variant("50.06"), Variant("19.94"), null, 50.06, 19.94, null, true},
        {50.06, null, null, 50.06, 19.94, null, false},
    };
    for (const TEqualCase &c : equalCases) {
        const auto a = At(c.LatitudeA, c.LongitudeA, c.AltitudeA);
        const auto b = At(c.LatitudeB, c.LongitudeB, c.AltitudeB);
        EXPECT_EQ(a->IsEqualLocalization(b.get()), c.Equal);
        // Checked from both sides, because a null or a text may stand in either operand and the
        // result must not depend on which point is asked.
        EXPECT_EQ(b->IsEqualLocalization(a.get()), c.Equal);
    }
    EXPECT_FALSE(At(50.06, 19.94)->IsEqualLocalization(nullptr));

    // SetLocalization copies the Variant coordinates only.
    const auto source = At(50.06, 19.94, 210.0);
    const auto target = Create<TRoadPoint>();
    target->SetLocalization(source.get());
    // The altitude needs its own check, since IsEqualLocalization would pass without it.
    EXPECT_EQ(target->Altitude(), Variant(210.0));
    EXPECT_TRUE(target->IsEqualLocalization(source.get()));
    EXPECT_TRUE(target->GeoPoint()->Latitude().IsNull());
}

// A road point holds its position twice, as Variant coordinates and as an owned TGeoPoint.
// SetGeoPoint updates both, SetLocalization only the Variants, and a change made through
// GeoPoint() only the owned point. Code that moves a point has to know which of the two its reader
// uses.
TEST_F(RoadPoints, TheGeoPointSetterCopiesWhileAChangeInPlaceLeavesTheVariants)
{
    const std::unique_ptr<TRoadPoint> point = Create<TRoadPoint>();
    std::unique_ptr<TGeoPoint> geo = Create<TGeoPoint>();
    geo->SetLatitude(52.229676);
    geo->SetLongitude(21.012229);
    point->SetGeoPoint(geo.get());
    EXPECT_TRUE(point->Changed());
    EXPECT_EQ(point->Latitude(), Variant(52.229676));
    EXPECT_EQ(point->Longitude(), Variant(21.012229));
    // The point keeps its own TGeoPoint and takes over the values only, so the caller still owns
    // geo and may destroy it.
    EXPECT_NE(point->GeoPoint(), geo.get());
    EXPECT_TRUE(point->GeoPoint()->IsEqual(geo.get()));

    // The same values again: no change.
    point->SetChanged(false);
    point->SetGeoPoint(geo.get());
    EXPECT_FALSE(point->Changed());

    // The map moves the owned point itself: the Variant coordinates stay.
    point->GeoPoint()->SetLatitude(50.0);
    point->GeoPoint()->SetLongitude(19.0);
    EXPECT_EQ(point->Latitude(), Variant(52.229676));
    EXPECT_EQ(point->Longitude(), Variant(21.012229));
    // The owned point does not report back to its road point: a position changed this way leaves
    // Changed() false, and code that relies on the flag will not notice the move.
    EXPECT_FALSE(point->Changed());
}

TEST_F(RoadPoints, ObjectJsonReadsBackAndBrokenSubItemsStayCleared)
{
    const std::unique_ptr<TRoadPoint> point = At(52.5, 21.0, 100.0);
    point->SetId(17);
    point->SetName(QStringLiteral("Plac Defilad"));
    point->SetDBFImportKey(QStringLiteral("K-1"));
    point->RoadPointType()->SetId(8);
    point->RoadPointType()->SetName(QStringLiteral("Parking"));
    point->Road()->SetNo(QStringLiteral("DK7"));
    point->Road()->RoadCategory()->SetName(QStringLiteral("Krajowa"));
    point->Place()->SetName(QStringLiteral("Warszawa"));
    // Set on the owned point itself, because that is the value fPersistentProperties carries: with
    // that key broken below, this latitude reads as null.
    point->GeoPoint()->SetLatitude(52.5);
    const QString text = point->ToJsonStr();

    const std::unique_ptr<TRoadPoint> read = TRoadPoint::CreateFromJSON(text);
    EXPECT_EQ(read->Id(), 17);
    EXPECT_EQ(read->Name(), "Plac Defilad");
    EXPECT_EQ(read->DBFImportKey(), "K-1");
    EXPECT_EQ(read->RoadPointType()->Name(), "Parking");
    EXPECT_EQ(read->RoadPointType()->Kind(), bpkRoadPointType);
    EXPECT_EQ(read->Road()->No(), "DK7");
    EXPECT_EQ(read->Road()->RoadCategory()->Name(), "Krajowa");
    EXPECT_EQ(read->Place()->Name(), "Warszawa");
    EXPECT_EQ(read->GeoPoint()->Latitude(), Variant(52.5));
    EXPECT_FALSE(read->NoLocalization());

    // Each sub-item of the wrong shape is left cleared; the rest is read.
    const QJsonObject whole = QJsonDocument::fromJson(text.toUtf8()).object();
    // fDatabaseItemProperties carries sub-items such as the type and the place,
    // fPersistentProperties the geo point. The rows replace them with a text, a null, a number,
    // and arrays whose elements are of the wrong kind, among them an object with a text as its id.
    const std::vector<std::pair<const char *, QJsonValue>> broken = {
        {"fDatabaseItemProperties", QJsonValue(QStringLiteral("x"))},
        {"fDatabaseItemProperties", QJsonArray{1, QJsonArray{}, QJsonObject{{"FId", "x"}}}},
        {"fDatabaseItemProperties", QJsonValue()},
        {"fPersistentProperties", QJsonArray{QStringLiteral("52")}},
        {"fPersistentProperties", QJsonValue(7)},
    };
    for (const auto &[key, value] : broken) {
        QJsonObject json = whole;
        // insert() replaces the value under an existing key, so the rest of the JSON stays as
        // written and whatever is lost comes from this one value.
        json.insert(QLatin1String(key), value);
        std::unique_ptr<TRoadPoint> lenient;
        ASSERT_NO_THROW(
            lenient = TRoadPoint::CreateFromJSON(QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact))))
            << key;
        EXPECT_EQ(lenient->Name(), "Plac Defilad");
        if (QLatin1String(key) == QLatin1String("fPersistentProperties")) {
            EXPECT_TRUE(lenient->GeoPoint()->Latitude().IsNull());
        } else {
            EXPECT_TRUE(lenient->RoadPointType()->Name().isEmpty());
            EXPECT_TRUE(lenient->Place()->Name().isEmpty());
        }
    }
    // The leniency ends at the sub-items: text whose outermost value is not an object throws
    // instead of giving a cleared point.
    EXPECT_ANY_THROW(TRoadPoint::CreateFromJSON(QStringLiteral("[1,2]")));
}

TEST_F(RoadPoints, TheUserInterfaceOperationsRefuse)
{
    const std::unique_ptr<TRoadPoint> point = Create<TRoadPoint>();
    EXPECT_ANY_THROW(point->UserEdit({}, -1, -1));
    EXPECT_ANY_THROW(point->UserInsert({}, -1, -1));
    const std::unique_ptr<TRoad> road = Create<TRoad>();
    EXPECT_ANY_THROW(road->UserEdit({}, -1, -1));
    // Unlike the calls above, this one does not throw. It answers 0, which cannot be confused with
    // a written road, whose id is greater than 0.
    EXPECT_EQ(TRoad::IdFromNo(QStringLiteral("DK7"), nullptr), 0);
}

namespace {

// Against the server: roads and road points in its tables, the harness's user logged in.
class RoadPointServer : public TServerGlobalsFixture
{
protected:
    RoadPointServer()
    {
        RegisterTerritorialDivisionClasses();
        RegisterRoadPointClasses();
        // Without a privilege the server refuses to write or delete road points, so the tests that
        // store something depend on this grant.
        server::grantPrivileges(Db(), Harness.UserId(), {server::SettingsTag});
        InstallServerSeams(FSeams, [] {});
        CreatePlaceList();
        Place = Insert("INSERT INTO tt_places (name, symbol, zip_code, latitude, longitude)"
                       " VALUES ('Wieliczka', '0950345', '32-020', 49.987, 20.065)");
        // The ids are taken from the server's answer and kept, so the tests can set them on roads
        // and compare with them without relying on fixed numbers.
        Category = static_cast<int>(server::putBasicParam(Harness.Server(), 14, QStringLiteral("Krajowa"),
                                                          QStringLiteral("Droga krajowa"), true));
        RoadType = static_cast<int>(server::putBasicParam(Harness.Server(), 18, QStringLiteral("Dwujezdniowa"),
                                                          QStringLiteral("Dwie jezdnie"), true));
    }

    server::Database &Db() { return Harness.Server().database(); }
    // lastInsertId() refers to the latest insert, so it has to be read right after the query, with
    // no other insert in between.
    int Insert(const char *aSql)
    {
        Db().query(QString::fromUtf8(aSql));
        return static_cast<int>(Db().lastInsertId());
    }

    int Place = 0, Category = 0, RoadType = 0;

private:
    // Members of a derived class are destroyed before its base, so the guards go while the
    // inherited Harness still exists. Moving them into a base class or an outer scope would change
    // that order.
    TSeamGuards FSeams;
};

} // namespace

TEST_F(RoadPointServer, ARoadPointIsWrittenAndReadBackWithItsTypeRoadPlaceAndPosition)
{
    // The road is written first because the point refers to it by id, and WriteToDatabase is what
    // gives the road that id.
    const std::unique_ptr<TRoad> road = Create<TRoad>();
    road->SetNo(QStringLiteral("DK4"));
    road->SetName(QStringLiteral("Kraków - Tarnów"));
    road->RoadCategory()->SetId(Category);
    road->RoadType()->SetId(RoadType);
    ASSERT_TRUE(road->WriteToDatabase());
    ASSERT_GT(road->Id(), 0);

    const std::unique_ptr<TRoadPoint> point = RoadPointAt(49.9871, 20.0612, 230.0);
    point->SetName(QStringLiteral("Wieliczka Rynek"));
    // Only ids are set for the type, the road and the place. The names checked after reading are
    // therefore filled in from the server's tables, not carried over from this object.
    point->SetRoadPointType_ID(1);
    point->SetRoad_ID(road->Id());
    point->SetPlace_ID(Place);
    point->SetRoadKm(12);
    ASSERT_TRUE(point->WriteToDatabase());
    ASSERT_GT(point->Id(), 0);
    EXPECT_EQ(server::toInt64(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM tt_road_points"))), 1);

    // Reading into a new object makes sure that each value found below came from the database and
    // not from the point that was written.
    const std::unique_ptr<TRoadPoint> read = Create<TRoadPoint>();
    ASSERT_TRUE(read->ReadFromDatabase(point->Id()));
    EXPECT_EQ(read->Name(), "Wieliczka Rynek");
    EXPECT_EQ(read->RoadKm(), 12);
    EXPECT_EQ(read->TimeZoneAdjustment(), 1);
    EXPECT_EQ(read->RoadPointType()->Name(), "Przystanek autobusowy");
    EXPECT_EQ(read->Road()->No(), "DK4");
    EXPECT_EQ(read->Road()->RoadCategory()->Name(), "Krajowa");
    EXPECT_EQ(read->Place()->Name(), "Wieliczka");
    // Reading fills the owned geo point as well as the Variant coordinates, so both forms of the
    // position agree after a read.
    EXPECT_EQ(read->GeoPoint()->Latitude(), Variant(49.9871));
    EXPECT_EQ(read->GeoPoint()->Altitude(), Variant(230.0));
    EXPECT_TRUE(read->IsEqualLocalization(point.get()));

    // A write changes the stored row; the delete removes it, and a road still named stays.
    read->SetDescription(QStringLiteral("przy rynku"));
    ASSERT_TRUE(read->WriteToDatabase());
    EXPECT_EQ(toText(Db().scalar(QStringLiteral("SELECT description FROM tt_road_points"))), "przy rynku");
    // Deleting is refused while a road point still names the road, succeeds once that point is
    // gone, and gives false again when there is no row left to delete. Roads therefore have to be
    // removed after their points.
    EXPECT_FALSE(road->DeleteFromDatabase(road->Id(), nullptr));
    EXPECT_TRUE(read->DeleteFromDatabase(read->Id(), nullptr));
    EXPECT_TRUE(road->DeleteFromDatabase(road->Id(), nullptr));
    EXPECT_FALSE(road->DeleteFromDatabase(road->Id(), nullptr));
}

// ReadFromDatabase returns true for an id without a row and for a failed request alike, and leaves
// the object cleared. A caller cannot tell from the result whether a point was found;
// ReadStoredFromDatabase makes that difference.
TEST_F(RoadPointServer, AMissingOrUnreadableRoadPointReadsTrueAndCleared)
{
    const std::unique_ptr<TRoadPoint> point = RoadPointAt(50.0, 20.0);
    point->SetName(QStringLiteral("stary"));
    EXPECT_TRUE(point->ReadFromDatabase(4242));
    EXPECT_TRUE(point->Name().isEmpty());
    EXPECT_TRUE(point->NoLocalization());
    EXPECT_EQ(point->TimeZoneAdjustment(), 1);

    Harness.AddFault(Fault::respond("GET", "GetObject/RoadPoint.TRoadPoint/5", 500, "Internal Server Error"));
    // The first read has emptied the name, so it is set again to show that the failed request
    // clears it too.
    point->SetName(QStringLiteral("stary"));
    EXPECT_TRUE(point->ReadFromDatabase(5));
    EXPECT_TRUE(point->Name().isEmpty());
}

// ReadStoredFromDatabase returns false and leaves the held object as it was unless a stored point
// really arrived. It suits an object whose present values must survive a failed read, where
// ReadFromDatabase would clear them.
TEST_F(RoadPointServer, AHolderTakesOnlyAPointTheServerAnswered)
{
    const std::unique_ptr<TRoadPoint> stored = RoadPointAt(49.9871, 20.0612);
    stored->SetName(QStringLiteral("Zajezdnia"));
    stored->SetRoadPointType_ID(8);
    ASSERT_TRUE(stored->WriteToDatabase());

    const std::unique_ptr<TRoadPoint> held = RoadPointAt(50.0, 20.0);
    held->SetName(QStringLiteral("dotychczasowy"));
    // The name, the id and the position are checked together after each failure, so an object that
    // was only partly overwritten would show.
    held->SetId(77);
    // A missing point, an unreadable one and no id at all: the held point stays whole.
    Harness.AddFault(Fault::respond("GET",
                                    QStringLiteral("GetObject/RoadPoint.TRoadPoint/%1").arg(stored->Id()).toUtf8(), 500,
                                    "Internal Server Error"));
    // 4242 has no row, the stored id has one but its request is answered with 500, and 0 asks for
    // nothing.
    for (const int id : {4242, stored->Id(), 0}) {
        EXPECT_FALSE(held->ReadStoredFromDatabase(id)) << id;
        EXPECT_EQ(held->Name(), QStringLiteral("dotychczasowy")) << id;
        EXPECT_EQ(held->Id(), 77) << id;
        EXPECT_FALSE(held->NoLocalization()) << id;
    }
    // With the fault gone the very id that failed now succeeds, which shows that the refusal came
    // from the server's answer and not from the stored row.
    Harness.Server().faults().clear();
    ASSERT_TRUE(held->ReadStoredFromDatabase(stored->Id()));
    EXPECT_EQ(held->Id(), stored->Id());
    EXPECT_EQ(held->Name(), QStringLiteral("Zajezdnia"));
    EXPECT_TRUE(held->IsEqualLocalization(stored.get()));
}

TEST_F(RoadPointServer, DictionariesFromTheServerAndARefusedOneEmpty)
{
    TStringList types;
    TRoadPoint::RoadPointTypes(types, nullptr, false);
    // The flag decides whether two further types are listed: 8 entries without them, 10 with them.
    // "_wybierz" takes index 0, so the loop over the ids starts at 1.
    ASSERT_EQ(types.Count(), 8);
    EXPECT_EQ(types.Strings(0), "_wybierz");
    QList<int> ids;
    for (int i = 1; i < types.Count(); ++i)
        ids.append(EntryId(types, i));
    EXPECT_EQ(ids, (QList<int>{1, 2, 3, 4, 5, 6, 9}));
    // The same list is passed again and ends with 10 entries, not 18: the call replaces the
    // content and does not append to it.
    TRoadPoint::RoadPointTypes(types, nullptr, true);
    EXPECT_EQ(types.Count(), 10);
    EXPECT_EQ(types.Strings(8), "Parking");

    TStringList categories;
    TRoad::RoadCategories(categories, nullptr);
    // Categories are shown as name and description joined by " - ", after a leading "_brak" entry
    // with id 0. Road types have no such leading entry, so index 0 is already a real type there.
    EXPECT_EQ(Lines(categories), (QStringList{"_brak", "Krajowa - Droga krajowa"}));
    EXPECT_EQ(EntryId(categories, 0), 0);
    EXPECT_EQ(EntryId(categories, 1), Category);
    TStringList roadTypes;
    TRoad::RoadTypes(roadTypes, nullptr);
    EXPECT_EQ(Lines(roadTypes), (QStringList{"Dwujezdniowa - Dwie jezdnie"}));

    // Refused by the server: categories empty, road-point types only "_wybierz".
    for (const char *procedure : {"TT_RoadCategorySelectAllOrderById", "TT_RoadPointTypeSelectAllOrderById"}) {
        Fault refusal = Fault::respond("POST", "GetDataSet", 500, "Internal Server Error");
        // Both dictionaries are fetched by the same POST to GetDataSet and differ only in the
        // procedure named in the body. Without this condition either fault could answer the other
        // request.
        refusal.bodyContains = procedure;
        Harness.AddFault(refusal);
    }
    // The lists still hold the entries from above, so the results also show that a refused request
    // removes old content and does not leave it standing.
    TRoad::RoadCategories(categories, nullptr);
    EXPECT_EQ(categories.Count(), 0);
    TRoadPoint::RoadPointTypes(types, nullptr, true);
    EXPECT_EQ(Lines(types), (QStringList{"_wybierz"}));
}

TEST_F(RoadPointServer, TheRoadCountFollowsTheSearch)
{
    for (const char *no : {"DK4", "DK7", "DW719"}) {
        const std::unique_ptr<TRoad> road = Create<TRoad>();
        road->SetNo(QString::fromLatin1(no));
        // The name repeats the number, so "DK" finds DK4 and DK7 whether the search looks at the
        // number or at the name, and passes over DW719. An empty search counts all three.
        road->SetName(QStringLiteral("droga ") + QString::fromLatin1(no));
        ASSERT_TRUE(road->WriteToDatabase());
    }
    EXPECT_EQ(TDBRoadActions::Count(nullptr, QString(), QString()), 3);
    EXPECT_EQ(TDBRoadActions::Count(nullptr, QStringLiteral("DK"), QString()), 2);
    EXPECT_EQ(TDBRoadActions::Count(nullptr, QStringLiteral("nic"), QString()), 0);
}

TEST_F(RoadPointServer, OnlyTheHoldersOfSettingsOrCompaniesWriteAndDelete)
{
    const std::unique_ptr<TRoadPoint> point = RoadPointAt(50.0, 20.0);
    point->SetName(QStringLiteral("Parking"));
    ASSERT_TRUE(point->WriteToDatabase());
    const int id = point->Id();

    // The user stays logged in. The refusals that follow show that the server looks at the
    // privileges as they are at the time of the request, not as they were at login.
    Db().query(QStringLiteral("DELETE FROM privileges"));
    point->SetName(QStringLiteral("Parking nowy"));
    // A refused write does not undo the change in memory: point still carries the new name, while
    // the separate read below finds the old one in the database. Reading needs neither privilege.
    EXPECT_FALSE(point->WriteToDatabase());
    EXPECT_FALSE(point->DeleteFromDatabase(id, nullptr));
    const std::unique_ptr<TRoadPoint> read = Create<TRoadPoint>();
    ASSERT_TRUE(read->ReadFromDatabase(id));
    EXPECT_EQ(read->Name(), "Parking");

    // The companies privilege alone is enough here, as the settings privilege was before. The
    // object from the refused write can be written again without setting its values anew.
    server::grantPrivileges(Db(), Harness.UserId(), {server::CompaniesTag});
    EXPECT_TRUE(point->WriteToDatabase());
    EXPECT_TRUE(point->DeleteFromDatabase(id, nullptr));
}
