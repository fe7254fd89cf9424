// The person read with its lists and saved with them in one envelope, against the project's server.
#include "cards/model/EmCard.h"
#include "cards/model/EmCardXPassanger.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/app/ProgramSeams.h"
#include "core/objects/DatabaseItemList.h"
#include "core/rest/ServerContext.h"
#include "core/users/CurrentUser.h"
#include "platform/seam/Seam.h"
#include "residents/model/Person.h"
#include "residents/model/PersonAction.h"
#include "residents/model/PersonDocument.h"
#include "residents/model/PersonGroup.h"
#include "residents/model/PersonGroupXDriver.h"
#include "residents/model/PersonObjectFromJSON.h"
#include "residents/model/PersonReduction.h"
#include "server/methods/CardOffice.h"
#include "server/methods/FileTransfer.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "server/store/ObjectJson.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

#include <gtest/gtest.h>

namespace {

using server::SqlValue;

// How many records of each list a stored person has.
struct Records
{
    int Documents = 0;
    int Actions = 0;
    int Groups = 0;
    int Reductions = 0;
    int Cards = 0;
};

// Every test gets its own test server with the few records that persons refer to: reductions 1 to
// 3 in group 1, person group 4 and driver group 3. Tests then store persons directly on the server
// side, and read or save them through the client classes.
class PersonRest : public TServerGlobalsFixture
{
protected:
    PersonRest()
    {
        RegisterPersonClasses();
        server::registerResidentsAndCompanies(Harness.Server());
        // The reads and saves below run as the harness user, who is given the residents privilege
        // first.
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::ResidentsTag});
        server::putFarePriceReductionGroup(Harness.Server(), 1, QStringLiteral("Ustawowe"));
        // StorePerson hands out exactly these three ids in turn, so the set here and the remainder
        // used there must stay in step.
        for (int id : {1, 2, 3})
            server::putFarePriceReduction(Harness.Server(), id, QStringLiteral("Ulga %1").arg(id), QDate(2020, 1, 1),
                                          {}, 1);
        server::putPersonGroup(Harness.Server(), 4, QStringLiteral("Seniorzy"));
        // Driver groups are a separate table from the person groups above: 3 is used as the
        // person's own group, 4 as a membership.
        Sql("INSERT INTO driver_groups (ID, Name, Description) VALUES (3, 'Grupa A', 'kierowcy')");
        InstallServerSeams(FSeams, [] {});
    }

    void Sql(const QString &aSql, const QList<SqlValue> &aParams = {})
    {
        Harness.Server().database().query(aSql, aParams);
    }

    // A stored person of that id and type with the given records.
    void StorePerson(qint64 aId, int aType, const Records &aRecords, int aDriverGroup = 0)
    {
        server::ObjectArrays arrays;
        // The arrays are read by position: the first name is in string slot 1 and the last name in
        // slot 2, so slot 0 has to be filled with an empty string.
        arrays.stringProperties = {QString(), QStringLiteral("Jan"), QStringLiteral("Kowalski %1").arg(aId)};
        // The driver group sits in slot 4 and the person type in slot 5; the zeros keep these
        // positions.
        arrays.integerProperties = {0, 0, 0, 0, aDriverGroup, aType, 0, 0};
        Harness.Server().objects().save(QStringLiteral("Person.TPerson"), server::objectJson(aId, arrays), 0);
        // The PESEL is written to the row only, not into the stored object, so that a test can
        // tell whether a read also takes values from the row.
        Sql("UPDATE persons SET pesel = '80010112345' WHERE id = ?1", {aId});
        // The rows go in by SQL, past the save under test, so the read tests do not depend on the
        // write working. Documents are numbered ABC0, ABC1 and so on, and ValidTo is left unset.
        for (int i = 0; i < aRecords.Documents; ++i)
            Sql("INSERT INTO driver_documents (Driver_ID, DriverDocumentActionType_ID, Date, DocumentNumber,"
                " Description) VALUES (?1, 5, '2024-03-01T00:00:00', ?2, 'dowód')",
                {aId, QStringLiteral("ABC%1").arg(i)});
        for (int i = 0; i < aRecords.Actions; ++i)
            Sql("INSERT INTO driver_actions (Driver_ID, Name, Date) VALUES (?1, ?2, '2023-01-01T00:00:00')",
                {aId, QStringLiteral("zatrudnienie %1").arg(i)});
        for (int i = 0; i < aRecords.Groups; ++i)
            Sql("INSERT INTO person_group_x_driver (Driver_ID, PersonGroup_ID) VALUES (?1, 4)", {aId});
        // The reductions go round 1, 2, 3: the second entitlement (i = 1) is for reduction 2, and
        // a fourth one would be for reduction 1 again.
        for (int i = 0; i < aRecords.Reductions; ++i)
            Sql("INSERT INTO driver_fare_price_reductions (Driver_ID, FarePriceReduction_ID, ValidFrom, ValidTo)"
                " VALUES (?1, ?2, '2024-01-01T00:00:00', NULL)",
                {aId, qint64(1 + i % 3)});
        for (int i = 0; i < aRecords.Cards; ++i) {
            // The card number joins person and position: the first card of person 7 is 7000. Card
            // numbers stay distinct between persons as long as one has fewer than 1000 cards.
            Sql("INSERT INTO em_cards (CardNumber, CardType, RegistrationDate) VALUES (?1, 2, '2024-02-01T00:00:00')",
                {QString::number(1000 * aId + i)});
            // MAX(ID) finds the card inserted just above, so the two statements must stay in this
            // order with no other card insert between them.
            Sql("INSERT INTO em_card_x_passanger (Driver_ID, EmCard_ID, BarCode, PrintDate) VALUES (?1,"
                " (SELECT MAX(ID) FROM em_cards), ?2, '2024-02-02T00:00:00')",
                {aId, QStringLiteral("BC%1").arg(i)});
        }
    }

    // The procedures the client asked for through "GetDataSet" and "GetIdList", in order.
    QStringList ProceduresAsked() const
    {
        QStringList names;
        for (const server::JournalEntry &entry : Harness.Journal()) {
            // Object reads and saves are in the journal too; they are skipped here and tests count
            // them with Requests.
            if (!entry.target.endsWith("/GetDataSet") && !entry.target.endsWith("/GetIdList"))
                continue;
            names.append(QJsonDocument::fromJson(entry.body).object().value("stroredprocname").toString());
        }
        return names;
    }

    std::unique_ptr<TPerson> Read(int aId, TReadParams aParams = {})
    {
        std::unique_ptr<TPerson> person = Create<TPerson>();
        // The parameters have to be set before the read, which uses them up:
        // TheReadAsksForTheListsTheSavedCountsAnnounce finds them empty afterwards.
        person->SetReadParamsValue(aParams);
        // The journal is emptied right before the read, so that what it holds afterwards belongs
        // to this one read.
        Harness.ClearJournal();
        // EXPECT is used because an ASSERT cannot stand in a function that returns a value; the
        // person is returned even if the read failed.
        EXPECT_TRUE(person->ReadFromDatabase(aId));
        return person;
    }

    qint64 Count(const QString &aSql, const QList<SqlValue> &aParams = {})
    {
        // The scalar is the first value of the query, so this also serves to fetch ids, not only
        // counts.
        return server::toInt64(Harness.Server().database().scalar(aSql, aParams));
    }

