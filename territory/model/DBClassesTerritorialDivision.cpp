/*
 * Loads, saves, counts and looks up the levels of the territorial division, from countries down to
 * places. Single records travel through a REST client, lookups by name or symbol through stored
 * functions, and child lists through the shared ReadToList, which walks data set 1 of the data
 * module. The classes of the levels mainly supply a class path, server names, parameter lines and
 * captions to that common code. Places add a shared list of places already loaded: reading
 * consults and extends it, and writing refreshes it, so a change to one has to respect the other.
 */
#include "territory/model/DBClassesTerritorialDivision.h"

#include "core/app/Globals.h"
#include "core/app/MainDM.h"
#include "core/objects/DataModuleCalls.h"
#include "core/rest/ServerContext.h"
#include "core/rest/ServerOutcome.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/http/HttpExceptions.h"
#include "platform/strings/StrUtils.h"
#include "platform/strings/StringList.h"
#include "territory/model/TerritorialDivision.h"
#include "territory/model/TerritorialDivisionObjectFromJSON.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString CRLF = QStringLiteral("\r\n");

TdmMain &DataModule(TdmMain *dmMain)
{
    // The module passed in takes precedence, and the global one is used only for null. Raising
    // when neither exists lets the callers work with a reference and skip their own null checks.
    TdmMain *module = dmMain ? dmMain : GlobaldmMain();
    if (!module)
        throw EDatabaseError(QStringLiteral("Brak modułu danych"));
    return *module;
}

std::unique_ptr<TTerritorialDivisionObjectFromJSON> Client()
{
    // Each call hands its caller a client to own. Code that needs LastOutcome must therefore keep
    // the same client that made the request.
    return CurrentUserClient<TTerritorialDivisionObjectFromJSON>();
}

// Parameter lines joined by CR LF.
QString Lines(std::initializer_list<QString> aLines)
{
    // The separator goes only between lines: "@name=A" and "@type_id=2" become "@name=A", CR LF,
    // "@type_id=2", with nothing after the last.
    return QStringList(aLines).join(CRLF);
}

QString NameCaption(const TClientDataSet &aRow)
{
    return aRow.FieldByName(QStringLiteral("NAME")).AsString();
}

// The "Count" methods: {"params": ["@search=...\r\n@filter=..."]}; 0 on any error (shown).
int Count(TdmMain *dmMain, const QString &aMethod, const QString &aSearch, const QString &aFilter)
{
    try {
        const QString line = QStringLiteral("@search=") + TdmMain::StrToStrInParam(aSearch, QString()) + CRLF +
                             QStringLiteral("@filter=") + TdmMain::StrToStrInParam(aFilter, QString());
        // Both lines form a single array element. The JSON writer escapes the CR LF and any quotes
        // in the search text, so they cannot break the body.
        const QJsonObject body{{QStringLiteral("params"), QJsonArray{line}}};
        return DataModule(dmMain).GetInteger(aMethod,
                                             QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
    } catch (const Exception &e) {
        UserMessages().ShowError(e.Message());
        return 0;
    }
}

// The entries of a whole list of the division: each row's name with a new item of aClass holding
// the row's id and name (the list owns them). Empty when the list cannot be read (shown).
void ReadNamedItems(TStringList &AStrings, TdmMain *dmMain, const QString &aProcedure, const TMetaClass &aClass)
{
    // Ownership is set before any row is added, because the items are handed over with release()
    // and nothing else would free them.
    AStrings.SetOwnsObjects(true);
    AStrings.Clear();
    try {
        TClientDataSet rows;
        // A False answer ends here with an empty list and without a message from this function;
        // only exceptions are shown below.
        if (!DataModule(dmMain).DataSetOpen(&rows, QString(), DboSchema, aProcedure, true))
            return;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            std::unique_ptr<TBasicPersistent> made = aClass.Create(dmMain);
            // The cast is unchecked, so aClass has to be a class derived from TDatabaseItem, as
            // are the province, borough type and place type passed here.
            auto *item = static_cast<TDatabaseItem *>(made.get());
            item->SetId(rows.FieldByName(QStringLiteral("ID")).AsInteger());
            // The class is known only at run time, so the name is set by property index; index 0
            // must be the name in any class passed in.
            item->SetStringProperty(0, NameCaption(rows));
            // Filling the item from a row is not an edit, so the flag is reset after the last
            // setter.
            item->SetChanged(false);
            AStrings.AddObject(NameCaption(rows), made.release());
        }
    } catch (const Exception &e) {
        // Rows added before the error are dropped, so the caller sees a complete list or an empty
        // one.
        AStrings.Clear();
        UserMessages().ShowError(e.Message());
    }
}

