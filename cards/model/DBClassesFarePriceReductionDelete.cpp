// The reductions' deletes and lookups: a reduction, one of its versions and a group are deleted by
// the server's procedures, which refuse what is still in use and say why; one version and one
// group parameter are read by id.
#include "cards/model/DBClassesFarePriceReduction.h"

#include "cards/model/FarePriceReduction.h"
#include "cards/model/ReductionRows.h"
#include "core/objects/DataModuleCalls.h"
#include "core/util/StoredProcParamText.h"
#include "platform/dataset/DataSet.h"

#include <QScopeGuard>

#include <optional>

namespace {

// Runs a delete procedure; its integer answer, or nullopt once a refusal has been shown.
std::optional<int> RunReductionDelete(const QString &aProcedure, const QString &aParams, TdmMain *dmMain)
{
    // The module lookup and the call share one try, so a std::exception from either ends as
    // nullopt. Callers thus tell "refused" (nullopt) from "answered" (a number, 0 included) and
    // set their own meaning of success on the number.
    try {
        return RequireDataModule(dmMain).StoredProc(DboSchema, aProcedure, aParams);
    } catch (const std::exception &e) {
        ShowReductionCallFailure(e);
        return std::nullopt;
    }
}

// Opens a one-row read into the general data set 1, hands the row over and closes the data set
// on every path; False when it cannot be read (shown) or finds no row.
template <class TFill>
bool ReadReductionSingleRow(const QString &aProcedure, const QString &aParams, TdmMain *dmMain, TFill aFill)
{
    try {
        // Declared ahead of the guard, whose lambda holds it by reference: locals are destroyed in
        // reverse order, so the module reference outlives the close.
        const TDataModuleRef data = RequireDataModule(dmMain);
        // Set before the open, so a failed open is followed by a close as well. When something
        // throws, unwinding runs this before the catch body, so the shared data set is already
        // closed when the error box appears.
        const auto close = qScopeGuard([&data] { data.StoredProcClose(GeneralDataSetTag); });
        if (!data.StoredProcOpen(DboSchema, aProcedure, aParams, GeneralDataSetTag, true))
            return false;
        // A reference to the shared data set, not a copy: aFill has to take its values out before
        // it returns, since the guard closes the data set right after.
        const TClientDataSet &row = *data.CustomDataSet(GeneralDataSetTag);
        // An open that answers False and a result without rows both return False without passing
        // through the catch, so neither shows a box from here; the caller sees just the False.
        if (row.IsEmpty())
            return false;
        aFill(row);
        return true;
    } catch (const std::exception &e) {
        // An exception thrown inside aFill lands here too. Fields it had set by then stay set, so
        // after False the target may be partly filled.
        ShowReductionCallFailure(e);
        return false;
    }
}

} // namespace

// ---- the reduction

bool TDBFarePriceReduction::DeleteFromDatabase(TObject *, int id, TdmMain *dmMain)
{
    // Success means that the procedure answered at all: has_value() is true for an answer of 0 as
    // well, so only an exception makes this False. The member is written this->dmMain() because
    // the parameter of the same name hides it.
    return RunReductionDelete(QStringLiteral("TCK_FarePriceReduction_Delete"),
                              StoredProcParamText({{QStringLiteral("id"), QString::number(id)},
                                                   {QStringLiteral("NewTran"), QStringLiteral("1")}}),
                              dmMain ? dmMain : this->dmMain())
        .has_value();
}

// An empty Guid stands for "no surrounding transaction" and goes on to the overload above, which
// sends NewTran=1.
bool TDBFarePriceReduction::DeleteFromDatabase(TObject *AOwner, int id, const QString &Guid, TdmMain *dmMain)
{
    if (!Guid.isEmpty())
        return false;
    return DeleteFromDatabase(AOwner, id, dmMain);
}

// There is no catch here, unlike in the deletes: the caller has to be ready for an exception, as
// no box is shown.
int TDBFarePriceReduction::IdFromValue(const QString &aName, int aGroupID, int aValue, int aPriceList_ID,
                                       int aCompanyID, TDateTime ValidFrom, TdmMain *dmMain)
{
    // ToQDate drops the time of day and midnight is written in its place, so 2024-03-01 14:30
    // becomes '2024-03-01 00:00:00.000', quotes included. A zero date gives an empty text instead
    // of a date literal.
    const QString validFrom = ValidFrom.IsZero()
                                  ? QString()
                                  : QLatin1Char('\'') + ValidFrom.ToQDate().toString(QStringLiteral("yyyy-MM-dd")) +
                                        QStringLiteral(" 00:00:00.000'");
    const QString answer = RequireDataModule(dmMain).StoredFunc(
        DboSchema, QStringLiteral("TCK_FarePriceReductionIdFromValue"),
        StoredProcParamText({{QStringLiteral("Name"), aName},
                             {QStringLiteral("Group"), QString::number(aGroupID)},
                             {QStringLiteral("Value"), QString::number(aValue)},
                             {QStringLiteral("PriceList_ID"), QString::number(aPriceList_ID)},
                             {QStringLiteral("CompanyID"), QString::number(aCompanyID)},
                             {QStringLiteral("ValidFrom"), validFrom}}));
    bool ok = false;
    // " 17 " gives 17, while an empty answer or "17.0" fails the conversion and gives 0. The
    // caller cannot tell that 0 from a 0 the server sent.
    const int id = answer.trimmed().toInt(&ok);
    return ok ? id : 0;
}

