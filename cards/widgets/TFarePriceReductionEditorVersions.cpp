// The reduction editor's versions: showing one, storing the controls back into it, checking that
// the periods stay apart, adding a version after the others and removing one; the percentage and
// the rounding method of the version shown.
#include "cards/widgets/TFarePriceReductionEditorFrame.h"

#include "cards/model/FarePriceReduction.h"
#include "cards/model/FarePriceReductionPeriods.h"
#include "core/dictionaries/BasicParamList.h"
#include "core/util/FormatSettings.h"
#include "core/util/UserMessages.h"
#include "territory/model/RideDesignation.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/widgets/DateTimePicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

// Keeps the period combo box, the version controls and the reduction's history in step. A combo
// entry carries a raw pointer to its version, and VersionAt turns it back, giving null for an
// index outside the list, such as -1. FLastValidIndex names the version whose values are in the
// controls. It lags behind the combo box while the user switches, so the order is
// StoreCurrentVersion, CheckVersionPeriods, then ShowVersion. At -1 no version is shown, and
// storing and checking do nothing.
TCustomFarePriceReductionHistory *TframeFarePriceReduction::VersionAt(int aIndex) const
{
    if (aIndex < 0 || aIndex >= cboxValid->count())
        return nullptr;
    return static_cast<TCustomFarePriceReductionHistory *>(cboxValid->itemData(aIndex).value<void *>());
}

// The pointer goes in as the same base type that VersionAt casts back to; a void * made from a
// derived type could come back as a wrong address. The entry does not own the version, which must
// outlive it.
void TframeFarePriceReduction::AddVersionEntry(TCustomFarePriceReductionHistory *aVersion)
{
    cboxValid->addItem(aVersion->PeriodStr(), QVariant::fromValue<void *>(aVersion));
}

void TframeFarePriceReduction::RefreshVersionText(int aIndex)
{
    if (const TCustomFarePriceReductionHistory *version = VersionAt(aIndex))
        cboxValid->setItemText(aIndex, version->PeriodStr());
}

void TframeFarePriceReduction::StoreCurrentVersion()
{
    // The target is the version last shown, not the combo box's current one: during a switch the
    // combo box already points at the new version while the controls still hold the old one's
    // values.
    TCustomFarePriceReductionHistory *version = VersionAt(FLastValidIndex);
    if (ReadOnly() || !version)
        return;
    version->SetValidFrom(TDateTime(GetDateTimePicker(dtpValidFrom).DatePart()));
    // An unticked end date is stored as an empty date, which CheckVersionPeriods reads as a period
    // without end.
    version->SetValidTo(dtpValidTo->Checked() ? TDateTime(GetDateTimePicker(dtpValidTo).DatePart()) : TDateTime());
    // For employee ticket groups the spin box shows the reduction's own PercentToPay (see
    // ShowVersion), so storing it would overwrite the version's percentage with a foreign value.
    if (!IsEmployeeTicketGroup(ReductionGroupId()))
        version->SetReduction(sedReduction->value());
    version->SetReductionAmountType_id(0);
    const int methodId = cboxRoundMethod->currentData().toInt();
    // With nothing selected, currentData() converts to 0; the index test keeps a method with Id 0
    // from being taken for a choice. The version then keeps the method it had.
    for (int i = 0; i < FRoundMethods->Count(); ++i)
        if (FRoundMethods->GetItem(i)->Id() == methodId && cboxRoundMethod->currentIndex() >= 0)
            version->SetDatabaseItemProperty(TCustomFarePriceReductionHistory::itemRoundMethod,
                                             FRoundMethods->GetItem(i));
    if (const TDatabaseItem *designation = ItemObject(cboxDesignation, cboxDesignation->currentIndex())) {
        const int previous = version->Designation() ? version->Designation()->Id() : 0;
        // Read after the dates, percentage and method are stored, so a mark those left survives.
        // Afterwards the flag is raised only if the designation's Id differs: from none (0) to 5
        // marks the version, 5 to 5 leaves the flag as it was.
        const bool wasChanged = version->Changed();
        version->SetDatabaseItemProperty(TCustomFarePriceReductionHistory::itemDesignation, designation);
        version->SetChanged(wasChanged || previous != designation->Id());
    }
}

