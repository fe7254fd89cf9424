// Vehicles with their services, documents and files: the model's own rules, then the vehicle
// against the project's server over real sockets: saved in one "SetBus", read back with its lists
// and files, changed, deleted; the vehicle-type rules; the delete check, the count and the
// uniqueness answers the server computes from its stored vehicles.
#include "companies/model/BasicBusses.h"
#include "companies/model/BasicBussesObjectFromJSON.h"
#include "companies/model/BusTypeXBusDoc.h"
#include "companies/model/Companies.h"
#include "companies/model/DBClassesBasicBus.h"
#include "core/app/ProgramSeams.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/dictionaries/BasicParam.h"
#include "core/objects/ClassRegistry.h"
#include "core/objects/DataModuleCalls.h"
#include "core/rest/ServerContext.h"
#include "core/util/StoredProcParamText.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/seam/Seam.h"
#include "server/methods/FileTransfer.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "territory/model/RoadPoint.h"
#include "territory/model/TerritorialDivision.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using server::Fault;

// Midnight of the given day. The tests compare whole date values, so a time part would make two
// equal days differ.
TDateTime BusDay(int aYear, int aMonth, int aDay)
{
    return TDateTime::FromQDateTime(QDateTime(QDate(aYear, aMonth, aDay), QTime(0, 0)));
}

// ---------------------------------------------------------------------------------------------
// the model alone

class BusModel : public ::testing::Test
{
protected:
    // Registers the classes a vehicle is built from, with no server behind them. The constructor
    // runs for each test, so the registrations have to bear being repeated within one process.
    BusModel()
    {
        RegisterTerritorialDivisionClasses();
        RegisterRoadPointClasses();
        RegisterFileAttachmentClasses();
        RegisterBasicBussesClasses();
    }
};

// Clear empties the vehicle but keeps its type, because RequeryParam is made from it: type 6 gives
// "6". A cleared vehicle also counts as unchanged, even though it was marked changed just before.
TEST_F(BusModel, ClearKeepsTheTypeAndTheTypeNamesEndAtEight)
{
    std::unique_ptr<TBasicBus> bus = Create<TBasicBus>();
    bus->SetBusType(6);
    bus->SetBusNumber(QStringLiteral("H-12"));
    bus->SetCurrentMilage(12345);
    bus->BusServices()->Add(Create<TBusService>(static_cast<TDatabaseItem *>(bus.get())));
    bus->SetChanged(true);
    bus->Clear();
    EXPECT_EQ(bus->BusType(), 6);
    EXPECT_EQ(bus->RequeryParam(), QStringLiteral("6"));
    EXPECT_TRUE(bus->BusNumber().isEmpty());
    EXPECT_EQ(bus->CurrentMilage(), 0);
    EXPECT_EQ(bus->BusServices()->Count(), 0);
    EXPECT_FALSE(bus->Changed());
    EXPECT_FALSE(bus->CanCopy());

    // The position in the list is the type, so the names run from 1 to 8 and the entries at 0 and
    // 9 check the types just outside that range.
    const QStringList names = {QString(),
                               QStringLiteral("Autobusy"),
                               QStringLiteral("Taksówki"),
                               QStringLiteral("Inne pojazdy"),
                               QStringLiteral("Ciężarówki"),
                               QStringLiteral("Pojazdy OSK"),
                               QStringLiteral("Pojazdy holowane"),
                               QStringLiteral("Pojazdy"),
                               QStringLiteral("Pojazdy oś. rehabilitacji"),
                               QString()};
    for (int type = 0; type < names.size(); ++type)
        EXPECT_EQ(TBasicBus::VehiclesTypeName(type), names.at(type)) << type;
    // A negative type must give an empty name as well and not reach outside a table.
    EXPECT_TRUE(TBasicBus::VehiclesTypeName(-1).isEmpty());
}

// Rules are plain ids in one list. A positive id hides the document type of that number, and a
// negative one switches a part of the editor off, except -4, which switches the make-and-model
// field on. A part without a rule keeps its default.
TEST_F(BusModel, TypeRulesSwitchPartsOffAndMinusFourOn)
{
    std::unique_ptr<TBusTypeXBusDocTypeMgr> rules = Create<TBusTypeXBusDocTypeMgr>();
    // An empty list shows everything but the make-and-model memo.
    EXPECT_TRUE(rules->IsDocTypeVisible(12));
    EXPECT_TRUE(rules->IsCombustionStdVisible());
    EXPECT_TRUE(rules->IsTicketRegisterVisible());
    EXPECT_TRUE(rules->IsBucPCVisible());
    EXPECT_TRUE(rules->IsTabDocsVisible());
    EXPECT_TRUE(rules->IsTabServiceVisible());
    EXPECT_TRUE(rules->IsXXXResVisible());
    EXPECT_FALSE(rules->IsBrandVisible());

    for (const int id : {12, -1, -2, -3, -4, -10, -11, -100})
        rules->AddDocType(id);
    EXPECT_FALSE(rules->IsDocTypeVisible(12));
    // 13 is not in the list, so it stays visible: a rule touches its own document type and no
    // other.
    EXPECT_TRUE(rules->IsDocTypeVisible(13));
    EXPECT_FALSE(rules->IsCombustionStdVisible());
    EXPECT_FALSE(rules->IsTicketRegisterVisible());
    EXPECT_FALSE(rules->IsBucPCVisible());
    EXPECT_FALSE(rules->IsTabDocsVisible());
    EXPECT_FALSE(rules->IsTabServiceVisible());
    EXPECT_FALSE(rules->IsXXXResVisible());
    EXPECT_TRUE(rules->IsBrandVisible());
}

