/*
 * Runs the server's stored procedures over REST and loads their rows into named client data sets.
 * An open goes from a parameter list through a table keyed by data set name, which gives the
 * procedure and a builder of its parameter text; a second overload then sends that text and copies
 * the reply into the data set. Each data set can carry its parameters as "@Init" and its search
 * text as "@Search", which are read when an open brings no parameters. Procedure and function
 * calls raise on a failed outcome, while counts, row opens and connection checks turn failures
 * into 0 or false. The constructor registers the module globally, and the adapter for entities at
 * the end falls back on that registration.
 */
#include "core/app/MainDM.h"

#include "core/objects/DatabaseItemList.h"
#include "core/app/Globals.h"
#include "core/util/HelpContextHelpers.h"
#include "core/rest/ObjectFromJSON.h"
#include "core/rest/ServerContext.h"
#include "core/rest/ServerLog.h"
#include "core/users/Session.h"
#include "core/util/StoredProcParamText.h"
#include "core/util/UserMessages.h"
#include "core/util/VQUtils.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatasetSimpleObj.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/http/HttpExceptions.h"
#include "platform/strings/StrUtils.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <array>

namespace {

const QString InitParam = QStringLiteral("@Init");
const QString SearchParam = QStringLiteral("@Search");
constexpr int ConnectionProbeTimeout = 500;

// Closes the data set's controls for the duration of an open and resets its tag afterwards.
class TControlsDisabled
{
public:
    explicit TControlsDisabled(TClientDataSet &aDataSet) : FDataSet(aDataSet) { FDataSet.DisableControls(); }
    // Runs on every way out of an open, early returns and exceptions included. The tag is reset
    // before the controls wake, so whatever reacts to EnableControls already sees 0.
    ~TControlsDisabled()
    {
        FDataSet.SetTag(0);
        FDataSet.EnableControls();
    }
    // A copy would call EnableControls a second time for a single DisableControls.
    TControlsDisabled(const TControlsDisabled &) = delete;
    TControlsDisabled &operator=(const TControlsDisabled &) = delete;

private:
    TClientDataSet &FDataSet;
};

// ---- the parameter builders ----

// One line of a builder: the parameter sent, the list item read and its default.
struct TBuilderItem
{
    const char *Param;
    const char *Item;
    const char *Default;
};

// The default stands in both for an item missing from the list and for one whose value is the
// "undefined" marker, so a builder need not tell the two apart.
QString ItemValue(const QStringList &aItems, const QString &aName, const QString &aDefault)
{
    QString value;
    if (!FindParamValueInArray(aName, aItems, value) || value == UndefinedParamValue)
        return aDefault;
    return value;
}

// The table, not the caller's list, decides what is sent and in which order: items the table does
// not name are dropped and missing ones get their default. With Vehicle, "Company_ID=7" gives Type
// 0, Company_ID 7 and an empty search. Since the list is split at the separator, a value cannot
// contain it. N must be written out, as it cannot be deduced from a braced list, and must equal
// the number of rows: a larger N adds items with null names.
template <std::size_t N>
QString BuildLines(const QString &aList, const std::array<TBuilderItem, N> &aItems, QChar aSeparator = u',')
{
    const QStringList items = aList.split(aSeparator);
    QList<TProcParam> params;
    for (const TBuilderItem &item : aItems)
        params.append({QString::fromLatin1(item.Param),
                       ItemValue(items, QString::fromLatin1(item.Item), QString::fromLatin1(item.Default))});
    return StoredProcParamText(params);
}

// Takes the whole text as the value of one parameter, without splitting it. The data sets whose
// list is just an id or a search text use it: " 12 " for "cdsPersonHistory" is trimmed and sent as
// ID 12.
QString OneLine(const char *aParam, const QString &aValue)
{
    return StoredProcParamText({{QString::fromLatin1(aParam), aValue}});
}

// Without a row range the request runs from 0 to 2147483647, the largest signed 32-bit number,
// which in practice means all rows.
QString Paging(const QString &aList)
{
    return BuildLines<5>(aList, {{{"Search", "Search", ""},
                                  {"countonly", "countonly", "0"},
                                  {"rowfrom", "rowfrom", "0"},
                                  {"rowto", "rowto", "2147483647"},
                                  {"sortby", "sortby", ""}}});
}

QString CompanyAddress(const QString &aList)
{
    return BuildLines<3>(aList, {{{"Company_ID", "Company_ID", "0"}, {"Mode", "Mode", "0"}, {"search", "search", ""}}});
}

// Differs from Company_IdBuilder in the names alone: this one sends CompanyID, the other
// Company_ID. A new table row must use the one whose spelling its procedure declares.
QString CompanyIdBuilder(const QString &aList)
{
    return BuildLines<2>(aList, {{{"CompanyID", "CompanyId", "0"}, {"search", "search", ""}}});
}

QString Company_IdBuilder(const QString &aList)
{
    return BuildLines<2>(aList, {{{"Company_ID", "Company_Id", "0"}, {"search", "search", ""}}});
}

// The list's names have no underscore before ID while the procedure's do: "DriveTrainingID=5" is
// sent as DriveTraining_ID 5, with DriveExam_ID 0.
QString Training(const QString &aList)
{
    return BuildLines<3>(aList, {{{"DriveTraining_ID", "DriveTrainingID", "0"},
                                  {"DriveExam_ID", "DriveExamID", "0"},
                                  {"search", "search", ""}}});
}

QString CompanyType(const QString &aList)
{
    return BuildLines<3>(aList, {{{"CompanyType_ID", "CompanyType_ID", "0"},
                                  {"LicenceCompany_ID", "LicenceCompany_ID", "0"},
                                  {"search", "search", ""}}});
}

// The items are separated by "|" here, so a comma does not end an item and stays inside it.
QString GovOffice(const QString &aList)
{
    return BuildLines<4>(aList,
                         {{{"GovType", "GovType", "0"},
                           {"Deleted", "Deleted", "0"},
                           {"Company_Id", "Company_Id", "0"},
                           {"search", "Search", ""}}},
                         u'|');
}

QString Vehicle(const QString &aList)
{
    return BuildLines<3>(aList, {{{"Type", "Type", "0"}, {"Company_ID", "Company_ID", "0"}, {"search", "search", ""}}});
}

// No defaults are filled in and nothing is checked, so the caller's list must already have the
// form the procedure takes.
QString AsItIs(const QString &aList)
{
    return aList;
}

QString Trimmed(const QString &aList)
{
    return Trim(aList);
}

// The item read starts with an underscore, unlike the parameter sent: "_ReportType_ID=4" gives
// ReportType_ID 4, and a list without that item gives 15.
QString ReportDef(const QString &aList)
{
    return OneLine("ReportType_ID",
                   ItemValue(aList.split(u','), QStringLiteral("_ReportType_ID"), QStringLiteral("15")));
}

// Ties one or more data set names to a procedure. Build is a plain function pointer, so a lambda
// in the table must not capture anything.
struct TDataSetProc
{
    // Refers to its array without owning it. That array lives as long as the static table; a row
    // copied from a temporary would be left with a dangling list.
    std::initializer_list<const char *> Names;
    const char *Proc;
    QString (*Build)(const QString &aList);
    // The procedure narrows its rows by the search text: the data set carries "@Search".
    bool TakesSearch = false;
};

// ProcTextFor takes the first row with a matching name, compared with case, so a name must be
// spelled exactly like its data set and stand in one row. TakesSearch makes the constructor create
// "@Search" on the row's data sets; it does not change the text that is sent.
const TDataSetProc DataSetProcs[] = {
    {{"cdsStoredProcPlaces"},
     "TT_viewPlaceSelectSearchLikeOrderBy",
     [](const QString &l) { return OneLine("search", Trim(l)); }},
    {{"cdsStoredProcBasicSearch"}, "BasicSearchInTable", Trimmed},
    // The territorial editors' parent lists, every row by name.
    {{"cdsStoredProcCountries"}, "TT_viewCountrySelectAll", AsItIs},
    {{"cdsStoredProcProvinces"}, "TT_viewProvinceSelectAll", AsItIs},
    {{"cdsStoredProcDistricts"}, "TT_viewDistrictSelectAll", AsItIs},
    {{"cdsStoredProcBoroughs"}, "TT_viewCommunitySelectAll", AsItIs},
    {{"cdsStoredProcPersons", "cdsStoredProcPersonsList"}, "PLAN_paginationCityPersonSelectAll", Paging, true},
    {{"cdsStoredProcCompaniesWithoutHistory"}, "ADMIN_CompanySelectAllWithoutHistory", Paging, true},
    {{"cdsStoredProcBusPC"}, "MAT_BusPC_VQAll", AsItIs},
    {{"cdsStoredProcADMIN_CompanyAddressWhereCompanyId"},
     "ADMIN_CompanyAddressSelectAllWhereCompanyId",
     CompanyAddress},
    {{"cdsStoredProcLPC_DriveExam", "cdsStoredProcDriveExam"}, "LPC_DriveExam_SelectAll", CompanyIdBuilder},
    {{"cdsStoredProcLPC_DriveTraining", "cdsStoredProcDriveTraining"}, "LPC_DriveTraining_SelectAll", CompanyIdBuilder},
    {{"cdsStoredProcLPC_DriveTrainingXDriver_WhereDriveTrainingId"},
     "LPC_DriveTrainingXDriver_WhereDriveTrainingId",
     Training},
    {{"cdsStoredProcRoadPointsType8"}, "TT_viewRoadPointSelectAllWhereType8OrderByName", AsItIs},
    {{"cdsStoredProcRoads"}, "TT_viewRoadSelectAllOrderByRoadNumber", AsItIs},
    {{"cdsStoredProcLPC_CompaniesByType"}, "LPC_Company_SelectAllByType", CompanyType},
    {{"cdsStoredProcGovOffice"}, "ADMIN_GovOfficeGetAll", GovOffice},
    {{"cdsStoredProcAdmin_ReportResultWhereReportTypeId"},
     "ADMIN_ReportResult_WhereReportTypeId",
     [](const QString &l) { return OneLine("ReportType_Id", Trim(l)); }},
    {{"cdsStoredProcReportDef"}, "ADMIN_ReportDef_WhereReportTypeId", ReportDef},
    {{"cdsStoredProcBuses"}, "MAT_viewBusSelectAllOrderByBusNumber", Vehicle},
    {{"cdsStoredProcDriveExamXDriver"}, "LPC_DriveExamXDriver_SelectAll", Company_IdBuilder},
    {{"cdsStoredProcDriveTrainingSendData"}, "LPC_DriveTraining_SelectAllSendData", CompanyIdBuilder},
    {{"cdsStoredProcDriveExamSendData"}, "LPC_DriveExam_SelectAllSendData", CompanyIdBuilder},
    {{"cdsStoredProcDriveExamXDriverSendData"}, "LPC_DriveExamXDriver_SelectAllSendData", Company_IdBuilder},
    {{"cdsPersonHistory"}, "PLAN_DRIVER_GetHistory", [](const QString &l) { return OneLine("ID", Trim(l)); }},
    {{"cdsCompanyHistory"}, "ADMIN_CompanyHistory", [](const QString &l) { return OneLine("ID", Trim(l)); }},
    {{"cdsStoredProcFarePriceReductionAct"},
     "TCK_FarePriceReduction_Act",
     [](const QString &) { return QStringLiteral("@Order=3"); }},
    {{"cdsStoredProcFreeEmCard"}, "SLS_EmCard_Free", AsItIs},
    {{"cdsStoredProcLPC_Parameters"},
     "LPC_Parameter_GetAll",
     [](const QString &l) { return OneLine("APP_ID", Trim(l)); }},
    {{"cdsStoredProcPersonGroupType"}, "PLAN_PersonGroupTypePagination", AsItIs},
    {{"cdsStoredProcPersonGroup"}, "PLAN_PersonGroupPagination", AsItIs},
};

// Turns a null data set into an exception before anything touches it. Both DataSetOpen overloads
// call it outside their try blocks, so a null argument raises there instead of answering false.
TClientDataSet &Checked(TClientDataSet *ADataSet)
{
    if (!ADataSet)
        throw EDatabaseError(QStringLiteral("Brak zbioru danych"));
    return *ADataSet;
}

// Creates the parameter on first use, as an input string. Only the setters come through here;
// ParamText reads without creating.
TParam &NamedParam(TClientDataSet *ADataSet, const QString &aName)
{
    TParams &params = Checked(ADataSet).Params();
    if (TParam *param = params.FindParam(aName))
        return *param;
    return params.CreateParam(TFieldType::ftString, aName, TParamType::ptInput);
}

// A null data set, a parameter never set and one set to empty text all read as an empty string.
// DataSetOpen relies on this and does not check for the parameter first.
QString ParamText(const TClientDataSet *ADataSet, const QString &aName)
{
    if (!ADataSet)
        return QString();
    const TParam *param = ADataSet->Params().FindParam(aName);
    return param ? param->AsString() : QString();
}

// The call's name goes to the log; the user gets the failure's own text.
[[noreturn]] void RaiseCallFailed(const QString &aCall, const TServerOutcome &aOutcome)
{
    // This function must not return: callers go on to use the transfer object that was found to be
    // null just before the call.
    qCWarning(lcServerAccess).noquote() << aCall << "failed:" << RestOutcomeText(aOutcome.Kind());
    RaiseServerFailure(aOutcome);
}

} // namespace