// A save the server refused with a reason of its own (a country named twice, a parent that is no
// record) tells the user that reason; other failures stay the caller's to report.
void ShowRefusal(const TServerOutcome &aOutcome)
{
    // Both conditions are needed: an HTTP error without a reason, or a failure of another kind,
    // shows nothing here, and the caller still gets its False.
    if (aOutcome == TRestOutcome::HttpError && !aOutcome.ServerReason().isEmpty())
        UserMessages().ShowError(ServerFailureText(aOutcome));
}

} // namespace

int ListEntryId(const TStringList &aList, int aIndex)
{
    // An entry without an object, or with an object of another class, answers 0 instead of
    // failing. The ids are found in lists filled by ReadToList, which attaches a TListId to each
    // line.
    const auto *id = dynamic_cast<const TListId *>(aList.Objects(aIndex));
    return id ? id->Id : 0;
}

// ---------------------------------------------------------------------------------------------
// TDBTerritorialDivisionActions

bool TDBTerritorialDivisionActions::ReadFromDatabase(TObject *AOwner, int id)
{
    auto *owner = static_cast<TDatabaseItem *>(AOwner);
    // Cleared before the request, so if the read fails the owner is empty and does not show the
    // previous record as if it were the one asked for.
    owner->Clear();
    const std::unique_ptr<TTerritorialDivisionObjectFromJSON> client = Client();
    // The owner's own class is passed along, which lets this one method serve every level that
    // does not override it.
    const std::unique_ptr<TDatabaseItem> read = client->GetItem(owner->ClassType(), id);
    // The outcome is examined before the result is used, so a failed request raises an error and
    // is not copied into the owner as a record.
    if (!client->LastOutcome().Succeeded())
        RaiseServerFailure(client->LastOutcome());
    owner->Assign(read.get());
    return true;
}

bool TDBTerritorialDivisionActions::WriteToDatabase(TObject *aOwner)
{
    auto *owner = static_cast<TDatabaseItem *>(aOwner);
    const std::unique_ptr<TTerritorialDivisionObjectFromJSON> client = Client();
    const qint64 v = client->SetItem(*owner);
    // A positive answer is the id of the stored record. Otherwise the owner keeps its id, the
    // server's reason is shown if it gave one, and False leaves the rest to the caller.
    if (v > 0)
        owner->SetId(static_cast<int>(v));
    else
        ShowRefusal(client->LastOutcome());
    return v > 0;
}

QString TDBTerritorialDivisionActions::StoredFunc(TdmMain *dmMain, const QString &aFunction, const QString &aParams)
{
    return DataModule(dmMain).StoredFunc(DboSchema, aFunction, aParams);
}

int TDBTerritorialDivisionActions::StoredFuncId(TdmMain *dmMain, const QString &aFunction, const QString &aParams)
{
    bool ok = false;
    // Surrounding blanks are tolerated, so " 17 " gives 17. Empty or non-numeric text gives 0,
    // which callers therefore cannot tell from an answer of 0; exceptions from the call are not
    // caught.
    const int id = StoredFunc(dmMain, aFunction, aParams).trimmed().toInt(&ok);
    return ok ? id : 0;
}

