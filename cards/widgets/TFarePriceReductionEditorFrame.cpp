/*
 * Loads a fare price reduction into the editor's controls, decides what the clerk may see and
 * change, checks the entries and writes them back to a record. DoPrepareInterface comes first: it
 * sets FReduction, which the editability, visibility and limit steps dereference without a check,
 * and then fills the lists before selecting in them. The chosen group and company determine the
 * free numbers offered, and a number may in turn dictate the reduction's name. The record's own
 * group, not the one selected in the list, decides which fields open and which tabs show. Filling
 * runs under signal blockers and TFillingControls, so that loading is kept apart from the clerk's
 * changes.
 */
#include "cards/widgets/TFarePriceReductionEditorFrame.h"

#include "cards/model/DBClassesFarePriceReduction.h"
#include "cards/model/FarePriceReduction.h"
#include "cards/model/FarePriceReductionPeriods.h"
#include "core/app/Globals.h"
#include "core/config/VQParams.h"
#include "core/dictionaries/BasicInterfaceEnable.h"
#include "core/dictionaries/BasicParamList.h"
#include "core/rest/ServerContext.h"
#include "core/users/OwnerCompanyUnit.h"
#include "companies/model/Companies.h"
#include "platform/strings/StrUtils.h"
#include "platform/strings/StringList.h"
#include "territory/model/RideDesignation.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/widgets/CommonDM.h"
#include "territory/widgets/calendar/CalendarFrame.h"
#include "ui/widgets/DateTimePicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The error texts share one shape, three parts divided by bars, and are handed to fErrors whole; a
// new text has to keep it.
const QString NameError = QStringLiteral("Nazwa|Pole nie może być puste.|0");
const QString ValidFromError = QStringLiteral("Ważne od|Okresy ważności poszczególnych wersji muszą być rozłączne.|0");
const QString ValidToError = QStringLiteral("Ważne do|Okresy ważności poszczególnych wersji muszą być rozłączne.|0");
const QString PeriodError = QStringLiteral("Okres|Nieprawidłowo zdefiniowany okres.|0");
// The name a free number carries, beside the number's code in the number list.
constexpr int FreeNumberNameRole = Qt::UserRole + 1;
const QString NumberError = QStringLiteral("Numer|Ulga musi mieć określony numer.|0");
// Stands in for NumberError while the number list is empty; ValidateNameAndNumber switches between
// the two.
const QString NoFreeNumberError =
    QStringLiteral("Numer|Brak wolnych numerów dla wybranej grupy ulg.\r\nZapis niemożliwy.\r\n|0");
const QString CompanyError = QStringLiteral("Firma|Dla firmy istnieje inna ulga o tym kodzie!|0");
// Validate puts the selected number's code, not the number itself, in place of %1.
const QString CompanyCodeError = QStringLiteral("Firma|Dla firmy istnieje inna ulga o kodzie %1!|0");
// Table names under which InterfaceEnabled looks up the columns a record opens for editing.
constexpr const char *ReductionTable = "TCK_FarePriceReduction";
constexpr const char *ServicesTable = "TCK_FarePriceReductionLegalPref";
// The main program's parameters answer this id; it shows neither the "Zastosowanie" and
// "Kalendarz" tabs nor the company choice.
constexpr int MainProgramId = 9;

// The company groups (4 to 7 and 11) and the employee ticket groups (8 to 10) together; 12 lies
// outside.
bool IsCompanyOrEmployeeGroup(int aGroupId)
{
    return aGroupId >= 4 && aGroupId <= 11;
}

} // namespace

// Also false when there are no application parameters at all, so the tabs and the company choice
// stay hidden then.
bool ShowsReductionUsageAndCalendar()
{
    return AppParams() && AppParams()->Id() != MainProgramId;
}

// This and the next two tests split the ids 1 to 12 without overlap, and 0, the id used for no
// group, matches none of them. A new group id has to be placed in one of them by hand.
bool IsStatutoryReductionGroup(int aGroupId)
{
    return aGroupId == 1 || aGroupId == 2 || aGroupId == 3 || aGroupId == 12;
}

// Group 11 belongs here although 8 to 10, the employee tickets, lie in between; a plain range test
// would be wrong.
bool IsCompanyReductionGroup(int aGroupId)
{
    return (aGroupId >= 4 && aGroupId <= 7) || aGroupId == 11;
}

bool IsEmployeeTicketGroup(int aGroupId)
{
    return aGroupId >= 8 && aGroupId <= 10;
}

// The controls have to exist before their error texts are registered, so the layout is built
// first. The messages of the number and of the company are exchanged later, during validation.
TframeFarePriceReduction::TframeFarePriceReduction(QWidget *aParent)
    : TframeBaseEditor(aParent), FRoundMethods(TBasicParamList::New(bpkReductionRoundMethod))
{
    BuildLayout();
    ConnectHandlers();
    fErrors.Add(edName, NameError);
    fErrors.Add(dtpValidFrom, ValidFromError);
    fErrors.Add(dtpValidTo, ValidToError);
    fErrors.Add(cboxValid, PeriodError);
    fErrors.Add(cboxNumber, NumberError);
    fErrors.Add(edCompany, CompanyError);
}

