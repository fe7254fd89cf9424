// The tree lists' item model on a tree of 100,000 rows (1,000 top-level rows of 100 children
// each) read from a data set, beside a QStandardItemModel holding the same rows:
// - building the model from the data set (every row made; ours loads each row's children the way
//   an expand does);
// - expanding all in a QTreeView (ours starts with the children still to load, so this includes
//   reading them from the data set);
// - a search walking every row (ForEachRow reading both columns' texts, the same code for both);
// - expanding one row with its 100 children in a laid-out QTreeView, both models reading the
//   children from the data set then (the standard model the way a Qt program does it: a
//   stand-in child row replaced on the view's expanded signal); for information also beside a
//   standard model that has every child already.
// Targets: the first three within 3x of the standard model, the last never slower. An argument
// gives another number of top-level rows. Times are wall-clock, best of a few runs.
#include "platform/dataset/DataSet.h"
#include "ui/models/TreeModelDataSet.h"
#include "ui/models/TreeModelSearch.h"

#include <QApplication>
#include <QHash>
#include <QStandardItemModel>
#include <QTreeView>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

int TopLevelRows = 1000;
constexpr int ChildrenPerRow = 100;

std::unique_ptr<TClientDataSet> MakeDataSet()
{
    auto ds = std::make_unique<TClientDataSet>();
    ds->FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
    ds->FieldDefs().Add(QStringLiteral("Parent_ID"), TFieldType::ftInteger);
    ds->FieldDefs().Add(QStringLiteral("NAME"), TFieldType::ftString, 40);
    ds->FieldDefs().Add(QStringLiteral("PEOPLE"), TFieldType::ftInteger);
    ds->CreateDataSet();
    int id = 0;
    const auto add = [&](int aParent, const QString &aName) {
        ds->Append();
        ds->Fields(0).SetAsInteger(++id);
        ds->Fields(1).SetAsInteger(aParent);
        ds->Fields(2).SetAsString(aName);
        ds->Fields(3).SetAsInteger((id * 37) % 5000);
        ds->Post();
        return id;
    };
    for (int top = 0; top < TopLevelRows; ++top) {
        const int parent = add(0, QStringLiteral("Gmina %1").arg(top));
        for (int child = 0; child < ChildrenPerRow; ++child)
            add(parent, QStringLiteral("Miejscowość %1-%2").arg(top).arg(child));
    }
    return ds;
}

TArrayOfColumnInfo Columns()
{
    TArrayOfColumnInfo columns(2);
    columns[0].Caption = QStringLiteral("Nazwa");
    columns[0].FieldName = QStringLiteral("NAME");
    columns[1].Caption = QStringLiteral("Liczba mieszkańców");
    columns[1].FieldName = QStringLiteral("PEOPLE");
    columns[1].Alignment = Qt::AlignRight;
    return columns;
}

// Ours: the source, the top-level rows, children pending.
struct TOurs
{
    explicit TOurs(TClientDataSet &aDataSet) : Source(aDataSet, Columns()) { Source.Fill(Model); }
    void LoadAll()
    {
        for (int row = 0; row < Model.rowCount(); ++row)
            Model.LoadChildren(Model.index(row, 0));
    }
    TTreeModel Model;
    TDataSetTreeSource Source;
};

std::unique_ptr<QStandardItemModel> BuildStandard(TClientDataSet &aDataSet)
{
    auto model = std::make_unique<QStandardItemModel>();
    model->setHorizontalHeaderLabels({QStringLiteral("Nazwa"), QStringLiteral("Liczba mieszkańców")});
    QHash<int, QStandardItem *> byId;
    const TField &id = aDataSet.FieldByName(QStringLiteral("ID"));
    const TField &parent = aDataSet.FieldByName(QStringLiteral("Parent_ID"));
    const TField &name = aDataSet.FieldByName(QStringLiteral("NAME"));
    const TField &people = aDataSet.FieldByName(QStringLiteral("PEOPLE"));
    aDataSet.DisableControls();
    for (aDataSet.First(); !aDataSet.Eof(); aDataSet.Next()) {
        auto *first = new QStandardItem(name.AsString());
        auto *second = new QStandardItem(people.AsString());
        second->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const int parentId = parent.AsInteger();
        if (parentId == 0) {
            model->appendRow({first, second});
            byId.insert(id.AsInteger(), first);
        } else {
            byId.value(parentId)->appendRow({first, second});
        }
    }
    aDataSet.EnableControls();
    return model;
}

