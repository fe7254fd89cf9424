#include "ui/choice/VQChoiceForms.h"

#include "core/app/MainDM.h"
#include "core/objects/Filter.h"
#include "core/objects/FilterList.h"
#include "core/users/CurrentUser.h"
#include "core/users/Users.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "platform/strings/StringList.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/lists/FramePagination.h"
#include "ui/paging/CitizenPagination.h"
#include "ui/paging/CompanyPagination.h"

#include <QScopeGuard>

#include <memory>

namespace {

const QString CompanyPickListProcedure = QStringLiteral("ADMIN_CompanySelectAllWithoutHistory");

QString UserCompanyId()
{
    const auto *user = dynamic_cast<const TUser *>(CurrentUser());
    return QString::number(user ? user->CompanyId() : 0);
}

std::unique_ptr<TFilter> FilterEntry(const QString &aCaption, const QString &aFilter)
{
    auto entry = std::make_unique<TFilter>();
    entry->Caption = aCaption;
    entry->Filter = aFilter;
    entry->Id = 0;
    entry->Group = 0;
    return entry;
}

void AddFields(TStringList &aFields, std::initializer_list<const char *> aLines)
{
    for (const char *line : aLines)
        aFields.Add(QString::fromUtf8(line));
}

// The hourglass while a list is read; the default cursor again before the list is shown.
class TBusy
{
public:
    TBusy() { UserMessages().SetBusy(true); }
    ~TBusy() { Done(); }
    TBusy(const TBusy &) = delete;
    TBusy &operator=(const TBusy &) = delete;
    void Done()
    {
        if (FBusy)
            UserMessages().SetBusy(false);
        FBusy = false;
    }

private:
    bool FBusy = true;
};

void LocateId(TClientDataSet *aDataSet, int aId)
{
    if (aId != 0 && aDataSet && aDataSet->Active())
        aDataSet->Locate(QStringLiteral("ID"), Variant(aId));
}

void RunSearch(TframeGridWithSearch &aGrid, const QString &aText)
{
    if (aText.isEmpty())
        return;
    aGrid.SetSearchText(aText);
    aGrid.bitbtnSearchClick();
}

// The row's values of the fields named, Null for a field the list lacks ("" for an empty slot).
TVariantArray RowValues(const TfrmChoiceGrid &aForm, std::initializer_list<const char *> aFields)
{
    TVariantArray values;
    for (const char *name : aFields)
        values.push_back(*name ? aForm.GetValue(QString::fromLatin1(name)) : Variant());
    return values;
}

bool ChosenId(const TfrmChoiceGrid &aForm, int &AId)
{
    const Variant id = aForm.GetValue(QStringLiteral("ID"));
    if (id.IsEmptyOrNull())
        return false;
    AId = id.AsInteger();
    return true;
}

} // namespace

QString CompanyOwnFilter()
{
    return QStringLiteral("((CompanyReg_ID = ") + UserCompanyId() +
           QStringLiteral(") or (CompanyReg_ID is null)) and (Deleted = 0)");
}

QString CompanyWithLinesFilter()
{
    return QStringLiteral("(HasLine = 1) and ((CompanyReg_ID = ") + UserCompanyId() +
           QStringLiteral(") or (CompanyReg_ID is null))");
}

void FillCompanyFilters(TFilterList &AFilters)
{
    AFilters.Add(FilterEntry(QStringLiteral("Wszystkie"), CompanyOwnFilter()));
    AFilters.Add(FilterEntry(QStringLiteral("Firmy z liniami (AP)"), CompanyWithLinesFilter()));
}

void FillCompanyByTypeFields(TStringList &AFields, int ACompanyType, const QString &ANameCaption)
{
    const bool register_ = ACompanyType == 10 || ACompanyType == 11 || ACompanyType == 14;
    AFields.Add(register_ ? QStringLiteral("DocumentNumber=Numer ewid.") : QStringLiteral("DocumentNumber=Kod firmy"));
    if (ACompanyType == 120017)
        AFields.Add(QStringLiteral("CompanyTypeName=Typ firmy"));
    AFields.Add(QStringLiteral("CompanyName=") + ANameCaption);
    AddFields(AFields, {"ShortName=Nazwa krótka", "PLACE=Miejscowość", "INUMBER=Nr firmy", "NIP=NIP"});
}

