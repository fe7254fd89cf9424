// The page "Adresy": one tab per live address of the company, each tab standing for its address by
// the tab's Tag (the address's index in the company's list, which keeps deleted addresses), the
// address frame showing the active one, the type combo and "Dodaj".
#include "companies/widgets/EditorCompanyFrame.h"

#include "companies/model/Companies.h"
#include "companies/widgets/AddressEditorFrame.h"
#include "companies/widgets/ManageBasicParams.h"
#include "core/app/MainDM.h"
#include "core/dictionaries/BasicParam.h"
#include "core/dictionaries/BasicParamList.h"
#include "platform/dataset/DataSet.h"
#include "territory/model/Address.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/widgets/ControlTag.h"
#include "ui/widgets/PageControlCloseButton.h"

#include <QComboBox>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolButton>

namespace {

constexpr int PickUpAddressType = 20;
constexpr int AddressUsesDataSetTag = 1;
const QString AddressTabPadding = QStringLiteral("        ");

} // namespace

TAddress *TframeEditorCompany::AddressAt(int aIndex) const
{
    if (!fCompany || aIndex < 0 || aIndex >= fCompany->CompanyAddress()->Count())
        return nullptr;
    return fCompany->CompanyAddress()->Address(aIndex);
}

int TframeEditorCompany::ActiveAddressIndex() const
{
    QWidget *page = AddressTabControl->currentWidget();
    return page ? ControlTag(page, -1) : -1;
}

void TframeEditorCompany::BuildAddressTabs()
{
    const QScopedValueRollback building(fBuildingTabs, true);
    while (AddressTabControl->count() > 0) {
        QWidget *page = AddressTabControl->widget(0);
        AddressTabControl->removeTab(0);
        delete page;
    }
    if (!fCompany)
        return;
    for (int ix = 0; ix < fCompany->CompanyAddress()->Count(); ++ix)
        if (!AddressAt(ix)->Deleted())
            AddAddressTab(ix);
    // A company kept without any address still needs one to be saved (its place is required):
    // the frame then edits a new first address, so what the clerk types there is not lost.
    if (AddressTabControl->count() == 0 && NotReadOnly()) {
        std::unique_ptr<TAddress> address = Create<TAddress>(static_cast<TDatabaseItem *>(fCompany));
        address->SetId(0);
        address->SetChanged(true);
        fCompany->CompanyAddress()->Add(std::move(address));
        AddAddressTab(fCompany->CompanyAddress()->Count() - 1);
        // The only address takes the first type, as the combo shows it.
        cbxAddressTypeChange();
    }
    AddressTabControl->setCurrentIndex(0);
    fBuildingTabs = false;
    AddressTabChanged();
}

void TframeEditorCompany::AddAddressTab(int aIndex)
{
    TAddress *address = AddressAt(aIndex);
    auto *page = new QWidget;
    SetControlTag(page, aIndex);
    // The dictionary names the type: an address read with its owner carries the id only, and a new
    // company's seat carries a name of its own ("Główny") the office may have worded otherwise.
    if (address->AddressType()->Id() > 0) {
        const int found = IndexOfDatabaseItemId(cbxAddressType, address->AddressType()->Id());
        if (const auto *entry = dynamic_cast<const TBasicParam *>(ItemObject(cbxAddressType, found))) {
            const bool changed = address->Changed();
            const bool typeChanged = address->AddressType()->Changed();
            address->AddressType()->SetName(entry->Name());
            address->AddressType()->SetReadOnly(entry->ReadOnly());
            address->AddressType()->SetChanged(typeChanged);
            address->SetChanged(changed);
        }
    }
    AddressTabControl->addTab(page, address->AddressType()->Name() + AddressTabPadding);
    CanDelAddress(aIndex);
    AddressTabControl->setCurrentWidget(page);
    const bool single = fCompany->CompanyAddress()->Count() == 1;
    const QSignalBlocker blocker(cbxAddressType);
    cbxAddressType->setCurrentIndex(single && cbxAddressType->count() > 1 ? 1 : 0);
    // The button follows the combo's own state: isEnabled() also answers for the ancestors, and a
    // frame filled while its page is disabled would leave "Zarządzaj" off for good.
    const bool typeEnabled = !single && NotReadOnly();
    cbxAddressType->setEnabled(typeEnabled);
    btAddressType->setEnabled(typeEnabled);
    // A new company's only address comes with a type of its own the dictionary may not know: it
    // takes the first type the combo shows, so the tab, the combo and the saved address agree.
    if (single && address->Id() == 0 && cbxAddressType->count() > 1 && NotReadOnly() &&
        IndexOfDatabaseItemId(cbxAddressType, address->AddressType()->Id()) < 1)
        cbxAddressTypeChange();
}

