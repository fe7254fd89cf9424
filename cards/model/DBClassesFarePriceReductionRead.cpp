// The reductions' reads and checks for their editors: a reduction with its versions, the groups
// with their parameters, and the stored functions that tell whether a reduction is in use and
// whether a company already holds a reduction code.
#include "cards/model/DBClassesFarePriceReduction.h"

#include "cards/model/FarePriceReduction.h"
#include "cards/model/ReductionRows.h"
#include "companies/model/Companies.h"
#include "core/objects/DataModuleCalls.h"
#include "core/util/StoredProcParamText.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "territory/model/RideDesignation.h"

#include <QScopeGuard>

namespace {

// The stored function's answer as an integer, strictly: a text that is no number raises.
int StrictInteger(const QString &aAnswer, const QString &aFunction)
{
    // Surrounding blanks are allowed: " 3 " gives 3. An empty answer raises just as "abc" does, so
    // an unreadable answer cannot pass for a count of 0.
    bool ok = false;
    const int value = aAnswer.trimmed().toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("%1: odpowiedź serwera nie jest liczbą: \"%2\"").arg(aFunction, aAnswer));
    return value;
}

// Copies the record the data set stands on into the reduction. The columns shared by both kinds of
// reduction come first, and an amount reduction stops after them. The changed mark is not touched
// here; ReadFromDatabase clears it at the end.
void ReadReductionRow(TCustomFarePriceReduction &aReduction, const TClientDataSet &aRow)
{
    using R = TCustomFarePriceReduction;
    aReduction.SetId(ReductionRowInteger(aRow, "ID"));
    aReduction.SetCreated(ReductionRowDate(aRow, "CREATED"));
    aReduction.SetModified(ReductionRowDate(aRow, "MODIFIED"));
    aReduction.SetName(ReductionRowText(aRow, "Name"));
    aReduction.SetReductionCode(ReductionRowInteger(aRow, "ReductionCode"));
    aReduction.SetReductionNumber(ReductionRowInteger(aRow, "ReductionNumber"));
    aReduction.SetDescription(ReductionRowText(aRow, "Description"));
    aReduction.SetDocumentDescription(ReductionRowText(aRow, "DocumentDescription"));
    const int companyId = ReductionRowInteger(aRow, "Company_ID");
    aReduction.SetCompany_Id(companyId);
    // The id is kept twice, on the reduction and on its company object, and both must agree. The
    // company object gets even an id of 0, but its number and name are filled only for a positive
    // id.
    if (TCompany *company = aReduction.Company()) {
        company->SetId(companyId);
        if (companyId > 0) {
            // The company number comes as text; an empty one is no number.
            company->SetIntegerProperty(TCustomCompany::intINumber,
                                        ReductionRowText(aRow, "INumber").trimmed().toInt());
            company->SetName(ReductionRowText(aRow, "Company_Name"));
        }
    }
    // Only the group's id and name come with the reduction's row; its parameters are not read
    // here.
    if (TFarePriceReductionGroup *group = aReduction.ReductionGroup()) {
        group->SetId(ReductionRowInteger(aRow, "FarePriceReductionGroup_ID"));
        group->SetName(ReductionRowText(aRow, "FarePriceReductionGroup_NAME"));
    }
    aReduction.SetLegalBasis(ReductionRowText(aRow, "LegalBasis"));
    aReduction.SetLimitDay(ReductionRowInteger(aRow, "LimitDay"));
    aReduction.SetLimitWeek(ReductionRowInteger(aRow, "LimitWeek"));
    aReduction.SetLimitMonth(ReductionRowInteger(aRow, "LimitMonth"));
    aReduction.SetLimitQuarter(ReductionRowInteger(aRow, "LimitQuarter"));
    aReduction.SetLimitYear(ReductionRowInteger(aRow, "LimitYear"));
    // An amount reduction ends here: the sale, ride type, percentage and office columns below are
    // not asked for, so those properties keep the state they had before the call.
    if (dynamic_cast<const TFarePriceReductionAmount *>(&aReduction))
        return;
    aReduction.SetActiveBusSale(ReductionRowBoolean(aRow, "ActiveBusSale"));
    aReduction.SetActiveKestranoSale(ReductionRowBoolean(aRow, "ActiveKestranoSale"));
    aReduction.SetActiveStationarySale(ReductionRowBoolean(aRow, "ActiveStationarySale"));
    // Each of the four ride type flags tells whether its id column holds a value; which id it
    // holds does not matter.
    aReduction.SetBooleanProperty(R::boolUseInOrdynaryComm,
                                  ReductionRowHasValue(aRow, "RideTypeCommunicationZwykla_ID"));
    aReduction.SetBooleanProperty(R::boolUseInAcceleratedComm,
                                  ReductionRowHasValue(aRow, "RideTypeCommunicationPrzyspieszona_ID"));
    aReduction.SetBooleanProperty(R::boolUseInHastyComm,
                                  ReductionRowHasValue(aRow, "RideTypeCommunicationPospieszna_ID"));
    aReduction.SetBooleanProperty(R::boolUseInExpressComm,
                                  ReductionRowHasValue(aRow, "RideTypeCommunicationEkspresowa_ID"));
    aReduction.SetSumMethodSalesRep(ReductionRowInteger(aRow, "SumMethodSalesRep"));
    aReduction.SetPercentToPay(ReductionRowInteger(aRow, "PercentToPay"));
    aReduction.SetNoPlace(ReductionRowBoolean(aRow, "NoPlace"));
    aReduction.SetSkipReduction(ReductionRowBoolean(aRow, "SkipReduction"));
    aReduction.SetGovOffice(ReductionRowText(aRow, "GovOffice"));
}

} // namespace

