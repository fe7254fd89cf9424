/*
 * Adapts the common reduction editor to amount reductions by adding a type box on top and hiding
 * the controls it does not edit. The choices form a chain: the type filters the groups, the group
 * loads the free numbers, and the number may dictate the name. SelectAmountType, cboxGroupChange
 * and ApplyNameRule each start the next link, so a change higher up refreshes all below it.
 * Preparing walks the same chain and then puts the stored values over the defaults. The type and
 * the office live in the last version of the reduction, the other values in the reduction itself.
 */
#include "cards/widgets/TAmountReductionFrame.h"

#include "cards/model/DBClassesFarePriceReduction.h"
#include "cards/model/FarePriceReduction.h"
#include "companies/model/Companies.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/widgets/CommonDM.h"
#include "ui/widgets/DateTimePicker.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

namespace {

const QString AmountTypeError = QStringLiteral("Typ ulgi kwotowej|Wybierz typ ulgi kwotowej.|0");
constexpr int TypePanelHeight = 52;

// Tells which groups the list offers for a kind: kind 1 keeps group 5, kind -1 group 6, and kind 2
// groups 6, 7 and 11. A kind without a case keeps none, which leaves the group list empty.
bool KeepsGroup(int aKind, int aGroupId)
{
    switch (aKind) {
    case 1:
        return aGroupId == 5;
    case -1:
        return aGroupId == 6;
    case 2:
        return aGroupId == 6 || aGroupId == 7 || aGroupId == 11;
    default:
        return false;
    }
}

} // namespace

TframeAmountReduction::TframeAmountReduction(QWidget *aParent) : TframeFarePriceReduction(aParent)
{
    setObjectName(QStringLiteral("frameAmountReduction"));
    rgAmountType = new QGroupBox(QStringLiteral("Typ ulgi kwotowej"), this);
    rgAmountType->setObjectName(QStringLiteral("rgAmountType"));
    // The box is 48 high and starts at 2, so it ends at 50, inside the 52 by which the inherited
    // panels move down.
    rgAmountType->setGeometry(4, 2, DesignWidth - 8, TypePanelHeight - 4);
    auto *row = new QHBoxLayout(rgAmountType);
    rbOneOff = new QRadioButton(QStringLiteral("jednorazowe"), rgAmountType);
    rbOneOff->setObjectName(QStringLiteral("rbOneOff"));
    rbPeriodic = new QRadioButton(QStringLiteral("okresowe"), rgAmountType);
    rbPeriodic->setObjectName(QStringLiteral("rbPeriodic"));
    row->addWidget(rbOneOff);
    row->addWidget(rbPeriodic);
    fAmountTypes = new QButtonGroup(this);
    // The button ids are the amount type less one: id 0 stands for type 1 and id 1 for type 2.
    // Code that reads checkedId() adds 1, and with no button checked its -1 becomes type 0.
    fAmountTypes->addButton(rbOneOff, 0);
    fAmountTypes->addButton(rbPeriodic, 1);
    // The inherited panels keep their layout and only move down; the frame grows by the same
    // height so that nothing is cut off at the bottom.
    pTop->move(pTop->x(), pTop->y() + TypePanelHeight);
    pcReduction->move(pcReduction->x(), pcReduction->y() + TypePanelHeight);
    resize(DesignWidth, DesignHeight + TypePanelHeight);

    lblCompany->hide();
    btnChoiceCompany->hide();
    for (QWidget *control :
         {static_cast<QWidget *>(lblValid), static_cast<QWidget *>(cboxValid), static_cast<QWidget *>(bitbtnAdd),
          static_cast<QWidget *>(bitbtnDel), static_cast<QWidget *>(lblValidFrom), static_cast<QWidget *>(dtpValidFrom),
          static_cast<QWidget *>(lblValidTo), static_cast<QWidget *>(dtpValidTo), static_cast<QWidget *>(label8),
          static_cast<QWidget *>(sedReduction), static_cast<QWidget *>(cboxNoProcentReduction),
          static_cast<QWidget *>(lblRoundMethod), static_cast<QWidget *>(cboxRoundMethod),
          static_cast<QWidget *>(pRound)})
        control->hide();
    lblGov->show();
    cbGov->show();
    pcReduction->setTabVisible(pcReduction->indexOf(tsCalendar), false);
    pcReduction->setTabVisible(pcReduction->indexOf(tsUsage), ShowsReductionUsageAndCalendar());

    // idClicked comes from clicks and not from setChecked, so preparing the frame does not run the
    // click handler.
    connect(fAmountTypes, &QButtonGroup::idClicked, this, [this]() { rgAmountTypeClick(); });
    fErrors.Add(rgAmountType, AmountTypeError);
}

TframeAmountReduction::~TframeAmountReduction() = default;

void TframeAmountReduction::ReadParams(const TVariantArray &AParams)
{
    // Positions 1 to 3 would preset the amount type; no caller in this program passes them.
    TframeFarePriceReduction::ReadParams(AParams);
}

