// The desk page against the project's server with the demo's residents: the views as the page
// wires them (caption, columns, buttons, the resident toolbar with and without the web portal),
// send-message enabling on the row, the erasure asking twice and reaching the server only after
// the second Yes, an erased row's inert buttons, the active-card list handed to the validity
// extension, the card-read search and its end when another view is shown; a picture of the page
// (build/screenshots/desk-page.png).
#include "cards/model/EmCard.h"
#include "cards/model/FarePriceReductionNumbering.h"
#include "cards/widgets/TFarePriceReductionNumberingEditorFrame.h"
#include "cards/widgets/EmCardReaderChoiceFrame.h"
#include "companies/model/BusPCCityCard.h"
#include "companies/model/BusPCGroup.h"
#include "companies/widgets/CompanyFrame.h"
#include "companies/widgets/DBClassesBusPCHelper.h"
#include "core/app/ProgramSeams.h"
#include "core/objects/ItemScreens.h"
#include "platform/dataset/DataSet.h"
#include "platform/seam/Seam.h"
#include "residents/model/Person.h"
#include "core/users/Users.h"
#include "residents/widgets/desk/CitizenCardFrame.h"
#include "server/methods/Devices.h"
#include "server/methods/FareReductions.h"
#include "core/util/VQPrivilagesUtil.h"
#include "server/methods/Privileges.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/OnModal.h"
#include "tests/support/Screenshot.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/lists/FilterTreeView.h"
#include "ui/lists/FrameGlossaryBase.h"
#include "ui/lists/DBGridEx.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/lists/LPCTreeViewWithSearchFrame.h"
#include "ui/lists/FramePagination.h"
#include "ui/models/DataSetModel.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <deque>

namespace {

// Answers each question with the next preset answer (No when none is left) and records it.
class TAnsweringMessages final : public IUserMessages
{
public:
    void ShowInformation(const QString &aText) override { Information.append(aText); }
    void ShowError(const QString &aText) override { Errors.append(aText); }
    void ShowWarning(const QString &aText) override { Warnings.append(aText); }
    bool ShowQuestion(const QString &aText) override
    {
        // Recorded before the queue is looked at, so a question with no answer left still counts
        // in Questions although it is declined.
        Questions.append(aText);
        if (Answers.empty())
            return false;
        const bool answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    TQuestionAnswer AskYesNoCancel(const QString &aText) override
    {
        // Shares the Questions list with ShowQuestion but takes nothing from Answers: the reply is
        // Cancel whatever a test has queued.
        Questions.append(aText);
        return TQuestionAnswer::Cancel;
    }
    QString ChooseFile(TFileDialogKind, const QString &, const QString &) override { return {}; }
    void SetBusy(bool) override {}

    // Taken from the front, one for each ShowQuestion. Answers that were not used stay queued for
    // the next step, so tests assign the whole queue anew before a click.
    std::deque<bool> Answers;
    QStringList Questions;
    QStringList Information;
    QStringList Errors;
    QStringList Warnings;

private:
    // Declared last, so the lists above exist before this object is handed out as the program's
    // messages, and the guard is destroyed before they are.
    const TSeamGuard<IUserMessages *> FInstalled{&SetUserMessages, this};
};

// GoogleTest builds a new fixture for each test, so the seeding, the privileges and the page below
// are set up again every time. Tests therefore may change rows, revoke privileges or replace
// dialogs without restoring them here.
class DeskPage : public ::testing::Test, public TDataModuleFixture
{
protected:
    // The order matters: data, privileges, classes, seams and the recording editor are all in
    // place before the page is created, so whatever the page looks up while it is built or first
    // shown is already there.
    DeskPage()
    {
        SeedDemo();
        // The server's privilege rows and the client's list are two separate records. The server
        // refuses by the first, the buttons follow the second, and tests below change one without
        // the other.
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(),
                                {server::ResidentsTag, server::PersonalDataErasureTag});
        // The program knows the privileges the log-on read.
        for (const int tag : {server::ResidentsTag, server::PersonalDataErasureTag})
            GrantClientPrivilege(tag);
        RegisterPersonClasses();
        InstallServerSeams(Seams, {});
        // The person's screens as the editor registers them: here each opening is recorded.
        Screens().RegisterEditor(QStringLiteral("TPerson"),
                                 [this](TItemScreen aScreen, TDatabaseItem &aItem, int, int, const TVariantArray &) {
                                     // Returning false is the same reply the insert test's editor
                                     // gives when nothing was written, so a recorded opening does
                                     // not pass for a saved change.
                                     Opened.append({aScreen, aItem.Id()});
                                     return false;
                                 });
        // A fixed size keeps the pictures and the column widths from depending on the desktop's
        // default.
        Window.resize(1280, 760);
        auto *layout = new QVBoxLayout(&Window);
        // Held by a plain pointer because the window is its parent and deletes it.
        Page = new TframeCitizenCard(&Window, *DataModule);
        layout->addWidget(Page);
        // The window must be shown, as a child widget's isVisible() is true only while its
        // ancestors are visible, and several tests rely on it.
        Window.show();
    }

    // Adds an enabled entry to the current user's list, which takes ownership. It does not look
    // for an existing entry with the same tag, so a privilege switched off earlier is to be turned
    // on through Find and not granted again.
    static void GrantClientPrivilege(int aTag)
    {
        std::unique_ptr<TPrivilege> privilege = Create<TPrivilege>();
        privilege->SetPrivilegeTag(aTag);
        privilege->SetEnabled(true);
        CurrentTUser()->Privileges().Add(std::move(privilege));
    }
    // Disables the entry but leaves it in the list, so a test can find it and enable it again
    // later. A tag the user does not hold is passed over.
    static void RevokeClientPrivilege(int aTag)
    {
        if (TPrivilege *privilege = TPrivilege::Find(CurrentTUser()->Privileges(), aTag))
            privilege->SetEnabled(false);
    }

