// The towns of a resident the program saves with its places: the resident list, the letters'
// rows and the forms read them from the places the record names, after the first save, after a
// change of place and with the place cleared; and rows stored while the towns were left empty are
// mended when the server starts.
#include "core/app/ProgramSeams.h"
#include "platform/seam/Seam.h"
#include "residents/model/Person.h"
#include "residents/widgets/CitizenPagination.h"
#include "server/methods/Privileges.h"
#include "server/methods/RegistrationForms.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "server/store/ObjectJson.h"
#include "server/store/PersonSchema.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using server::SqlValue;

class PersonTowns : public TServerGlobalsFixture
{
protected:
    PersonTowns()
    {
        RegisterPersonClasses();
        server::registerResidentsAndCompanies(Harness.Server());
        server::registerRegistrationForms(Harness.Server());
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::ResidentsTag});
        InstallServerSeams(FSeams, [] {});
        Warszawa = Place(QStringLiteral("Warszawa"), QStringLiteral("00-950"));
        Krakow = Place(QStringLiteral("Kraków"), QStringLiteral("30-001"));
    }

    qint64 Place(const QString &aName, const QString &aZipCode)
    {
        return Harness.Server().database().insert(
            QStringLiteral("INSERT INTO tt_places (name, zip_code) VALUES (?1, ?2)"), {aName, aZipCode});
    }

    // The one row of a procedure the program opens, as the program reads it.
    QString Cell(const QString &aProcedure, const QString &aParams, const QString &aField)
    {
        TClientDataSet rows;
        EXPECT_TRUE(DataModule->DataSetOpen(&rows, aParams, QStringLiteral("dbo"), aProcedure, true))
            << aProcedure.toStdString();
        rows.First();
        EXPECT_FALSE(rows.Eof()) << aProcedure.toStdString();
        return rows.FieldByName(aField).AsString();
    }
    QString Listed(qint64 aId, const QString &aField)
    {
        return Cell(QStringLiteral("PLAN_paginationCityPersonSelectAll"),
                    CitizenPageText(QStringLiteral("ID=%1").arg(aId), 1, 10, QStringLiteral("LastName")), aField);
    }
    QString Letter(const char *aProcedure, qint64 aId, const QString &aField)
    {
        return Cell(QLatin1String(aProcedure), QStringLiteral("@Company_ID=0,@Person_ID=%1").arg(aId), aField);
    }

    // A field of the form the program fills for the resident.
    QString FormValue(qint64 aId, const char *aField)
    {
        TClientDataSet rows;
        EXPECT_TRUE(DataModule->DataSetOpen(&rows, QStringLiteral("@id=%1").arg(aId), QStringLiteral("dbo"),
                                            QStringLiteral("PLAN_Driver_WWWRegFormToPrint"), true));
        for (rows.First(); !rows.Eof(); rows.Next())
            if (rows.FieldByName(QStringLiteral("name")).AsString() == QLatin1String(aField))
                return rows.FieldByName(QStringLiteral("value")).AsString();
        return QStringLiteral("(none)");
    }

    qint64 Warszawa = 0;
    qint64 Krakow = 0;

private:
    TSeamGuards FSeams;
};

