// The company record read by id from the project's server, and the two company lookups the
// server computes from its stored companies.
#include "core/app/ProgramSeams.h"
#include "core/objects/ClassRegistry.h"
#include "companies/model/Companies.h"
#include "platform/seam/Seam.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "server/methods/Privileges.h"

#include <gtest/gtest.h>

namespace {

using server::Fault;

// Fixture that runs company lookups against a server in the test process. The constructor
// registers the company classes and the server's methods, grants the test user the privilege they
// need and installs the seams. The tests then insert rows straight into the server's database and
// read them back through the client classes.
class CompanyRecord : public TServerGlobalsFixture
{
protected:
    CompanyRecord()
    {
        RegisterCompaniesClasses();
        server::registerResidentsAndCompanies(Harness.Server());
        // Persons are the resident desk's: its privilege.
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::ResidentsTag});
        // The company lookups and the company read as the program wires them.
        InstallServerSeams(FSeams, [] {});
    }

    // Writes the row by SQL, past the server's methods. The new id has to be fetched before
    // another insert on this database replaces it.
    qint64 StoreCompany(const QString &aCode, const QString &aName, int aType)
    {
        server::Database &db = Harness.Server().database();
        db.query(QStringLiteral("INSERT INTO companies (code, name, company_type_id) VALUES (?1, ?2, ?3)"),
                 {aCode, aName, qint64(aType)});
        return db.lastInsertId();
    }

private:
    // Being a member of the derived class, this is destroyed before the base fixture, so the
    // guards go while the base's members still exist.
    TSeamGuards FSeams;
};

TEST_F(CompanyRecord, ACompanyIsReadByIdAndLookedUpByCodeAndId)
{
    const qint64 office = StoreCompany(QStringLiteral("URZ"), QStringLiteral("Urząd Miasta"), 0);
    const qint64 carrier = StoreCompany(QStringLiteral("PKM"), QStringLiteral("Przewoźnik Miejski"), 19);
    // Shares its code with the carrier above but has type 11 instead of 19, so the type argument
    // decides which one a lookup finds.
    const qint64 registered = StoreCompany(QStringLiteral("PKM"), QStringLiteral("PKM w ewidencji"), 11);

    auto company = Create<TCompany>();
    ASSERT_TRUE(company->ReadFromDatabase(static_cast<int>(carrier)));
    EXPECT_EQ(company->Id(), carrier);
    EXPECT_EQ(company->Name(), QStringLiteral("Przewoźnik Miejski"));
    EXPECT_EQ(company->CompanyCode(), QStringLiteral("PKM"));
    // A failed read returns false and leaves the record as it was: the name from the earlier read
    // stays.
    EXPECT_FALSE(company->ReadFromDatabase(999));
    EXPECT_EQ(company->Name(), QStringLiteral("Przewoźnik Miejski"));

    EXPECT_EQ(TCustomCompany::CompanyName(static_cast<int>(office), DataModule.get()), QStringLiteral("Urząd Miasta"));
    EXPECT_EQ(TCustomCompany::CompanyName(999, DataModule.get()), QString());
    EXPECT_EQ(TCustomCompany::IdFromCompanyCode(QStringLiteral("pkm"), DataModule.get(), 11), registered);
    // Type 0 sets no restriction. Both PKM rows match, and the one stored first is expected.
    EXPECT_EQ(TCustomCompany::IdFromCompanyCode(QStringLiteral("PKM"), DataModule.get(), 0), carrier);
    // No PKM company has type 12, and 0 stands for "not found".
    EXPECT_EQ(TCustomCompany::IdFromCompanyCode(QStringLiteral("PKM"), DataModule.get(), 12), 0);
    EXPECT_EQ(TCustomCompany::IdFromCompanyCode(QStringLiteral("NIC"), DataModule.get(), 0), 0);
    const QList<server::JournalEntry> calls = Requests(QStringLiteral("StoredFunc"));
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_TRUE(calls.last().body.contains(R"("params":"@CompanyCode=NIC, @CompanyTypeId=0")"))
        << calls.last().body.toStdString();

    // A failing server is the caller's to handle.
    Harness.AddFault(Fault::respond("POST", "StoredFunc", 500, "Internal Server Error"));
    // An unknown id gave an empty name above, while a server error has to surface as an exception.
    EXPECT_ANY_THROW(static_cast<void>(TCustomCompany::CompanyName(static_cast<int>(office), DataModule.get())));
}

} // namespace