TCustomFarePriceReductionHistory *TframeAmountReduction::LastVersion() const
{
    // Returns nullptr for a missing reduction or an empty history, so callers test the result
    // before use. The last item of the list counts as the current version.
    if (!FReduction || FReduction->ReductionHistory()->Count() == 0)
        return nullptr;
    const TDatabaseItemList &versions = *FReduction->ReductionHistory();
    return dynamic_cast<TCustomFarePriceReductionHistory *>(versions.Items(versions.Count() - 1));
}

void TframeAmountReduction::DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly)
{
    Clear();
    fErrors.HideAllErrorFrames();
    // Lives to the end of the method and so covers all the filling below.
    const TFillingControls filling(*this);
    FReduction = dynamic_cast<TCustomFarePriceReduction *>(ADatabaseItem);
    SetDatabaseItem(ADatabaseItem);
    SetReadOnly(AReadOnly);
    FFreeNumbersList.clear();
    if (!FReduction)
        return;
    {
        const QSignalBlocker blocker(fAmountTypes);
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted while both are cleared.
        fAmountTypes->setExclusive(false);
        rbOneOff->setChecked(false);
        rbPeriodic->setChecked(false);
        fAmountTypes->setExclusive(true);
    }
    const TCustomFarePriceReductionHistory *last = LastVersion();
    const int amountType = last ? last->ReductionAmountType_id() : 0;
    // A reduction without a version or without a stored type starts as one-off.
    if (amountType <= 0) {
        rbOneOff->setChecked(true);
        SelectAmountType(1);
    } else {
        SelectAmountType(amountType);
    }
    TFarePriceReductionGroup *group = FReduction->ReductionGroup();
    // Follows SelectAmountType, which refills the group list and selects its first entry; done
    // earlier, the reduction's own group would be lost again.
    if (cboxGroup->count() > 0 && group) {
        // A positive tag replaces the id of the group before it is selected. Further down, a tag
        // other than 0 also keeps the group list locked.
        if (group->Tag() > 0)
            group->SetId(group->Tag());
        SelectGroup(group->Id());
        cboxGroupChange();
    }
    ComboBoxFreeObjects(cbGov);
    AddItemWithObject(cbGov, QStringLiteral("_brak"), Create<TGovOffice>());
    const int officeId = last && last->GovOffice() ? last->GovOffice()->Id() : 0;
    // Without an office, or with one the list does not hold, the selection falls back on entry 0.
    const int office = officeId > 0 ? IndexOfDatabaseItemId(cbGov, officeId) : -1;
    cbGov->setCurrentIndex(office >= 0 ? office : 0);
    // Kept so that GetValuesFromInterface can tell a new choice from an entry that was merely
    // shown.
    fPreparedGovIndex = cbGov->currentIndex();

    // An unsaved reduction has no id and cannot be in use, so the database is asked only for a
    // saved one. The type and the group can be changed only while the count is 0.
    const int uses = FReduction->Id() > 0 ? TDBFarePriceReduction::AmountReductionUses(
                                                FReduction->Id(), last ? last->FarePriceList_id() : 0, dmMain())
                                          : 0;
    const bool free = FReduction->Id() < 1 || uses == 0;
    rgAmountType->setEnabled(!AReadOnly && free);
    SetReduction(FReduction, AReadOnly);
    edName->setText(FReduction->Name());
    memDesc->setPlainText(FReduction->Description());
    memLegalBasis->setPlainText(FReduction->LegalBasis());
    edDoc->setText(FReduction->DocumentDescription());
    lblDoc->setText(QStringLiteral("Oznaczenie ulgi"));
    for (QWidget *text :
         {static_cast<QWidget *>(memDesc), static_cast<QWidget *>(memLegalBasis), static_cast<QWidget *>(edDoc)})
        SetEditable(text, !AReadOnly);
    cbGov->setEnabled(!AReadOnly);
    SetEditable(cboxGroup, !AReadOnly && (!group || group->Tag() == 0) && free, true);
    SetEditable(cboxNumber, !AReadOnly && !fOptions.NumberLocked, true);
    // Comes after the stored name was written to edName, so a name that belongs to the number wins
    // over it. It also sets whether the name can be typed.
    ApplyNameRule();
}

void TframeAmountReduction::SelectAmountType(int aKind)
{
    if (aKind == 0)
        return;
    {
        const QSignalBlocker blocker(fAmountTypes);
        if (aKind == 1 || aKind == -1)
            rbOneOff->setChecked(true);
        else if (aKind == 2 || aKind == -3)
            rbPeriodic->setChecked(true);
    }
    FillGroups([aKind](int aGroupId) { return KeepsGroup(aKind, aGroupId); });
    if (cboxGroup->count() > 0) {
        // The signal is blocked and the handler called once below; that call also clears the
        // numbers when no group is left.
        const QSignalBlocker blocker(cboxGroup);
        cboxGroup->setCurrentIndex(0);
    }
    cboxGroupChange();
}

