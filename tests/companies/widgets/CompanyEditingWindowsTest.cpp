// The company editing windows opened through the screen registry against the project's server with
// the demo's companies: titles and captions by kind, what comes back on OK and on Cancel, the
// document window's titles, and the server's answers the editor reads (uses of a pick-up address,
// the partner-firm categories, the warning reasons).
#include "companies/widgets/DBClassesCompanyHelper.h"

#include "companies/model/CompanyEntries.h"
#include "core/app/MainDM.h"
#include "platform/dataset/DataSet.h"
#include "residents/model/Person.h"
#include "server/faults/Faults.h"
#include "tests/companies/widgets/CompanyEditorFixture.h"
#include "tests/support/OnModal.h"
#include "ui/lists/FrameGlossaryBase.h"
#include "ui/lists/HistoryView.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace {

using CompanyEditingWindows = TCompanyEditorFixture;

// Opens the real editing windows through the company's and the document's own User... calls and
// answers them from code. Such a call returns only when its window is closed, so a TOnModal
// handler is set up first; it reads what the window shows and then clicks a button. Afterwards the
// tests check the call's answer, the object passed in and the server's database. The last test
// opens no window and queries the server's procedures directly.
TEST_F(CompanyEditingWindows, TheCompanyWindowsAreTitledByHierarchyAndType)
{
    const std::unique_ptr<TCompany> school = ReadCompany(QStringLiteral("company_type_id = 10"));
    // Reads the same company a second time as a separate object, so that changing its hierarchy in
    // memory does not touch the first one.
    std::unique_ptr<TCompany> branch = ReadCompany(QStringLiteral("company_type_id = 10"));
    branch->CompanyHierarchy()->SetId(2);
    branch->CompanyHierarchy()->SetName(QStringLiteral("Oddział"));
    struct TCase
    {
        TCompany *Company;
        TItemScreen Screen;
        const char *Caption;
        const char *Title;
    };
    for (const TCase &c : {TCase{school.get(), TItemScreen::Edit, "Edycja...", "OSK"},
                           TCase{branch.get(), TItemScreen::Edit, "Edycja...", "Oddział"},
                           TCase{school.get(), TItemScreen::ShowProperty, "Właściwości...", "OSK"}}) {
        QString caption, title;
        TOnModal<TfrmBaseEditor> window([&](TfrmBaseEditor &aWindow) {
            caption = aWindow.Caption();
            title = aWindow.Title();
            // The click must close the window or the call below would not return. The properties
            // window is closed with its OK button, the editing one with Cancel, which is why
            // UserEdit answers false.
            Click(aWindow, c.Screen == TItemScreen::ShowProperty ? "btnOk" : "bitbtnCancel");
        });
        if (c.Screen == TItemScreen::Edit)
            EXPECT_FALSE(c.Company->UserEdit({false}, -1, -1));
        else
            c.Company->UserShowProperty({false}, -1, -1);
        EXPECT_TRUE(window.Ran);
        EXPECT_EQ(caption, QString::fromUtf8(c.Caption));
        EXPECT_EQ(title, QString::fromUtf8(c.Title));
    }
    // A type without a name gives an empty text, not a substitute.
    EXPECT_EQ(CompanyTypeName(19), QStringLiteral("Firma"));
    EXPECT_EQ(CompanyTypeName(16), QString());
}

// The company page hands the history a company that carries its id alone: the window still names
// the company, as the server keeps it.
TEST_F(CompanyEditingWindows, TheHistoryWindowOfACompanyGivenByItsIdNamesTheCompany)
{
    const std::unique_ptr<TCompany> stored = ReadCompany(QStringLiteral("company_type_id = 19"));
    ASSERT_FALSE(stored->Name().isEmpty());
    std::unique_ptr<TCompany> listed = Create<TCompany>(DataModule.get());
    // Only the id is set, so the name in the title can come from nowhere but the server.
    listed->SetId(stored->Id());
    QString title;
    TOnModal<TformHistoryGlossary> window([&](TformHistoryGlossary &aWindow) {
        title = aWindow.frame->frameGlossary->findChild<QLabel *>(QStringLiteral("lblCaption"))->text().trimmed();
        aWindow.reject();
    });
    listed->UserShowHistory({false}, -1, -1);
    EXPECT_TRUE(window.Ran);
    EXPECT_EQ(title, stored->Name());
}