// Fills one version from the current record. aAmount must match the kind of reduction the version
// belongs to, because it chooses between the rounding columns and the price list and scale
// columns. ReadVersions derives both the flag and the version's class from the same test.
void TDBFarePriceReduction::ReadVersionRow(TCustomFarePriceReductionHistory &aVersion, const TClientDataSet &aRow,
                                           bool aAmount)
{
    aVersion.SetId(ReductionRowInteger(aRow, "ID"));
    aVersion.SetCreated(ReductionRowDate(aRow, "CREATED"));
    aVersion.SetModified(ReductionRowDate(aRow, "MODIFIED"));
    aVersion.SetValidFrom(ReductionRowDate(aRow, "ValidFrom"));
    aVersion.SetValidTo(ReductionRowDate(aRow, "ValidTo"));
    if (TRideDesignation *designation = aVersion.Designation()) {
        designation->SetId(ReductionRowInteger(aRow, "RideDesignation_ID"));
        designation->SetDesignationTag(ReductionRowText(aRow, "Tag"));
        designation->SetName(ReductionRowText(aRow, "DesignationName"));
    }
    aVersion.SetReduction(ReductionRowInteger(aRow, "Reduction"));
    // The office id is read for both kinds of version, the office name only for one that is not an
    // amount version.
    TGovOffice *office = aVersion.GovOffice();
    if (office)
        office->SetId(ReductionRowInteger(aRow, "CompanyGovOffice_ID"));
    if (!aAmount) {
        if (office)
            office->SetName(ReductionRowText(aRow, "CompanyGovOfficeName"));
        aVersion.SetRoundFive(ReductionRowInteger(aRow, "Round5gr"));
        aVersion.SetRoundTen(ReductionRowInteger(aRow, "Round10gr"));
        if (TReductionRoundMethod *method = aVersion.RoundMethod()) {
            method->SetId(ReductionRowInteger(aRow, "ReductionRoundMethod_ID"));
            method->SetName(ReductionRowText(aRow, "ReductionRoundMethod_Name"));
            method->SetReadOnly(ReductionRowBoolean(aRow, "ReductionRoundMethod_ReadOnly"));
            method->SetDescription(ReductionRowText(aRow, "ReductionRoundMethod_Description"));
            method->SetCreated(ReductionRowDate(aRow, "ReductionRoundMethod_Created"));
            method->SetModified(ReductionRowDate(aRow, "ReductionRoundMethod_Modified"));
            // The rounding method is an object with its own changed mark, cleared here separately
            // from the version's mark below.
            method->SetChanged(false);
        }
    } else {
        aVersion.SetFarePriceScaleMonthTicket_id(ReductionRowInteger(aRow, "FarePriceScaleMonthTicket_id"));
        // The spelling with "_ID" takes precedence: when it holds a value, that value replaces the
        // one just read under "_id".
        if (ReductionRowHasValue(aRow, "FarePriceScaleMonthTicket_ID"))
            aVersion.SetFarePriceScaleMonthTicket_id(ReductionRowInteger(aRow, "FarePriceScaleMonthTicket_ID"));
        aVersion.SetFarePriceScale_id(ReductionRowInteger(aRow, "FarePriceScale_ID"));
        aVersion.SetFarePriceList_id(ReductionRowInteger(aRow, "FarePriceList_ID"));
    }
    // Comes last, after all the setters, so that a version just read does not count as edited.
    aVersion.SetChanged(false);
}