void TframeAmountReduction::rgAmountTypeClick()
{
    // Id 0 (one-off) gives kind 1 and id 1 (periodic) gives kind 2, so a click never selects one
    // of the negative kinds.
    SelectAmountType(fAmountTypes->checkedId() + 1);
    ControlChanged(rgAmountType);
}

void TframeAmountReduction::cboxGroupChange()
{
    // Refilling the list would otherwise report a number change for an intermediate state;
    // ApplyNameRule is called once at the end instead.
    const QSignalBlocker blocker(cboxNumber);
    cboxNumber->clear();
    FFreeNumbersList.clear();
    QList<QPair<QString, int>> numbers;
    const int companyId = FReduction && FReduction->Company() ? FReduction->Company()->Id() : 0;
    if (cboxGroup->currentIndex() >= 0)
        TDBFarePriceReduction::FreeNumberList(numbers, SelectedGroupId(), companyId, dmMain(), 0);
    for (const QPair<QString, int> &number : numbers) {
        // Both lists grow together, because ApplyNameRule uses the index of the combo box to find
        // the delivered text in FFreeNumbersList.
        FFreeNumbersList.append(number.first);
        AddNumber(SplitFreeNumber(number.first).Number, number.second);
    }
    // In its own group the reduction also gets its current number, at position 0 of both lists, so
    // it is the one preselected. With free numbers 12 and 15 and an own number 7 the order is 7,
    // 12, 15.
    if (FReduction && FReduction->ReductionNumber() > 0 && SelectedGroupId() == ReductionGroupId()) {
        const QString own = QString::number(FReduction->ReductionNumber());
        AddNumber(own, FReduction->ReductionCode(), 0);
        FFreeNumbersList.insert(0, own);
    }
    cboxNumber->setCurrentIndex(cboxNumber->count() > 0 ? 0 : -1);
    ApplyNameRule();
}

void TframeAmountReduction::cboxNumberChange()
{
    ApplyNameRule();
    ControlChanged(cboxNumber);
}

void TframeAmountReduction::ApplyNameRule()
{
    const int index = cboxNumber->currentIndex();
    // The bounds check covers the index -1 of an empty list; the name is then empty and the field
    // is left to the user.
    const QString name =
        index >= 0 && index < FFreeNumbersList.size() ? SplitFreeNumber(FFreeNumbersList[index]).Name : QString();
    if (!name.isEmpty()) {
        edName->setText(name);
        SetEditable(edName, false);
    } else {
        // Only the lock is lifted; a name set by the number chosen before stays in the field as a
        // starting text.
        SetEditable(edName, !ReadOnly(), true);
    }
}

void TframeAmountReduction::GetValuesFromInterface(TDatabaseItem *ADatabaseItem)
{
    auto *reduction = dynamic_cast<TCustomFarePriceReduction *>(ADatabaseItem);
    if (!reduction)
        return;
    // Only the reduction the frame was prepared with has its version updated. Another object
    // receives just the number, texts and sale flags, since the office and its prepared index
    // belong to FReduction.
    TCustomFarePriceReductionHistory *last = reduction == FReduction ? LastVersion() : nullptr;
    if (last) {
        const bool wasChanged = last->Changed();
        // The version keeps its office unless the clerk chose another entry: an office the list
        // does not offer shows as "_brak" and would otherwise be lost on every save.
        const int chosen = cbGov->currentIndex();
        const TDatabaseItem *office = ItemObject(cbGov, chosen);
        if (chosen != fPreparedGovIndex) {
            // A new choice above entry 0 is copied into the version; a change back to entry 0
            // clears the office the version holds.
            if (office && chosen > 0)
                last->SetDatabaseItemProperty(TCustomFarePriceReductionHistory::itemGovOffice, office);
            else if (TGovOffice *held = last->GovOffice())
                held->Clear();
        }
        const bool officeChanged = last->GovOffice() && last->GovOffice()->Changed();
        // The flag is set from its earlier value and that of the office, so assigning an equal
        // office does not by itself mark the version. The type is set afterwards, so this line
        // cannot undo a mark made by it.
        last->SetChanged(wasChanged || officeChanged);
        last->SetReductionAmountType_id(fAmountTypes->checkedId() + 1);
    }
    ReadNumberAndTexts(*reduction);
    reduction->SetActiveStationarySale(cbActiveStatSale->isChecked());
    reduction->SetNoPlace(cbNoPlace->isChecked());
    reduction->SetActiveKestranoSale(cbActiveKestranoSale->isChecked());
    reduction->SetActiveBusSale(cbActiveBusSale->isChecked());
}

bool TframeAmountReduction::Validate()
{
    // Both checks run before they are combined, so the user sees the marks of the base fields and
    // of the type box together.
    const bool base = TframeFarePriceReduction::Validate();
    const bool typed = fAmountTypes->checkedId() >= 0;
    fErrors.SetFrameVisible(rgAmountType, !typed);
    if (!(base && typed))
        fErrors.SetFocusOnFirstError();
    return base && typed;
}