private:
    TSeamGuards FSeams;
};

TEST_F(PersonRest, TheReadAsksForTheListsTheSavedCountsAnnounce)
{
    // In field order: two documents, one action, one group membership, two reductions and one
    // card.
    const Records all{2, 1, 1, 2, 1};
    struct Row
    {
        const char *What;
        int Type;
        Records Stored;
        int DriverGroup;
        TReadParams Params;
        QStringList Procedures;
    };
    const QString documents = QStringLiteral("PLAN_DriverDocument_GetAll");
    const QString attachments = QStringLiteral("LPC_FileAttachmentGet");
    const QString actions = QStringLiteral("PLAN_DriverAction_GetAll");
    const QString groups = QStringLiteral("PLAN_PersonGroupXDriver_GetAll");
    const QString reductions = QStringLiteral("PLAN_DriverFarePriceReduction_GetAll");
    const QString cards = QStringLiteral("SLS_EmCardXPassangerSelectWithEmCardWhereDriverId");
    // A list is asked for only if the person's type uses it and its saved count is not zero.
    // Attachments are fetched per document, so two documents give two such calls straight after
    // the document list. Type 60 and 63 load reductions and cards, 61 only cards, 62 neither, and
    // 50 no list at all. The order inside a row is checked as well.
    const Row rows[] = {
        {"a resident with every list",
         60,
         all,
         3,
         {},
         {documents, attachments, attachments, actions, groups, reductions, cards}},
        {"a resident without records", 60, {}, 0, {}, {}},
        {"a resident with cards only", 60, {0, 0, 0, 0, 2}, 0, {}, {cards}},
        {"a passenger: cards but no reductions",
         61,
         all,
         0,
         {},
         {documents, attachments, attachments, actions, groups, cards}},
        {"a refused applicant: reductions and cards", 63, {0, 0, 0, 1, 1}, 0, {}, {reductions, cards}},
        {"an applicant: neither", 62, {0, 0, 1, 1, 1}, 0, {}, {groups}},
        {"a user's person: no list", 50, all, 3, {}, {}},
        {"without lists asked", 60, all, 3, TReadParams{rpNoList}, {}},
    };
    // Ids run 7, 17, 27 and so on, so each row has its own person and no records left from the row
    // before.
    qint64 id = 7;
    for (const Row &row : rows) {
        StorePerson(id, row.Type, row.Stored, row.DriverGroup);
        const std::unique_ptr<TPerson> person = Read(static_cast<int>(id), row.Params);
        EXPECT_EQ(ProceduresAsked(), row.Procedures) << row.What;
        // The person object itself is fetched once per read, whatever lists follow.
        EXPECT_EQ(Requests(QStringLiteral("GetObject/Person.TPerson/%1").arg(id)).size(), 1) << row.What;
        // The driver group is not one of the lists: it is read whenever it is set, even for type
        // 50 and with rpNoList, and not requested when it is 0.
        EXPECT_EQ(Requests(QStringLiteral("GetObject/PersonGroup.TPersonGroup/3")).size(), row.DriverGroup ? 1 : 0)
            << row.What;
        // The parameters are back to empty after the read, so rpNoList holds for one read only and
        // must be set again for the next.
        EXPECT_EQ(person->ReadParams(), TReadParams()) << row.What;
        id += 10;
    }
}