// ---- construction ----

#define TESSARIA_DMMAIN_INIT(Name) Name(AddDataSet(#Name)),

// The macro expands to one initializer per data set, which passes the member's own name as text;
// the table's names are matched against it. AddDataSet writes to FDataSets and FDataSetRefs, so
// the class must declare both before the data set members, as members are initialized in
// declaration order. The body gives the searchable data sets an empty "@Search" and publishes the
// module last, when its data sets exist.
TdmMain::TdmMain() : TESSARIA_DMMAIN_DATASETS(TESSARIA_DMMAIN_INIT) fPrivileges(std::make_unique<TDatabaseItemList>())
{
    for (const TDataSetProc &entry : DataSetProcs)
        if (entry.TakesSearch)
            for (const char *name : entry.Names)
                if (TClientDataSet *dataSet = FindDataSet(QString::fromLatin1(name)))
                    SetParamSearch(dataSet, QString());
    SetGlobaldmMain(this);
}

#undef TESSARIA_DMMAIN_INIT

// Another module may have registered itself since; only this module's own registration is cleared.
TdmMain::~TdmMain()
{
    if (GlobaldmMain() == this)
        SetGlobaldmMain(nullptr);
}

// FDataSets owns the object and FDataSetRefs lists the same pointers for walking through them. The
// address stays valid when the vectors grow, because only the owning pointers move.
TClientDataSet *TdmMain::AddDataSet(const char *aName)
{
    FDataSets.push_back(std::make_unique<TClientDataSet>(QString::fromLatin1(aName)));
    FDataSetRefs.push_back(FDataSets.back().get());
    return FDataSets.back().get();
}