bool TDBTerritorialDivisionActions::ReadToList(TStringList &aList, TdmMain *dmMain, const QString &aListMethod,
                                               const QString &aParam,
                                               const std::function<QString(const TClientDataSet &)> &aCaption)
{
    aList.SetOwnsObjects(true);
    aList.Clear();
    bool result = false;
    // Declared outside the try block so that the close at the end can tell whether a module was
    // found; if the lookup itself raised, there is nothing to close.
    TdmMain *module = nullptr;
    try {
        module = &DataModule(dmMain);
        QJsonArray params;
        // Without a parameter the array stays empty and does not hold an empty string. The country
        // list is requested this way, as it has no parent.
        if (!aParam.isEmpty())
            params.append(aParam);
        // The same number is used for closing below. The caption function runs while this data set
        // is being walked, so it should read only the current row and not open or move the set.
        TClientDataSet &rows = *module->CustomDataSet(1);
        result = module->DataSetFromJSON(rows, aListMethod, QJsonObject{{QStringLiteral("params"), params}});
        for (rows.First(); !rows.Eof(); rows.Next())
            aList.AddObject(aCaption(rows), new TListId(rows.FieldByName(QStringLiteral("ID")).AsInteger()));
    } catch (const Exception &e) {
        // Unlike ReadNamedItems, this keeps the lines added before the error; False tells the
        // caller that the list may be incomplete.
        result = false;
        UserMessages().ShowError(e.Message());
    }
    if (module)
        module->StoredProcClose(1);
    return result;
}

// ---------------------------------------------------------------------------------------------
// The seven levels

TDBCountryActions::TDBCountryActions(TObject *AOwner)
    : TDBTerritorialDivisionActions(AOwner, TerritorialClassPath(TCountry::StaticClass()))
{
}

int TDBCountryActions::IdFromSymbol(const QString &, TdmMain *)
{
    // No lookup takes place, and provinces, districts and boroughs answer 0 in the same way. Of
    // the IdFromSymbol methods, only the one for places calls a stored function.
    return 0;
}

QString TDBCountryActions::SymbolFromId(int aId, TdmMain *dmMain)
{
    return StoredFunc(dmMain, QStringLiteral("TT_CountrySymbolFromId"), QStringLiteral("@id=%1").arg(aId));
}

bool TDBCountryActions::ReadToList(TStringList &aList, TdmMain *dmMain)
{
    return TDBTerritorialDivisionActions::ReadToList(
        aList, dmMain, QStringLiteral("GetCountrySelectAllOrderByNameSymbol"), QString(), [](const TClientDataSet &r) {
            // A country named Polska with the symbol PL is listed as "Polska (PL)".
            return NameCaption(r) + QStringLiteral(" (") + r.FieldByName(QStringLiteral("SYMBOL")).AsString() +
                   QLatin1Char(')');
        });
}

TDBProvinceActions::TDBProvinceActions(TObject *AOwner)
    : TDBTerritorialDivisionActions(AOwner, TerritorialClassPath(TProvince::StaticClass()))
{
}

int TDBProvinceActions::IdFromSymbol(const QString &, const QString &, TdmMain *)
{
    return 0;
}

int TDBProvinceActions::IdFromNameAndCountrySymbol(const QString &aName, const QString &aCountrySymbol, TdmMain *dmMain)
{
    return StoredFuncId(dmMain, QStringLiteral("TT_ProvinceIdFromNameAndCountrySymbol"),
                        Lines({QStringLiteral("@name=") + aName, QStringLiteral("@country_symbol=") + aCountrySymbol}));
}

QString TDBProvinceActions::SymbolFromId(int aId, TdmMain *dmMain)
{
    return StoredFunc(dmMain, QStringLiteral("TT_ProvinceSymbolFromId"), QStringLiteral("@id=%1").arg(aId));
}