// Runs through the lists without a server: finding a service by type, taking the vehicle's mileage
// over into new entries, and the two ways in which a deleted file leaves its document.
TEST_F(BusModel, ListsAttachmentsAndTheMileageOfNewEntries)
{
    std::unique_ptr<TBasicBus> bus = Create<TBasicBus>();
    EXPECT_EQ(bus->BusServices()->GetFirstBusServiceByTypeId(1), nullptr);
    // Has to be set before the entries are made: Init copies the mileage from the vehicle they
    // belong to, 120500 here.
    bus->SetCurrentMilage(120500);
    // The type searched for sits at positions 1 and 2 but not at 0, so the search below proves
    // both that it skips another type and that it stops at the first match.
    for (const int type : {4, 1, 1}) {
        std::unique_ptr<TBusService> service = Create<TBusService>(static_cast<TDatabaseItem *>(bus.get()));
        service->Init();
        service->SetBusServiceType_ID(type);
        bus->BusServices()->Add(std::move(service));
    }
    EXPECT_EQ(bus->BusServices()->GetFirstBusServiceByTypeId(1), bus->BusServices()->Service(1));
    EXPECT_EQ(bus->BusServices()->Service(0)->CurrentMilage(), 120500);

    std::unique_ptr<TBusDocument> document = Create<TBusDocument>(static_cast<TDatabaseItem *>(bus.get()));
    document->Init();
    EXPECT_EQ(document->CurrentMilage(), 120500);
    TFileAttachment *fresh = document->AddFileAttachment(QStringLiteral("/tmp/nowy.pdf"));
    EXPECT_EQ(fresh->RefType(), TBusDocument::AttachmentRefType);
    TFileAttachment *stored = document->AddFileAttachment(QStringLiteral("/tmp/stary.pdf"));
    // An id is what marks a file as stored. The first file has none, and that difference alone
    // decides how DeleteItem treats the two.
    stored->SetId(41);
    TBusDocumentFileAttachmentManager manager(document.get());
    ASSERT_EQ(manager.Count(), 2);
    // With the fresh file gone, the stored one moves up to position 0, which is why the next call
    // deletes position 0 again.
    manager.DeleteItem(0);
    ASSERT_EQ(manager.Count(), 1) << "a file never stored leaves the list at once";
    manager.DeleteItem(0);
    ASSERT_EQ(manager.Count(), 1) << "a stored file stays, marked deleted";
    EXPECT_TRUE(manager.GetItem(0)->Deleted());
    // ClearDeleted is the step that finally drops marked entries. Until then they stay in the
    // list, so that a save can still tell the server about them.
    document->ClearDeleted();
    EXPECT_EQ(document->FileAttachmentCount(), 0);

    bus->BusServices()->Service(2)->SetDeleted(true);
    bus->BusDocuments()->Add(std::move(document));
    bus->Document(0)->SetDeleted(true);
    // Clearing the vehicle reaches both of its lists: of three services the marked one goes, and
    // the single document goes too.
    bus->ClearDeleted();
    EXPECT_EQ(bus->BusServices()->Count(), 2);
    EXPECT_EQ(bus->BusDocuments()->Count(), 0);
}

// Fixes the shape of the text that a save sends: which members it has, which files it leaves out,
// and the exact bytes.
TEST_F(BusModel, TheSaveBodyCarriesEmptyListsAndTheDocumentsFiles)
{
    std::unique_ptr<TBasicBus> bus = Create<TBasicBus>();
    bus->SetBusType(1);
    QJsonObject body = QJsonDocument::fromJson(TBasicBusObjectFromJSON::BusSaveJSON(*bus).toUtf8()).object();
    // QJsonObject returns its keys sorted, so the expected names are listed alphabetically.
    EXPECT_EQ(body.keys(),
              (QStringList{QStringLiteral("Bus"), QStringLiteral("Documents"), QStringLiteral("Services")}));
    // An empty list has to be sent as an empty array. A member left out would read as undefined
    // here and not equal QJsonArray().
    EXPECT_EQ(body.value(QStringLiteral("Documents")), QJsonArray());
    EXPECT_EQ(body.value(QStringLiteral("Services")), QJsonArray());
    EXPECT_TRUE(body.value(QStringLiteral("Bus")).toObject().value(QStringLiteral("fDatabaseItemProperties")).isArray())
        << "the parking place travels inside the vehicle";

    std::unique_ptr<TBusDocument> document = Create<TBusDocument>(static_cast<TDatabaseItem *>(bus.get()));
    document->AddFileAttachment(QStringLiteral("/tmp/a.pdf"))
        ->SetGuid(QStringLiteral("{00000000-0000-0000-0000-0000000000A1}"));
    // A file added and deleted before any save is not sent at all.
    document->AddFileAttachment(QStringLiteral("/tmp/b.pdf"))->SetDeleted(true);
    bus->BusDocuments()->Add(std::move(document));
    body = QJsonDocument::fromJson(TBasicBusObjectFromJSON::BusSaveJSON(*bus).toUtf8()).object();
    const QJsonArray files = body.value(QStringLiteral("Documents"))
                                 .toArray()
                                 .at(0)
                                 .toObject()
                                 .value(QStringLiteral("FileAttachmentList"))
                                 .toArray();
    // Two files were added, and just the one not marked deleted may appear. The ASSERT also guards
    // the access to the first element below.
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.at(0).toObject().value(QStringLiteral("Guid")).toString(),
              QStringLiteral("{00000000-0000-0000-0000-0000000000A1}"));

    // The body is written straight into text: byte for byte what Qt writes for the same objects,
    // with Polish letters, escapes, a service and the files' own members.
    std::unique_ptr<TBusService> service = Create<TBusService>(static_cast<TDatabaseItem *>(bus.get()));
    // Quotes, a tab, a backslash and Polish letters, with a line break in the document below:
    // characters that JSON has to escape, and ones that Qt writes as plain UTF-8.
    service->SetDescription(QStringLiteral("Wymiana opon \"zimowych\"\tŁódź\\2"));
    bus->BusServices()->Add(std::move(service));
    bus->Document(0)->SetDescription(QStringLiteral("Przegląd żółty\r\n"));
    bus->Document(0)->FileAttachments()->Attachment(0)->SetDocumentNumber(QStringLiteral("Nr 1/ą"));
    const QByteArray text = TBasicBusObjectFromJSON::BusSaveJSON(*bus).toUtf8();
    // Parsing the text and writing it out again through Qt gives the reference. As QJsonObject
    // keeps its keys sorted, the bytes can match just when the hand-written text sorts its members
    // too and puts no blanks between them.
    body = QJsonDocument::fromJson(text).object();
    // QJsonDocument takes an array or an object through different constructors, so the value's
    // kind decides which one is used. Compact leaves out all spacing.
    const auto qtText = [](const QJsonValue &aValue) {
        return aValue.isArray() ? QJsonDocument(aValue.toArray()).toJson(QJsonDocument::Compact)
                                : QJsonDocument(aValue.toObject()).toJson(QJsonDocument::Compact);
    };
    EXPECT_EQ(text, "{\"Bus\":" + qtText(body.value(QStringLiteral("Bus"))) +
                        ",\"Documents\":" + qtText(body.value(QStringLiteral("Documents"))) +
                        ",\"Services\":" + qtText(body.value(QStringLiteral("Services"))) + "}");
    // The same promise for a single document: its text writer and its object writer must agree.
    EXPECT_EQ(bus->Document(0)->SaveJSONText(), qtText(bus->Document(0)->SaveToJSON()));
}