    // One action object serves all views and is renamed before each switch, so the page sees it
    // under the name of the view being opened. The result is the page's own: it is false for the
    // reduction order view too, although its sheet is shown, so it is no general sign of success.
    bool Show(const char *aAction)
    {
        Action.setObjectName(QLatin1String(aAction));
        return Page->ShowDeskView(Action.objectName(), &Action);
    }
    TframeGlossaryBase &List() const { return *Page->ListFrame(); }
    TframeGridWithSearch &Grid() const { return *List().GridWithSearch(); }
    // Counts the rows the grid has loaded, at most a page. The size of the whole list comes from
    // the pager's RecordCount.
    int Rows() const { return Grid().Model().rowCount(); }
    // Reads the server's database directly and not through the page, so an expected value does not
    // depend on the code under test.
    qint64 Scalar(const QString &aSql, const QList<server::SqlValue> &aParams = {})
    {
        return server::toInt64(Harness.Server().database().scalar(aSql, aParams));
    }
    // The resident aId made the newest, so that the list (newest first) starts with it.
    void PutFirst(qint64 aId)
    {
        // Changes the database and not the rows already loaded, so it is called before Show. The
        // date lies far ahead so that it sorts above the demo's rows.
        Harness.Server().database().query(
            QStringLiteral("UPDATE persons SET created = '2099-01-01 00:00:00' WHERE id = ?1"), {aId});
    }
    void SetContacts(qint64 aId, const char *aMail, const char *aPhone, const char *aMobile)
    {
        // The id is bound last, as ?4. The list shows the new contacts only after Reread.
        Harness.Server().database().query(
            QStringLiteral("UPDATE persons SET email = ?1, Phone = ?2, MobilePhone = ?3 WHERE id = ?4"),
            {QString::fromUtf8(aMail), QString::fromUtf8(aPhone), QString::fromUtf8(aMobile), aId});
    }
    void Reread()
    {
        // The requery goes through the pager, then the event loop runs once so that queued
        // reactions, such as the buttons following the new row, are done before a test checks
        // them.
        Page->Pager()->DoDataSetRequery();
        QApplication::processEvents();
    }
    // Reads the record under the dataset's cursor. That is the first row only while nothing has
    // moved the cursor: after SetRecNo(3) it gives the third row's id, which some tests use on
    // purpose.
    int FirstId() const { return Grid().DataSet()->FieldByName(QStringLiteral("ID")).AsInteger(); }
    // Counts journal entries whose body contains the text, each entry once however often the text
    // occurs in it. It is a substring match, so a shorter name would also count longer ones, and a
    // fragment such as a parameter works as well. The count runs from the start of the test or the
    // last ClearJournal.
    int ProcedureCalls(const char *aName) const
    {
        int calls = 0;
        for (const server::JournalEntry &entry : Harness.Journal())
            if (entry.body.contains(aName))
                ++calls;
        return calls;
    }
    qint64 AResident()
    {
        // The lowest id makes the choice repeatable, and the last name must not be empty because
        // the erasure's second question quotes it.
        return Scalar(QStringLiteral("SELECT MIN(id) FROM persons WHERE person_type_id = 60 AND last_name <> ''"));
    }
    // The image number is kept as a dynamic property. A button without it reads as 0, since an
    // invalid variant converts to 0.
    static int Image(const QToolButton *aButton) { return aButton->property("ImageIndex").toInt(); }

    // Members are destroyed in reverse order, so the window and its page go first, while the
    // messages, the seams and the recorded openings they may still use are alive.
    TAnsweringMessages Answers;
    TSeamGuards Seams;
    // Screen and item id of each opening, in order. Tests clear it before the click they want to
    // observe.
    QList<QPair<TItemScreen, int>> Opened;
    // Before the window: the list keeps its layout under the action's name when it closes.
    QAction Action;
    QWidget Window;
    TframeCitizenCard *Page = nullptr;
};

// Starts on the sheet shown before any view is chosen, so the later sheet name proves that Show
// made the switch.
TEST_F(DeskPage, TheResidentViewReadsTheServersResidentsWithItsColumnsAndButtons)
{
    ASSERT_TRUE(Page->Sheets()->currentWidget()->objectName() == QStringLiteral("tsInit"));
    Show("actPerson");
    EXPECT_EQ(Page->Sheets()->currentWidget()->objectName(), QStringLiteral("tsGlossaryBase"));
    EXPECT_EQ(Rows(), 20);
    EXPECT_TRUE(Page->Pager()->isVisible());
    // The pager must know the full total although one page of 20 rows is loaded. The four types
    // include 64, the type a resident has after erasure, so erased persons stay in the list.
    EXPECT_EQ(Page->Pager()->RecordCount(),
              Scalar(QStringLiteral("SELECT COUNT(*) FROM persons WHERE person_type_id IN (60, 62, 63, 64)")));
    const QAbstractItemModel &model = Grid().Model();
    ASSERT_GE(model.columnCount(), 20);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Imię"));
    EXPECT_EQ(model.headerData(19, Qt::Horizontal).toString(), QStringLiteral("Nr konta bankowego"));
    EXPECT_TRUE(List().InsertEnabled && List().EditEnabled && List().DeleteEnabled && List().ShowPropertyEnabled);
    EXPECT_TRUE(List().HistoryEnabled);
    EXPECT_TRUE(List().tbtnCurrency->isVisible());
    EXPECT_EQ(Image(List().tbtnCurrency), 40);
    EXPECT_EQ(List().tbtnCurrency->toolTip(),
              QStringLiteral("tworzenie wnioskodawcy z mieszkańca i/lub dodanie mieszkańców do wnioskodawcy"));
    // New residents belong to the installation's company.
    EXPECT_EQ(Page->Citizen().GetIntegerProperty(TPerson::intCompany_ID),
              Scalar(QStringLiteral("SELECT id FROM companies WHERE is_owner = 1")));
    // The page's prototype carries the same type 60 by which AResident picks an ordinary resident.
    EXPECT_EQ(Page->Citizen().GetPersonType(), 60);
}

TEST_F(DeskPage, ANewResidentIsShownAndSelectedAfterItsInsert)
{
    int added = 0;
    // Takes the place of the fixture's recording editor for the same class name, whose false would
    // leave nothing inserted.
    Screens().RegisterEditor(QStringLiteral("TPerson"),
                             [&added](TItemScreen aScreen, TDatabaseItem &aItem, int, int, const TVariantArray &) {
                                 if (aScreen != TItemScreen::Insert)
                                     return false;
                                 // The cast holds because this editor is registered under the
                                 // TPerson name alone.
                                 auto &person = static_cast<TPerson &>(aItem);
                                 person.SetFirstName(QStringLiteral("Nowa"));
                                 person.SetLastName(QStringLiteral("Mieszkanka"));
                                 person.SetPESEL(QStringLiteral("02270803628"));
                                 if (!person.WriteToDatabase())
                                     return false;
                                 added = person.Id();
                                 return true;
                             });
    Show("actPerson");
    // The clerk stands further down the list.
    Grid().DataSet()->SetRecNo(5);
    // Taken after the cursor was moved, so it is the fifth row's id. It shows later that the
    // cursor really left that row.
    const int before = FirstId();
    List().tbtnInsert->click();
    QApplication::processEvents();

    // The collected error texts are printed on failure, as a refused write would otherwise show
    // nothing more than a zero id.
    ASSERT_GT(added, 0) << Answers.Errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Grid().CurrentDatabaseItem_ID(), added);
    EXPECT_NE(before, added);
    const QModelIndex current = Grid().Grid()->currentIndex();
    ASSERT_TRUE(current.isValid());
    // The dataset's cursor and the table's current index are two positions that must agree. RecNo
    // starts at 1 and row() at 0, hence the added one.
    EXPECT_EQ(Grid().DataSet()->RecNo(), current.row() + 1);
    EXPECT_EQ(Grid().DataSet()->FieldByName(QStringLiteral("LastName")).AsString(), QStringLiteral("Mieszkanka"));
}

