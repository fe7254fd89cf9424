// The street and building combo boxes of a person's address against the project's server: the
// entries carry their ids, the person's street is selected, the same place is not asked again, a
// person without a place gets "wybierz" alone, a failed read leaves the failure entry.
#include "residents/model/Person.h"
#include "residents/widgets/StreetCombos.h"
#include "server/faults/Faults.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

class StreetCombos : public TServerGlobalsFixture
{
protected:
    StreetCombos()
    {
        RegisterPersonClasses();
        server::registerResidentsAndCompanies(Harness.Server());
        server::Database &db = Harness.Server().database();
        db.exec(QStringLiteral("INSERT INTO driver_streets (ID, Place_ID, NAME) VALUES (11, 5, 'ul. Polna'),"
                               " (12, 5, 'al. Lipowa'), (13, 6, 'ul. Inna');"
                               "INSERT INTO driver_street_buildings (ID, DriverStreet_ID, NUMBER) VALUES"
                               " (101, 11, '3'), (102, 11, '1'), (103, 12, '7')"));
        Person = Create<TPerson>();
    }

    int Asked(const char *aProcedure)
    {
        int calls = 0;
        for (const server::JournalEntry &entry : Requests(QStringLiteral("GetDataSet")))
            if (entry.body.contains(aProcedure))
                ++calls;
        return calls;
    }
    static QStringList Entries(const QComboBox &aBox)
    {
        QStringList entries;
        for (int i = 0; i < aBox.count(); ++i) {
            const TStreetEntry ids = StreetEntryAt(aBox, i);
            entries.append(QStringLiteral("%1 %2 %3").arg(aBox.itemText(i)).arg(ids.ID).arg(ids.Owner_ID));
        }
        return entries;
    }

    std::unique_ptr<TPerson> Person;
    QComboBox Box;
};

TEST_F(StreetCombos, TheStreetsOfThePersonsPlaceWithThePersonsStreetSelected)
{
    Person->SetPlace_ID(5);
    Person->SetDriverStreet_ID(12);
    GetPlaceStreets(*Person, false, Box, DataModule.get());
    EXPECT_EQ(Entries(Box), (QStringList{"wybierz 0 5", "al. Lipowa 12 5", "ul. Polna 11 5"}));
    EXPECT_EQ(Box.currentIndex(), 1);
    EXPECT_EQ(Asked("PLAN_DriverStreet_Where_PlaceID"), 1);
    EXPECT_TRUE(Requests(QStringLiteral("GetDataSet")).last().body.contains("@place_id=5"));

    // The same place again: only the selection follows the person.
    Person->SetDriverStreet_ID(11);
    GetPlaceStreets(*Person, false, Box, DataModule.get());
    EXPECT_EQ(Asked("PLAN_DriverStreet_Where_PlaceID"), 1);
    EXPECT_EQ(Box.currentIndex(), 2);

    // The residence address names another place: asked again.
    Person->SetMailPlace_ID(6);
    GetPlaceStreets(*Person, true, Box, DataModule.get());
    EXPECT_EQ(Entries(Box), (QStringList{"wybierz 0 6", "ul. Inna 13 6"}));
    EXPECT_EQ(Box.currentIndex(), 0) << "no street of the residence address: \"wybierz\"";
    EXPECT_EQ(Asked("PLAN_DriverStreet_Where_PlaceID"), 2);

    // The buildings of the person's street.
    Person->SetDriverStreetBuilding_ID(101);
    GetPlaceStreetBuilding(*Person, false, Box, DataModule.get());
    EXPECT_EQ(Entries(Box), (QStringList{"wybierz 0 11", "1 102 11", "3 101 11"}));
    EXPECT_EQ(Box.currentIndex(), 2);
    EXPECT_TRUE(Messages.Errors.isEmpty());
}

TEST_F(StreetCombos, NoPlaceGivesWybierzAloneAndAFailedReadTheFailureEntry)
{
    GetPlaceStreets(*Person, false, Box, DataModule.get());
    EXPECT_EQ(Entries(Box), QStringList{"wybierz 0 0"});
    EXPECT_EQ(Box.currentIndex(), 0);
    EXPECT_EQ(Asked("PLAN_DriverStreet_Where_PlaceID"), 0);

    Harness.AddFault(server::Fault::respond("POST", "GetDataSet", 500, "Internal Server Error"));
    Person->SetPlace_ID(5);
    GetPlaceStreets(*Person, false, Box, DataModule.get());
    EXPECT_EQ(Entries(Box), QStringList{QStringLiteral("błąd... 0 0")});
    EXPECT_EQ(Messages.Errors, QStringList{"Błąd podczas pobierania danych z serwera!"});
    // The failure entry belongs to no place: the next call asks again.
    GetPlaceStreets(*Person, false, Box, DataModule.get());
    EXPECT_EQ(Entries(Box).size(), 3);
}

} // namespace