bool TframeFarePriceReduction::CheckVersionPeriods()
{
    if (FLastValidIndex < 0)
        return true;
    // The period comes from the pickers, not from the stored version, and is compared with the
    // other entries; the shown one is skipped because it would overlap itself. The loop stops at
    // the first overlap.
    const TDateTime from = TDateTime(GetDateTimePicker(dtpValidFrom).DatePart());
    const TDateTime to = dtpValidTo->Checked() ? TDateTime(GetDateTimePicker(dtpValidTo).DatePart()) : TDateTime();
    // An end equal to the start is a valid one-day period; from the 10th to the 5th is reversed.
    // Only a reversed period marks the combo box as well.
    const bool ordered = to.IsZero() || from <= to;
    fErrors.SetFrameVisible(cboxValid, !ordered);
    bool disjoint = true;
    if (cboxValid->count() > 1)
        for (int i = 0; i < cboxValid->count() && disjoint; ++i) {
            const TCustomFarePriceReductionHistory *other = VersionAt(i);
            if (i != FLastValidIndex && other)
                disjoint = PeriodDisjointFromVersion(from, to, *other);
        }
    // A reversed period cannot be apart from anything either: both picker marks go with it.
    const bool result = ordered && disjoint;
    fErrors.SetFrameVisible(dtpValidFrom, !result);
    fErrors.SetFrameVisible(dtpValidTo, !result);
    return result;
}

void TframeFarePriceReduction::cboxValidChange()
{
    StoreCurrentVersion();
    if (!CheckVersionPeriods()) {
        // Going back to the version still in the controls must not run this handler again, so the
        // signal is blocked. The controls keep the rejected dates for the user to correct.
        const QSignalBlocker blocker(cboxValid);
        cboxValid->setCurrentIndex(FLastValidIndex);
        fErrors.SetFocusOnFirstError();
        return;
    }
    ShowVersion(cboxValid->currentIndex());
}

// An index without a version empties the date pickers, puts the designation on its first entry and
// locks the controls.
void TframeFarePriceReduction::ShowVersion(int aIndex)
{
    const TCustomFarePriceReductionHistory *version = VersionAt(aIndex);
    fShowingVersion = true;
    if (version) {
        SetDateTimePicker(dtpValidFrom, version->ValidFrom(), false);
        dtpValidFrom->SetChecked(true);
        SetDateTimePicker(dtpValidTo, version->ValidTo(), false);
        {
            const QSignalBlocker blocker(sedReduction);
            sedReduction->setValue(version->Reduction());
        }
        SelectRoundMethod(version->RoundMethod() ? version->RoundMethod()->Id() : 0);
        SelectDesignation(*version);
        if (IsEmployeeTicketGroup(ReductionGroupId())) {
            // The minimum is lowered first, since setValue clamps to the range and would raise a
            // smaller percentage to the old minimum.
            sedReduction->setMinimum(0);
            const QSignalBlocker blocker(sedReduction);
            sedReduction->setValue(FReduction->PercentToPay());
        }
        FLastValidIndex = aIndex;
    } else {
        // With no version shown, a later store or check has no target and returns at once.
        FLastValidIndex = -1;
        SetDateTimePicker(dtpValidFrom, TDateTime(), false);
        dtpValidFrom->SetChecked(true);
        SetDateTimePicker(dtpValidTo, TDateTime(), false);
        const QSignalBlocker blocker(cboxDesignation);
        cboxDesignation->setCurrentIndex(cboxDesignation->count() > 0 ? 0 : -1);
    }
    fShowingVersion = false;
    SetVersionControlsEditable(version != nullptr);
}

