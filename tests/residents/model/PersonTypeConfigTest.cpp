// A person type's configuration and a person's attributes against the project's server: the codes
// in the server's order and the editor's questions about them, the process-wide cache that keeps a
// good read and not a failed one, the attribute configuration, and the attribute values read,
// changed and saved as one line that the server stores.
#include "core/app/Globals.h"
#include "core/lpc/LPCParameterClasses.h"
#include "core/objects/DatabaseItemList.h"
#include "platform/strings/StringList.h"
#include "residents/model/DriverTypeXDriverDoc.h"
#include "residents/model/Person.h"
#include "residents/model/PersonAttributes.h"
#include "server/faults/Faults.h"
#include "server/methods/PersonTypeConfig.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/RecordingUserMessages.h"

#include <gtest/gtest.h>

namespace {

// Runs the person type configuration and the person attributes against the harness server and
// checks both ends, what the objects answer and what the requests and tables hold. Codes put in
// the server's table are read directly or through the process-wide cache, which the constructor
// empties so that no test starts with codes another one left. The attributes need the privilege
// GrantResidents gives, so a test calls it before it works with them, or leaves it out to see the
// refusal. What was sent is taken from the harness journal.
class PersonTypeConfig : public TServerGlobalsFixture
{
protected:
    PersonTypeConfig()
    {
        RegisterPersonClasses();
        RegisterDriverTypeXDriverDocClasses();
        server::registerResidentsAndCompanies(Harness.Server());
        DriverDocTypeManagers()->Clear();
    }

    server::Database &Db() { return Harness.Server().database(); }
    // "Mieszkańcy": the attributes are the resident desk's.
    void GrantResidents() { server::grantPrivileges(Db(), Harness.UserId(), {server::ResidentsTag}); }

    // Saves through the program's own write, which leaves the new id in the object. A failed write
    // is reported but does not stop the caller, as a gtest ASSERT cannot be used in a method that
    // returns a value.
    qint64 AddPerson(int aType)
    {
        std::unique_ptr<TPerson> person = TPerson::CreateWithType(aType);
        person->SetFirstName(QStringLiteral("Anna"));
        person->SetLastName(QStringLiteral("Nowak"));
        EXPECT_TRUE(person->WriteToDatabase());
        return person->Id();
    }

    void Configure(int aAttr, bool aVisible, const QString &aLabel)
    {
        Db().query(QStringLiteral("INSERT OR REPLACE INTO driver_attribute_config (Attr, Visible, Label)"
                                  " VALUES (?1, ?2, ?3)"),
                   {aAttr, aVisible ? 1 : 0, aLabel});
    }

    // Counts journal entries, not occurrences: a request with the text in both target and body
    // counts once. The count covers the entries since the journal was last cleared.
    int Asked(const char *aText)
    {
        int count = 0;
        for (const server::JournalEntry &entry : Harness.Journal())
            if (entry.target.contains(aText) || entry.body.contains(aText))
                ++count;
        return count;
    }

