// The person's dialogs against the project's server, offscreen: the restore question of a deleted
// person, the first card assignment under the demo's card rules (automatic barcode, 24 months),
// a new person made from an applicant, the defaults a new person takes, and the window sizes of
// the person types.
#include "cards/model/EmCardXPassanger.h"
#include "core/app/Globals.h"
#include "core/lpc/LPCVQAddressParameters.h"
#include "core/objects/DatabaseItemList.h"
#include "platform/datetime/DateTime.h"
#include "residents/model/Person.h"
#include "residents/widgets/editor/DBClassesPersonHelper.h"
#include "residents/widgets/editor/PersonEditorFrame.h"
#include "residents/widgets/editor/PersonEditorWindow.h"
#include "server/demo/DemoLpcParameterSets.h"
#include "server/methods/LpcParameters.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/OnModal.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/ScreenRegistry.h"

#include <gtest/gtest.h>

namespace {

// Runs the person's edit, insert and property dialogs for real and checks the person object during
// and after them. Each test sets up a TOnModal before the call that opens a window. Its callback
// inspects the window and closes it with mrCancel, since a modal call returns only once its window
// is closed. Answers to questions come from Messages.Answer, which must also be set beforehand.
// The windows are cancelled, so what is checked afterwards are the changes the dialogs make to the
// object before the user confirms anything.
const QString RestoreQuestion =
    QStringLiteral("Edycja spowoduje przywrócenie skasowanej osoby. Czy chcesz kontynuować?");

class PersonDialogs : public TServerGlobalsFixture
{
protected:
    PersonDialogs()
    {
        RegisterPersonClasses();
        server::Server &srv = Harness.Server();
        server::registerResidentsAndCompanies(srv);
        server::grantPrivileges(srv.database(), Harness.UserId(), {server::ResidentsTag});
        server::seedLpcParameterDemo(srv);
        server::seedLpcParameterSetsDemo(srv);
        // Reached through a global function, so it is emptied here to start each test without
        // document type managers.
        DriverDocTypeManagers()->Clear();
        RegisterPersonEditor(FScreens);
    }

    // Returns a person already written to the database, so it has an id that card assignments can
    // refer to. Callers then change the object in memory only.
    std::unique_ptr<TPerson> Stored(int aType)
    {
        std::unique_ptr<TPerson> person = TPerson::CreateWithType(aType);
        person->SetFirstName(QStringLiteral("Ewa"));
        person->SetLastName(QStringLiteral("Lis"));
        EXPECT_TRUE(person->WriteToDatabase());
        return person;
    }

