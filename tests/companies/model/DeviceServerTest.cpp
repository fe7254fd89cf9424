// The verification devices, their web users' privileges and their permission groups against the
// project's server over real sockets: registration with the PIN kept as a hash, the device read and
// saved with its privileges, the lookups and delete checks, the PIN reset, the counts; the group's
// configuration views and its save.
#include "companies/model/BusPC.h"
#include "companies/model/BusPCCityCard.h"
#include "companies/model/BusPCGroup.h"
#include "companies/model/HTTPUserPrivilege.h"
#include "core/objects/DatabaseItemList.h"
#include "core/objects/Filter.h"
#include "core/objects/FilterList.h"
#include "core/users/Users.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "server/faults/Faults.h"
#include "server/methods/Devices.h"
#include "server/methods/Privileges.h"
#include "server/methods/UserAccounts.h"
#include "server/store/PasswordHash.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/RawHttp.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace {

// Qt messages of the test, for the log lines the code writes.
QStringList &CapturedLog()
{
    // One list for the whole process, created on first use. It outlives a single test, so a test
    // that captures has to clear it first.
    static QStringList lines;
    return lines;
}

// Qt takes a plain function as its message handler, which cannot carry state of its own. That is
// why the text goes to the static list.
void CaptureMessage(QtMsgType, const QMessageLogContext &, const QString &aText)
{
    CapturedLog().append(aText);
}

// Fixture for tests that drive the device classes through the server and then look at the stored
// rows behind them. The constructor registers the classes and the account methods and grants the
// harness's user the device and group privileges. The helpers register a device, read one back,
// and run SQL directly on the server's database.
class DeviceServer : public TServerGlobalsFixture
{
protected:
    DeviceServer()
    {
        RegisterBusPCClasses();
        server::registerUserAccounts(Harness.Server());
        server::grantPrivileges(Db(), Harness.UserId(), {server::DevicesTag, server::DeviceGroupsTag});
    }

    server::Database &Db() { return Harness.Server().database(); }

    // Runs a query for a single value and converts it to a 64-bit integer, which suits ids, counts
    // and flags.
    qint64 Scalar(const QString &aSql, const QList<server::SqlValue> &aParams = {})
    {
        return server::toInt64(Db().scalar(aSql, aParams));
    }

