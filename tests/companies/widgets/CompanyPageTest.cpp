// The companies page against the project's server: the paged tree of partner firms with their
// branches and cash desks, the page requests, sorting by a header click, the incremental search,
// the filter tree's requery, the toolbar's rules, and the record operations through a company
// window registered by the test.
#include "companies/model/Companies.h"
#include "companies/widgets/CompanyFrame.h"
#include "companies/widgets/CompanyPagination.h"
#include "core/app/ProgramSeams.h"
#include "core/objects/MetaClass.h"
#include "core/users/CurrentUser.h"
#include "core/users/Users.h"
#include "platform/dataset/DataSet.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "ui/lists/FrameGlossaryBaseTreeView.h"
#include "ui/lists/FramePagination.h"
#include "ui/lists/LPCTreeViewWithSearchFrame.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Drives the companies page against a test server and checks what a clerk sees, what the page
// requested and what the database holds afterwards. The fixture puts five firms, a branch and a
// cash desk straight into the table, then gives the page its data module and pager. A test then
// opens the page, focuses a node or clicks, and reads the outcome from the tree model, the request
// journal, the recorded messages or SQL. Tests that add or edit register their own company window
// first. The last two tests use a second fixture that runs over demo data instead of these rows.
class CompanyPage : public TServerGlobalsFixture
{
protected:
    CompanyPage()
    {
        RegisterCompaniesClasses();
        server::registerResidentsAndCompanies(Harness.Server());
        // The harness user gets the companies privilege before the page sends its first request.
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::CompaniesTag});
        InstallServerSeams(FSeams, [] {});
        // Names run against the ids, so a list sorted by name cannot be mistaken for insertion
        // order: i = 1 stores "Firma 5" and i = 5 stores "Firma 1", the one that is marked
        // deleted.
        for (int i = 1; i <= 5; ++i)
            Firms.append(Add(QStringLiteral("Firma %1").arg(6 - i), 19, 0, i == 5));
        // The branch and its desk hang under "Firma 5", the last firm by name, so a test has to
        // reach the last page to see nested nodes there.
        Branch = Add(QStringLiteral("Oddział A"), 19, Firms.at(0), false);
        Desk = Add(QStringLiteral("Kasa A1"), 19, Branch, false, 3);
        Page.SetdmMain(DataModule.get());
        Page.SetFramePagination(&Pager);
        Page.resize(1000, 600);
    }
    // The registered window captures this fixture by pointer. Putting an empty handler under the
    // same name keeps the registry from calling into a destroyed fixture in a later test.
    ~CompanyPage() override { Screens().RegisterEditor(QStringLiteral("TCustomCompany"), {}); }

    // Inserts a row behind the page's back and returns its id. A parent of 0 is stored as NULL,
    // which makes the row a top-level company. The code is the first six characters of the name,
    // so the five firms share "Firma " and tests must tell them apart by id or name.
    int Add(const QString &aName, int aType, qint64 aParent, bool aDeleted, int aHierarchy = 0)
    {
        // The hierarchy number has no column in this insert. It travels in the object text as the
        // FId of the third property, and the two empty objects before it hold its position. With 0
        // no object text is built.
        const QString object =
            aHierarchy > 0 ? QStringLiteral("{\"fDatabaseItemProperties\":[{},{},{\"FId\":%1}]}").arg(aHierarchy)
                           : QString();
        return static_cast<int>(Harness.Server().database().insert(
            QStringLiteral("INSERT INTO companies (code, name, company_type_id, parent_id, deleted, object_json)"
                           " VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
            {aName.left(6), aName, qint64(aType), aParent > 0 ? server::SqlValue(aParent) : server::SqlValue(),
             qint64(aDeleted), object}));
    }
    // Later checks read the sort index from this same data set, so the page must be loaded through
    // it.
    void Open() { Page.LoadCompanies(QStringLiteral("Firmy"), 19, DataModule->cdsStoredProcGovOffice); }
    // Rebuilds the list from the journal on each call, oldest request first, so last() is the
    // newest one and comparing sizes before and after an action shows whether it sent anything.
    QStringList PageRequests() const
    {
        QStringList texts;
        for (const server::JournalEntry &entry : Requests("GetDataSet")) {
            // The key must match the request body letter for letter. With another spelling the
            // lookup gives an empty string, no entry matches, and last() would be called on an
            // empty list.
            const QJsonObject body = QJsonDocument::fromJson(entry.body).object();
            if (body.value("stroredprocname").toString() == "ADMIN_GovOfficeGetAll")
                texts << body.value("params").toString();
        }
        return texts;
    }
    TTreeModel &Model() { return Page.TreeFrame()->Model(); }
    // Gives top-level names in the order the model holds them, which is what the sorting and
    // paging tests compare. The column is looked up by field name, so the helper does not depend
    // on the column order of a company type.
    QStringList TopNames()
    {
        int name = 0;
        while (name < Model().Columns().size() && Model().Columns().at(name).FieldName != "Name")
            ++name;
        QStringList names;
        for (int r = 0; r < Model().rowCount(); ++r)
            names << Model().Text(Model().index(r, 0), name);
        return names;
    }
    QToolButton *Button(const char *aName) { return Page.GlossaryFrame()->ToolButton(QString::fromLatin1(aName)); }
    // A failed assertion here leaves this helper, not the calling test, which goes on with the old
    // focus. The id in the message tells which row was absent from the loaded page.
    void Focus(int aId)
    {
        const QModelIndex node = Model().FindId(aId);
        ASSERT_TRUE(node.isValid()) << aId;
        Page.TreeFrame()->FocusRow(node);
    }
    // The company windows: records the company each opened, answers aAnswer.
    void RegisterEditor(bool aAnswer)
    {
        Screens().RegisterEditor(
            QStringLiteral("TCustomCompany"),
            [this, aAnswer](TItemScreen aScreen, TDatabaseItem &aItem, int, int, const TVariantArray &) {
                // The cast is to a reference, so an item of another class raises an exception
                // instead of being recorded wrongly.
                auto &company = dynamic_cast<TCustomCompany &>(aItem);
                // Recorded before the answer is given, so a cancelled window also leaves an entry.
                Opened.append({aScreen, company.Id(), company.ParentID()});
                // Just an accepted insert stores something. An accepted edit returns true without
                // writing, so edit tests check the page's reaction and not a changed row.
                if (aAnswer && aScreen == TItemScreen::Insert) {
                    company.SetStringProperty(TCustomCompany::strName, QStringLiteral("Nowa"));
                    return company.WriteToDatabase();
                }
                return aAnswer;
            });
    }

    // Holds copies of the values, because a test reads them after the window call has returned and
    // the item may be gone.
    struct TOpened
    {
        TItemScreen Screen;
        int Id;
        int Parent;
    };
    // Declared before the page, which is given a pointer to it. Members are destroyed in reverse
    // order, so the pager outlives the page.
    TframePagination Pager;
    TframeCompany Page;
    // Ids by insertion: index 0 is "Firma 5", 1 is "Firma 4", 2 is "Firma 3", 3 is "Firma 2" and 4
    // is the deleted "Firma 1".
    QList<int> Firms;
    int Branch = 0;
    int Desk = 0;
    QList<TOpened> Opened;

private:
    TSeamGuards FSeams;
};