TEST_F(DeskPage, TheResidentToolbarWithAndWithoutThePortalAddress)
{
    struct TCase
    {
        bool Portal;
        std::vector<std::pair<int, const char *>> Buttons; // custom 1 to 4, image -1: unused
    };
    // The portal adds the message button in front and pushes the others one place right. Forms,
    // for example, sit on custom 1 without it and on custom 2 with it, so code that reaches a
    // button by its number has to know the portal setting.
    const std::vector<TCase> cases = {
        {true,
         {{37, "Wysyłanie wiadomości do mieszkańca."},
          {36, "Formularze i wnioski mieszkańca"},
          {35, "Przedłużenie ważności Tessaria"},
          {29, "Usunięcie danych osobowych mieszkańca"}}},
        {false,
         {{36, "Formularze i wnioski mieszkańca"},
          {35, "Przedłużenie ważności Tessaria"},
          {29, "Usunięcie danych osobowych mieszkańca"},
          {-1, ""}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Portal);
        // Set before Show, because the toolbar is laid out when the view is opened.
        Page->SetCanSendEMails(c.Portal);
        Show("actPerson");
        const QToolButton *buttons[] = {List().tbtnCustom1, List().tbtnCustom2, List().tbtnCustom3, List().tbtnCustom4};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i + 1);
            // An image of -1 marks a button that must be hidden. Its image and tooltip are then
            // skipped, as a hidden button may keep old ones.
            EXPECT_EQ(buttons[i]->isVisible(), c.Buttons.at(i).first >= 0);
            if (c.Buttons.at(i).first < 0)
                continue;
            EXPECT_EQ(Image(buttons[i]), c.Buttons.at(i).first);
            EXPECT_EQ(buttons[i]->toolTip(), QString::fromUtf8(c.Buttons.at(i).second));
        }
        // Another view takes the resident buttons away.
        Show("actReports");
        // The same four pointers are checked again after the switch. With the portal set all four
        // were visible a moment ago, so this proves they were hidden and not merely unused.
        for (const QToolButton *button : buttons)
            EXPECT_FALSE(button->isVisible());
        EXPECT_FALSE(List().tbtnCurrency->isVisible());
    }
}

TEST_F(DeskPage, SendMessageIsOfferedForAResidentWithAContact)
{
    const qint64 id = AResident();
    PutFirst(id);
    Page->SetCanSendEMails(true);
    Show("actPerson");
    ASSERT_EQ(FirstId(), id);
    struct TCase
    {
        const char *Mail;
        const char *Phone;
        const char *Mobile;
        bool Enabled;
    };
    // Any one of mail, phone or mobile is enough. The last case has blanks in mail and mobile and
    // an empty phone, and must count as having no contact, so the values have to be trimmed before
    // they are tested.
    const std::vector<TCase> cases = {
        {"", "", "600 100 200", true},
        {"jan@example.pl", "", "", true},
        {"", "22 100 20 30", "", true},
        {" ", "", " ", false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Mobile);
        SetContacts(id, c.Mail, c.Phone, c.Mobile);
        Reread();
        // The update touches the contacts and not the creation date, so the same resident must
        // lead the list again before its buttons are judged.
        ASSERT_EQ(FirstId(), id);
        EXPECT_EQ(List().tbtnCustom1->isEnabled(), c.Enabled);
        // The applicant button stays on in all four cases, which shows that the contacts switch
        // the message button and not the whole toolbar.
        EXPECT_TRUE(List().tbtnCurrency->isEnabled());
    }
    // Without the portal the first button prints forms and is not switched by the contacts.
    Page->SetCanSendEMails(false);
    Show("actPerson");
    EXPECT_EQ(Image(List().tbtnCustom1), 36);
    EXPECT_TRUE(List().tbtnCustom1->isEnabled());
}

// In a view the user may only read, the applicant button is off as "Dodaj" and "Edytuj" are.
TEST_F(DeskPage, AReadOnlyResidentViewOffersNoApplicantCreation)
{
    // Implements both interfaces so that the last executed action and the privilege looked up for
    // it refer to the same tag. ReadOnly is changed between the passes, and a tag other than the
    // residents' gets no value.
    struct TReadOnlyView final : IMainWindowActions, IUserPrivileges
    {
        bool ReadOnly = false;
        std::optional<int> LastExecutedActionTag() const override { return server::ResidentsTag; }
        bool IsLoggedIn() const override { return true; }
        std::optional<bool> PrivilegeReadOnly(int aTag) const override
        {
            return aTag == server::ResidentsTag ? std::optional<bool>(ReadOnly) : std::nullopt;
        }
    } view;
    // Both guards are declared after the view they point to and so are destroyed before it.
    const TSeamGuard<const IMainWindowActions *> actions{&SetMainWindowActions, &view};
    const TSeamGuard<const IUserPrivileges *> privileges{&SetUserPrivileges, &view};
    const qint64 id = AResident();
    PutFirst(id);
    int opened = 0;
    // Replaces the applicant dialog, which would otherwise wait for a user, with a counter. The
    // false tells the page that the dialog ended without a result.
    Page->Dialogs.ApplicantManagement = [&opened](int, TdmMain &) {
        ++opened;
        return false;
    };
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        view.ReadOnly = readOnly;
        Show("actPerson");
        ASSERT_EQ(FirstId(), id);
        EXPECT_EQ(List().tbtnInsert->isEnabled(), !readOnly);
        EXPECT_EQ(List().tbtnCurrency->isEnabled(), !readOnly);
        // The click is made in both passes. Qt emits no signal for a disabled button, so the count
        // goes from 0 to 1 in the writable pass and stays at 1 in the read-only one.
        List().tbtnCurrency->click();
    }
    EXPECT_EQ(opened, 1) << "the read-only view opens nothing";
}

