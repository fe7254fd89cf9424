// The address: its limits, its owner, its object JSON with the place and the geo point, the
// operations it does not have, and the address-type dictionary against the project's server.
#include "territory/model/Address.h"

#include "core/app/ProgramSeams.h"
#include "core/objects/GeoPoint.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/seam/Seam.h"
#include "server/methods/BasicParams.h"
#include "territory/model/TerritorialDivision.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using server::Fault;

// Derives from the plain gtest fixture, so these tests run without the server harness that
// AddressTypes uses. gtest builds a new fixture for each test, so the registration is repeated
// every time and has to precede the first Create.
class AddressRecord : public ::testing::Test
{
protected:
    AddressRecord() { RegisterAddressClasses(); }

    // The place and the address each have a geo point of their own, with latitudes 49.987 and
    // 49.9861, so a reader that mixes the two up is noticed. Altitude is left unset on purpose of
    // the null check in the read-back test.
    static std::unique_ptr<TAddress> Sample()
    {
        auto address = Create<TAddress>();
        address->SetStreet(QStringLiteral("ul. Daszyńskiego 12/4"));
        address->SetZipCode(QStringLiteral("32-020"));
        address->SetGuidId(QStringLiteral("{2B0F5C41-6D8E-4B57-9A8E-0C6A1D2E3F40}"));
        address->SetDateFrom(TDateTime(45000.0));
        address->SetNoCityOnPrint(true);
        address->Place()->SetId(7);
        address->Place()->SetName(QStringLiteral("Wieliczka"));
        address->Place()->Country()->SetSymbol(QStringLiteral("PL"));
        address->Place()->GeoPoint()->SetLatitude(Variant(49.987));
        address->AddressType()->SetId(TAddressType::MainAddressTypeId);
        address->AddressType()->SetName(QStringLiteral("Siedziba"));
        address->CompanyAddressOwnerType()->SetId(3);
        address->GeoPoint()->SetLatitude(Variant(49.9861));
        address->GeoPoint()->SetLongitude(Variant(20.0553));
        return address;
    }
};

TEST_F(AddressRecord, TextsAreCutToTheirLimits)
{
    const struct
    {
        int index;
        int limit; // 0: none
    } cases[] = {
        {TAddress::strStreet, 100},
        {TAddress::strZipCode, 10},
        {TAddress::strDescription, 0},
        {TAddress::strGuidId, 200},
    };
    auto address = Create<TAddress>();
    // 250 characters exceed the largest limit of 200, so each limited text has to be cut, while
    // the unlimited one has to keep all of them.
    const QString text(250, QLatin1Char('7'));
    for (const auto &c : cases) {
        address->SetStringProperty(c.index, text);
        // The start of the text is what survives: a zip code keeps its first 10 characters. The
        // index is streamed so that a failure names its property.
        EXPECT_EQ(address->GetStringProperty(c.index), c.limit > 0 ? text.left(c.limit) : text) << c.index;
    }
}

TEST_F(AddressRecord, AnOwnerGivesItsDataModuleAndNoOwnerKeepsTheDefault)
{
    // The cast gives the null pointer the owner's type, so this goes through the constructor that
    // takes an owner, the same one the second half uses with a real one.
    auto without = Create<TAddress>(static_cast<TDatabaseItem *>(nullptr));
    EXPECT_EQ(without->Owner(), nullptr);
    EXPECT_EQ(without->dmMain(), nullptr);
    EXPECT_FALSE(without->Changed());

    auto owner = Create<TPlace>();
    // Only a raw pointer is handed over, so the place stays with its unique_ptr. It is declared
    // first and therefore outlives the address that refers to it.
    auto owned = Create<TAddress>(owner.get());
    EXPECT_EQ(owned->Owner(), owner.get());
    EXPECT_EQ(owned->AddressType()->Kind(), bpkAddressType);
    EXPECT_EQ(owned->CompanyAddressOwnerType()->Kind(), bpkCompanyAddressOwnerType);
}

