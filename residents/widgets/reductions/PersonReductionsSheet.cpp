/*
 * Shows a person's reductions as editable rows and reads the rows back into the person's list.
 * Building makes two passes, first over the offered reductions in the data module's dataset, then
 * over the person's own entitlements. Both run from last to first because the area puts each new
 * row on top, so the finished sheet has the person's own rows above the offered ones, each group
 * in its source order. The rows hold copies or objects made for them, so the person changes only
 * in WriteReductionRows.
 */
#include "residents/widgets/reductions/PersonReductionsSheet.h"

#include "core/app/MainDM.h"
#include "core/lpc/LPCFarePriceReductionAssignParameters.h"
#include "core/lpc/ReloadLPCParametersProc.h"
#include "core/objects/DatabaseItemList.h"
#include "platform/dataset/DataSet.h"
#include "residents/model/Person.h"
#include "residents/model/PersonReduction.h"
#include "residents/model/PersonReductionRules.h"
#include "residents/widgets/reductions/PersonReductionFrame.h"
#include "ui/widgets/UpdatesLock.h"

#include <QSet>
#include <QVBoxLayout>

namespace {

// The person's first entitlement of the reduction, with or without those marked deleted.
TPersonReduction *HeldReduction(const TPerson &aPerson, int aReductionId, bool aWithDeleted)
{
    for (TDatabaseItem *item : *aPerson.PersonReductionList()) {
        auto *reduction = static_cast<TPersonReduction *>(item);
        if (reduction->Reduction_ID() == aReductionId && (aWithDeleted || !reduction->Deleted()))
            return reduction;
    }
    return nullptr;
}

} // namespace

TPersonReductionsSheet::TPersonReductionsSheet(QWidget *aParent) : QWidget(aParent)
{
    setObjectName(QStringLiteral("PersonReductionsSheet"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    fArea = TReductionRowsArea::Build(
        this, layout, {{"", 17}, {"Nazwa ulgi", 176}, {"Ważna Od", 112}, {"Ważna Do", 99}, {"Opis", 146}});
}

TPersonReductionsSheet::~TPersonReductionsSheet() = default;

TframePersonReduction *TPersonReductionsSheet::AddRow()
{
    // The list's size before the append numbers the row: the first gets 0, and counting starts
    // again after FreeRows.
    TframePersonReduction *row = fArea.AddRow(static_cast<int>(fReductionFrameList.size()));
    fReductionFrameList.append(row);
    return row;
}

void TPersonReductionsSheet::FreeRows()
{
    // Deleted at once, not later from the event loop: AlignColumns looks the rows up among the
    // container's children and would still measure the old ones.
    for (TframePersonReduction *row : std::as_const(fReductionFrameList))
        delete row;
    fReductionFrameList.clear();
}

void TPersonReductionsSheet::BuildReductionRows(const TPerson &aPerson, bool aReadOnly, TdmMain *aModule)
{
    const TUpdatesLock lock(*this);
    TLPCFarePriceReductionAssignParameters rules;
    LoadLPCParameters(rules);
    // Rows built anew for the same person (validation) keep the clerk's unticking of a reduction
    // on offer: the rules do not tick it again.
    QSet<int> declined;
    // Must run before FreeRows, as it reads the rows about to go. Unticked ids carry over whoever
    // aPerson is; calling FreeRows before this method starts without them.
    for (const TframePersonReduction *row : std::as_const(fReductionFrameList))
        if (!row->Options().Held && !row->Ticked())
            declined.insert(row->Reduction_ID());
    FreeRows();

    TClientDataSet *offered = aModule ? aModule->cdsStoredProcFarePriceReductionAct : nullptr;
    if (offered) {
        aModule->DataSetClose(offered);
        if (aModule->DataSetOpen(offered, QString(), true)) {
            for (offered->Last(); !offered->Bof(); offered->Prior()) {
                const TField *idField = offered->FindField(QStringLiteral("ID"));
                const int reductionId = idField ? idField->AsInteger() : 0;
                // Only an entitlement not marked deleted keeps its reduction from being offered.
                if (HeldReduction(aPerson, reductionId, false))
                    continue;
                std::unique_ptr<TPersonReduction> reduction = Create<TPersonReduction>();
                // A positive id of an entitlement not stored shows its row ticked; the row's
                // reading back gives it the target's id.
                if (!declined.contains(reductionId) &&
                    PersonQualifiesForReduction(aPerson, rules.GetValueFromReductionsList4ID(reductionId).get()))
                    reduction->SetId(reductionId);
                ReadOfferedReduction(*reduction, *offered);
                AddRow()->PrepareReduction(std::move(reduction), aReadOnly, {.Held = false});
            }
            aModule->DataSetClose(offered);
        }
    }

    const TDatabaseItemList &held = *aPerson.PersonReductionList();
    for (int ix = held.Count() - 1; ix >= 0; --ix) {
        // Clone's result is held as the base type, and unique_ptr has no downcast: release and
        // static_cast pass the ownership on, which is right only while the list holds nothing but
        // TPersonReduction.
        std::unique_ptr<TPersonReduction> copy(static_cast<TPersonReduction *>(held.Items(ix)->Clone().release()));
        AddRow()->PrepareReduction(std::move(copy), aReadOnly, {.Held = true});
    }
    fArea.AlignColumns();
}

void TPersonReductionsSheet::WriteReductionRows(TPerson &aPerson) const
{
    // Rows are taken in creation order, so new entitlements are appended from the last offer up:
    // with offers 5, 7 and 9 all ticked, the list gains 9, 7, 5.
    for (TframePersonReduction *row : fReductionFrameList) {
        const int reductionId = row->Reduction_ID();
        if (reductionId < 1)
            continue;
        // Searching the deleted ones too reuses the entitlement already there instead of adding a
        // second for the same reduction.
        if (TPersonReduction *held = HeldReduction(aPerson, reductionId, true)) {
            row->GetValuesFromInterface(held);
        } else if (row->Ticked()) {
            std::unique_ptr<TPersonReduction> added = Create<TPersonReduction>(static_cast<TDatabaseItem *>(&aPerson));
            added->SetOwner(&aPerson);
            // Filled before Add, which takes the ownership; the pointer is not to be used after
            // the move.
            row->GetValuesFromInterface(added.get());
            aPerson.PersonReductionList()->Add(std::move(added));
        }
    }
}

void TPersonReductionsSheet::ScrollToTop() const
{
    fArea.ScrollToTop();
}