TEST_F(PersonRest, TheReadFillsThePersonAndItsLists)
{
    StorePerson(7, TPerson::ptResident, {2, 1, 1, 2, 1}, 3);
    const std::unique_ptr<TPerson> person = Read(7);
    EXPECT_EQ(person->Id(), 7);
    EXPECT_EQ(person->LastName(), QStringLiteral("Kowalski 7"));
    // What the stored object does not carry comes from the persons row.
    EXPECT_EQ(person->PESEL(), QStringLiteral("80010112345"));
    // The counts arrive with the person and decide which lists are requested, so they have to
    // agree with the rows stored above.
    EXPECT_EQ(person->SavedDocumentsCount(), 2);
    EXPECT_EQ(person->SavedFarePriceReductionCount(), 2);
    EXPECT_EQ(person->PersonGroup()->Name(), QStringLiteral("Grupa A"));
    // Filling the lists and the group goes through setters, yet a person just read must count as
    // unchanged, or opening and closing it would lead to a save.
    EXPECT_FALSE(person->AnyChanged());
    EXPECT_FALSE(person->IsChanged());

    // The ASSERTs on the counts guard the element access that follows; the loose casts depend on
    // each list holding only its own class.
    ASSERT_EQ(person->PersonDocumentList()->Count(), 2);
    const auto *document = static_cast<const TPersonDocument *>(person->PersonDocumentList()->Items(1));
    EXPECT_EQ(document->DocumentNumber(), QStringLiteral("ABC1"));
    EXPECT_EQ(document->Date(), TDateTime::EncodeDate(2024, 3, 1));
    // A date column without a value is read as the zero date, not as an error.
    EXPECT_EQ(document->ValidTo(), TDateTime());
    EXPECT_EQ(document->Owner(), person.get());
    ASSERT_EQ(person->PersonActionList()->Count(), 1);
    EXPECT_EQ(static_cast<const TPersonAction *>(person->PersonActionList()->First())->Name(),
              QStringLiteral("zatrudnienie 0"));
    ASSERT_EQ(person->PersonGroupXDriverList()->Count(), 1);
    EXPECT_EQ(static_cast<const TPersonGroupXDriver *>(person->PersonGroupXDriverList()->First())->PersonGroup_ID(), 4);
    ASSERT_EQ(person->PersonReductionList()->Count(), 2);
    // The second entitlement was stored for reduction 1 + 1 % 3 = 2.
    const auto *reduction = static_cast<const TPersonReduction *>(person->PersonReductionList()->Items(1));
    EXPECT_EQ(reduction->Reduction_ID(), 2);
    // The names and the start date belong to the reduction and its group, not to the entitlement's
    // row; they come along with the list, so no further request is needed.
    EXPECT_EQ(reduction->ReductionName(), QStringLiteral("Ulga 2"));
    EXPECT_EQ(reduction->GroupName(), QStringLiteral("Ustawowe"));
    EXPECT_EQ(reduction->RedValidFrom(), TDateTime::EncodeDate(2020, 1, 1));
    ASSERT_EQ(person->EmCardPassangerList()->Count(), 1);
    const auto *assignment = static_cast<const TEmCardXPassanger *>(person->EmCardPassangerList()->First());
    EXPECT_EQ(assignment->Driver_ID(), 7);
    EXPECT_EQ(assignment->BarCode(), QStringLiteral("BC0"));
    // The card is filled from the same row as its assignment: 1000 * 7 + 0 gives 7000. Its id must
    // equal the one the assignment refers to.
    EXPECT_EQ(assignment->EMcard()->CardNumber(), QStringLiteral("7000"));
    EXPECT_EQ(assignment->EMcard()->CardType(), 2);
    EXPECT_EQ(assignment->EMcard()->Id(), assignment->EmCard_ID());
}