// Ignores case, unlike the lookup in ProcTextFor. Answers nullptr for an unknown name, which the
// constructor skips.
TClientDataSet *TdmMain::FindDataSet(const QString &aName) const
{
    for (TClientDataSet *dataSet : FDataSetRefs)
        if (dataSet->Name().compare(aName, Qt::CaseInsensitive) == 0)
            return dataSet;
    return nullptr;
}

// ---- data sets ----

TdmMain::TProcText TdmMain::ProcTextFor(const QString &aDataSetName, const QString &aList)
{
    // For example "cdsPersonHistory" with the list "12" gives schema dbo, procedure
    // PLAN_DRIVER_GetHistory and the parameter ID with the value 12.
    for (const TDataSetProc &entry : DataSetProcs)
        for (const char *name : entry.Names)
            if (aDataSetName == QLatin1String(name))
                return {QStringLiteral("dbo"), QString::fromLatin1(entry.Proc), entry.Build(aList)};
    // A name without a row is no error: its list goes on unchanged, with neither schema nor
    // procedure.
    return {QString(), QString(), aList};
}

// Finds the procedure by the data set's name and takes the list from the caller or, when Params is
// empty, from what the data set carries.
bool TdmMain::DataSetOpen(TClientDataSet *ADataSet, const QString &Params, bool aShowMessage)
{
    TClientDataSet &dataSet = Checked(ADataSet);
    const TControlsDisabled controls(dataSet);
    const QString search = GetParamSearch(ADataSet);
    QString list;
    // Explicit parameters win, and the stored search text is then not added, so a caller who wants
    // it must put it in Params. "@Init" receives the normalized form, while the builder gets the
    // caller's text as it came.
    if (!Params.isEmpty()) {
        SetParamInit(ADataSet, Params);
        list = Params;
    } else if (ADataSet == cdsStoredProcPlaces) {
        // The place search takes its search text as the whole list, with no item names; the
        // table's builder sends it as "search".
        list = search;
    } else {
        list = GetParamInit(ADataSet);
        // With "rowfrom=0,rowto=50" stored and the search text "abc", the list becomes
        // "rowfrom=0,rowto=50,search=abc".
        if (!search.isEmpty())
            list += QStringLiteral(",search=") + search;
    }

    // The session list is filled by the session layer and not by a procedure of the table, so it
    // leaves before the lookup.
    if (ADataSet == cdsStoredProcSessions) {
        THTTPSession::OpenDataset(ADataSet);
        return dataSet.Active();
    }
    TProcText text;
    try {
        text = ProcTextFor(dataSet.Name(), list);
    } catch (const Exception &e) {
        // A list the builder refuses counts as a failed open. The data set is closed so that the
        // earlier rows are not taken for the answer; the details go to the log and the user sees
        // the general message.
        qCWarning(lcServerAccess).noquote() << dataSet.Name() << e.Message();
        DataSetClose(ADataSet);
        if (aShowMessage)
            UserMessages().ShowError(DataSetOpenErrorMessage);
        return false;
    }
    DataSetOpen(ADataSet, text.Params, text.SchemaName, text.ProcName, aShowMessage);
    return dataSet.Active();
}