void TframeEditorCompany::CanDelAddress(int aIndex)
{
    TAddress *address = AddressAt(aIndex);
    if (!address)
        return;
    // Only a pick-up address counts its uses; a save leaves list positions in the others' Tag.
    address->SetTag(0);
    if (address->AddressType()->Id() != PickUpAddressType || !Module())
        return;
    TdmMain *module = Module();
    if (module->StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("ADMIN_CompanyAddress_CanDelAddress"),
                               QStringLiteral("@Address_ID=%1").arg(address->Id()), AddressUsesDataSetTag, true))
        address->SetTag(module->CustomDataSet(AddressUsesDataSetTag)->FieldByName(QStringLiteral("Cnt")).AsInteger());
    module->StoredProcClose(AddressUsesDataSetTag);
}

bool TframeEditorCompany::AddressTabHidesClose(int aTab) const
{
    const TAddress *address = AddressAt(ControlTag(AddressTabControl->widget(aTab), -1));
    return aTab == 0 || ReadOnly() || !address || address->AddressType()->Id() == 1 || address->Tag() > 0;
}

void TframeEditorCompany::AddressTabChanged()
{
    if (fBuildingTabs)
        return;
    TAddress *address = AddressAt(ActiveAddressIndex());
    if (!address)
        return;
    // Showing another address fills the controls: no change of the user's, "Zapisz" stays as it was.
    const TFillingControls filling(*this);
    frameAddress->PrepareInterface(address, ReadOnly(), {Variant(static_cast<TObject *>(fOptions.Places))});
    {
        const QSignalBlocker blocker(cbxAddressType);
        const int found = IndexOfDatabaseItemId(cbxAddressType, address->AddressType()->Id());
        if (found > 0)
            cbxAddressType->setCurrentIndex(found);
    }
    const bool first = AddressTabControl->currentIndex() == 0;
    const bool typeEnabled = NotReadOnly() && (!first || address->Tag() > 0 || fCompany->CompanyAddress()->Count() > 1);
    cbxAddressType->setEnabled(typeEnabled);
    btAddressType->setEnabled(typeEnabled);
}

bool TframeEditorCompany::SelectAddressTab(int aIndex)
{
    for (int tab = 0; tab < AddressTabControl->count(); ++tab) {
        if (ControlTag(AddressTabControl->widget(tab), -1) != aIndex)
            continue;
        if (tab == AddressTabControl->currentIndex())
            return true;
        // Leaving a tab needs the whole frame valid; its address then takes the edits.
        if (NotReadOnly() && !Validate())
            return false;
        if (TAddress *address = AddressAt(ActiveAddressIndex()))
            frameAddress->GetValuesFromInterface(address);
        AddressTabControl->setCurrentIndex(tab);
        return true;
    }
    return false;
}

void TframeEditorCompany::AddressTabClosed(int aIndex)
{
    TAddress *address = AddressAt(aIndex);
    if (!address)
        return;
    address->SetDeleted(true);
    if (AddressTabControl->currentIndex() < 0 && AddressTabControl->count() > 0)
        AddressTabControl->setCurrentIndex(0);
    AddressTabChanged();
    ControlChanged(AddressTabControl);
}

bool TframeEditorCompany::CloseAddressTab(int aIndex)
{
    for (int tab = 0; tab < AddressTabControl->count(); ++tab) {
        QWidget *page = AddressTabControl->widget(tab);
        if (ControlTag(page, -1) != aIndex)
            continue;
        if (AddressTabHidesClose(tab))
            return false;
        AddressTabControl->removeTab(tab);
        delete page;
        AddressTabClosed(aIndex);
        return true;
    }
    return false;
}