TEST_F(CompanyPage, PartnerFirmsShowAsATreeSortedByNameAndPaged)
{
    Pager.SetPagination(2);
    Open();
    EXPECT_EQ(Page.Caption(), "Firmy");
    EXPECT_EQ(Page.KindOfCompany(), 19);
    // Seven rows are seeded, but the branch and the desk do not count. The deleted firm does.
    EXPECT_EQ(Pager.RecordCount(), 5) << "top-level firms";
    EXPECT_EQ(Page.TreeFrame()->CountPanel()->text(), "Rekordów: 5");
    EXPECT_EQ(Model().headerData(0, Qt::Horizontal).toString(), "Nazwa");
    EXPECT_EQ(Model().headerData(2, Qt::Horizontal).toString(), "Opis skrócony");
    ASSERT_FALSE(PageRequests().isEmpty());
    // The end of the row range is left out of the match, so this check covers the type, the empty
    // search and the first row without fixing the page size.
    EXPECT_TRUE(PageRequests().last().startsWith("@GovType=19|@Company_Id=0|@search=|@rowfrom=1|@rowto="));
    EXPECT_TRUE(PageRequests().last().endsWith("|@sortby=Name|@CntOnly=0|@Filter="));

    Pager.SetPagination(2);
    // Page 3 of two rows starts at (3 - 1) * 2 + 1 = 5 and ends at 3 * 2 = 6. With five firms just
    // the fifth is left, "Firma 5".
    Pager.SetPage(3);
    Pager.DoDataSetRequery();
    EXPECT_TRUE(PageRequests().last().contains("|@rowfrom=5|@rowto=6|"));
    EXPECT_EQ(TopNames(), QStringList{"Firma 5"});
    const QModelIndex firm = Model().index(0, 0);
    // The descendants arrive with their firm although the row range counts firms alone: branch and
    // desk are there on a page that holds one record.
    ASSERT_EQ(Model().rowCount(firm), 1);
    const QModelIndex branch = Model().index(0, 0, firm);
    EXPECT_EQ(Model().Text(branch, 0), "Oddział A");
    ASSERT_EQ(Model().rowCount(branch), 1);
    EXPECT_EQ(Model().Text(Model().index(0, 0, branch), 0), "Kasa A1");

    // The pager's third page of a thousand rows.
    TTreeCompanyPagination paging;
    EXPECT_TRUE(paging.PageText(3, 1000).contains("|@rowfrom=2001|@rowto=3000|"));
}