TframeFarePriceReduction::~TframeFarePriceReduction()
{
    // Emptying the lists must not count as the clerk's change: the window is going away.
    const QSignalBlocker govSignals(cbGov);
    const QSignalBlocker groupSignals(cboxGroup);
    const QSignalBlocker designationSignals(cboxDesignation);
    ComboBoxFreeObjects(cbGov);
    ComboBoxFreeObjects(cboxGroup);
    ComboBoxFreeObjects(cboxDesignation);
}

// Reads the positional parameters, of which only [0] counts here: true locks the number. A
// missing, empty or null value leaves it unlocked, and starting from fresh options drops whatever
// an earlier call set.
void TframeFarePriceReduction::ReadParams(const TVariantArray &AParams)
{
    TFarePriceReductionEditorOptions options;
    options.NumberLocked = !AParams.empty() && !AParams[0].IsEmptyOrNull() && AParams[0].AsBoolean();
    SetOptions(options);
}

// Brings the editor back to an empty, editable state with the properties tab in front.
// DoPrepareInterface calls it before each load, so no entry of the former record remains.
void TframeFarePriceReduction::Clear()
{
    const TFillingControls filling(*this);
    // The previous value is put back at the end instead of false, so a caller that had already
    // raised the flag keeps it raised.
    const bool wasShowing = fShowingVersion;
    fShowingVersion = true;
    ComboBoxFreeObjects(cbGov);
    ComboBoxFreeObjects(cboxGroup);
    ComboBoxFreeObjects(cboxDesignation);
    cboxNumber->clear();
    cboxValid->clear();
    cboxRoundMethod->clear();
    ClearEditorControls();
    SetReadOnlyToControls(false);
    // The start day is ticked again after being emptied. An end day that is not ticked means an
    // open end, as cboxDesignationChange reads it.
    SetDateTimePicker(dtpValidFrom, TDateTime(), false);
    dtpValidFrom->SetChecked(true);
    SetDateTimePicker(dtpValidTo, TDateTime(), false);
    sedReduction->setValue(sedReduction->minimum());
    // The search is recursive and also finds check boxes sitting inside the two date pickers;
    // unticking those would undo the state just set above.
    for (QCheckBox *box : findChildren<QCheckBox *>())
        if (box->parent() != dtpValidFrom && box->parent() != dtpValidTo)
            box->setChecked(false);
    // 1 is what a limit shows while it is switched off, the same value LoadLimits uses.
    for (QSpinBox *limit : sedLimit)
        limit->setValue(1);
    FLastValidIndex = -1;
    SetReadOnly(false);
    bitbtnAdd->setEnabled(true);
    bitbtnDel->setEnabled(false);
    pcReduction->setCurrentWidget(tsProperties);
    fShowingVersion = wasShowing;
}

// The group picked in the list, 0 when none is; it serves the search for free numbers.
int TframeFarePriceReduction::SelectedGroupId() const
{
    const TDatabaseItem *group = ItemObject(cboxGroup, cboxGroup->currentIndex());
    return group ? group->Id() : 0;
}

// The group stored in the edited record, 0 without a record or group. Editability and visibility
// follow this one.
int TframeFarePriceReduction::ReductionGroupId() const
{
    const TFarePriceReductionGroup *group = FReduction ? FReduction->ReductionGroup() : nullptr;
    return group ? group->Id() : 0;
}

// Refills the group list with the groups aKeep accepts; an empty aKeep accepts all. When reading
// fails the list stays empty, since the old entries are freed beforehand.
void TframeFarePriceReduction::FillGroups(const std::function<bool(int)> &aKeep)
{
    ComboBoxFreeObjects(cboxGroup);
    std::vector<std::unique_ptr<TFarePriceReductionGroup>> groups;
    if (!TFarePriceReductionGroup::ReadListFromDatabase(groups, dmMain()))
        return;
    for (std::unique_ptr<TFarePriceReductionGroup> &group : groups)
        if (!aKeep || aKeep(group->Id())) {
            // The name is taken in a statement of its own because the next call moves the group
            // away; reading it among that call's arguments could hit an already emptied pointer.
            const QString name = group->Name();
            AddItemWithObject(cboxGroup, name, std::move(group));
        }
}

// Selects without announcing a change, so cboxGroupChange does not refill the numbers. A group
// missing from the list leaves nothing selected.
void TframeFarePriceReduction::SelectGroup(int aGroupId)
{
    const QSignalBlocker blocker(cboxGroup);
    cboxGroup->setCurrentIndex(IndexOfDatabaseItemId(cboxGroup, aGroupId));
}

