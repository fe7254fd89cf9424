// The reductions' persistence against the project's server over real sockets: the lists' filter
// tree (its groups from the server, "aktualne" as a 'yyyymmdd' date the server's lists read), the
// free numbers of a group, the page text and the pages and counts the server computes, and the
// save of a reduction with its versions in one body (a version marked deleted travels and is
// removed; a refused save leaves the reduction's id as it was).
#include "cards/model/DBClassesFarePriceReduction.h"
#include "cards/model/FarePriceReduction.h"
#include "cards/widgets/FarePriceReductionPagination.h"
#include "core/app/ProgramSeams.h"
#include "core/objects/Filter.h"
#include "core/objects/FilterList.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/seam/Seam.h"
#include "server/methods/CardOffice.h"
#include "server/methods/FareReductions.h"
#include "server/methods/Privileges.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Holds the program's clock at one morning, 13 December 2026, so that what counts as current never
// depends on the day the tests run. The fixture below installs this clock, stores groups and a
// rounding method, and gives the user only the statutory privilege. Tests then save reductions,
// build filters from the tree and pass those texts on to the server's page and count calls. The
// journal of requests shows what was sent, and SQL on the server's tables shows what was kept.
class TFixedDay final : public TClock
{
public:
    TDateTime Now() const override { return TDateTime::EncodeDateTime(2026, 12, 13, 9, 15, 0, 0); }
};

// Takes one level only; tests go down the tree by calling it on the children of an entry.
QStringList Captions(const TFilterList &aList)
{
    QStringList captions;
    for (const auto &entry : aList)
        captions.append(entry->Caption);
    return captions;
}

// Adds short ways to build, save and list reductions to the server fixture. Building and saving
// are separate steps, so a test can change a reduction or make it invalid before it is written.
class ReductionLists : public TServerGlobalsFixture
{
protected:
    ReductionLists()
    {
        InstallServerSeams(FSeams, [] {});
        // The clock is passed by address and lives in this fixture, so it must be taken out again
        // before the fixture goes.
        SetClock(&FDay);
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::StatutoryReductionsTag});
        // Group 3 is not stored, although the tree tests ask for it.
        server::putFarePriceReductionGroup(Harness.Server(), 1, QStringLiteral("Ulgi ustawowe"));
        server::putFarePriceReductionGroup(Harness.Server(), 2, QStringLiteral("Ulgi gminne"));
        server::putFarePriceReductionGroup(Harness.Server(), 5, QStringLiteral("Ulgi komercyjne"));
        server::putFarePriceReductionGroup(Harness.Server(), 12, QStringLiteral("Ulgi dodatkowe"));
        server::putReductionRoundMethod(Harness.Server(), 2, QStringLiteral("Do 5 gr"), QStringLiteral("5 gr"));
    }
    // The body of a destructor runs before the members are destroyed, so FDay is still alive while
    // the program lets go of it.
    ~ReductionLists() override { SetClock(nullptr); }

    server::Database &Db() { return Harness.Server().database(); }
    qint64 Scalar(const QString &aSql, const QList<server::SqlValue> &aParams = {})
    {
        return server::toInt64(Db().scalar(aSql, aParams));
    }
    // Nothing is saved here. Each reduction gets number 3, which the test of free numbers counts
    // on.
    std::unique_ptr<TFarePriceReduction> Reduction(const QString &aName, int aGroup)
    {
        auto reduction = Create<TFarePriceReduction>();
        reduction->SetName(aName);
        reduction->ReductionGroup()->SetId(aGroup);
        reduction->SetReductionNumber(3);
        reduction->SetLegalBasis(QStringLiteral("Ustawa o uldze"));
        return reduction;
    }
    // The answer refers to the version inside the reduction's list, so a test can go on changing
    // it; it must not outlive that reduction.
    static TFarePriceReductionHistory &AddVersion(TFarePriceReduction &aReduction, int aPercent, TDateTime aFrom,
                                                  TDateTime aTo = TDateTime())
    {
        auto version = Create<TFarePriceReductionHistory>();
        version->SetReduction(aPercent);
        version->SetValidFrom(aFrom);
        version->SetValidTo(aTo);
        version->RoundMethod()->SetId(2);
        // Taken before the move, after which the local pointer is empty. The object itself stays
        // where it is.
        TFarePriceReductionHistory &added = *version;
        aReduction.ReductionHistory()->Add(std::move(version));
        return added;
    }
    // Saves a reduction of group 1 valid over the days given ("" for an open end).
    qint64 Stored(const QString &aName, int aGroup, TDateTime aFrom, TDateTime aTo = TDateTime())
    {
        auto reduction = Reduction(aName, aGroup);
        AddVersion(*reduction, 50, aFrom, aTo);
        EXPECT_TRUE(reduction->WriteToDatabase()) << aName.toStdString();
        return reduction->Id();
    }
    // Reads one page through the named procedure and keeps only the names, in the order of the
    // rows, so a test checks selection, sorting and paging in one comparison.
    QStringList Page(const char *aProcedure, const QString &aFilter, int aPage, int aSize)
    {
        TClientDataSet rows;
        EXPECT_TRUE(DataModule->DataSetOpen(
            &rows, FarePriceReductionPageText(QString(), aFilter, aPage, aSize, QStringLiteral("NAME")),
            QStringLiteral("dbo"), QLatin1String(aProcedure), true));
        QStringList names;
        for (rows.First(); !rows.Eof(); rows.Next())
            names.append(rows.FieldByName(QStringLiteral("NAME")).AsString());
        return names;
    }

    TFixedDay FDay;