TEST_F(CompanyPage, AHeaderClickSortsAndTypingFindsTheName)
{
    Pager.SetPagination(100);
    Open();
    EXPECT_EQ(TopNames(), QStringList({"Firma 1", "Firma 2", "Firma 3", "Firma 4", "Firma 5"}));
    QHeaderView *header = Page.TreeFrame()->Tree()->header();
    // The signal is emitted directly, so no mouse position or column width matters. The page opens
    // sorted by name ascending, so this first click on the name column already reverses it.
    emit header->sectionClicked(0);
    EXPECT_EQ(TopNames(), QStringList({"Firma 5", "Firma 4", "Firma 3", "Firma 2", "Firma 1"}))
        << "the sorted column turns round";
    // The data set's index follows the header: the field name with D for descending and, after the
    // next click, with A for ascending.
    EXPECT_EQ(DataModule->cdsStoredProcGovOffice->IndexName(), "NameD");
    emit header->sectionClicked(0);
    EXPECT_EQ(TopNames().first(), "Firma 1");
    EXPECT_EQ(DataModule->cdsStoredProcGovOffice->IndexName(), "NameA");

    // Keys go to the tree and not to the search box. The lower-case text, space included, must
    // still focus "Firma 3", so the match ignores case.
    QTest::keyClicks(Page.TreeFrame()->Tree(), "firma 3");
    const QModelIndex focused = Page.TreeFrame()->FocusedRow();
    EXPECT_EQ(Model().Text(focused, 0), "Firma 3");
    EXPECT_FALSE(Page.IncrementalSearch("zzz"));
}

TEST_F(CompanyPage, TheToolbarFollowsTheFocusedNode)
{
    // A clerk of the second firm.
    auto user = Create<TUser>();
    // Keeps the id and login of the harness user and changes the company alone, so the current
    // user still matches the account the server knows.
    user->SetId(static_cast<int>(Harness.UserId()));
    user->SetStringProperty(TUser::strLogin, TServerHarness::UserLogin);
    user->SetStringProperty(TUser::strPassword, TServerHarness::UserPassword);
    // "Firma 4" becomes the user's own company. The deletion rule compares the focused node with
    // it.
    user->SetCompanyId(Firms.at(1));
    SetCurrentUser(std::move(user));
    Pager.SetPagination(100);
    Open();
    // "Firma 3" is live and not the user's own, so it is the plain case that the two exceptions
    // below are measured against.
    Focus(Firms.at(2));
    EXPECT_TRUE(Button("tbtnDelete")->isEnabled());
    EXPECT_TRUE(Button("tbtnEdit")->isEnabled());
    Focus(Firms.at(1));
    EXPECT_FALSE(Button("tbtnDelete")->isEnabled()) << "the user's own company";
    EXPECT_TRUE(Button("tbtnEdit")->isEnabled());
    Focus(Firms.at(4));
    EXPECT_FALSE(Button("tbtnDelete")->isEnabled()) << "a deleted company";
    // Deletion being blocked does not close the record: its properties can still be opened.
    EXPECT_TRUE(Button("tbtnProperies")->isEnabled());
    // "Firma 1", the deleted one, stands first.
    EXPECT_FALSE(Button("tbtnFirst")->isEnabled()) << "the first node";
    EXPECT_TRUE(Button("tbtnLast")->isEnabled());

    // A right click on the tree offers the firm's delete as the toolbar does.
    auto *menu = Page.findChild<QMenu *>(QStringLiteral("pmDelete"));
    ASSERT_NE(menu, nullptr);
    QTreeView *tree = Page.TreeFrame()->Tree();
    // The same three firms as above, each with the delete state its toolbar button had, so the
    // menu and the toolbar cannot drift apart unnoticed.
    for (const auto &[firm, deletable] :
         {std::pair{Firms.at(2), true}, std::pair{Firms.at(1), false}, std::pair{Firms.at(4), false}}) {
        Focus(firm);
        // The menu is requested anew after each focus change, because its delete entry has to
        // reflect the firm focused now and not the one from the previous round.
        emit tree->customContextMenuRequested(QPoint(2, 2));
        // Must stop the test on a wrong size, since the next lines index into the list.
        ASSERT_EQ(menu->actions().size(), 2);
        EXPECT_EQ(menu->actions().at(0)->text(), "Usuń firmę");
        EXPECT_EQ(menu->actions().at(0)->isEnabled(), deletable) << firm;
        // Closes the popup so that the next request does not meet a menu that is still open.
        menu->hide();
    }
}