    static QList<int> Codes(const TDriverTypeXDriverDocTypeMgr &aConfig)
    {
        QList<int> codes;
        for (const TDatabaseItem *item : *aConfig.Items())
            codes.append(static_cast<const TDriverTypeXDriverDocType *>(item)->DriverDocumentActionType_ID());
        return codes;
    }
};

TEST_F(PersonTypeConfig, TheCodesInTheServersOrderAndTheQuestionsOnThem)
{
    // Unsorted on purpose and with -61 twice, so a read that sorted the codes or dropped repeats
    // would fail the comparison below.
    server::putPersonTypeCodes(Db(), 60, {-61, 7, -4, -17, -61});
    std::unique_ptr<TDriverTypeXDriverDocTypeMgr> config = Create<TDriverTypeXDriverDocTypeMgr>();
    ASSERT_TRUE(config->ReadFromDatabase(60));
    EXPECT_EQ(config->Id(), 60);
    EXPECT_EQ(Codes(*config), (QList<int>{-61, 7, -4, -17, -61})) << "duplicates are kept and change nothing";
    EXPECT_TRUE(Asked("@DriverType_ID=60"));

    // A held code hides a document type: 7 is in the list and answers False, 8 is not and answers
    // True.
    EXPECT_FALSE(config->IsDocTypeVisible(7));
    EXPECT_TRUE(config->IsDocTypeVisible(8));
    // False here means that the tab shows, so a caller must not take True for a visible tab.
    EXPECT_FALSE(config->IsTabReductionVisible()) << "held: the reductions tab shows";
    EXPECT_TRUE(config->IsTabCardVisible());
    EXPECT_TRUE(config->IsPositionVisible());
    EXPECT_TRUE(config->IsPersonProfileVisible());

    // A type without codes is a good read of an empty configuration.
    ASSERT_TRUE(config->ReadFromDatabase(62));
    // The same object held five codes a moment ago, so the empty list also shows that a read
    // replaces the old codes instead of adding to them.
    EXPECT_TRUE(Codes(*config).isEmpty());
    EXPECT_EQ(config->Id(), 62);
    EXPECT_TRUE(config->IsTabDocsVisible());
    EXPECT_TRUE(config->IsTabWorkHisotryVisible());
    EXPECT_TRUE(config->IsTabOSKHisotryVisible());
    EXPECT_TRUE(config->IsTabCategoryVisible() && config->IsTabReductionVisible() && config->IsTabCardVisible() &&
                config->IsTabGroupsVisible())
        << "an empty configuration hides the tabs shown by a held code";
    // Answers the other way round from the tab questions: True with the codes of type 60, False
    // with none.
    EXPECT_FALSE(config->IsPositionVisible());
}

TEST_F(PersonTypeConfig, AFailedReadIsNotCachedAndTheNextEditorAsksAgain)
{
    server::putPersonTypeCodes(Db(), 60, {-60, -61, -62});
    // The read depends on both requests, so each is failed in turn, and either failure must leave
    // the cache empty. The faults have to be used up here, as the good read below goes to the same
    // server.
    for (const QByteArray &path : {QByteArray("GetObject/DriverTypeXDriverDoc"), QByteArray("GetIdList")}) {
        Harness.AddFault(server::Fault::respond("GET", path, 500, "Internal Server Error"));
        std::unique_ptr<TDriverTypeXDriverDocTypeMgr> failed = CachedDriverTypeConfiguration(60);
        EXPECT_TRUE(Codes(*failed).isEmpty()) << path.constData();
        // Id 0 tells a failed read from a good read of a type without codes, which carries its
        // type, as 62 does above.
        EXPECT_EQ(failed->Id(), 0);
        EXPECT_EQ(DriverDocTypeManagers()->Count(), 0) << path.constData();
    }

    std::unique_ptr<TDriverTypeXDriverDocTypeMgr> good = CachedDriverTypeConfiguration(60);
    EXPECT_EQ(Codes(*good), (QList<int>{-60, -61, -62}));
    EXPECT_EQ(DriverDocTypeManagers()->Count(), 1);

    // Kept: the next editor asks nothing, and its copy is its own.
    Harness.ClearJournal();
    std::unique_ptr<TDriverTypeXDriverDocTypeMgr> cached = CachedDriverTypeConfiguration(60);
    EXPECT_EQ(Codes(*cached), (QList<int>{-60, -61, -62}));
    EXPECT_EQ(Harness.RequestCount(), 0);
    // Were the cache to hand out its own object, the next call would list four codes, with -15 as
    // the last.
    cached->AddCode(-15);
    EXPECT_EQ(Codes(*CachedDriverTypeConfiguration(60)), (QList<int>{-60, -61, -62}));
}

TEST_F(PersonTypeConfig, EveryUserReadsTheSevenBitTypesOnlyTheDeskTheAttributes)
{
    std::unique_ptr<TDriverTypeXDriverDocTypeMgr> config = Create<TDriverTypeXDriverDocTypeMgr>();
    EXPECT_TRUE(config->ReadFromDatabase(127)) << "without \"Mieszkańcy\"";
    // 127 is the largest seven-bit number and 128 the first beyond it. The failed read sets Id to
    // 0, so the object no longer passes for the type read before.
    EXPECT_FALSE(config->ReadFromDatabase(128));
    EXPECT_EQ(config->Id(), 0);

    // The read gives an object even without the privilege, so a null check does not reveal the
    // refusal; the save reports it by throwing.
    std::unique_ptr<TPersonAttributes> values = TPersonAttributes::ReadFromDatabase(DataModule.get(), 1);
    ASSERT_TRUE(values);
    values->SetAttribute(1, true);
    EXPECT_THROW(values->WriteToDatabase(), std::exception);
    EXPECT_TRUE(Db().query(QStringLiteral("SELECT 1 FROM driver_attributes")).Rows.isEmpty());
}

TEST_F(PersonTypeConfig, TheAttributeConfiguration)
{
    struct TCase
    {
        const char *name;
        QList<std::tuple<int, bool, QString>> rows;
        bool has;
        QStringList columns;
    };
    // An attribute counts only when it is both visible and captioned. In "one of each", attribute
    // 2 gives the column Attr2=Student, while the hidden 4 gives none and does not keep
    // HasAttributes from being True.
    const QList<TCase> cases = {
        {"none stored", {}, false, {}},
        {"visible without a caption", {{3, true, QString()}}, false, {}},
        {"captioned but hidden", {{3, false, QStringLiteral("Honorowy dawca")}}, false, {}},
        {"one of each",
         {{2, true, QStringLiteral("Student")}, {4, false, QStringLiteral("Senior")}},
         true,
         {QStringLiteral("Attr2=Student")}},
        {"the eighth", {{8, true, QStringLiteral("Inny")}}, true, {QStringLiteral("Attr8=Inny")}},
    };
    GrantResidents();
    for (const TCase &c : cases) {
        // Rows would otherwise pile up from case to case: Student from the fourth would add a
        // column to the fifth.
        Db().exec(QStringLiteral("DELETE FROM driver_attribute_config"));
        for (const auto &[attr, visible, label] : c.rows)
            Configure(attr, visible, label);
        std::unique_ptr<TPersonAttributeConfig> config = TPersonAttributeConfig::ReadFromDatabase(DataModule.get());
        ASSERT_TRUE(config) << c.name;
        EXPECT_EQ(config->HasAttributes(), c.has) << c.name;
        TStringList columns;
        config->AddGridColumns(columns);
        // Skipping empty parts turns the text of a list without lines into no columns at all,
        // where a plain split would give one empty string.
        EXPECT_EQ(columns.Text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), c.columns) << c.name;
    }
}

