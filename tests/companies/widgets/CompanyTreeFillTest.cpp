// How the companies page reads its column texts, builds its tree from a page of rows and writes
// the filter of its filter tree, over small in-memory data sets.
#include "companies/widgets/CompanyPagination.h"
#include "companies/widgets/CompanyTreeFill.h"
#include "platform/dataset/DataSet.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace {

// Checks the parts beneath the companies page on their own: reading column texts, joining the
// filter entries, building the tree from rows and comparing texts for sorting. The tree test fills
// an in-memory data set with CompanyRows, hands the same columns to the model and to the fill, and
// reads the nodes back through Row. The current time is passed in as a fixed number, so suspension
// does not depend on the day the tests run.
TEST(CompanyColumnsText, EachTextGivesItsDescription)
{
    // After the caption the segments are width, an unused second one, alignment, sort flag and
    // sort type. "INumber=Numer|75||R||I" gives width 75, right alignment, no sort and type 1.
    // Missing or empty segments fall back to width 100, left, 0 and 0.
    const struct
    {
        const char *Spec;
        const char *Field;
        const char *Caption;
        int Width;
        Qt::Alignment Alignment;
        int Sorted;
        int SortType;
    } cases[] = {
        {"Place=Miejscowość|200", "Place", "Miejscowość", 200, Qt::AlignLeft, 0, 0},
        {"INumber=Numer|75||R||I", "INumber", "Numer", 75, Qt::AlignRight, 0, 1},
        {"Fax=Faks", "Fax", "Faks", 100, Qt::AlignLeft, 0, 0},
        {"Name=Nazwa|250||L|1", "Name", "Nazwa", 250, Qt::AlignLeft, 1, 0},
        {"X=Iks|abc||C|2|F", "X", "Iks", 100, Qt::AlignHCenter, 2, 2}, // a width that is no number
        {"Y=Igrek||", "Y", "Igrek", 100, Qt::AlignLeft, 0, 0},         // an empty width
    };
    for (const auto &entry : cases) {
        const TColumnInfo info = CompanyColumnInfo(QString::fromUtf8(entry.Spec));
        EXPECT_EQ(info.FieldName, entry.Field) << entry.Spec;
        EXPECT_EQ(info.Caption, QString::fromUtf8(entry.Caption)) << entry.Spec;
        EXPECT_EQ(info.Width, entry.Width) << entry.Spec;
        EXPECT_EQ(info.Alignment, entry.Alignment) << entry.Spec;
        EXPECT_EQ(info.Sorted, entry.Sorted) << entry.Spec;
        EXPECT_EQ(info.SortType, entry.SortType) << entry.Spec;
        EXPECT_FALSE(info.Hide);
    }
    const TArrayOfColumnInfo twoSorted = CompanyColumns({"Place=Miejscowość|200||L|1", "Name=Nazwa|250||L|1"});
    EXPECT_EQ(twoSorted.at(0).Sorted, 1);
    EXPECT_EQ(twoSorted.at(1).Sorted, 0) << "only the first column with a sort segment sorts";
    // A sort segment that sets no flag still takes the sort from the columns after it.
    EXPECT_EQ(CompanyColumns({"A=a|1||L|x", "B=b|1||L|1"}).at(1).Sorted, 0);
    EXPECT_EQ(CompanyTypeColumnSpecs(11).last(), "SKPAddress=Adres stacji kontroli");
    EXPECT_EQ(CompanyTypeColumnSpecs(10).size(), 13);
    // Fixes both the place and the order of these three columns: entries 4, 5 and 6, counted from
    // 0.
    EXPECT_EQ(OSKColumnSpecs().mid(4, 3),
              QStringList({"DocumentNumber=Numer ewid.", "DocNumberStartDate=Dodanie do ewid.",
                           "DocNumberEndDate=Skreślenie z ewid."}));
}

