/*
 * Carries out the chosen operation on entry and shows one result line per ticked reduction.
 * Prepare reads the resident conditions once from the second step, then for each row from
 * TickedReductionRows fills a reduction, calls the server function and adds its answer to the
 * list. The calls are separate, so a failed one does not undo those before it or stop those after
 * it.
 */
#include "cards/widgets/FarePriceReductionAssignCreator3.h"

#include "cards/widgets/AssignReductionsWizard.h"
#include "cards/widgets/FarePriceReductionAssignCreator2.h"
#include "core/app/MainDM.h"
#include "core/util/FormatSettings.h"
#include "core/util/UserMessages.h"
#include "core/widgets/InterfaceFont.h"
#include "platform/exceptions/Exceptions.h"
#include "residents/model/PersonReduction.h"
#include "residents/widgets/reductions/PersonReductionFrame.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

TframeFarePriceReductionAssignCreator3::TframeFarePriceReductionAssignCreator3(QWidget *AOwner)
    : TframeBaseCreator(AOwner)
{
    setObjectName(QStringLiteral("frameFarePriceReductionAssignCreator3"));
    fTitle = QStringLiteral("Zapis do bazy");
    SetVisibleButtons(cbFinish);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lvResult = new QTreeWidget(this);
    lvResult->setObjectName(QStringLiteral("lvResult"));
    QFont resultFont = InterfaceFont();
    resultFont.setPointSize(10);
    lvResult->setFont(resultFont);
    lvResult->setRootIsDecorated(false);
    lvResult->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvResult->setHeaderLabels({QStringLiteral("Ulga"), QStringLiteral("Typ"), QStringLiteral("Ważna od"),
                               QStringLiteral("Ważna do"), QStringLiteral("Ilość przypisań")});
    lvResult->header()->setSectionsClickable(false);
    layout->addWidget(lvResult);
}

TframeFarePriceReductionAssignCreator3::~TframeFarePriceReductionAssignCreator3() = default;

void TframeFarePriceReductionAssignCreator3::Prepare(TdmMain *AdmMain)
{
    // The point of no return: entered once, whatever happens below.
    SetPrepared(true);
    // Painting of the list is off until the last line of Prepare; a new early return in between
    // would leave it frozen.
    lvResult->setUpdatesEnabled(false);
    lvResult->clear();
    TdmMain *module = AdmMain ? AdmMain : dmMain();
    const TCreatorStepReturns values = Page(1) ? Page(1)->Returns() : TCreatorStepReturns();
    const std::unique_ptr<TPersonReduction> reduction = Create<TPersonReduction>();
    for (TframePersonReduction *row : TickedReductionRows(*this)) {
        // One object serves the whole loop, so it is cleared before the next row is read into it.
        reduction->Clear();
        row->GetValuesFromInterface(reduction.get());
        QString answer;
        try {
            // Without a module nothing is sent, yet the reduction is still listed, with an empty
            // answer.
            if (module)
                answer =
                    module->StoredFunc(QStringLiteral("dbo"), QStringLiteral("PLAN_DriverFarePriceReduction_SetUpdate"),
                                       SetUpdateParamText(values, *reduction));
        } catch (const Exception &failure) {
            // The reduction's cell stays empty; the others are still sent.
            UserMessages().ShowError(failure.Message());
        } catch (const std::exception &failure) {
            UserMessages().ShowError(QString::fromUtf8(failure.what()));
        }
        const double validTo = reduction->ValidTo().Value();
        // Passing the list as parent appends the line and gives the list ownership, so nothing
        // here deletes it. An end date of 0 is shown as an empty cell.
        new QTreeWidgetItem(lvResult, {reduction->ReductionName(), reduction->GroupName(),
                                       DateToStr(TDateTime(std::floor(reduction->ValidFrom().Value()))),
                                       validTo > 0 ? DateToStr(TDateTime(std::floor(validTo))) : QString(), answer});
        // Waiting events are handled after each server call, so a long run does not hold up the
        // rest of the window.
        QCoreApplication::processEvents();
    }
    // With no ticked rows there is no first item to scroll to.
    if (lvResult->topLevelItemCount() > 0)
        lvResult->scrollToItem(lvResult->topLevelItem(0));
    // Widths are fitted after the loop, when the longest names and answers are known.
    for (int column = 0; column < lvResult->columnCount(); ++column)
        lvResult->resizeColumnToContents(column);
    lvResult->setUpdatesEnabled(true);
}