    // The cast is unchecked and the index must be below Count(), which is why the tests check the
    // count first. The list keeps the assignment, so the pointer must not be deleted.
    static TEmCardXPassanger *Assignment(const TPerson &aPerson, int aIndex)
    {
        return static_cast<TEmCardXPassanger *>(aPerson.EmCardPassangerList()->Items(aIndex));
    }

private:
    // Initialised before the constructor's body runs, so it is ready when RegisterPersonEditor
    // receives it there.
    TScreenRegistry FScreens = Screens();
};

TEST_F(PersonDialogs, EditingADeletedPersonAsksFirstAndRestoresOnYes)
{
    std::unique_ptr<TPerson> person = Stored(60);
    // Set on the object only and not written. The question therefore depends on the mark in
    // memory.
    person->SetIsDeleted(true);

    Messages.Answer = false;
    // Expected not to run. If a window did open, this would close it, and the test would fail on
    // Ran instead of hanging.
    TOnModal<TfrmBaseEditor> never([](TfrmBaseEditor &aWindow) { aWindow.SetModalResult(mrCancel); });
    EXPECT_FALSE(person->UserEdit({}, -1, -1));
    EXPECT_EQ(Messages.Questions, QStringList{RestoreQuestion});
    EXPECT_FALSE(never.Ran) << "No opens no window";
    EXPECT_TRUE(person->IsDeleted());
    EXPECT_EQ(person->EmCardPassangerList()->Count(), 0) << "and changes nothing";

    Messages.Answer = true;
    // Starts as true so that the check below can pass only if the callback really saw the mark
    // cleared.
    bool deletedInWindow = true;
    TOnModal<TfrmBaseEditor> look([&](TfrmBaseEditor &aWindow) {
        deletedInWindow = person->IsDeleted();
        EXPECT_EQ(aWindow.Caption(), QStringLiteral("Edycja..."));
        aWindow.SetModalResult(mrCancel);
    });
    // False again, but this time because the window was cancelled, not because the question was
    // answered with No.
    EXPECT_FALSE(person->UserEdit({}, -1, -1));
    ASSERT_TRUE(look.Ran);
    EXPECT_FALSE(deletedInWindow) << "the mark is cleared before the window opens";
}

TEST_F(PersonDialogs, TheFirstCardAssignmentFollowsTheCardRulesAndComesOnce)
{
    // The demo's rules: an automatic barcode, cards valid for 24 months.
    std::unique_ptr<TPerson> person = Stored(60);
    TOnModal<TfrmBaseEditor> first([](TfrmBaseEditor &aWindow) { aWindow.SetModalResult(mrCancel); });
    (void)person->UserEdit({}, -1, -1);
    ASSERT_TRUE(first.Ran);
    // The assignment is added before the window opens and stays in the list although the window
    // was cancelled.
    ASSERT_EQ(person->EmCardPassangerList()->Count(), 1);
    const TEmCardXPassanger *assignment = Assignment(*person, 0);
    // A dash stands for a barcode still to be assigned automatically. With that rule off the field
    // is empty, as the last part of this test shows.
    EXPECT_EQ(assignment->BarCode(), QStringLiteral("-"));
    EXPECT_EQ(assignment->PrintDesc(), QStringLiteral("-"));
    EXPECT_EQ(assignment->Driver_ID(), person->Id());
    // Calendar months, not a number of days: QDate moves to the last valid day if needed, so 29
    // February 2024 plus 24 months is 28 February 2026.
    EXPECT_EQ(assignment->ValidToDate().ToQDate(), Date().ToQDate().addMonths(24));
    EXPECT_EQ(assignment->Owner(), person.get());
    EXPECT_EQ(assignment->Created().ToQDate(), Date().ToQDate());

    TOnModal<TfrmBaseEditor> again([](TfrmBaseEditor &aWindow) { aWindow.SetModalResult(mrCancel); });
    (void)person->UserEdit({}, -1, -1);
    ASSERT_TRUE(again.Ran);
    EXPECT_EQ(person->EmCardPassangerList()->Count(), 1) << "a person with an assignment gets none";

    // A type whose card assignments are not read back with the person gets none: each save
    // would otherwise store one more.
    std::unique_ptr<TPerson> instructor = Stored(2);
    TOnModal<TfrmBaseEditor> instructorWindow([](TfrmBaseEditor &aWindow) { aWindow.SetModalResult(mrCancel); });
    (void)instructor->UserEdit({}, -1, -1);
    ASSERT_TRUE(instructorWindow.Ran);
    EXPECT_EQ(instructor->EmCardPassangerList()->Count(), 0);

    // Without the automatic barcode the new assignment's barcode stays empty.
    std::unique_ptr<TPerson> other = TPerson::CreateWithType(60);
    // Called directly, without a window or a stored person. An empty date must stay empty and not
    // turn into a computed one.
    AddFirstCardAssignment(*other, TDateTime(), false);
    EXPECT_EQ(Assignment(*other, 0)->BarCode(), QString());
    EXPECT_EQ(Assignment(*other, 0)->ValidToDate(), TDateTime());
}

TEST_F(PersonDialogs, ANewPersonFromAnApplicantIsAResidentOfTheSameCompanyWithTheLastPlace)
{
    // The place used last: the first entry of the global place list.
    PlaceList()->First()->SetId(17);
    std::unique_ptr<TPerson> applicant = Stored(62);
    applicant->SetCompany_ID(5);
    applicant->SetPESEL(QStringLiteral("44051401458"));
    TPerson *inWindow = nullptr;
    int typeInWindow = 0;
    QString titleInWindow;
    TOnModal<TfrmBaseEditor> look([&](TfrmBaseEditor &aWindow) {
        // Read while the window is open, because UserInsert turns this same object into the new
        // person instead of creating another one.
        typeInWindow = applicant->GetPersonType();
        titleInWindow = aWindow.Title();
        inWindow = applicant.get();
        EXPECT_EQ(aWindow.Caption(), QStringLiteral("Dodanie..."));
        aWindow.SetModalResult(mrCancel);
    });
    EXPECT_FALSE(applicant->UserInsert({}, -1, -1));
    ASSERT_TRUE(look.Ran);
    EXPECT_EQ(typeInWindow, TPerson::ptResident);
    EXPECT_EQ(titleInWindow, QStringLiteral("Mieszkaniec"));
    EXPECT_EQ(applicant->Company_ID(), 5);
    // The object no longer points at the stored applicant, and cancelling does not bring the old
    // values back. Only the company is carried over.
    EXPECT_EQ(applicant->Id(), 0) << "every other value is cleared";
    EXPECT_EQ(applicant->FirstName(), QString());
    EXPECT_EQ(applicant->PESEL(), QString());
    // The setting decides which address takes the last used place: the mailing address when it is
    // on, the other one when it is off.
    EXPECT_EQ(IsSetAdresZamieszkania() ? applicant->MailPlace_ID() : applicant->Place_ID(), 17);
    ASSERT_EQ(applicant->EmCardPassangerList()->Count(), 1);
    EXPECT_EQ(Assignment(*applicant, 0)->BarCode(), QStringLiteral("-"));
    EXPECT_EQ(inWindow, applicant.get());
}

TEST_F(PersonDialogs, WindowSizesOfThePersonTypes)
{
    // Each type is checked for one height only: 61 and 60 for the editor frame, 2, 11 and 13 for
    // the whole window.
    const struct
    {
        int Type;
        int FrameHeight; // 0: not checked
        int WindowHeight;
    } cases[] = {{61, 560, 0}, {60, 460, 0}, {2, 0, 700}, {11, 0, 600}, {13, 0, 540}};
    for (const auto &c : cases) {
        std::unique_ptr<TPerson> person = TPerson::CreateWithType(c.Type);
        // Reset to -1 for each type, so a height from the previous round cannot pass. A window
        // without a person editor frame also leaves -1.
        int frameHeight = -1;
        int windowHeight = -1;
        TOnModal<TfrmBaseEditor> look([&](TfrmBaseEditor &aWindow) {
            const auto *frame = aWindow.findChild<TframePersonEditor *>();
            frameHeight = frame ? frame->height() : -1;
            windowHeight = aWindow.height();
            aWindow.SetModalResult(mrCancel);
        });
        // Opens the window directly instead of through UserEdit, so the question about deleted
        // persons plays no part here.
        PersonUserShowProperty(nullptr, *person, -1, {}, -1);
        ASSERT_TRUE(look.Ran) << c.Type;
        if (c.FrameHeight) {
            EXPECT_EQ(frameHeight, c.FrameHeight) << c.Type;
        }
        if (c.WindowHeight) {
            EXPECT_EQ(windowHeight, c.WindowHeight) << c.Type;
        }
    }
}

} // namespace