TEST_F(PersonTowns, AResidentSavedWithItsPlacesShowsTheirTownsEverywhere)
{
    std::unique_ptr<TPerson> person = TPerson::CreateWithType(TPerson::ptResident);
    person->SetFirstName(QStringLiteral("Zofia"));
    person->SetLastName(QStringLiteral("Wróbel"));
    person->SetAddress(QStringLiteral("ul. Żółkiewskiego 5/7"));
    person->SetZipCode(QStringLiteral("00-950"));
    person->SetPlace_ID(static_cast<int>(Warszawa));
    person->SetMailAddress(QStringLiteral("ul. Floriańska 3"));
    person->SetMailZipCode(QStringLiteral("30-001"));
    person->SetMailPlace_ID(static_cast<int>(Krakow));
    ASSERT_TRUE(person->WriteToDatabase());
    const qint64 id = person->Id();
    ASSERT_GT(id, 0);

    EXPECT_EQ(Listed(id, QStringLiteral("Place")), QStringLiteral("Warszawa"));
    EXPECT_EQ(Listed(id, QStringLiteral("MailPlace")), QStringLiteral("Kraków"));
    for (const char *letter :
         {"PLAN_Report_CitizenCardInfo", "PLAN_Report_CitizenActiveDiscounts", "PLAN_Report_CitizenCardApplication"}) {
        EXPECT_EQ(Letter(letter, id, QStringLiteral("Address")),
                  QStringLiteral("ul. Żółkiewskiego 5/7, 00-950 Warszawa"))
            << letter;
        EXPECT_EQ(Letter(letter, id, QStringLiteral("MailAddress")), QStringLiteral("ul. Floriańska 3, 30-001 Kraków"))
            << letter;
    }
    EXPECT_TRUE(Letter("PLAN_Report_CitizenCardRejection", id, QStringLiteral("PersonInfo"))
                    .endsWith(QStringLiteral("ul. Floriańska 3, 30-001 Kraków")));
    EXPECT_EQ(FormValue(id, "INF_ADDRESS_REGISTERED_PLACE"), QStringLiteral("Warszawa"));
    EXPECT_EQ(FormValue(id, "INF_ADDRESS_RESIDENCE_PLACE"), QStringLiteral("Kraków"));

    // Read back and saved untouched: the towns stay; a moved resident shows the new town; the
    // residence address taken away leaves no town behind.
    std::unique_ptr<TPerson> read = Create<TPerson>();
    ASSERT_TRUE(read->ReadFromDatabase(static_cast<int>(id)));
    EXPECT_EQ(read->Place_ID(), Warszawa);
    read->SetChanged(true);
    ASSERT_TRUE(read->WriteToDatabase());
    EXPECT_EQ(Listed(id, QStringLiteral("Place")), QStringLiteral("Warszawa"));
    EXPECT_EQ(Listed(id, QStringLiteral("MailPlace")), QStringLiteral("Kraków"));
    read->SetPlace_ID(static_cast<int>(Krakow));
    read->SetMailPlace_ID(0);
    read->SetMailAddress(QString());
    read->SetMailZipCode(QString());
    ASSERT_TRUE(read->WriteToDatabase());
    EXPECT_EQ(Listed(id, QStringLiteral("Place")), QStringLiteral("Kraków"));
    EXPECT_EQ(Listed(id, QStringLiteral("MailPlace")), QString());
    EXPECT_EQ(Letter("PLAN_Report_CitizenCardInfo", id, QStringLiteral("Address")),
              QStringLiteral("ul. Żółkiewskiego 5/7, 00-950 Kraków"));
}

// Rows stored while the server left the towns empty get them when it starts; a row that shows a
// town of its own, or names no place or an unknown one, keeps what it shows.
TEST(PersonTownsMend, RowsStoredWithoutTownsGetThemAtStart)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    server::ServerConfig config;
    config.databaseFile = folder.filePath(QStringLiteral("tessaria.sqlite"));
    const struct
    {
        const char *what;
        bool known; // names the stored place
        const char *shown;
        const char *expected;
    } rows[] = {
        {"without a town", true, "", "Gdańsk"},
        {"with a town of its own", true, "Sopot", "Sopot"},
        {"with an unknown place", false, "", ""},
    };
    QList<qint64> ids;
    {
        server::Server first(TServerHarness::Config(config));
        server::registerResidentsAndCompanies(first);
        server::Database &db = first.database();
        const qint64 place =
            db.insert(QStringLiteral("INSERT INTO tt_places (name, zip_code) VALUES ('Gdańsk', '80-001')"));
        for (const auto &row : rows) {
            server::ObjectArrays arrays;
            arrays.stringProperties = {QString(), QStringLiteral("Jan"), QString::fromUtf8(row.what)};
            arrays.integerProperties = {0, 0, 0, 0, 0, 60, 0, 0};
            const qint64 id =
                first.objects().save(QStringLiteral("Person.TPerson"), server::objectJson(0, arrays), first.nowMs());
            // As such rows were left: the place ids stored, the towns not.
            db.query(QStringLiteral("UPDATE persons SET Place_ID = ?2, MailPlace_ID = ?2, place = ?3, mail_place = ?3"
                                    " WHERE id = ?1"),
                     {id, row.known ? place : place + 100, QString::fromUtf8(row.shown)});
            ids.append(id);
        }
    }
    // The server started again on the same database.
    server::Server second(TServerHarness::Config(config));
    server::registerResidentsAndCompanies(second);
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const server::SqlResult stored =
            second.database().query(QStringLiteral("SELECT place, mail_place FROM persons WHERE id = ?1"), {ids.at(i)});
        ASSERT_EQ(stored.Rows.size(), 1);
        EXPECT_EQ(server::toText(stored.Rows.first().value(0)), QString::fromUtf8(rows[i].expected)) << rows[i].what;
        EXPECT_EQ(server::toText(stored.Rows.first().value(1)), QString::fromUtf8(rows[i].expected)) << rows[i].what;
    }
}

} // namespace