private:
    TSeamGuards FSeams;
};

TEST_F(ReductionLists, TheStatutoryTreeHasCurrentAndGroupButNoCompany)
{
    TFilterList tree;
    TDBFarePriceReduction(nullptr).Filters(&tree, {Variant(1), Variant(2), Variant(3), Variant(12)}, DataModule.get());
    // The tree has a single root, so the indexing below starts from entry 0.
    ASSERT_EQ(Captions(tree), QStringList{QStringLiteral("wszystkie")});
    const TFilter &all = *tree[0];
    // The root puts no limit on the list.
    EXPECT_TRUE(all.Filter.isEmpty());
    ASSERT_EQ(Captions(all.Children()), (QStringList{QStringLiteral("aktualne"), QStringLiteral("grupa")}));
    // Both ends count, and a missing end means still valid. The date is the day of the fixed clock
    // without its time.
    const QString current = QStringLiteral("(ValidFrom <= '20261213' and (ValidTo is null or ValidTo >= '20261213'))");
    const TFilter &valid = *all.Children()[0];
    const TFilter &group = *all.Children()[1];
    EXPECT_EQ(valid.Filter, current);
    // Only the stored groups among those asked, by id.
    EXPECT_EQ(Captions(group.Children()), (QStringList{QStringLiteral("Ulgi ustawowe"), QStringLiteral("Ulgi gminne"),
                                                       QStringLiteral("Ulgi dodatkowe")}));
    // Group 12 was asked for fourth but stands third, because group 3 has no stored row and gets
    // no entry.
    EXPECT_EQ(group.Children()[2]->Id, 12);
    EXPECT_EQ(group.Children()[2]->Filter, QStringLiteral("FarePriceReductionGroup_ID=12"));
    // A group below the current entry needs both conditions, its own and that of the entry above
    // it.
    EXPECT_EQ(valid.Children()[0]->Filter, QStringLiteral("(FarePriceReductionGroup_ID=1) and ") + current);
    // The entry over the groups joins its children with "or", so choosing it lists the reductions
    // of the three together.
    EXPECT_EQ(group.Filter, QStringLiteral("(FarePriceReductionGroup_ID=1) or (FarePriceReductionGroup_ID=2) or "
                                           "(FarePriceReductionGroup_ID=12)"));
    // The whole tree costs one request. It carries the ids as asked, 3 included; what is missing
    // shows only in the answer.
    const QList<server::JournalEntry> calls = Requests(QStringLiteral("GetDataSet"));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(calls.first().body.contains("@Groups=1,2,3,12,|")) << calls.first().body.toStdString();
}

TEST_F(ReductionLists, NoGroupsOrNoStoredGroupGiveNoTreeOrTheRootAlone)
{
    TFilterList tree;
    TDBFarePriceReduction(nullptr).Filters(&tree, {}, DataModule.get());
    EXPECT_EQ(tree.Count(), 0);
    // With no groups asked the server is not called at all.
    EXPECT_TRUE(Requests(QStringLiteral("GetDataSet")).isEmpty());
    // The same list is used throughout. This call fills it with the root, and the refused one
    // below has to leave it empty again.
    TDBFarePriceReduction(nullptr).Filters(&tree, {Variant(8), Variant(9)}, DataModule.get());
    ASSERT_EQ(Captions(tree), QStringList{QStringLiteral("wszystkie")});
    EXPECT_EQ(tree[0]->Children().Count(), 0);
    // Someone without a reduction privilege gets nothing, and no message (the tree is optional).
    Db().query(QStringLiteral("DELETE FROM privileges WHERE user_id = ?1"), {Harness.UserId()});
    TDBFarePriceReduction(nullptr).Filters(&tree, {Variant(1)}, DataModule.get());
    EXPECT_EQ(tree.Count(), 0);
    EXPECT_TRUE(Messages.Errors.isEmpty());
}