// An entry read from a server's object that lacks members (an older server, or one leaving out
// what it does not hold) keeps the entry's own values there, its type's too; what the object does
// hold is read, and a wrong value is still refused by name.
TEST_F(BusModel, WhatTheJsonLacksKeepsTheEntrysValues)
{
    // A service filled with recognisable values. Each field that the cases watch for being kept
    // differs from the one in the JSON, such as mileage 1200 against 1500 or "przed" against "po",
    // so the result shows which side a value came from.
    const auto preset = [] {
        std::unique_ptr<TBusService> service = Create<TBusService>();
        service->SetBus_ID(5);
        service->SetBusServiceType_ID(3);
        service->SetCurrentMilage(1200);
        service->SetValidToMilage(9000);
        service->SetDescription(QStringLiteral("przed"));
        service->SetId(12);
        service->SetObjectName(QStringLiteral("serwis"));
        service->BusServiceType()->SetName(QStringLiteral("Przegląd"));
        return service;
    };
    // Starts from the same preset and then changes some fields. The bus 5, the type 3 and the
    // limit 9000 stay equal on both sides, so those come out the same in every case.
    std::unique_ptr<TBusService> written = preset();
    written->SetId(77);
    written->SetCurrentMilage(1500);
    written->SetDescription(QStringLiteral("po"));
    written->BusServiceType()->SetId(3);
    written->BusServiceType()->SetName(QStringLiteral("Wymiana oleju"));
    const QJsonObject full = written->ToJsonObject();
    // Both helpers take the object by value, so each case alters its own copy and the full one
    // stays whole for the next.
    const auto without = [](QJsonObject aJson, const QString &aKey) {
        aJson.remove(aKey);
        return aJson;
    };
    const auto with = [](QJsonObject aJson, const QString &aKey, const QJsonValue &aValue) {
        aJson.insert(aKey, aValue);
        return aJson;
    };
    const QJsonArray integers = full.value(QStringLiteral("fIntegerProperties")).toArray();
    // The nested type with its texts removed but its id left in, for the case in which the lack
    // lies one level down.
    QJsonObject typeLacking = full.value(QStringLiteral("fDatabaseItemProperties")).toArray().at(0).toObject();
    typeLacking.remove(QStringLiteral("fStringProperties"));

    // One JSON and the state expected after reading it into a fresh preset.
    struct TCase
    {
        const char *What;
        QJsonObject Json;
        int Id;
        int CurrentMilage;
        int ValidToMilage;
        QString Description;
        QString ObjectName;
        QString TypeName;
    };
    const QString before = QStringLiteral("przed");
    const QString after = QStringLiteral("po");
    const QString name = QStringLiteral("serwis");
    const QString oil = QStringLiteral("Wymiana oleju");
    const QString check = QStringLiteral("Przegląd");
    // Lacking is decided for each member alone. With the integers cut to three, the third, 1600,
    // becomes the current mileage, while the limit behind it keeps 9000. With integers set to null
    // the mileage stays at the preset 1200, yet the id 77 and the text "po" are still read.
    const std::vector<TCase> cases = {
        {"whole", full, 77, 1500, 9000, after, name, oil},
        {"no id, no name", without(without(full, QStringLiteral("FId")), QStringLiteral("FObjectName")), 12, 1500, 9000,
         after, name, oil},
        {"null id", with(full, QStringLiteral("FId"), QJsonValue()), 12, 1500, 9000, after, name, oil},
        {"no texts", without(full, QStringLiteral("fStringProperties")), 77, 1500, 9000, before, name, oil},
        {"null integers", with(full, QStringLiteral("fIntegerProperties"), QJsonValue()), 77, 1200, 9000, after, name,
         oil},
        {"integers cut short",
         with(full, QStringLiteral("fIntegerProperties"), QJsonArray{integers[0], integers[1], 1600}), 77, 1600, 9000,
         after, name, oil},
        {"type lacking its texts", with(full, QStringLiteral("fDatabaseItemProperties"), QJsonArray{typeLacking}), 77,
         1500, 9000, after, name, check},
        {"no type", without(full, QStringLiteral("fDatabaseItemProperties")), 77, 1500, 9000, after, name, check},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        // A new preset for each case, as reading changes the entry and kept values would otherwise
        // come from the case before.
        std::unique_ptr<TBusService> read = preset();
        read->FromJsonObject(c.Json);
        EXPECT_EQ(read->Id(), c.Id);
        EXPECT_EQ(read->Bus_ID(), 5);
        EXPECT_EQ(read->BusServiceType_ID(), 3);
        EXPECT_EQ(read->CurrentMilage(), c.CurrentMilage);
        EXPECT_EQ(read->ValidToMilage(), c.ValidToMilage);
        EXPECT_EQ(read->Description(), c.Description);
        EXPECT_EQ(read->ObjectName(), c.ObjectName);
        EXPECT_EQ(read->BusServiceType()->Id(), 3);
        EXPECT_EQ(read->BusServiceType()->Name(), c.TypeName);
    }

    // Lacking and wrong are two different things: a missing integer keeps the old value, a text in
    // its place must throw.
    std::unique_ptr<TBusService> refusing = preset();
    try {
        refusing->FromJsonObject(with(full, QStringLiteral("fIntegerProperties"),
                                      QJsonArray{integers[0], integers[1], QStringLiteral("x")}));
        // Reached just when no exception came, which would mean that the wrong value had been
        // accepted.
        ADD_FAILURE() << "a text among the integers was taken";
    } catch (const EConvertError &e) {
        // The message has to name the array and the position, so that the faulty member can be
        // found in a long body.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("fIntegerProperties[2]"))) << qPrintable(e.Message());
    }
}

