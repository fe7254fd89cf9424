// The person editor's groups that only some person types show (employment, profile, reduction
// certificate), made when a loaded type first shows them: a save leaves the stored values of a group
// never made, a change of type shows the group filled, watched and in its place among the error
// marks; and the attribute configuration the session keeps until its settings are saved.
#include "core/app/Globals.h"
#include "core/lpc/LPCpersonEditorElementsRequiredParameters.h"
#include "core/lpc/ReloadLPCParametersProc.h"
#include "residents/model/Person.h"
#include "residents/widgets/editor/PersonEditorFrame.h"
#include "server/methods/PersonTypeConfig.h"
#include "tests/residents/widgets/PersonEditorFixture.h"
#include "ui/widgets/DateTimePicker.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>

#include <functional>

namespace {

// Takes one person across two types, an instructor whose codes show two groups and a resident
// whose codes show none, and compares what the person, the widgets and the server hold at each
// step. FormerInstructor stores the values under the first type and returns them read back under
// the second; one test then saves through the frame, another changes the type in an open window.
// Values enter the widgets when the frame is prepared and return to the person through
// GetValuesFromInterface, and only WriteToDatabase sends them on. The last test follows the
// attribute captions across several windows and counts the requests in the journal.
constexpr int Instructor = 2;

class PersonEditorTypeGroups : public PersonEditorFixture
{
protected:
    PersonEditorTypeGroups()
    {
        // Instructors show their position and profile; residents neither.
        server::putPersonTypeCodes(Db(), Instructor, {-4, -17});
        server::putPersonTypeCodes(Db(), TPerson::ptResident, {});
        PutRequired(false, false);
    }

    // A resident whose employment and profile data were stored while an instructor.
    std::unique_ptr<TPerson> FormerInstructor()
    {
        std::unique_ptr<TPerson> person = Person(Instructor);
        person->SetIDNumberHRSystem(QStringLiteral("HR-7"));
        person->SetHRSystemStartDate(TDateTime::FromQDate(QDate(2019, 3, 1)));
        person->SetHRSystemEndDate(TDateTime::FromQDate(QDate(2023, 6, 30)));
        person->SetSuspendedDateFrom(TDateTime::FromQDate(QDate(2021, 1, 4)));
        person->SetSuspendedDateTo(TDateTime::FromQDate(QDate(2021, 2, 5)));
        person->SetProfileDriverNo(QStringLiteral("PR-11"));
        person->SetProfileCreatedDate(TDateTime::FromQDate(QDate(2020, 5, 6)));
        person->SetProfileDeletedDate(TDateTime::FromQDate(QDate(2022, 7, 8)));
        const std::unique_ptr<TPerson> stored = Stored(std::move(person));
        stored->SetPersonType(TPerson::ptResident);
        EXPECT_TRUE(stored->WriteToDatabase());
        return ReadBack(stored->Id());
    }

    std::unique_ptr<TPerson> ReadBack(int aId)
    {
        std::unique_ptr<TPerson> person = TPerson::CreateWithType(TPerson::ptResident);
        EXPECT_TRUE(person->ReadFromDatabase(aId));
        return person;
    }