TEST_F(ReductionLists, TheCurrentEntryReachesTheServersListsAsDates)
{
    // The same day as the fixed clock. The first four reductions lie on either side of both ends:
    // starting today, ending today, ended yesterday and starting tomorrow.
    const TDateTime today = TDateTime::EncodeDate(2026, 12, 13);
    Stored(QStringLiteral("od dziś"), 1, today);
    Stored(QStringLiteral("do dziś"), 1, TDateTime::EncodeDate(2020, 1, 1), today);
    Stored(QStringLiteral("do wczoraj"), 2, TDateTime::EncodeDate(2020, 1, 1), today - 1);
    Stored(QStringLiteral("od jutra"), 2, today + 1);
    Stored(QStringLiteral("w styczniu"), 12, TDateTime::EncodeDate(2026, 1, 5), TDateTime::EncodeDate(2027, 1, 31));
    // Current by its dates, but of the commercial group, so it must stay out of the first list and
    // be the only row of the second.
    Stored(QStringLiteral("komercyjna"), 5, TDateTime::EncodeDate(2020, 1, 1));
    TFilterList tree;
    TDBFarePriceReduction(nullptr).Filters(&tree, {Variant(1), Variant(2), Variant(3), Variant(12)}, DataModule.get());
    const QString current = tree[0]->Children()[0]->Filter;
    // The second child of the group entry is group 2.
    const QString groupTwo = tree[0]->Children()[1]->Children()[1]->Filter;

    const auto act = "TCK_FarePriceReduction_ActPagination";
    EXPECT_EQ(Page(act, current, 1, 50),
              (QStringList{QStringLiteral("do dziś"), QStringLiteral("od dziś"), QStringLiteral("w styczniu")}));
    EXPECT_EQ(Page(act, groupTwo, 1, 50), (QStringList{QStringLiteral("do wczoraj"), QStringLiteral("od jutra")}));
    // By name the five run do dziś, do wczoraj, od dziś, od jutra, w styczniu, so with two on a
    // page the second page holds the third and fourth.
    EXPECT_EQ(Page(act, QString(), 2, 2), (QStringList{QStringLiteral("od dziś"), QStringLiteral("od jutra")}));
    EXPECT_EQ(Page("TCK_FarePriceReduction_CommercialPagination", QString(), 1, 50),
              QStringList{QStringLiteral("komercyjna")});
    // Counts agree with the page above: the same filter gives the same three reductions.
    EXPECT_EQ(TDBFarePriceReduction::FarePriceCount(DataModule.get(), 1, QString(), current), 3);
    // The search text is matched inside the name, and two names contain it.
    EXPECT_EQ(TDBFarePriceReduction::FarePriceCount(DataModule.get(), 1, QStringLiteral("dzi"), QString()), 2);
    EXPECT_EQ(TDBFarePriceReduction::FarePriceCount(DataModule.get(), 5, QString(), QString()), 1);
    EXPECT_EQ(TDBFarePriceReductionGroup::Count(DataModule.get(), QStringLiteral("Ulgi g"), QString()), 1);
}

// Pages count from 1 and both rows belong to the page: the first is (page - 1) * size + 1, the
// last page * size. Page 3 of 50 gives 101 to 150.
TEST_F(ReductionLists, ThePageTextAsksTheRowsOfThePage)
{
    const struct
    {
        int page;
        int size;
        const char *text;
    } cases[] = {
        {1, 50, "@search=s|@filter=f|@rowfrom=1|@rowto=50|@sortby=NAME DESC|@countonly=0"},
        {3, 50, "@search=s|@filter=f|@rowfrom=101|@rowto=150|@sortby=NAME DESC|@countonly=0"},
        {2, 25, "@search=s|@filter=f|@rowfrom=26|@rowto=50|@sortby=NAME DESC|@countonly=0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FarePriceReductionPageText(QStringLiteral("s"), QStringLiteral("f"), c.page, c.size,
                                             QStringLiteral("NAME DESC")),
                  QLatin1String(c.text));
}

