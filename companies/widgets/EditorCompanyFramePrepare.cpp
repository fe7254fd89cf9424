// The company frame filled from its company by type and hierarchy, and written back.
#include "companies/widgets/EditorCompanyFrame.h"

#include "companies/model/Companies.h"
#include "companies/widgets/AddressEditorFrame.h"
#include "companies/widgets/CompanyChoice.h"
#include "companies/widgets/CompanyCooperationFrame.h"
#include "companies/widgets/DBClassesCompanyHelper.h"
#include "core/app/MainDM.h"
#include "core/config/VQParams.h"
#include "core/dictionaries/BasicParam.h"
#include "core/rest/ServerContext.h"
#include "core/users/CurrentUser.h"
#include "core/users/Users.h"
#include "platform/dataset/DataSet.h"
#include "platform/strings/StrUtils.h"
#include "territory/model/Address.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/widgets/ControlTag.h"
#include "ui/widgets/DateTimePicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Moves a company's data into the frame's controls and back. DoPrepareInterface takes the company,
// notes its hierarchy level, fills the plain fields and then lets PrepareByType choose pages,
// labels and lists by type and level. GetValuesFromInterface is the way back and uses the
// visibility set there to tell which fields count. The number shown at filling time and the tags
// on the category boxes link the two directions, so a field added to one usually needs its partner
// in the other.
constexpr int CategoriesDataSetTag = 1;

// For these types the frame shows the register number, the register office, the dates and the
// categories page.
bool IsRegisteredType(int aType)
{
    return aType == 10 || aType == 11 || aType == 14;
}

void SetPageVisible(QTabWidget *aPages, QWidget *aPage, bool aVisible)
{
    // Hiding a tab leaves the page in the widget with its index, so the page can still be looked
    // up, filled and shown again later.
    aPages->setTabVisible(aPages->indexOf(aPage), aVisible);
}

void ShowCompanyDate(TDateTimePicker *aPicker, TDateTime aValue)
{
    // An unset date shows today's date with the box unchecked, so the picker has a sensible start
    // while the check mark tells that no date is stored.
    aPicker->SetDateTime(aValue.Value() > 0 ? aValue : Date());
    aPicker->SetChecked(aValue.Value() > 0);
}

} // namespace

void TframeEditorCompany::DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly)
{
    TframeBaseEditor::DoPrepareInterface(DatabaseItem, AReadOnly);
    slOldEditValue.clear();
    if (TfrmBaseEditor *window = BaseEditorForm())
        window->MessagesClear();
    SetDatabaseItem(DatabaseItem);
    // Null for an object that is not a company; the methods called below allow for that.
    fCompany = dynamic_cast<TCustomCompany *>(DatabaseItem);
    SetReadOnly(AReadOnly);
    Errors().HideAllErrorFrames();
    // Lives until the method returns, so it covers all the filling that follows.
    const TFillingControls filling(*this);
    // Has to be set before the next two calls, which pick the number field, the title and the
    // pages by it.
    fCompanyHierarchyId = fCompany ? fCompany->CompanyHierarchy()->Id() : 0;
    ObjectToInterface();
    PrepareByType();
    SetReadOnlyAndMarkRequired(AReadOnly, RequiredControlTag);
    // Follows the general read-only pass, which it overrides: the office's name is not typed but
    // comes from the choice window, so its button alone follows the read-only state.
    edCompanyGov->setReadOnly(true);
    edCompanyGov->setEnabled(true);
    BitBtnCompanyGov->setEnabled(!AReadOnly);
    // Also after the general pass, because these buttons depend on the selection as well as on the
    // read-only state.
    RefreshListButtons();
    AddTabs->setEnabled(!AReadOnly);
    BuildAddressTabs();
    frameAddress->ClearButton()->hide();
    if (dynamic_cast<const TGovOffice *>(fCompany)) {
        cbxStatus->setEnabled(false);
        frameAddress->OwnerTypePanel()->hide();
    }
    pc->setCurrentIndex(0);
}