TEST_F(CompanyPage, BranchesAndCashDesksGoUnderTheRightNode)
{
    // The window refuses, so no company is stored and the tree stays the same for the whole table
    // of cases, while the parent it was offered is still recorded.
    RegisterEditor(false);
    Pager.SetPagination(100);
    Open();
    // Both the current index and the selection are cleared to reach the state without a focused
    // row, which the assertion below confirms before the click is tried.
    Page.TreeFrame()->Tree()->setCurrentIndex(QModelIndex());
    Page.TreeFrame()->Tree()->selectionModel()->clearSelection();
    QObject branchEntry;
    // The handler takes the kind of unit from the sender's Tag: 1 is a company, 2 a branch and 3 a
    // cash desk. A bare object with that property is enough to call it.
    branchEntry.setProperty("Tag", 2);
    ASSERT_FALSE(Page.TreeFrame()->FocusedRow().isValid());
    EXPECT_FALSE(Page.Dodajfirm1Click(&branchEntry));
    EXPECT_EQ(Messages.Errors, QStringList{"Aby dodać odział, kasę biletową lub wydział urzędu najpierw wskaż "
                                           "jednostkę nadrzędną!"});
    EXPECT_TRUE(Opened.isEmpty());
    // A 0 under Focused or Parent is a marker for the first firm, except under Parent when Tag is
    // 1, where it really means no parent.
    const struct
    {
        int Tag;
        int Focused;
        int Parent;
    } cases[] = {
        {3, Desk, Branch},   // a cash desk under a cash desk joins its branch
        {3, Branch, Branch}, // under a branch
        {3, 0, 0},           // under the firm (filled below)
        {2, Branch, 0},      // a branch under a branch joins the firm
        {1, Branch, 0},      // a company has no parent
    };
    for (auto entry : cases) {
        const int focused = entry.Focused ? entry.Focused : Firms.at(0);
        // Tag 1 is tested first because its 0 must stay 0. For {2, Branch, 0} the branch is
        // focused and the expected parent becomes "Firma 5"; for {1, Branch, 0} it stays 0.
        const int parent = entry.Tag == 1 ? 0 : entry.Parent ? entry.Parent : Firms.at(0);
        Focus(focused);
        QObject sender;
        sender.setProperty("Tag", entry.Tag);
        // Without this the entries of earlier cases would add up and the size check would fail
        // from the second case on.
        Opened.clear();
        // False here is the window's refusal. The recorded entry is what tells it from the early
        // refusal without a focused row.
        EXPECT_FALSE(Page.Dodajfirm1Click(&sender));
        ASSERT_EQ(Opened.size(), 1);
        EXPECT_EQ(Opened.first().Screen, TItemScreen::Insert);
        EXPECT_EQ(Opened.first().Parent, parent) << entry.Tag << " on " << focused;
    }
}