// Sends the text to the named procedure without consulting the table. Failures of the call end as
// false and a closed data set, with a message only when asked for.
bool TdmMain::DataSetOpen(TClientDataSet *ADataSet, const QString &Params, const QString &SchemaName,
                          const QString &StroredProcName, bool aShowMessage)
{
    TClientDataSet &dataSet = Checked(ADataSet);
    // Closed before the request, so rows of an earlier open do not remain if the call fails.
    DataSetClose(ADataSet);
    // Text that contains a search leaves "@Init" as it was. The list saved by the other overload
    // is then not replaced by the longer text a builder such as Paging made from it.
    if (!IsSearch(Params))
        SetParamInit(ADataSet, Params);
    TServerOutcome outcome;
    try {
        const std::unique_ptr<TObjectFromJSON> client = CurrentUserClient<TObjectFromJSON>();
        const std::unique_ptr<TDatasetSimpleObj> transfer =
            client->updateGetDataSet(SchemaName, StroredProcName, Params);
        outcome = client->LastOutcome();
        if (!transfer)
            RaiseCallFailed(QStringLiteral("GetDataSet %1.%2").arg(SchemaName, StroredProcName), outcome);
        transfer->ToClientDataSet(dataSet);
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "GetDataSet" << StroredProcName << e.what();
        // The failure may have come while the rows were being copied, so the data set is closed
        // again rather than left half filled.
        dataSet.Close();
        if (aShowMessage)
            UserMessages().ShowError(DataSetOpenErrorMessage);
        return false;
    }
}