// A standard item model filled the way a Qt program loads children on expand: each top-level row
// with a stand-in child row, replaced by the rows read from the data set when the row is expanded.
struct TStandardLazy
{
    explicit TStandardLazy(TClientDataSet &aDataSet) : DataSet(aDataSet)
    {
        Model.setHorizontalHeaderLabels({QStringLiteral("Nazwa"), QStringLiteral("Liczba mieszkańców")});
        const TField &id = aDataSet.FieldByName(QStringLiteral("ID"));
        const TField &parent = aDataSet.FieldByName(QStringLiteral("Parent_ID"));
        aDataSet.DisableControls();
        std::vector<int> topLevel;
        for (aDataSet.First(); !aDataSet.Eof(); aDataSet.Next()) {
            if (parent.AsInteger() == 0)
                topLevel.push_back(aDataSet.RecNo());
            else
                ChildrenOf[parent.AsInteger()].push_back(aDataSet.RecNo());
        }
        for (const int recNo : topLevel) {
            aDataSet.SetRecNo(recNo);
            QList<QStandardItem *> row = Row();
            row[0]->setData(id.AsInteger(), Qt::UserRole);
            row[0]->appendRow(new QStandardItem());
            Model.appendRow(row);
        }
        aDataSet.EnableControls();
    }

    QList<QStandardItem *> Row() const
    {
        auto *second = new QStandardItem(DataSet.FieldByName(QStringLiteral("PEOPLE")).AsString());
        second->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return {new QStandardItem(DataSet.FieldByName(QStringLiteral("NAME")).AsString()), second};
    }

    void Expanded(const QModelIndex &aIndex)
    {
        QStandardItem *item = Model.itemFromIndex(aIndex);
        if (!item || item->rowCount() != 1 || item->child(0)->text() != QString())
            return;
        item->removeRow(0);
        DataSet.DisableControls();
        for (const int recNo : ChildrenOf.value(item->data(Qt::UserRole).toInt())) {
            DataSet.SetRecNo(recNo);
            item->appendRow(Row());
        }
        DataSet.EnableControls();
    }

    TClientDataSet &DataSet;
    QStandardItemModel Model;
    QHash<int, std::vector<int>> ChildrenOf;
};