TEST_F(CompanyEditingWindows, OnlyOkBringsTheEditedCopyBack)
{
    std::unique_ptr<TCompany> company = ReadCompany(QStringLiteral("company_type_id = 19"));
    const QString name = company->Name();
    const int managers = company->CompanyManagers()->Count();
    // Cancel goes first on purpose: the confirmed pass renames the company, after which the
    // original name could no longer be checked.
    for (const bool confirm : {false, true}) {
        TOnModal<TfrmBaseEditor> window([&](TfrmBaseEditor &aWindow) {
            aWindow.findChild<QPlainTextEdit *>(QStringLiteral("edName"))->setPlainText(QStringLiteral("Nowa nazwa"));
            Click(aWindow, confirm ? "bitbtnSave" : "bitbtnCancel");
        });
        const bool answer = company->UserEdit({false}, -1, -1);
        EXPECT_TRUE(window.Ran);
        EXPECT_EQ(answer, confirm);
        EXPECT_EQ(company->Name(), confirm ? QStringLiteral("Nowa nazwa") : name);
        // The window works on a copy, and copying there and back must neither lose managers nor
        // double them.
        EXPECT_EQ(company->CompanyManagers()->Count(), managers);
    }
    // Nothing was written: the window was told not to save.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM companies WHERE name = 'Nowa nazwa'")), 0);
}

TEST_F(CompanyEditingWindows, AManagerTheUserMayNotWriteKeepsTheWindowOpenWithTheReason)
{
    std::unique_ptr<TCompany> company = ReadCompany(QStringLiteral("company_type_id = 19"));
    // The company creates the item but does not list it yet; it joins the managers only with the
    // Add below.
    std::unique_ptr<TDatabaseItem> manager = company->CreateOwnedObjectListItem(TCustomCompany::listCompanyManagers);
    auto *person = dynamic_cast<TPerson *>(manager.get());
    ASSERT_NE(person, nullptr);
    person->SetPersonType(TCustomCompany::ManagerPersonType);
    person->SetFirstName(QStringLiteral("Anna"));
    person->SetLastName(QStringLiteral("Zarządzająca"));
    company->CompanyManagers()->Add(std::move(manager));
    const int managers = company->CompanyManagers()->Count();
    // The server refuses the manager's record.
    Harness.AddFault(server::Fault::respond("POST", "SetPerson", 500, "Internal Server Error"));
    bool clicked = false, stayed = false;
    int kept = -1;
    // Both handlers are set up before UserEdit, which blocks. This one clicks save, and the flag
    // is set only after the click has returned.
    TOnModal<TfrmBaseEditor> first([&](TfrmBaseEditor &aWindow) {
        Click(aWindow, "bitbtnSave");
        clicked = true;
    });
    // Once the refused save is over, the same window is still the modal one, its managers kept.
    TOnModal<TfrmBaseEditor> after(
        [&](TfrmBaseEditor &aWindow) {
            // The condition below holds this handler back until the click is over, the window is
            // not closing and an error has been shown. Without it, the handler could act in the
            // middle of the save.
            stayed = aWindow.isVisible();
            // Looks at the item the window is editing, not at the company outside. If the cast
            // fails, kept stays at -1 and the comparison below fails.
            if (const auto *edited = dynamic_cast<const TCustomCompany *>(aWindow.DatabaseItem()))
                kept = edited->CompanyManagers()->Count();
            Click(aWindow, "bitbtnCancel");
        },
        [&](TfrmBaseEditor &aWindow) { return clicked && !aWindow.IsClosing() && !Messages.Errors.isEmpty(); });
    // True asks the window to save, unlike the other tests here. The answer is still false because
    // the second handler ends with Cancel.
    EXPECT_FALSE(company->UserEdit({true}, -1, -1));
    EXPECT_TRUE(first.Ran);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(kept, managers);
    const QString shown = Messages.Errors.join(QLatin1Char('\n'));
    EXPECT_TRUE(shown.contains(QStringLiteral("nie udało się zapisać zarządu (Anna Zarządzająca)")))
        << shown.toStdString();
    // The refused manager must not have been written either.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM persons WHERE last_name = 'Zarządzająca'")), 0);
}

