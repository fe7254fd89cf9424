// The "Parametry" list of the settings page, from the rows the server lists for the program:
// entries under their parents, only entries without children editable, unknown sets refused
// with their message, nothing editable in a read-only view.
#include "server/methods/Privileges.h"
#include "shell/params/editors/TDateFormatsLPCParameterEditor.h"
#include "tests/shell/params/editors/NextWizard.h"
#include "ui/wizard/BaseWizard.h"
#include "server/store/Database.h"
#include "shell/settings/LPCParametersListHelper.h"
#include "tests/shell/settings/SettingsFixture.h"
#include "ui/lists/BaseLPCTreeViewFrame.h"
#include "ui/lists/LPCTreeViewWithSearchFrame.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QPushButton>
#include <QTreeWidget>
#include <QToolButton>
#include <QTreeView>

namespace {

using TRows = QList<std::tuple<int, QString, int>>;

// Feeds chosen parameter rows to the server, opens the list with "actParams" and checks the
// resulting tree, its edit button and its search. Shape turns the model into one line of text and
// Editable walks the same tree while focusing each entry, so a whole tree is compared in a single
// check. Rows have to be put in place before the action runs, because the list is read when the
// page opens. Editing is tested by clicking the button, with TNextWizard holding the steps for the
// wizard that the click should open.
class ParametersList : public SettingsFixture
{
protected:
    TTreeModel &Model() const { return Settings()->SearchFrame()->Model(); }
    // The tree as text: each entry's name with its children in brackets.
    QString Shape(const QModelIndex &aParent = QModelIndex()) const
    {
        QStringList entries;
        for (int row = 0; row < Model().rowCount(aParent); ++row) {
            const QModelIndex node = Model().index(row, 0, aParent);
            const QString children = Shape(node);
            // An entry without children gets no brackets: B under A gives "A(B)", two top entries
            // give "X Y", and an empty model gives an empty string.
            entries.append(Model().Text(node, 0) + (children.isEmpty() ? QString() : u'(' + children + u')'));
        }
        return entries.join(u' ');
    }
    // The entries whose edit button is enabled when they are focused, in tree order.
    QStringList Editable(const QModelIndex &aParent = QModelIndex()) const
    {
        QStringList editable;
        for (int row = 0; row < Model().rowCount(aParent); ++row) {
            const QModelIndex node = Model().index(row, 0, aParent);
            // The button depends on the focused row, so each entry is focused before the button is
            // read. This moves the real focus, which stays on the last entry after the walk.
            Settings()->SearchFrame()->FocusRow(node);
            if (Settings()->FrameBase->tbtnEdit->isEnabled())
                editable.append(Model().Text(node, 0));
            // The children follow their parent at once: for "P(Q(R)) S" the focus goes P, Q, R, S,
            // and R and S are collected.
            editable.append(Editable(node));
        }
        return editable;
    }
};

struct TTreeCase
{
    const char *Name;
    // Each row is the entry's ID, its name and its parent's ID, with 0 for no parent, in the order
    // the server lists them.
    TRows Rows;
    QString Shape;
    QStringList Editable;
};

TEST_F(ParametersList, EntriesStandUnderTheirParentsAndOnlyEntriesWithoutChildrenAreEditable)
{
    // In the second case Y names parent 30, which is not among the rows, so Y stays at the top as
    // well. In the third, R hangs under Q and Q under P, so only R and S are without children.
    const TTreeCase cases[] = {
        {"child under its parent", {{1, "A", 0}, {2, "B", 1}}, "A(B)", {"B"}},
        // The server lists X before Y (by parent): X's parent comes later, so X stays at the top.
        {"parent listed later", {{10, "X", 20}, {20, "Y", 30}}, "X Y", {"X", "Y"}},
        {"three levels", {{5, "P", 0}, {6, "Q", 5}, {7, "R", 6}, {8, "S", 0}}, "P(Q(R)) S", {"R", "S"}},
    };
    LogIn();
    for (const TTreeCase &test : cases) {
        SCOPED_TRACE(test.Name);
        // One log-on serves all the cases, so each run of the action has to read the new rows;
        // entries kept from the previous case would show up in the shape.
        PutParameterRows(test.Rows);
        Run("actParams");
        EXPECT_EQ(CurrentPage(), QStringLiteral("tsheetSettings"));
        EXPECT_EQ(Settings()->PageControl()->currentWidget(), Settings()->tsheetBase);
        EXPECT_TRUE(Settings()->FrameBase->isVisibleTo(Settings()));
        EXPECT_EQ(Shape(), test.Shape);
        EXPECT_EQ(Editable(), test.Editable);
        // Checked while the last entry still has the focus from Editable, an editable one in each
        // case, so these buttons are off even where editing is allowed.
        EXPECT_FALSE(Settings()->FrameBase->tbtnInsert->isEnabled());
        EXPECT_FALSE(Settings()->FrameBase->tbtnDelete->isEnabled());
        EXPECT_FALSE(Settings()->FrameBase->tbtnRefresh->isEnabled());
    }
    // The list asks the server for the program's entries, the parameter cache emptied first.
    const QList<server::JournalEntry> journal = Harness.Journal();
    // The journal was not cleared in this test, so it covers all the cases; either form of the
    // request is accepted.
    const bool asked = std::any_of(journal.begin(), journal.end(), [](const server::JournalEntry &aEntry) {
        return aEntry.target.contains("LPC_Parameter_GetAll") || aEntry.body.contains("@APP_ID=9");
    });
    EXPECT_TRUE(asked);
    const QTreeView *tree = Settings()->SearchFrame()->Tree();
    EXPECT_EQ(tree->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nazwa"));
    EXPECT_GE(tree->header()->sectionSize(0), 650) << "the longer names are not cut short";
    EXPECT_FALSE(tree->header()->isSortIndicatorShown());
}

TEST_F(ParametersList, EditingASetTheProgramDoesNotKnowShowsItsMessage)
{
    LogIn();
    PutParameterRows({{1, "Parametry ogólne", 0}, {999, "Zestaw bez edytora", 1}});
    Run("actParams");
    // The first child of the first top entry, which is row 999 under row 1.
    const QModelIndex unknown = Model().index(0, 0, Model().index(0, 0));
    ASSERT_EQ(Model().Text(unknown, 0), QStringLiteral("Zestaw bez edytora"));
    Settings()->SearchFrame()->FocusRow(unknown);
    ASSERT_TRUE(Settings()->FrameBase->tbtnEdit->isEnabled());
    Messages.Errors.clear();
    Settings()->FrameBase->tbtnEdit->click();
    // The whole list is compared, so a second message would fail the test as well; 999 is the ID
    // from the row.
    EXPECT_EQ(Messages.Errors, QStringList{QStringLiteral("(CreateLPCParameter): Nieznany ID parametru 999")});
    // The list is still there, as it was.
    EXPECT_EQ(Model().rowCount(), 1);
}

TEST_F(ParametersList, EditingAKnownSetOpensItsEditorAloneAndAnulujWritesNothing)
{
    LogIn();
    PutParameterRows({{1, "Parametry ogólne", 0}, {243, "Formaty dat", 1}});
    Run("actParams");
    const QModelIndex formats = Model().index(0, 0, Model().index(0, 0));
    ASSERT_EQ(Model().Text(formats, 0), QStringLiteral("Formaty dat"));
    Settings()->SearchFrame()->FocusRow(formats);
    ASSERT_TRUE(Settings()->FrameBase->tbtnEdit->isEnabled());
    Harness.ClearJournal();
    // The step is handed over before the click because it acts on the wizard which that click
    // opens. It may refer to "next" inside its own initialiser, since it runs only later.
    TNextWizard next({[&]() {
        TfrmBaseWizard &wizard = *next.Wizard();
        // One set: its own editor, no tree of sets beside it, and "Zapisz" instead of "Dalej".
        EXPECT_NE(wizard.findChild<TframeDateFormatsLPCParameterEditor *>(), nullptr);
        // isHidden is true only for a widget hidden itself, not for one that is merely unseen
        // because its parent is not shown.
        EXPECT_TRUE(wizard.findChild<QTreeWidget *>(QStringLiteral("tv1"))->isHidden());
        EXPECT_EQ(wizard.SaveOrNextButton()->text(), QStringLiteral("Zapisz"));
        wizard.CancelOrCloseButton()->click();
    }});
    Settings()->FrameBase->tbtnEdit->click();
    // Without this check a wizard that never opened would also pass the test for no writing below.
    EXPECT_TRUE(next.Finished());
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(QLatin1Char('|')).toStdString();
    const QList<server::JournalEntry> journal = Harness.Journal();
    EXPECT_TRUE(std::none_of(journal.begin(), journal.end(), [](const server::JournalEntry &aEntry) {
        return aEntry.target.contains("SetLPCParameter");
    }));
    // The list stays as it was, the edited entry still chosen.
    EXPECT_EQ(Shape(), QStringLiteral("Parametry ogólne(Formaty dat)"));
    EXPECT_EQ(Settings()->SearchFrame()->FocusedRow(), formats);
}

TEST_F(ParametersList, AReadOnlyViewOffersNoEditing)
{
    const qint64 id = AddUser(QStringLiteral("podglad"), QStringLiteral("Podglad1"), QStringLiteral("Podgląd"),
                              {1000, server::ParametersTag});
    // "Parametry" granted for reading only.
    Harness.Server().database().query(
        QStringLiteral("UPDATE privileges SET json = json_set(json, '$.fBooleanProperties[1]', json('true'))"
                       " WHERE user_id = ?1 AND json_extract(json, '$.fIntegerProperties[2]') = ?2"),
        {id, qint64(server::ParametersTag)});
    // The log-on comes after the privilege is changed, so the rights read at that moment are
    // already the read-only ones.
    LogIn(QStringLiteral("podglad"), QStringLiteral("Podglad1"));
    PutParameterRows({{1, "A", 0}, {2, "B", 1}});
    Run("actParams");
    EXPECT_EQ(Shape(), QStringLiteral("A(B)"));
    // The same rows give {"B"} for the user of the first test, so the empty list comes from the
    // rights and not from the tree.
    EXPECT_EQ(Editable(), QStringList());
}

TEST_F(ParametersList, TheSearchShowsItsMatchesUnderTheirGroupsAndEdytujIgnoresHiddenRows)
{
    LogIn();
    // Two groups: "mifare" matches two of the three entries under "Karty" and none under the other
    // group, so a search has both rows and a whole group to hide.
    PutParameterRows({{1, "Parametry ogólne", 0},
                      {243, "Formaty dat", 1},
                      {2, "Karty", 0},
                      {301, "Wydruk legitymacji MIFARE", 2},
                      {302, "Czytniki MIFARE", 2},
                      {303, "Numeracja kart", 2}});
    Run("actParams");
    TframeLPCTreeViewWithSearch &frame = *Settings()->SearchFrame();
    const QTreeView &tree = *frame.Tree();
    // The rows a clerk sees: each shown row with its shown children, collapsed ones counted too.
    const std::function<QString(const QModelIndex &)> seen = [&](const QModelIndex &aParent) {
        QStringList entries;
        for (int row = 0; row < Model().rowCount(aParent); ++row) {
            // A hidden row is skipped together with its children, which cannot be seen without it.
            if (tree.isRowHidden(row, aParent))
                continue;
            const QModelIndex node = Model().index(row, 0, aParent);
            // A collapsed group yields its bare name, so matches left folded away inside it would
            // fail the comparison.
            const QString children = tree.isExpanded(node) ? seen(node) : QString();
            entries.append(Model().Text(node, 0) + (children.isEmpty() ? QString() : u'(' + children + u')'));
        }
        return entries.join(u' ');
    };
    // Return is what starts the search, just as for a clerk typing.
    const auto search = [&](const QString &aText) {
        frame.SearchEdit()->setText(aText);
        QTest::keyClick(frame.SearchEdit(), Qt::Key_Return);
    };
    // The focus starts on an entry that the next search hides, so it has to move to a match.
    frame.FocusRow(Model().index(0, 0, Model().index(0, 0)));
    ASSERT_TRUE(Settings()->FrameBase->tbtnEdit->isEnabled()) << "Formaty dat";

    search(QStringLiteral("mifare"));
    // The search ignores case, and "Numeracja kart" is hidden although its group is shown.
    EXPECT_EQ(seen(QModelIndex()), QStringLiteral("Karty(Wydruk legitymacji MIFARE Czytniki MIFARE)"));
    EXPECT_EQ(Model().Text(frame.FocusedRow(), 0), QStringLiteral("Wydruk legitymacji MIFARE")) << "the first match";
    EXPECT_TRUE(Settings()->FrameBase->tbtnEdit->isEnabled());
    // The group row counts too: "Karty" and its two matches make 3.
    EXPECT_EQ(frame.CountPanel()->text(), QStringLiteral("Rekordów: 3"));

    // A group's own name: the group alone, which is not edited from the list.
    search(QStringLiteral("Karty"));
    EXPECT_EQ(seen(QModelIndex()), QStringLiteral("Karty"));
    EXPECT_FALSE(Settings()->FrameBase->tbtnEdit->isEnabled());

    // No match: no row is left chosen behind the empty tree, so "Edytuj" opens nothing.
    search(QStringLiteral("nie ma takiego"));
    EXPECT_EQ(seen(QModelIndex()), QString());
    EXPECT_FALSE(frame.FocusedRow().isValid());
    EXPECT_FALSE(Settings()->FrameBase->tbtnEdit->isEnabled());
    Messages.Errors.clear();
    // Should an editor open after all, this step cancels it, so Finished reports it.
    TNextWizard next({[&]() { next.Wizard()->CancelOrCloseButton()->click(); }});
    Settings()->FrameBase->tbtnEdit->click();
    EXPECT_FALSE(next.Finished()) << "no editor opened";
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(QLatin1Char('|')).toStdString();

    // The navigation buttons walk the shown rows only.
    search(QStringLiteral("dat"));
    // "Formaty dat" is the only match and the last row shown; the rows of "Karty" after it are
    // hidden, so neither NextItem nor LastItem may reach them.
    EXPECT_EQ(Model().Text(frame.FocusedRow(), 0), QStringLiteral("Formaty dat"));
    frame.NextItem();
    EXPECT_EQ(Model().Text(frame.FocusedRow(), 0), QStringLiteral("Formaty dat")) << "nothing shown further";
    frame.LastItem();
    EXPECT_EQ(Model().Text(frame.FocusedRow(), 0), QStringLiteral("Formaty dat"));

    // An empty search brings all the rows back, with both groups expanded.
    search(QString());
    EXPECT_EQ(seen(QModelIndex()), QStringLiteral("Parametry ogólne(Formaty dat) Karty(Wydruk legitymacji MIFARE "
                                                  "Czytniki MIFARE Numeracja kart)"));
    frame.FirstItem();
    EXPECT_EQ(Model().Text(frame.FocusedRow(), 0), QStringLiteral("Parametry ogólne"));
}

} // namespace