// Cuts a server entry at the first separator: "105$$$$Senior" gives number "105" and name
// "Senior". An entry without a separator is all number and has an empty name.
TFreeNumberEntry SplitFreeNumber(const QString &aEntry)
{
    const QString separator = QStringLiteral("$$$$");
    const qsizetype at = aEntry.indexOf(separator);
    if (at < 0)
        return {aEntry, QString()};
    return {aEntry.left(at), aEntry.mid(at + separator.size())};
}

// Inserts a number at aIndex, or at the end when the index is negative. The code goes into the
// item's default data, where NumberCode reads it, and the name into a role of its own for
// ApplyNumberName.
void TframeFarePriceReduction::AddNumber(const QString &aText, int aCode, int aIndex, const QString &aName)
{
    if (aIndex < 0)
        aIndex = cboxNumber->count();
    cboxNumber->insertItem(aIndex, aText, aCode);
    cboxNumber->setItemData(aIndex, aName, FreeNumberNameRole);
}

// The name is adjusted before the change is reported, so whoever reacts to the change already
// finds the matching name.
void TframeFarePriceReduction::cboxNumberChange()
{
    ApplyNumberName();
    ControlChanged(cboxNumber);
}

// A number that carries a name writes it into the name field and locks the field. On moving to a
// number without one, the field regains the editability kept in fNameEditable, but its text stays.
// fNameFromNumber records that the lock came from here, so a field locked for another reason is
// not touched.
void TframeFarePriceReduction::ApplyNumberName()
{
    const QString name = cboxNumber->currentData(FreeNumberNameRole).toString();
    if (!name.isEmpty()) {
        edName->setText(name);
        SetEditable(edName, false);
        fNameFromNumber = true;
    } else if (fNameFromNumber) {
        SetEditable(edName, fNameEditable, true);
        fNameFromNumber = false;
    }
}

// Returns 0 for an index outside the list, so calling it with nothing selected (-1) is allowed.
int TframeFarePriceReduction::NumberCode(int aIndex) const
{
    return aIndex >= 0 && aIndex < cboxNumber->count() ? cboxNumber->itemData(aIndex).toInt() : 0;
}

// The whole text has to match: looking for "10" must not find "105". The result is -1 when the
// number is not listed.
int TframeFarePriceReduction::IndexOfNumber(const QString &aText) const
{
    return cboxNumber->findText(aText, Qt::MatchExactly);
}

// Rebuilds the free numbers for the selected group and company. The number shown before is
// selected again if it is still offered; with aAfterCloseUp the first one is taken instead.
// Signals are blocked, so cboxNumberChange does not run for any of this.
void TframeFarePriceReduction::FillNumbers(bool aAfterCloseUp)
{
    const QString typed = cboxNumber->currentText();
    const QSignalBlocker blocker(cboxNumber);
    cboxNumber->clear();
    const int groupId = SelectedGroupId();
    // Without a group there is nothing to ask for, and the list stays empty.
    if (cboxGroup->currentIndex() < 0)
        return;
    QList<QPair<QString, int>> numbers;
    TDBFarePriceReduction::FreeNumberList(numbers, groupId, FCompanyId > 0 ? FCompanyId : 0, dmMain(), 0);
    for (const QPair<QString, int> &number : numbers) {
        const TFreeNumberEntry entry = SplitFreeNumber(number.first);
        AddNumber(entry.Number, number.second, -1, entry.Name);
    }
    cboxNumber->setCurrentIndex(IndexOfNumber(typed));
    const QString first = QString::number(fFirstNo);
    // The free numbers need not include the one the record already holds, so it is put back on top
    // while company and group are those the record was opened with. Opened with 105 and offered
    // 110 and 111, the list becomes 105, 110, 111. During loading fFirstNo is still 0 and this
    // step is skipped.
    if (FCompanyId == fFirstCompanyId && groupId == fFirstGroupId && fFirstNo > 0 && IndexOfNumber(first) < 0) {
        AddNumber(first, fFirstCode, 0);
        if (typed == first)
            cboxNumber->setCurrentIndex(0);
    }
    // With the signals blocked, the name belonging to the newly selected number has to be applied
    // by hand. Clearing FGroupChange makes the next refill keep the clerk's number again.
    if (aAfterCloseUp) {
        cboxNumber->setCurrentIndex(cboxNumber->count() > 0 ? 0 : -1);
        FGroupChange = false;
        ApplyNumberName();
    }
}

// FGroupChange decides whether the refill jumps to the first number or tries to keep the present
// one; FillNumbers clears it after a jump.
void TframeFarePriceReduction::cboxGroupChange()
{
    FillNumbers(FGroupChange);
}

// Sets the company the numbers are looked up for. 0 also empties the company text, while a
// negative value leaves it; neither refills the numbers. A positive id refills them if a group is
// selected, but the company's name is not written here.
void TframeFarePriceReduction::SetCompanyId(int aValue)
{
    FCompanyId = aValue;
    if (aValue < 1) {
        if (aValue == 0)
            edCompany->clear();
        return;
    }
    if (cboxGroup->currentIndex() >= 0)
        FillNumbers(false);
}

