/*
 * Reads web users' privileges from the server into objects and caption lines, and finds a
 * privilege's id by user and tag. The item class passes this work to its action class, which calls
 * stored functions and procedures through the given data module or, without one, the global
 * module. A table ties each property to a database field, so a row is copied without code for
 * single fields. Both list readers use the same data set, so one has to be done with it before the
 * other opens it.
 */
#include "companies/model/HTTPUserPrivilege.h"

#include "core/app/MainDM.h"
#include "core/objects/DataModuleCalls.h"
#include "core/objects/DatabaseItemList.h"
#include "core/util/StoredProcParamText.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"

#include <QJsonDocument>

namespace {

// An index counts within its own type: intTAG is 1 among the integers, while boolENABLED and
// strRules are both 0 without clashing. A new property needs its enum entry and a line here.
const TPropertyAttributes HTTPUserPrivilegeAttributes[] = {
    {"HTTPUSER_ID", THTTPUserPrivilege::intHTTPUSER_ID, DatabasePropertyType(diptInteger),
     DatabaseFieldName("HTTPUSER_ID")},
    {"TAG", THTTPUserPrivilege::intTAG, DatabasePropertyType(diptInteger), DatabaseFieldName("TAG")},
    {"ENABLED", THTTPUserPrivilege::boolENABLED, DatabasePropertyType(diptBoolean), DatabaseFieldName("ENABLED")},
    {"Rules", THTTPUserPrivilege::strRules, DatabasePropertyType(diptString), DatabaseFieldName("Rules")},
};

// The privileges' data set of the module: its third general-purpose one.
constexpr int PrivilegeDataSetTag = 3;

TdmMain *PrivilegeModule(TdmMain *aModule)
{
    return aModule ? aModule : GlobaldmMain();
}

} // namespace

IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(THTTPUserPrivilege, TAutoDatabaseItem, "HTTPUserPrivilege",
                                      HTTPUserPrivilegeAttributes)

void THTTPUserPrivilege::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBTHTTPUserPrivilege>(this));
}

std::optional<QJsonObject> THTTPUserPrivilege::GetRules() const
{
    const QString rules = Rules();
    if (rules.trimmed().isEmpty())
        return std::nullopt;
    // Broken text gives a null document, for which isObject() is false too. So "{}" gives an empty
    // object, while "[]" and "{" give none.
    const QJsonDocument document = QJsonDocument::fromJson(rules.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

int THTTPUserPrivilege::GetId(int AHttpUserId, int ATag)
{
    // A temporary action object without an owner is enough, because the user, the tag and the
    // module are all passed in.
    return TDBTHTTPUserPrivilege(nullptr).GetId(AHttpUserId, ATag, dmMain());
}

void THTTPUserPrivilege::ReadFromDataSet(const TClientDataSet &ADataSet)
{
    TDBTHTTPUserPrivilege(nullptr).ReadFromDataSet(*this, ADataSet);
}

void THTTPUserPrivilege::ReadHTTPUserPrivileges(int aHttpUser_Id, TDatabaseItemList &aList, TdmMain *adMain)
{
    TDBTHTTPUserPrivilege::ReadHTTPUserPrivileges(aHttpUser_Id, aList, adMain);
}

void THTTPUserPrivilege::ReadHTTPUserPrivilegeCaptions(QStringList &aList, TdmMain *adMain)
{
    TDBTHTTPUserPrivilege::ReadHTTPUserPrivilegeCaptions(aList, adMain);
}

int TDBTHTTPUserPrivilege::GetId(int AHttpUserId, int ATag, TdmMain *adMain)
{
    TdmMain *module = PrivilegeModule(adMain);
    const QString answer =
        module->StoredFunc(DboSchema, QStringLiteral("ADMIN_HTTPUserPrivilege_GetID"),
                           StoredProcParamText({{QStringLiteral("HttpUserId"), QString::number(AHttpUserId)},
                                                {QStringLiteral("Tag"), QString::number(ATag)}}));
    // An empty answer is no number either and raises the error, while "0" is returned as 0. The
    // caller can therefore rely on having received a number.
    bool ok = false;
    const int id = answer.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(answer));
    return id;
}

void TDBTHTTPUserPrivilege::ReadFromDataSet(THTTPUserPrivilege &aItem, const TClientDataSet &ADataSet)
{
    CopyFromDatabase(&aItem, ADataSet);
}

void TDBTHTTPUserPrivilege::ReadHTTPUserPrivileges(int aHttpUser_Id, TDatabaseItemList &aList, TdmMain *adMain)
{
    aList.Clear();
    TdmMain *module = PrivilegeModule(adMain);
    if (!module->StoredProcOpen(DboSchema, QStringLiteral("ADMIN_HTTPUserPrivilege_GetAllForUserId"),
                                StoredProcParamText({{QStringLiteral("httpuser_id"), QString::number(aHttpUser_Id)}}),
                                PrivilegeDataSetTag, true))
        return;
    TClientDataSet &rows = *module->CustomDataSet(PrivilegeDataSetTag);
    // One reader serves all the rows; the privilege to fill is passed with each call, so the
    // reader needs no owner.
    TDBTHTTPUserPrivilege reader(nullptr);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        std::unique_ptr<THTTPUserPrivilege> privilege = Create<THTTPUserPrivilege>();
        // Gives the item the module it was read with, so a later GetId on it asks the same one.
        privilege->SetdmMain(module);
        reader.ReadFromDataSet(*privilege, rows);
        // The list takes ownership here, and the local pointer is empty afterwards.
        aList.Add(std::move(privilege));
    }
    module->StoredProcClose(PrivilegeDataSetTag);
}

void TDBTHTTPUserPrivilege::ReadHTTPUserPrivilegeCaptions(QStringList &aList, TdmMain *adMain)
{
    aList.clear();
    TdmMain *module = PrivilegeModule(adMain);
    if (!module->StoredProcOpen(DboSchema, QStringLiteral("ADMIN_HTTPUserPrivilegeCaptions_GetAll"), QString(),
                                PrivilegeDataSetTag, true))
        return;
    TClientDataSet &rows = *module->CustomDataSet(PrivilegeDataSetTag);
    // A caption may itself contain an equals sign: ID 5 with caption "A=B" gives "5=A=B", so a
    // line has to be split at its first sign.
    for (rows.First(); !rows.Eof(); rows.Next())
        aList.append(rows.FieldByName(QStringLiteral("ID")).AsString() + QLatin1Char('=') +
                     rows.FieldByName(QStringLiteral("CAPTION")).AsString());
    module->StoredProcClose(PrivilegeDataSetTag);
}