// Works through a temporary persistence object without an owner, so this reduction's fields are
// not touched by the delete. The reduction's own module steps in when none is given.
bool TCustomFarePriceReduction::DeleteFromDatabase(int Id, TdmMain *dmMain)
{
    return TDBFarePriceReduction(nullptr).DeleteFromDatabase(nullptr, Id, dmMain ? dmMain : this->dmMain());
}

bool TCustomFarePriceReduction::DeleteFromDatabase(int Id, const QString &Guid, TdmMain *dmMain)
{
    return TDBFarePriceReduction(nullptr).DeleteFromDatabase(nullptr, Id, Guid, dmMain ? dmMain : this->dmMain());
}

// The module goes on as given: unlike the deletes above, a null one is not replaced by the
// reduction's own.
bool TCustomFarePriceReduction::CanDeletedReduction(int Id, TdmMain *dmMain)
{
    return TDBFarePriceReduction::CanDeletedReduction(Id, dmMain);
}

bool TCustomFarePriceReduction::CanModifyCompanyInReduction(int Id, TdmMain *dmMain)
{
    return TDBFarePriceReduction::CanModifyCompanyInReduction(Id, dmMain);
}

int TCustomFarePriceReduction::GetReductionCode(int, int, TdmMain *)
{
    return 0;
}

int TCustomFarePriceReduction::IdFromValue(const QString &aName, int aGroupID, int aValue, int aPriceList_ID,
                                           int aCompanyID, TDateTime ValidFrom, TdmMain *dmMain)
{
    return TDBFarePriceReduction::IdFromValue(aName, aGroupID, aValue, aPriceList_ID, aCompanyID, ValidFrom, dmMain);
}

void TCustomFarePriceReduction::ReductionClear(TdmMain *) {}

int TFarePriceReduction::IdFromReductionCodeAndCompany(int, int, TdmMain *)
{
    return 0;
}

int TFarePriceReduction::IdFromGrupNumber(int, int, int, TdmMain *)
{
    return 0;
}

// ---- a version

bool TDBFarePriceReductionHistory::ReadFromDatabase(TObject *AOwner, int id)
{
    // A null owner or one of another type ends the read before anything is cleared or sent.
    auto *version = dynamic_cast<TCustomFarePriceReductionHistory *>(AOwner);
    if (!version)
        return false;
    // Cleared before the call, so a failed read leaves an empty version and not the values of the
    // one held earlier.
    version->Clear();
    // The owner's type decides which columns are read, not the row: only a
    // TFarePriceReductionAmountHistory, or a class derived from it, makes ReadVersionRow take the
    // amount columns.
    const bool amount = dynamic_cast<const TFarePriceReductionAmountHistory *>(version) != nullptr;
    const bool read = ReadReductionSingleRow(QStringLiteral("TCK_FarePriceReductionHistory_Get"),
                                             StoredProcParamText({{QStringLiteral("id"), QString::number(id)}}),
                                             version->dmMain() ? version->dmMain() : dmMain(),
                                             [version, amount](const TClientDataSet &aRow) {
                                                 TDBFarePriceReduction::ReadVersionRow(*version, aRow, amount);
                                             });
    // Comes after the fill so that it has the last word on the changed flag. It also runs when the
    // read failed, so the cleared version counts as unchanged too.
    version->SetChanged(false);
    return read;
}

bool TDBFarePriceReductionHistory::DeleteFromDatabase(TObject *, int id, const QString &Guid, TdmMain *dmMain)
{
    // Sent as the one line "@id=N, @NewTran=0|1" (a procedure's lines travel joined by ", ").
    const QString params =
        StoredProcParamText({{QStringLiteral("id"), QString::number(id)},
                             {QStringLiteral("NewTran"), Guid.isEmpty() ? QStringLiteral("0") : QStringLiteral("1")}});
    // The answer's value matters here, unlike in the deletes of a reduction or a group: 5 gives
    // True, 0 gives False without a box, and an exception gives nullopt, shown and then False.
    const std::optional<int> answer = RunReductionDelete(QStringLiteral("TCK_FarePriceReductionHistory_Delete"), params,
                                                         dmMain ? dmMain : this->dmMain());
    return answer && *answer > 0;
}