TEST(CompanyFilterText, SelectedEntriesJoinedByGroup)
{
    // An entry is its group, its text and whether it is selected. Selected texts of group 1 are
    // joined with "or", those of group 0 with "and", and the groups with "and". Each text gets its
    // own brackets, so an "or" inside it stays contained.
    const QString all = "((CompanyReg_ID = 5) or (CompanyReg_ID is null)) and (Deleted = 0)";
    EXPECT_EQ(TreeCompanyFilterText({{0, all, false}, {1, "a", false}}), "");
    EXPECT_EQ(TreeCompanyFilterText({{0, all, true}, {1, "a", false}}), "((" + all + "))");
    EXPECT_EQ(TreeCompanyFilterText({{0, "x", false}, {1, "a", true}, {1, "b", true}}), "((a) or (b))");
    // "c" is listed last but belongs to group 0, so it is written first: the order follows the
    // groups and not the list.
    EXPECT_EQ(TreeCompanyFilterText({{0, "x", false}, {1, "a", true}, {1, "b", true}, {0, "c", true}}),
              "((c)) and ((a) or (b))");
    EXPECT_EQ(TreeCompanyFilterText({{0, "", true}, {0, "d", true}}), "((1=1) and (d))")
        << "the first node without a text stands for every row";
    EXPECT_EQ(TreeCompanyFilterText({{0, "x", false}, {2, "", true}}), "") << "further down it stands for nothing";
}

// One row of the in-memory data. Dates are day numbers, and 0 leaves the field null, so an
// open-ended suspension is one with just a start.
struct TCompanyRow
{
    int Id;
    int Parent; // 0: none
    int Master; // 0: none
    int Hierarchy;
    QString Name;
    QString Number;
    double SuspendedFrom = 0;
    double SuspendedTo = 0;
    bool Deleted = false;
};

// The fields have to be defined before the data set is created. Rows keep the order given, which
// lets a test list a desk before its branch.
void CompanyRows(TClientDataSet &aData, const QList<TCompanyRow> &aRows)
{
    TFieldDefs &defs = aData.FieldDefs();
    defs.Add(QStringLiteral("ID"), TFieldType::ftInteger);
    defs.Add(QStringLiteral("Parent_ID"), TFieldType::ftInteger);
    defs.Add(QStringLiteral("CompanyMaster_ID"), TFieldType::ftInteger);
    defs.Add(QStringLiteral("CompanyHierarchy_ID"), TFieldType::ftInteger);
    defs.Add(QStringLiteral("Deleted"), TFieldType::ftBoolean);
    defs.Add(QStringLiteral("Name"), TFieldType::ftString, 100);
    defs.Add(QStringLiteral("INumber"), TFieldType::ftString, 20);
    defs.Add(QStringLiteral("SuspendedDateFrom"), TFieldType::ftDateTime);
    defs.Add(QStringLiteral("SuspendedDateTo"), TFieldType::ftDateTime);
    aData.CreateDataSet();
    for (const TCompanyRow &row : aRows) {
        aData.Append();
        aData.FieldByName("ID").SetAsInteger(row.Id);
        // A missing parent is left null instead of being written as 0, and the master company is
        // treated alike.
        if (row.Parent)
            aData.FieldByName("Parent_ID").SetAsInteger(row.Parent);
        if (row.Master)
            aData.FieldByName("CompanyMaster_ID").SetAsInteger(row.Master);
        aData.FieldByName("CompanyHierarchy_ID").SetAsInteger(row.Hierarchy);
        aData.FieldByName("Deleted").SetAsBoolean(row.Deleted);
        aData.FieldByName("Name").SetAsString(row.Name);
        aData.FieldByName("INumber").SetAsString(row.Number);
        if (row.SuspendedFrom > 0)
            aData.FieldByName("SuspendedDateFrom").SetAsDateTime(TDateTime(row.SuspendedFrom));
        if (row.SuspendedTo > 0)
            aData.FieldByName("SuspendedDateTo").SetAsDateTime(TDateTime(row.SuspendedTo));
        aData.Post();
    }
}

// The index must be valid, since the node is dereferenced unchecked, and a node of another class
// raises an exception. The reference points into the model, so do not keep it across a refill.
const TUserNodeData &Row(const TTreeModel &aModel, const QModelIndex &aIndex)
{
    return dynamic_cast<const TUserNodeData &>(*aModel.NodeData(aIndex));
}