// The session keeps the configuration it read, never the empty stand-in of a refused read: the
// next editor asks again and keeps what it then reads.
TEST_F(PersonTypeConfig, ARefusedAttributeConfigurationIsNotKeptForTheSession)
{
    ClearLPCParameterCache();
    // Stored before the refused read, so the empty configuration below cannot come from an empty
    // table.
    Configure(3, true, QStringLiteral("Senior"));
    TRecordingUserMessages messages;
    const std::shared_ptr<const TPersonAttributeConfig> refused =
        TPersonAttributeConfig::SessionConfig(DataModule.get());
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->HasAttributes());
    EXPECT_EQ(messages.Errors.size(), 1);
    EXPECT_FALSE(SessionPersonAttributeConfig());

    GrantResidents();
    const std::shared_ptr<const TPersonAttributeConfig> read = TPersonAttributeConfig::SessionConfig(DataModule.get());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Caption(3), QStringLiteral("Senior"));
    // Compares the pointers: the second call must return the very object that was kept, not an
    // equal one read again.
    EXPECT_EQ(TPersonAttributeConfig::SessionConfig(DataModule.get()), read);
    ClearLPCParameterCache();
}

TEST_F(PersonTypeConfig, AttributesReadChangedAndSavedAsOneLineThatTheServerStores)
{
    GrantResidents();
    const qint64 id = AddPerson(60);
    std::unique_ptr<TPersonAttributes> values = TPersonAttributes::ReadFromDatabase(DataModule.get(), id);
    ASSERT_TRUE(values);
    EXPECT_EQ(values->Id, 0) << "no row stored yet";
    EXPECT_FALSE(values->Changed);
    for (int ix = 1; ix <= 8; ++ix)
        EXPECT_FALSE(values->Attribute(ix));

    // Unchanged: nothing goes out.
    values->SetAttribute(2, false);
    // Attribute 2 was already False, and setting the value it has does not count as a change.
    EXPECT_FALSE(values->Changed);
    Harness.ClearJournal();
    values->WriteToDatabase();
    EXPECT_EQ(Harness.RequestCount(), 0);

    values->SetAttribute(3, true);
    values->SetAttribute(8, true);
    EXPECT_TRUE(values->Changed);
    values->WriteToDatabase();
    ASSERT_EQ(Asked("PLAN_DriverAttributes_SAVE"), 1);
    // The line carries all eight attributes, also those not touched, and is compared as text, so
    // order, commas and blanks matter.
    const QString line = QStringLiteral("@driver_id=%1, @attr1=0, @attr2=0, @attr3=1, @attr4=0, @attr5=0, @attr6=0, "
                                        "@attr7=0, @attr8=1")
                             .arg(id);
    EXPECT_TRUE(Harness.Journal().last().body.contains(line.toUtf8())) << Harness.Journal().last().body.constData();

    // Stored, and updated in place by the next save.
    std::unique_ptr<TPersonAttributes> stored = TPersonAttributes::ReadFromDatabase(DataModule.get(), id);
    ASSERT_TRUE(stored);
    // Id is now the person's own id, where it was 0 before the first save.
    EXPECT_EQ(stored->Id, id);
    EXPECT_TRUE(stored->Attribute(3));
    EXPECT_TRUE(stored->Attribute(8));
    stored->SetAttribute(3, false);
    stored->WriteToDatabase();
    // Only the number of rows is checked here, as a second insert would give two; the new value of
    // attribute 3 is checked by the read after it.
    EXPECT_EQ(
        Db().query(QStringLiteral("SELECT Attr3, Attr8 FROM driver_attributes WHERE Driver_ID = ?1"), {id}).Rows.size(),
        1);
    EXPECT_FALSE(TPersonAttributes::ReadFromDatabase(DataModule.get(), id)->Attribute(3));
}

TEST_F(PersonTypeConfig, TheServerRefusesAttributesOfAnUnknownPerson)
{
    GrantResidents();
    // The privilege is granted, so the refusal can only be about the person. Reading the unknown
    // id still gives an object, just as for a person with no row yet.
    std::unique_ptr<TPersonAttributes> values = TPersonAttributes::ReadFromDatabase(DataModule.get(), 4711);
    ASSERT_TRUE(values);
    // Needed for the save to reach the server: unchanged values send nothing, and nothing would
    // throw.
    values->SetAttribute(1, true);
    EXPECT_THROW(values->WriteToDatabase(), std::exception);
    EXPECT_TRUE(Db().query(QStringLiteral("SELECT 1 FROM driver_attributes WHERE Driver_ID = 4711")).Rows.isEmpty());
}

} // namespace
