// The base of the parameter editors against the project's server: the report columns of a set
// read and written back, saving with and without them, a refused save.
#include "core/lpc/SmsApisParameters.h"
#include "tests/shell/params/ParameterSetFixture.h"
#include "tests/shell/params/editors/TestParameterEditor.h"

#include <QCheckBox>

namespace {

class ParameterEditorBase : public TParameterSetFixture
{
protected:
    // The gateway set, with a column item when aColumns is given.
    void Load(const std::optional<QString> &aColumns)
    {
        QList<TItem> items{{"string", 101, "global_Sender", QStringLiteral("Gmina Demo")}};
        if (aColumns)
            items.append({"string", 900, "ReportColumns", *aColumns});
        // Puts the items on the server and loads them into Set, so editor and server start from
        // the same values.
        PutAndLoad(Set, items);
        // Forgets the requests made so far, so that Saves() counts only what the editor under test
        // sends.
        Harness.ClearJournal();
        Editor.AddParameters(&Set);
        Editor.PrepareGUI();
    }
    int Saves() const { return int(Requests(QStringLiteral("SetLPCParameter")).size()); }
    // The columns as the server now holds them, read as a new editor would.
    QStringList StoredColumns()
    {
        TSmsApisParameters stored;
        // Without clearing the cache the load could be answered by the program's own copy rather
        // than by the server.
        ClearLPCParameterCache();
        LoadLPCParameters(stored);
        TframeTestLPCParameterEditor reader;
        reader.AddParameters(&stored);
        reader.PrepareGUI();
        return reader.VisibleColumns();
    }

    // Declared before Editor, which is given its address: members are destroyed in reverse order,
    // so the set outlives the editor.
    TSmsApisParameters Set;
    TframeTestLPCParameterEditor Editor;
};

TEST_F(ParameterEditorBase, TheColumnsAreReadAndWrittenBack)
{
    // One column per line. The line break after the last one must not produce a fourth, empty
    // column.
    Load(QStringLiteral("NAZWISKO\r\nIMIE\r\nPESEL\r\n"));
    EXPECT_TRUE(Editor.HasReportColumns());
    EXPECT_EQ(Editor.VisibleColumns(), QStringList({"NAZWISKO", "IMIE", "PESEL"}));
    // Drops IMIE and swaps the other two, so both the selection and its order have to survive the
    // save.
    Editor.SetVisibleColumns({QStringLiteral("PESEL"), QStringLiteral("NAZWISKO")});
    ASSERT_TRUE(Editor.SaveParameters(&Set, true));
    EXPECT_EQ(Saves(), 1);
    // A successful save leaves no cached copy of the set, so the next reader has to fetch the new
    // one.
    EXPECT_EQ(FindLPCParameter(TSmsApisParameters::ID), nullptr);
    EXPECT_EQ(StoredColumns(), QStringList({"PESEL", "NAZWISKO"}));
}

TEST_F(ParameterEditorBase, EveryColumnStaysEveryColumn)
{
    Load(QStringLiteral("SHOW_ALL"));
    // The mark for all columns stays a single entry and is not expanded into names. It has to be
    // written back as the same text, with no line break added.
    EXPECT_EQ(Editor.VisibleColumns(), QStringList{"SHOW_ALL"});
    Editor.GetValuesFromInterface();
    ASSERT_TRUE(Editor.SaveParameters(&Set, true));
    TSmsApisParameters stored;
    ClearLPCParameterCache();
    LoadLPCParameters(stored);
    EXPECT_EQ(stored.GetStringParamByName(QStringLiteral("ReportColumns")).Value(), "SHOW_ALL");
}

TEST_F(ParameterEditorBase, NoColumnToShowIsRefusedOnlyWhenColumnsAreUsed)
{
    Load(QStringLiteral("NAZWISKO\r\n"));
    Editor.SetVisibleColumns({});
    // The second argument tells whether the report columns are in use. With true an empty list
    // stops the save with a message before any request; with false the same empty list is stored.
    EXPECT_FALSE(Editor.SaveParameters(&Set, true));
    EXPECT_EQ(Messages.Information, QStringList{"Brak kolumn do wyświetlenia."});
    EXPECT_EQ(Saves(), 0);
    EXPECT_TRUE(Editor.SaveParameters(&Set, false));
    EXPECT_EQ(Saves(), 1);
    EXPECT_TRUE(StoredColumns().isEmpty());
}

// A set without the column item: no warning, the item is not added, the set is stored.
TEST_F(ParameterEditorBase, ASetWithoutColumnsIsStoredAsItIs)
{
    Load(std::nullopt);
    EXPECT_FALSE(Editor.HasReportColumns());
    // The text of the whole set is compared, so an item added by the save would show even if
    // nothing else changed.
    const QString before = Set.GetXML();
    EXPECT_TRUE(Editor.SaveParameters(&Set, true));
    EXPECT_TRUE(Messages.Information.isEmpty());
    EXPECT_EQ(Saves(), 1);
    TSmsApisParameters stored;
    ClearLPCParameterCache();
    LoadLPCParameters(stored);
    EXPECT_EQ(stored.GetXML(), before);
    EXPECT_TRUE(Editor.Validate());
}

TEST_F(ParameterEditorBase, ARefusedSaveIsReported)
{
    Load(std::nullopt);
    server::Fault refusal;
    refusal.pathContains = "SetLPCParameter";
    refusal.status = 200;
    // The request itself succeeds with status 200; only the 0 in the body says that the set was
    // not stored.
    refusal.body = R"({"result":[0]})";
    Harness.AddFault(refusal);
    EXPECT_FALSE(Editor.SaveParameters(&Set, false));
    EXPECT_EQ(Messages.Errors, QStringList{"Nieudana próba zapisu!"});
}

TEST_F(ParameterEditorBase, TheCheckBoxesOfOnePanelChangeTogetherButTheColumnSwitch)
{
    auto *panel = new QWidget(&Editor);
    auto *other = new QWidget(&Editor);
    auto *first = new QCheckBox(panel);
    auto *second = new QCheckBox(panel);
    auto *columns = new QCheckBox(panel);
    // The column switch is left out by its object name, although it sits on the same panel.
    columns->setObjectName(QStringLiteral("chkUseColumnVisible"));
    // On a different panel of the same editor, so it shows that the change stays within the given
    // parent.
    auto *elsewhere = new QCheckBox(other);
    Editor.ChangeCheckBoxesStateOnParent(panel, true);
    EXPECT_TRUE(first->isChecked());
    EXPECT_TRUE(second->isChecked());
    EXPECT_FALSE(columns->isChecked());
    EXPECT_FALSE(elsewhere->isChecked());
    Editor.ChangeCheckBoxesStateOnParent(panel, false);
    EXPECT_FALSE(first->isChecked());
}

} // namespace