// Re-reads the session list alone. For another data set, or null, it answers false and changes
// nothing.
bool TdmMain::DataSetRequery(TClientDataSet *ADataSet, const QString &)
{
    if (!ADataSet || ADataSet != cdsStoredProcSessions)
        return false;
    THTTPSession::OpenDataset(ADataSet);
    return ADataSet->Active();
}

// Accepts null and a data set that is already closed, so callers need no check of their own.
void TdmMain::DataSetClose(TClientDataSet *ADataSet)
{
    if (ADataSet && ADataSet->Active())
        ADataSet->Close();
}

void TdmMain::CloseDatasets()
{
    for (TClientDataSet *dataSet : FDataSetRefs)
        DataSetClose(dataSet);
}

bool TdmMain::DBOpenCustomSQL(TClientDataSet *ADataSet, const QString &ACustomSQL)
{
    DataSetClose(ADataSet);
    // The third argument selects the overload that looks the name up. The text therefore goes on
    // unchanged only for a data set that has no table row or whose row uses AsItIs; other builders
    // rebuild it. An empty text opens from the stored parameters.
    DataSetOpen(ADataSet, ACustomSQL, true);
    return ADataSet && ADataSet->Active();
}

// Any tag other than 2 and 3 means the first data set, so tags 0 and 1 share one, and opening with
// either replaces the rows of the other.
TClientDataSet *TdmMain::CustomDataSet(int Tag) const
{
    switch (Tag) {
    case 2:
        return cdsStoredProcCustom2;
    case 3:
        return cdsStoredProcCustom3;
    default:
        return cdsStoredProcCustom1;
    }
}