// Read-only mode or a missing version locks the version fields whatever the group. Otherwise
// groups 4 to 11 get the dates and percentage without asking InterfaceEnabled, while the rounding
// method and the designation skip that question for company groups only.
void TframeFarePriceReduction::SetVersionControlsEditable(bool aHasVersion)
{
    const int group = ReductionGroupId();
    const bool editable = aHasVersion && !ReadOnly();
    const char *versions = "TCK_FarePriceReductionHistory";
    const bool companyOrEmployee = group >= 4 && group <= 11;
    const bool company = IsCompanyReductionGroup(group);
    SetEditable(dtpValidFrom, editable && (companyOrEmployee || InterfaceEnabled(versions, "ValidFrom")));
    SetEditable(dtpValidTo, editable && (companyOrEmployee || InterfaceEnabled(versions, "ValidTo")));
    SetEditable(sedReduction, editable && (companyOrEmployee || InterfaceEnabled(versions, "Reduction")), true);
    SetEditable(cboxNoProcentReduction, editable && (companyOrEmployee || InterfaceEnabled(versions, "Reduction")));
    SetEditable(cboxRoundMethod, editable && (company || InterfaceEnabled(versions, "ReductionRoundMethod_ID")));
    SetEditable(cboxDesignation,
                editable && cboxValid->count() > 0 && (company || InterfaceEnabled(versions, "RideDesignation_ID")));
    // Read-only, the button shows the bounds in their own read-only window.
    bitbtnEdit->setEnabled(true);
    cbGov->setEnabled(false);
}

void TframeFarePriceReduction::SelectRoundMethod(int aMethodId)
{
    const QSignalBlocker blocker(cboxRoundMethod);
    // An Id that is not in the list gives index -1, which clears the selection and hides the
    // bounds panel; StoreCurrentVersion then leaves the version's method alone.
    cboxRoundMethod->setCurrentIndex(cboxRoundMethod->findData(aMethodId));
    pRound->setVisible(cboxRoundMethod->currentIndex() >= 0 && aMethodId == rmThreeBands);
}

void TframeFarePriceReduction::SelectDesignation(const TCustomFarePriceReductionHistory &aVersion)
{
    const QSignalBlocker blocker(cboxDesignation);
    const int id = aVersion.Designation() ? aVersion.Designation()->Id() : 0;
    // Entry 0 stands for no designation and is also the fallback for an Id the list does not hold,
    // so the search starts at 1. An empty list gets -1.
    int index = 0;
    if (id > 0)
        for (int i = 1; i < cboxDesignation->count(); ++i)
            if (const TDatabaseItem *designation = ItemObject(cboxDesignation, i);
                designation && designation->Id() == id)
                index = i;
    cboxDesignation->setCurrentIndex(cboxDesignation->count() > 0 ? index : -1);
    // The calendar follows when its tab is shown.
    FRecalcCalendar = true;
}

void TframeFarePriceReduction::bitbtnAddClick()
{
    if (!FReduction)
        return;
    // The shown version is stored and checked before anything is added, so a bad period stops the
    // addition with the history's list still untouched.
    StoreCurrentVersion();
    if (!CheckVersionPeriods())
        return;
    // Closing may change the periods of existing versions, so their entries are rewritten; the
    // date returned becomes the new version's start.
    const TDateTime start = CloseVersionsForNew(*FReduction->ReductionHistory(), Date());
    for (int i = 0; i < cboxValid->count(); ++i)
        RefreshVersionText(i);
    std::unique_ptr<TCustomFarePriceReductionHistory> created =
        Create<TFarePriceReductionHistory>(static_cast<TDatabaseItem *>(FReduction));
    created->SetOwner(FReduction);
    created->SetdmMain(dmMain());
    created->SetValidFrom(start);
    // Taken before the move, which leaves created empty. From then on the history owns the version
    // and the combo entry only points at it.
    TCustomFarePriceReductionHistory *version = created.get();
    FReduction->ReductionHistory()->Add(std::move(created));
    AddVersionEntry(version);
    {
        const QSignalBlocker blocker(cboxValid);
        cboxValid->setCurrentIndex(cboxValid->count() - 1);
    }
    FLastValidIndex = -1;
    cboxValid->setEnabled(true);
    ShowVersion(cboxValid->currentIndex());
    // ShowVersion has just displayed the new version's own method; this replaces it with the first
    // in the list. It is a choice in the control only and reaches the version at the next
    // StoreCurrentVersion.
    if (cboxRoundMethod->count() > 0) {
        const QSignalBlocker blocker(cboxRoundMethod);
        cboxRoundMethod->setCurrentIndex(0);
        pRound->setVisible(cboxRoundMethod->currentData().toInt() == rmThreeBands);
    }
    bitbtnDel->setEnabled(!ReadOnly() && IsCompanyReductionGroup(ReductionGroupId()) && cboxValid->count() >= 2);
    ControlChanged(bitbtnAdd);
}