bool TDBProvinceActions::ReadToList(TStringList &aList, int aCountryId, TdmMain *dmMain)
{
    return TDBTerritorialDivisionActions::ReadToList(
        aList, dmMain, QStringLiteral("GetCountryProvince"),
        QStringLiteral("@country_id=") + TdmMain::IntToStrInParam(aCountryId, 0), NameCaption);
}

void TDBProvinceActions::ReadProvincesToStrings(TStringList &AStrings, TdmMain *dmMain)
{
    // These entries carry whole TProvince objects, while ReadToList attaches only ids, so code
    // that handles one kind of list does not fit the other.
    ReadNamedItems(AStrings, dmMain, QStringLiteral("TT_viewProvinceSelectAll"), TProvince::StaticClass());
}

TDBDistrictActions::TDBDistrictActions(TObject *AOwner)
    : TDBTerritorialDivisionActions(AOwner, TerritorialClassPath(TDistrict::StaticClass()))
{
}

int TDBDistrictActions::IdFromSymbol(const QString &, const QString &, TdmMain *)
{
    return 0;
}

int TDBDistrictActions::IdFromNameAndProvinceId(const QString &aName, int aProvinceId, TdmMain *dmMain)
{
    // Each line pairs a parameter name known to the server with its value; the name is inserted as
    // given, without quoting or trimming.
    return StoredFuncId(
        dmMain, QStringLiteral("TT_DistrictIdFromNameAndProvinceId"),
        Lines({QStringLiteral("@name=") + aName, QStringLiteral("@province_id=") + QString::number(aProvinceId)}));
}

QString TDBDistrictActions::SymbolFromId(int aId, TdmMain *dmMain)
{
    return StoredFunc(dmMain, QStringLiteral("TT_DistrictSymbolFromId"), QStringLiteral("@id=%1").arg(aId));
}

bool TDBDistrictActions::ReadToList(TStringList &aList, int aProvinceId, TdmMain *dmMain)
{
    return TDBTerritorialDivisionActions::ReadToList(
        aList, dmMain, QStringLiteral("GetProvinceDistrict"),
        QStringLiteral("@province_id=") + TdmMain::IntToStrInParam(aProvinceId, 0), NameCaption);
}

TDBBoroughTypeActions::TDBBoroughTypeActions(TObject *AOwner)
    : TDBTerritorialDivisionActions(AOwner, TerritorialClassPath(TBoroughType::StaticClass()))
{
}

void TDBBoroughTypeActions::BoroughTypes(TStringList &AStrings, TdmMain *dmMain)
{
    ReadNamedItems(AStrings, dmMain, QStringLiteral("TT_CommunityTypeSelectAll"), TBoroughType::StaticClass());
}

TDBBoroughActions::TDBBoroughActions(TObject *AOwner)
    : TDBTerritorialDivisionActions(AOwner, TerritorialClassPath(TBorough::StaticClass()))
{
}

int TDBBoroughActions::IdFromSymbol(const QString &, TdmMain *)
{
    return 0;
}

int TDBBoroughActions::IdFromNameTypeAndDistrictId(const QString &aName, int aTypeId, int aDistrictId, TdmMain *dmMain)
{
    // The server calls a borough a community, in function names and in some parameters. Those
    // texts are part of the call and must stay when anything is renamed on this side.
    return StoredFuncId(dmMain, QStringLiteral("TT_CommunityIdFromNameTypeAndDistrictId"),
                        Lines({QStringLiteral("@name=") + aName, QStringLiteral("@type_id=") + QString::number(aTypeId),
                               QStringLiteral("@district_id=") + QString::number(aDistrictId)}));
}

QString TDBBoroughActions::SymbolFromId(int aId, TdmMain *dmMain)
{
    return StoredFunc(dmMain, QStringLiteral("TT_CommunitySymbolFromId"), QStringLiteral("@id=%1").arg(aId));
}