// Each entry carries the method's id as its data, which ShowRoundBounds compares with
// rmThreeBands. A failed read leaves the list empty.
void TframeFarePriceReduction::FillRoundMethods()
{
    cboxRoundMethod->clear();
    FRoundMethods->Clear();
    FRoundMethods->SetdmMain(dmMain());
    if (!FRoundMethods->ReadFromDatabase(0))
        return;
    for (int i = 0; i < FRoundMethods->Count(); ++i)
        cboxRoundMethod->addItem(FRoundMethods->GetItem(i)->Name(), FRoundMethods->GetItem(i)->Id());
}

// Tells whether the record itself opens a column for editing, for fields its group would keep
// locked. Without a record or a list the answer is false.
bool TframeFarePriceReduction::InterfaceEnabled(const char *aTable, const char *aColumn) const
{
    const TBasicInterfaceEnableList *list = FReduction ? FReduction->InterfaceEnable() : nullptr;
    return list && list->Find(QLatin1String(aTable), QLatin1String(aColumn));
}

// Opens or locks a control. The colour of a required field is set last and only on an open
// control, so a locked one never looks as if it had to be filled in.
void TframeFarePriceReduction::SetEditable(QWidget *aControl, bool aEditable, bool aRequired)
{
    SetReadOnlyToControls(!aEditable, aControl);
    if (aEditable && aRequired)
        SetControlColours(aControl, EditorColourScheme().Required);
}

// Loads a record in a fixed order: groups and designations, company, numbers, texts, versions,
// then editability and visibility. Each stage reads what the earlier ones set. An item of another
// type leaves the editor cleared, with FReduction null.
void TframeFarePriceReduction::DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly)
{
    Clear();
    fErrors.HideAllErrorFrames();
    const TFillingControls filling(*this);
    // Keeps a validation run during loading from moving the focus; both ways out of the method
    // switch it on again.
    FocusAfterValidate = false;
    FCompanyId = 0;
    // Zeroed before the numbers are filled, or FillNumbers could offer the previous record's
    // number for this one.
    fFirstCompanyId = fFirstNo = fFirstCode = fFirstGroupId = 0;
    auto *reduction = dynamic_cast<TCustomFarePriceReduction *>(ADatabaseItem);
    FReduction = reduction;
    SetDatabaseItem(ADatabaseItem);
    SetReadOnly(AReadOnly);
    if (!reduction) {
        FocusAfterValidate = true;
        return;
    }
    const int groupId = ReductionGroupId();

    // Limits the list to the record's own kind of group: 4 to 7 and 11 for a company reduction, 8
    // to 10 for an employee ticket. Any other group, or none, gets the full list.
    if (IsCompanyReductionGroup(groupId))
        FillGroups(IsCompanyReductionGroup);
    else if (IsEmployeeTicketGroup(groupId))
        FillGroups(IsEmployeeTicketGroup);
    else
        FillGroups({});
    {
        const QSignalBlocker blocker(cboxDesignation);
        cboxDesignation->clear();
        AddItemWithObject(cboxDesignation, QStringLiteral("_brak"), Create<TRideDesignation>());
        // The designations of fare reductions (type 3), each the list's own copy.
        TStringList designations;
        if (TRideDesignation::ReadListFromDatabase(3, designations, dmMain()))
            for (int i = 0; i < designations.Count(); ++i)
                if (const auto *designation = dynamic_cast<const TRideDesignation *>(designations.Objects(i))) {
                    std::unique_ptr<TRideDesignation> copy = Create<TRideDesignation>();
                    copy->SetId(designation->Id());
                    copy->SetDesignationTag(designation->DesignationTag());
                    copy->SetName(designation->Name());
                    AddItemWithObject(cboxDesignation, designations.Strings(i), std::move(copy));
                }
    }
    frameCalendar->SetDmMain(dmMain());
    lblDoc->setText(QStringLiteral("Oznaczenie ulgi"));
    FillRoundMethods();
    SelectGroup(groupId);
    cboxGroup->setEnabled(false);

    const TCompany *company = reduction->Company();
    // A company reduction without a company is given the owner company. This sets only the
    // editor's own id and text; the record receives it in GetValuesFromInterface.
    if ((!company || company->Id() < 1) && IsCompanyReductionGroup(groupId)) {
        FCompanyId = OwnerCompanyID();
        // Without an owner company there is no name to ask the server for.
        edCompany->setText(FCompanyId > 0 ? OwnerCompanyName() : QString());
    } else if (company && company->Id() > 0) {
        FCompanyId = company->Id();
        edCompany->setText(company->Name());
    }

    // Has to follow the group and the company, as both go into the query for free numbers.
    FillNumbers(false);
    const QString number = QString::number(reduction->ReductionNumber());
    int numberIndex = IndexOfNumber(number);
    // The record's number may be missing from the free ones, so it is added on top with its own
    // code. A record without a number (0) adds nothing.
    if (numberIndex < 0 && reduction->ReductionNumber() > 0) {
        AddNumber(number, reduction->ReductionCode(), 0);
        numberIndex = 0;
    }
    cboxNumber->setCurrentIndex(numberIndex);
    // Remembered only now, after the first fill; from here on FillNumbers uses these values to
    // offer the original number again.
    fFirstCompanyId = FCompanyId;
    fFirstNo = reduction->ReductionNumber();
    fFirstCode = reduction->ReductionCode();
    fFirstGroupId = groupId;

    edName->setText(reduction->Name());
    memDesc->setPlainText(reduction->Description());
    memLegalBasis->setPlainText(reduction->LegalBasis());
    edDoc->setText(reduction->DocumentDescription());

    std::vector<TCustomFarePriceReductionHistory *> versions;
    // Deleted versions stay in the history but are not listed.
    for (TDatabaseItem *item : *reduction->ReductionHistory())
        if (auto *version = dynamic_cast<TCustomFarePriceReductionHistory *>(item); version && !version->Deleted())
            versions.push_back(version);
    // Listed by their days, not by their texts: "od 01.02.2024" must not come before
    // "od 15.01.2023".
    std::stable_sort(versions.begin(), versions.end(),
                     [](const TCustomFarePriceReductionHistory *a, const TCustomFarePriceReductionHistory *b) {
                         return VersionListedBefore(*a, *b);
                     });
    for (TCustomFarePriceReductionHistory *version : versions) {
        // A version may use a designation the list read above does not contain; it gets an entry
        // of its own, as a copy, so that the version can still show it.
        if (const TRideDesignation *designation = version->Designation();
            designation && designation->Id() > 0 && IndexOfDatabaseItemId(cboxDesignation, designation->Id()) < 0) {
            std::unique_ptr<TRideDesignation> copy = Create<TRideDesignation>();
            copy->Assign(designation);
            AddItemWithObject(cboxDesignation, designation->Name(), std::move(copy));
        }
        AddVersionEntry(version);
    }
    // Selects the last version in the sorted order, or nothing (-1) when there are no versions.
    cboxValid->setCurrentIndex(cboxValid->count() - 1);
    SetReduction(reduction, AReadOnly);
    cboxNoProcentReduction->show();
    sedReduction->setMinimum(0);
    cboxValidChange();

    ShowRoundBounds();
    ApplyEditability(AReadOnly, {});
    // Must come after ApplyEditability, which sets fNameEditable and resets fNameFromNumber; the
    // other way round, the lock set by the number would be lost.
    if (!AReadOnly && fNameEditable)
        ApplyNumberName();
    // A reduction with an empty history starts with a first version. Count also includes deleted
    // versions, unlike the list above.
    if (!AReadOnly && reduction->ReductionHistory()->Count() == 0)
        bitbtnAddClick();
    ApplyVisibility();
    LoadLimits(AReadOnly);
    cboxNoProcentReduction->setChecked(VersionAt(cboxValid->currentIndex()) &&
                                       VersionAt(cboxValid->currentIndex())->Reduction() == 0);
    FocusAfterValidate = true;
}