// The last remaining entry cannot be removed. A version is only marked as deleted and stays in the
// history; just its combo entry goes.
void TframeFarePriceReduction::bitbtnDelClick()
{
    const int index = cboxValid->currentIndex();
    TCustomFarePriceReductionHistory *version = VersionAt(index);
    if (!version || cboxValid->count() <= 1)
        return;
    if (!UserMessages().ShowQuestion(QStringLiteral("Czy usunąć aktywny okres?")))
        return;
    version->SetDeleted(true);
    {
        // Removing an entry shifts the later ones down: after removing 1 of 0, 1, 2, the former 2
        // sits at 1. A change signal here would store the removed version's values into it, as
        // FLastValidIndex still says 1.
        const QSignalBlocker blocker(cboxValid);
        cboxValid->removeItem(index);
        cboxValid->setCurrentIndex(index > 0 ? index - 1 : 0);
    }
    FLastValidIndex = -1;
    cboxValid->setEnabled(cboxValid->count() > 0);
    ShowVersion(cboxValid->currentIndex());
    bitbtnDel->setEnabled(!ReadOnly() && IsCompanyReductionGroup(ReductionGroupId()) && cboxValid->count() >= 2);
    ControlChanged(bitbtnDel);
}

// Rewrites the shown entry from the pickers while the user edits; the version itself gets the
// dates later, in StoreCurrentVersion. Without a ticked end the text stops after the start.
void TframeFarePriceReduction::dtpValidFromChange()
{
    const int index = cboxValid->currentIndex();
    if (index < 0)
        return;
    QString text = QStringLiteral("od ") + DateToStr(GetDateTimePicker(dtpValidFrom));
    if (dtpValidTo->Checked())
        text += QStringLiteral(" do ") + DateToStr(GetDateTimePicker(dtpValidTo));
    cboxValid->setItemText(index, text);
    ControlChanged(dtpValidFrom);
}

void TframeFarePriceReduction::cboxRoundMethodChange()
{
    ShowRoundBounds();
    // The version is marked at once, although the method is written into it only by
    // StoreCurrentVersion.
    if (TCustomFarePriceReductionHistory *version = VersionAt(cboxValid->currentIndex()))
        version->SetChanged(true);
    ControlChanged(cboxRoundMethod);
}

void TframeFarePriceReduction::bitbtnEditClick()
{
    if (!FReduction || !FReduction->RoundMetod())
        return;
    TReductionRoundMethodParam *param = FReduction->RoundMetod();
    param->SetdmMain(dmMain());
    // Read-only, a temporary object is loaded and shown, so the reduction's own parameter object
    // is not reloaded.
    if (ReadOnly()) {
        // The stored bounds, as every reduction of the method shares them.
        const std::unique_ptr<TReductionRoundMethodParam> stored = Create<TReductionRoundMethodParam>();
        stored->SetdmMain(dmMain());
        if (stored->ReadFromDatabase(rmThreeBands))
            stored->UserShowProperty({}, -1, -1);
        return;
    }
    // The bounds are read afresh before editing, and a failed read opens no window. The labels
    // change only when the edit is accepted.
    if (!param->ReadFromDatabase(rmThreeBands))
        return;
    if (param->UserEdit({Variant(true)}, -1, -1)) {
        lRound5gr->setText(GroszeToText(param->Round5gr()));
        lRound10gr->setText(GroszeToText(param->Round10gr()));
        ControlChanged(bitbtnEdit);
    }
}

// A percentage of 0 and the ticked box mean the same thing. Going from 15 to 0 ticks the box, and
// any other value unticks it.
void TframeFarePriceReduction::sedReductionChange()
{
    cboxNoProcentReduction->setChecked(sedReduction->value() == 0);
}

void TframeFarePriceReduction::cboxNoProcentReductionClick()
{
    // Unticking leaves the percentage as it is, since there is no earlier value to return to.
    if (cboxNoProcentReduction->isChecked())
        sedReduction->setValue(0);
}