bool TDBBoroughActions::ReadToList(TStringList &aList, int aDistrictId, TdmMain *dmMain)
{
    return TDBTerritorialDivisionActions::ReadToList(
        aList, dmMain, QStringLiteral("GetDistrictCommunity"),
        QStringLiteral("@district_id=") + TdmMain::IntToStrInParam(aDistrictId, 0), [](const TClientDataSet &r) {
            // The type name in brackets tells apart boroughs of one district that share a name.
            return NameCaption(r) + QStringLiteral(" (") + r.FieldByName(QStringLiteral("TYPE_NAME")).AsString() +
                   QLatin1Char(')');
        });
}

int TDBBoroughActions::BoroughCount(TdmMain *dmMain, const QString &aSearch, const QString &aFilter)
{
    return Count(dmMain, QStringLiteral("BoroughCount"), aSearch, aFilter);
}

TDBPlaceTypeActions::TDBPlaceTypeActions(TObject *AOwner)
    : TDBTerritorialDivisionActions(AOwner, TerritorialClassPath(TPlaceType::StaticClass()))
{
}

void TDBPlaceTypeActions::PlaceTypes(TStringList &AStrings, TdmMain *dmMain)
{
    ReadNamedItems(AStrings, dmMain, QStringLiteral("TT_PlaceTypeSelectAll"), TPlaceType::StaticClass());
}

// ---------------------------------------------------------------------------------------------
// Places

TDBPlaceActions::TDBPlaceActions(TObject *AOwner)
    : TDBTerritorialDivisionActions(AOwner, TerritorialClassPath(TPlace::StaticClass()))
{
}

bool TDBPlaceActions::ReadFromDatabase(TObject *AOwner, int id)
{
    // The cast is unchecked; the owner must really be a TPlace.
    auto *owner = static_cast<TPlace *>(AOwner);
    owner->Clear();
    if (const TDatabaseItem *cached = FindPlaceById(id)) {
        // A listed place is copied without asking the server, so a change made there since it was
        // listed is not seen by this read.
        owner->Assign(cached);
        return true;
    }
    const std::unique_ptr<TTerritorialDivisionObjectFromJSON> client = Client();
    const std::unique_ptr<TPlace> read = client->GetPlace(id);
    // A failure raises before the place is listed, so a failed read is not remembered and the next
    // one asks the server again.
    if (!client->LastOutcome().Succeeded())
        RaiseServerFailure(client->LastOutcome());
    // Listed once per id: a place the server does not have reads as the empty place, listed already.
    if (TDatabaseItemList *places = PlaceList(); places && !FindPlaceById(read->Id()))
        places->Add(read->Clone());
    // The shared list received a clone, so the owner stays a separate object: editing it does not
    // alter the listed copy until WriteToDatabase succeeds.
    owner->Assign(read.get());
    return true;
}

bool TDBPlaceActions::WriteToDatabase(TObject *aOwner)
{
    auto *owner = static_cast<TPlace *>(aOwner);
    const std::unique_ptr<TTerritorialDivisionObjectFromJSON> client = Client();
    qint64 v = 0;
    try {
        // Only the request is inside the try block, so the handler deals with HTTP errors of the
        // save and not with those of later steps.
        v = client->SetPlace(*owner);
    } catch (const EIdHTTPProtocolException &e) {
        // A place the server refused goes on as the error it was, in the server's words.
        const QString reason = ServerErrorReason(e.ErrorMessage());
        // With no reason to pass on, the original exception continues unchanged, with its own type
        // and code.
        if (reason.isEmpty())
            throw;
        throw EServerCallFailed(TServerOutcome(TRestOutcome::HttpError, THttpOutcome::None, e.ErrorCode(), reason));
    }
    // This is a refusal that came back as an answer and not as an exception. Neither the owner's
    // id nor the listed copy has been touched at this point.
    if (v <= 0) {
        ShowRefusal(client->LastOutcome());
        return false;
    }
    // Must come before the lookup below, which searches by this id; a new place gets its id only
    // now. A place not yet listed is not added here, as the first read by id does that.
    owner->SetId(static_cast<int>(v));
    // The listed copy of this place is the one just written from now on.
    if (TDatabaseItem *cached = FindPlaceById(owner->Id()))
        cached->Assign(owner);
    return true;
}