bool TdmMain::StoredProcOpen(const QString &SchemaName, const QString &StroredProcName, const QString &Params, int Tag,
                             bool aShowMessage)
{
    TClientDataSet *dataSet = CustomDataSet(Tag);
    return DataSetOpen(dataSet, Params, SchemaName, StroredProcName, aShowMessage) && dataSet->Active();
}

bool TdmMain::StoredProcClose(int Tag)
{
    TClientDataSet *dataSet = CustomDataSet(Tag);
    DataSetClose(dataSet);
    // The next procedure opened under this tag may return other columns, so the old field
    // definitions must not stay behind.
    dataSet->FieldDefs().Clear();
    return !dataSet->Active();
}

// ---- procedures, functions, counts ----

int TdmMain::StoredProc(const QString &SchemaName, const QString &StroredProcName, const QString &Params)
{
    // Comes before the client is made, so a text it rejects by raising is not sent.
    RequireSafeParamText(Params);
    const std::unique_ptr<TObjectFromJSON> client = CurrentUserClient<TObjectFromJSON>();
    qint64 result = 0;
    try {
        result = client->StoredProc(SchemaName, StroredProcName, Params);
    } catch (const EIdHTTPProtocolException &) {
        // An error status: raised below with the server's reason rather than its status line.
        if (client->LastOutcome() == TRestOutcome::Ok)
            throw;
    }
    if (client->LastOutcome() != TRestOutcome::Ok)
        RaiseCallFailed(QStringLiteral("StoredProc %1.%2").arg(SchemaName, StroredProcName), client->LastOutcome());
    // The server's 64-bit number is narrowed here, so only results within the 32-bit range come
    // through unchanged.
    return static_cast<int>(result);
}

// Works like StoredProc but answers text. A failed outcome raises, so an empty answer is the
// function's own result and not a sign of failure.
QString TdmMain::StoredFunc(const QString &SchemaName, const QString &StroredProcName, const QString &Params)
{
    RequireSafeParamText(Params);
    const std::unique_ptr<TObjectFromJSON> client = CurrentUserClient<TObjectFromJSON>();
    QString result;
    try {
        result = client->StoredFunc(SchemaName, StroredProcName, Params);
    } catch (const EIdHTTPProtocolException &) {
        // An error status: raised below with the server's reason rather than its status line.
        if (client->LastOutcome() == TRestOutcome::Ok)
            throw;
    }
    if (client->LastOutcome() != TRestOutcome::Ok)
        RaiseCallFailed(QStringLiteral("StoredFunc %1.%2").arg(SchemaName, StroredProcName), client->LastOutcome());
    return result;
}

// Answers 0 for a failure as well as for a true zero, and raises nothing for standard exceptions;
// the log alone tells the two apart. Use StoredProc where a failure must stop the caller.
int TdmMain::GetInteger(const QString &aFuncName, const QString &aParams)
{
    TServerOutcome outcome;
    try {
        const std::unique_ptr<TObjectFromJSON> client = CurrentUserClient<TObjectFromJSON>();
        const QString reply = client->Update(aFuncName, aParams);
        outcome = client->LastOutcome();
        if (outcome == TRestOutcome::Ok) {
            const std::optional<QJsonValue> element = ResultElement(reply);
            const std::optional<qint64> value = element ? ElementAsInteger(*element) : std::nullopt;
            if (value)
                return static_cast<int>(*value);
            // The transfer went well but the reply held no integer; without the new kind the log
            // would report the failure as Ok.
            outcome = outcome.WithKind(TRestOutcome::NotAnEnvelope);
        }
    } catch (const std::exception &) {
        // An exception can arrive before an outcome was taken or after an Ok one. Neither would
        // describe a failure in the log, so both become a transport failure; a more exact kind is
        // kept.
        if (outcome == TRestOutcome::None || outcome == TRestOutcome::Ok)
            outcome = TRestOutcome::TransportFailure;
    }
    LogRestFailure(QStringLiteral("Count ") + aFuncName, outcome);
    return 0;
}

