// The desk page's other lists against the project's server: the views without their rows yet, the
// reduction numbering, the companies, the commercial reductions' delete, the person groups and
// their types with the group filter tree (build/screenshots/person-groups.png).
#include "tests/residents/widgets/desk/DeskPageFixture.h"

#include "cards/model/FarePriceReductionNumbering.h"
#include "cards/widgets/TFarePriceReductionNumberingEditorFrame.h"
#include "companies/widgets/CompanyFrame.h"
#include "platform/dataset/DataSet.h"
#include "server/methods/FareReductions.h"
#include "server/methods/Privileges.h"
#include "tests/support/Screenshot.h"
#include "ui/lists/FilterTreeView.h"
#include "ui/lists/FramePagination.h"
#include "ui/lists/LPCTreeViewWithSearchFrame.h"

#include <QApplication>
#include <QDir>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidgetItem>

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
        const TSeamGuard<TAssignReductionsWizard> wizard(
            &SetAssignReductionsWizard,
            [&opened](TFarePriceReductionNumbering &aNumbering, int ATop, int ALeft, const TVariantArray &) {
                opened << ATop << ALeft << (aNumbering.dmMain() != nullptr);
                return true;
            });
        // The list is empty here, so its record toolbar is off: the button's signal stands for the click.
        emit List().tbtnCustom1->clicked();
        EXPECT_EQ(opened, (QList<int>{0, 0, 1}));
    }

    EXPECT_FALSE(Show("actReductionSort"));
    EXPECT_EQ(Page->Sheets()->currentWidget()->objectName(), QStringLiteral("tsReductionNumbering"));
    // The card order of today in its docked editor.
    const auto *numbering = Page->findChild<TframeFarePriceReductionNumberingEditor *>();
    ASSERT_NE(numbering, nullptr);
    ASSERT_NE(numbering->Numbering(), nullptr);
    EXPECT_EQ(numbering->Numbering()->OrderType(), otCard);
    EXPECT_FALSE(Page->Pager()->isVisible());
    server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::CompaniesTag});
    EXPECT_TRUE(Show("actCompany"));
    EXPECT_EQ(Page->Sheets()->currentWidget()->objectName(), QStringLiteral("tsCompany"));
    // The partner firms in their tree, the pager below them.
    const auto *companies = Page->findChild<TframeCompany *>();
    ASSERT_NE(companies, nullptr);
    EXPECT_EQ(companies->Caption(), "Firmy");
    EXPECT_EQ(companies->KindOfCompany(), 19);
    EXPECT_GT(companies->TreeFrame()->Model().rowCount(), 0);
    EXPECT_EQ(Page->Pager()->parentWidget()->objectName(), "tsCompany");
    EXPECT_FALSE(Show("actUnknown"));
}

// The commercial reductions offer their delete only for a reduction nobody holds (the server's
// check, one request per row); "Usuń pozycję" with "Tak" deletes it on the server.
TEST_F(DeskPage, ACommercialReductionIsDeletedOnlyWhileNobodyHoldsIt)
{
    server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::ReductionsTag});
    Harness.Server().database().query(
        QStringLiteral("INSERT INTO fare_price_reductions (name, valid_from, group_id, reduction_number)"
                       " VALUES ('Ulga próbna', '2020-01-01 00:00:00.000', 5, 40)"));
    Show("actReduction");
    ASSERT_GE(Rows(), 2);
    const int held = Grid().DataSet()->FieldByName(QStringLiteral("ID")).AsInteger();
    Grid().DataSet()->Next();
    const int free = Grid().DataSet()->FieldByName(QStringLiteral("ID")).AsInteger();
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
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Id);
        ASSERT_TRUE(Grid().LocateById(row.Id));
        List().RefreshToolButtons();
        EXPECT_EQ(List().tbtnDelete->isEnabled(), row.Offered);
    }
    Answers.Answers = {true};
    List().tbtnDelete->click();
    EXPECT_TRUE(Answers.Errors.isEmpty()) << Answers.Errors.join(u'|').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM fare_price_reductions WHERE id = ?1"), {free}), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM fare_price_reductions WHERE id = ?1"), {held}), 1);
}

TEST_F(DeskPage, TheGroupViewsReadTheServersGroupsAndTypesWithTheGroupFilterTree)
{
    Show("actPersonGroup");
    EXPECT_EQ(Page->Sheets()->currentWidget()->objectName(), QStringLiteral("tsGlossaryBase"));
    EXPECT_EQ(Rows(), Scalar(QStringLiteral("SELECT COUNT(*) FROM person_groups")));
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
    const QList<QTreeWidgetItem *> entries = tree.findItems(QStringLiteral("Grupy ulgowe"), Qt::MatchRecursive);
    ASSERT_EQ(entries.size(), 1);
    tree.scrollToItem(entries.first());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(entries.first()).center());
    QApplication::processEvents();
    EXPECT_EQ(Rows(), Scalar(QStringLiteral("SELECT COUNT(*) FROM person_groups g JOIN person_group_types t"
                                            " ON t.ID = g.GroupType_ID WHERE t.Name = 'Grupy ulgowe'")));
    EXPECT_EQ(Page->Pager()->RecordCount(), Rows());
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
    EXPECT_TRUE(Answers.Errors.isEmpty()) << Answers.Errors.join(u'\n').toStdString();
}