// A field opens when the editor is not read-only and either the record's group allows it or
// InterfaceEnabled names its column. FReduction must be set.
void TframeFarePriceReduction::ApplyEditability(bool AReadOnly, const TVariantArray &)
{
    const int group = ReductionGroupId();
    const bool editable = !AReadOnly;
    const auto allowed = [&](bool aInGroups, const char *aTable, const char *aColumn) {
        return editable && (aInGroups || InterfaceEnabled(aTable, aColumn));
    };
    const bool company = IsCompanyReductionGroup(group);
    const bool companyOrEmployee = IsCompanyOrEmployeeGroup(group);
    // The option from ReadParams outweighs both the group and the column list.
    SetEditable(cboxNumber, allowed(company, ReductionTable, "FarePriceReductionGroup_ID") && !fOptions.NumberLocked,
                true);
    fNameEditable = allowed(company, ReductionTable, "Name");
    fNameFromNumber = false;
    SetEditable(edName, fNameEditable, true);
    SetEditable(memDesc, allowed(companyOrEmployee, ReductionTable, "Description"));
    SetEditable(memLegalBasis, allowed(companyOrEmployee, ReductionTable, "LegalBasis"));
    SetEditable(edDoc, allowed(companyOrEmployee, ReductionTable, "DocumentDescription"));
    bool companyChoice = allowed(company, ReductionTable, "Company_ID");
    // The server is asked only about a saved reduction, and its answer can only withdraw the
    // choice, not grant it.
    if (companyChoice && FReduction->Id() > 0)
        companyChoice = TDBFarePriceReduction::CanModifyCompanyInReduction(FReduction->Id(), dmMain());
    btnChoiceCompany->setEnabled(companyChoice);
    SetEditable(cbActiveBusSale, allowed(companyOrEmployee, ReductionTable, "ActiveBusSale"));
    SetEditable(cbActiveStatSale, allowed(companyOrEmployee, ReductionTable, "ActiveStationarySale"));
    SetEditable(cbActiveKestranoSale, allowed(company, ReductionTable, "ActiveKestranoSale"));
    SetEditable(cbUseInOrdynaryComm, allowed(company, ServicesTable, "RideTypeCommunicationZwykla_ID"));
    SetEditable(cbUseInAcceleratedComm, allowed(company, ServicesTable, "RideTypeCommunicationPrzyspieszona_ID"));
    SetEditable(cbUseInHastyComm, allowed(company, ServicesTable, "RideTypeCommunicationPospieszna_ID"));
    SetEditable(cbUseInExpressComm, allowed(company, ServicesTable, "RideTypeCommunicationEkspresowa_ID"));
    // Shown but not typed into, whatever the group; the company is changed through its button.
    SetEditable(edCompany, false);
    SetEditable(edGoveOffice, false);
    SetEditable(cbSkipReduction, false);
    // Choosing a version stays possible in read-only mode, so that all versions can be viewed.
    cboxValid->setEnabled(cboxValid->count() > 0);
    bitbtnAdd->setEnabled(editable && company);
    // Deleting needs at least two versions, so one always remains.
    bitbtnDel->setEnabled(editable && company && cboxValid->count() >= 2);
}

