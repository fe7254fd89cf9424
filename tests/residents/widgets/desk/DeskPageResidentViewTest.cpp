// The desk page's resident view against the project's server with the demo's residents: its
// columns and buttons, a new resident selected after its insert, the resident toolbar with and
// without the web portal, send-message enabling on the row, no applicant creation in a read-only
// view; a picture of the page (build/screenshots/desk-page.png).
#include "tests/residents/widgets/desk/DeskPageFixture.h"

#include "core/app/ProgramSeams.h"
#include "platform/dataset/DataSet.h"
#include "residents/model/Person.h"
#include "server/methods/Privileges.h"
#include "tests/support/Screenshot.h"
#include "ui/lists/DBGridEx.h"
#include "ui/lists/FramePagination.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QApplication>
#include <QDir>
#include <QStackedWidget>

// Runs from the empty start sheet to the filled resident list and takes the expected numbers
// straight from the server's database, so a change in the demo's data moves both sides of those
// comparisons together.
TEST_F(DeskPage, TheResidentViewReadsTheServersResidentsWithItsColumnsAndButtons)
{
    ASSERT_TRUE(Page->Sheets()->currentWidget()->objectName() == QStringLiteral("tsInit"));
    Show("actPerson");
    EXPECT_EQ(Page->Sheets()->currentWidget()->objectName(), QStringLiteral("tsGlossaryBase"));
    EXPECT_EQ(Rows(), 20);
    EXPECT_TRUE(Page->Pager()->isVisible());
    // The grid holds one page of 20 rows while the pager reports the whole result, so the total is
    // compared with a count over the four person types and not with Rows().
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
    EXPECT_EQ(Page->Citizen().GetPersonType(), 60);
}

// The registered editor writes the person itself, so the test covers what the list does after a
// successful insert: read again, find the new id and move both the dataset's cursor and the
// table's current row there.
TEST_F(DeskPage, ANewResidentIsShownAndSelectedAfterItsInsert)
{
    // Stays 0 unless the write succeeded, which lets one check after the click tell a failed
    // insert from a wrongly selected row.
    int added = 0;
    // Stands in for the person's editor and accepts the insert screen alone. It returns true only
    // after WriteToDatabase succeeded, and the id is taken after the write because the new row has
    // none before it.
    Screens().RegisterEditor(QStringLiteral("TPerson"),
                             [&added](TItemScreen aScreen, TDatabaseItem &aItem, int, int, const TVariantArray &) {
                                 if (aScreen != TItemScreen::Insert)
                                     return false;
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
    const int before = FirstId();
    List().tbtnInsert->click();
    QApplication::processEvents();

    ASSERT_GT(added, 0) << Answers.Errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Grid().CurrentDatabaseItem_ID(), added);
    EXPECT_NE(before, added);
    const QModelIndex current = Grid().Grid()->currentIndex();
    ASSERT_TRUE(current.isValid());
    // RecNo counts from 1 and model rows from 0, so the first row, index 0, must match record 1.
    EXPECT_EQ(Grid().DataSet()->RecNo(), current.row() + 1);
    EXPECT_EQ(Grid().DataSet()->FieldByName(QStringLiteral("LastName")).AsString(), QStringLiteral("Mieszkanka"));
}

// Both layouts are shown on the same page, one after the other, so the second pass also proves
// that the buttons of the first are rearranged and not left over.
TEST_F(DeskPage, TheResidentToolbarWithAndWithoutThePortalAddress)
{
    struct TCase
    {
        bool Portal;
        std::vector<std::pair<int, const char *>> Buttons; // custom 1 to 4, image -1: unused
    };
    // Without the portal the message button drops out and the rest move one place left: the
    // erasure, image 29, goes from custom 4 to custom 3, and custom 4 is hidden.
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
        Page->SetCanSendEMails(c.Portal);
        Show("actPerson");
        // Collected once per pass and used again after the other view is shown, which works
        // because the views share the same button objects.
        const QToolButton *buttons[] = {List().tbtnCustom1, List().tbtnCustom2, List().tbtnCustom3, List().tbtnCustom4};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(buttons[i]->isVisible(), c.Buttons.at(i).first >= 0);
            if (c.Buttons.at(i).first < 0)
                continue;
            EXPECT_EQ(Image(buttons[i]), c.Buttons.at(i).first);
            EXPECT_EQ(buttons[i]->toolTip(), QString::fromUtf8(c.Buttons.at(i).second));
        }
        // Another view takes the resident buttons away.
        Show("actReports");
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
    // One filled contact of the three is enough. The last case holds blanks in two fields and must
    // count as no contact at all, so a plain test for an empty string would fail it.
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
        // The contacts' update leaves the creation date alone, so the resident must still lead the
        // list. Otherwise the button state below would belong to someone else's row.
        ASSERT_EQ(FirstId(), id);
        EXPECT_EQ(List().tbtnCustom1->isEnabled(), c.Enabled);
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
    // One object answers both questions the page asks: which action was executed last and whether
    // that action's privilege is read-only. Other tags get no value, so the flag affects the
    // residents' tag alone.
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
    // Declared after the view, so both guards are destroyed before the object their seams point
    // to.
    const TSeamGuard<const IMainWindowActions *> actions{&SetMainWindowActions, &view};
    const TSeamGuard<const IUserPrivileges *> privileges{&SetUserPrivileges, &view};
    const qint64 id = AResident();
    PutFirst(id);
    int opened = 0;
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
        // Clicked in both passes: a disabled button emits no signal, so the writable pass brings
        // the count to 1 and the read-only pass leaves it there.
        List().tbtnCurrency->click();
    }
    EXPECT_EQ(opened, 1) << "the read-only view opens nothing";
}

TEST_F(DeskPage, APictureOfTheDeskPage)
{
    Page->SetCanSendEMails(true);
    Show("actPerson");
    // Lets pending layout and paint events run, so the grab shows the finished page.
    QApplication::processEvents();
    const QImage shot = Window.grab().toImage();
    // Two levels above the test program's directory: from /build/a/b the cleaned path becomes
    // /build/screenshots/desk-page.png.
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/../../screenshots/desk-page.png");
    ASSERT_TRUE(SaveScreenshot(shot, QDir::cleanPath(path))) << path.toStdString();
}