    // A phone registered through the server, its id.
    int Register(const QString &aSerial, const QString &aPin = QStringLiteral("4821"))
    {
        // Apart from the serial and the PIN, all values are the same for each device. Several
        // tests register more than one, so the server has to accept a repeated IMEI, MAC address
        // and e-mail.
        std::unique_ptr<TBusPCCityCard> device = Create<TBusPCCityCard>();
        device->SetdmMain(DataModule.get());
        device->SetBusPCSN(aSerial);
        device->SetIMEI(QStringLiteral("356938035643809"));
        device->SetMacAddress(QStringLiteral("00:1A:7D:DA:71:13"));
        device->SetSIMPhoneNumber(QStringLiteral("+48 600 100 200"));
        device->SetHTTPUser_Email(QStringLiteral("kontroler@firma.pl"));
        device->SetNewPassword(aPin);
        // Gives the new device's id, or 0 when the registration is refused.
        return device->RegisterItem();
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. The object is
    // handed back even if the read fails, so a caller always has something to inspect.
    std::unique_ptr<TBusPCCityCard> Read(int aId)
    {
        std::unique_ptr<TBusPCCityCard> device = Create<TBusPCCityCard>();
        device->SetdmMain(DataModule.get());
        EXPECT_TRUE(device->ReadFromDatabase(aId));
        return device;
    }

    // The returned id is what a privilege stores as its TAG, so tests create captions before the
    // privileges that refer to them.
    qint64 Caption(const QString &aCaption)
    {
        return Db().insert(QStringLiteral("INSERT INTO http_user_privilege_captions (CAPTION) VALUES (?1)"),
                           {aCaption});
    }
};

TEST(DeviceModel, TypeNamesAndStartingTypes)
{
    RegisterBusPCClasses();
    // Adding 128 does not change the name: 129 reads like 1, and 128 + 5 is as nameless as 5. A
    // type without a name gives an empty text.
    const struct
    {
        int type;
        const char *name;
    } names[] = {{1, "Komputer pokładowy EMAR"},
                 {129, "Komputer pokładowy EMAR"},
                 {2, "Komórka/Smartfon"},
                 {3, "Komputer pokładowy EMAR-205"},
                 {4, "Komputer pokładowy EP"},
                 {7, "Teltonika FM1100"},
                 {10, "Smartfon EP"},
                 {5, ""},
                 {0, ""},
                 {128 + 5, ""}};
    std::unique_ptr<TBusPC> device = Create<TBusPC>();
    // One object goes through all the types, so the name has to follow the current type and must
    // not be kept from the previous one.
    for (const auto &entry : names) {
        device->SetBusPCType_ID(entry.type);
        EXPECT_EQ(device->DisplayTypeName(), QString::fromUtf8(entry.name)) << entry.type;
    }

    std::unique_ptr<TBusPCCityCard> cityCard = Create<TBusPCCityCard>();
    EXPECT_EQ(cityCard->BusPCType_ID(), 5);
    EXPECT_TRUE(cityCard->IsType({Variant(5)}));
    EXPECT_FALSE(cityCard->IsType({Variant(2)}));
    std::unique_ptr<TMobileBusPC> phone = Create<TMobileBusPC>();
    EXPECT_EQ(phone->BusPCType_ID(), 2);
    // Clear has to bring back the class's starting type 2, not leave 7 or fall to 0.
    phone->SetBusPCType_ID(7);
    phone->Clear();
    EXPECT_EQ(phone->BusPCType_ID(), 2);

    // The PIN of a registration goes with a copy and away with Clear.
    cityCard->SetNewPassword(QStringLiteral("4821"));
    std::unique_ptr<TBusPCCityCard> copy = Create<TBusPCCityCard>();
    copy->Assign(cityCard.get());
    EXPECT_EQ(copy->NewPassword(), QStringLiteral("4821"));
    copy->Clear();
    EXPECT_TRUE(copy->NewPassword().isEmpty());
}

TEST(DeviceModel, FilterTrees)
{
    RegisterBusPCClasses();
    TFilterList filters;
    // The object that fills the list is a temporary and is gone after this statement, so the
    // filters must not depend on it.
    Create<TBusPCCityCard>()->Filters(&filters, {}, nullptr);
    ASSERT_EQ(filters.Count(), 2);
    EXPECT_EQ(filters.GetItem(0)->Caption, QStringLiteral("Wszystkie"));
    // The root entry restricts nothing; the conditions sit in its children.
    EXPECT_TRUE(filters.GetItem(0)->Filter.isEmpty());
    ASSERT_EQ(filters.GetItem(0)->Children().Count(), 2);
    EXPECT_EQ(filters.GetItem(0)->Children().GetItem(0)->Filter, QStringLiteral("Activated=1"));
    EXPECT_EQ(filters.GetItem(0)->Children().GetItem(1)->Caption, QStringLiteral("Nie aktywowane"));
    EXPECT_EQ(filters.GetItem(1)->Filter, QStringLiteral("CompanyName is null"));

    // The same list is filled a second time and still holds two entries, not four: Filters
    // replaces what was there.
    Create<TMobileBusPC>()->Filters(&filters, {}, nullptr);
    ASSERT_EQ(filters.Count(), 2);
    EXPECT_EQ(filters.GetItem(0)->Children().GetItem(1)->Filter, QStringLiteral("BusPCStatus=1"));
    EXPECT_EQ(filters.GetItem(1)->Caption, QStringLiteral("Zezłomowane"));
}

TEST_F(DeviceServer, RegistrationKeepsThePinAsAHashAndLogsItMasked)
{
    CapturedLog().clear();
    // The handler applies to the whole process, so it is installed just for the registration.
    const QtMessageHandler previous = qInstallMessageHandler(CaptureMessage);
    const int id = Register(QStringLiteral("TSM-A1"), QStringLiteral("4821"));
    // Put back before the first ASSERT, which would leave the test early and keep the capturing
    // handler in place.
    qInstallMessageHandler(previous);
    ASSERT_GT(id, 0);
    EXPECT_EQ(TBusPCCityCard::IdFromBusPCSN(QStringLiteral("TSM-A1"), DataModule.get()), id);

    // The PIN is not kept with the device but as the password of its web user, reached through
    // HTTPUser_ID.
    const server::SqlResult user = Db().query(
        QStringLiteral("SELECT u.password FROM bus_pcs d JOIN users u ON u.id = d.HTTPUser_ID WHERE d.ID = ?1"), {id});
    ASSERT_EQ(user.Rows.size(), 1);
    const QString stored = server::toText(user.Rows.first().value(0));
    // Two checks are needed: the stored text differs from the PIN, and yet the PIN verifies
    // against it. Either one alone would also pass for some wrongly stored values.
    EXPECT_NE(stored, QStringLiteral("4821"));
    EXPECT_TRUE(server::verifyPassword(stored, QStringLiteral("4821")));
    // The registration sends no firmware version: the device reports its own later.
    EXPECT_TRUE(server::isNull(Db().scalar(QStringLiteral("SELECT FirmwareVersion FROM bus_pcs WHERE ID = ?1"), {id})));

    const QString log = CapturedLog().join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("@Password=***"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("@FirmwareVersion=null")));
    // Searches all captured lines, not just the parameter list. None of the fixed values in
    // Register contains these digits, so a hit would be the PIN itself.
    EXPECT_FALSE(log.contains(QStringLiteral("4821")));
}

TEST_F(DeviceServer, RefusedRegistrationsAnswerNoDevice)
{
    ASSERT_GT(Register(QStringLiteral("TSM-A2")), 0);
    // A serial another device has ("500"), and a blank PIN.
    EXPECT_EQ(Register(QStringLiteral("tsm-a2")), 0);
    EXPECT_EQ(Register(QStringLiteral("TSM-A3"), QString()), 0);
    // Just TSM-A2 is stored; neither refusal left a row behind.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM bus_pcs")), 1);
    // A value that would bring parameters of its own is refused before anything is sent.
    std::unique_ptr<TBusPCCityCard> device = Create<TBusPCCityCard>();
    // Built by hand because Register sets a fixed e-mail, and here the e-mail carries a line break
    // followed by a second "@Password=".
    device->SetdmMain(DataModule.get());
    device->SetBusPCSN(QStringLiteral("TSM-A4"));
    device->SetHTTPUser_Email(QStringLiteral("a@b.pl\r\n@Password=1234"));
    device->SetNewPassword(QStringLiteral("4821"));
    EXPECT_THROW((void)device->RegisterItem(), EConvertError);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM bus_pcs")), 1);
}