// Walks through the refusals first and the consent last, all on one resident, because the erasure
// cannot be taken back within the test.
TEST_F(DeskPage, ErasureAsksTwiceAndReachesTheServerOnlyAfterTheSecondYes)
{
    const qint64 id = AResident();
    PutFirst(id);
    Page->SetCanSendEMails(false);
    Show("actPerson");
    ASSERT_EQ(FirstId(), id);
    // Read before the erasure, while the row still holds the name the second question has to
    // quote.
    const QString lastName = Grid().DataSet()->FieldByName(QStringLiteral("LastName")).AsString();
    QToolButton *erase = List().tbtnCustom3;
    ASSERT_EQ(Image(erase), 29);

    // No, then Yes and No: nothing is sent.
    for (const std::deque<bool> &answers : {std::deque<bool>{false}, std::deque<bool>{true, false}}) {
        Answers.Questions.clear();
        // The number of questions must equal the number of answers. With {false} the first No ends
        // it after one question, and with {true, false} the second is asked and declined.
        Answers.Answers = answers;
        erase->click();
        EXPECT_EQ(Answers.Questions.size(), static_cast<qsizetype>(answers.size()));
        EXPECT_EQ(Answers.Questions.value(0), QStringLiteral("Czy usunąć wszystkie dane osobowe?"));
        EXPECT_EQ(ProcedureCalls("PLAN_Driver_RODO_Delete"), 0);
        // The type in the database is checked as well as the journal: 60 means the resident is
        // untouched, 64 that the data was erased.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT person_type_id FROM persons WHERE id = ?1"), {id}), 60);
    }
    // The list still holds the questions of the last pass, {true, false}, so index 1 is the second
    // question. value() gives an empty string when the entry is missing, so the check fails
    // instead of stopping the program.
    EXPECT_TRUE(Answers.Questions.value(1).startsWith(
        QStringLiteral("Operacja jest nieodwracalna !\r\nCzy na pewno usunąć wszystkie dane osobowe\r\n") + lastName +
        u' '));

    // Yes twice: erased on the server, and the list read again shows it.
    Answers.Questions.clear();
    Answers.Answers = {true, true};
    erase->click();
    EXPECT_EQ(Answers.Questions.size(), 2);
    // The refusals before left the count at 0, so exactly one call belongs to this click.
    EXPECT_EQ(ProcedureCalls("PLAN_Driver_RODO_Delete"), 1);
    EXPECT_EQ(Answers.Information, QStringList{"Pomyślnie usunięto wszystkie dane osobowe!"});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT person_type_id FROM persons WHERE id = ?1"), {id}), 64);
    // The erasure must leave the row where it was, at the top. The check of its type below would
    // otherwise read another person's row.
    ASSERT_EQ(FirstId(), id);
    EXPECT_EQ(Grid().DataSet()->FieldByName(QStringLiteral("DriverType_ID")).AsInteger(), 64);
}

// A clerk without "Usuwanie danych osobowych" finds the erasure off, whichever button holds it,
// and is asked nothing; the privilege turns it on for a resident's row.
TEST_F(DeskPage, TheErasureFollowsThePrivilege)
{
    const qint64 id = AResident();
    PutFirst(id);
    for (const bool portal : {false, true}) {
        SCOPED_TRACE(portal ? "with the portal" : "without the portal");
        Page->SetCanSendEMails(portal);
        // Repeated at the top of each pass, as the previous pass ended with the privilege enabled.
        RevokeClientPrivilege(server::PersonalDataErasureTag);
        Show("actPerson");
        ASSERT_EQ(FirstId(), id);
        // The portal moves the erasure from custom 3 to custom 4. The image check that follows
        // confirms that the right button was taken before its state is tested.
        QToolButton *erase = portal ? List().tbtnCustom4 : List().tbtnCustom3;
        ASSERT_EQ(Image(erase), 29);
        EXPECT_FALSE(erase->isEnabled());
        Answers.Questions.clear();
        // A disabled button ignores click(), so an empty question list shows that the handler did
        // not run.
        erase->click();
        EXPECT_TRUE(Answers.Questions.isEmpty());

        // Find returns the entry because RevokeClientPrivilege disables it without removing it.
        // The result is used without a null check, so the entry has to exist.
        TPrivilege::Find(CurrentTUser()->Privileges(), server::PersonalDataErasureTag)->SetEnabled(true);
        // The buttons are worked out again for the current row, with no new reading of the list.
        List().RefreshToolButtons();
        EXPECT_TRUE(erase->isEnabled());
    }
    EXPECT_EQ(ProcedureCalls("PLAN_Driver_RODO_Delete"), 0);
}

// Erases a resident through the page itself, then tries each way to act on that row: by the
// buttons where a click gets through and by the handlers directly where it would not.
TEST_F(DeskPage, AnErasedRowShowsItsPropertiesAndLeavesEveryOtherButtonInert)
{
    const qint64 id = AResident();
    PutFirst(id);
    Page->SetCanSendEMails(true);
    Show("actPerson");
    Answers.Answers = {true, true};
    List().tbtnCustom4->click(); // the erasure, with the portal set
    // Stops the test if the erasure did not happen, since every check after it would then describe
    // an ordinary resident.
    ASSERT_EQ(Scalar(QStringLiteral("SELECT person_type_id FROM persons WHERE id = ?1"), {id}), 64);
    ASSERT_EQ(FirstId(), id);
    int printed = 0;
    int extended = 0;
    // Counters in place of the dialogs, set after the erasure, so that they record nothing but the
    // attempts on the erased row.
    Page->Dialogs.PrintForms = [&printed](int, TdmMain &) { ++printed; };
    Page->Dialogs.ExtendValidity = [&extended](TClientDataSet &, TdmMain &) { ++extended; };
    // The erasure above is already in the journal, so it is emptied for the zero counts below to
    // mean this part alone.
    Harness.ClearJournal();
    Answers.Questions.clear();
    // Two Yes answers are ready on purpose: if the erasure did ask again it would be confirmed and
    // show up as a server call, not end quietly at a No.
    Answers.Answers = {true, true};

    // Edit: the read-only properties instead of the editor.
    Opened.clear();
    List().tbtnEdit->click();
    // Must be exactly one before at(0) is used, as QList::at requires a valid index.
    ASSERT_EQ(Opened.size(), 1);
    EXPECT_EQ(Opened.at(0).first, TItemScreen::ShowProperty);
    EXPECT_EQ(Opened.at(0).second, id);
    // History refused; print, extension and erasure do nothing.
    Opened.clear();
    List().tbtnHistory->click();
    EXPECT_TRUE(Opened.isEmpty());
    // The handlers are called directly because a click on a disabled button would not reach them.
    // This checks that each one tests the row itself and does not rely on its button being off.
    Page->PrintRegistrationFormClick();
    Page->ExtendCardValidityClick();
    Page->DeletePersonalDataClick();
    EXPECT_EQ(printed, 0);
    EXPECT_EQ(extended, 0);
    EXPECT_TRUE(Answers.Questions.isEmpty());
    EXPECT_EQ(ProcedureCalls("PLAN_Driver_RODO_Delete"), 0);
    // The active-card list must not even be requested, so the extension stops before the server
    // call and not just before its dialog.
    EXPECT_EQ(ProcedureCalls("PLAN_DriverActiveCardList"), 0);
    EXPECT_FALSE(List().tbtnCustom1->isEnabled()); // no message to an erased person
    EXPECT_FALSE(List().tbtnCurrency->isEnabled());
}

