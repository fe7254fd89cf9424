/*
 * Runs the modal windows in which the user picks a company, and builds the filters and columns
 * they show. Both pick functions work on a dataset that belongs to TdmMain: they load it, show it
 * in a TfrmChoiceGrid, place the cursor on the company given in AId, and close it again through a
 * scope guard. They return true only after an accepted choice. ChoiceCompanyByType can also load
 * page by page through a TCompanyPagination.
 */
#include "companies/widgets/CompanyChoice.h"

#include "companies/widgets/CompanyPagination.h"
#include "core/app/MainDM.h"
#include "core/objects/Filter.h"
#include "core/objects/FilterList.h"
#include "core/users/CurrentUser.h"
#include "core/users/Users.h"
#include "platform/dataset/DataSet.h"
#include "platform/strings/StringList.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/choice/VQChoiceForms.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/lists/FramePagination.h"

#include <QScopeGuard>

#include <memory>

namespace {

// Gives "0" when the current user is missing or is not a TUser, so the filters built from it stay
// well formed.
QString UserCompanyId()
{
    const auto *user = dynamic_cast<const TUser *>(CurrentUser());
    return QString::number(user ? user->CompanyId() : 0);
}

// The caller gets ownership of the entry and passes it on to the filter list.
std::unique_ptr<TFilter> FilterEntry(const QString &aCaption, const QString &aFilter)
{
    auto entry = std::make_unique<TFilter>();
    entry->Caption = aCaption;
    entry->Filter = aFilter;
    entry->Id = 0;
    entry->Group = 0;
    return entry;
}

} // namespace

// The inner brackets hold the "or" together; without them the Deleted test would apply to the
// second alternative alone.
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

// Each column is a "field=caption" string, in the order of adding. Type 10 gets "Numer ewid." over
// the document number; type 120017 gets "Kod firmy" there and a further column with the type name.
void FillCompanyByTypeFields(TStringList &AFields, int ACompanyType, const QString &ANameCaption)
{
    const bool register_ = ACompanyType == 10 || ACompanyType == 11 || ACompanyType == 14;
    AFields.Add(register_ ? QStringLiteral("DocumentNumber=Numer ewid.") : QStringLiteral("DocumentNumber=Kod firmy"));
    if (ACompanyType == 120017)
        AFields.Add(QStringLiteral("CompanyTypeName=Typ firmy"));
    AFields.Add(QStringLiteral("CompanyName=") + ANameCaption);
    AddChoiceFields(AFields, {"ShortName=Nazwa krótka", "PLACE=Miejscowość", "INUMBER=Nr firmy", "NIP=NIP"});
}

// On a false result AId and AValues keep what the caller put in them; AValues may be null if just
// the ID is wanted.
bool ChoiceCompany(int &AId, TdmMain *AdmMain, TVariantArray *AValues, const QString &ASearchText, QAction *AAction,
                   bool AWithFilters)
{
    if (!AdmMain)
        return false;
    TClientDataSet *dataSet = AdmMain->cdsStoredProcCompaniesWithoutHistory;
    // Runs on each return from here on. The form is declared later and so is destroyed earlier,
    // which means the dataset is closed when no grid uses it any more. The filter is switched off
    // because the dataset outlives this call.
    const auto closeAtEnd = qScopeGuard([AdmMain, dataSet] {
        AdmMain->DataSetClose(dataSet);
        dataSet->SetFiltered(false);
    });
    TFilterList filters;
    if (AWithFilters)
        FillCompanyFilters(filters);
    TChoiceBusy busy;
    // The server's list of every company with what the pick list shows and filters by; a search in
    // the list narrows it on the server.
    TdmMain::SetParamSearch(dataSet, QString());
    if (!AdmMain->DataSetOpen(dataSet, QString(), true))
        return false;
    TfrmChoiceGrid form;
    form.setWindowTitle(QStringLiteral("Wybierz firmę"));
    TStringList fields;
    AddChoiceFields(fields, {"CompanyName=Nazwa", "INUMBER=Nr firmy", "PROVINCE=Województwo", "PLACE=Miejscowość"});
    form.Initialize(dataSet, &fields, QStringLiteral("Firmy"), &filters, {}, false, false, AAction, false, true);
    RunChoiceSearch(*form.GridWithSearch(), ASearchText);
    // Follows the search, which can change the rows and with them the cursor.
    LocateChoiceId(dataSet, AId);
    busy.Done();
    if (form.Execute() != QDialog::Accepted)
        return false;
    AId = form.GetValue(QStringLiteral("ID")).AsInteger();
    if (AValues)
        *AValues = ChoiceRowValues(
            form, {"CompanyName", "PROVINCE", "PROVINCE_ID", "SHORTNAME", "INUMBER", "CompanyParent_Name"});
    return true;
}

// Without paging the whole list is opened here; with paging the driver and the pager load it.
bool ChoiceCompanyByType(int &AId, int ACompanyType, TdmMain *AdmMain, TVariantArray *AValues, int AOwnerCompanyId,
                         const QString &ACaption, const QString &ASearchText, QAction *AAction, bool APaged,
                         const QString &ANameCaption, bool AShowDeleted)
{
    if (!AdmMain)
        return false;
    // Declared before the form so that it outlives the pager and the grid that are bound to it.
    std::unique_ptr<TCompanyPagination> driver = APaged ? std::make_unique<TCompanyPagination>() : nullptr;
    TClientDataSet *dataSet = AdmMain->cdsStoredProcLPC_CompaniesByType;
    TChoiceBusy busy;
    AdmMain->DataSetClose(dataSet);
    const auto closeAtEnd = qScopeGuard([AdmMain, dataSet] { AdmMain->DataSetClose(dataSet); });
    // The test of APaged comes first, so a paged call opens nothing here. Type 100 with owner 5
    // and no deleted companies gives "CompanyType_Id=100,LicenceCompany_Id=5,ShowDeleted=0".
    if (!APaged && !AdmMain->DataSetOpen(dataSet,
                                         QStringLiteral("CompanyType_Id=%1,LicenceCompany_Id=%2,ShowDeleted=%3")
                                             .arg(ACompanyType)
                                             .arg(AOwnerCompanyId)
                                             .arg(AShowDeleted ? 1 : 0),
                                         true))
        return false;
    TfrmChoiceGrid form;
    // A caption from the caller wins; the type decides only when it is empty.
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
        // Comes last, so that the query runs with the company type, the owner, the first page and
        // the search text already set.
        pager.DoDataSetRequery();
    } else {
        RunChoiceSearch(grid, ASearchText);
    }
    LocateChoiceId(dataSet, AId);
    busy.Done();
    // The ID is asked for only after acceptance, so a cancelled window leaves AId alone. An
    // accepted window without a usable ID also counts as no choice.
    if (form.Execute() != QDialog::Accepted || !ChosenChoiceId(form, AId))
        return false;
    if (AValues)
        *AValues = ChoiceRowValues(form, {"CompanyName", "PLACE", "", "DocumentNumber", "INumber", "CompanyName"});
    return true;
}