TEST_F(CompanyPage, AddEditAndDeleteThroughTheToolbar)
{
    RegisterEditor(true);
    Pager.SetPagination(100);
    Open();
    // The window names the firm "Nowa" and writes it. The page must then reload and move the focus
    // there by itself, as the test does not touch the tree.
    Button("tbtnInsert")->click();
    ASSERT_EQ(Opened.size(), 1);
    EXPECT_EQ(Page.GlossaryFrame()->MessageText(), "Dodano nowy rekord!");
    const QModelIndex added = Page.TreeFrame()->FocusedRow();
    ASSERT_TRUE(added.isValid());
    EXPECT_EQ(Model().Text(added, 0), "Nowa") << "the new company is focused";

    // A deleted company is restored only when the user agrees.
    Focus(Firms.at(4));
    Opened.clear();
    // The recorded question is answered with no, so the window must not open for the deleted
    // "Firma 1".
    Messages.Answer = false;
    Button("tbtnEdit")->click();
    EXPECT_TRUE(Opened.isEmpty());
    EXPECT_EQ(Messages.Questions.last(), "Edycja spowoduje przywrócenie skasowanej firmy. Czy chcesz kontynuować?");
    // "Firma 2" is live. Its window opens although the answer is still set to no, which shows that
    // the restore question is not put for live firms.
    Focus(Firms.at(3));
    Button("tbtnEdit")->click();
    ASSERT_EQ(Opened.size(), 1);
    EXPECT_EQ(Opened.first().Id, Firms.at(3));
    EXPECT_EQ(Page.GlossaryFrame()->MessageText(), "Zaktualizowano rekord!");

    // A firm vehicles use is deleted softly when the user agrees.
    server::Database &db = Harness.Server().database();
    // The table is created if the schema lacks it. One row pointing at "Firma 3" is the link that
    // turns its deletion into a soft one.
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS buses (id INTEGER PRIMARY KEY, company_id INTEGER)"));
    db.query(QStringLiteral("INSERT INTO buses (company_id) VALUES (?1)"), {qint64(Firms.at(2))});
    Focus(Firms.at(2));
    Messages.Answer = true;
    // Drops the earlier restore question, so that positions 0 and 1 below belong to this deletion.
    Messages.Questions.clear();
    Button("tbtnDelete")->click();
    // The general question comes first and the one about linked records second. Both are answered
    // with yes.
    ASSERT_EQ(Messages.Questions.size(), 2);
    EXPECT_EQ(Messages.Questions.at(0), "Usunąć wpis?");
    EXPECT_TRUE(Messages.Questions.at(1).startsWith("Firma ma przypisane powiązania do np.: pojazdów"));
    // The row must still exist with its flag set to 1, since the vehicle refers to it.
    EXPECT_EQ(server::toInt64(
                  db.scalar(QStringLiteral("SELECT deleted FROM companies WHERE id = ?1"), {qint64(Firms.at(2))})),
              1);
    EXPECT_EQ(Page.GlossaryFrame()->MessageText(), "Usunięto rekord!");

    // A firm nothing holds goes for good.
    Focus(Firms.at(3));
    Button("tbtnDelete")->click();
    // No row with that id gives a null scalar, so this tells a real deletion from a raised flag.
    EXPECT_TRUE(
        server::isNull(db.scalar(QStringLiteral("SELECT id FROM companies WHERE id = ?1"), {qint64(Firms.at(3))})));
    EXPECT_FALSE(Model().FindId(Firms.at(3)).isValid());
}

TEST_F(CompanyPage, TheFilterTreeRequeriesOnlyWhenItsFilterChanges)
{
    // One live and one deleted company of type 10, so the first two filter nodes must give
    // different lists.
    Add(QStringLiteral("OSK Jeden"), 10, 0, false);
    Add(QStringLiteral("OSK Dwa"), 10, 0, true);
    Pager.SetPagination(100);
    Page.LoadCompanies(QStringLiteral("OSK"), 10, DataModule->cdsStoredProcGovOffice);
    TframeLPCTreeViewWithSearch *tree = Page.TreeFrame();
    ASSERT_TRUE(tree->ShowFilter());
    EXPECT_EQ(TopNames(), QStringList{"OSK Jeden"}) << "\"wszystkie\": the live ones registered here or nowhere";
    EXPECT_TRUE(PageRequests().last().endsWith("|@Filter=((((CompanyReg_ID = 0) or (CompanyReg_ID is null)) and "
                                               "(Deleted = 0)))"));
    const qsizetype requests = PageRequests().size();
    // Node 0 is selected from the load on. Selecting it again leaves the filter text as it was, so
    // no request may go out.
    tree->SelectFilterNode(0);
    EXPECT_EQ(PageRequests().size(), requests) << "the same selection again";
    tree->SelectFilterNode(1);
    EXPECT_EQ(TopNames(), QStringList{"OSK Dwa"});
    // One page request is enough for a changed filter, and the pager's count has to follow it too.
    EXPECT_EQ(PageRequests().size(), requests + 1);
    EXPECT_EQ(Pager.RecordCount(), 1);
}

} // namespace