TEST_F(AddressRecord, AnAddressReadsBackWithItsPlaceAndGeoPoint)
{
    const std::unique_ptr<TAddress> sample = Sample();
    const std::unique_ptr<TAddress> read = TAddress::CreateFromJSON(sample->ToJsonStr());
    EXPECT_TRUE(read->IsEqual(sample.get()));
    EXPECT_EQ(read->Street(), QStringLiteral("ul. Daszyńskiego 12/4"));
    EXPECT_EQ(read->DateFrom(), TDateTime(45000.0));
    EXPECT_TRUE(read->NoCityOnPrint());
    EXPECT_EQ(read->Place()->Name(), QStringLiteral("Wieliczka"));
    EXPECT_EQ(read->Place()->Country()->Symbol(), QStringLiteral("PL"));
    // Compared exactly, not within a tolerance: the number has to survive the trip through text as
    // the same double.
    EXPECT_EQ(read->Place()->GeoPoint()->Latitude().AsDouble(), 49.987);
    EXPECT_EQ(read->AddressType()->Name(), QStringLiteral("Siedziba"));
    EXPECT_EQ(read->AddressType()->Kind(), bpkAddressType);
    EXPECT_EQ(read->CompanyAddressOwnerType()->Id(), 3);
    EXPECT_EQ(read->GeoPoint()->Longitude().AsDouble(), 20.0553);
    // Sample() never sets an altitude, and "not set" has to come back as null, not as 0.
    EXPECT_TRUE(read->GeoPoint()->Altitude().IsNull());

    // An empty place object (and no geo point) leave them empty; the rest is read as it stands.
    QJsonObject json = QJsonDocument::fromJson(sample->ToJsonStr().toUtf8()).object();
    // toArray() returns a copy, so the changed array has to be inserted into the object again or
    // the JSON would still hold the old place.
    QJsonArray items = json.value(QStringLiteral("fDatabaseItemProperties")).toArray();
    items[TAddress::itemPlace] = QJsonObject();
    json.insert(QStringLiteral("fDatabaseItemProperties"), items);
    // The geo point travels in this second array, so emptying it is what leaves the latitude null
    // below.
    json.insert(QStringLiteral("fPersistentProperties"), QJsonArray());
    const std::unique_ptr<TAddress> withoutPlace =
        TAddress::CreateFromJSON(QString::fromUtf8(QJsonDocument(json).toJson()));
    EXPECT_EQ(withoutPlace->Place()->Id(), 0);
    EXPECT_EQ(withoutPlace->Place()->Name(), QString());
    EXPECT_TRUE(withoutPlace->GeoPoint()->Latitude().IsNull());
    EXPECT_EQ(withoutPlace->ZipCode(), QStringLiteral("32-020"));

    // An object with an id but without its property arrays is refused with an exception; no
    // half-filled address is returned.
    EXPECT_ANY_THROW(TAddress::CreateFromJSON(QStringLiteral("{\"FId\":1}")));
}

TEST_F(AddressRecord, AnAddressIsStoredOnlyWithItsOwner)
{
    const std::unique_ptr<TAddress> address = Sample();
    try {
        static_cast<void>(address->WriteToDatabase());
        FAIL() << "no exception";
    } catch (const Exception &e) {
        // The handler takes the general Exception type, so the message text is what ties the
        // failure to this overload.
        EXPECT_EQ(e.Message(), QStringLiteral("No implementation for method WriteToDatabase(AOwner) in TDBAddress"));
    }
    // The overload with a result index, like the other calls below, answers False where the one
    // without arguments throws. Callers therefore have to check the result.
    int resultIndex = 0;
    EXPECT_FALSE(address->WriteToDatabase(resultIndex, QStringLiteral("{guid}")));
    EXPECT_FALSE(address->ReadFromDatabase(7));
    EXPECT_FALSE(address->DeleteFromDatabase(7, QStringLiteral("{guid}"), nullptr));
    EXPECT_FALSE(TAddress::UpdateGuid(7, QStringLiteral("{guid}"), nullptr));
}

// FSeams belongs to the derived class, so its guards are destroyed before the members of the base
// fixture, which they may still need while they are released.
class AddressTypes : public TServerGlobalsFixture
{
protected:
    AddressTypes()
    {
        RegisterAddressClasses();
        InstallServerSeams(FSeams, [] {});
    }