TEST_F(DeviceServer, TheRegistrationAnswerDecidesAndTheIdComesFromTheSerial)
{
    // The registration's answer is no id: "500" or no number fails; any other number succeeds and
    // the id is then asked by the serial, so a device the server does not hold gives none.
    const int held = Register(QStringLiteral("TSM-C1"));
    // This real registration gives the cases below a stored serial to find.
    ASSERT_GT(held, 0);
    const struct
    {
        const char *answer;
        const char *serial;
        int id; // -1: the id of TSM-C1
    } cases[] = {
        {"error", "TSM-C1", 0}, {"500", "TSM-C1", 0}, {"0", "TSM-C1", -1}, {"17", "TSM-C1", -1}, {"17", "TSM-C9", 0},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(std::string(entry.answer) + " " + entry.serial);
        // For "17" with TSM-C1 the answer counts as success, the serial is looked up and the id of
        // the stored device comes back, not 17. For "17" with TSM-C9 the lookup finds nothing and
        // the result is 0.
        server::Fault answer = server::Fault::respond("POST", "StoredFunc", 200, "OK",
                                                      QByteArray(R"({"result":[")") + entry.answer + R"("]})");
        // Limits the fault to the registration call, so the lookup by serial that follows it still
        // gets the server's real answer.
        answer.bodyContains = "MAT_BusPC_RegisterNew";
        Harness.AddFault(answer);
        EXPECT_EQ(Register(QString::fromLatin1(entry.serial)), entry.id < 0 ? held : entry.id);
    }
    // The faked answers stood in for the registration itself, so the one row is still the device
    // registered at the start.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM bus_pcs")), 1) << "no answer registered a device";
}

TEST_F(DeviceServer, DeviceIsReadAndSavedWithItsPrivileges)
{
    const int id = Register(QStringLiteral("TSM-B1"));
    ASSERT_GT(id, 0);
    const qint64 ticket = Caption(QStringLiteral("Kontrola biletów"));
    const qint64 card = Caption(QStringLiteral("Odczyt karty"));
    const qint64 photo = Caption(QStringLiteral("Zdjęcia"));
    const qint64 user = Scalar(QStringLiteral("SELECT HTTPUser_ID FROM bus_pcs WHERE ID = ?1"), {id});
    // The ticket function starts enabled and the card function disabled. The photo function gets
    // no row, so that it can be added through the device later.
    Db().query(QStringLiteral("INSERT INTO http_user_device_privileges (HTTPUSER_ID, TAG, ENABLED) VALUES (?1, ?2, 1),"
                              " (?1, ?3, 0)"),
               {user, ticket, card});
    const qint64 group = Db().insert(QStringLiteral("INSERT INTO bus_pc_groups (Name) VALUES ('Kontrolerzy')"));

    std::unique_ptr<TBusPCCityCard> device = Read(id);
    EXPECT_EQ(device->BusPCSN(), QStringLiteral("TSM-B1"));
    EXPECT_EQ(device->HTTPUser_ID(), user);
    EXPECT_EQ(device->HTTPUser_Email(), QStringLiteral("kontroler@firma.pl"));
    ASSERT_EQ(device->HTTPUserPrivileges()->Count(), 2);

    // One function switched off, the one that was off on, a new one added.
    for (TDatabaseItem *item : *device->HTTPUserPrivileges()) {
        // The list hands out base-class pointers. The cast is unchecked and relies on this list
        // holding nothing but THTTPUserPrivilege items.
        auto *privilege = static_cast<THTTPUserPrivilege *>(item);
        privilege->SetENABLED(!privilege->ENABLED());
    }
    std::unique_ptr<THTTPUserPrivilege> added = Create<THTTPUserPrivilege>();
    added->SetHTTPUSER_ID(static_cast<int>(user));
    added->SetTAG(static_cast<int>(photo));
    added->SetENABLED(true);
    // The list takes over the object, so "added" is empty from here on and must not be used again.
    device->HTTPUserPrivileges()->Add(std::move(added));
    device->SetBusPCGroup_ID(static_cast<int>(group));
    device->SetHTTPUser_Activated(true);
    device->SetHTTPUser_ValidFrom(TDateTime::FromQDate(QDate(2026, 1, 1)));
    device->SetHTTPUser_ValidTo(TDateTime::FromQDate(QDate(2027, 12, 31)));
    device->SetDescription(QStringLiteral("Telefon kontrolera"));
    device->SetChanged(true);
    ASSERT_TRUE(device->WriteToDatabase());
    // The id stays the same: the save updates the stored device and does not create a second one.
    EXPECT_EQ(device->Id(), id);
    EXPECT_FALSE(device->IsChanged());

    // Read into a new object, so the checks below see what the server stored and not what the
    // first object still holds in memory.
    std::unique_ptr<TBusPCCityCard> back = Read(id);
    EXPECT_EQ(back->BusPCGroup_ID(), group);
    EXPECT_EQ(back->BusPCGroup_Name(), QStringLiteral("Kontrolerzy"));
    EXPECT_TRUE(back->HTTPUser_Activated());
    EXPECT_EQ(back->HTTPUser_ValidTo().ToQDateTime().date(), QDate(2027, 12, 31));
    EXPECT_EQ(back->Description(), QStringLiteral("Telefon kontrolera"));
    // Keyed by the function's tag, so the comparison does not depend on the order in which the
    // privileges are read.
    QMap<int, bool> enabled;
    for (TDatabaseItem *item : *back->HTTPUserPrivileges()) {
        auto *privilege = static_cast<THTTPUserPrivilege *>(item);
        enabled.insert(privilege->TAG(), privilege->ENABLED());
    }
    // Ticket went from on to off, card from off to on, and photo is new and on. The extra
    // parentheses keep the commas of the initializer from being taken as macro arguments.
    EXPECT_EQ(enabled, (QMap<int, bool>{{int(ticket), false}, {int(card), true}, {int(photo), true}}));
}

TEST_F(DeviceServer, LookupsAndDeleteChecks)
{
    const int id = Register(QStringLiteral("TSM-C1"));
    ASSERT_GT(id, 0);
    // The id names the device to leave out of the check, so a device may keep its own serial. With
    // id 0, for a device not stored yet, the same serial is taken, whatever its case.
    EXPECT_TRUE(TBusPCCityCard::UniqueBusPCSN(id, QStringLiteral("TSM-C1"), DataModule.get()));
    EXPECT_FALSE(TBusPCCityCard::UniqueBusPCSN(0, QStringLiteral("tsm-c1"), DataModule.get()));
    EXPECT_TRUE(TBusPCCityCard::UniqueBusPCSN(0, QStringLiteral("TSM-C2"), DataModule.get()));
    EXPECT_EQ(TBusPCCityCard::IdFromBusPCSN(QStringLiteral("TSM-C2"), DataModule.get()), 0);

    TBusPC::UpdateFirmwareVersion(DataModule.get(), id, QStringLiteral("3.1.4"));
    EXPECT_EQ(Read(id)->FirmwareVersion(), QStringLiteral("3.1.4"));

    // The delete check takes its ids from a dataset, so one with a single row is built. The field
    // has to be defined before CreateDataSet, and Post completes the appended row.
    TClientDataSet rows;
    rows.FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
    rows.CreateDataSet();
    rows.Append();
    rows.FieldByName(QStringLiteral("ID")).SetAsInteger(id);
    rows.Post();
    std::unique_ptr<TBusPCCityCard> device = Read(id);
    // An activated device stays.
    device->SetHTTPUser_Activated(true);
    device->SetChanged(true);
    ASSERT_TRUE(device->WriteToDatabase());
    // The flag was saved first, so the object and the stored row agree when the check and the
    // delete are tried. Both have to refuse.
    EXPECT_FALSE(device->CanDeleteFromDatabase(&rows));
    EXPECT_FALSE(device->DeleteFromDatabase(id, DataModule.get()));
    device->SetHTTPUser_Activated(false);
    device->SetChanged(true);
    ASSERT_TRUE(device->WriteToDatabase());
    EXPECT_TRUE(device->CanDeleteFromDatabase(&rows));
    // Without a dataset there is nothing to delete, and the answer is false even though the device
    // could now go.
    EXPECT_FALSE(device->CanDeleteFromDatabase(nullptr));
    EXPECT_TRUE(device->DeleteFromDatabase(id, DataModule.get()));
    // The web user whose login is the serial goes together with the device.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM users WHERE login = 'TSM-C1'")), 0);
    // Read also expects success here: reading an id that no longer exists reports no failure but
    // gives a record with an empty serial. The company read in its own test returns false instead.
    EXPECT_EQ(Read(id)->BusPCSN(), QString());
}

TEST_F(DeviceServer, PinResetUnderTheDeviceRule)
{
    const int id = Register(QStringLiteral("TSM-D1"));
    ASSERT_GT(id, 0);
    // The reset works on the web user's id, not on the device's.
    const int user = static_cast<int>(Scalar(QStringLiteral("SELECT HTTPUser_ID FROM bus_pcs WHERE ID = ?1"), {id}));
    // Fetches the password afresh at each call, so each PIN is compared with what is stored after
    // its own reset attempt.
    const auto stored = [&] {
        return server::toText(Db().scalar(QStringLiteral("SELECT password FROM users WHERE id = ?1"), {user}));
    };
    // 1111 repeats one digit, 1987 and 2045 can be read as years, and 12a4 holds a letter. The
    // accepted 91234 shows that a PIN may be longer than four digits.
    const struct
    {
        const char *pin;
        bool accepted;
    } pins[] = {{"1111", false}, {"1987", false}, {"2045", false}, {"12a4", false}, {"7359", true}, {"91234", true}};
    for (const auto &entry : pins) {
        const bool reset = TUser::ResetPasswordById(user, QString::fromLatin1(entry.pin), DataModule.get());
        EXPECT_EQ(reset, entry.accepted) << entry.pin;
        // Checks the stored hash as well as the answer: a refused PIN must not have been stored,
        // and an accepted one must work from now on.
        EXPECT_EQ(server::verifyPassword(stored(), QString::fromLatin1(entry.pin)), entry.accepted) << entry.pin;
    }
}

TEST_F(DeviceServer, PrivilegesAndCaptions)
{
    const qint64 first = Caption(QStringLiteral("Kontrola biletów"));
    const qint64 second = Caption(QStringLiteral("Karta lojalnościowa"));
    QStringList captions;
    THTTPUserPrivilege::ReadHTTPUserPrivilegeCaptions(captions, DataModule.get());
    // Each caption comes as "id=caption", in the order stored. A caption with id 1 would read
    // "1=Kontrola biletów".
    EXPECT_EQ(captions, (QStringList{QStringLiteral("%1=Kontrola biletów").arg(first),
                                     QStringLiteral("%1=Karta lojalnościowa").arg(second)}));

    TDatabaseItemList list;
    // An item left over from before, so the count of 0 below shows that the read empties the list
    // first.
    list.Add(Create<THTTPUserPrivilege>());
    // A web user without privileges: an empty list, not an error.
    THTTPUserPrivilege::ReadHTTPUserPrivileges(4711, list, DataModule.get());
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(Messages.Errors.isEmpty());

    Db().query(QStringLiteral("INSERT INTO http_user_device_privileges (HTTPUSER_ID, TAG, ENABLED, Rules) VALUES"
                              " (4711, ?1, 1, '{\"limit\":3}'), (4711, ?2, 0, '')"),
               {first, second});
    // Again a leftover: two stored rows must give a count of 2, not 3.
    list.Add(Create<THTTPUserPrivilege>());
    THTTPUserPrivilege::ReadHTTPUserPrivileges(4711, list, DataModule.get());
    ASSERT_EQ(list.Count(), 2);
    auto *rules = static_cast<THTTPUserPrivilege *>(list.Items(0));
    auto *none = static_cast<THTTPUserPrivilege *>(list.Items(1));
    EXPECT_TRUE(rules->ENABLED());
    ASSERT_TRUE(rules->GetRules().has_value());
    EXPECT_EQ(rules->GetRules()->value(QStringLiteral("limit")).toInt(), 3);
    // GetRules gives a value just for a JSON object. Empty text gives none, and neither does the
    // array "[1,2]" set below, although it is valid JSON.
    EXPECT_FALSE(none->GetRules().has_value());
    none->SetRules(QStringLiteral("[1,2]"));
    EXPECT_FALSE(none->GetRules().has_value());

    rules->SetdmMain(DataModule.get());
    const int id =
        static_cast<int>(Scalar(QStringLiteral("SELECT ID FROM http_user_device_privileges WHERE TAG = ?1"), {first}));
    // GetId finds a privilege's row by web user and tag together, and answers 0 when that pair is
    // not stored.
    EXPECT_EQ(rules->GetId(4711, static_cast<int>(first)), id);
    EXPECT_EQ(rules->GetId(4711, 999), 0);
}

TEST_F(DeviceServer, DeviceCountsFollowTypeSearchAndFilter)
{
    ASSERT_GT(Register(QStringLiteral("TSM-E1")), 0);
    ASSERT_GT(Register(QStringLiteral("TSM-E2")), 0);
    // Differs from the other two in its serial prefix and, after the save below, in being
    // activated, so the search and the filter select different devices.
    const int third = Register(QStringLiteral("KTR-E3"));
    std::unique_ptr<TBusPCCityCard> device = Read(third);
    device->SetHTTPUser_Activated(true);
    device->SetChanged(true);
    ASSERT_TRUE(device->WriteToDatabase());
    // Type 0 and empty texts restrict nothing. Type 2 counts all three devices although
    // TBusPCCityCard starts with type 5 on the client. "TSM" leaves out KTR-E3 and gives 2, while
    // "Activated=1" finds KTR-E3 alone.
    const struct
    {
        int type;
        const char *search;
        const char *filter;
        int count;
    } counts[] = {{0, "", "", 3},
                  {2, "", "", 3},
                  {1, "", "", 0},
                  {0, "TSM", "", 2},
                  {0, "", "Activated=1", 1},
                  {0, "", "Activated=0", 2},
                  {0, "", "CompanyName is null", 3}};
    for (const auto &entry : counts)
        EXPECT_EQ(TDBBusPC::BusPCCount(DataModule.get(), entry.type, QString::fromUtf8(entry.search),
                                       QString::fromUtf8(entry.filter)),
                  entry.count)
            << entry.type << entry.search << entry.filter;
    // A filter the server cannot read counts nothing.
    EXPECT_EQ(TDBBusPC::BusPCCount(DataModule.get(), 0, QString(), QStringLiteral("Nothing=1")), 0);
}

TEST(DeviceGroupConfiguration, ViewsReadAndWriteTheConfiguration)
{
    RegisterBusPCClasses();
    std::unique_ptr<TBusPCGroup> group = Create<TBusPCGroup>();
    // Text that is blank, broken or not an object reads as everything off. A member of the wrong
    // kind affects itself alone: "Documents":"32" is a string and gives no ids, while the ticket
    // flag beside it is still read.
    const struct
    {
        const char *configuration;
        bool ticket;
        bool citizen;
        TIntArray documents;
    } cases[] = {{"", false, false, {}},
                 {"  ", false, false, {}},
                 {"[1,2]", false, false, {}},
                 {"not json", false, false, {}},
                 {R"({"Documents":"32","BusTicketControl":true})", true, false, {}},
                 {R"({"Documents":[32,5],"CitizenName":true,"LoyaltyCard":false})", false, true, {32, 5}}};
    // The group is reused for all cases, so setting a configuration must replace the earlier one
    // completely.
    for (const auto &entry : cases) {
        group->SetConfiguration(QString::fromUtf8(entry.configuration));
        EXPECT_EQ(group->BusTicketControl(), entry.ticket) << entry.configuration;
        EXPECT_EQ(group->SendCitizenName(), entry.citizen) << entry.configuration;
        EXPECT_EQ(group->DocumentsId(), entry.documents) << entry.configuration;
        // No case has a "Reductions" member, and a missing list reads as an empty one.
        EXPECT_TRUE(group->ReductionsId().isEmpty());
    }

    // The setters keep the members they do not know.
    group->SetConfiguration(QStringLiteral(R"({"Version":7,"Reductions":[1]})"));
    // Replaces the list [1] with [4, 9] and does not merge them. "Version" has no setter here and
    // must still be 7 afterwards.
    group->SetReductionsId({4, 9});
    group->SetLoyaltyCard(true);
    const QJsonObject written = QJsonDocument::fromJson(group->Configuration().toUtf8()).object();
    EXPECT_EQ(written.value(QStringLiteral("Version")).toInt(), 7);
    EXPECT_EQ(group->ReductionsId(), (TIntArray{4, 9}));
    EXPECT_TRUE(group->LoyaltyCard());

    // A text that is no object is replaced by a well-formed one.
    group->SetConfiguration(QStringLiteral("[1,2]"));
    // Even an empty list is written as a member, so the result is {"Documents":[]} and nothing of
    // the earlier array is left.
    group->SetDocumentsId({});
    EXPECT_EQ(QJsonDocument::fromJson(group->Configuration().toUtf8()).object(),
              (QJsonObject{{QStringLiteral("Documents"), QJsonArray()}}));
}

// Follows one group through its life: created, read by a second object, changed there, read again
// by the first, refused a blank name, counted, listed, and deleted once no device uses it.
TEST_F(DeviceServer, GroupSavedReadCountedAndDeleted)
{
    std::unique_ptr<TBusPCGroup> group = Create<TBusPCGroup>();
    group->SetdmMain(DataModule.get());
    group->SetName(QStringLiteral("Kierowcy"));
    // Nothing ticked: three false and two empty arrays.
    group->SetBusTicketControl(false);
    group->SetLoyaltyCard(false);
    group->SetSendCitizenName(false);
    group->SetDocumentsId({});
    group->SetReductionsId({});
    ASSERT_TRUE(group->WriteToDatabase());
    // The save gives the new group its id, which the rest of the test relies on.
    const int id = group->Id();
    ASSERT_GT(id, 0);

    std::unique_ptr<TBusPCGroup> back = Create<TBusPCGroup>();
    ASSERT_TRUE(back->ReadFromDatabase(id));
    EXPECT_EQ(back->Name(), QStringLiteral("Kierowcy"));
    const QJsonObject configuration = QJsonDocument::fromJson(back->Configuration().toUtf8()).object();
    // Switches set to false and empty lists are stored as members and not left out. Objects are
    // compared by their members, so their order in the text does not matter.
    EXPECT_EQ(configuration, (QJsonObject{{QStringLiteral("BusTicketControl"), false},
                                          {QStringLiteral("LoyaltyCard"), false},
                                          {QStringLiteral("CitizenName"), false},
                                          {QStringLiteral("Documents"), QJsonArray()},
                                          {QStringLiteral("Reductions"), QJsonArray()}}));

    back->SetName(QStringLiteral("Kierowcy linii"));
    back->SetDocumentsId({32, 61});
    // This object got its id from the read, so the save changes the stored group. The count of 1
    // further down confirms that no second group came into being.
    ASSERT_TRUE(back->WriteToDatabase());
    ASSERT_TRUE(group->ReadFromDatabase(id));
    EXPECT_EQ(group->Name(), QStringLiteral("Kierowcy linii"));
    EXPECT_EQ(group->DocumentsId(), (TIntArray{32, 61}));

    // A blank name is refused by the server.
    group->SetName(QStringLiteral(" "));
    EXPECT_FALSE(group->WriteToDatabase());

    EXPECT_EQ(TDBBusPCGroup::BusPCGroupCount(DataModule.get(), QString(), QString()), 1);
    // Still found by its stored name, so the refused blank name changed nothing on the server. The
    // search matches a part of the name.
    EXPECT_EQ(TDBBusPCGroup::BusPCGroupCount(DataModule.get(), QStringLiteral("linii"), QString()), 1);
    EXPECT_EQ(TDBBusPCGroup::BusPCGroupCount(DataModule.get(), QStringLiteral("Autobus"), QString()), 0);

    QStringList names;
    QList<int> values;
    TBusPCGroup::ReadFromDatabaseToStrings(names, values, DataModule.get());
    // The two lists run in parallel: the same position gives a name and its id. The first entry is
    // a prompt with the value 0, present besides the stored groups.
    EXPECT_EQ(names, (QStringList{QStringLiteral("_wybierz"), QStringLiteral("Kierowcy linii")}));
    EXPECT_EQ(values, (QList<int>{0, id}));

    // A group its devices use stays.
    const int device = Register(QStringLiteral("TSM-G1"));
    // Links the device by SQL, so the group's checks are tested without depending on the device's
    // own save.
    Db().query(QStringLiteral("UPDATE bus_pcs SET BusPCGroup_ID = ?1 WHERE ID = ?2"), {id, device});
    TClientDataSet rows;
    rows.FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
    rows.CreateDataSet();
    rows.Append();
    rows.FieldByName(QStringLiteral("ID")).SetAsInteger(id);
    rows.Post();
    EXPECT_FALSE(group->CanDeleteFromDatabase(&rows));
    EXPECT_FALSE(group->DeleteFromDatabase(id, DataModule.get()));
    // The value 0 means no group. With the last user gone, the same check and delete that failed
    // above now succeed.
    Db().query(QStringLiteral("UPDATE bus_pcs SET BusPCGroup_ID = 0"));
    EXPECT_TRUE(group->CanDeleteFromDatabase(&rows));
    EXPECT_TRUE(group->DeleteFromDatabase(id, DataModule.get()));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM bus_pc_groups")), 0);
}

// One log-on as a device would make it: the server's reply to a request with its credentials.
QByteArray LogOnReply(TServerHarness &aHarness, const QString &aLogin, const QString &aPassword)
{
    // A new connection for each log-on, so nothing carries over from an earlier request.
    TRawConnection connection(aHarness.Server().port());
    // The authorization header comes without a line end. The first line break after it closes the
    // header, and the second gives the blank line that ends the request.
    connection.Send("GET " + aHarness.Server().config().basePath + "THttpTessaria/CurrentDateTime HTTP/1.1\r\n" +
                    "Host: x\r\n" + BasicAuthorizationHeader(aLogin, aPassword) + "\r\n\r\n");
    return connection.ReadReply();
}

int LogOnStatus(TServerHarness &aHarness, const QString &aLogin, const QString &aPassword)
{
    return TRawConnection::Status(LogOnReply(aHarness, aLogin, aPassword));
}

TEST_F(DeviceServer, ARegistrationWhoseNewIdIs500SucceedsAndThePinRuleHolds)
{
    // The next device gets id 500.
    Db().query(QStringLiteral("INSERT INTO bus_pcs (ID, BusPCSN) VALUES (499, 'TSM-499')"));
    // A registration answer of "500" counts as a failure, as tested above. A device whose id is
    // 500 must register all the same, so the server's answer cannot simply be the new id.
    EXPECT_EQ(Register(QStringLiteral("TSM-500")), 500);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM bus_pcs WHERE ID = 500 AND BusPCSN = 'TSM-500'")), 1);

    // PINs the rule refuses register nothing.
    for (const char *pin : {"1", "123", "1111", "1987", "2045", "12a4"}) {
        // The PIN becomes part of the serial, as in TSM-PIN-1987. The serials differ, so a refusal
        // cannot come from a duplicate, and the two queries below can find them all.
        EXPECT_EQ(Register(QStringLiteral("TSM-PIN-%1").arg(QLatin1String(pin)), QString::fromLatin1(pin)), 0) << pin;
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM bus_pcs WHERE BusPCSN LIKE 'TSM-PIN-%'")), 0);
    // A refusal must not leave a web user without a device either.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM users WHERE login LIKE 'TSM-PIN-%'")), 0);
    // Comes after the counts because its serial matches their pattern too. It shows that serials
    // of this form are accepted when the PIN is.
    EXPECT_GT(Register(QStringLiteral("TSM-PIN-OK"), QStringLiteral("7359")), 0);
}

TEST_F(DeviceServer, ADeviceLogsOnOnlyWhileActiveAndWithinItsValidity)
{
    const int id = Register(QStringLiteral("TSM-L1"), QStringLiteral("7359"));
    ASSERT_GT(id, 0);
    const qint64 user = Scalar(QStringLiteral("SELECT HTTPUser_ID FROM bus_pcs WHERE ID = ?1"), {id});
    // Taken once, in milliseconds, so all the cases are set against the same moment.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    constexpr qint64 Day = 24 * 60 * 60 * 1000;
    // A limit of 0 is open. In the last case the end is an hour past and the device still logs on,
    // because the last day counts as a whole; an end two days back is refused.
    const struct
    {
        const char *What;
        int Activated;
        int Blocked;
        qint64 From;
        qint64 To;
        bool LogsOn;
    } cases[] = {
        {"not activated", 0, 0, 0, 0, false},
        {"activated, open validity", 1, 0, 0, 0, true},
        {"blocked", 1, 1, 0, 0, false},
        {"valid from tomorrow", 1, 0, now + Day, 0, false},
        {"validity ended yesterday", 1, 0, 0, now - 2 * Day, false},
        {"its last day today", 1, 0, now - Day, now - 60 * 60 * 1000, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        // Sets all four columns for each case, so nothing remains from the one before.
        Db().query(QStringLiteral("UPDATE bus_pc_web_users SET activated = ?2, blocked = ?3, valid_from = ?4,"
                                  " valid_to = ?5 WHERE user_id = ?1"),
                   {user, qint64(c.Activated), qint64(c.Blocked), c.From, c.To});
        const int status = LogOnStatus(Harness, QStringLiteral("TSM-L1"), QStringLiteral("7359"));
        // A refusal is checked just as "not 200"; the exact status is left open.
        if (c.LogsOn)
            EXPECT_EQ(status, 200);
        else
            EXPECT_NE(status, 200);
    }
    // The clerk's own log-on is not a device's.
    EXPECT_EQ(LogOnStatus(Harness, TServerHarness::UserLogin, TServerHarness::UserPassword), 200);
}

// A device's log-on: the session the server handed out ("dssession=..."), empty when refused.
QByteArray DeviceSession(TServerHarness &aHarness, const QString &aLogin, const QString &aPassword)
{
    const QByteArray reply = LogOnReply(aHarness, aLogin, aPassword);
    const qsizetype at = reply.indexOf("\r\nPragma: ");
    if (TRawConnection::Status(reply) != 200 || at < 0)
        return {};
    return reply.mid(at + 10, reply.indexOf(',', at) - at - 10);
}

// The status of a request made in a session.
int SessionStatus(TServerHarness &aHarness, const QByteArray &aPragma)
{
    // Sends no credentials, just the session, so the status tells whether the session itself is
    // still accepted.
    TRawConnection connection(aHarness.Server().port());
    connection.Send("GET " + aHarness.Server().config().basePath + "THttpTessaria/CurrentDateTime HTTP/1.1\r\n" +
                    "Host: x\r\nPragma: " + aPragma + "\r\n\r\n");
    return TRawConnection::Status(connection.ReadReply());
}

TEST_F(DeviceServer, ADeviceSwitchedOffOrPastItsValidityLosesTheSessionItHolds)
{
    const int id = Register(QStringLiteral("TSM-S1"), QStringLiteral("7359"));
    ASSERT_GT(id, 0);
    const qint64 user = Scalar(QStringLiteral("SELECT HTTPUser_ID FROM bus_pcs WHERE ID = ?1"), {id});
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    constexpr qint64 Day = 24 * 60 * 60 * 1000;
    // Resets the device's own switches and the web user's "enabled" flag, since saving a device
    // can change that flag too. Each case starts from a device that can log on.
    const auto activate = [&] {
        Db().query(QStringLiteral("UPDATE bus_pc_web_users SET activated = 1, blocked = 0, valid_from = 0,"
                                  " valid_to = 0 WHERE user_id = ?1"),
                   {user});
        Db().query(QStringLiteral("UPDATE users SET enabled = 1 WHERE id = ?1"), {user});
    };
    // Each case carries its own way of switching the device off. The functions capture by
    // reference and run within this test. A failed ASSERT inside one leaves that function, not the
    // test.
    const struct
    {
        const char *What;
        std::function<void()> SwitchOff;
    } cases[] = {
        {"deactivated in the device's editor",
         [&] {
             std::unique_ptr<TBusPCCityCard> device = Read(id);
             device->SetHTTPUser_Activated(false);
             ASSERT_TRUE(device->WriteToDatabase());
         }},
        {"its validity ended in the device's editor",
         [&] {
             std::unique_ptr<TBusPCCityCard> device = Read(id);
             device->SetHTTPUser_ValidTo(TDateTime::FromQDate(QDate::currentDate().addDays(-3)));
             ASSERT_TRUE(device->WriteToDatabase());
         }},
        {"blocked in the database",
         [&] { Db().query(QStringLiteral("UPDATE bus_pc_web_users SET blocked = 1 WHERE user_id = ?1"), {user}); }},
        {"its validity ran out",
         [&] {
             // No device is saved in this case, so the session has to end without a save to
             // trigger it.
             Db().query(QStringLiteral("UPDATE bus_pc_web_users SET valid_to = ?2 WHERE user_id = ?1"),
                        {user, now - 2 * Day});
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        activate();
        const QByteArray session = DeviceSession(Harness, QStringLiteral("TSM-S1"), QStringLiteral("7359"));
        ASSERT_FALSE(session.isEmpty());
        // Shows that the session works before the switch-off, so the refusals after it are due to
        // the switch-off.
        EXPECT_EQ(SessionStatus(Harness, session), 200);
        c.SwitchOff();
        EXPECT_NE(SessionStatus(Harness, session), 200);
        EXPECT_NE(SessionStatus(Harness, session), 200) << "refused again, not renewed";
        // Ended, not merely refused: switched on again, the device logs on anew.
        activate();
        // The device may log on again by now, but the old session must stay refused. The list
        // below confirms that the server holds no session for this user any more.
        EXPECT_NE(SessionStatus(Harness, session), 200);
        const QList<server::SessionInfo> held = Harness.Server().sessions().list();
        EXPECT_TRUE(std::none_of(held.cbegin(), held.cend(),
                                 [user](const server::SessionInfo &aSession) { return aSession.userId == user; }));
    }
    // The clerk's own session is no device's and lives on.
    EXPECT_EQ(LogOnStatus(Harness, TServerHarness::UserLogin, TServerHarness::UserPassword), 200);
}

TEST_F(DeviceServer, UnknownFunctionsAreRefusedAndASaveKeepsADisabledWebUserDisabled)
{
    const int id = Register(QStringLiteral("TSM-U1"));
    ASSERT_GT(id, 0);
    const qint64 user = Scalar(QStringLiteral("SELECT HTTPUser_ID FROM bus_pcs WHERE ID = ?1"), {id});
    const qint64 known = Caption(QStringLiteral("Kontrola biletów"));
    std::unique_ptr<TBusPCCityCard> device = Read(id);
    // The known function is added before the unknown one, to show that the save does not keep the
    // part that was valid.
    for (const qint64 tag : {known, qint64(987654)}) {
        std::unique_ptr<THTTPUserPrivilege> privilege = Create<THTTPUserPrivilege>();
        privilege->SetHTTPUSER_ID(static_cast<int>(user));
        privilege->SetTAG(static_cast<int>(tag));
        privilege->SetENABLED(true);
        device->HTTPUserPrivileges()->Add(std::move(privilege));
    }
    device->SetDescription(QStringLiteral("zmieniony"));
    EXPECT_FALSE(device->WriteToDatabase());
    // The error text is offered by the city card's own actions class, so the pointer has to be
    // converted and checked before it is used.
    const auto *actions = dynamic_cast<const TDBBusPCCityCard *>(device->DBActions());
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->LastWriteError().contains(QStringLiteral("Nieznana funkcja urządzenia (znacznik 987654)")))
        << actions->LastWriteError().toStdString();
    // The save is all or nothing: the known function was not stored, and neither was the new
    // description.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM http_user_device_privileges WHERE HTTPUSER_ID = ?1"), {user}),
              0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM bus_pcs WHERE Description = 'zmieniony'")), 0);

    // An administrator disabled the device's web user: an ordinary save leaves it so.
    Db().query(QStringLiteral("UPDATE users SET enabled = 0 WHERE id = ?1"), {user});
    // Read anew because the first object still holds the unknown function, which would make this
    // save fail too.
    std::unique_ptr<TBusPCCityCard> again = Read(id);
    again->SetDescription(QStringLiteral("opis"));
    ASSERT_TRUE(again->WriteToDatabase());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT enabled FROM users WHERE id = ?1"), {user}), 0);
    // Blocking the device and lifting the block is the device's own switch: that enables it again.
    again->SetHTTPUser_Blocked(true);
    // The flag was 0 already, so blocking shows no change here. What counts is the next save,
    // where going from blocked to unblocked turns it to 1, which the ordinary save above did not
    // do.
    ASSERT_TRUE(again->WriteToDatabase());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT enabled FROM users WHERE id = ?1"), {user}), 0);
    again->SetHTTPUser_Blocked(false);
    ASSERT_TRUE(again->WriteToDatabase());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT enabled FROM users WHERE id = ?1"), {user}), 1);
}

} // namespace