TEST_F(CompanyEditingWindows, TheDocumentWindowIsTitledByKindAndACancelledInsertChangesNothing)
{
    std::unique_ptr<TCompany> company = ReadCompany(QStringLiteral("company_type_id = 10"));
    for (const auto &[kind, title] : {std::pair{0, "Dokument"}, std::pair{1, "Kategoria"}}) {
        // A new document for each kind, with a known description. The text typed into the window
        // must not reach it after Cancel.
        std::unique_ptr<TCompanyDocument> document = Create<TCompanyDocument>(company.get());
        document->SetDescription(QStringLiteral("bez zmian"));
        QString shown, caption;
        TOnModal<TfrmBaseEditor> window([&](TfrmBaseEditor &aWindow) {
            shown = aWindow.Title();
            caption = aWindow.Caption();
            aWindow.findChild<QPlainTextEdit *>(QStringLiteral("mDescriptionServ"))->setPlainText(QStringLiteral("x"));
            Click(aWindow, "bitbtnCancel");
        });
        // The kind travels as the third value and decides the title: 0 gives "Dokument", 1 gives
        // "Kategoria".
        EXPECT_FALSE(document->UserInsert({false, Variant(), kind, 10}, -1, -1));
        EXPECT_TRUE(window.Ran);
        EXPECT_EQ(shown, QString::fromUtf8(title));
        EXPECT_EQ(caption, QStringLiteral("Dodanie..."));
        EXPECT_EQ(document->Description(), QStringLiteral("bez zmian"));
    }
}

// The document window fits a screen 768 pixels high with its panel and the window's own title bar:
// "Zapisz" and "Anuluj" are never below the screen's edge.
TEST_F(CompanyEditingWindows, TheDocumentWindowFitsASmallScreen)
{
    std::unique_ptr<TCompany> company = ReadCompany(QStringLiteral("company_type_id = 10"));
    std::unique_ptr<TCompanyDocument> document = Create<TCompanyDocument>(company.get());
    // 768 pixels less a panel of 40 and a title bar of 30.
    constexpr int UsableHeight = 768 - 40 - 30;
    // Zero would satisfy both limits below, so the test first asserts that the window really ran.
    int height = 0, needed = 0;
    TOnModal<TfrmBaseEditor> window([&](TfrmBaseEditor &aWindow) {
        height = aWindow.height();
        // The height alone is not enough: the size hint tells how much the layout needs at least,
        // and that must fit into 698 pixels too.
        needed = aWindow.minimumSizeHint().height();
        Click(aWindow, "bitbtnCancel");
    });
    EXPECT_FALSE(document->UserInsert({false, Variant(), 0, 10}, -1, -1));
    ASSERT_TRUE(window.Ran);
    EXPECT_LE(height, UsableHeight);
    EXPECT_LE(needed, UsableHeight);
}

TEST_F(CompanyEditingWindows, TheServerCountsTheApplicationsNamingAPickUpAddress)
{
    // Type 20 marks the pick-up addresses; the second id is an address of another type, which no
    // application names.
    const int address = Scalar(QStringLiteral("SELECT MIN(id) FROM addresses WHERE type_id = 20"));
    const int seat = Scalar(QStringLiteral("SELECT MIN(id) FROM addresses WHERE type_id <> 20"));
    ASSERT_GT(address, 0);
    const int uses =
        Scalar(QStringLiteral("SELECT COUNT(*) FROM em_card_x_passanger WHERE CompanyAddress_ID = %1").arg(address));
    // With no uses, both addresses would be expected to give 0 and the count would prove nothing.
    ASSERT_GT(uses, 0) << "the demo's applications name the pick-up places";
    for (const auto &[id, expected] : {std::pair{address, uses}, std::pair{seat, 0}}) {
        // The 1 is the number of the data set: the same number reads the answer and closes it. It
        // is closed on each pass because the next procedure opens the same one.
        ASSERT_TRUE(DataModule->StoredProcOpen(QStringLiteral("dbo"),
                                               QStringLiteral("ADMIN_CompanyAddress_CanDelAddress"),
                                               QStringLiteral("@Address_ID=%1").arg(id), 1, true));
        EXPECT_EQ(DataModule->CustomDataSet(1)->FieldByName(QStringLiteral("Cnt")).AsInteger(), expected);
        DataModule->StoredProcClose(1);
    }
    ASSERT_TRUE(DataModule->StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("WWW_GetCompanyCategories"),
                                           QStringLiteral("company_id=2"), 1, true));
    // The name is read without moving through the set, so it belongs to the record the set stands
    // on after opening.
    EXPECT_EQ(DataModule->CustomDataSet(1)->RecordCount(), 11);
    EXPECT_EQ(DataModule->CustomDataSet(1)->FieldByName(QStringLiteral("Name")).AsString(),
              QStringLiteral("Gastronomia"));
    DataModule->StoredProcClose(1);
    ASSERT_TRUE(DataModule->StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("ADMIN_CompanyWarningType_GetAll"),
                                           QString(), 1, true));
    EXPECT_EQ(DataModule->CustomDataSet(1)->RecordCount(), 2);
    DataModule->StoredProcClose(1);
    EXPECT_TRUE(Messages.Errors.isEmpty());
}

} // namespace