// Shows the controls and tabs that fit the record's group and the running program. Some of these
// states are read back by GetValuesFromInterface, so hiding a control can also keep its value from
// being written.
void TframeFarePriceReduction::ApplyVisibility()
{
    const int group = ReductionGroupId();
    const bool company = IsCompanyReductionGroup(group);
    const bool employee = IsEmployeeTicketGroup(group);
    bitbtnAdd->setVisible(company);
    bitbtnDel->setVisible(company);
    for (QWidget *control : {static_cast<QWidget *>(cbSkipReduction), static_cast<QWidget *>(cbUseInOrdynaryComm),
                             static_cast<QWidget *>(cbUseInAcceleratedComm), static_cast<QWidget *>(cbUseInHastyComm),
                             static_cast<QWidget *>(cbUseInExpressComm), static_cast<QWidget *>(edGoveOffice),
                             static_cast<QWidget *>(lblGoveOffice)})
        control->setVisible(!employee);
    // SetReduction repeats this set of groups, 1, 2, 5 and 12; the two have to be changed
    // together.
    cbNoPlace->setVisible(!employee && (group == 1 || group == 2 || group == 5 || group == 12));
    if (employee) {
        // While the percentage is hidden, GetValuesFromInterface leaves the record's percent to
        // pay as it is.
        const bool toPay = FReduction->SumMethodSalesRep() == 4;
        label8->setVisible(toPay);
        sedReduction->setVisible(toPay);
    } else {
        label8->setText(QStringLiteral("Ulga (%)"));
    }
    const bool other = ShowsReductionUsageAndCalendar();
    pcReduction->setTabVisible(pcReduction->indexOf(tsUsage), other);
    pcReduction->setTabVisible(pcReduction->indexOf(tsCalendar), other && company);
    btnChoiceCompany->setVisible(other);
    // Without the choice button the company text is as wide as the group list.
    if (!other)
        edCompany->resize(cboxGroup->width(), edCompany->height());
    pcReduction->setTabVisible(pcReduction->indexOf(tsProperties), true);
    pcReduction->setCurrentWidget(tsProperties);
    // The limits are written back only while this tab is visible, so the other groups keep the
    // limits they have.
    pcReduction->setTabVisible(pcReduction->indexOf(tsLimits), company);
}

// A stored 0 means no limit. With a day limit of 0 and a week limit of 3, the day box is unticked
// beside a disabled 1 and the week box is ticked beside 3. The order day, week, month, quarter,
// year is the one GetValuesFromInterface relies on.
void TframeFarePriceReduction::LoadLimits(bool AReadOnly)
{
    const int limits[] = {FReduction->LimitDay(), FReduction->LimitWeek(), FReduction->LimitMonth(),
                          FReduction->LimitQuarter(), FReduction->LimitYear()};
    for (int i = 0; i < 5; ++i) {
        cbLimit[i]->setChecked(limits[i] > 0);
        sedLimit[i]->setValue(limits[i] > 0 ? limits[i] : 1);
        cbLimit[i]->setEnabled(!AReadOnly);
        sedLimit[i]->setEnabled(!AReadOnly && limits[i] > 0);
    }
}