TEST_F(PersonRest, AFailedReadAnswersFalseAndLeavesThePerson)
{
    StorePerson(7, TPerson::ptResident, {});
    // A first read that works gives the person contents that the failing read could damage.
    std::unique_ptr<TPerson> person = Read(7);
    // No person 999 is stored. The failure shows as false plus one message, and the person keeps
    // what it held before, here id 7.
    EXPECT_FALSE(person->ReadFromDatabase(999));
    EXPECT_EQ(Messages.Errors, QStringList{QStringLiteral("Błąd podczas pobierania danych z serwera!")});
    EXPECT_EQ(person->Id(), 7);
    // A read of id 0 has nothing to fail: an empty person.
    EXPECT_TRUE(person->ReadFromDatabase(0));
    // Unlike the failed read, this one does empty the person, so id 0 can be used to reset it.
    EXPECT_EQ(person->Id(), 0);
}

TEST_F(PersonRest, TheSaveSendsOneEnvelopeAndTheIdTreeGivesNewItemsTheirIds)
{
    // Three entitlements are stored so that the envelope can be seen to carry just the one that
    // changes.
    StorePerson(7, TPerson::ptResident, {1, 0, 0, 3, 0});
    const std::unique_ptr<TPerson> person = Read(7);
    ASSERT_EQ(person->PersonReductionList()->Count(), 3);
    // The setter alone marks this entitlement as changed; the other two stay as they were read.
    static_cast<TPersonReduction *>(person->PersonReductionList()->Items(1))->SetDescription(QStringLiteral("zmiana"));
    // The document is only marked. It stays in the list until the save has succeeded, because the
    // server must be told to delete it.
    person->PersonDocumentList()->First()->SetDeleted(true);
    // Both the assignment and the card inside it are new and have id 0, so the save has to bring
    // back two ids for this one list item.
    std::unique_ptr<TEmCardXPassanger> assignment =
        Create<TEmCardXPassanger>(static_cast<TDatabaseItem *>(person.get()));
    assignment->SetBarCode(QStringLiteral("-"));
    assignment->SetPrintDesc(QStringLiteral("-"));
    assignment->EMcard()->SetCardNumber(QStringLiteral("123456789"));
    assignment->EMcard()->SetCardType(2);
    person->EmCardPassangerList()->Add(std::move(assignment));
    std::unique_ptr<TPersonGroupXDriver> membership =
        Create<TPersonGroupXDriver>(static_cast<TDatabaseItem *>(person.get()));
    membership->SetPersonGroup_ID(4);
    person->PersonGroupXDriverList()->Add(std::move(membership));

    // The body the save posts (the journal keeps only its size and hash: it is larger than what
    // the journal keeps), with the tags the write gives the items.
    person->SetListPositionToTag();
    // The write puts the current user into the person as well. It must be set here too, since a
    // single differing byte would break the hash comparison below.
    person->SetCurrentUser_ID(CurrentUser() ? CurrentUser()->Id() : 0);
    // The expected body is built before the write, while the items still have no ids and their
    // changed flags are up.
    const QByteArray body = TPersonObjectFromJSON::PersonSaveJSON(*person).toUtf8();
    Harness.ClearJournal();
    ASSERT_TRUE(person->WriteToDatabase());
    const QList<server::JournalEntry> saves = Requests(QStringLiteral("SetPerson"));
    ASSERT_EQ(saves.size(), 1);
    // Equal size and SHA-256 show that the write posted exactly this text, so the checks on body
    // below hold for the request itself.
    EXPECT_EQ(saves.first().bodySize, body.size());
    EXPECT_EQ(saves.first().bodySha256, QCryptographicHash::hash(body, QCryptographicHash::Sha256));
    // Six keys in their order; only the changed entitlement.
    qsizetype last = -1;
    // Each key must be found further on than the one before. A missing key gives -1 from indexOf,
    // which is never greater than last, so it fails too.
    for (const char *key :
         {"\"Person\":", "\"Documents\":", "\"PersonAction\":", "\"Reduction\":", "\"Groups\":", "\"EMCardList\":"}) {
        const qsizetype at = body.indexOf(key);
        EXPECT_GT(at, last) << key;
        last = at;
    }
    const QJsonObject envelope = QJsonDocument::fromJson(body).object();
    EXPECT_EQ(envelope.size(), 6);
    // The person object must not carry its lists a second time: either the list array is absent or
    // its first slot is null.
    EXPECT_FALSE(envelope.value("Person").toObject().contains("fTObjectListProperties") &&
                 !envelope.value("Person").toObject().value("fTObjectListProperties").toArray().at(0).isNull());
    ASSERT_EQ(envelope.value("Reduction").toArray().size(), 1);
    // The description is string slot 0 of an entitlement.
    EXPECT_EQ(envelope.value("Reduction").toArray().at(0).toObject().value("fStringProperties").toArray().at(0),
              QStringLiteral("zmiana"));
    // A deleted item is sent like a changed one, with fToDelete raised; leaving it out would keep
    // the row on the server.
    EXPECT_EQ(envelope.value("Documents").toArray().size(), 1);
    EXPECT_TRUE(envelope.value("Documents").toArray().at(0).toObject().value("fToDelete").toBool());
    // A list without changes still has its key, with an empty array.
    EXPECT_EQ(envelope.value("PersonAction").toArray().size(), 0);

    // The new card assignment, its card and the membership have their ids; the deleted document
    // left the list; the assignment names the person.
    EXPECT_FALSE(person->Changed());
    EXPECT_TRUE(person->PersonDocumentList()->IsEmpty());
    // The cast to the concrete class gives access to the inner card, whose id is checked next to
    // that of the assignment.
    const auto *saved = static_cast<const TEmCardXPassanger *>(person->EmCardPassangerList()->First());
    EXPECT_GT(saved->Id(), 0);
    EXPECT_GT(saved->EMcard()->Id(), 0);
    // The test never set Driver_ID; the save fills it in.
    EXPECT_EQ(saved->Driver_ID(), 7);
    EXPECT_GT(person->PersonGroupXDriverList()->First()->Id(), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM driver_documents WHERE Driver_ID = 7"), 0);
    // The row on the server must refer to the new card by the very id the client was given for it.
    EXPECT_EQ(Count("SELECT EmCard_ID FROM em_card_x_passanger WHERE ID = ?1", {saved->Id()}), saved->EMcard()->Id());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM driver_fare_price_reductions WHERE Driver_ID = 7 AND Description = 'zmiana'"),
              1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM person_group_x_driver WHERE Driver_ID = 7 AND PersonGroup_ID = 4"), 1);

    // Read back: what was saved is what is read.
    const std::unique_ptr<TPerson> again = Read(7);
    // The second read returns all three entitlements, so leaving the unchanged two out of the
    // envelope did not delete them.
    EXPECT_EQ(again->EmCardPassangerList()->Count(), 1);
    EXPECT_EQ(again->PersonReductionList()->Count(), 3);
    // The saved count follows the deletion, so the next read no longer asks for documents.
    EXPECT_EQ(again->SavedDocumentsCount(), 0);
}

TEST_F(PersonRest, ANewPersonWithItsListsAndAnUnchangedOneSendsNothing)
{
    // This person has no id yet, so its list items cannot name it; the server has to create the
    // person first and then tie them to it.
    std::unique_ptr<TPerson> person = TPerson::CreateWithType(TPerson::ptResident);
    person->SetFirstName(QStringLiteral("Ewa"));
    person->SetLastName(QStringLiteral("Zielińska"));
    person->SetPESEL(QStringLiteral("85020254321"));
    std::unique_ptr<TPersonReduction> reduction = Create<TPersonReduction>(static_cast<TDatabaseItem *>(person.get()));
    reduction->SetReduction_ID(3);
    reduction->SetValidFrom(TDateTime::EncodeDate(2025, 1, 1));
    person->PersonReductionList()->Add(std::move(reduction));
    std::unique_ptr<TEmCardXPassanger> assignment =
        Create<TEmCardXPassanger>(static_cast<TDatabaseItem *>(person.get()));
    assignment->SetBarCode(QStringLiteral("B-1"));
    person->EmCardPassangerList()->Add(std::move(assignment));
    // One call saves the person, the entitlement and the card assignment together, and all three
    // ids come back into these same objects.
    ASSERT_TRUE(person->WriteToDatabase());
    ASSERT_GT(person->Id(), 0);
    EXPECT_GT(person->PersonReductionList()->First()->Id(), 0);
    EXPECT_EQ(static_cast<const TEmCardXPassanger *>(person->EmCardPassangerList()->First())->Driver_ID(),
              person->Id());
    // The row must also name the harness user as its creator.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM persons WHERE id = ?1 AND pesel = '85020254321' AND CreateUser_ID = ?2",
                    {person->Id(), Harness.UserId()}),
              1);
    // The save leaves a version the history reads.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM object_history WHERE master_id = ?1", {person->Id()}), 1);

    // The item flags are taken down by hand so that the next write starts with nothing changed in
    // these two lists.
    for (TDatabaseItem *item : *person->PersonReductionList())
        item->SetChanged(false);
    for (TDatabaseItem *item : *person->EmCardPassangerList())
        item->SetChanged(false);
    // Without this the request of the first save would still be in the journal and the last check
    // would fail.
    Harness.ClearJournal();
    EXPECT_TRUE(person->WriteToDatabase());
    // Nor does a changed one told not to write.
    person->SetDescription(QStringLiteral("bez zapisu"));
    // With wpNoWrite the write answers true without a request although the description has
    // changed, so true does not always mean that something was stored.
    person->SetWriteParams(TWriteParams{wpNoWrite});
    EXPECT_TRUE(person->WriteToDatabase());
    // One check covers both writes, the unchanged person and the one told not to write.
    EXPECT_TRUE(Requests(QStringLiteral("SetPerson")).isEmpty());
}