void TframeEditorCompany::AddTabsClick()
{
    if (!fCompany || ReadOnly() || !Validate())
        return;
    TAddress *current = AddressAt(ActiveAddressIndex());
    if (current)
        frameAddress->GetValuesFromInterface(current);
    std::unique_ptr<TAddress> address = Create<TAddress>(static_cast<TDatabaseItem *>(fCompany));
    if (current)
        address->Assign(current);
    address->AddressType()->Clear();
    address->SetGuidId(QString());
    address->SetId(0);
    address->SetTag(0);
    address->SetChanged(true);
    fCompany->CompanyAddress()->Add(std::move(address));
    const int index = fCompany->CompanyAddress()->Count() - 1;
    {
        const QScopedValueRollback building(fBuildingTabs, true);
        AddAddressTab(index);
    }
    AddressTabChanged();
    cbxAddressType->setCurrentIndex(0);
    cbxAddressType->setEnabled(true);
    btAddressType->setEnabled(true);
    ControlChanged(AddTabs);
}

void TframeEditorCompany::cbxAddressTypeChange()
{
    TAddress *address = AddressAt(ActiveAddressIndex());
    if (!address)
        return;
    const auto *entry = dynamic_cast<const TBasicParam *>(ItemObject(cbxAddressType, cbxAddressType->currentIndex()));
    const int tab = AddressTabControl->currentIndex();
    if (!entry) {
        AddressTabControl->setTabText(tab, AddressTabPadding);
        address->AddressType()->Clear();
    } else {
        AddressTabControl->setTabText(tab, entry->Name() + AddressTabPadding);
        address->AddressType()->SetId(entry->Id());
        address->AddressType()->SetName(entry->Name());
        address->AddressType()->SetReadOnly(entry->ReadOnly());
    }
    address->SetChanged(true);
    ControlChanged(cbxAddressType);
}

void TframeEditorCompany::SelectAddressType(int aTypeId)
{
    const int found = aTypeId > 0 ? IndexOfDatabaseItemId(cbxAddressType, aTypeId) : 0;
    cbxAddressType->setCurrentIndex(found > 0 ? found : 0);
    cbxAddressTypeChange();
}

bool TframeEditorCompany::AddressTypeValid()
{
    if (!AddressAt(ActiveAddressIndex()))
        return true;
    const auto *entry = dynamic_cast<const TBasicParam *>(ItemObject(cbxAddressType, cbxAddressType->currentIndex()));
    if (!entry) {
        Errors().SetFrameMessage(cbxAddressType, AddressTypeChooseMessage);
        return false;
    }
    Errors().SetFrameMessage(cbxAddressType, AddressTypeRepeatMessage);
    if (!entry->ReadOnly())
        return true;
    const int chosen = entry->Id();
    const int active = ActiveAddressIndex();
    for (int ix = 0; ix < fCompany->CompanyAddress()->Count(); ++ix) {
        const TAddress *address = AddressAt(ix);
        if (!address->Deleted() && address->AddressType()->Id() == chosen && ix != active &&
            (chosen == 1 || chosen == 2 || chosen == 6))
            return false;
    }
    return true;
}

void TframeEditorCompany::btAddressTypeClick()
{
    const int result = TManageBasicParamsForm::Execute(QStringLiteral("Typy adresów"), bpkAddressType, 0, false);
    if (result >= 0) {
        fAddressType = TBasicParamList::New(bpkAddressType);
        if (!fAddressType->ReadFromDatabase(0))
            fAddressType->Clear();
        ComboBoxFreeObjects(cbxAddressType);
        cbxAddressType->addItem(NotSpecified);
        for (int ix = 0; ix < fAddressType->Count(); ++ix)
            AddItemWithObject(cbxAddressType, fAddressType->GetItem(ix)->Name(), fAddressType->GetItem(ix)->Clone());
        const TAddress *address = AddressAt(ActiveAddressIndex());
        SelectAddressType(result > 0 ? result : (address ? address->AddressType()->Id() : 0));
    }
    ControlChanged(btAddressType);
}
