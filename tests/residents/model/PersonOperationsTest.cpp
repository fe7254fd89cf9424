// The person's class operations and checks against the project's server over real sockets: the
// delete guard and its messages, uniqueness and id lookups, similar persons, the erasure of
// personal data, the version compare and restore, and the refusal of parameter values that would
// split into others.
#include "core/app/ProgramSeams.h"
#include "core/objects/ClassRegistry.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/seam/Seam.h"
#include "residents/model/DBClassesPerson.h"
#include "residents/model/Person.h"
#include "residents/model/PersonDocument.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "platform/strings/StringList.h"
#include "server/methods/FileTransfer.h"
#include "server/store/ObjectHistory.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "server/store/ObjectJson.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using server::Fault;

// Each test builds its persons through the client classes or straight in the server's store, runs
// one operation, and then judges it by the answer, by the texts in Messages.Errors and by the
// requests the server journaled. GoogleTest builds a new fixture object for each test, so the
// constructor runs again every time and no test relies on what another one stored.
class PersonOperations : public TServerGlobalsFixture
{
protected:
    PersonOperations()
    {
        RegisterPersonClasses();
        server::registerResidentsAndCompanies(Harness.Server());
        // The session's user gets ResidentsTag and nothing more here. The erasure test depends on
        // that: it first expects a refusal and only then grants PersonalDataErasureTag itself.
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::ResidentsTag});
        InstallServerSeams(FSeams, [] {});
    }

    // A person stored as the program stores it, answered with its id.
    int Save(int aType, const QString &aFirstName, const QString &aLastName, const QString &aPesel = {})
    {
        // The id is read after the write, since the callers use it to find the stored person. The
        // write is checked with EXPECT because the ASSERT macros need a function returning void;
        // after a failed write the helper still returns whatever id the object holds.
        std::unique_ptr<TPerson> person = TPerson::CreateWithType(aType);
        person->SetFirstName(aFirstName);
        person->SetLastName(aLastName);
        person->SetPESEL(aPesel);
        EXPECT_TRUE(person->WriteToDatabase());
        return person->Id();
    }
    // A stored person under a chosen id.
    void StoreWithId(qint64 aId, const QString &aPesel)
    {
        // This goes past the client classes and hands the server's store a finished object, so the
        // caller can fix the id. The arrays are read by position, so each slot up to strCount and
        // intCount is filled; only the PESEL and the person type get a real value, the others stay
        // empty or 0.
        server::ObjectArrays arrays;
        for (int index = 0; index < TPerson::strCount; ++index)
            arrays.stringProperties.append(index == TPerson::strPESEL ? aPesel : QString());
        for (int index = 0; index < TPerson::intCount; ++index)
            arrays.integerProperties.append(index == TPerson::intPersonType ? TPerson::ptResident : 0);
        Harness.Server().objects().save(QStringLiteral("Person.TPerson"), server::objectJson(aId, arrays), 0);
    }
    void AddRow(const char *aTable, int aPersonId)
    {
        // A table name cannot be bound as an SQL parameter, so it is put into the text and must be
        // a fixed name from the test; the person's id is bound as ?1. Only Driver_ID is filled, so
        // the table has to accept rows with nothing else given.
        Harness.Server().database().query(
            QStringLiteral("INSERT INTO %1 (Driver_ID) VALUES (?1)").arg(QLatin1String(aTable)), {qint64(aPersonId)});
    }
    static std::unique_ptr<TClientDataSet> Row(int aId, std::optional<int> aType)
    {
        // An empty aType leaves the DriverType_ID column out altogether, which is not the same as
        // a column without a value. The fields must be defined before CreateDataSet, and the value
        // may be set only if the column was made, hence the two equal checks.
        auto rows = std::make_unique<TClientDataSet>();
        rows->FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
        if (aType)
            rows->FieldDefs().Add(QStringLiteral("DriverType_ID"), TFieldType::ftInteger);
        rows->CreateDataSet();
        rows->Append();
        rows->FieldByName(QStringLiteral("ID")).SetAsInteger(aId);
        if (aType)
            rows->FieldByName(QStringLiteral("DriverType_ID")).SetAsInteger(*aType);
        rows->Post();
        return rows;
    }
    QString LastParams(const char *aMethod, const char *aKey = "params") const
    {
        // This takes the newest journaled call of the method, so it must be asked before another
        // call of the same method is made. No call gives an empty string, and so does a value that
        // is not a JSON string, such as the params array of CanDeletedPerson, which is why the
        // delete guard test parses that body itself.
        const QList<server::JournalEntry> calls = Requests(QLatin1String(aMethod));
        return calls.isEmpty()
                   ? QString()
                   : QJsonDocument::fromJson(calls.last().body).object().value(QLatin1String(aKey)).toString();
    }

    // A resident with a remark and a photograph whose file the harness's user has sent.
    int SaveWithPhotograph(const QString &aGuid, const QString &aRemark)
    {
        // The file is stored before the person is written, so the guid in the photograph's
        // attachment already names a file on the server when the person arrives there.
        EXPECT_TRUE(server::storeAttachment(Harness.Server(), aGuid, QString(), QStringLiteral("foto.jpg"), "jpg",
                                            Harness.UserId()));
        std::unique_ptr<TPerson> person = TPerson::CreateWithType(TPerson::ptResident);
        person->SetFirstName(QStringLiteral("Anna"));
        person->SetLastName(QStringLiteral("Nowak"));
        person->SetDescription(aRemark);
        person->PersonDocumentList()->Add(Photograph(*person, aGuid));
        EXPECT_TRUE(person->WriteToDatabase());
        return person->Id();
    }
    static std::unique_ptr<TPersonDocument> Photograph(TPerson &aPerson, const QString &aGuid)
    {
        std::unique_ptr<TPersonDocument> document = Create<TPersonDocument>(static_cast<TDatabaseItem *>(&aPerson));
        // All photographs made here share the action type, the document number and the file name;
        // only the guid differs. A difference that Compare reports between two of them can
        // therefore come only from the guid.
        document->SetPersonDocumentActionType_ID(32);
        document->SetDocumentNumber(QStringLiteral("F-1"));
        document->AddFileAttachment(QStringLiteral("foto.jpg"))->SetGuid(aGuid);
        return document;
    }
    std::unique_ptr<TPerson> Read(int aId)
    {
        // A failed read is recorded but does not stop the test: the caller still gets an object,
        // never a null pointer, and its later checks then run on a person that was not loaded.
        std::unique_ptr<TPerson> person = Create<TPerson>();
        EXPECT_TRUE(person->ReadFromDatabase(aId));
        return person;
    }
    QList<server::ObjectVersion> Versions(int aId)
    {
        // The restore test relies on the order of this list: it takes first() as the oldest
        // version, the one written by the first save.
        return server::ObjectHistory::versions(Harness.Server().database(), QStringLiteral("Person.TPerson"), aId);
    }
    qint64 Count(const QString &aSql, const QList<server::SqlValue> &aParams = {})
    {
        return server::toInt64(Harness.Server().database().scalar(aSql, aParams));
    }

