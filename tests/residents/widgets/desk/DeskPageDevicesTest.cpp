// The desk page's device list and device groups against the project's server: columns, filters,
// column widths over a saved layout, an edited record staying the current row
// (build/screenshots/device-list.png).
#include "tests/residents/widgets/desk/DeskPageFixture.h"

#include "companies/model/BusPCCityCard.h"
#include "companies/model/BusPCGroup.h"
#include "companies/widgets/DBClassesBusPCHelper.h"
#include "platform/dataset/DataSet.h"
#include "server/methods/Devices.h"
#include "server/methods/Privileges.h"
#include "tests/support/OnModal.h"
#include "tests/support/Screenshot.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/lists/DBGridEx.h"
#include "ui/lists/FilterTreeView.h"
#include "ui/lists/FramePagination.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItem>

TEST_F(DeskPage, TheDeviceListAndTheDeviceGroups)
{
    server::grantPrivileges(Harness.Server().database(), Harness.UserId(),
                            {server::DevicesTag, server::DeviceGroupsTag});
    Show("actBusPC");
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
    Harness.Server().database().query(QStringLiteral("UPDATE bus_pc_web_users SET activated = 1,"
                                                     " valid_from = 1765843200000, valid_to = 1797379200000"
                                                     " WHERE user_id IN (SELECT HTTPUser_ID FROM bus_pcs"
                                                     " WHERE HTTPUser_ID > 0 ORDER BY BusPCSN LIMIT 3)"));
    Page->Pager()->DoDataSetRequery();
    QApplication::processEvents();
    int activated = -1;
    for (int column = 0; column < Grid().Model().columnCount(); ++column)
        if (Grid().Model().ColumnFieldName(column) == u"Activated")
            activated = column;
    ASSERT_GE(activated, 0);
    QStringList shown;
    for (int row = 0; row < Rows(); ++row)
        shown << Grid().Model().index(row, activated).data().toString();
    EXPECT_EQ(shown.count(QStringLiteral("tak")), 3);
    EXPECT_EQ(shown.count(QStringLiteral("nie")), Rows() - 3) << shown.join(u',').toStdString();
    EXPECT_EQ(Grid().Model().index(0, activated).data(Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignHCenter | Qt::AlignVCenter));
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
    Show("actBusPCGroup");
    Show("actBusPC");
    QApplication::processEvents();
    expectNothingCut("opened again over a saved layout");

    TFilterTreeView &tree = *Grid().FilterTree();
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
        ASSERT_GE(Rows(), 3);
        // Sorted by a header click, as a clerk finds the record to change.
        ASSERT_TRUE(Grid().CustomSort);
        Grid().CustomSort(1);
        QApplication::processEvents();
        Grid().DataSet()->SetRecNo(3);
        QApplication::processEvents();
        const int id = FirstId();
        TOnModal<TfrmBaseEditor> edit([&](TfrmBaseEditor &aWindow) {
            aWindow.findChild<QPlainTextEdit *>(QStringLiteral("memDesc"))->setPlainText(QStringLiteral("po zmianie"));
            aWindow.findChild<QPushButton *>(QStringLiteral("bitbtnSave"))->click();
        });
        List().tbtnEdit->click();
        QApplication::processEvents();
        ASSERT_TRUE(edit.Ran);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = ?1 AND Description = 'po zmianie'")
                             .arg(QLatin1String(list.table)),
                         {id}),
                  1);
        // The cursor and the table's current row are on the edited record (sorted by the changed
        // text it may stand elsewhere now).
        EXPECT_EQ(FirstId(), id);
        EXPECT_GT(Grid().DataSet()->RecNo(), 1);
        EXPECT_EQ(Grid().Grid()->currentIndex().row(), Grid().DataSet()->RecNo() - 1);
        const QModelIndexList highlighted = Grid().Grid()->selectionModel()->selectedIndexes();
        EXPECT_FALSE(highlighted.isEmpty());
        for (const QModelIndex &cell : highlighted)
            EXPECT_EQ(cell.row(), Grid().DataSet()->RecNo() - 1);
    }
    Screens().RegisterEditor(TBusPCCityCard::StaticClass().QualifiedName(), {});
    Screens().RegisterEditor(TBusPCGroup::StaticClass().QualifiedName(), {});
    EXPECT_TRUE(Answers.Errors.isEmpty()) << Answers.Errors.join(u'\n').toStdString();
}