TEST_F(PersonRest, AFailureInOneListLeavesNothingOfTheSaveStored)
{
    struct Row
    {
        const char *What;
        // Each function spoils an otherwise valid new person, so the failure has a single cause
        // and the rest would have been stored.
        std::function<void(TPerson &)> Spoil;
    };
    const Row rows[] = {
        {"an entitlement to no reduction",
         [](TPerson &p) {
             std::unique_ptr<TPersonReduction> r = Create<TPersonReduction>(static_cast<TDatabaseItem *>(&p));
             // Only reductions 1 to 3 exist, so the server has to refuse 99.
             r->SetReduction_ID(99);
             p.PersonReductionList()->Add(std::move(r));
         }},
        {"a membership of no group",
         [](TPerson &p) {
             std::unique_ptr<TPersonGroupXDriver> m = Create<TPersonGroupXDriver>(static_cast<TDatabaseItem *>(&p));
             // The fixture creates person group 4 only; 77 refers to nothing.
             m->SetPersonGroup_ID(77);
             p.PersonGroupXDriverList()->Add(std::move(m));
         }},
        {"the server failing the save",
         [this](TPerson &) {
             // The fault makes the server answer the save with status 500, which the client must
             // treat like a refusal. The lambda captures this to reach the harness.
             Harness.AddFault(server::Fault::respond("POST", "SetPerson", 500, "Internal Server Error"));
         }},
        {"another person's document",
         [](TPerson &p) {
             std::unique_ptr<TPersonDocument> d = Create<TPersonDocument>(static_cast<TDatabaseItem *>(&p));
             // Id 1 stands for the document that belongs to person 20, stored below before the
             // rows run. Saving it under the new person would move it from one person to another.
             d->SetId(1);
             // The changed flag is raised so that the document is part of what is sent.
             d->SetChanged(true);
             p.PersonDocumentList()->Add(std::move(d));
         }},
    };
    StorePerson(20, TPerson::ptResident, {1, 0, 0, 0, 0});
    for (const Row &row : rows) {
        std::unique_ptr<TPerson> person = TPerson::CreateWithType(TPerson::ptResident);
        person->SetLastName(QStringLiteral("Nowa"));
        // This valid document goes into every row. If the server stored list by list without
        // undoing, X1 would be left behind.
        std::unique_ptr<TPersonDocument> document = Create<TPersonDocument>(static_cast<TDatabaseItem *>(person.get()));
        document->SetDocumentNumber(QStringLiteral("X1"));
        person->PersonDocumentList()->Add(std::move(document));
        row.Spoil(*person);
        // Messages pile up over the rows, so they are cleared for the exact comparison with a
        // single one.
        Messages.Errors.clear();
        EXPECT_FALSE(person->WriteToDatabase()) << row.What;
        EXPECT_EQ(Messages.Errors, QStringList{QStringLiteral("Nieudana próba zapisu!")}) << row.What;
        // After a failure the person still has id 0 and counts as changed, so the same object can
        // be corrected and saved again as a new one.
        EXPECT_EQ(person->Id(), 0) << row.What;
        EXPECT_TRUE(person->Changed()) << row.What;
        // Three places are searched, because a save touches all of them: the row in persons, the
        // row of the document and the stored object's JSON.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM persons WHERE last_name = 'Nowa'"), 0) << row.What;
        EXPECT_EQ(Count("SELECT COUNT(*) FROM driver_documents WHERE DocumentNumber = 'X1'"), 0) << row.What;
        EXPECT_EQ(Count("SELECT COUNT(*) FROM objects WHERE json LIKE '%Nowa%'"), 0) << row.What;
    }
    // The document of person 20 is still with its owner after the attempt to take it over.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM driver_documents WHERE Driver_ID = 20"), 1);
}