void TframeEditorCompany::ObjectToInterface()
{
    if (!fCompany) {
        ClearEditorControls();
        return;
    }
    edName->setPlainText(fCompany->Name().left(NameMaxLength));
    edNotices->setPlainText(fCompany->Notices());
    ShowCompanyLogo();
    edShortName->setText(fCompany->ShortName());
    edBank->setText(fCompany->InvoiceBankName());
    edAccount->setText(fCompany->InvoiceAccountNumber());
    edReceiver->setText(fCompany->InvoiceReceiver());
    edCKMName->setText(fCompany->TicketControlName());
    ShowCompanyDate(edDocNumberStartDate, fCompany->DocNumberStartDate());
    ShowCompanyDate(edDocNumberEndDate, fCompany->DocNumberEndDate());
    ShowCompanyDate(edSuspendedDateFrom, fCompany->SuspendedDateFrom());
    ShowCompanyDate(edSuspendedDateTo, fCompany->SuspendedDateTo());
    const bool branch = fCompanyHierarchyId == 2 || fCompanyHierarchyId == 3;
    if (!branch) {
        lNumber->setText(QStringLiteral("Numer firmy"));
        // The maximum is set before the value, since a spin box cuts a value to its current range.
        // With 99 left from a branch, a company number of 1500 would show as 99.
        edNumber->setMaximum(9999);
        edNumber->setValue(std::max(0, fCompany->INumber()));
    } else if (fCompanyHierarchyId == 2) {
        // Level 2 takes up to two digits and level 3 a single one; both use the branch number,
        // while other levels use the company number.
        lNumber->setText(QStringLiteral("Numer oddziału"));
        edNumber->setMaximum(99);
        edNumber->setToolTip(QStringLiteral("numer oddziału: liczba z zakresu 1-99, do oznaczania firmy i do obsługi "
                                            "urządzeń sprzedaży biletów"));
        edNumber->setValue(std::min(99, fCompany->INumberBranch()));
    } else {
        lNumber->setText(QStringLiteral("Numer kasy"));
        edNumber->setMaximum(9);
        edNumber->setToolTip(QStringLiteral("numer kasy: liczba, maksymalnie 1 cyfra, do oznaczania firmy i do obsługi "
                                            "urządzeń sprzedaży biletów"));
        edNumber->setValue(std::min(9, fCompany->INumberBranch()));
    }
    // A stored number beyond the edit's range shows clamped; it is written back only when changed.
    fNumberShown = edNumber->value();
    edNIP->setText(fCompany->NIP());
    edPhone1->setText(fCompany->Phone1());
    edPhone2->setText(fCompany->Phone2());
    edFax->setText(fCompany->Fax());
    edREGON->setText(fCompany->REGON());
    edCompanyPESEL->setText(fCompany->PESEL());
    edKRS->setText(fCompany->KRS());
    edEMail->setText(fCompany->EMail());
    edWWW->setText(fCompany->WWWAddress());
    const int status = IndexOfDatabaseItemId(cbxStatus, fCompany->CompanyStatus()->Id());
    // A status missing from the combo falls back to the first entry.
    cbxStatus->setCurrentIndex(status >= 0 ? status : 0);
    edDocumentNumber->setText(fCompany->DocumentNumber());
    const int kind = IndexOfDatabaseItemId(cbSKPType, fCompany->CompanySKPType()->Id());
    cbSKPType->setCurrentIndex(kind > 0 ? kind : 0);
    // The texts as loaded are kept by control name, giving a later change something to be compared
    // with.
    for (QLineEdit *edit : {edNIP, edREGON, edPhone1, edPhone2, edFax})
        slOldEditValue.insert(edit->objectName(), edit->text());
}

void TframeEditorCompany::PrepareByType()
{
    const int type = fCompany ? fCompany->CompanyType()->Id() : 0;
    if (TfrmBaseEditor *window = BaseEditorForm()) {
        // These levels are titled by the name of the level, others by the company's type. Type 19
        // replaces the title further down.
        const bool levelNamed = fCompanyHierarchyId == 2 || fCompanyHierarchyId == 3 || fCompanyHierarchyId == 5;
        window->SetTitle(levelNamed && fCompany ? fCompany->CompanyHierarchy()->Name() : CompanyTypeName(type));
    }
    const bool registered = IsRegisteredType(type);
    lbSKPType->setVisible(type == 11);
    cbSKPType->setVisible(type == 11);
    lbKod->setText(registered ? QStringLiteral("Numer ewid.") : QStringLiteral("Kod firmy"));
    lbKod->setVisible(registered);
    edDocumentNumber->setVisible(registered);
    p2->setVisible(registered);
    pCompany->setVisible(registered);
    // A registered type implies a company, because the type is 0 without one.
    if (registered)
        ShowRegisterOffice(fCompany->CompanyReg_ID());
    SetPageVisible(pc, tsBank, false);
    SetPageVisible(pc, tsKategorie, registered);
    pc->setTabText(pc->indexOf(tsKategorie),
                   type == 11 ? QStringLiteral("Kategorie/Rodzaje badań") : QStringLiteral("Kategorie"));
    // Level 3 has no documents page, yet the lists are filled regardless, which also clears the
    // rows of a company shown before.
    SetPageVisible(pc, tsDocuments, fCompanyHierarchyId != 3);
    FillDocumentLists();
    SetPageVisible(pc, tsLoginOSK, type == 10 || type == 14);
    FillLogins();
    // Branches, cash desks and offices name no managers of their own.
    SetPageVisible(pc, tsZarzad,
                   fCompanyHierarchyId != 2 && fCompanyHierarchyId != 3 && !dynamic_cast<const TGovOffice *>(fCompany));
    FillManagers();
    // Cooperations are kept by the head company only, and not where the program keeps history.
    auto *company = dynamic_cast<TCompany *>(fCompany);
    const bool historyKept = AppParams() && AppParams()->UseHistory();
    SetPageVisible(pc, tsEmar,
                   company && !historyKept && company->ParentID() == 0 && fCompanyHierarchyId != 2 &&
                       fCompanyHierarchyId != 3);
    tsEmar->Prepare(company, ReadOnly());
    PrepareBrand();
    Label19->setText(type == 19 ? QStringLiteral("Opis skrócony") : QStringLiteral("Nazwa skrócona"));
    Label21->setText(type == 19 ? QStringLiteral("Opis") : QStringLiteral("Uwagi"));
    if (type == 19)
        if (TfrmBaseEditor *window = BaseEditorForm())
            window->SetTitle(QStringLiteral("Firma - partner Tessaria"));
    SetPageVisible(pc, tsCategories, type == 19);
    FillCategories();
    // Applies to an office not yet saved and replaces the status set by ObjectToInterface: type 7
    // selects the second entry, type 4 the first. DoPrepareInterface then disables the combo for
    // offices.
    if (auto *office = dynamic_cast<TGovOffice *>(fCompany); office && office->Id() == 0 && cbxStatus->count() > 1)
        cbxStatus->setCurrentIndex(type >= 5 && type <= 9 ? 1 : 0);
}

