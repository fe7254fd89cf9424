/*
 * Shows the modal pick list of residents and returns the chosen one's id through the caller's
 * reference. The rows come from a single read for the company or, in paged mode, from a driver
 * bound to the form's pager and grid. Both ways fill the data module's persons dataset, which the
 * form displays and which is closed again on every way out once it has been picked up.
 */
#include "residents/widgets/PersonChoice.h"

#include "core/app/MainDM.h"
#include "core/objects/FilterList.h"
#include "platform/dataset/DataSet.h"
#include "platform/strings/StringList.h"
#include "core/util/PaginationRequest.h"
#include "residents/model/Person.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/choice/VQChoiceForms.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/lists/FramePagination.h"
#include "ui/paging/GridServerPagination.h"

#include <QScopeGuard>

namespace {

// The pick list pages the persons list in its generic form: residents (person type 60), of one
// company when CompanyId is set.
class TPersonChoicePagination : public TGridServerPagination
{
public:
    int CompanyId = 0; // 0: any company

protected:
    QString ProcedureName() const override { return QStringLiteral("PLAN_paginationCityPersonSelectAll"); }
    void AddListKeys(TPaginationRequest &aRequest) const override
    {
        aRequest.Add(QStringLiteral("PersonType_ID"), TPerson::ptResident);
        // Company 0 is left out of the request instead of being sent as a key, which is how the
        // list spans all companies.
        if (CompanyId != 0)
            aRequest.Add(QStringLiteral("Company_ID"), CompanyId);
    }
};

} // namespace

bool ChoicePerson(int &AId, int ACompanyId, TdmMain *AdmMain, TVariantArray *AValues, bool APaged)
{
    if (!AdmMain)
        return false;
    TClientDataSet *dataSet = AdmMain->cdsStoredProcPersons;
    // Declared before the driver and the form, so it runs after both are destroyed: neither is
    // left holding a closed dataset. It also covers the early returns below.
    const auto closeAtEnd = qScopeGuard([AdmMain, dataSet] { AdmMain->DataSetClose(dataSet); });
    TFilterList filters;
    TPersonChoicePagination driver;
    driver.CompanyId = ACompanyId;
    // A paged call skips this read through the short circuit; its rows arrive with
    // DoDataSetRequery below.
    if (!APaged && !AdmMain->DataSetOpen(dataSet, QStringLiteral("Company_ID=") + QString::number(ACompanyId), true))
        return false;
    TfrmChoiceGrid form;
    form.setWindowTitle(QStringLiteral("Wybierz Mieszkańca"));
    TStringList fields;
    AddChoiceFields(fields, {"FIRSTNAME=Imię", "LastName=Nazwisko", "PESEL=PESEL", "EMail=Adres e-mail",
                             "Address=Adres zameldowania", "Place=Miejscowość zameldowania",
                             "MailAddress=Adres zamieszkania", "MailPlace=Miejscowość zamieszkania",
                             "Status_WWW=Status WWW", "Created=Data utworzenia", "UserName=Użytkownik"});
    form.Initialize(dataSet, &fields, QStringLiteral("Mieszkańcy"), &filters, {}, false, false, nullptr, true, !APaged);
    if (APaged) {
        // The order matters: the driver gets its module and dataset, then pager and grid are bound
        // to it, and only then is the first page read. The columns are sized last, when there are
        // rows to measure.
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
    LocateChoiceId(dataSet, AId);
    if (form.Execute() != QDialog::Accepted)
        return false;
    // AId is written only after acceptance, so a cancelled list leaves the caller's value alone.
    // The dataset is still open here, as the guard closes it after the return.
    AId = form.GetValue(QStringLiteral("ID")).AsInteger();
    // The caller's array is replaced by exactly one value, Null when the dataset has no NAME
    // field.
    if (AValues)
        *AValues = TVariantArray{dataSet->FindField(QStringLiteral("NAME")) ? form.GetValue(QStringLiteral("NAME"))
                                                                            : Variant::Null()};
    return true;
}