namespace {

TEST_F(CompanyPage, TheSearchGoesToTheServerAndAnUnsafeTextIsRefused)
{
    Pager.SetPagination(100);
    Open();
    Page.TreeFrame()->SearchEdit()->setText(QStringLiteral("Firma 2"));
    Page.TreeFrame()->SearchButton()->click();
    EXPECT_TRUE(PageRequests().last().contains("|@search=Firma 2|"));
    EXPECT_EQ(TopNames(), QStringList{"Firma 2"});
    EXPECT_EQ(Pager.RecordCount(), 1);

    const qsizetype requests = PageRequests().size();
    // Parameters are joined by "|" and start with "@", so this text would read as an empty-handed
    // search for x plus a second @rowto. A lone "|" inside a text is accepted, as the search for
    // "(a|b)" further down shows.
    Page.TreeFrame()->SearchEdit()->setText(QStringLiteral("x|@rowto=1"));
    Page.TreeFrame()->SearchButton()->click();
    EXPECT_EQ(PageRequests().size(), requests) << "nothing is sent";
    EXPECT_FALSE(Messages.Warnings.isEmpty());
}

TEST_F(CompanyPage, ANewFirmIsShownAndFocusedOnThePageItStandsOn)
{
    RegisterEditor(true);
    Open();
    // The size is set after opening here, so the page has to be chosen and requeried by hand
    // before the insert.
    Pager.SetPagination(2);
    Pager.SetPage(1);
    Pager.DoDataSetRequery();
    // Takes the highest id because the test ends up with two firms called "Nowa", and it is
    // evaluated again at each use.
    const auto newest = [this] {
        return static_cast<int>(server::toInt64(
            Harness.Server().database().scalar(QStringLiteral("SELECT MAX(id) FROM companies WHERE name = 'Nowa'"))));
    };
    // Gives 0 when no row is focused, which no stored firm's id equals, so a lost focus fails the
    // comparison instead of crashing.
    const auto focusedId = [this] {
        const TTreeNodeData *data = Model().NodeData(Page.TreeFrame()->FocusedRow());
        return data ? data->ID : 0;
    };
    // By name ascending "Nowa" follows the five firms: the third page of two.
    Button("tbtnInsert")->click();
    EXPECT_EQ(Page.GlossaryFrame()->MessageText(), "Dodano nowy rekord!");
    // The pager stood on page 1. "Nowa" is sixth of six, and with two rows a page the sixth is on
    // page 3.
    EXPECT_EQ(Pager.Page(), 3);
    EXPECT_EQ(focusedId(), newest());
    EXPECT_EQ(Pager.RecordCount(), 6);

    // Sorted descending, from the last page: the next "Nowa" stands first.
    emit Page.TreeFrame()->Tree()->header()->sectionClicked(0);
    EXPECT_TRUE(PageRequests().last().contains("|@sortby=Name DESC|")) << "the pages come in the header's order";
    Pager.SetPage(3);
    Pager.DoDataSetRequery();
    // Checks the starting point: descending, page 3 holds "Firma 2" and "Firma 1", while "Nowa" is
    // on page 1. The insert below therefore really has to change the page.
    ASSERT_FALSE(Model().FindId(newest()).isValid());
    Button("tbtnInsert")->click();
    EXPECT_EQ(Pager.Page(), 1);
    // Compared by id, because both firms on this page are called "Nowa" and the name would not
    // show which one has the focus.
    EXPECT_EQ(focusedId(), newest());
    EXPECT_EQ(Model().Text(Page.TreeFrame()->FocusedRow(), 0), "Nowa");
}

// A firm saved while a search is typed that it does not match: the search is emptied and the firm
// is shown, focused.
TEST_F(CompanyPage, ANewFirmSavedWhileASearchIsTypedIsShown)
{
    RegisterEditor(true);
    Pager.SetPagination(100);
    Open();
    Page.TreeFrame()->SearchEdit()->setText(QStringLiteral("Firma 2"));
    Page.TreeFrame()->SearchButton()->click();
    // Confirms that the search is in force, otherwise the new firm would show up without the
    // search being emptied.
    ASSERT_EQ(TopNames(), QStringList{"Firma 2"});
    Button("tbtnInsert")->click();
    const int newest = static_cast<int>(server::toInt64(
        Harness.Server().database().scalar(QStringLiteral("SELECT MAX(id) FROM companies WHERE name = 'Nowa'"))));
    ASSERT_GT(newest, 0);
    EXPECT_EQ(Page.TreeFrame()->SearchEdit()->text(), QString());
    EXPECT_TRUE(TopNames().contains(QStringLiteral("Nowa")));
    const TTreeNodeData *focused = Model().NodeData(Page.TreeFrame()->FocusedRow());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->ID, newest);
    // Having the focus is not enough: the row must also be visible in the tree.
    EXPECT_TRUE(Page.TreeFrame()->IsRowShown(Page.TreeFrame()->FocusedRow()));
}