TEST_F(ReductionLists, FreeNumbersSendTheCompanyOnlyWhenThereIsOne)
{
    Stored(QStringLiteral("pierwsza"), 1, TDateTime::EncodeDate(2020, 1, 1)); // number 3, no company
    // The newest row is the one just saved. It becomes number 1 of company 7, so the next save can
    // take number 3 without a company.
    Db().query(QStringLiteral("UPDATE fare_price_reductions SET reduction_number = 1, company_id = 7 WHERE id ="
                              " (SELECT MAX(id) FROM fare_price_reductions)"));
    Stored(QStringLiteral("druga"), 1, TDateTime::EncodeDate(2020, 1, 1)); // number 3, no company
    // Without a company the numbers 1 and 3 are both taken, whoever uses them, so 2 and 4 are the
    // first free. For company 7 only its own number 1 is taken, which leaves 3 free.
    const struct
    {
        int company;
        bool sendsCompany;
        QStringList firstFree;
    } cases[] = {{0, false, {QStringLiteral("2"), QStringLiteral("4")}},
                 {7, true, {QStringLiteral("2"), QStringLiteral("3")}}};
    for (const auto &c : cases) {
        // Forgets the requests of the saves and of the previous round, so that the single call
        // found below is this one.
        Harness.ClearJournal();
        QList<QPair<QString, int>> numbers;
        TDBFarePriceReduction::FreeNumberList(numbers, 1, c.company, DataModule.get(), 99);
        const QList<server::JournalEntry> calls = Requests(QStringLiteral("GetDataSet"));
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls.first().body.contains("Company_ID"), c.sendsCompany) << calls.first().body.toStdString();
        EXPECT_TRUE(calls.first().body.contains("@GroupId=1"));
        // The last argument of the list call stays in the program.
        EXPECT_FALSE(calls.first().body.contains("99"));
        ASSERT_GE(numbers.size(), 2);
        EXPECT_EQ((QStringList{numbers.at(0).first, numbers.at(1).first}), c.firstFree) << c.company;
        // The text and the number of a pair say the same as long as the number has no name.
        EXPECT_EQ(numbers.at(0).second, numbers.at(0).first.toInt());
    }
}