void TframeFarePriceReduction::SetReduction(TDatabaseItem *DatabaseItem, bool)
{
    auto *reduction = dynamic_cast<TCustomFarePriceReduction *>(DatabaseItem);
    if (!reduction)
        return;
    const int group = ReductionGroupId();
    if (IsCompanyReductionGroup(group)) {
        cbNoPlace->setChecked(reduction->NoPlace());
        // A company reduction should not open without a number while one is free, so the first is
        // taken if none is selected.
        if (cboxNumber->currentIndex() < 0 && cboxNumber->count() > 0)
            cboxNumber->setCurrentIndex(0);
    } else {
        cbUseInOrdynaryComm->setChecked(reduction->UseInOrdynaryComm());
        cbUseInAcceleratedComm->setChecked(reduction->UseInAcceleratedComm());
        cbUseInHastyComm->setChecked(reduction->UseInHastyComm());
        cbUseInExpressComm->setChecked(reduction->UseInExpressComm());
        cbSkipReduction->setChecked(reduction->SkipReduction());
        cbNoPlace->setChecked(reduction->NoPlace());
        edGoveOffice->setText(reduction->GovOffice());
    }
    cbNoPlace->setVisible(group == 1 || group == 2 || group == 5 || group == 12);
    // For a record not yet saved the three sales boxes start ticked, whatever the record holds.
    const bool isNew = reduction->Id() < 1;
    cbActiveBusSale->setChecked(isNew || reduction->ActiveBusSale());
    cbActiveStatSale->setChecked(isNew || reduction->ActiveStationarySale());
    cbActiveKestranoSale->setChecked(isNew || reduction->ActiveKestranoSale());
}

// Copies the group, number and texts into aReduction. With no group selected the record keeps its
// own.
void TframeFarePriceReduction::ReadNumberAndTexts(TCustomFarePriceReduction &aReduction) const
{
    if (const auto *group =
            dynamic_cast<const TFarePriceReductionGroup *>(ItemObject(cboxGroup, cboxGroup->currentIndex())))
        aReduction.SetReductionGroup(group);
    bool ok = false;
    // The number is read from the text shown, because the item's data holds the code. Text that is
    // not a number is stored as 0, which ValidateNameAndNumber refuses.
    const int number = cboxNumber->currentText().trimmed().toInt(&ok);
    aReduction.SetReductionNumber(ok ? number : 0);
    aReduction.SetReductionCode(NumberCode(cboxNumber->currentIndex()));
    aReduction.SetName(edName->text());
    aReduction.SetDescription(memDesc->toPlainText());
    aReduction.SetLegalBasis(memLegalBasis->toPlainText());
    aReduction.SetDocumentDescription(edDoc->text());
}

// Writes the controls into the given record, which need not be the one being edited. An item of
// another type is ignored.
void TframeFarePriceReduction::GetValuesFromInterface(TDatabaseItem *ADatabaseItem)
{
    auto *reduction = dynamic_cast<TCustomFarePriceReduction *>(ADatabaseItem);
    if (!reduction)
        return;
    ReadNumberAndTexts(*reduction);
    // The company object is rebuilt only when the id differs, and emptied first, so no detail of
    // the former company stays beside the new id and name. An unchanged company keeps its details.
    if (TCompany *company = reduction->Company()) {
        if (FCompanyId <= 0) {
            company->Clear();
        } else if (company->Id() != FCompanyId) {
            company->Clear();
            company->SetId(FCompanyId);
            company->SetName(edCompany->text());
        }
    }
    reduction->SetCompany_Id(FCompanyId > 0 ? FCompanyId : 0);
    reduction->SetUseInOrdynaryComm(cbUseInOrdynaryComm->isChecked());
    reduction->SetUseInAcceleratedComm(cbUseInAcceleratedComm->isChecked());
    reduction->SetUseInHastyComm(cbUseInHastyComm->isChecked());
    reduction->SetUseInExpressComm(cbUseInExpressComm->isChecked());
    reduction->SetActiveBusSale(cbActiveBusSale->isChecked());
    reduction->SetActiveStationarySale(cbActiveStatSale->isChecked());
    reduction->SetActiveKestranoSale(cbActiveKestranoSale->isChecked());
    reduction->SetNoPlace(cbNoPlace->isChecked());
    reduction->SetSkipReduction(cbSkipReduction->isChecked());
    reduction->SetGovOffice(edGoveOffice->text());
    // The bounds live in the edited record and not in controls, so they are copied only into a
    // different record. isHidden is asked rather than isVisible, which would also be false
    // whenever the panel's tab is not in front.
    if (!pRound->isHidden() && FReduction && FReduction != reduction) {
        TReductionRoundMethodParam *target = reduction->RoundMetod();
        const TReductionRoundMethodParam *edited = FReduction->RoundMetod();
        if (target && edited) {
            if (target->Round5gr() != edited->Round5gr())
                target->SetRound5gr(edited->Round5gr());
            if (target->Round10gr() != edited->Round10gr())
                target->SetRound10gr(edited->Round10gr());
        }
    }
    if (IsEmployeeTicketGroup(ReductionGroupId()) && !sedReduction->isHidden())
        reduction->SetPercentToPay(sedReduction->value());
    // The version on screen still has its values in the controls, so it is stored along with the
    // rest.
    if (cboxValid->currentIndex() >= 0) {
        FLastValidIndex = cboxValid->currentIndex();
        StoreCurrentVersion();
    }
    // An unticked limit is stored as 0 whatever its box shows, the reverse of LoadLimits.
    if (pcReduction->isTabVisible(pcReduction->indexOf(tsLimits))) {
        reduction->SetLimitDay(cbLimit[0]->isChecked() ? sedLimit[0]->value() : 0);
        reduction->SetLimitWeek(cbLimit[1]->isChecked() ? sedLimit[1]->value() : 0);
        reduction->SetLimitMonth(cbLimit[2]->isChecked() ? sedLimit[2]->value() : 0);
        reduction->SetLimitQuarter(cbLimit[3]->isChecked() ? sedLimit[3]->value() : 0);
        reduction->SetLimitYear(cbLimit[4]->isChecked() ? sedLimit[4]->value() : 0);
    }
}