TEST_F(CompanyPage, DeletedFirmsLookDeletedAndTheDeleteButtonSaysWhy)
{
    Pager.SetPagination(100);
    Open();
    Focus(Firms.at(4));
    const QModelIndex deleted = Page.TreeFrame()->FocusedRow();
    EXPECT_EQ(Model().data(deleted, Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
    EXPECT_TRUE(Model().data(deleted, Qt::FontRole).value<QFont>().strikeOut());
    EXPECT_EQ(Model().data(deleted, Qt::ToolTipRole).toString(), TTreeModel::DeletedRowHint);
    EXPECT_FALSE(Button("tbtnDelete")->isEnabled());
    EXPECT_EQ(Button("tbtnDelete")->toolTip(), TframeCompany::DeletedCompanyHint);

    Focus(Firms.at(2));
    const QModelIndex live = Page.TreeFrame()->FocusedRow();
    // An invalid value leaves colour and hint to the view's defaults, so a live row must give none
    // instead of a normal-looking one.
    EXPECT_FALSE(Model().data(live, Qt::ForegroundRole).isValid());
    EXPECT_FALSE(Model().data(live, Qt::ToolTipRole).isValid());
    EXPECT_TRUE(Button("tbtnDelete")->isEnabled());
    // The hint has to change back as well. Otherwise the reason shown for the deleted firm would
    // stay on an enabled button.
    EXPECT_EQ(Button("tbtnDelete")->toolTip(), "Usuń pozycję");
}

TEST_F(CompanyPage, TheSearchLooksInTheSortedColumnAndTakesQuotesAndSigns)
{
    server::Database &db = Harness.Server().database();
    const int quoted = Add(QStringLiteral("Usługi Przewozowe \"Kowal\" Radom"), 19, 0, false);
    const int signs = Add(QStringLiteral("O'Neill & Syn [AB_1] \\ (a|b)"), 19, 0, false);
    // Gives each company a short name built from its id, so the text is different from row to row
    // and shares nothing with the names searched below.
    db.query(QStringLiteral("UPDATE companies SET short_name = 'Skrót ' || id"), {});
    Pager.SetPagination(100);
    Open();
    // Quotes, brackets, underscore, backslash and pipe must be taken literally. The text is looked
    // for inside the name, not just at its start: "\"Kowal\"" is found in the middle. The one
    // shaped like an SQL condition matches no name and so gives an empty list.
    const struct
    {
        const char *Search;
        QStringList Found;
    } cases[] = {
        {"Usługi Przewozowe \"K", {"Usługi Przewozowe \"Kowal\" Radom"}},
        {"\"Kowal\"", {"Usługi Przewozowe \"Kowal\" Radom"}},
        {"O'Neill", {"O'Neill & Syn [AB_1] \\ (a|b)"}},
        {"[AB_1]", {"O'Neill & Syn [AB_1] \\ (a|b)"}},
        {"\\ (a|b)", {"O'Neill & Syn [AB_1] \\ (a|b)"}},
        {"' or '1'='1", {}},
        {"\"", {"Usługi Przewozowe \"Kowal\" Radom"}},
    };
    for (const auto &entry : cases) {
        const QString search = QString::fromUtf8(entry.Search);
        Page.TreeFrame()->SearchEdit()->setText(search);
        Page.TreeFrame()->SearchButton()->click();
        // The text must reach the request unchanged, so any escaping has to happen after this
        // point.
        EXPECT_TRUE(PageRequests().last().contains("|@search=" + search + "|")) << entry.Search;
        EXPECT_EQ(TopNames(), entry.Found) << entry.Search;
        EXPECT_EQ(Pager.RecordCount(), entry.Found.size()) << entry.Search;
    }
    // Checked once after the loop, which covers the whole table: none of these texts may be
    // refused or cause an error.
    EXPECT_EQ(Messages.Errors, QStringList());
    EXPECT_EQ(Messages.Warnings, QStringList());

    // Sorted by the short name, the search looks there and no longer in the name.
    QHeaderView *header = Page.TreeFrame()->Tree()->header();
    // Column 2 is the short description. Sorting by it also moves the search there.
    emit header->sectionClicked(2);
    Page.TreeFrame()->SearchEdit()->setText(QStringLiteral("Skrót %1").arg(signs));
    Page.TreeFrame()->SearchButton()->click();
    EXPECT_TRUE(PageRequests().last().contains("|@sortby=ShortName|"));
    EXPECT_EQ(TopNames(), QStringList{"O'Neill & Syn [AB_1] \\ (a|b)"});
    // This word stands in a name but in no short name, so an empty result proves that the name is
    // no longer searched.
    Page.TreeFrame()->SearchEdit()->setText(QStringLiteral("Kowal"));
    Page.TreeFrame()->SearchButton()->click();
    EXPECT_EQ(TopNames(), QStringList());
    EXPECT_EQ(Pager.RecordCount(), 0) << "the count looks where the pages do";
    Page.TreeFrame()->SearchEdit()->setText(QStringLiteral("Skrót %1").arg(quoted));
    Page.TreeFrame()->SearchButton()->click();
    EXPECT_EQ(TopNames(), QStringList{"Usługi Przewozowe \"Kowal\" Radom"});
}

} // namespace

namespace {

// The page over the demo's partner firms, as a clerk opens "Firmy".
class CompanyPageOnDemo : public TServerGlobalsFixture
{
protected:
    // Fills the server with demo data instead of adding rows. Its tests therefore do not know ids
    // in advance and pick their firms by what they look like.
    CompanyPageOnDemo()
    {
        RegisterCompaniesClasses();
        SeedDemo({server::CompaniesTag});
        InstallServerSeams(FSeams, [] {});
        Page.SetdmMain(DataModule.get());
        Page.SetFramePagination(&Pager);
        Page.resize(1000, 600);
    }
    TframePagination Pager;
    TframeCompany Page;

private:
    TSeamGuards FSeams;
};

TEST_F(CompanyPageOnDemo, TheFirstPageShowsFirmsWithBranchesThatExpand)
{
    // The page is shown and events are processed because the test later asks for drawn positions,
    // which need a laid-out view.
    Page.show();
    Page.LoadCompanies(QStringLiteral("Firmy"), 19, DataModule->cdsStoredProcGovOffice);
    QApplication::processEvents();
    QTreeView *tree = Page.TreeFrame()->Tree();
    TTreeModel &model = Page.TreeFrame()->Model();
    ASSERT_GT(model.rowCount(), 0);
    EXPECT_TRUE(tree->rootIsDecorated()) << "the tree draws its expand markers";
    // Keeps the first firm that has children and counts those without. Both kinds must occur, or a
    // model that gives the same answer for each firm would pass.
    QModelIndex withBranches;
    int withoutBranches = 0;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex firm = model.index(row, 0);
        if (model.hasChildren(firm)) {
            if (!withBranches.isValid())
                withBranches = firm;
        } else {
            ++withoutBranches;
        }
    }
    ASSERT_TRUE(withBranches.isValid()) << "no firm of the first page has a branch";
    EXPECT_GT(withoutBranches, 0);
    tree->expand(withBranches);
    QApplication::processEvents();
    EXPECT_TRUE(tree->isExpanded(withBranches));
    const QModelIndex branch = model.index(0, 0, withBranches);
    ASSERT_TRUE(branch.isValid());
    // Demo branches carry their firm's name followed by " - oddział", so the prefix shows that the
    // branch sits under its own firm.
    EXPECT_TRUE(model.Text(branch, 0).startsWith(model.Text(withBranches, 0) + QStringLiteral(" - oddział")))
        << model.Text(branch, 0).toStdString();
    // A row under a collapsed parent has no rectangle, so a valid one shows that expanding worked
    // on screen and not just in the model.
    EXPECT_TRUE(tree->visualRect(branch).isValid()) << "the branch is drawn under its firm";
}

TEST_F(CompanyPageOnDemo, ANameWithQuotesIsFound)
{
    Page.LoadCompanies(QStringLiteral("Firmy"), 19, DataModule->cdsStoredProcGovOffice);
    // A firm's name up to the first letter inside its quotes, as a clerk types it.
    const QString name = server::toText(Harness.Server().database().scalar(
        QStringLiteral("SELECT name FROM companies WHERE name LIKE 'Usługi Przewozowe \"%' AND deleted = 0"
                       " AND company_type_id = 19 AND COALESCE(parent_id, 0) = 0 ORDER BY id LIMIT 1")));
    ASSERT_FALSE(name.isEmpty());
    // The quote is at position 18, so 18 + 2 = 20 characters are kept: the words, the quote and
    // the first letter after it, leaving the quotation open.
    const QString typed = name.left(name.indexOf(QLatin1Char('"')) + 2);
    Page.TreeFrame()->SearchEdit()->setText(typed);
    Page.TreeFrame()->SearchButton()->click();
    TTreeModel &model = Page.TreeFrame()->Model();
    // On failure the recorded errors and warnings are printed, which tells a refused search from
    // one that found nothing.
    ASSERT_GT(model.rowCount(), 0) << Messages.Errors.join(",").toStdString()
                                   << Messages.Warnings.join(",").toStdString();
    for (int row = 0; row < model.rowCount(); ++row)
        EXPECT_TRUE(model.Text(model.index(row, 0), 0).startsWith(typed))
            << model.Text(model.index(row, 0), 0).toStdString();
}

} // namespace