TEST_F(DeskPage, TheValidityExtensionGetsTheResidentsActiveCardsFromTheServer)
{
    // A resident whose card assignment is current, the card neither disposed of nor blocked.
    const qint64 id = Scalar(
        QStringLiteral("SELECT MIN(x.Driver_ID) FROM em_card_x_passanger x JOIN em_cards c ON c.ID = x.EmCard_ID"
                       " JOIN persons p ON p.id = x.Driver_ID WHERE p.person_type_id = 60 AND x.ReturnDate IS NULL"
                       " AND c.DisposalDate IS NULL AND c.BlockedDate IS NULL"));
    // MIN over no rows gives no id, so the test stops here if the demo holds no such resident.
    ASSERT_GT(id, 0);
    // Uses the same three conditions as the choice above but counts all of this resident's cards,
    // since one person may hold several.
    const qint64 active = Scalar(QStringLiteral("SELECT COUNT(*) FROM em_card_x_passanger x JOIN em_cards c"
                                                " ON c.ID = x.EmCard_ID WHERE x.Driver_ID = ?1 AND x.ReturnDate IS NULL"
                                                " AND c.DisposalDate IS NULL AND c.BlockedDate IS NULL"),
                                 {id});
    PutFirst(id);
    Page->SetCanSendEMails(false);
    Show("actPerson");
    ASSERT_EQ(FirstId(), id);
    // A value no record count can have, so an extension that never opened differs from one that
    // opened with an empty list.
    int rows = -1;
    QString cardNumber;
    // The values are copied inside the callback because the dataset belongs to the page and is
    // closed again after the click, as the check on CustomDataSet(1) shows.
    Page->Dialogs.ExtendValidity = [&](TClientDataSet &aCards, TdmMain &) {
        rows = aCards.RecordCount();
        cardNumber = aCards.FieldByName(QStringLiteral("CardNumber")).AsString();
    };
    List().tbtnCustom2->click();
    EXPECT_EQ(rows, active);
    EXPECT_FALSE(cardNumber.isEmpty());
    EXPECT_FALSE(DataModule->CustomDataSet(1)->Active());

    // Someone without the privilege is refused by the server and nothing opens.
    Harness.Server().database().query(QStringLiteral("DELETE FROM privileges WHERE user_id = ?1"), {Harness.UserId()});
    // Reset so that the first click's count cannot be mistaken for a second opening. The client's
    // own list still holds its privileges, so the refusal comes from the server and not from a
    // disabled button.
    rows = -1;
    List().tbtnCustom2->click();
    EXPECT_EQ(rows, -1);
}

// Drives the reader frame by hand through its recognition call and watches the grid's search text,
// first with the card view open and then after leaving it.
TEST_F(DeskPage, TheCardReadSearchesOnlyWhileTheCardViewIsShown)
{
    TFrameEmCardReaderChoice &reader = *Page->Reader();
    Show("actEmCard");
    EXPECT_EQ(Page->Sheets()->currentWidget()->objectName(), QStringLiteral("tsGlossaryBase"));
    EXPECT_FALSE(reader.DisableCardRecognization());
    // Asserted, since the reads below reach the grid through this handler. Showing another view
    // must clear it again.
    ASSERT_TRUE(static_cast<bool>(reader.OnCardRecognized()));
    EXPECT_EQ(Grid().Model().headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nr karty"));
    EXPECT_EQ(Rows(), 0);

    int error = 0;
    // Card number and type are joined with a plus sign: 3000007919 and 2 become 3000007919+2.
    reader.DoCardRecognized(3000007919LL, 2, error);
    EXPECT_EQ(Grid().SearchText(), QStringLiteral("3000007919+2"));
    // The same card again searches no more; after the user changed the search text it does.
    Grid().SearchEdit()->setText(QStringLiteral("abc")); // not the user: no search text change
    // The same number and type as before, so the text set by the program stays: a repeated read
    // must not search again on its own.
    reader.DoCardRecognized(3000007919LL, 2, error);
    EXPECT_EQ(Grid().SearchText(), QStringLiteral("abc"));
    // Sends real key events, which the line edit reports as a user's edit, unlike setText. That
    // releases the remembered card, so the next identical read searches again.
    QTest::keyClicks(Grid().SearchEdit(), QStringLiteral("d"));
    reader.DoCardRecognized(3000007919LL, 2, error);
    EXPECT_EQ(Grid().SearchText(), QStringLiteral("3000007919+2"));
    Grid().SearchEdit()->clear();
    // A card number of 0 stands for no card and must leave the cleared search empty, not put 0+2
    // into it.
    reader.DoCardRecognized(0, 2, error);
    EXPECT_TRUE(Grid().SearchText().isEmpty());

    // Another view: recognition off at once, the handler gone.
    Show("actPerson");
    EXPECT_TRUE(reader.DisableCardRecognization());
    EXPECT_FALSE(static_cast<bool>(reader.OnCardRecognized()));
    Grid().SearchEdit()->clear();
    // A different card from the one read before, so the empty search cannot be explained by the
    // rule about repeated cards.
    reader.DoCardRecognized(3000015838LL, 2, error);
    EXPECT_TRUE(Grid().SearchText().isEmpty());
}

// Goes through the remaining views on one page in sequence. Each Show has to replace the previous
// view's sheet, columns, buttons and pager, so something left behind by one view appears as a
// failure in a later one.
TEST_F(DeskPage, TheViewsWithoutTheirRowsYetTheNumberingAndTheCompanies)
{
    struct TCase
    {
        const char *Action;
        const char *FirstTitle;
        bool FilterTree;
    };
    const std::vector<TCase> cases = {
        {"actReductionGroup", "Nazwa", false},
        {"actReductionAct", "Numer", true},
        {"actReduction", "Numer", true},
        {"actReports", "Nazwa", true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Action);
        Show(c.Action);
        EXPECT_EQ(Page->Sheets()->currentWidget()->objectName(), QStringLiteral("tsGlossaryBase"));
        EXPECT_EQ(Grid().Model().headerData(0, Qt::Horizontal).toString(), QString::fromUtf8(c.FirstTitle));
        // Both the loaded rows and the pager's total must be 0, so a total left from the view
        // before would be noticed.
        EXPECT_EQ(Rows(), 0);
        EXPECT_EQ(Page->Pager()->RecordCount(), 0);
    }
    // The report definitions come with the reports' domain, which this test does not register (its
    // list on the desk is tested with it, in the report configuration tests): without it the view
    // offers nothing to insert.
    Show("actReports");
    List().RefreshToolButtons();
    EXPECT_FALSE(List().InsertEnabled);
    EXPECT_FALSE(List().tbtnInsert->isEnabled());
    Show("actReductionGroup");
    // The joined condition must be false as a whole, so each of the three actions has to be off,
    // while showing the properties stays available.
    EXPECT_FALSE(List().InsertEnabled || List().EditEnabled || List().DeleteEnabled);
    EXPECT_TRUE(List().ShowPropertyEnabled);
    Show("actReports");
    EXPECT_FALSE(List().InsertEnabled || List().DeleteEnabled || List().ShowPropertyEnabled);
    Show("actReduction");
    EXPECT_EQ(Image(List().tbtnCustom1), 40);
    EXPECT_EQ(List().tbtnCustom1->toolTip(), QStringLiteral("Przypisywanie ulg do mieszkańców"));
    {
        // The button opens the reduction assignment wizard at 0, 0 over a numbering on the page's module.
        QList<int> opened;
        // Installed within this block alone, so the wizard is replaced for just this one click.
        const TSeamGuard<TAssignReductionsWizard> wizard(
            &SetAssignReductionsWizard,
            [&opened](TFarePriceReductionNumbering &aNumbering, int ATop, int ALeft, const TVariantArray &) {
                // The module check goes into the same list as a 0 or 1, so one comparison covers
                // the position and the module: {0, 0, 1} means top 0, left 0 and a module that is
                // set.
                opened << ATop << ALeft << (aNumbering.dmMain() != nullptr);
                return true;
            });
        // The list is empty here, so its record toolbar is off: the button's signal stands for the click.
        emit List().tbtnCustom1->clicked();
        EXPECT_EQ(opened, (QList<int>{0, 0, 1}));
    }

    // The view returns false and still changes the sheet, so the result and the visible page are
    // checked separately.
    EXPECT_FALSE(Show("actReductionSort"));
    EXPECT_EQ(Page->Sheets()->currentWidget()->objectName(), QStringLiteral("tsReductionNumbering"));
    // The card order of today in its docked editor.
    const auto *numbering = Page->findChild<TframeFarePriceReductionNumberingEditor *>();
    ASSERT_NE(numbering, nullptr);
    ASSERT_NE(numbering->Numbering(), nullptr);
    EXPECT_EQ(numbering->Numbering()->OrderType(), otCard);
    EXPECT_FALSE(Page->Pager()->isVisible());
    // Granted on the server before the view opens, because the companies' tree is filled from the
    // server when it is shown.
    server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::CompaniesTag});
    EXPECT_TRUE(Show("actCompany"));
    EXPECT_EQ(Page->Sheets()->currentWidget()->objectName(), QStringLiteral("tsCompany"));
    // The partner firms in their tree, the pager below them.
    const auto *companies = Page->findChild<TframeCompany *>();
    ASSERT_NE(companies, nullptr);
    EXPECT_EQ(companies->Caption(), "Firmy");
    EXPECT_EQ(companies->KindOfCompany(), 19);
    EXPECT_GT(companies->TreeFrame()->Model().rowCount(), 0);
    // The pager is a single widget that moves between sheets, so its parent tells where it now
    // stands.
    EXPECT_EQ(Page->Pager()->parentWidget()->objectName(), "tsCompany");
    EXPECT_FALSE(Show("actUnknown"));
}