// What an object JSON lacks is taken from the defaults: missing and null keys, the tails of shorter
// arrays, and the same inside objects met at the same place in both arrays; what it holds stays,
// and a complete object comes back as it was.
TEST_F(BusModel, AnObjectJsonIsCompletedFromTheDefaults)
{
    const auto json = [](const char *aText) { return QJsonDocument::fromJson(aText).object(); };
    // One default of each kind: plain values, an array of numbers, and an array of objects, the
    // second of which has fewer keys than the first.
    const QJsonObject defaults = json(R"({"a":1,"b":"x","list":[1,2,3],"subs":[{"p":1,"q":2},{"p":3}],"flag":false})");
    struct TCase
    {
        const char *What;
        QJsonObject Json;
        QJsonObject Expected;
    };
    // Arrays are completed by position: [7] against [1,2,3] becomes [7,2,3], while the longer
    // [7,8,9,10] is left as it is. In "subs" the lacking q comes from the default object at the
    // same place, so {"p":4} becomes {"p":4,"q":2}. A 0 standing where the defaults have an object
    // stays 0, and an unknown key such as "more" is kept.
    const std::vector<TCase> cases = {
        {"complete", json(R"({"a":5,"b":"y","list":[7,8,9,10],"subs":[{"p":4,"q":5},{"p":6}],"flag":true})"),
         json(R"({"a":5,"b":"y","list":[7,8,9,10],"subs":[{"p":4,"q":5},{"p":6}],"flag":true})")},
        {"keys missing or null", json(R"({"a":null,"list":[7,8,9],"subs":[{"p":4,"q":5},{"p":6}]})"),
         json(R"({"a":1,"b":"x","list":[7,8,9],"subs":[{"p":4,"q":5},{"p":6}],"flag":false})")},
        {"a short array", json(R"({"a":5,"b":"y","list":[7],"subs":[{"p":4,"q":5},{"p":6}],"flag":true})"),
         json(R"({"a":5,"b":"y","list":[7,2,3],"subs":[{"p":4,"q":5},{"p":6}],"flag":true})")},
        {"an object inside lacking", json(R"({"a":5,"b":"y","list":[7,8,9],"subs":[{"p":4}],"flag":true})"),
         json(R"({"a":5,"b":"y","list":[7,8,9],"subs":[{"p":4,"q":2},{"p":3}],"flag":true})")},
        {"no object where the defaults have one",
         json(R"({"a":5,"b":"y","list":[7,8,9],"subs":[0,{}],"flag":true,"more":1})"),
         json(R"({"a":5,"b":"y","list":[7,8,9],"subs":[0,{"p":3}],"flag":true,"more":1})")},
        {"a value of another type stays", json(R"({"a":"5","b":2,"list":{},"subs":"none","flag":1})"),
         json(R"({"a":"5","b":2,"list":{},"subs":"none","flag":1})")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(BusJsonWithDefaults(c.Json, defaults), c.Expected);
    }
}

// ---------------------------------------------------------------------------------------------
// against the server

class BusServer : public TServerGlobalsFixture
{
protected:
    // Adds to the model's registrations the companies, the server's own methods for them and the
    // privilege for reading and saving vehicles. One test later takes that privilege away to see
    // the refusal.
    BusServer()
    {
        RegisterTerritorialDivisionClasses();
        RegisterRoadPointClasses();
        RegisterFileAttachmentClasses();
        RegisterCompaniesClasses();
        RegisterBasicBussesClasses();
        server::registerResidentsAndCompanies(Harness.Server());
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::CompaniesTag});
        InstallServerSeams(FSeams, [] {});
    }

    server::Database &Db() { return Harness.Server().database(); }
    // Runs a query that yields one number; the parameters fill ?1 and so on in order.
    qint64 Count(const QString &aSql, const QList<server::SqlValue> &aParams = {})
    {
        return server::toInt64(Db().scalar(aSql, aParams));
    }

    // A bus of company 7 with a registration document holding a file, an insurance document and
    // two services (the stock one and an inspection).
    std::unique_ptr<TBasicBus> NewBus(const QString &aNumber, const QString &aGuid)
    {
        std::unique_ptr<TBasicBus> bus = Create<TBasicBus>();
        bus->SetBusType(1);
        bus->SetCompany_ID(7);
        bus->SetBusNumber(aNumber);
        // Number and registration share the same ending, so vehicle 401 has "WZ 401". The search
        // and the uniqueness checks below build on that.
        bus->SetBusRegistrationNumber(QStringLiteral("WZ ") + aNumber);
        bus->SetVIN(QStringLiteral("VIN") + aNumber);
        bus->SetBrand(QStringLiteral("Solaris Urbino 12"));
        bus->SetCurrentMilage(12345);
        bus->SetCurrentMilageDate(BusDay(2024, 5, 1));
        // The parking place is set twice, in the nested object and as the vehicle's own id, and
        // both have to name the same place.
        bus->RoadPoint()->SetId(3);
        bus->RoadPoint()->SetName(QStringLiteral("Zajezdnia Północ"));
        bus->SetRoadPoint_ID(3);
        std::unique_ptr<TBusDocument> registration = Create<TBusDocument>(static_cast<TDatabaseItem *>(bus.get()));
        registration->SetBusDocumentActionType_ID(2);
        registration->SetDate(BusDay(2024, 1, 10));
        registration->SetValidTo(BusDay(2025, 1, 9));
        registration->SetDescription(QStringLiteral("Dowód rejestracyjny"));
        // The file's content is put on the server beforehand under its GUID; the vehicle's save
        // carries the GUID and no content. EXPECT is used because ASSERT needs a function that
        // returns void.
        EXPECT_TRUE(server::storeAttachment(Harness.Server(), aGuid, QString(), QStringLiteral("dowod.pdf"), "pdf",
                                            Harness.UserId()));
        registration->AddFileAttachment(QStringLiteral("dowod.pdf"))->SetGuid(aGuid);
        bus->BusDocuments()->Add(std::move(registration));
        std::unique_ptr<TBusDocument> insurance = Create<TBusDocument>(static_cast<TDatabaseItem *>(bus.get()));
        insurance->SetBusDocumentActionType_ID(3);
        insurance->SetDescription(QStringLiteral("OC"));
        bus->BusDocuments()->Add(std::move(insurance));
        // The type also serves as the day: type 1 is dated 1 February 2024 and type 4 the 4th. The
        // entry of type 1 gives the start of the stock period that later checks expect.
        for (const int type : {1, 4}) {
            std::unique_ptr<TBusService> service = Create<TBusService>(static_cast<TDatabaseItem *>(bus.get()));
            service->SetBusServiceType_ID(type);
            service->SetDate(BusDay(2024, 2, type));
            service->SetDescription(QStringLiteral("serwis %1").arg(type));
            bus->BusServices()->Add(std::move(service));
        }
        return bus;
    }

    // Reads into a new object, so nothing can be left over from the one that was saved. A failed
    // read is reported, but the object is still returned.
    std::unique_ptr<TBasicBus> Read(int aId)
    {
        std::unique_ptr<TBasicBus> bus = Create<TBasicBus>();
        EXPECT_TRUE(bus->ReadFromDatabase(aId));
        return bus;
    }

    // Calls a server function the way the program does, with the named parameters turned into one
    // text, and gives its answer back as text.
    QString Func(const QString &aName, const QList<TProcParam> &aParams)
    {
        return RequireDataModule(DataModule.get()).StoredFunc(DboSchema, aName, StoredProcParamText(aParams));
    }