bool ChoiceCompany(int &AId, TdmMain *AdmMain, TVariantArray *AValues, const QString &ASearchText, QAction *AAction,
                   bool AWithFilters)
{
    if (!AdmMain)
        return false;
    TClientDataSet *dataSet = AdmMain->cdsStoredProcCompaniesWithoutHistory;
    const auto closeAtEnd = qScopeGuard([AdmMain, dataSet] {
        AdmMain->DataSetClose(dataSet);
        dataSet->SetFiltered(false);
    });
    TFilterList filters;
    if (AWithFilters)
        FillCompanyFilters(filters);
    TBusy busy;
    // The data module's table names no procedure for this data set: it is the server's list of
    // every company with what the pick list shows and filters by.
    if (!AdmMain->DataSetOpen(dataSet, QString(), QStringLiteral("dbo"), CompanyPickListProcedure, true))
        return false;
    TfrmChoiceGrid form;
    form.setWindowTitle(QStringLiteral("Wybierz firmę"));
    TStringList fields;
    AddFields(fields, {"CompanyName=Nazwa", "INUMBER=Nr firmy", "PROVINCE=Województwo", "PLACE=Miejscowość"});
    form.Initialize(dataSet, &fields, QStringLiteral("Firmy"), &filters, {}, false, false, AAction, false, true);
    RunSearch(*form.GridWithSearch(), ASearchText);
    LocateId(dataSet, AId);
    busy.Done();
    if (form.Execute() != QDialog::Accepted)
        return false;
    AId = form.GetValue(QStringLiteral("ID")).AsInteger();
    if (AValues)
        *AValues =
            RowValues(form, {"CompanyName", "PROVINCE", "PROVINCE_ID", "SHORTNAME", "INUMBER", "CompanyParent_Name"});
    return true;
}

bool ChoiceCompanyByType(int &AId, int ACompanyType, TdmMain *AdmMain, TVariantArray *AValues, int AOwnerCompanyId,
                         const QString &ACaption, const QString &ASearchText, QAction *AAction, bool APaged,
                         const QString &ANameCaption, bool AShowDeleted)
{
    if (!AdmMain)
        return false;
    std::unique_ptr<TCompanyPagination> driver = APaged ? std::make_unique<TCompanyPagination>() : nullptr;
    TClientDataSet *dataSet = AdmMain->cdsStoredProcLPC_CompaniesByType;
    TBusy busy;
    AdmMain->DataSetClose(dataSet);
    const auto closeAtEnd = qScopeGuard([AdmMain, dataSet] { AdmMain->DataSetClose(dataSet); });
    if (!APaged && !AdmMain->DataSetOpen(dataSet,
                                         QStringLiteral("CompanyType_Id=%1,LicenceCompany_Id=%2,ShowDeleted=%3")
                                             .arg(ACompanyType)
                                             .arg(AOwnerCompanyId)
                                             .arg(AShowDeleted ? 1 : 0),
                                         true))
        return false;
    TfrmChoiceGrid form;
    form.setWindowTitle(!ACaption.isEmpty()   ? ACaption
                        : ACompanyType == 100 ? QStringLiteral("Wybierz urząd...")
                                              : QStringLiteral("Wybierz firmę"));
    TStringList fields;
    FillCompanyByTypeFields(fields, ACompanyType, ANameCaption);
    form.Initialize(dataSet, &fields, QStringLiteral("Firmy"), nullptr,
                    {QStringLiteral("SearchType=") + QString::number(ACompanyType)}, false, false, AAction, false,
                    !APaged);
    TframeGridWithSearch &grid = *form.GridWithSearch();
    if (driver) {
        driver->SetdmMain(AdmMain);
        driver->SetDataset(dataSet);
        driver->CompanyType = ACompanyType;
        driver->LicenceCompanyId = AOwnerCompanyId;
        TframePagination &pager = *form.Pagination();
        pager.show();
        pager.SetPage(1);
        pager.SetDefaultPagination();
        BindPagination(pager, *driver);
        BindGridPagination(grid, *driver);
        if (!ASearchText.isEmpty())
            grid.SetSearchText(ASearchText);
        pager.DoDataSetRequery();
    } else {
        RunSearch(grid, ASearchText);
    }
    LocateId(dataSet, AId);
    busy.Done();
    if (form.Execute() != QDialog::Accepted || !ChosenId(form, AId))
        return false;
    if (AValues)
        *AValues = RowValues(form, {"CompanyName", "PLACE", "", "DocumentNumber", "INumber", "CompanyName"});
    return true;
}