// The commercial reductions offer their delete only for a reduction nobody holds (the server's
// check, one request per row); "Usuń pozycję" with "Tak" deletes it on the server.
TEST_F(DeskPage, ACommercialReductionIsDeletedOnlyWhileNobodyHoldsIt)
{
    server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::ReductionsTag});
    // Adds one more reduction so that the list has the two rows the test needs, one to be held and
    // one to stay free.
    Harness.Server().database().query(
        QStringLiteral("INSERT INTO fare_price_reductions (name, valid_from, group_id, reduction_number)"
                       " VALUES ('Ulga próbna', '2020-01-01 00:00:00.000', 5, 40)"));
    Show("actReduction");
    ASSERT_GE(Rows(), 2);
    // The ids come from the rows as listed, so the test does not depend on their order: the first
    // becomes the held one, the next the free one.
    const int held = Grid().DataSet()->FieldByName(QStringLiteral("ID")).AsInteger();
    Grid().DataSet()->Next();
    const int free = Grid().DataSet()->FieldByName(QStringLiteral("ID")).AsInteger();
    // Removes holders of both reductions first, so the state is known whatever the demo assigned.
    // The insert below then gives the first one a single holder.
    Harness.Server().database().query(QStringLiteral("DELETE FROM driver_fare_price_reductions"
                                                     " WHERE FarePriceReduction_ID IN (?1, ?2)"),
                                      {qint64(held), qint64(free)});
    Harness.Server().database().query(QStringLiteral("INSERT INTO driver_fare_price_reductions (Driver_ID,"
                                                     " FarePriceReduction_ID) VALUES (?1, ?2)"),
                                      {AResident(), qint64(held)});
    const struct
    {
        int Id;
        bool Offered;
    } rows[] = {{held, false}, {free, true}};
    // The free reduction comes last on purpose: the loop leaves the cursor on it, and the delete
    // after the loop acts on the current row.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Id);
        ASSERT_TRUE(Grid().LocateById(row.Id));
        // Moving the cursor is followed by an explicit refresh, so the delete button is judged for
        // the located row.
        List().RefreshToolButtons();
        EXPECT_EQ(List().tbtnDelete->isEnabled(), row.Offered);
    }
    // One Yes for the delete's confirmation. With an empty queue the question would be answered No
    // and nothing deleted.
    Answers.Answers = {true};
    List().tbtnDelete->click();
    EXPECT_TRUE(Answers.Errors.isEmpty()) << Answers.Errors.join(u'|').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM fare_price_reductions WHERE id = ?1"), {free}), 0);
    // The held reduction must survive, which shows that the delete took the current row and
    // nothing beside it.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM fare_price_reductions WHERE id = ?1"), {held}), 1);
}

// A card of a type the reader did not recognise (-1), stored like any other, is found by the
// card view's card-read search.
TEST_F(DeskPage, TheCardReadSearchFindsACardOfAnUnrecognisedType)
{
    server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::CardsTag});
    const std::unique_ptr<TEmCard> card = Create<TEmCard>();
    // The card needs its data module before the write, as it is created here on its own and not by
    // the page.
    card->SetdmMain(DataModule.get());
    card->SetCardNumber(QStringLiteral("7700001234"));
    card->SetCardType(-1);
    ASSERT_TRUE(card->WriteToDatabase()) << Answers.Errors.join(u'|').toStdString();
    // Read back from the database to make sure that -1 was stored as it is and not replaced by a
    // default type.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CardType FROM em_cards WHERE CardNumber = '7700001234'")), -1);

    Show("actEmCard");
    int error = 0;
    // The type is appended with its sign, so 7700001234 and -1 give 7700001234+-1. The search must
    // take the minus as part of the type for the single row below to be found.
    Page->Reader()->DoCardRecognized(7700001234LL, -1, error);
    EXPECT_EQ(Grid().SearchText(), QStringLiteral("7700001234+-1"));
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Grid().DataSet()->FieldByName(QStringLiteral("CardNumber")).AsString(), QStringLiteral("7700001234"));
}