private:
    // As a member of the derived class it is destroyed before the base fixture, so the seams are
    // released before the base's own members go.
    TSeamGuards FSeams;
};

TEST_F(PersonOperations, TheDeleteGuardNamesWhatKeepsThePerson)
{
    const int resident = Save(TPerson::ptResident, QStringLiteral("Ola"), QStringLiteral("Nowak"));
    AddRow("em_card_x_passanger", resident);
    const int applicant = Save(TPerson::ptApplicant, QStringLiteral("Ewa"), QStringLiteral("Nowak"));
    // Making the applicant the parent of the resident is what later keeps the applicant from being
    // deleted. The resident is read back and written again so that the link is in the database,
    // where the server's check looks.
    std::unique_ptr<TPerson> child = Create<TPerson>();
    ASSERT_TRUE(child->ReadFromDatabase(resident));
    child->SetSIParent_ID(applicant);
    ASSERT_TRUE(child->WriteToDatabase());
    const int refused = Save(TPerson::ptCardRefused, QStringLiteral("Jan"), QStringLiteral("Kos"));
    // Two rows for one person: the refusal must hold for more than one document as well, and still
    // give a single message.
    AddRow("driver_documents", refused);
    AddRow("driver_documents", refused);
    const int free = Save(TPerson::ptResident, QStringLiteral("Iga"), QStringLiteral("Lis"));

    // Each case pairs a kind of tie with its text: cards for the resident, linked residents for
    // the applicant, documents for the refused person. The second case repeats the resident
    // without the type column and expects the same text, so the column may be missing. The last
    // person has no ties and must pass without a message.
    const struct
    {
        int id;
        std::optional<int> rowType;
        bool may;
        QString message;
    } cases[] = {
        {resident, TPerson::ptResident, false, "Nie można usunąć mieszkańca, ponieważ istnieją przypisane karty!"},
        {resident, std::nullopt, false, "Nie można usunąć mieszkańca, ponieważ istnieją przypisane karty!"},
        {applicant, TPerson::ptApplicant, false,
         "Nie można usunąć wnioskodawcy, ponieważ istnieją przypisani do niego mieszkańcy!"},
        {refused, TPerson::ptCardRefused, false, "Nie można usunąć osoby, ponieważ istnieją powiązane dokumenty!"},
        {free, TPerson::ptResident, true, QString()},
    };
    // The prototype is never loaded. The guard takes the person from the row it is given, so one
    // object serves all the cases.
    std::unique_ptr<TPerson> prototype = Create<TPerson>();
    for (const auto &test : cases) {
        SCOPED_TRACE(test.id);
        Messages.Errors.clear();
        const std::unique_ptr<TClientDataSet> row = Row(test.id, test.rowType);
        EXPECT_EQ(prototype->CanDeleteFromDatabase(row.get()), test.may);
        EXPECT_EQ(Messages.Errors, test.message.isEmpty() ? QStringList() : QStringList{test.message});
        // The parameters travel as a JSON array holding one string; for a person with id 7 it
        // would be "@DriverId=7". Comparing the whole array also fails if anything more is sent.
        const QJsonArray sent = QJsonDocument::fromJson(Requests(QStringLiteral("CanDeletedPerson")).last().body)
                                    .object()
                                    .value("params")
                                    .toArray();
        EXPECT_EQ(sent, (QJsonArray{QStringLiteral("@DriverId=%1").arg(test.id)}));
    }

    // No "ID": no question, no message.
    Messages.Errors.clear();
    const int asked = Requests(QStringLiteral("CanDeletedPerson")).size();
    TClientDataSet noId;
    noId.FieldDefs().Add(QStringLiteral("NAME"), TFieldType::ftString, 20);
    noId.CreateDataSet();
    EXPECT_FALSE(prototype->CanDeleteFromDatabase(&noId));
    EXPECT_FALSE(prototype->CanDeleteFromDatabase(nullptr));
    EXPECT_EQ(Requests(QStringLiteral("CanDeletedPerson")).size(), asked);
    EXPECT_TRUE(Messages.Errors.isEmpty());

    // A check that fails refuses, whichever way it fails: its failure is shown. The close meets
    // the kept connection and the new one the check is sent once more over.
    Fault closed = Fault::closeWithoutReply("POST", "CanDeletedPerson");
    closed.times = 2;
    const Fault failures[] = {Fault::respond("POST", "CanDeletedPerson", 500, "Internal Server Error"),
                              Fault::respond("POST", "CanDeletedPerson", 200, "OK", "nie liczba"), closed};
    for (const Fault &failure : failures) {
        Messages.Errors.clear();
        Harness.AddFault(failure);
        // The person with no ties is used on purpose: without the fault the answer would be true,
        // so a refusal here can come only from the failed check.
        EXPECT_FALSE(prototype->CanDeleteFromDatabase(Row(free, TPerson::ptResident).get()));
        ASSERT_EQ(Messages.Errors.size(), 1);
        EXPECT_FALSE(Messages.Errors.first().isEmpty());
    }
    // With the faults used up the same row passes again, which shows that a failed check leaves no
    // lasting refusal in the prototype.
    EXPECT_TRUE(prototype->CanDeleteFromDatabase(Row(free, TPerson::ptResident).get()));
}