    // Entries stored under 39 are the ones TAddressTypeList reads back. The name is passed for
    // both text arguments, and the new entry's id is returned.
    qint64 PutType(const QString &aName) { return server::putBasicParam(Harness.Server(), 39, aName, aName, false); }
    // Writes the row by SQL, past the address class. The owner is the same fixed one each time;
    // only the type id, bound to ?1, differs.
    void PutAddressOfType(qint64 aType)
    {
        Harness.Server().database().query(
            QStringLiteral("INSERT INTO addresses (owner_class, owner_id, type_id) VALUES ('Person', 1, ?1)"), {aType});
    }

private:
    TSeamGuards FSeams;
};

TEST_F(AddressTypes, TheListIsReadEntryByEntryInTheOrderOfItsIds)
{
    PutType(QStringLiteral("Siedziba"));
    PutType(QStringLiteral("Korespondencyjny"));
    // An entry of another dictionary, stored under 47, must not turn up among the address types,
    // so the count below stays 2.
    server::putBasicParam(Harness.Server(), 47, QStringLiteral("Firma"), QStringLiteral("Firma"), false);
    auto list = Create<TAddressTypeList>();
    ASSERT_TRUE(list->ReadFromDatabase(0));
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->GetItem(0)->Name(), QStringLiteral("Siedziba"));
    EXPECT_EQ(list->GetItem(1)->Name(), QStringLiteral("Korespondencyjny"));
    EXPECT_EQ(list->GetItem(1)->Kind(), bpkAddressType);
    // The ids come in a single request, and the entries are then fetched one by one through
    // GetObject, which is the request the next fault breaks.
    EXPECT_EQ(Requests(QStringLiteral("GetIdList/dbo/ADMIN_CompanyAddressTypeGetAll/0")).size(), 1);

    // An entry that cannot be read stays an empty entry of the list.
    Harness.AddFault(Fault::respond("GET", "GetObject/Address.TAddressType/", 200, "OK", R"({"result":["{broken"]})"));
    ASSERT_TRUE(list->ReadFromDatabase(0));
    // The same list object is read a second time. A count of 2 and not 4 shows that reading
    // replaces the earlier entries.
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->GetItem(0)->Name(), QString());
    EXPECT_EQ(list->GetItem(1)->Name(), QStringLiteral("Korespondencyjny"));

    // A refused id list answers False and leaves the list empty.
    Harness.AddFault(Fault::respond("GET", "ADMIN_CompanyAddressTypeGetAll", 403, "Forbidden"));
    EXPECT_FALSE(list->ReadFromDatabase(0));
    EXPECT_EQ(list->Count(), 0);
}

TEST_F(AddressTypes, ATypeMayGoOnlyWhileNoAddressUsesIt)
{
    const qint64 used = PutType(QStringLiteral("Siedziba"));
    const qint64 unused = PutType(QStringLiteral("Oddział"));
    PutAddressOfType(used);
    PutAddressOfType(used);
    EXPECT_TRUE(TAddressType::CompanyAddressType_CanDel(static_cast<int>(unused), nullptr));
    EXPECT_FALSE(TAddressType::CompanyAddressType_CanDel(static_cast<int>(used), nullptr));

    // Answers below 0 allow it; an answer that is no number is an error.
    const struct
    {
        QByteArray body;
        bool allowed;
    } answers[] = {{R"({"result":["-1"]})", true}, {R"({"result":["1"]})", false}};
    // Each fault has to be added before the call it answers. The question is always about the
    // unused type, which the server itself allows, so the refusal for "1" comes from the answer
    // alone.
    for (const auto &a : answers) {
        Harness.AddFault(Fault::respond("POST", "StoredFunc", 200, "OK", a.body));
        EXPECT_EQ(TAddressType::CompanyAddressType_CanDel(static_cast<int>(unused), nullptr), a.allowed)
            << a.body.data();
    }
    // Text that is no number must not pass for either answer: the caller gets EConvertError and no
    // decision about the delete.
    Harness.AddFault(Fault::respond("POST", "StoredFunc", 200, "OK", R"({"result":["tak"]})"));
    EXPECT_THROW(static_cast<void>(TAddressType::CompanyAddressType_CanDel(static_cast<int>(unused), nullptr)),
                 EConvertError);
}

} // namespace