TEST_F(DeskPage, TheGroupViewsReadTheServersGroupsAndTypesWithTheGroupFilterTree)
{
    Show("actPersonGroup");
    EXPECT_EQ(Page->Sheets()->currentWidget()->objectName(), QStringLiteral("tsGlossaryBase"));
    EXPECT_EQ(Rows(), Scalar(QStringLiteral("SELECT COUNT(*) FROM person_groups")));
    // All groups fit on one page here, so the loaded rows and the pager's total have to be equal.
    EXPECT_EQ(Page->Pager()->RecordCount(), Rows());
    QStringList titles;
    for (int column = 0; column < Grid().Model().columnCount(); ++column)
        titles << Grid().Model().headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(titles.mid(0, 4), (QStringList{"Nazwa", "Opis", "Typ Grupy", "Liczność"}));
    // The protected group marked to be shown first leads the list.
    EXPECT_EQ(Grid().DataSet()->FieldByName(QStringLiteral("Name")).AsString(),
              QStringLiteral("Wnioski do weryfikacji"));
    EXPECT_TRUE(List().InsertEnabled && List().EditEnabled && List().DeleteEnabled);
    // A type of the filter tree narrows the list to that type's groups.
    TFilterTreeView &tree = *Grid().FilterTree();
    // Searches all levels of the tree, and exactly one match is required so that the click below
    // is not ambiguous.
    const QList<QTreeWidgetItem *> entries = tree.findItems(QStringLiteral("Grupy ulgowe"), Qt::MatchRecursive);
    ASSERT_EQ(entries.size(), 1);
    // The click goes to coordinates inside the viewport, so the entry has to be scrolled into view
    // first. Otherwise its rectangle could lie outside the visible area.
    tree.scrollToItem(entries.first());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(entries.first()).center());
    QApplication::processEvents();
    EXPECT_EQ(Rows(), Scalar(QStringLiteral("SELECT COUNT(*) FROM person_groups g JOIN person_group_types t"
                                            " ON t.ID = g.GroupType_ID WHERE t.Name = 'Grupy ulgowe'")));
    EXPECT_EQ(Page->Pager()->RecordCount(), Rows());
    // The tree's first top-level entry lifts the filter, so the full count must come back.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(tree.topLevelItem(0)).center());
    QApplication::processEvents();
    EXPECT_EQ(Rows(), Scalar(QStringLiteral("SELECT COUNT(*) FROM person_groups")));

    const QImage shot = Window.grab().toImage();
    const QString path =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../../screenshots/person-groups.png");
    EXPECT_TRUE(SaveScreenshot(shot, QDir::cleanPath(path))) << path.toStdString();

    Show("actPersonGroupType");
    EXPECT_EQ(Rows(), Scalar(QStringLiteral("SELECT COUNT(*) FROM person_group_types")));
    EXPECT_EQ(Grid().Model().headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nazwa"));
    // Checked at the end for the whole test, so a server error in any of the views above fails it
    // together with its text.
    EXPECT_TRUE(Answers.Errors.isEmpty()) << Answers.Errors.join(u'\n').toStdString();
}

TEST_F(DeskPage, APictureOfTheDeskPage)
{
    Page->SetCanSendEMails(true);
    Show("actPerson");
    QApplication::processEvents();
    const QImage shot = Window.grab().toImage();
    // The relative part climbs two directories from the test program, and cleanPath resolves the
    // dots before the file is written.
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/../../screenshots/desk-page.png");
    ASSERT_TRUE(SaveScreenshot(shot, QDir::cleanPath(path))) << path.toStdString();
}

} // namespace