int TDBPlaceActions::IdFromSymbol(const QString &aSymbol, const QString &aCountrySymbol, TdmMain *dmMain)
{
    return StoredFuncId(
        dmMain, QStringLiteral("TT_PlaceIdFromSymbol"),
        Lines({QStringLiteral("@symbol=") + aSymbol, QStringLiteral("@CountrySymbol=") + aCountrySymbol}));
}

int TDBPlaceActions::IdFromPostCodeAndName(const QString &aPostCode, const QString &aName, TdmMain *dmMain)
{
    return StoredFuncId(dmMain, QStringLiteral("TT_Place_IdFromPostalCodeAndName"),
                        Lines({QStringLiteral("@postalcode=") + aPostCode, QStringLiteral("@name=") + aName}));
}

int TDBPlaceActions::IdFromNameTypeAndTerritorialDivision(const QString &aName, int aTypeId, int aCountryId,
                                                          int aProvinceId, int aDistrictId, int aBoroughId,
                                                          TdmMain *dmMain)
{
    // Every level is sent as a number, so an id of 0 goes out as "0" and not as an empty value.
    // The borough travels under the name community_id.
    return StoredFuncId(dmMain, QStringLiteral("TT_Place_IdFromNameTypeAndTerritorialDivision"),
                        Lines({QStringLiteral("@name=") + aName, QStringLiteral("@type_id=") + QString::number(aTypeId),
                               QStringLiteral("@country_id=") + QString::number(aCountryId),
                               QStringLiteral("@province_id=") + QString::number(aProvinceId),
                               QStringLiteral("@district_id=") + QString::number(aDistrictId),
                               QStringLiteral("@community_id=") + QString::number(aBoroughId)}));
}

QString TDBPlaceActions::SymbolFromId(int aId, TdmMain *dmMain)
{
    return StoredFunc(dmMain, QStringLiteral("TT_PlaceSymbolFromId"), QStringLiteral("@id=%1").arg(aId));
}

bool TDBPlaceActions::ReadToList(TStringList &aList, int aBoroughId, TdmMain *dmMain)
{
    return TDBTerritorialDivisionActions::ReadToList(
        aList, dmMain, QStringLiteral("GetCommunityPlace"),
        QStringLiteral("@community_id=") + TdmMain::IntToStrInParam(aBoroughId, 0), NameCaption);
}

int TDBPlaceActions::PlaceCount(TdmMain *dmMain, const QString &aSearch, const QString &aFilter)
{
    return Count(dmMain, QStringLiteral("PlaceCount"), aSearch, aFilter);
}

bool TDBPlaceActions::CanDeleteFromDatabase(int Id, TdmMain *dmMain)
{
    // The check on the server is a general one for any table, so schema and table are named in the
    // call, both as quoted text, while the id is a bare number.
    const QString answer = StoredFunc(dmMain, QStringLiteral("ADMIN_RECORD_CanDelete"),
                                      Lines({QStringLiteral("@TableSchema=") + QuotedStr(QStringLiteral("dbo")),
                                             QStringLiteral("@TableName=") + QuotedStr(QStringLiteral("TT_Place")),
                                             QStringLiteral("@id=") + QString::number(Id)}));
    bool ok = false;
    const int value = answer.trimmed().toInt(&ok);
    // Only an answer of exactly 1 permits deletion. "0", "2", an empty answer or other text all
    // give False, so an unreadable reply blocks the deletion without raising an error.
    return ok && value == 1;
}