bool TDBFarePriceReductionHistory::WriteToDatabase(TObject *)
{
    return false;
}

bool TDBFarePriceReductionHistory::WriteToDatabase(TObject *, int &, const QString &)
{
    return false;
}

bool TCustomFarePriceReductionHistory::ReadFromDatabase(int Id)
{
    return RequireDBActions().ReadFromDatabase(this, Id);
}

// Uses its own TDBFarePriceReductionHistory and not the version's actions object, as the read
// above does. The Guid itself is not sent; only whether it is empty reaches the server, as
// NewTran.
bool TCustomFarePriceReductionHistory::DeleteFromDatabase(int Id, const QString &Guid, TdmMain *dmMain)
{
    return TDBFarePriceReductionHistory(nullptr).DeleteFromDatabase(nullptr, Id, Guid,
                                                                    dmMain ? dmMain : this->dmMain());
}

// ---- a group and its parameters

bool TDBFarePriceReductionGroup::DeleteFromDatabase(int id, TdmMain *dmMain)
{
    // As with a reduction, any number answered counts as deleted and only an exception gives
    // False. The class holds no module of its own, so the given one is used as it is.
    return RunReductionDelete(QStringLiteral("TCK_FarePriceReductionGroupDelete"),
                              StoredProcParamText({{QStringLiteral("id"), QString::number(id)}}), dmMain)
        .has_value();
}

bool TDBFarePriceReductionGroup::WriteToDatabase(TObject *)
{
    return false;
}

// The one place where a group's own module is the fallback; the static delete below it has none to
// fall back on.
bool TFarePriceReductionGroup::DeleteFromDatabase(int Id, TdmMain *dmMain)
{
    return TDBFarePriceReductionGroup::DeleteFromDatabase(Id, dmMain ? dmMain : this->dmMain());
}

// The parameter kind has no influence, and the module is passed on without the fallback of the
// overload above.
bool TFarePriceReductionGroup::DeleteFromDatabase(int aId, TBasicParamKind, TdmMain *dmMain)
{
    return TDBFarePriceReductionGroup::DeleteFromDatabase(aId, dmMain);
}

bool TFarePriceReductionGroup::WriteToDatabase()
{
    return TDBFarePriceReductionGroup::WriteToDatabase(this);
}

bool TDBFarePriceReductionGroupParameter::ReadFromDatabase(TObject *AOwner, int id)
{
    auto *parameter = dynamic_cast<TFarePriceReductionGroupParameter *>(AOwner);
    if (!parameter)
        return false;
    // Follows the same order as a version's read: check the type, clear, fill from the row, then
    // reset the changed flag whatever the outcome.
    parameter->Clear();
    const bool read = ReadReductionSingleRow(QStringLiteral("TCK_FarePriceReductionGroupParameterSelectWhereID"),
                                             StoredProcParamText({{QStringLiteral("ID"), QString::number(id)}}),
                                             parameter->dmMain() ? parameter->dmMain() : dmMain(),
                                             [parameter](const TClientDataSet &aRow) {
                                                 // The Id is taken from the row and not from the
                                                 // argument, so after a read without a row the
                                                 // parameter keeps what Clear left there, not the id
                                                 // asked for.
                                                 parameter->SetId(ReductionRowInteger(aRow, "ID"));
                                                 parameter->SetName(ReductionRowText(aRow, "NAME"));
                                                 parameter->SetNumber(ReductionRowInteger(aRow, "Number"));
                                                 // Value is read as text while Number is read as an
                                                 // integer; a reader of Value has to convert it.
                                                 parameter->SetValue(ReductionRowText(aRow, "Value"));
                                                 parameter->SetCreated(ReductionRowDate(aRow, "CREATED"));
                                                 parameter->SetModified(ReductionRowDate(aRow, "MODIFIED"));
                                             });
    parameter->SetChanged(false);
    return read;
}

bool TDBFarePriceReductionGroupParameter::DeleteFromDatabase(TObject *, int, const QString &, TdmMain *)
{
    return false;
}

bool TDBFarePriceReductionGroupParameter::WriteToDatabase(TObject *)
{
    return false;
}

bool TDBFarePriceReductionGroupParameter::WriteToDatabase(TObject *, int &, const QString &)
{
    return false;
}

bool TFarePriceReductionGroupParameter::ReadFromDatabase(int Id)
{
    return RequireDBActions().ReadFromDatabase(this, Id);
}
