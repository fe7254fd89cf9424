// The item models of subsystem 2 under Qt's model checker.
#include "ui/models/VQControlUtils.h"
#include "ui/models/VQMessageListModel.h"

#include <QAbstractItemModelTester>
#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace {

TEST(VQMessageListModel, RowsFollowAddInsertRemoveAndClear)
{
    // The model gets its icons from this function by message type, so the test can supply plain
    // coloured squares.
    TVQMessageListModel model([](TVQMessageType aType) {
        QPixmap pixmap(16, 16);
        pixmap.fill(aType == vqmtError ? Qt::red : Qt::blue);
        return QIcon(pixmap);
    });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    int tag = 0;
    model.Add({vqmtWarning, QStringLiteral("pierwszy"), &tag});
    model.Insert(0, {vqmtError, QStringLiteral("zero"), nullptr});
    // Position 99 lies past the end, so the message is appended as row 2.
    model.Insert(99, {vqmtTips, QStringLiteral("ostatni"), &tag});
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.index(0, 0).data().toString(), "zero");
    EXPECT_EQ(model.index(2, 0).data().toString(), "ostatni");
    EXPECT_FALSE(model.index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Komunikat");
    EXPECT_EQ(model.Count(vqmtWarning), 1);
    // Removes by tag, not by row: "pierwszy" and "ostatni" share &tag and both go, while "zero"
    // with its null tag stays.
    model.Remove(&tag);
    EXPECT_EQ(model.rowCount(), 1);
    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(ListViewSortOrderItem, SortsByTheChosenColumnIgnoringCaseAndTurnsRoundForDesc)
{
    QStandardItemModel source;
    for (const auto &[caption, sub] : {std::pair{"beta", "2"}, std::pair{"Alfa", "3"}, std::pair{"gamma", "1"}})
        source.appendRow({new QStandardItem(QString::fromUtf8(caption)), new QStandardItem(QString::fromUtf8(sub))});
    TListViewSortOrderItem order;
    order.setSourceModel(&source);
    QAbstractItemModelTester tester(&order, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto captions = [&]() {
        QStringList list;
        for (int row = 0; row < order.rowCount(); ++row)
            list << order.index(row, 0).data().toString();
        return list;
    };
    EXPECT_EQ(captions(), QStringList({"Alfa", "beta", "gamma"}));
    order.SetDesc(true);
    EXPECT_EQ(captions(), QStringList({"gamma", "beta", "Alfa"}));
    // Descending order is switched off first, so the equal result below comes from column 1 alone:
    // gamma 1, beta 2, Alfa 3.
    order.SetDesc(false);
    order.SetColumn(1);
    EXPECT_EQ(captions(), QStringList({"gamma", "beta", "Alfa"}));
    // The function takes row numbers of the source model, not of the sorted one. By length Alfa
    // and beta tie at 4, so the check looks at gamma alone, which has 5.
    order.SetOnCompare(
        [&](int aRow1, int aRow2) { return source.item(aRow1)->text().size() - source.item(aRow2)->text().size(); });
    EXPECT_EQ(captions().last(), "gamma");
    // The new row has 2 letters and moves to the front without a further call: the order follows
    // changes of the source.
    source.appendRow({new QStandardItem(QStringLiteral("ab")), new QStandardItem(QStringLiteral("0"))});
    EXPECT_EQ(captions().first(), "ab");
}

} // namespace