void TframeEditorCompany::ShowRegisterOffice(int aId)
{
    QString name;
    int id = 0;
    if (aId > 0) {
        std::unique_ptr<TCompany> office = Create<TCompany>(Module());
        if (office->ReadFromDatabase(aId)) {
            id = office->Id();
            name = office->Name();
        }
    }
    // The id goes to the company at once, together with the name shown; GetValuesFromInterface
    // does not write it.
    fCompany->SetCompanyReg_ID(id);
    edCompanyGov->setText(name);
}

void TframeEditorCompany::FillCategories()
{
    // The old boxes are destroyed before any early return, so another company never shows or saves
    // them.
    qDeleteAll(fCategoryBoxes);
    fCategoryBoxes.clear();
    if (!fCompany || fCompany->CompanyType()->Id() != 19 || !Module())
        return;
    TdmMain *module = Module();
    if (!module->StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("WWW_GetCompanyCategories"),
                                QStringLiteral("company_id=%1").arg(fCompany->Id()), CategoriesDataSetTag, true))
        return;
    TClientDataSet &rows = *module->CustomDataSet(CategoriesDataSetTag);
    int top = 5;
    int left = 5;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        // Nine boxes a column, then a new column further right.
        if (!fCategoryBoxes.isEmpty() && fCategoryBoxes.size() % 9 == 0) {
            top = 5;
            left += 170;
        }
        auto *box = new QCheckBox(rows.FieldByName(QStringLiteral("Name")).AsString(), tsCategories);
        const int id = rows.FieldByName(QStringLiteral("ID")).AsInteger();
        // The tag carries the category id to GetValuesFromInterface, which reads it back from the
        // checked boxes.
        SetControlTag(box, id);
        // Checked before the signal is connected below, so filling the page does not count as a
        // change.
        box->setChecked(fCompany->InCategory(id));
        box->setGeometry(left, top, 150, box->sizeHint().height());
        box->setEnabled(NotReadOnly());
        // A child added to a parent that is already visible stays hidden until shown.
        box->show();
        top += box->height() + 3;
        connect(box, &QCheckBox::toggled, this, [this, box]() { ControlChanged(box); });
        fCategoryBoxes.append(box);
    }
    module->StoredProcClose(CategoriesDataSetTag);
}

void TframeEditorCompany::BitBtnCompanyGovClick()
{
    if (!fCompany || ReadOnly())
        return;
    int id = fCompany->CompanyReg_ID();
    // Without an office set, the choice starts from the current user's own company.
    if (id == 0)
        if (const auto *user = dynamic_cast<const TUser *>(CurrentUser()))
            id = user->CompanyId();
    if (!ChoiceCompanyByType(id, 100, Module(), nullptr, 0, QStringLiteral("Nazwa"), QString(), nullptr, true))
        return;
    ShowRegisterOffice(id);
    ControlChanged(edCompanyGov);
}

