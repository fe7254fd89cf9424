// The person record read by id from the project's server.
#include "core/app/ProgramSeams.h"
#include "residents/model/Person.h"
#include "core/objects/ClassRegistry.h"
#include "platform/seam/Seam.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "server/store/ObjectJson.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <gtest/gtest.h>

namespace {

using server::Fault;

// Puts person records straight into the server's object store and reads them back through TPerson,
// so the way from the stored arrays to the getters is checked as a whole. The constructor
// registers the classes and the server methods and grants the privilege before a test body runs.
// StorePerson then returns the id that ReadFromDatabase asks for, and a fault added to the harness
// makes a later read fail.
class PersonRecord : public TServerGlobalsFixture
{
protected:
    PersonRecord()
    {
        RegisterPersonClasses();
        server::registerResidentsAndCompanies(Harness.Server());
        // Persons are the resident desk's: its privilege.
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::ResidentsTag});
        InstallServerSeams(FSeams, [] {});
    }

    qint64 StorePerson(const QString &aFirstName, const QString &aLastName, int aCompanyId, int aType)
    {
        // Both arrays go by position, counted from 0: the names are strings 1 and 2, the company
        // is integer 3 and the type integer 5. An entry added or dropped in between would shift
        // the rest into other properties.
        server::ObjectArrays arrays;
        arrays.stringProperties = {QString(), aFirstName, aLastName};
        arrays.integerProperties = {0, 0, 0, aCompanyId, 0, aType, 0, 0};
        return Harness.Server().objects().save(QStringLiteral("Person.TPerson"), server::objectJson(0, arrays), 0);
    }

private:
    TSeamGuards FSeams;
};

TEST_F(PersonRecord, APersonIsReadByIdFromTheStoredPersons)
{
    // A second person with other values: a read that took no notice of the id could return this
    // one.
    StorePerson(QStringLiteral("Jan"), QStringLiteral("Nowak"), 0, TPerson::ptUserPerson);
    const qint64 id = StorePerson(QStringLiteral("Zofia"), QStringLiteral("Wiśniewska"), 12, TPerson::ptResident);
    auto person = Create<TPerson>();
    ASSERT_TRUE(person->ReadFromDatabase(static_cast<int>(id)));
    EXPECT_EQ(person->Id(), id);
    EXPECT_EQ(person->FirstName() + QLatin1Char(' ') + person->LastName(), QStringLiteral("Zofia Wiśniewska"));
    EXPECT_EQ(person->Company_ID(), 12);
    EXPECT_EQ(person->GetPersonType(), TPerson::ptResident);
    EXPECT_EQ(Requests(QStringLiteral("GetObject/Person.TPerson/%1").arg(id)).size(), 1);

    // No such person, or no answer: False, and the record keeps what it had.
    EXPECT_FALSE(person->ReadFromDatabase(999));
    // Added only after the read of 999, so that False came from the missing id and the next one
    // comes from the 500.
    Harness.AddFault(Fault::respond("GET", "GetObject/Person.TPerson", 500, "Internal Server Error"));
    EXPECT_FALSE(person->ReadFromDatabase(static_cast<int>(id)));
    EXPECT_EQ(person->LastName(), QStringLiteral("Wiśniewska"));
    EXPECT_STREQ(FindClass(QStringLiteral("Person.TPerson")).ClassName().toLatin1().constData(), "TPerson");
}

} // namespace