TEST(CompanyTreeFill, BranchesFindTheirParentsAndTheRestIsLeftOut)
{
    // The unit is a day: now - 1 is the same time yesterday and now + 1 the same time tomorrow.
    const double now = 46000.5;
    TClientDataSet data;
    CompanyRows(data, {
                          {1, 0, 0, 1, "Firma A", "7", now - 1, 0}, // suspended since yesterday
                          {12, 11, 0, 3, "Kasa A1", "0"},           // listed before its branch
                          {11, 1, 0, 2, "Oddział A", "0"},
                          {2, 0, 0, 1, "Firma B\nnowa", "8", now + 1, 0}, // suspended from tomorrow
                          {3, 0, 1, 1, "Wersja A", "9"},                  // tied to a master company
                          {21, 99, 0, 2, "Oddział bez firmy", "0"},       // its firm is on another page
                          {4, 0, 0, 1, "Firma C", "10", now - 2, now - 1, true},
                      });
    TTreeModel model;
    // Attached before the first fill, so that it watches the model while rows are inserted and
    // later replaced.
    QAbstractItemModelTester tester(&model);
    const TArrayOfColumnInfo columns = CompanyColumns({"Name=Nazwa|250||L|1", "INumber=Numer|75||R||I"});
    model.SetColumns(columns);
    const TCompanyTreeFill fill = FillCompanyTree(model, data, columns, TDateTime(now));
    // The seven rows split into five nodes (1, 2, 4, 11 and 12), one orphan (21) and row 3, which
    // is skipped for its master company and not counted as an orphan.
    EXPECT_EQ(fill.Orphans, 1);
    EXPECT_EQ(fill.Nodes, 5);
    ASSERT_EQ(model.rowCount(), 3);
    const QModelIndex a = model.index(0, 0);
    // Suspended since yesterday with no end date, so it still holds. Row 2 starts tomorrow and row
    // 4 ended yesterday, so neither is suspended now.
    EXPECT_TRUE(Row(model, a).Suspended);
    EXPECT_FALSE(Row(model, model.index(1, 0)).Suspended);
    EXPECT_FALSE(Row(model, model.index(2, 0)).Suspended) << "a suspension that ended";
    EXPECT_TRUE(Row(model, model.index(2, 0)).Deleted());
    EXPECT_EQ(Row(model, model.index(1, 0)).Data.at(0), "Firma B nowa") << "line feeds of text columns go";
    EXPECT_EQ(Row(model, a).Data.at(1), "7");
    ASSERT_EQ(model.rowCount(a), 1);
    const QModelIndex branch = model.index(0, 0, a);
    EXPECT_EQ(Row(model, branch).ID, 11);
    EXPECT_EQ(Row(model, branch).Parent_ID, 1);
    // The data set holds "0" here, so the blank comes from the fill and not from a missing value.
    EXPECT_EQ(Row(model, branch).Data.at(1), "") << "a branch's 0 stays empty";
    ASSERT_EQ(model.rowCount(branch), 1);
    const TUserNodeData &desk = Row(model, model.index(0, 0, branch));
    EXPECT_EQ(desk.ID, 12);
    // The data set says 11 for this desk, yet the node carries 1, the firm above the branch. Its
    // place under node 11 comes from the tree, so the two must not be mixed up.
    EXPECT_EQ(desk.Parent_ID, 1) << "found in the second pass: its parent's Parent_ID";
    EXPECT_EQ(desk.CompanyHierarchy_ID, 3);
    EXPECT_FALSE(model.FindId(3).isValid());
    EXPECT_FALSE(model.FindId(21).isValid());

    // A second fill replaces the first.
    EXPECT_EQ(FillCompanyTree(model, data, columns, TDateTime(now)).Nodes, 5);
    EXPECT_EQ(model.rowCount(), 3);
}

TEST(CompanyTreeFill, TextsCompareByTheirColumnsSortType)
{
    // Type 1 compares as numbers, so 9 comes before 10. Type 0 compares as text, where "9" follows
    // the "1" of "10".
    EXPECT_LT(CompareCompanyTexts("9", "10", 1), 0);
    EXPECT_GT(CompareCompanyTexts("9", "10", 0), 0);
    EXPECT_EQ(CompareCompanyTexts("abc", "0", 1), 0) << "a non-number counts as 0";
    // As text "2.5" would come after "10.25", so type 2 must read the decimals as numbers.
    EXPECT_LT(CompareCompanyTexts("2.5", "10.25", 2), 0);
    // Case is ignored for Polish letters too, not just for plain Latin ones.
    EXPECT_EQ(CompareCompanyTexts("ŁÓDŹ", "łódź", 0), 0);
}

} // namespace