private:
    TSeamGuards FSeams;
};

// Sums each document up as description/type/number of files, for example "OC/3/0", so that one
// comparison covers the contents and the order of the whole list.
QStringList BusDocumentTexts(const TBasicBus &aBus)
{
    QStringList texts;
    for (TDatabaseItem *item : *aBus.BusDocuments()) {
        const auto *document = static_cast<TBusDocument *>(item);
        texts << QStringLiteral("%1/%2/%3")
                     .arg(document->Description())
                     .arg(document->BusDocumentActionType_ID())
                     .arg(document->FileAttachmentCount());
    }
    return texts;
}

// Follows one vehicle through its whole life: first save, read, save without changes, save with
// deletions and an addition, then removal. Each stage works on what the stage before left, so the
// order cannot be changed.
TEST_F(BusServer, AVehicleIsSavedReadBackWithItsFilesChangedAndDeleted)
{
    const QString guid = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
    std::unique_ptr<TBasicBus> bus = NewBus(QStringLiteral("101"), guid);
    ASSERT_TRUE(bus->WriteToDatabase());
    const int id = bus->Id();
    ASSERT_GT(id, 0);
    // The save names the entries with the ids the server gave them.
    EXPECT_GT(bus->Document(0)->Id(), 0);
    // Ids have to reach the nested files too. Without them the next save would send the entries as
    // new ones and double them.
    EXPECT_GT(bus->Document(0)->FileAttachments()->Items(0)->Id(), 0);
    EXPECT_GT(bus->BusServices()->Service(1)->Id(), 0);
    const QList<server::JournalEntry> saves = Requests(QStringLiteral("SetBus"));
    // The vehicle, its documents and its services travel in one request, so they are kept or
    // refused together.
    ASSERT_EQ(saves.size(), 1);
    // The stock start is not set on the vehicle: it follows from the service of type 1, dated
    // 2024-02-01.
    EXPECT_EQ(server::toText(Db().scalar(QStringLiteral("SELECT stock_from FROM buses WHERE id = ?1"), {qint64(id)})),
              QStringLiteral("2024-02-01"));

    std::unique_ptr<TBasicBus> read = Read(id);
    EXPECT_EQ(read->BusNumber(), QStringLiteral("101"));
    EXPECT_EQ(read->BusRegistrationNumber(), QStringLiteral("WZ 101"));
    EXPECT_EQ(read->Brand(), QStringLiteral("Solaris Urbino 12"));
    EXPECT_EQ(read->CurrentMilage(), 12345);
    EXPECT_EQ(read->CurrentMilageDate(), BusDay(2024, 5, 1));
    EXPECT_EQ(read->Company_ID(), 7);
    EXPECT_EQ(read->RoadPoint()->Name(), QStringLiteral("Zajezdnia Północ"));
    EXPECT_EQ(BusDocumentTexts(*read),
              (QStringList{QStringLiteral("Dowód rejestracyjny/2/1"), QStringLiteral("OC/3/0")}));
    EXPECT_EQ(read->Document(0)->ValidTo(), BusDay(2025, 1, 9));
    EXPECT_EQ(read->Document(0)->FileAttachments()->Attachment(0)->Guid(), guid);
    EXPECT_EQ(read->Document(0)->FileAttachments()->Attachment(0)->RefType(), TBusDocument::AttachmentRefType);
    ASSERT_EQ(read->BusServices()->Count(), 2);
    EXPECT_EQ(read->BusServices()->GetFirstBusServiceByTypeId(4)->Description(), QStringLiteral("serwis 4"));
    EXPECT_FALSE(read->Changed());

    // Saved again unchanged: nothing doubles.
    ASSERT_TRUE(read->WriteToDatabase());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM bus_documents WHERE bus_id = ?1"), {qint64(id)}), 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM bus_services WHERE bus_id = ?1"), {qint64(id)}), 2);

    // A file, a document and a service deleted; a new document added.
    TBusDocumentFileAttachmentManager(read->Document(0)).DeleteItem(0);
    read->Document(1)->SetDeleted(true);
    read->BusServices()->Service(1)->SetDeleted(true);
    std::unique_ptr<TBusDocument> added = Create<TBusDocument>(static_cast<TDatabaseItem *>(read.get()));
    added->SetBusDocumentActionType_ID(7);
    added->SetDescription(QStringLiteral("Przegląd"));
    read->BusDocuments()->Add(std::move(added));
    ASSERT_TRUE(read->WriteToDatabase());
    // After the save the object itself is tidy as well: the marked entries are gone from its lists
    // and the new document stands behind the one that was kept.
    EXPECT_EQ(BusDocumentTexts(*read),
              (QStringList{QStringLiteral("Dowód rejestracyjny/2/0"), QStringLiteral("Przegląd/7/0")}));
    std::unique_ptr<TBasicBus> again = Read(id);
    EXPECT_EQ(BusDocumentTexts(*again), BusDocumentTexts(*read));
    EXPECT_EQ(again->BusServices()->Count(), 1);
    // Counts just the rows still attached to something, so it holds whether the server removes the
    // file's row or sets its ref_type to 0.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM file_attachments WHERE guid = ?1 AND ref_type <> 0"), {guid}),
              0);

    ASSERT_TRUE(again->DeleteFromDatabase(id, DataModule.get()));
    // Counts over the whole table, which works because this test stores a single vehicle.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM bus_documents")), 0);
    std::unique_ptr<TBasicBus> gone = Create<TBasicBus>();
    // Set to 2 beforehand to show that reading a missing vehicle resets the type too, unlike
    // Clear, which keeps it. The read still returns true, so a caller has to look at the id, 0
    // here, to tell that nothing was found.
    gone->SetBusType(2);
    ASSERT_TRUE(gone->ReadFromDatabase(id)) << "a vehicle the server lacks reads as an empty one";
    EXPECT_EQ(gone->Id(), 0);
    EXPECT_EQ(gone->BusType(), 0);
}