TEST_F(PersonRest, DeletingAPersonRemovesItsRecords)
{
    StorePerson(7, TPerson::ptResident, {2, 1, 1, 2, 1});
    // A second person with a document shows that the deletion is limited to the id given.
    StorePerson(8, TPerson::ptResident, {1, 0, 0, 0, 0});
    const std::unique_ptr<TPerson> person = Create<TPerson>();
    // The person object was never read; the id passed in decides what is deleted. The second call
    // finds nothing left and answers false.
    EXPECT_TRUE(person->DeleteFromDatabase(7, nullptr));
    EXPECT_FALSE(person->DeleteFromDatabase(7, nullptr));
    // The records that refer to the person go with it, in five tables that all name it in
    // Driver_ID.
    for (const char *table : {"driver_documents", "driver_actions", "person_group_x_driver",
                              "driver_fare_price_reductions", "em_card_x_passanger"})
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Driver_ID = 7").arg(table)), 0) << table;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM driver_documents WHERE Driver_ID = 8"), 1);
}

TEST_F(PersonRest, ADocumentsFilesAreReadWithItAndTiedToItBySaving)
{
    StorePerson(7, TPerson::ptResident, {1, 0, 0, 0, 0});
    // The only document of person 7, so the query gives its id rather than a count.
    const qint64 documentId = Count("SELECT ID FROM driver_documents WHERE Driver_ID = 7");
    // Three files for three cases: one already tied to the document, one uploaded but without an
    // owner, and one that belongs to a company document.
    const QString stored = QStringLiteral("{A1B2C3D4-0000-4000-8000-000000000001}");
    const QString sent = QStringLiteral("{A1B2C3D4-0000-4000-8000-000000000002}");
    const QString foreign = QStringLiteral("{A1B2C3D4-0000-4000-8000-000000000003}");
    // All three are uploaded without an owner first; the ties are made in a separate step, as a
    // save does it.
    for (const QString &guid : {stored, sent, foreign})
        ASSERT_TRUE(server::storeAttachment(Harness.Server(), guid, QString(), QStringLiteral("plik.txt"), "abc",
                                            Harness.UserId()));
    server::tieAttachmentToOwner(Harness.Server(), stored, server::AttachmentOwnerKind::PersonDocument, documentId);
    server::tieAttachmentToOwner(Harness.Server(), foreign, server::AttachmentOwnerKind::CompanyDocument, 1);

    const std::unique_ptr<TPerson> person = Read(7);
    // One document means one attachment query, and the other lists are empty and not asked for.
    EXPECT_EQ(ProceduresAsked(),
              (QStringList{QStringLiteral("PLAN_DriverDocument_GetAll"), QStringLiteral("LPC_FileAttachmentGet")}));
    ASSERT_EQ(person->PersonDocumentList()->Count(), 1);
    auto *document = static_cast<TPersonDocument *>(person->PersonDocumentList()->First());
    ASSERT_EQ(document->FileAttachmentCount(), 1);
    EXPECT_EQ(document->FileAttachment(0)->Guid(), stored);
    EXPECT_EQ(document->FileAttachment(0)->RefType(), TPersonDocument::AttachmentRefType);
    EXPECT_GT(document->FileAttachment(0)->Id(), 0);
    // Reading the attachments must not mark the document or the person as changed.
    EXPECT_FALSE(person->AnyChanged());
    // The attachment query joins its two parameters with a bare comma.
    const QList<server::JournalEntry> asked = Requests(QStringLiteral("GetDataSet"));
    EXPECT_EQ(QJsonDocument::fromJson(asked.last().body).object().value("params").toString(),
              QStringLiteral("@Reference_Id=%1,@RefType=6").arg(documentId));

    // One save has to handle all three at once: untie the deleted file, tie the free one and leave
    // the foreign one alone.
    document->FileAttachment(0)->SetDeleted(true);
    // The file is already on the server, so the new attachment needs only its GUID; the save ties
    // it and does not send its contents.
    document->AddFileAttachment(QStringLiteral("nowy.txt"))->SetGuid(sent);
    document->AddFileAttachment(QStringLiteral("cudzy.txt"))->SetGuid(foreign);
    // The save answers true even though the foreign file could not be tied, so only the missing id
    // tells the caller about it.
    ASSERT_TRUE(person->WriteToDatabase());
    const auto kindOf = [&](const QString &guid) {
        // Owner kind and owner id are packed into one number: kind 1 with document 5 gives 1005.
        // This is clear as long as the ids stay below 1000. The table uses 1 for a person's
        // document, while the client's query asks with 6.
        return Count("SELECT ref_type * 1000 + reference_id FROM file_attachments WHERE guid = ?1", {guid});
    };
    EXPECT_EQ(kindOf(stored), 0);
    EXPECT_EQ(kindOf(sent), 1000 + documentId);
    // Still kind 2, record 1: naming another record's GUID does not take the file away from it.
    EXPECT_EQ(kindOf(foreign), 2000 + 1);
    // The deleted one left the list; the one another record holds has no id.
    ASSERT_EQ(document->FileAttachmentCount(), 2);
    // With the deleted attachment gone the positions have moved up: index 0 is now the file just
    // tied, index 1 the foreign one.
    EXPECT_GT(document->FileAttachment(0)->Id(), 0);
    EXPECT_EQ(document->FileAttachment(1)->Id(), 0);
}