TEST_F(PersonOperations, DuplicateChecksSendTheirParametersAsTheServerReadsThem)
{
    const int anna =
        Save(TPerson::ptResident, QStringLiteral("Anna"), QStringLiteral("Nowak"), QStringLiteral("90010112345"));
    // A second record equal to the first. The person loaded below is the first one, whose id is
    // sent as @id, so the check must answer 1 for the other record and not 2.
    Save(TPerson::ptResident, QStringLiteral("Anna"), QStringLiteral("Nowak"), QStringLiteral("90010112345"));
    Save(TPerson::ptResident, QStringLiteral("Jan"), QStringLiteral("Kos"));
    std::unique_ptr<TPerson> person = Create<TPerson>();
    ASSERT_TRUE(person->ReadFromDatabase(anna));

    EXPECT_EQ(person->DriverUnique(QStringLiteral("Anna"), QStringLiteral("Nowak"), QStringLiteral("90010112345"), 60),
              1);
    EXPECT_EQ(person->DriverUnique(QStringLiteral("Jan"), QStringLiteral("Kos"), QString(), 60), 1);
    // GetDataSet gets its parameters as one text with a CRLF between them, and the order matters
    // here: the id is first, the PESEL fourth, the type fifth. An empty PESEL is sent as 0.
    // QStringList::value gives an empty string past the end, so a text that is too short fails the
    // comparison instead of crashing the test.
    const QStringList lines = LastParams("GetDataSet").split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.value(0), QStringLiteral("@id=%1").arg(anna));
    EXPECT_EQ(lines.value(3), QStringLiteral("@PESEL=0"));
    EXPECT_EQ(lines.value(4), QStringLiteral("@PersonType=60"));

    // No data set: the largest number, so that nothing passes for unique.
    Harness.AddFault(Fault::respond("POST", "GetDataSet", 500, "Internal Server Error"));
    EXPECT_EQ(person->DriverUnique(QStringLiteral("Jan"), QStringLiteral("Kos"), QString(), 60), 2147483647);
}