void TframeEditorCompany::GetValuesFromInterface(TDatabaseItem *DatabaseItem)
{
    auto *company = dynamic_cast<TCustomCompany *>(DatabaseItem);
    if (!company)
        return;
    const QString name = Trim(edName->toPlainText());
    const QString shortName = Trim(edShortName->text());
    company->SetName(name);
    company->SetNotices(Trim(edNotices->toPlainText()));
    // An empty short name is replaced by the full name.
    company->SetShortName(shortName.isEmpty() ? name : shortName);
    if (company->CompanyCode().isEmpty())
        company->SetCompanyCode(CompanyCode() + QStringLiteral("_"));
    company->SetTicketControlName(Trim(edCKMName->text()));
    // Compared with the number shown, not the stored one. A branch number of 120 shows as 99, and
    // if left alone it stays 120 in the company.
    if (edNumber->value() != fNumberShown) {
        if (fCompanyHierarchyId == 2 || fCompanyHierarchyId == 3)
            company->SetINumberBranch(edNumber->value());
        else
            company->SetINumber(edNumber->value());
    }
    // Asks whether the control is hidden within this frame, so the answer does not depend on the
    // window being on screen.
    if (cbxStatus->isVisibleTo(this)) {
        const TDatabaseItem *status = ItemObject(cbxStatus, cbxStatus->currentIndex());
        // No entry, or an entry with id 0, is written as status 1.
        company->CompanyStatus()->SetId(status && status->Id() != 0 ? status->Id() : 1);
        if (const auto *entry = dynamic_cast<const TBasicParam *>(status))
            company->CompanyStatus()->SetName(entry->Name());
        // A level is filled in only where none is set: 1 when the status is shown, 4 in the branch
        // below when it is not.
        if (company->CompanyHierarchy()->Id() == 0)
            company->CompanyHierarchy()->SetId(1);
    } else if (company->CompanyHierarchy()->Id() == 0) {
        company->CompanyHierarchy()->SetId(4);
    }
    // The chosen station kind is the company's own copy of the dictionary entry.
    if (cbSKPType->isVisibleTo(this))
        if (const auto *kind = dynamic_cast<const TBasicParam *>(ItemObject(cbSKPType, cbSKPType->currentIndex()))) {
            company->CompanySKPType()->SetId(kind->Id());
            company->CompanySKPType()->SetName(kind->Name());
            company->CompanySKPType()->SetDescription(kind->Description());
        }
    // The address controls hold the active tab's address, so this is the one written here.
    if (TAddress *address = AddressAt(ActiveAddressIndex()))
        frameAddress->GetValuesFromInterface(address);
    company->SetLogo(fLogoBytes);
    WriteBrand(*company);
    company->SetNIP(Trim(edNIP->text()));
    company->SetREGON(Trim(edREGON->text()));
    company->SetPESEL(Trim(edCompanyPESEL->text()));
    company->SetKRS(Trim(edKRS->text()));
    company->SetEMail(Trim(edEMail->text()));
    company->SetWWWAddress(Trim(edWWW->text()));
    company->SetPhone1(Trim(edPhone1->text()));
    company->SetPhone2(Trim(edPhone2->text()));
    company->SetFax(Trim(edFax->text()));
    company->SetInvoiceBankName(Trim(edBank->text()));
    company->SetInvoiceAccountNumber(Trim(edAccount->text()));
    company->SetInvoiceReceiver(Trim(edReceiver->text()));
    company->SetDocumentNumber(Trim(edDocumentNumber->text()));
    company->SetDeleted(false);
    // With the register fields hidden, the pickers are ignored and the company keeps the dates it
    // has.
    const bool registered = p2->isVisibleTo(this);
    company->SetDocNumberStartDate(registered ? GetDateTimePicker(edDocNumberStartDate)
                                              : company->DocNumberStartDate());
    company->SetDocNumberEndDate(registered ? GetDateTimePicker(edDocNumberEndDate) : company->DocNumberEndDate());
    company->SetSuspendedDateFrom(registered ? GetDateTimePicker(edSuspendedDateFrom) : company->SuspendedDateFrom());
    company->SetSuspendedDateTo(registered ? GetDateTimePicker(edSuspendedDateTo) : company->SuspendedDateTo());
    if (company->Changed())
        company->SetChangeDesc(company->Id() == 0 ? QStringLiteral("Dodanie") : QStringLiteral("Zmiana"));
    if (CurrentUser())
        company->SetUser_ID(CurrentUser()->Id());
    if (company->CompanyType()->Id() == 19) {
        // The categories are rebuilt from the checked boxes. The count grows before its last slot
        // is written: boxes tagged 4 and 9 give a count of 2, with 4 in slot 0 and 9 in slot 1.
        company->SetCategoryCount(0);
        for (const QCheckBox *box : std::as_const(fCategoryBoxes))
            if (box->isChecked()) {
                company->SetCategoryCount(company->CategoryCount() + 1);
                company->SetCategory(company->CategoryCount() - 1, ControlTag(box));
            }
    }
}