TEST_F(PersonRest, TheSingleRecordsAndThePersonAloneAreReadByTheirIds)
{
    StorePerson(7, TPerson::ptResident, {1, 1, 1, 1, 0}, 3);
    // Each table has one row for this person, so MAX(ID) is the id of that row.
    const auto idOf = [this](const char *aTable) {
        return static_cast<int>(Count(QStringLiteral("SELECT MAX(ID) FROM %1").arg(QLatin1String(aTable))));
    };
    // The client is used directly here, without a person that reads itself, and therefore needs
    // the address and the credentials passed in.
    TPersonObjectFromJSON client(Harness.BaseUrl(), CurrentCredentials().Login, CurrentCredentials().Password);
    EXPECT_EQ(client.GetPersonDocuments(idOf("driver_documents"))->DocumentNumber(), QStringLiteral("ABC0"));
    EXPECT_EQ(client.GetPersonAction(idOf("driver_actions"))->Name(), QStringLiteral("zatrudnienie 0"));
    EXPECT_EQ(client.GetPersonGroupXDriver(idOf("person_group_x_driver"))->PersonGroup_ID(), 4);
    // The single entitlement was stored for reduction 1, and its name comes with the single record
    // just as it does with the list.
    EXPECT_EQ(client.GetPersonReduction(idOf("driver_fare_price_reductions"))->ReductionName(),
              QStringLiteral("Ulga 1"));
    EXPECT_EQ(client.GetPersonGropup(3)->Name(), QStringLiteral("Grupa A"));
    // None of that id, or none asked for: an empty record.
    EXPECT_EQ(client.GetPersonDocuments(999)->Id(), 0);
    EXPECT_EQ(client.GetPersonAction(999)->Id(), 0);
    EXPECT_EQ(client.GetFileAttachments(999)->Id(), 0);
    // Cleared here so that the next two checks can tell an answer given without any request from
    // one fetched from the server.
    Harness.ClearJournal();
    EXPECT_EQ(client.GetPersonGropup(0)->Id(), 0);
    EXPECT_TRUE(Harness.Journal().isEmpty());

    // The count announces one document, yet the list stays empty: only the header is loaded. The
    // journal holds one request in all, so the driver group, although set to 3, was not fetched
    // either.
    const std::unique_ptr<TPerson> alone = client.GetPerson_HeaderOnly(7);
    EXPECT_EQ(alone->LastName(), QStringLiteral("Kowalski 7"));
    EXPECT_EQ(alone->SavedDocumentsCount(), 1);
    EXPECT_TRUE(alone->PersonDocumentList()->IsEmpty());
    EXPECT_EQ(Harness.Journal().size(), 1);
}

} // namespace