// The answer's sign tells the editor which question to ask: up for the same person, down for
// the same PESEL under other names.
TEST_F(PersonOperations, TheDuplicateAnswerCountsTheSamePersonUpAndTheSamePeselDown)
{
    Save(TPerson::ptResident, QStringLiteral("Anna"), QStringLiteral("Nowak"), QStringLiteral("90010112349"));
    Save(TPerson::ptResident, QStringLiteral("Ewa"), QStringLiteral("Lis"), QStringLiteral("90010112349"));
    Save(TPerson::ptApplicant, QStringLiteral("Jan"), QStringLiteral("Kos"), QStringLiteral("44051401359"));
    std::unique_ptr<TPerson> person = TPerson::CreateWithType(TPerson::ptResident);
    // The first case ignores letter case and outer blanks and finds Anna Nowak once; Ewa Lis has
    // the same PESEL but does not change the answer, so 1 and not 0 or -1. Anna Kowalska matches
    // nobody by name while two stored residents have her PESEL, which gives -2. The person asking
    // is new and has no stored record of its own to leave out.
    const struct
    {
        const char *firstName;
        const char *lastName;
        const char *pesel;
        int answer;
    } cases[] = {
        {"anna", " NOWAK ", "90010112349", 1},
        {"Anna", "Kowalska", "90010112349", -2},
        {"Jan", "Kos", "44051401359", 0}, // an applicant is no resident
        {"Jan", "Kos", "85071512348", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(person->DriverUnique(QLatin1String(c.firstName), QLatin1String(c.lastName), QLatin1String(c.pesel),
                                       TPerson::ptResident),
                  c.answer)
            << c.firstName << " " << c.lastName;
}

TEST_F(PersonOperations, SimilarPersonsAreJoinedByCommas)
{
    // The ids are chosen so that the answer can be written out in full. Person 13 differs only in
    // the last digit of the PESEL and must be missing from "12,15".
    StoreWithId(12, QStringLiteral("85050554321"));
    StoreWithId(13, QStringLiteral("85050554322"));
    StoreWithId(15, QStringLiteral("85050554321"));
    EXPECT_EQ(TPerson::GetSimilarPersons(QStringLiteral("85050554321")), QStringLiteral("12,15"));
    EXPECT_EQ(QJsonDocument::fromJson(Requests(QStringLiteral("SimilarPersonsID")).last().body).object(),
              (QJsonObject{{QStringLiteral("PESEL"), QStringLiteral("85050554321")}}));
    EXPECT_EQ(TPerson::GetSimilarPersons(QStringLiteral("11111111111")), QString());
}

TEST_F(PersonOperations, ValuesThatWouldSplitIntoOtherParametersSendNothing)
{
    const int before = Harness.RequestCount();
    // Each value holds a break at which a parameter text could be split: a CRLF, a lone line feed,
    // and a comma followed by "@". Placed into a text such as "@ProfileDriverNo=..., @ID=0", the
    // last one would bring a second @ID along.
    const QString bad[] = {QStringLiteral("a@b.pl\r\n@driverid=1"), QStringLiteral("x\ny"), QStringLiteral("x, @ID=1")};
    for (const QString &value : bad) {
        SCOPED_TRACE(value.toStdString());
        EXPECT_THROW((void)TPerson::CitizenUniqueEmail(value, 0, nullptr), EConvertError);
        EXPECT_THROW((void)TPerson::ProfileUnique(value, QStringLiteral("0"), nullptr), EConvertError);
        EXPECT_THROW((void)TPerson::IDFromIDNumberAndNames(nullptr, 60, 1, value, QStringLiteral("Kos")),
                     EConvertError);
        Messages.Errors.clear();
        // PersonCount reports the same refusal differently: it shows one message and answers 0,
        // where the three calls above throw. Its callers cannot tell this 0 from a real count of
        // none by the number alone.
        EXPECT_EQ(TDBPerson::PersonCount(nullptr, 60, 0, value, QString()), 0);
        EXPECT_EQ(Messages.Errors.size(), 1);
    }
    // The count was taken before the loop, so this covers all twelve calls, three values by four
    // methods: the values are refused before anything goes out.
    EXPECT_EQ(Harness.RequestCount(), before);
}

TEST_F(PersonOperations, CompareNamesAReplacedPhotographAndEndsEachRemarkWithABlank)
{
    const QString stored = QStringLiteral("{C0FFEE00-0000-4000-8000-000000000001}");
    const QString replaced = QStringLiteral("{C0FFEE00-0000-4000-8000-000000000002}");
    const int id = SaveWithPhotograph(stored, QStringLiteral("abc"));

    // This person is never written; Compare sets its values against the stored person whose id it
    // is given. The guid of its photograph therefore needs no file on the server.
    std::unique_ptr<TPerson> edited = TPerson::CreateWithType(TPerson::ptResident);
    edited->SetFirstName(QStringLiteral("Anna"));
    edited->SetLastName(QStringLiteral("Kowalska"));
    edited->SetDescription(QStringLiteral("abc"));
    edited->SetAddress(QStringLiteral("Lipowa 3"));
    edited->SetZipCode(QStringLiteral("00-001"));
    edited->PersonDocumentList()->Add(Photograph(*edited, replaced));
    const std::unique_ptr<TStringList> lines = edited->Compare(id);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->Count(), 6);
    // Each line reads label;edited;stored and appears even where both values agree, as with the
    // first name. In the address and remark lines a blank follows each part: "Lipowa 3" and
    // "00-001" give "Lipowa 3 00-001 ", two empty parts give two blanks, and the remark "abc"
    // gives "abc ". The name lines have no such blank.
    const QStringList expected = {QStringLiteral("Imię;Anna;Anna"),
                                  QStringLiteral("Nazwisko;Kowalska;Nowak"),
                                  QStringLiteral("Adres zameldowania;Lipowa 3 00-001 ;  "),
                                  QStringLiteral("Adres zamieszkania;  ;  "),
                                  QStringLiteral("Fotografia;nowa;stara"),
                                  QStringLiteral("Uwagi;abc ;abc ")};
    for (int line = 0; line < 6; ++line)
        EXPECT_EQ(lines->Strings(line), expected.at(line)) << line;

    // The stored person against itself: the photograph line has blanks for values.
    const std::unique_ptr<TStringList> same = Read(id)->Compare(id);
    ASSERT_EQ(same->Count(), 6);
    EXPECT_EQ(same->Strings(4), QStringLiteral("Fotografia; ; "));

    // A person the server does not have: no lines.
    EXPECT_EQ(edited->Compare(9999)->Count(), 0);
}

TEST_F(PersonOperations, RestoreThenWritePutsTheVersionBack)
{
    const int id = SaveWithPhotograph(QStringLiteral("{C0FFEE00-0000-4000-8000-000000000003}"), QStringLiteral("abc"));
    std::unique_ptr<TPerson> person = Read(id);
    person->SetLastName(QStringLiteral("Kowalska"));
    person->SetDescription(QStringLiteral("zmiana nazwiska"));
    ASSERT_TRUE(person->WriteToDatabase());
    const QList<server::ObjectVersion> versions = Versions(id);
    ASSERT_EQ(versions.size(), 2);

    std::unique_ptr<TPerson> restored = Create<TPerson>();
    // Restore takes the id of the version, not of the person, and fills only the object in memory.
    // The object then carries the person's own id, so the write below goes to the same person and
    // does not create a new one.
    restored->Restore(static_cast<int>(versions.first().id));
    EXPECT_EQ(restored->Id(), id);
    EXPECT_EQ(restored->LastName(), QStringLiteral("Nowak"));
    ASSERT_TRUE(restored->WriteToDatabase());

    const std::unique_ptr<TPerson> back = Read(id);
    EXPECT_EQ(back->LastName(), QStringLiteral("Nowak"));
    EXPECT_EQ(back->Description(), QStringLiteral("abc"));
    // The version knew no sub-records: the photograph the person has stays.
    ASSERT_EQ(back->PersonDocumentList()->Count(), 1);
    // Putting a version back adds to the history and cuts nothing off: the first save, the change
    // of name and the write after Restore make three.
    EXPECT_EQ(Versions(id).size(), 3);

    // A version that cannot be read changes nothing.
    std::unique_ptr<TPerson> untouched = Read(id);
    untouched->Restore(9999);
    EXPECT_EQ(untouched->Id(), id);
    EXPECT_EQ(untouched->LastName(), QStringLiteral("Nowak"));
    EXPECT_EQ(untouched->PersonDocumentList()->Count(), 1);
}

TEST_F(PersonOperations, AnErasureNeedsItsPrivilegeAndLeavesNoVersionNorFile)
{
    const QString guid = QStringLiteral("{C0FFEE00-0000-4000-8000-000000000004}");
    const int id = SaveWithPhotograph(guid, QStringLiteral("abc"));
    std::unique_ptr<TPerson> person = Read(id);
    // The second write gives the person an e-mail and a second version, so the erasure has more
    // than one version to remove.
    person->SetEmail(QStringLiteral("anna@example.pl"));
    ASSERT_TRUE(person->WriteToDatabase());
    ASSERT_EQ(Versions(id).size(), 2);
    // The path is looked up now because the erasure deletes the row that holds the stored name.
    // The check that the file exists matters as much: with a wrong path, the later test that it is
    // gone would pass without proving anything.
    const QString file = QDir(Harness.Server().config().attachmentsDirectory)
                             .filePath(server::toText(Harness.Server().database().scalar(
                                 QStringLiteral("SELECT stored FROM file_attachments WHERE guid = ?1"), {guid})));
    ASSERT_TRUE(QFile::exists(file));

    // "Mieszkańcy" alone: refused, nothing erased.
    EXPECT_THROW((void)TPerson::DeleteRodo(id, static_cast<int>(Harness.UserId()), nullptr), Exception);
    EXPECT_EQ(Read(id)->LastName(), QStringLiteral("Nowak"));

    server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::PersonalDataErasureTag});
    // The acting user is the session's; another id sent along changes nothing.
    EXPECT_TRUE(TPerson::DeleteRodo(id, 4711, nullptr));
    const std::unique_ptr<TPerson> erased = Read(id);
    EXPECT_EQ(erased->GetPersonType(), TPerson::ptDataErased);
    // The four texts are joined so that one comparison covers them; the result is empty only if
    // each of them is.
    EXPECT_EQ(erased->FirstName() + erased->LastName() + erased->Email() + erased->Description(), QString());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM file_attachments WHERE guid = ?1"), {guid}), 0);
    EXPECT_FALSE(QFile::exists(file));

    // A later history read finds nothing.
    TClientDataSet history;
    // The history is read a second time through the client's own data module, besides the server's
    // ObjectHistory below. The procedure must still open without error for the erased person and
    // give no rows.
    ASSERT_TRUE(DataModule->DataSetOpen(&history, QStringLiteral("@ID=%1").arg(id), QStringLiteral("dbo"),
                                        QStringLiteral("PLAN_DRIVER_GetHistory"), true));
    EXPECT_EQ(history.RecordCount(), 0);
    EXPECT_TRUE(Versions(id).isEmpty());
    // An erased person has nothing more to erase.
    EXPECT_FALSE(TPerson::DeleteRodo(9999, 0, nullptr));
}