// Goes through the ways in which a read or a save can fail, checking after each that neither the
// object in hand nor the stored tables have been changed by the failure.
TEST_F(BusServer, ReadsAndSavesThatFailAndWhatTheServerRefuses)
{
    std::unique_ptr<TBasicBus> bus =
        NewBus(QStringLiteral("202"), QStringLiteral("{22222222-2222-3333-4444-555555555555}"));
    ASSERT_TRUE(bus->WriteToDatabase());
    const int id = bus->Id();

    // A server that cannot answer is no empty vehicle: the one shown stays.
    Harness.AddFault(Fault::respond("GET", "GetObject", 500, "Internal Server Error"));
    EXPECT_FALSE(bus->ReadFromDatabase(id));
    EXPECT_EQ(bus->BusNumber(), QStringLiteral("202"));

    // One entry of another vehicle is refused and nothing of the save is kept.
    std::unique_ptr<TBasicBus> other =
        NewBus(QStringLiteral("203"), QStringLiteral("{33333333-2222-3333-4444-555555555555}"));
    // Gives the new vehicle's first service the id of a service that belongs to vehicle 202. The
    // save has to fail as a whole: the id stays 0 and no row with the telling number "ZŁY" may
    // remain.
    other->BusServices()->Service(0)->SetId(bus->BusServices()->Service(0)->Id());
    other->SetBusNumber(QStringLiteral("ZŁY"));
    EXPECT_FALSE(other->WriteToDatabase());
    EXPECT_EQ(other->Id(), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM buses WHERE bus_number = 'ZŁY'")), 0);

    const struct
    {
        const char *body;
        int status;
    } broken[] = {
        {R"({"Documents":[],"Services":[]})", 400},
        {R"({"Bus":{"FId":0},"Documents":[],"Services":[]})", 400},
        {R"({"Bus":{"FId":0,"fIntegerProperties":[0,0,0,0,0,1,7],"fStringProperties":["","","","",""]},"Documents":{}})",
         400},
        {R"({"Bus":{"FId":99999,"fIntegerProperties":[0,0,0,0,0,1,7],"fStringProperties":["","","","",""]}})", 400},
    };
    // Taken before the loop, so the check after it shows that none of the refused bodies left a
    // row behind.
    const qint64 before = Count(QStringLiteral("SELECT COUNT(*) FROM buses"));
    for (const auto &row : broken) {
        // A new client for each body, so that LastOutcome speaks of this request and not of an
        // earlier one.
        const std::unique_ptr<TObjectFromJSON> client = CurrentUserClient<TObjectFromJSON>();
        try {
            static_cast<void>(client->Update(QStringLiteral("SetBus"), QString::fromUtf8(row.body)));
        } catch (const std::exception &) {
            // The refusal is read from the outcome below.
        }
        EXPECT_EQ(client->LastOutcome().HttpStatus(), row.status) << row.body;
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM buses")), before);

    // Without "Firmy" no vehicle is read or saved.
    Db().query(QStringLiteral("DELETE FROM privileges WHERE user_id = ?1"), {Harness.UserId()});
    std::unique_ptr<TBasicBus> denied = Create<TBasicBus>();
    EXPECT_FALSE(denied->ReadFromDatabase(id));
    EXPECT_FALSE(
        NewBus(QStringLiteral("204"), QStringLiteral("{44444444-2222-3333-4444-555555555555}"))->WriteToDatabase());
}

// A save body made from one vehicle is given to another, empty one, which writes it and takes over
// the new id. The source is never saved itself, so what is read back can have come from the text
// alone.
TEST_F(BusServer, TheVehicleFromASaveBodyIsWritten)
{
    std::unique_ptr<TBasicBus> source =
        NewBus(QStringLiteral("301"), QStringLiteral("{55555555-2222-3333-4444-555555555555}"));
    const QString body = TBasicBusObjectFromJSON::BusSaveJSON(*source);
    std::unique_ptr<TBasicBus> bus = Create<TBasicBus>();
    ASSERT_TRUE(bus->WriteToDatabaseFromJSON(body));
    ASSERT_GT(bus->Id(), 0);
    std::unique_ptr<TBasicBus> read = Read(bus->Id());
    EXPECT_EQ(read->BusNumber(), QStringLiteral("301"));
    EXPECT_EQ(BusDocumentTexts(*read),
              (QStringList{QStringLiteral("Dowód rejestracyjny/2/1"), QStringLiteral("OC/3/0")}));
    EXPECT_EQ(read->BusServices()->Count(), 2);
}

// Covers the answers that the server works out from stored rows: the rules of a type, the number
// of vehicles, whether a number is taken and whether a vehicle may be deleted. The two vehicles
// saved in the middle serve all the later checks.
TEST_F(BusServer, TypeRulesCountsDeleteCheckAndUniqueness)
{
    // For type 6 this switches the make and model on (-4), hides document type 12 and turns the
    // services tab off (-11).
    Db().query(QStringLiteral("INSERT INTO bus_type_rules (bus_type, identifier) VALUES (6, -4), (6, 12), (6, -11)"));
    std::unique_ptr<TBusTypeXBusDocTypeMgr> rules = Create<TBusTypeXBusDocTypeMgr>();
    ASSERT_TRUE(rules->ReadFromDatabase(6));
    EXPECT_EQ(rules->Id(), 6);
    EXPECT_EQ(rules->Items()->Count(), 3);
    EXPECT_TRUE(rules->IsBrandVisible());
    EXPECT_FALSE(rules->IsDocTypeVisible(12));
    EXPECT_FALSE(rules->IsTabServiceVisible());
    // The same object is read again for a type without rules. The three earlier entries have to
    // go, and with them the make and model, which is hidden by default.
    ASSERT_TRUE(rules->ReadFromDatabase(2));
    EXPECT_EQ(rules->Items()->Count(), 0);
    EXPECT_FALSE(rules->IsBrandVisible());

    std::unique_ptr<TBasicBus> first =
        NewBus(QStringLiteral("401"), QStringLiteral("{66666666-2222-3333-4444-555555555555}"));
    // In stock from 2024-02-01 to 2024-03-31.
    first->BusServices()->Service(0)->SetValidTo(BusDay(2024, 3, 31));
    ASSERT_TRUE(first->WriteToDatabase());
    std::unique_ptr<TBasicBus> second =
        NewBus(QStringLiteral("402"), QStringLiteral("{77777777-2222-3333-4444-555555555555}"));
    // Another company, so that the count for one company can differ from the count for all.
    second->SetCompany_ID(8);
    ASSERT_TRUE(second->WriteToDatabase());

    // A 0 for the type or the company means no restriction. Type 1 has two vehicles, one of them
    // in company 8, and the search "WZ 40" matches both "WZ 401" and "WZ 402".
    EXPECT_EQ(TDBBasicBus::BusCount(DataModule.get(), 1, 0, QString()), 2);
    EXPECT_EQ(TDBBasicBus::BusCount(DataModule.get(), 1, 8, QString()), 1);
    EXPECT_EQ(TDBBasicBus::BusCount(DataModule.get(), 0, 0, QStringLiteral("WZ 40")), 2);
    EXPECT_EQ(TDBBasicBus::BusCount(DataModule.get(), 2, 0, QString()), 0);
    EXPECT_TRUE(
        Requests(QStringLiteral("BusCount")).at(2).body.contains(R"(["@Type=","@Company_ID=","@search=WZ 40"])"))
        << Requests(QStringLiteral("BusCount")).at(2).body.toStdString();

    const QString number = QStringLiteral("401");
    // Each row asks whether side number 401 is taken for a vehicle of the given id and type over a
    // period; "1" means taken. The stored period runs from 2024-02-01 to 2024-03-31.
    const struct
    {
        int id;
        int type;
        const char *from;
        const char *to;
        const char *answer;
    } sideNumbers[] = {
        {0, 1, "2024-03-01", "", "1"},           // meets the stock period
        {0, 1, "2024-04-01", "", "0"},           // after its end
        {0, 1, "2023-01-01", "2024-01-31", "0"}, // ends before it begins
        {0, 1, "2023-01-01", "2024-02-01", "1"}, // ends on its first day
        {0, 2, "2024-03-01", "", "0"},           // another type
        {first->Id(), 1, "2024-03-01", "", "0"}, // the vehicle itself
    };
    // A number is taken when the periods touch, both end days included: a period ending on
    // 2024-02-01 clashes, one ending on 2024-01-31 does not.
    for (const auto &row : sideNumbers)
        EXPECT_EQ(Func(QStringLiteral("MAT_Bus_BusNumber_Unique"),
                       {{QStringLiteral("ID"), QString::number(row.id)},
                        {QStringLiteral("Type"), QString::number(row.type)},
                        {QStringLiteral("BusNumber"), number},
                        {QStringLiteral("Date"), QString::fromLatin1(row.from)},
                        {QStringLiteral("ValidTo"), QString::fromLatin1(row.to)}}),
                  QString::fromLatin1(row.answer))
            << row.from << " " << row.to;
    // Asked in small letters against the stored "WZ 402": case must not matter. The id 0 stands
    // for a vehicle not saved yet.
    EXPECT_EQ(
        Func(QStringLiteral("MAT_BusRegistrationNumberUniqe"), {{QStringLiteral("Type_id"), QStringLiteral("1")},
                                                                {QStringLiteral("RegNr"), QStringLiteral("wz 402")},
                                                                {QStringLiteral("BusId"), QStringLiteral("0")}}),
        QStringLiteral("1"));
    // The same registration asked for by its own vehicle is free, otherwise no stored vehicle
    // could be saved again unchanged.
    EXPECT_EQ(Func(QStringLiteral("MAT_BusRegistrationNumberUniqe"),
                   {{QStringLiteral("Type_id"), QStringLiteral("1")},
                    {QStringLiteral("RegNr"), QStringLiteral("WZ 402")},
                    {QStringLiteral("BusId"), QString::number(second->Id())}}),
              QStringLiteral("0"));
    EXPECT_EQ(Func(QStringLiteral("MAT_BusVINUniqe"), {{QStringLiteral("Type_id"), QStringLiteral("1")},
                                                       {QStringLiteral("VIN"), QString()},
                                                       {QStringLiteral("BusId"), QStringLiteral("0")}}),
              QStringLiteral("0"));

    // A record elsewhere that names the vehicle holds it: "3" means it cannot go, "" that it can.
    EXPECT_TRUE(TBasicBus::CanDeletedBus(first->Id(), DataModule.get()));
    Db().exec(QStringLiteral("CREATE TABLE bus_pc_assignments (id INTEGER PRIMARY KEY, bus_id INTEGER)"));
    // These rows name the first vehicle in bus_id, and that is what holds it from here on.
    for (int i = 0; i < 3; ++i)
        Db().query(QStringLiteral("INSERT INTO bus_pc_assignments (bus_id) VALUES (?1)"), {qint64(first->Id())});
    EXPECT_EQ(Func(QStringLiteral("Mat_Bus_CanBusDelete"), {{QStringLiteral("BusId"), QString::number(first->Id())}}),
              QStringLiteral("3"));
    // CanDeleteFromDatabase takes the vehicle's id from the ID field of the current record, so one
    // row is built by hand as a list on screen would supply it. Post completes the appended row
    // before it is used.
    TClientDataSet rows;
    rows.FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
    rows.CreateDataSet();
    rows.Append();
    rows.FieldByName(QStringLiteral("ID")).SetAsInteger(first->Id());
    rows.Post();
    EXPECT_FALSE(first->CanDeleteFromDatabase(&rows));
    // Compares the whole list, so the refusal has to show its message once and nothing else may
    // have been reported so far.
    EXPECT_EQ(Messages.Errors, QStringList{TBasicBus::CannotDeleteMessage});
    // The rows holding the vehicle are still there, but this one answer is replaced by an empty
    // one. That the result turns to true shows that the decision rests on the server's answer.
    Harness.AddFault(Fault::respond("POST", "StoredFunc", 200, "OK", R"({"result":[""]})"));
    EXPECT_TRUE(first->CanDeleteFromDatabase(&rows));
    // A data set without an ID field, like no data set at all, names no vehicle, so the answer has
    // to be no and not an exception.
    TClientDataSet noId;
    noId.FieldDefs().Add(QStringLiteral("NAME"), TFieldType::ftString, 10);
    noId.CreateDataSet();
    EXPECT_FALSE(first->CanDeleteFromDatabase(&noId));
    EXPECT_FALSE(first->CanDeleteFromDatabase(nullptr));
}

} // namespace

namespace {

// Fixture with the demo data in place of hand-made vehicles. SeedDemo fills the server and gets
// the companies tag, after which the seams are installed as in the fixture above.
class BusDemo : public TServerGlobalsFixture
{
protected:
    BusDemo()
    {
        RegisterTerritorialDivisionClasses();
        RegisterRoadPointClasses();
        RegisterFileAttachmentClasses();
        RegisterCompaniesClasses();
        RegisterBasicBussesClasses();
        SeedDemo({server::CompaniesTag});
        InstallServerSeams(FSeams, [] {});
    }

private:
    TSeamGuards FSeams;
};

// Checks the demo data as a whole by counting, then one vehicle in detail, and last the rules of
// all eight types.
TEST_F(BusDemo, TheTransportCompaniesHaveThreeHundredVehiclesAndEveryTypeItsRules)
{
    server::Database &db = Harness.Server().database();
    EXPECT_EQ(server::toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM buses"))), 300);
    // Looks for exceptions: no vehicle may belong to a company of a type other than 19. The join
    // skips vehicles whose company does not exist, so this says nothing about those.
    EXPECT_EQ(server::toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM buses b JOIN companies c"
                                                       " ON c.id = b.company_id WHERE c.company_type_id <> 19"))),
              0);
    EXPECT_EQ(server::toInt64(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT bus_type) FROM buses"))), 8);
    // The same total through the program's own call, with neither type, company nor text
    // restricting it.
    EXPECT_EQ(TDBBasicBus::BusCount(DataModule.get(), 0, 0, QString()), 300);

    // The lowest id picks out one fixed vehicle, whose number is expected to be "100".
    const int id = static_cast<int>(server::toInt64(db.scalar(QStringLiteral("SELECT MIN(id) FROM buses"))));
    std::unique_ptr<TBasicBus> bus = Create<TBasicBus>();
    ASSERT_TRUE(bus->ReadFromDatabase(id));
    EXPECT_EQ(bus->BusNumber(), QStringLiteral("100"));
    EXPECT_EQ(bus->BusDocuments()->Count(), 2);
    // An ASSERT, because the two lines below use the service without another check.
    ASSERT_NE(bus->BusServices()->GetFirstBusServiceByTypeId(TBusService::StockServiceType), nullptr);
    EXPECT_GT(bus->BusServices()->GetFirstBusServiceByTypeId(TBusService::StockServiceType)->Date().Value(), 0);
    // A date value of 0 means that no end is set: the vehicle is in stock from its start date
    // onwards.
    EXPECT_EQ(bus->BusServices()->GetFirstBusServiceByTypeId(TBusService::StockServiceType)->ValidTo().Value(), 0);
    EXPECT_FALSE(bus->Document(0)->BusDocumentActionType()->Name().isEmpty());
    // Saved back unchanged, it stays the same.
    ASSERT_TRUE(bus->WriteToDatabase());
    EXPECT_EQ(server::toInt64(
                  db.scalar(QStringLiteral("SELECT COUNT(*) FROM bus_documents WHERE bus_id = ?1"), {qint64(id)})),
              2);

    std::unique_ptr<TBusTypeXBusDocTypeMgr> rules = Create<TBusTypeXBusDocTypeMgr>();
    // Types 2 to 8 each show the make and model, which is hidden unless rule -4 is present. Type 1
    // is left out here and checked at the end.
    for (int type = 2; type <= 8; ++type) {
        ASSERT_TRUE(rules->ReadFromDatabase(type));
        EXPECT_TRUE(rules->IsBrandVisible()) << type;
    }
    ASSERT_TRUE(rules->ReadFromDatabase(5));
    EXPECT_FALSE(rules->IsTabServiceVisible());
    // Read into the object that just held the rules of type 5, so leftovers from there would show.
    // Type 1 keeps the default and hides the make and model.
    ASSERT_TRUE(rules->ReadFromDatabase(1));
    EXPECT_FALSE(rules->IsBrandVisible());
}

} // namespace