// Answers true or raises: unlike DataSetOpen it shows no message and does not answer false. The
// data set is closed first and stays closed when the call fails.
bool TdmMain::DataSetFromJSON(TClientDataSet &ADataSet, const QString &ProcName, const QJsonValue &isoParams)
{
    DataSetClose(&ADataSet);
    const std::unique_ptr<TObjectFromJSON> client = CurrentUserClient<TObjectFromJSON>();
    // The parameters travel under one key: an object with ID 5 becomes {"params":{"ID":5}}.
    const QString body = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("params"), isoParams}}).toJson(QJsonDocument::Compact));
    const QString reply = client->Update(ProcName, body);
    const std::optional<QJsonValue> element =
        client->LastOutcome() == TRestOutcome::Ok ? ResultElement(reply) : std::nullopt;
    const std::unique_ptr<TDatasetSimpleObj> transfer = element ? TDatasetSimpleObj::FromJson(*element) : nullptr;
    // When the reply had a result element that could not be read as a data set, the failure is
    // reported as NotAnEnvelope, since the client's own outcome would still be Ok.
    if (!transfer)
        RaiseCallFailed(ProcName, element ? TRestOutcome::NotAnEnvelope : client->LastOutcome());
    transfer->ToClientDataSet(ADataSet);
    return true;
}

// ---- the data sets' own parameters ----

void TdmMain::SetParamSearch(TClientDataSet *ADataSet, const QString &aValue)
{
    // Stores the text and reloads nothing; it takes part in the next open that brings no
    // parameters.
    NamedParam(ADataSet, SearchParam).SetAsString(aValue);
}

QString TdmMain::GetParamSearch(const TClientDataSet *ADataSet)
{
    return ParamText(ADataSet, SearchParam);
}

// For example " @Type = 1 , @Company_ID = 7 " becomes "Type=1,Company_ID=7". Blanks inside a value
// stay, but every "@" is removed, also one within a value.
QString TdmMain::NormalizeParamInit(const QString &aValue)
{
    static const QRegularExpression blanksAroundSeparators(QStringLiteral(" *([,=]) *"));
    static const QRegularExpression blanksAtEnds(QStringLiteral("^ +| +$"));
    QString text = aValue;
    text.remove(QLatin1Char('@'));
    text.replace(blanksAroundSeparators, QStringLiteral("\\1"));
    return text.remove(blanksAtEnds);
}

void TdmMain::SetParamInit(TClientDataSet *ADataSet, const QString &aValue)
{
    NamedParam(ADataSet, InitParam).SetAsString(NormalizeParamInit(aValue));
}

QString TdmMain::GetParamInit(const TClientDataSet *ADataSet)
{
    return ParamText(ADataSet, InitParam);
}

// Looks for the word anywhere in the text and in any case, so it also matches inside a longer item
// name or a value.
bool TdmMain::IsSearch(const QString &aParams)
{
    return aParams.contains(QLatin1String("search"), Qt::CaseInsensitive);
}

// aNull is the number that stands for "no value": 0 with aNull 0 gives an empty text, 5 with aNull
// 0 gives "5".
QString TdmMain::IntToStrInParam(int aInt, int aNull)
{
    return aInt == aNull ? QString() : QString::number(aInt);
}

QString TdmMain::StrToStrInParam(const QString &aStr, const QString &aNull)
{
    return aStr == aNull ? QString() : aStr;
}

// ---- connection checks and the login ----

bool TdmMain::CheckConnection(const QString &ALogin, const QString &APassword)
{
    try {
        const std::unique_ptr<TCustomObjectFromJSON> client =
            NewServerClient<TCustomObjectFromJSON>({ALogin, APassword});
        // A probe of other credentials must neither use nor replace the program's session, nor
        // log the user out when the server refuses it for its session limit.
        client->IdHttp()->SetFixedSession(QString());
        client->IdHttp()->SetLogOutEvent({});
        const std::optional<QJsonValue> element =
            ResultElement(client->Get(QStringLiteral("Connection"), ConnectionProbeTimeout));
        // A reply without a readable boolean counts as no connection. Exceptions give false too,
        // so the answer does not tell refused credentials from a server that cannot be reached.
        return element && ElementAsBoolean(*element).value_or(false);
    } catch (const std::exception &) {
        return false;
    }
}