bool ChoicePerson(int &AId, int ACompanyId, TdmMain *AdmMain, TVariantArray *AValues, bool APaged)
{
    if (!AdmMain)
        return false;
    TClientDataSet *dataSet = AdmMain->cdsStoredProcPersons;
    const auto closeAtEnd = qScopeGuard([AdmMain, dataSet] { AdmMain->DataSetClose(dataSet); });
    TFilterList filters;
    TCitizenPagination driver;
    driver.CompanyId = ACompanyId;
    if (!APaged && !AdmMain->DataSetOpen(dataSet, QStringLiteral("Company_ID=") + QString::number(ACompanyId), true))
        return false;
    TfrmChoiceGrid form;
    form.setWindowTitle(QStringLiteral("Wybierz Mieszkańca"));
    TStringList fields;
    AddFields(fields,
              {"FIRSTNAME=Imię", "LastName=Nazwisko", "PESEL=PESEL", "EMail=Adres e-mail", "Address=Adres zameldowania",
               "Place=Miejscowość zameldowania", "MailAddress=Adres zamieszkania", "MailPlace=Miejscowość zamieszkania",
               "Status_WWW=Status WWW", "Created=Data utworzenia", "UserName=Użytkownik"});
    form.Initialize(dataSet, &fields, QStringLiteral("Mieszkańcy"), &filters, {}, false, false, nullptr, true, !APaged);
    if (APaged) {
        driver.SetdmMain(AdmMain);
        driver.SetDataset(dataSet);
        form.resize(1400, 700);
        TframePagination &pager = *form.Pagination();
        pager.show();
        pager.SetPage(1);
        pager.SetDefaultPagination();
        BindPagination(pager, driver);
        BindGridPagination(*form.GridWithSearch(), driver);
        pager.DoDataSetRequery();
        form.GridWithSearch()->AutosizeGridColumns();
    }
    LocateId(dataSet, AId);
    if (form.Execute() != QDialog::Accepted)
        return false;
    AId = form.GetValue(QStringLiteral("ID")).AsInteger();
    if (AValues)
        *AValues = TVariantArray{dataSet->FindField(QStringLiteral("NAME")) ? form.GetValue(QStringLiteral("NAME"))
                                                                            : Variant::Null()};
    return true;
}

bool ChoiceFarePriceReduction(int &AId, TdmMain *AdmMain, TVariantArray *AValues)
{
    if (!AdmMain)
        return false;
    TClientDataSet *dataSet = AdmMain->cdsStoredProcFarePriceReductionAct;
    AdmMain->DataSetClose(dataSet);
    const auto closeAtEnd = qScopeGuard([AdmMain, dataSet] { AdmMain->DataSetClose(dataSet); });
    if (!AdmMain->DataSetOpen(dataSet, QString(), true))
        return false;
    TfrmChoiceGrid form;
    form.setWindowTitle(QStringLiteral("Wybierz ulgę..."));
    TStringList fields;
    AddFields(fields, {"NAME=Nazwa", "FarePriceReductionGroup_NAME=Grupa"});
    form.Initialize(dataSet, &fields, QStringLiteral("Ulgi"), nullptr, {}, false, false, nullptr, true, true);
    LocateId(dataSet, AId);
    if (form.Execute() != QDialog::Accepted || !ChosenId(form, AId))
        return false;
    if (AValues)
        *AValues = RowValues(form, {"NAME", "FarePriceReductionGroup_NAME", ""});
    return true;
}