TEST_F(ReductionLists, TheSaveBodyKeepsDeletedVersionsAndTheServerRemovesThem)
{
    auto reduction = Reduction(QStringLiteral("Seniorzy"), 1);
    AddVersion(*reduction, 37, TDateTime::EncodeDate(2025, 1, 1), TDateTime::EncodeDate(2025, 12, 31));
    AddVersion(*reduction, 49, TDateTime::EncodeDate(2026, 1, 1));
    ASSERT_TRUE(reduction->WriteToDatabase());
    const qint64 id = reduction->Id();
    ASSERT_GT(id, 0);
    EXPECT_EQ(
        Scalar(QStringLiteral("SELECT COUNT(*) FROM fare_price_reduction_versions WHERE reduction_id = ?1"), {id}), 2);

    // Read back the stored versions' ids, as a read of the reduction would give them.
    const QList<server::SqlRow> rows =
        Db().query(QStringLiteral("SELECT id FROM fare_price_reduction_versions WHERE reduction_id = ?1 ORDER BY id"),
                   {id})
            .Rows;
    // Ordered by id, the rows follow the order in which the versions were added, so the first id
    // goes to the version of 37%.
    reduction->ReductionHistory()->Items(0)->SetId(static_cast<int>(server::toInt64(rows.at(0).value(0))));
    reduction->ReductionHistory()->Items(1)->SetId(static_cast<int>(server::toInt64(rows.at(1).value(0))));
    reduction->ReductionHistory()->Items(0)->SetDeleted(true);
    TFarePriceReductionHistory &neverStored = AddVersion(*reduction, 51, TDateTime::EncodeDate(2027, 1, 1));
    // Marked deleted without ever having been stored: the server must neither add it nor fail on
    // it.
    neverStored.SetDeleted(true);

    const QJsonObject body = TDBFarePriceReduction::ReductionSaveJSON(*reduction);
    const QJsonArray history = body.value(QLatin1String("ReductionHistory")).toArray();
    // All three versions travel, the deleted ones too, because the mark is what tells the server
    // to remove a version.
    ASSERT_EQ(history.size(), 3);
    EXPECT_TRUE(history.at(0).toObject().value(QLatin1String("fToDelete")).toBool());
    EXPECT_FALSE(history.at(1).toObject().value(QLatin1String("fToDelete")).toBool());
    const QJsonArray versionItems = history.at(1).toObject().value(QLatin1String("fDatabaseItemProperties")).toArray();
    EXPECT_EQ(versionItems.at(0).toObject().value(QLatin1String("FId")).toInteger(), 2); // the rounding method
    // A part that was not chosen is sent as null and not as an object with id 0.
    EXPECT_TRUE(versionItems.at(TCustomFarePriceReductionHistory::itemGovOffice).isNull());
    EXPECT_TRUE(versionItems.at(TCustomFarePriceReductionHistory::itemDesignation).isNull());
    const QJsonObject saved = body.value(QLatin1String("FarePriceReduction")).toObject();
    // The versions travel beside the reduction in their own array, so their place inside it stays
    // empty.
    EXPECT_TRUE(saved.value(QLatin1String("fTObjectListProperties")).toArray().at(0).isNull());
    const QJsonArray items = saved.value(QLatin1String("fDatabaseItemProperties")).toArray();
    EXPECT_TRUE(items.at(TCustomFarePriceReduction::itemCompany).isNull());
    // No company shows in two places, as null among the items and as 0 among the numbers.
    EXPECT_EQ(saved.value(QLatin1String("fIntegerProperties")).toArray().at(TCustomFarePriceReduction::intCompany_Id),
              0);
    EXPECT_EQ(items.at(TCustomFarePriceReduction::itemReductionGroup).toObject().value(QLatin1String("FId")), 1);
    // The caller's reduction is left as it was.
    EXPECT_EQ(reduction->ReductionHistory()->Count(), 3);

    ASSERT_TRUE(reduction->WriteToDatabase());
    // The second save updates the stored reduction instead of adding another.
    EXPECT_EQ(reduction->Id(), id);
    EXPECT_EQ(
        Scalar(QStringLiteral("SELECT COUNT(*) FROM fare_price_reduction_versions WHERE reduction_id = ?1"), {id}), 1);
    // The version of 37% is removed and the one of 51% never stored, so only 49% is left.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT percent FROM fare_price_reduction_versions WHERE reduction_id = ?1"), {id}),
              49);
    // The reduction's own days follow the version that stays: it starts on 1 January 2026 and,
    // being open, leaves the end null.
    EXPECT_EQ(
        server::toText(Db().scalar(QStringLiteral("SELECT valid_from FROM fare_price_reductions WHERE id = ?1"), {id})),
        QStringLiteral("2026-01-01 00:00:00.000"));
    EXPECT_TRUE(
        server::isNull(Db().scalar(QStringLiteral("SELECT valid_to FROM fare_price_reductions WHERE id = ?1"), {id})));
}

TEST_F(ReductionLists, ARefusedSaveLeavesTheIdAndStoresNothing)
{
    // Each row breaks one rule: an empty name, a group that is not stored, and 120 per cent.
    const struct
    {
        const char *name;
        int group;
        int percent;
    } cases[] = {{"", 1, 50}, {"Zła grupa", 77, 50}, {"Za dużo", 1, 120}};
    for (const auto &c : cases) {
        auto reduction = Reduction(QString::fromUtf8(c.name), c.group);
        AddVersion(*reduction, c.percent, TDateTime::EncodeDate(2026, 1, 1));
        EXPECT_FALSE(reduction->WriteToDatabase()) << c.name;
        // The id stays 0, so a later save would still be that of a new reduction.
        EXPECT_EQ(reduction->Id(), 0);
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM fare_price_reductions")), 0);
    // Checked apart from the reductions, since versions kept without their reduction would not
    // show in the count above.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM fare_price_reduction_versions")), 0);
    // Without a reduction privilege the server refuses the save.
    Db().query(QStringLiteral("DELETE FROM privileges WHERE user_id = ?1"), {Harness.UserId()});
    // Apart from the privilege this one is like the reductions saved in the other tests, so
    // nothing else explains the refusal.
    auto reduction = Reduction(QStringLiteral("Bez uprawnień"), 1);
    AddVersion(*reduction, 50, TDateTime::EncodeDate(2026, 1, 1));
    EXPECT_FALSE(reduction->WriteToDatabase());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM fare_price_reductions")), 0);
}

} // namespace
