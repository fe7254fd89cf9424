// The numbering editor with 5,000 reductions on the offscreen screen: the time to build the view
// (the editor window docked and its list filled from the numbering) and to move one reduction by
// drag and drop (a drop from the top to the middle, the list renumbered). A move works on the list
// alone: it reads nothing from the server. Prints the median and the slowest of the rounds.
#include "cards/model/FarePriceReductionNumbering.h"
#include "cards/widgets/DBClassesFarePriceReductionNumberingHelper.h"
#include "cards/widgets/TFarePriceReductionNumberingEditorFrame.h"
#include "core/objects/DatabaseItemList.h"
#include "ui/editors/BaseEditorForm.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Reductions = 5000;
constexpr int Rounds = 7;

std::unique_ptr<TFarePriceReductionNumbering> BusNumbering()
{
    auto numbering = Create<TFarePriceReductionNumbering>();
    numbering->SetOrderType(otBusSale);
    for (int i = 1; i <= Reductions; ++i) {
        auto row = Create<TFarePriceReductionNumber>();
        row->SetId(i);
        row->SetReductionNumber(i);
        row->SetGroupId(1 + i % 4);
        row->SetGroupName(QStringLiteral("Grupa %1").arg(1 + i % 4));
        row->SetName(QStringLiteral("Ulga nr %1").arg(i));
        row->SetBusSaleOrder(i);
        row->SetLp(i);
        numbering->List()->Add(std::move(row));
    }
    return numbering;
}

double Median(std::vector<double> aValues)
{
    std::sort(aValues.begin(), aValues.end());
    return aValues[aValues.size() / 2];
}

double Ms(const QElapsedTimer &aTimer)
{
    return static_cast<double>(aTimer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::unique_ptr<TFarePriceReductionNumbering> numbering = BusNumbering();
    std::vector<double> builds;
    std::vector<double> moves;
    for (int round = 0; round < Rounds; ++round) {
        QWidget dock;
        dock.resize(1200, 800);
        dock.show();
        QElapsedTimer timer;
        timer.start();
        TfrmBaseEditor *window = ShowNumberingEditor(*numbering, &dock);
        QApplication::processEvents();
        builds.push_back(Ms(timer));
        auto *editor = window->findChild<TframeFarePriceReductionNumberingEditor *>();
        timer.restart();
        editor->DropEntry(0, Reductions / 2);
        QApplication::processEvents();
        moves.push_back(Ms(timer));
        editor->DetachEditorForm();
    }
    std::printf("numbering editor, %d reductions on the bus machines, %d rounds\n", Reductions, Rounds);
    std::printf("  build the view:        median %8.2f ms, slowest %8.2f ms\n", Median(builds),
                *std::max_element(builds.begin(), builds.end()));
    std::printf("  move one by drag/drop: median %8.2f ms, slowest %8.2f ms\n", Median(moves),
                *std::max_element(moves.begin(), moves.end()));
    return 0;
}