double Milliseconds(const std::function<void()> &aWork)
{
    const auto start = std::chrono::steady_clock::now();
    aWork();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Best of aRuns: aPrepare (not timed) then aWork (timed).
double Best(int aRuns, const std::function<void()> &aPrepare, const std::function<void()> &aWork)
{
    double best = 1e300;
    for (int run = 0; run < aRuns; ++run) {
        aPrepare();
        best = std::min(best, Milliseconds(aWork));
    }
    return best;
}

void Print(const char *aWhat, double aOurs, double aStandard, const char *aGoal)
{
    std::printf("%-34s %10.3f ms %10.3f ms %7.2fx   (%s)\n", aWhat, aOurs, aStandard, aOurs / aStandard, aGoal);
}

int Walk(const QAbstractItemModel &aModel)
{
    int hits = 0;
    ForEachRow(aModel, [&](const QModelIndex &aRow) {
        const QString text = aRow.data().toString() + aRow.siblingAtColumn(1).data().toString();
        if (text.contains(QStringLiteral("99-99"), Qt::CaseInsensitive))
            ++hits;
    });
    return hits;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1)
        TopLevelRows = std::max(1, QByteArray(argv[1]).toInt());
    const std::unique_ptr<TClientDataSet> dataSet = MakeDataSet();
    std::printf("tree of %d rows (%d top-level x %d children)\n", dataSet->RecordCount(), TopLevelRows, ChildrenPerRow);
    std::printf("%-34s %13s %13s %8s\n", "", "TTreeModel", "QStandardItem", "ratio");

    std::unique_ptr<TOurs> ours;
    std::unique_ptr<QStandardItemModel> standard;
    const int runs = 5;

    const double buildOurs = Best(
        runs, [&] { ours.reset(); },
        [&] {
            ours = std::make_unique<TOurs>(*dataSet);
            ours->LoadAll();
        });
    const double buildStandard = Best(
        runs, [&] { standard.reset(); }, [&] { standard = BuildStandard(*dataSet); });
    Print("build from the data set", buildOurs, buildStandard, "within 3x");

    {
        QTreeView view;
        view.setUniformRowHeights(true);
        view.resize(800, 600);
        view.show();
        const double expandOurs = Best(
            runs,
            [&] {
                view.setModel(nullptr);
                ours = std::make_unique<TOurs>(*dataSet);
                QObject::connect(&view, &QTreeView::expanded, &ours->Model, &TTreeModel::LoadChildren);
                view.setModel(&ours->Model);
                view.doItemsLayout();
            },
            [&] {
                view.expandAll();
                view.doItemsLayout();
            });
        const double expandStandard = Best(
            runs,
            [&] {
                view.setModel(nullptr);
                standard = BuildStandard(*dataSet);
                view.setModel(standard.get());
                view.doItemsLayout();
            },
            [&] {
                view.expandAll();
                view.doItemsLayout();
            });
        Print("expand all (QTreeView)", expandOurs, expandStandard, "within 3x");
        if (ours->Model.rowCount(ours->Model.index(0, 0)) != ChildrenPerRow)
            std::printf("expanding all did not load the children\n");
        view.setModel(nullptr);
    }

    ours = std::make_unique<TOurs>(*dataSet);
    ours->LoadAll();
    standard = BuildStandard(*dataSet);
    int hitsOurs = 0;
    int hitsStandard = 0;
    const double walkOurs = Best(
        runs, [] {}, [&] { hitsOurs = Walk(ours->Model); });
    const double walkStandard = Best(
        runs, [] {}, [&] { hitsStandard = Walk(*standard); });
    Print("search walking every row", walkOurs, walkStandard, "within 3x");
    if (hitsOurs != hitsStandard)
        std::printf("the walks disagree: %d / %d hits\n", hitsOurs, hitsStandard);

    {
        // One row after another in a laid-out view, each expanded once.
        QTreeView view;
        view.setUniformRowHeights(true); // as the tree list has it
        view.resize(800, 600);
        view.show();
        const int rows = std::min(TopLevelRows, 200);
        const auto expandEach = [&](QAbstractItemModel &aModel) {
            double best = 1e300;
            for (int row = 0; row < rows; ++row) {
                const QModelIndex index = aModel.index(row, 0);
                view.scrollTo(index, QAbstractItemView::PositionAtTop);
                view.doItemsLayout();
                best = std::min(best, Milliseconds([&] {
                                    view.expand(index);
                                    view.doItemsLayout();
                                }));
            }
            return best;
        };
        ours = std::make_unique<TOurs>(*dataSet);
        view.setModel(&ours->Model);
        const double oneOurs = expandEach(ours->Model);
        TStandardLazy lazy(*dataSet);
        const QMetaObject::Connection loader = QObject::connect(
            &view, &QTreeView::expanded, [&lazy](const QModelIndex &aIndex) { lazy.Expanded(aIndex); });
        view.setModel(&lazy.Model);
        const double oneLazy = expandEach(lazy.Model);
        QObject::disconnect(loader);
        standard = BuildStandard(*dataSet);
        view.setModel(standard.get());
        const double oneStandard = expandEach(*standard);
        Print("expand one row, children on expand", oneOurs, oneLazy, "never slower");
        Print("  beside children already there", oneOurs, oneStandard, "for information");
        // Of which reading the children from the data set, and adding them to a model no view shows.
        TOurs alone(*dataSet);
        double read = 1e300;
        double load = 1e300;
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = alone.Model.index(row, 0);
            const int id = alone.Model.NodeData(index)->ID;
            read = std::min(read, Milliseconds([&] { (void)alone.Source.Children(id); }));
            load = std::min(load, Milliseconds([&] { alone.Model.LoadChildren(index); }));
        }
        std::printf("  of which reading 100 rows %.3f ms, loading them into the model %.3f ms\n", read, load);
        view.setModel(nullptr);
    }
    return 0;
}