namespace {

// A group's row of "TCK_FarePriceReductionGroup_Select".
void ReadGroupRow(TFarePriceReductionGroup &aGroup, const TClientDataSet &aRow)
{
    // The changed mark is left to the caller, which clears it once after this row and again after
    // the parameters.
    aGroup.SetId(ReductionRowInteger(aRow, "ID"));
    aGroup.SetName(ReductionRowText(aRow, "NAME"));
    aGroup.SetReadOnly(ReductionRowBoolean(aRow, "ReadOnly"));
    aGroup.SetDescription(ReductionRowText(aRow, "Description"));
    aGroup.SetCreated(ReductionRowDate(aRow, "CREATED"));
    aGroup.SetModified(ReductionRowDate(aRow, "MODIFIED"));
}

// The group's parameters, owned by the group.
bool ReadGroupParameters(TFarePriceReductionGroup &aGroup, const TDataModuleRef &aModule)
{
    // Emptied first, so reading the same group twice does not double its parameters.
    aGroup.Parameters()->Clear();
    // Set up before the open, so the data set is closed on a failed open, on an exception and
    // after the last row alike. The next group opens the same data set again.
    const auto close = qScopeGuard([&aModule] { aModule.StoredProcClose(GeneralDataSetTag); });
    if (!aModule.StoredProcOpen(DboSchema, QStringLiteral("TCK_FarePriceReductionGroupParameterSelectAllWhereGroupID"),
                                StoredProcParamText({{QStringLiteral("OwnerId"), QString::number(aGroup.Id())}}),
                                GeneralDataSetTag, true))
        return false;
    TClientDataSet &rows = *aModule.CustomDataSet(GeneralDataSetTag);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        // The group is given as owner at creation, and its list then takes over the pointer. A
        // group that receives these parameters from another one has to set the owner anew, as
        // TFarePriceReductionGroup::ReadFromDatabase does.
        std::unique_ptr<TFarePriceReductionGroupParameter> parameter =
            Create<TFarePriceReductionGroupParameter>(static_cast<TDatabaseItem *>(&aGroup));
        parameter->SetId(ReductionRowInteger(rows, "ID"));
        parameter->SetName(ReductionRowText(rows, "NAME"));
        parameter->SetNumber(ReductionRowInteger(rows, "Number"));
        parameter->SetValue(ReductionRowText(rows, "Value"));
        parameter->SetCreated(ReductionRowDate(rows, "CREATED"));
        parameter->SetModified(ReductionRowDate(rows, "MODIFIED"));
        parameter->SetChanged(false);
        aGroup.Parameters()->Add(std::move(parameter));
    }
    return true;
}

} // namespace

bool TCustomFarePriceReduction::ReadFromDatabase(int Id)
{
    return RequireDBActions().ReadFromDatabase(this, Id);
}