    // Changes the tables only. The session's kept configuration is deliberately not cleared, and
    // the last test relies on that.
    void ConfigureAttribute(int aAttr, const QString &aCaption)
    {
        Db().exec(QStringLiteral("DELETE FROM driver_attribute_config"));
        Db().query(QStringLiteral("INSERT INTO driver_attribute_config (Attr, Visible, Label) VALUES (?1, 1, ?2)"),
                   {aAttr, aCaption});
    }
};

// The fields of the groups a resident does not show, as the person holds them.
const QList<std::pair<const char *, std::function<QString(const TPerson &)>>> TypeGroupFields = {
    {"HR number", [](const TPerson &aPerson) { return aPerson.IDNumberHRSystem(); }},
    {"HR start", [](const TPerson &aPerson) { return aPerson.HRSystemStartDate().ToQDate().toString(); }},
    {"HR end", [](const TPerson &aPerson) { return aPerson.HRSystemEndDate().ToQDate().toString(); }},
    {"suspended from", [](const TPerson &aPerson) { return aPerson.SuspendedDateFrom().ToQDate().toString(); }},
    {"suspended to", [](const TPerson &aPerson) { return aPerson.SuspendedDateTo().ToQDate().toString(); }},
    {"profile", [](const TPerson &aPerson) { return aPerson.ProfileDriverNo(); }},
    {"profile created", [](const TPerson &aPerson) { return aPerson.ProfileCreatedDate().ToQDate().toString(); }},
    {"profile deleted", [](const TPerson &aPerson) { return aPerson.ProfileDeletedDate().ToQDate().toString(); }},
};

TEST_F(PersonEditorTypeGroups, ASaveKeepsTheStoredValuesOfTheGroupsTheTypeDoesNotShow)
{
    const std::unique_ptr<TPerson> resident = FormerInstructor();
    QStringList before;
    // Each value has to be non-empty before the save, or a value that was lost would still compare
    // equal afterwards.
    for (const auto &[name, value] : TypeGroupFields) {
        before.append(value(*resident));
        EXPECT_FALSE(value(*resident).isEmpty()) << name;
    }
    const auto window = Open(*resident);
    // Asks that the groups do not exist at all; being hidden would not be enough here.
    for (const char *group : {"gbPersonInfo", "gbProfiles", "gbReductionDoc", "edDriverIDNumberHRSystem"})
        EXPECT_FALSE(window->findChild<QWidget *>(QLatin1String(group))) << group;

    // A change in a field the resident does show proves below that the save really wrote
    // something.
    Control<QLineEdit>(*window, "edDriverPhone")->setText(QStringLiteral("500600700"));
    ASSERT_TRUE(Frame(*window).Validate());
    // Fills the same person that still holds the group values. Groups that were never made have no
    // widgets to read, so their fields must be left alone and not blanked.
    Frame(*window).GetValuesFromInterface(resident.get());
    ASSERT_TRUE(resident->WriteToDatabase());
    const std::unique_ptr<TPerson> saved = ReadBack(resident->Id());
    EXPECT_EQ(saved->Phone(), QStringLiteral("500600700"));
    for (qsizetype i = 0; i < TypeGroupFields.size(); ++i)
        EXPECT_EQ(TypeGroupFields.at(i).second(*saved), before.at(i)) << TypeGroupFields.at(i).first;
}

TEST_F(PersonEditorTypeGroups, AChangeOfTypeShowsTheGroupsFilledWatchedAndMarkedInTheirOrder)
{
    const std::unique_ptr<TPerson> person = FormerInstructor();
    const auto window = Open(*person);
    TframePersonEditor &frame = Frame(*window);
    // The type changes in memory only, and the same frame is prepared again, so the groups have to
    // be made inside a window that already exists.
    person->SetPersonType(Instructor);
    person->SetPositionName(QStringLiteral("Instruktor"));
    frame.PrepareInterface(person.get(), false, {});

    for (const char *shown : {"gbPersonInfo", "gbProfiles", "pSuspended", "edPosition", "edDriverIDNumberHRSystem"})
        EXPECT_FALSE(Control<QWidget>(*window, shown)->isHidden()) << shown;
    EXPECT_FALSE(window->findChild<QWidget *>(QStringLiteral("gbReductionDoc")));
    EXPECT_EQ(Control<QLineEdit>(*window, "edDriverIDNumberHRSystem")->text(), QStringLiteral("HR-7"));
    EXPECT_EQ(Control<QLineEdit>(*window, "edPosition")->text(), QStringLiteral("Instruktor"));
    EXPECT_EQ(Control<QLineEdit>(*window, "edProfileNr")->text(), QStringLiteral("PR-11"));
    EXPECT_EQ(Control<TDateTimePicker>(*window, "edSuspendedDateFrom")->DateTime().ToQDate(), QDate(2021, 1, 4));
    EXPECT_EQ(Control<TDateTimePicker>(*window, "edProfileStart")->DateTime().ToQDate(), QDate(2020, 5, 6));

    // The same marks in the same order as an instructor's editor made for one.
    const auto markOwners = [](const TframePersonEditor &aFrame) {
        QStringList owners;
        for (int i = 0; i < aFrame.ErrorMarks().Count(); ++i)
            owners.append(aFrame.ErrorMarks().GetItemByIndex(i)->Owner()->objectName());
        return owners;
    };
    // The person is an instructor by now, so this window makes the groups from the start and
    // serves as the pattern. Marks simply appended on the change of type would come out in another
    // order.
    const auto instructorWindow = Open(*person);
    EXPECT_EQ(markOwners(frame), markOwners(Frame(*instructorWindow)));

    // Typing into a group made by the change modifies the editor.
    ASSERT_FALSE(frame.Modified());
    Control<QLineEdit>(*window, "edProfileNr")->setText(QStringLiteral("PR-12"));
    EXPECT_TRUE(frame.Modified());
    frame.GetValuesFromInterface(person.get());
    EXPECT_EQ(person->ProfileDriverNo(), QStringLiteral("PR-12"));
}

TEST_F(PersonEditorTypeGroups, TheAttributeConfigurationIsKeptUntilTheSettingsAreSavedThroughTheProgram)
{
    ConfigureAttribute(3, QStringLiteral("Senior"));
    const std::unique_ptr<TPerson> resident = Stored(Person(TPerson::ptResident));
    // Opens a new window each time, so the caption is always the one the session holds at that
    // moment.
    const auto caption = [&] {
        const auto window = Open(*resident);
        return Control<QCheckBox>(*window, "chbAttr3")->text();
    };
    EXPECT_EQ(caption(), QStringLiteral("Senior"));

    ConfigureAttribute(3, QStringLiteral("Student"));
    Harness.ClearJournal();
    EXPECT_EQ(caption(), QStringLiteral("Senior"));
    // The table already says Student, but the window neither asked for it nor showed it.
    EXPECT_EQ(ProcedureRequests(QStringLiteral("PLAN_DriverAttributeConfig_Get")), 0);

    // The parameters are saved just as they were loaded: the saving itself, not a changed value,
    // makes the session drop the kept configuration.
    ASSERT_TRUE(SaveLPCParameter(*LoadSharedLPCParameters<TLPCpersonEditorElementsRequiredParameters>()));
    EXPECT_EQ(caption(), QStringLiteral("Student"));
    // The journal was last cleared before the second window, so the count spans that one and the
    // one after the save: 0 and 1.
    EXPECT_EQ(ProcedureRequests(QStringLiteral("PLAN_DriverAttributeConfig_Get")), 1);
}

} // namespace