TEST_F(DeskPage, TheDeviceListAndTheDeviceGroups)
{
    // The fixture grants the residents' and erasure privileges alone, so each list from another
    // area needs its own before it is shown.
    server::grantPrivileges(Harness.Server().database(), Harness.UserId(),
                            {server::DevicesTag, server::DeviceGroupsTag});
    Show("actBusPC");
    // Devices without a web user are left out of the count, as the list asks the server for the
    // registered ones.
    EXPECT_EQ(Page->Pager()->RecordCount(),
              Scalar(QStringLiteral("SELECT COUNT(*) FROM bus_pcs WHERE HTTPUser_ID > 0")));
    EXPECT_EQ(Rows(), 20);
    EXPECT_EQ(Grid().Model().headerData(0, Qt::Horizontal).toString(), QStringLiteral("Firma"));
    EXPECT_TRUE(List().InsertEnabled && List().EditEnabled && List().DeleteEnabled && List().ShowPropertyEnabled);
    // The device list's type is its prototype's: the devices registered with a web user.
    EXPECT_GT(ProcedureCalls("@type=5"), 0);

    // "Aktywny" reads as the program's other yes-or-no columns do, and no date is cut: each column
    // is at least as wide as its drawn cells need.
    Harness.Server().database().query(QStringLiteral("UPDATE bus_pc_web_users SET activated = 0"));
    // All web users were switched off just before, so the three devices with the lowest BusPCSN
    // are the only active ones and the expected numbers do not depend on the demo.
    Harness.Server().database().query(QStringLiteral("UPDATE bus_pc_web_users SET activated = 1,"
                                                     " valid_from = 1765843200000, valid_to = 1797379200000"
                                                     " WHERE user_id IN (SELECT HTTPUser_ID FROM bus_pcs"
                                                     " WHERE HTTPUser_ID > 0 ORDER BY BusPCSN LIMIT 3)"));
    Page->Pager()->DoDataSetRequery();
    QApplication::processEvents();
    int activated = -1;
    // The column is looked up by its field name, so neither its title nor its position matters. It
    // stays -1 when there is none, and the assertion below stops before that is used as an index.
    for (int column = 0; column < Grid().Model().columnCount(); ++column)
        if (Grid().Model().ColumnFieldName(column) == u"Activated")
            activated = column;
    ASSERT_GE(activated, 0);
    QStringList shown;
    for (int row = 0; row < Rows(); ++row)
        shown << Grid().Model().index(row, activated).data().toString();
    // With a full page of 20 rows this makes 3 times "tak" and 17 times "nie", so no cell may show
    // a raw 0 or 1 or stay empty.
    EXPECT_EQ(shown.count(QStringLiteral("tak")), 3);
    EXPECT_EQ(shown.count(QStringLiteral("nie")), Rows() - 3) << shown.join(u',').toStdString();
    EXPECT_EQ(Grid().Model().index(0, activated).data(Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignHCenter | Qt::AlignVCenter));
    // Compares each column's width with what its cells need. The table is taken as a
    // QAbstractItemView because sizeHintForColumn is public there, while QTableView makes its
    // override protected.
    const auto expectNothingCut = [this](const char *aWhen) {
        SCOPED_TRACE(aWhen);
        QAbstractItemView *table = Grid().Grid();
        for (int column = 0; column < Grid().Model().columnCount(); ++column) {
            SCOPED_TRACE(Grid().Model().ColumnFieldName(column).toStdString());
            EXPECT_GE(Grid().Grid()->columnWidth(column), table->sizeHintForColumn(column));
        }
    };
    expectNothingCut("first opening");
    // A layout saved while the columns were narrower (an empty list sizes them by their titles)
    // comes back with the view; the page's rows widen it.
    for (int column = 0; column < Grid().Model().columnCount(); ++column)
        Grid().Grid()->setColumnWidth(column, 30);
    // Leaving the view saves the narrow 30 pixel columns under the action's name, and coming back
    // restores them. The widths then have to grow to fit the rows again.
    Show("actBusPCGroup");
    Show("actBusPC");
    QApplication::processEvents();
    expectNothingCut("opened again over a saved layout");

    TFilterTreeView &tree = *Grid().FilterTree();
    // Pairs each entry of the filter tree with the SQL condition it should amount to. COALESCE
    // counts a device whose web user row is missing as not activated, since the left join yields
    // NULL for it.
    const struct
    {
        const char *caption;
        const char *condition;
    } filters[] = {{"Aktywowane", "w.activated = 1"},
                   {"Nie aktywowane", "COALESCE(w.activated, 0) = 0"},
                   {"Nieprzypisane", "d.Company_ID = 0"}};
    for (const auto &filter : filters) {
        SCOPED_TRACE(filter.caption);
        const QList<QTreeWidgetItem *> entries = tree.findItems(QString::fromUtf8(filter.caption), Qt::MatchRecursive);
        ASSERT_EQ(entries.size(), 1);
        tree.scrollToItem(entries.first());
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(entries.first()).center());
        QApplication::processEvents();
        // The total is compared and not the loaded rows, as a filter may still match more than one
        // page.
        EXPECT_EQ(Page->Pager()->RecordCount(),
                  Scalar(QStringLiteral("SELECT COUNT(*) FROM bus_pcs d LEFT JOIN bus_pc_web_users w"
                                        " ON w.user_id = d.HTTPUser_ID WHERE d.HTTPUser_ID > 0 AND ") +
                         QLatin1String(filter.condition)));
    }

    const QImage shot = Window.grab().toImage();
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/../../screenshots/device-list.png");
    EXPECT_TRUE(SaveScreenshot(shot, QDir::cleanPath(path))) << path.toStdString();

    Show("actBusPCGroup");
    EXPECT_EQ(Page->Pager()->RecordCount(), Scalar(QStringLiteral("SELECT COUNT(*) FROM bus_pc_groups")));
    // The groups fit on a single page, so the grid must hold all of them.
    EXPECT_EQ(Rows(), Page->Pager()->RecordCount());
    EXPECT_EQ(Grid().Model().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Opis"));
    EXPECT_TRUE(List().InsertEnabled && List().EditEnabled && List().DeleteEnabled);
    EXPECT_TRUE(Answers.Errors.isEmpty()) << Answers.Errors.join(u'\n').toStdString();
}

// A device or a group saved from its list stays the list's current row: the list is read again
// from the server and the cursor goes back to the edited record, not to the first one.
TEST_F(DeskPage, AnEditedDeviceOrGroupStaysTheCurrentRow)
{
    server::grantPrivileges(Harness.Server().database(), Harness.UserId(),
                            {server::DevicesTag, server::DeviceGroupsTag});
    TScreenRegistry screens = Screens();
    RegisterBusPCScreens(screens);
    const struct
    {
        const char *view;
        const char *table;
    } lists[] = {{"actBusPCGroup", "bus_pc_groups"}, {"actBusPC", "bus_pcs"}};
    for (const auto &list : lists) {
        SCOPED_TRACE(list.view);
        Show(list.view);
        // The third row is edited below, so fewer than three would leave the cursor somewhere
        // else.
        ASSERT_GE(Rows(), 3);
        // Sorted by a header click, as a clerk finds the record to change.
        ASSERT_TRUE(Grid().CustomSort);
        Grid().CustomSort(1);
        QApplication::processEvents();
        Grid().DataSet()->SetRecNo(3);
        QApplication::processEvents();
        // The cursor stands on record 3 after the sort, so this is that record's id. It identifies
        // the record later, as its position may change with the new description.
        const int id = FirstId();
        // Prepared before the click, because the modal editor keeps the click from returning until
        // its window is closed. The callback fills in the description and saves from inside that
        // wait.
        TOnModal<TfrmBaseEditor> edit([&](TfrmBaseEditor &aWindow) {
            aWindow.findChild<QPlainTextEdit *>(QStringLiteral("memDesc"))->setPlainText(QStringLiteral("po zmianie"));
            aWindow.findChild<QPushButton *>(QStringLiteral("bitbtnSave"))->click();
        });
        List().tbtnEdit->click();
        QApplication::processEvents();
        // Without this check an editor that never opened would show up later as a puzzling
        // mismatch in the database.
        ASSERT_TRUE(edit.Ran);
        // A table name cannot be bound as a parameter, so it is put in through %1 from the fixed
        // list above, while the id stays bound as ?1.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = ?1 AND Description = 'po zmianie'")
                             .arg(QLatin1String(list.table)),
                         {id}),
                  1);
        // The cursor and the table's current row are on the edited record (sorted by the changed
        // text it may stand elsewhere now).
        EXPECT_EQ(FirstId(), id);
        // Record 1 is where a list starts after a fresh read, so a higher number shows that the
        // cursor was moved back to the edited record.
        EXPECT_GT(Grid().DataSet()->RecNo(), 1);
        EXPECT_EQ(Grid().Grid()->currentIndex().row(), Grid().DataSet()->RecNo() - 1);
        // The highlight is a third position beside the cursor and the current index. Each selected
        // cell must lie in the edited row, so a highlight left on the old position fails.
        const QModelIndexList highlighted = Grid().Grid()->selectionModel()->selectedIndexes();
        EXPECT_FALSE(highlighted.isEmpty());
        for (const QModelIndex &cell : highlighted)
            EXPECT_EQ(cell.row(), Grid().DataSet()->RecNo() - 1);
    }
    // Puts empty editors in place of the two device screens, so their windows do not stay
    // registered after the test.
    Screens().RegisterEditor(TBusPCCityCard::StaticClass().QualifiedName(), {});
    Screens().RegisterEditor(TBusPCGroup::StaticClass().QualifiedName(), {});
    EXPECT_TRUE(Answers.Errors.isEmpty()) << Answers.Errors.join(u'\n').toStdString();
}