// Reads the reduction's own row and then its versions, and returns true only when both succeeded.
// The object is emptied first, so a failed open or an unknown id leaves it without its former
// contents.
bool TDBFarePriceReduction::ReadFromDatabase(TObject *AOwner, int id)
{
    auto *reduction = dynamic_cast<TCustomFarePriceReduction *>(AOwner);
    if (!reduction)
        return false;
    reduction->Clear();
    // The reduction's own data module is preferred; the general one serves only when it has none.
    // The same choice is passed on to the versions.
    TdmMain *module = reduction->dmMain() ? reduction->dmMain() : dmMain();
    const TDataModuleRef data = RequireDataModule(module);
    bool read = false;
    try {
        {
            // The inner block ends the use of the data set before ReadVersions opens the same one
            // for its own rows. Without it the guard would close the data set only after the
            // versions were read.
            const auto close = qScopeGuard([&data] { data.StoredProcClose(GeneralDataSetTag); });
            if (!data.StoredProcOpen(DboSchema, QStringLiteral("TCK_FarePriceReduction_Get"),
                                     StoredProcParamText({{QStringLiteral("id"), QString::number(id)}}),
                                     GeneralDataSetTag, true))
                return false;
            const TClientDataSet &row = *data.CustomDataSet(GeneralDataSetTag);
            // An open that succeeds with no record means there is no reduction with this id.
            if (row.IsEmpty())
                return false;
            ReadReductionRow(*reduction, row);
        }
        // The versions are looked up by the id taken from the row, not by the argument.
        read = ReadVersions(*reduction, reduction->Id(), module);
    } catch (const std::exception &e) {
        // Standard exceptions are shown to the user and become a false result, so the caller does
        // not have to catch them.
        ShowReductionCallFailure(e);
        read = false;
    }
    // Also done when the versions failed, so a reduction that was only partly read is not taken
    // for an edited one.
    reduction->SetChanged(false);
    return read;
}

// Replaces the reduction's versions with those stored under AOwnerId. A reduction without versions
// gives true and an empty list. The parameter dmMain hides the dmMain() that ReadFromDatabase
// calls, so the module used here is the one passed in.
bool TDBFarePriceReduction::ReadVersions(TCustomFarePriceReduction &aReduction, int AOwnerId, TdmMain *dmMain)
{
    TDatabaseItemList &versions = *aReduction.ReductionHistory();
    versions.Clear();
    const TDataModuleRef data = RequireDataModule(dmMain);
    // Ends an earlier use of the shared data set before it is opened for the versions.
    data.StoredProcClose(GeneralDataSetTag);
    const auto close = qScopeGuard([&data] { data.StoredProcClose(GeneralDataSetTag); });
    if (!data.StoredProcOpen(DboSchema, QStringLiteral("TCK_FarePriceReductionHistory_GetAll"),
                             StoredProcParamText({{QStringLiteral("parentid"), QString::number(AOwnerId)}}),
                             GeneralDataSetTag, true))
        return false;
    // Tested once for the whole read: it decides both which class each version gets and which
    // columns ReadVersionRow takes.
    const bool amount = dynamic_cast<const TFarePriceReductionAmount *>(&aReduction) != nullptr;
    TClientDataSet &rows = *data.CustomDataSet(GeneralDataSetTag);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        std::unique_ptr<TCustomFarePriceReductionHistory> version;
        if (amount)
            version = Create<TFarePriceReductionAmountHistory>(static_cast<TDatabaseItem *>(&aReduction));
        else
            version = Create<TFarePriceReductionHistory>(static_cast<TDatabaseItem *>(&aReduction));
        // Each version gets the module that was used for this read.
        version->SetdmMain(dmMain);
        ReadVersionRow(*version, rows, amount);
        versions.Add(std::move(version));
    }
    return true;
}

// Turns the stored function's number into a yes or no: "0" allows the deletion, "2" forbids it. An
// answer that is no number raises out of this method, so the caller must be ready for an
// exception.
bool TDBFarePriceReduction::CanDeletedReduction(int Id, TdmMain *dmMain)
{
    const QString function = QStringLiteral("TCK_FarePriceReduction_CanDelete");
    return StrictInteger(RequireDataModule(dmMain).StoredFunc(
                             DboSchema, function, StoredProcParamText({{QStringLiteral("Id"), QString::number(Id)}})),
                         function) <= 0;
}

// Asks the same stored function as CanDeletedReduction but adds "Typ" with the value 1. The answer
// is read the same way: 0 or less allows the change, a positive number forbids it, and a text that
// is no number raises.
bool TDBFarePriceReduction::CanModifyCompanyInReduction(int Id, TdmMain *dmMain)
{
    const QString function = QStringLiteral("TCK_FarePriceReduction_CanDelete");
    return StrictInteger(RequireDataModule(dmMain).StoredFunc(
                             DboSchema, function,
                             StoredProcParamText({{QStringLiteral("id"), QString::number(Id)},
                                                  {QStringLiteral("Typ"), QStringLiteral("1")}})),
                         function) <= 0;
}