TEST_F(PersonOperations, LookupsAndUniquenessAnswerFromTheStoredPersons)
{
    // The company has id 5 but number 77. The person keeps the id, while the lookups below are
    // given the number, so they find the person only by way of this row.
    Harness.Server().database().query(
        QStringLiteral("INSERT INTO companies (id, code, name, inumber) VALUES (5, 'K5', 'Firma', '77')"));
    std::unique_ptr<TPerson> person = TPerson::CreateWithType(TPerson::ptResident);
    person->SetFirstName(QStringLiteral("Jan"));
    person->SetLastName(QStringLiteral("Kos"));
    person->SetIDNumber(123);
    person->SetCompany_ID(5);
    person->SetIDNumberHRSystem(QStringLiteral("HR-9"));
    person->SetEmail(QStringLiteral("jan@kos.pl"));
    person->SetProfileDriverNo(QStringLiteral("PD-1"));
    ASSERT_TRUE(person->WriteToDatabase());
    const int id = person->Id();
    const QString self = QString::number(id);

    // All the calls run while this array is being filled, in the order written, before the loop
    // compares anything. Note the opposite senses: CitizenUniqueEmail answers 0 when nobody else
    // has the address and 1 when another person does, while ProfileUnique answers 1 when the
    // number is free for the given id and 0 when another person has it.
    const struct
    {
        const char *what;
        int answer;
        int expected;
    } cases[] = {
        {"names", TPerson::IDFromIDNumberAndNames(nullptr, 60, 123, QStringLiteral("jan"), QStringLiteral("KOS")), id},
        {"other names", TPerson::IDFromIDNumberAndNames(nullptr, 60, 123, QStringLiteral("Jan"), QStringLiteral("Lis")),
         0},
        {"company number", TPerson::IDFromIDNumberAndCompanyINumber(nullptr, 60, 123, 77), id},
        {"other company", TPerson::IDFromIDNumberAndCompanyINumber(nullptr, 60, 123, 78), 0},
        {"HR number", TPerson::IDFromIDNumberHRSystemAndCompanyINumber(nullptr, 60, QStringLiteral("HR-9"), 77), id},
        {"other type", TPerson::IDFromIDNumberHRSystemAndCompanyINumber(nullptr, 62, QStringLiteral("HR-9"), 77), 0},
        {"number", TDBPerson::GetIDNumberByID(id, nullptr), 123},
        {"no person", TDBPerson::GetIDNumberByID(9999, nullptr), 0},
        {"own e-mail", TPerson::CitizenUniqueEmail(QStringLiteral("JAN@kos.pl"), id, nullptr), 0},
        {"e-mail of another", TPerson::CitizenUniqueEmail(QStringLiteral("jan@kos.pl"), 0, nullptr), 1},
        {"own profile", TPerson::ProfileUnique(QStringLiteral("PD-1"), self, nullptr), 1},
        {"profile of another", TPerson::ProfileUnique(QStringLiteral("PD-1"), QStringLiteral("0"), nullptr), 0},
    };
    for (const auto &test : cases)
        EXPECT_EQ(test.answer, test.expected) << test.what;
    // This checks the last StoredFunc call of the array, the profile number asked for id 0. A case
    // added after it that also uses StoredFunc would change what is read here. These parameters
    // are joined by a comma and a blank, not by line breaks.
    EXPECT_EQ(LastParams("StoredFunc"), QStringLiteral("@ProfileDriverNo=PD-1, @ID=0, @Company_id=0"));
}

} // namespace