// Marks the name first and goes on to the number, so both errors can show at once. An empty number
// list has its own message, since the clerk could not mend it by choosing.
bool TframeFarePriceReduction::ValidateNameAndNumber()
{
    const bool named = !Trim(edName->text()).isEmpty();
    fErrors.SetFrameVisible(edName, !named);
    if (cboxNumber->count() == 0) {
        fErrors.SetFrameMessage(cboxNumber, NoFreeNumberError);
        fErrors.SetFrameVisible(cboxNumber, true);
        return false;
    }
    fErrors.SetFrameMessage(cboxNumber, NumberError);
    bool ok = false;
    const int number = cboxNumber->currentText().trimmed().toInt(&ok);
    // "105" passes; an empty text, letters and "0" are refused.
    const bool numbered = ok && number >= 1;
    fErrors.SetFrameVisible(cboxNumber, !numbered);
    return named && numbered;
}

// The periods and the company are checked only once name and number are in order. A fault in the
// periods does not stop the company check, so both can be marked in one pass.
bool TframeFarePriceReduction::Validate()
{
    bool result = ValidateNameAndNumber();
    if (result) {
        result = CheckVersionPeriods();
        fErrors.SetFrameVisible(edCompany, false);
        if (FCompanyId > 0 && FReduction) {
            // The record's own id goes along with the company and the code; an answer above 0
            // means the code is already used, and the message names it.
            const int code = NumberCode(cboxNumber->currentIndex());
            if (TDBFarePriceReduction::CheckReductionCodeForCompany(FReduction->Id(), FCompanyId, code, dmMain()) > 0) {
                fErrors.SetFrameMessage(edCompany, CompanyCodeError.arg(code));
                fErrors.SetFrameVisible(edCompany, true);
                result = false;
            }
        }
    }
    if (!result && FocusAfterValidate)
        fErrors.SetFocusOnFirstError();
    return result;
}

// Shows the rounding bounds only for the three-band method; any other method, or none, hides the
// panel.
void TframeFarePriceReduction::ShowRoundBounds()
{
    const int method = cboxRoundMethod->currentData().toInt();
    const bool bounds = cboxRoundMethod->currentIndex() >= 0 && method == rmThreeBands;
    pRound->setVisible(bounds);
    if (!bounds || !FReduction)
        return;
    TReductionRoundMethodParam *param = FReduction->RoundMetod();
    if (!param)
        return;
    // Parameters that already belong to the three-band method are not read again, so bounds
    // changed in the record are not overwritten by the stored ones.
    if (param->Id() != rmThreeBands) {
        param->SetdmMain(dmMain());
        (void)param->ReadFromDatabase(rmThreeBands);
    }
    lRound5gr->setText(GroszeToText(param->Round5gr()));
    lRound10gr->setText(GroszeToText(param->Round10gr()));
}

// Prepares the calendar for the chosen designation and the validity days shown. No designation is
// passed as id 0, and an end day that is not ticked as no end. Clearing FRecalcCalendar marks the
// calendar as up to date.
void TframeFarePriceReduction::cboxDesignationChange()
{
    const TDatabaseItem *designation = ItemObject(cboxDesignation, cboxDesignation->currentIndex());
    const std::optional<QDate> to =
        dtpValidTo->Checked() ? std::optional<QDate>(dtpValidTo->DateTime().ToQDate()) : std::nullopt;
    // The reduction's company's province, else the office's default one (0 when none is found).
    int province = 0;
    if (TCompanyBase *owner = GetOwnerCompany())
        province = CompanyId() > 0 ? owner->LookupProvinceId(CompanyId(), QString(), dmMain())
                                   : owner->LookupProvinceId(0, CompanyCode(), dmMain());
    frameCalendar->Prepare(QString::number(designation ? designation->Id() : 0), province,
                           dtpValidFrom->DateTime().ToQDate(), to, 0, dtpValidFrom->DateTime().ToQDate(), QString());
    FRecalcCalendar = false;
}

// The calendar is prepared only when its tab comes to the front and a recalculation is due, which
// spares the province lookup while the clerk works on other tabs.
void TframeFarePriceReduction::pcReductionChange()
{
    if (pcReduction->currentWidget() == tsCalendar && FRecalcCalendar)
        cboxDesignationChange();
}
