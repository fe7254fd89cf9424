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
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "server/store/ObjectJson.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using server::Fault;

class PersonOperations : public TServerGlobalsFixture
{
protected:
    PersonOperations()
    {
        RegisterPersonClasses();
        server::registerResidentsAndCompanies(Harness.Server());
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::ResidentsTag});
        InstallServerSeams(FSeams, [] {});
    }

    // A person stored as the program stores it, answered with its id.
    int Save(int aType, const QString &aFirstName, const QString &aLastName, const QString &aPesel = {})
    {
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
        server::ObjectArrays arrays;
        for (int index = 0; index < TPerson::strCount; ++index)
            arrays.stringProperties.append(index == TPerson::strPESEL ? aPesel : QString());
        for (int index = 0; index < TPerson::intCount; ++index)
            arrays.integerProperties.append(index == TPerson::intPersonType ? TPerson::ptResident : 0);
        Harness.Server().objects().save(QStringLiteral("Person.TPerson"), server::objectJson(aId, arrays), 0);
    }
    void AddRow(const char *aTable, int aPersonId)
    {
        Harness.Server().database().query(
            QStringLiteral("INSERT INTO %1 (Driver_ID) VALUES (?1)").arg(QLatin1String(aTable)), {qint64(aPersonId)});
    }
    static std::unique_ptr<TClientDataSet> Row(int aId, std::optional<int> aType)
    {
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
        const QList<server::JournalEntry> calls = Requests(QLatin1String(aMethod));
        return calls.isEmpty()
                   ? QString()
                   : QJsonDocument::fromJson(calls.last().body).object().value(QLatin1String(aKey)).toString();
    }

private:
    TSeamGuards FSeams;
};

TEST_F(PersonOperations, TheDeleteGuardNamesWhatKeepsThePerson)
{
    const int resident = Save(TPerson::ptResident, QStringLiteral("Ola"), QStringLiteral("Nowak"));
    AddRow("em_card_x_passanger", resident);
    const int applicant = Save(TPerson::ptApplicant, QStringLiteral("Ewa"), QStringLiteral("Nowak"));
    std::unique_ptr<TPerson> child = Create<TPerson>();
    ASSERT_TRUE(child->ReadFromDatabase(resident));
    child->SetSIParent_ID(applicant);
    ASSERT_TRUE(child->WriteToDatabase());
    const int refused = Save(TPerson::ptCardRefused, QStringLiteral("Jan"), QStringLiteral("Kos"));
    AddRow("driver_documents", refused);
    AddRow("driver_documents", refused);
    const int free = Save(TPerson::ptResident, QStringLiteral("Iga"), QStringLiteral("Lis"));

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
    std::unique_ptr<TPerson> prototype = Create<TPerson>();
    for (const auto &test : cases) {
        SCOPED_TRACE(test.id);
        Messages.Errors.clear();
        const std::unique_ptr<TClientDataSet> row = Row(test.id, test.rowType);
        EXPECT_EQ(prototype->CanDeleteFromDatabase(row.get()), test.may);
        EXPECT_EQ(Messages.Errors, test.message.isEmpty() ? QStringList() : QStringList{test.message});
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

    // A check that fails refuses: its failure is shown.
    Harness.AddFault(Fault::respond("POST", "CanDeletedPerson", 500, "Internal Server Error"));
    EXPECT_FALSE(prototype->CanDeleteFromDatabase(Row(free, TPerson::ptResident).get()));
    ASSERT_EQ(Messages.Errors.size(), 1);
    EXPECT_FALSE(Messages.Errors.first().isEmpty());
}

TEST_F(PersonOperations, DuplicateChecksSendTheirParametersAsTheServerReadsThem)
{
    const int anna =
        Save(TPerson::ptResident, QStringLiteral("Anna"), QStringLiteral("Nowak"), QStringLiteral("90010112345"));
    Save(TPerson::ptResident, QStringLiteral("Anna"), QStringLiteral("Nowak"), QStringLiteral("90010112345"));
    Save(TPerson::ptResident, QStringLiteral("Jan"), QStringLiteral("Kos"));
    std::unique_ptr<TPerson> person = Create<TPerson>();
    ASSERT_TRUE(person->ReadFromDatabase(anna));

    EXPECT_EQ(person->DriverUnique(QStringLiteral("Anna"), QStringLiteral("Nowak"), QStringLiteral("90010112345"), 60),
              1);
    EXPECT_EQ(person->DriverUnique(QStringLiteral("Jan"), QStringLiteral("Kos"), QString(), 60), 1);
    const QStringList lines = LastParams("GetDataSet").split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.value(0), QStringLiteral("@id=%1").arg(anna));
    EXPECT_EQ(lines.value(3), QStringLiteral("@PESEL=0"));
    EXPECT_EQ(lines.value(4), QStringLiteral("@PersonType=60"));

    // No data set: the largest number, so that nothing passes for unique.
    Harness.AddFault(Fault::respond("POST", "GetDataSet", 500, "Internal Server Error"));
    EXPECT_EQ(person->DriverUnique(QStringLiteral("Jan"), QStringLiteral("Kos"), QString(), 60), 2147483647);
}

TEST_F(PersonOperations, SimilarPersonsAreJoinedByCommas)
{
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
    const QString bad[] = {QStringLiteral("a@b.pl\r\n@driverid=1"), QStringLiteral("x\ny"), QStringLiteral("x, @ID=1")};
    for (const QString &value : bad) {
        SCOPED_TRACE(value.toStdString());
        EXPECT_THROW((void)TPerson::CitizenUniqueEmail(value, 0, nullptr), EConvertError);
        EXPECT_THROW((void)TPerson::ProfileUnique(value, QStringLiteral("0"), nullptr), EConvertError);
        EXPECT_THROW((void)TPerson::IDFromIDNumberAndNames(nullptr, 60, 1, value, QStringLiteral("Kos")),
                     EConvertError);
        Messages.Errors.clear();
        EXPECT_EQ(TDBPerson::PersonCount(nullptr, 60, 0, value, QString()), 0);
        EXPECT_EQ(Messages.Errors.size(), 1);
    }
    EXPECT_EQ(Harness.RequestCount(), before);
}

} // namespace