bool TdmMain::IsAttachmentsDirectoryWriteable()
{
    try {
        const std::unique_ptr<TCustomObjectFromJSON> client = CurrentUserClient<TCustomObjectFromJSON>();
        const std::optional<QJsonValue> element =
            ResultElement(client->Get(QStringLiteral("IsAttachmentsDirectoryWriteable"), ConnectionProbeTimeout));
        // A readable "false" is a proper answer and is returned without a log entry; only a
        // missing or unreadable one is logged as a failure.
        if (element && ElementAsBoolean(*element))
            return *ElementAsBoolean(*element);
        LogRestFailure(QStringLiteral("IsAttachmentsDirectoryWriteable"), client->LastOutcome());
        return false;
    } catch (const std::exception &) {
        return false;
    }
}

bool TdmMain::UserLogin(const TUserAfterLoginEvent &AfterLogin)
{
    // Without an installed dialog runner nobody can log in here and the answer is false.
    // AfterLogin is called only when the runner reports success.
    bool logged = FLoginDialogRunner && FLoginDialogRunner(*this, LoginHelpContext());
    if (logged && AfterLogin) {
        QString message;
        AfterLogin(nullptr, CurrentUser(), logged, message);
    }
    return logged;
}

// ---- the data-module calls of entities ----

namespace {

// Lets entities call the data module through an interface. Each method passes its arguments on to
// the module that Module picks; the text given to Module serves the error message alone.
class TDataModuleCalls final : public IDataModuleCalls
{
public:
    int StoredProc(TdmMain *admMain, const QString &SchemaName, const QString &StroredProcName,
                   const QString &Params) override
    {
        // The text completes the Polish sentence in Module, "nie można wywołać procedury dbo.X",
        // so the noun must stand in the genitive.
        return Module(admMain, QStringLiteral("procedury %1.%2").arg(SchemaName, StroredProcName))
            .StoredProc(SchemaName, StroredProcName, Params);
    }
    QString StoredFunc(TdmMain *admMain, const QString &SchemaName, const QString &StroredProcName,
                       const QString &Params) override
    {
        return Module(admMain, QStringLiteral("funkcji %1.%2").arg(SchemaName, StroredProcName))
            .StoredFunc(SchemaName, StroredProcName, Params);
    }
    bool DataSetOpen(TdmMain *admMain, TClientDataSet *ADataSet, const QString &Params, const QString &SchemaName,
                     const QString &StroredProcName, bool aShowMessage) override
    {
        return Module(admMain, QStringLiteral("procedury %1.%2").arg(SchemaName, StroredProcName))
            .DataSetOpen(ADataSet, Params, SchemaName, StroredProcName, aShowMessage);
    }
    bool StoredProcOpen(TdmMain *admMain, const QString &SchemaName, const QString &StroredProcName,
                        const QString &Params, int Tag, bool aShowMessage) override
    {
        return Module(admMain, QStringLiteral("procedury %1.%2").arg(SchemaName, StroredProcName))
            .StoredProcOpen(SchemaName, StroredProcName, Params, Tag, aShowMessage);
    }
    TClientDataSet *CustomDataSet(TdmMain *admMain, int Tag) override
    {
        return Module(admMain, QStringLiteral("CustomDataSet")).CustomDataSet(Tag);
    }
    bool StoredProcClose(TdmMain *admMain, int Tag) override
    {
        return Module(admMain, QStringLiteral("StoredProcClose")).StoredProcClose(Tag);
    }
    TDatabaseItemList &Privileges(TdmMain *admMain) override
    {
        return Module(admMain, QStringLiteral("Privileges")).Privileges();
    }

private:
    // The caller's module comes first, then the registered one. The latter is null before a module
    // is constructed and after the registered one is destroyed, so the call raises with its name
    // instead of dereferencing null.
    static TdmMain &Module(TdmMain *admMain, const QString &aCall)
    {
        TdmMain *module = admMain ? admMain : GlobaldmMain();
        if (!module)
            throw Exception(QStringLiteral("Brak modułu danych: nie można wywołać %1").arg(aCall));
        return *module;
    }
};

} // namespace

// The object holds no module and looks it up at each call, so it may be created before the module
// and keeps working when another one is registered.
std::unique_ptr<IDataModuleCalls> NewDataModuleCalls()
{
    return std::make_unique<TDataModuleCalls>();
}
