/*
 * Shows the reductions on offer as rows with a use box and lets the wizard go on while at least
 * one is ticked. Prepare reads the main module's data set into rows once; a click on a box then
 * reaches ReductionUseClick, which changes the enabled buttons and has the surrounding wizard
 * redraw them. Validate, ErrorMessage and Returns go through AnyTicked, so they reflect the boxes
 * at the moment of the call.
 */
#include "cards/widgets/FarePriceReductionAssignCreator0.h"

#include "cards/widgets/Creator_CreatorFrame.h"
#include "core/app/MainDM.h"
#include "platform/dataset/DataSet.h"
#include "residents/model/PersonReduction.h"
#include "residents/model/PersonReductionRules.h"
#include "residents/widgets/reductions/PersonReductionFrame.h"
#include "ui/widgets/BusyCursor.h"

#include <QCheckBox>
#include <QVBoxLayout>

TframeFarePriceReductionAssignCreator0::TframeFarePriceReductionAssignCreator0(QWidget *AOwner)
    : TframeBaseCreator(AOwner)
{
    setObjectName(QStringLiteral("frameFarePriceReductionAssignCreator0"));
    fTitle = QStringLiteral("Ulgi");
    fSubTitle =
        QStringLiteral("Wybierz ulgi, które chciałbyś przypisać lub te, którym przypisanie potrzebujesz usunąć.");
    SetVisibleButtons(cbNext | cbCancel);
    // Next starts disabled because no row exists yet; the first tick puts it back.
    SetEnabledButtons(cbAll & ~cbNext);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    fArea = TReductionRowsArea::Build(
        this, layout,
        {{"", 17}, {"Nazwa ulgi", 176}, {"Ważna Od", 112}, {"Ważna Do", 99}, {"Typ ulgi", 189}, {"Opis", 146}});
}

TframeFarePriceReductionAssignCreator0::~TframeFarePriceReductionAssignCreator0() = default;

void TframeFarePriceReductionAssignCreator0::Prepare(TdmMain *AdmMain)
{
    // Rows are not rebuilt on a later entry, so ticks made before going forward and back are kept.
    if (fSelfPrepared) {
        fArea.ScrollToTop();
        return;
    }
    const TBusyCursor busy;
    setUpdatesEnabled(false);
    TdmMain *module = AdmMain ? AdmMain : dmMain();
    TClientDataSet *data = module ? module->cdsStoredProcFarePriceReductionAct : nullptr;
    if (data) {
        module->DataSetClose(data);
        if (module->DataSetOpen(data, QString(), true)) {
            // Reading from the last record to the first makes up for each new row landing on top.
            // Records A, B, C enter the list as C, B, A and appear on screen as A, B, C.
            for (data->Last(); !data->Bof(); data->Prior()) {
                std::unique_ptr<TPersonReduction> reduction = Create<TPersonReduction>();
                ReadOfferedReduction(*reduction, *data);

                TframePersonReduction *row = fArea.AddRow(static_cast<int>(fReductionFrameList.size()) + 1);
                // The reduction is handed over to the row here, so the local pointer must not be
                // used after this line.
                row->PrepareReduction(std::move(reduction), false, {});
                row->OnUseClick = [this](QObject *Sender) { ReductionUseClick(Sender); };
                fReductionFrameList.append(row);
            }
            module->DataSetClose(data);
        }
    }
    fArea.AlignColumns();
    // An empty list stays empty for the rest of the run.
    fSelfPrepared = true;
    setUpdatesEnabled(true);
}

bool TframeFarePriceReductionAssignCreator0::AnyTicked() const
{
    for (const TframePersonReduction *row : fReductionFrameList)
        if (row->IfUse())
            return true;
    return false;
}

void TframeFarePriceReductionAssignCreator0::ApplyButtons()
{
    if (TframeCreator *creator = FindCreator(this))
        creator->RefreshButtons();
}

void TframeFarePriceReductionAssignCreator0::ReductionUseClick(QObject *Sender)
{
    const auto *box = qobject_cast<const QCheckBox *>(Sender);
    if (box && box->isChecked())
        SetEnabledButtons(EnabledButtons() | cbNext);
    else {
        // Next is dropped first and restored if another row is still ticked, so with two ticks,
        // clearing one leaves it enabled.
        SetEnabledButtons(EnabledButtons() & ~cbNext);
        if (AnyTicked())
            SetEnabledButtons(EnabledButtons() | cbNext);
    }
    ApplyButtons();
}

bool TframeFarePriceReductionAssignCreator0::Validate()
{
    return AnyTicked();
}

QString TframeFarePriceReductionAssignCreator0::ErrorMessage()
{
    return Validate() ? QString() : QStringLiteral("Wybierz ulgę!");
}

TCreatorStepReturns TframeFarePriceReductionAssignCreator0::Returns()
{
    // The value is the address of this frame's own list, so it is usable only while the frame
    // lives. The list also holds unticked rows, which a reader has to filter out.
    if (!AnyTicked())
        return {Variant(0)};
    return {Variant(static_cast<qint64>(reinterpret_cast<quintptr>(&fReductionFrameList)))};
}