// Hands the number on as it is and leaves the decision to the caller, unlike the two checks above;
// a text that is no number still raises.
int TDBFarePriceReduction::AmountReductionUses(int Id, int aPriceListId, TdmMain *dmMain)
{
    const QString function = QStringLiteral("TCK_FarePriceAmountReduction_CanDelete");
    return StrictInteger(RequireDataModule(dmMain).StoredFunc(
                             DboSchema, function,
                             StoredProcParamText({{QStringLiteral("id"), QString::number(Id)},
                                                  {QStringLiteral("PriceListId"), QString::number(aPriceListId)}})),
                         function);
}

// Returns how many clashes the server reports for this code within the company, with the
// reduction's own id passed along.
int TDBFarePriceReduction::CheckReductionCodeForCompany(int Id, int aCompanyId, int aReductionCode, TdmMain *dmMain)
{
    const QString answer = RequireDataModule(dmMain).StoredFunc(
        DboSchema, QStringLiteral("TCK_FarePriceReduction_CheckReductionCodeForCompany"),
        StoredProcParamText({{QStringLiteral("id"), QString::number(Id)},
                             {QStringLiteral("Company_ID"), QString::number(aCompanyId)},
                             {QStringLiteral("ReductionCode"), QString::number(aReductionCode)}}));
    // Read without StrictInteger: "2" gives 2, while an empty or unreadable answer gives 0 and
    // raises nothing.
    bool ok = false;
    const int clashes = answer.trimmed().toInt(&ok);
    return ok ? clashes : 0;
}

// Reads the groups in two passes over one data set: first every group row, then the parameters
// group by group. A failure or exception in the second pass returns false but leaves in AList the
// groups already taken, so the result must be checked before the list is used.
bool TFarePriceReductionGroup::ReadListFromDatabase(std::vector<std::unique_ptr<TFarePriceReductionGroup>> &AList,
                                                    TdmMain *dmMain)
{
    AList.clear();
    try {
        const TDataModuleRef data = RequireDataModule(dmMain);
        {
            // The guard's block must end before the parameters are read, because they open the
            // data set under the same tag.
            const auto close = qScopeGuard([&data] { data.StoredProcClose(GeneralDataSetTag); });
            if (!data.StoredProcOpen(DboSchema, QStringLiteral("TCK_FarePriceReductionGroup_Select"), QString(),
                                     GeneralDataSetTag, true))
                return false;
            TClientDataSet &rows = *data.CustomDataSet(GeneralDataSetTag);
            for (rows.First(); !rows.Eof(); rows.Next()) {
                std::unique_ptr<TFarePriceReductionGroup> group = Create<TFarePriceReductionGroup>();
                ReadGroupRow(*group, rows);
                group->SetChanged(false);
                AList.push_back(std::move(group));
            }
        }
        // The parameters come from the same data set: read once the group rows are all taken.
        for (const std::unique_ptr<TFarePriceReductionGroup> &group : AList) {
            if (!ReadGroupParameters(*group, data))
                return false;
            // Cleared a second time, since the group's parameter list was refilled after the
            // first.
            group->SetChanged(false);
        }
    } catch (const std::exception &e) {
        ShowReductionCallFailure(e);
        return false;
    }
    return true;
}

// Finds one group by reading the whole list with all parameters and picking the entry with the
// wanted id, so a call costs one query for the groups and one more for each group.
bool TFarePriceReductionGroup::ReadFromDatabase(int Id)
{
    std::vector<std::unique_ptr<TFarePriceReductionGroup>> groups;
    const bool read = ReadListFromDatabase(groups, dmMain());
    // Emptied whatever the outcome: after a failed read or an unknown id the object holds no old
    // data.
    Clear();
    if (!read)
        return false;
    for (const std::unique_ptr<TFarePriceReductionGroup> &group : groups)
        if (group->Id() == Id) {
            Assign(group.get());
            // The temporary groups are freed on return, so the parameters must name this object as
            // their owner and not the group they were read for.
            for (TDatabaseItem *parameter : *Parameters())
                parameter->SetOwner(this);
            SetChanged(false);
            return true;
        }
    return false;
}
