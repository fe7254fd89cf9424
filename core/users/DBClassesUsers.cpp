/*
 * Persists users, groups and their privileges, partly through JSON clients of the REST server and
 * partly through stored procedures run by the data module. Reading a user fetches the object first
 * and then, unless the read parameters say otherwise, its privileges with a second request;
 * reading a group runs two procedures, one for the group and one for its privileges. The
 * procedures that return rows share data set 1, so one result must be walked and closed before the
 * next is opened. Deletes, password changes and privilege resets go through one helper that turns
 * a result above 0 into true and an exception into a logged false.
 */
#include "core/users/DBClassesUsers.h"

#include "core/objects/DataModuleCalls.h"
#include "core/rest/ServerContext.h"
#include "core/rest/ServerLog.h"
#include "core/util/StoredProcParamText.h"
#include "core/util/UserMessages.h"
#include "core/config/VQParams.h"
#include "core/users/Users.h"
#include "core/users/UsersObjectFromJSON.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/http/HttpSession.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// A stored procedure whose result above 0 means success; any failure is False.
bool SucceedingProc(TdmMain *admMain, const QString &aName, const QList<TProcParam> &aParams)
{
    // RequireDataModule stands inside the try, so an exception from it is also logged and answered
    // as false.
    try {
        return RequireDataModule(admMain).StoredProc(DboSchema, aName, StoredProcParamText(aParams)) > 0;
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << aName << "failed:" << e.what();
        return false;
    }
}

// Calls a stored function with the user's id and reads its text as a number: " 42 " gives 42,
// while empty or non-numeric text and an exception give 0. The caller cannot tell a failure from a
// real 0.
int IntegerFunc(TdmMain *admMain, const QString &aName, int aUserId)
{
    try {
        bool ok = false;
        const int value = RequireDataModule(admMain)
                              .StoredFunc(DboSchema, aName,
                                          StoredProcParamText({{QStringLiteral("UserId"), QString::number(aUserId)}}))
                              .trimmed()
                              .toInt(&ok);
        return ok ? value : 0;
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << aName << "failed:" << e.what();
        return 0;
    }
}

// True only for a JSON object whose ReadOnly is the boolean true, as in {"ReadOnly":true}. Empty
// text, broken JSON, a missing key or the string "true" all give false.
bool ReadRulesReadOnly(const QString &aRules)
{
    if (aRules.trimmed().isEmpty())
        return false;
    const QJsonDocument rules = QJsonDocument::fromJson(aRules.toUtf8());
    return rules.isObject() && rules.object().value(QLatin1String("ReadOnly")).toBool(false);
}

// Copies the row the data set stands on, so the caller positions it first. The column says
// READONLY and the group says editable, hence the negation.
void FillGroupFromRow(TUserGroup &aGroup, const TClientDataSet &aRow)
{
    aGroup.SetId(aRow.FieldByName(QStringLiteral("ID")).AsInteger());
    aGroup.SetName(aRow.FieldByName(QStringLiteral("NAME")).AsString());
    aGroup.SetCreated(aRow.FieldByName(QStringLiteral("CREATED")).AsDateTime());
    aGroup.SetModified(aRow.FieldByName(QStringLiteral("MODIFIED")).AsDateTime());
    aGroup.SetEditable(!aRow.FieldByName(QStringLiteral("READONLY")).AsBoolean());
}

// Frees what the strings held (unless they own it and free it themselves) and empties them.
void FreeAndClear(TStringList &AStrings)
{
    // An owning list is left to free its objects itself; deleting them here as well would free
    // them twice.
    if (!AStrings.OwnsObjects())
        for (int i = 0; i < AStrings.Count(); ++i)
            std::unique_ptr<TObject>(AStrings.Objects(i)).reset();
    AStrings.Clear();
}

// Collects the ids and closes data set 1 before anything else is read. Reading a group opens its
// own procedures in data set 1, which would replace the rows while they are still being walked.
QList<int> GroupIds(const TDataModuleRef &aMain)
{
    QList<int> ids;
    if (aMain.StoredProcOpen(DboSchema, QStringLiteral("ADMIN_UserGroup_All"), QString(), 1, true)) {
        TClientDataSet *dataSet = aMain.CustomDataSet(1);
        for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
            ids.append(dataSet->FieldByName(QStringLiteral("ID")).AsInteger());
        aMain.StoredProcClose(1);
    }
    return ids;
}

} // namespace

// ---- TDBUserActions ----

bool TDBUserActions::DeleteFromDatabase(TObject *, int id, TdmMain *dmMain)
{
    // The module passed in wins over the object's own; the parameter hides the method of the same
    // name, so this-> is needed to reach it.
    return SucceedingProc(dmMain ? dmMain : this->dmMain(), QStringLiteral("ADMIN_HTTPUserAndUser_Delete"),
                          {{QStringLiteral("id"), QString::number(id)}});
}

// Reads into a separate TUser and copies it over only when the outcome is Ok, so a failed request
// leaves the caller's object as it was. If only the privilege request fails, the answer is false
// too, but the user then already holds the new data with an empty privilege list.
bool TDBUserActions::ReadFromDatabase(TObject *AOwner, int id)
{
    auto *user = dynamic_cast<TUser *>(AOwner);
    if (!user)
        return false;
    // Taken before Clear and put back after Assign, so the caller's read parameters survive both
    // steps.
    const TReadParams readParams = user->ReadParams();
    const auto client = CurrentUserClient<TUserObjectFromJSON>();
    const std::unique_ptr<TUser> read = client->GetUser(id);
    if (client->LastOutcome() != TRestOutcome::Ok) {
        LogRestFailure(QStringLiteral("GetObject/Users.TUser/%1").arg(id), client->LastOutcome());
        return false;
    }
    user->Clear();
    user->Assign(read.get());
    user->SetReadParamsValue(readParams);
    // With rpNoList the privileges are not requested, and the user's own data is enough for
    // success.
    if (readParams.Contains(rpNoList))
        return true;
    return TDBPrivilegeActions::ParentsPrivilagesForUser(user->Id(), user->Privileges(), nullptr, user->dmMain());
}

// Works like the read by id but takes the key from the first parameter; an empty array is answered
// with false. The privileges are requested whatever the read parameters hold.
bool TDBUserActions::ReadFromDatabase(TObject *AOwner, const TVariantArray &AParams)
{
    auto *user = dynamic_cast<TUser *>(AOwner);
    if (!user || AParams.empty())
        return false;
    const TReadParams readParams = user->ReadParams();
    const auto client = CurrentUserClient<TUserObjectFromJSON>();
    const std::unique_ptr<TUser> read = client->GetUserStr(AParams[0].AsInteger());
    if (client->LastOutcome() != TRestOutcome::Ok) {
        LogRestFailure(QStringLiteral("GetObjectByStr/Users.TUser"), client->LastOutcome());
        return false;
    }
    user->Clear();
    user->Assign(read.get());
    user->SetReadParamsValue(readParams);
    return TDBPrivilegeActions::ParentsPrivilagesForUser(user->Id(), user->Privileges(), nullptr, user->dmMain());
}

// Sends the user and takes over the id the server answers: 57 makes the object user 57, while 0 or
// a negative number means failure and leaves its id alone. There is no try here, so an exception
// of the client reaches the caller.
bool TDBUserActions::WriteToDatabase(TObject *aOwner)
{
    auto *user = dynamic_cast<TUser *>(aOwner);
    if (!user)
        return false;
    const qint64 id = CurrentUserClient<TUserObjectFromJSON>()->SetUser(*user);
    if (id <= 0)
        return false;
    user->SetId(static_cast<int>(id));
    return true;
}

// Names the user by login. AOwner is not changed, so it still holds its former password after a
// success; a caller that goes on authenticating with this object has to set the new one itself.
bool TDBUserActions::ChangePassword(const TUser &AOwner, const QString &AOldPassword, const QString &ANewPassword)
{
    return SucceedingProc(AOwner.dmMain(), QStringLiteral("ADMIN_HTTPUserAndUser_Password_Change"),
                          {{QStringLiteral("username"), AOwner.Login()},
                           {QStringLiteral("oldpassword"), AOldPassword},
                           {QStringLiteral("newpassword"), ANewPassword}});
}

// Needs no TUser, only the id, so the data module has to be passed in.
bool TDBUserActions::ChangePasswordById(int aId, const QString &AOldPassword, const QString &ANewPassword,
                                        TdmMain *admMain)
{
    return SucceedingProc(admMain, QStringLiteral("ADMIN_User_Password_Change_ById"),
                          {{QStringLiteral("userID"), QString::number(aId)},
                           {QStringLiteral("oldpassword"), AOldPassword},
                           {QStringLiteral("newpassword"), ANewPassword}});
}

// Unlike a change, a reset sends no old password.
bool TDBUserActions::ResetPassword(const TUser &AOwner, const QString &ANewPassword)
{
    return SucceedingProc(
        AOwner.dmMain(), QStringLiteral("ADMIN_HTTPUserAndUser_Password_Reset"),
        {{QStringLiteral("username"), AOwner.Login()}, {QStringLiteral("newpassword"), ANewPassword}});
}

bool TDBUserActions::ResetPasswordById(int aId, const QString &ANewPassword, TdmMain *admMain)
{
    return SucceedingProc(
        admMain, QStringLiteral("ADMIN_User_Password_Reset_ById"),
        {{QStringLiteral("userID"), QString::number(aId)}, {QStringLiteral("newpassword"), ANewPassword}});
}

// Fills the list in two passes: first one item per row, then a full read of each group. The list
// is emptied at the start, so a procedure that does not open leaves it empty.
void TDBUserActions::AllUsersAndGroups(TDatabaseItemList &List, TdmMain *dmMain)
{
    List.Clear();
    const TDataModuleRef main = RequireDataModule(dmMain);
    if (!main.StoredProcOpen(DboSchema, QStringLiteral("ADMIN_User_Group_AllID"), QString(), 1, true))
        return;
    TClientDataSet *dataSet = main.CustomDataSet(1);
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
        const TField &id = dataSet->FieldByName(QStringLiteral("ID"));
        const int groupId = dataSet->FieldByName(QStringLiteral("USERGROUP_ID")).AsInteger();
        const QString groupName = dataSet->FieldByName(QStringLiteral("USERGROUP_NAME")).AsString();
        // A row without a user id stands for a group: empty ID with USERGROUP_ID 3 is group 3, ID
        // 12 with USERGROUP_ID 3 is user 12 in that group. The test is on the text because
        // AsInteger would not tell an empty id from 0.
        if (id.AsString().isEmpty()) {
            std::unique_ptr<TUserGroup> group = Create<TUserGroup>();
            group->SetId(groupId);
            group->SetName(groupName);
            List.Add(std::move(group));
            continue;
        }
        std::unique_ptr<TUser> user = Create<TUser>();
        user->SetId(id.AsInteger());
        user->SetName(dataSet->FieldByName(QStringLiteral("NAME")).AsString());
        user->SetGroupId(groupId);
        user->SetGroupName(groupName);
        user->SetEnable(dataSet->FieldByName(QStringLiteral("ENABLE")).AsBoolean());
        // The login lets the users page leave out the web portal's own account.
        if (const TField *login = dataSet->FindField(QStringLiteral("LOGIN")))
            user->SetLogin(login->AsString());
        user->SetFlags(~0);
        List.Add(std::move(user));
    }
    // Closed before the second pass, because reading a group uses data set 1 again.
    main.StoredProcClose(1);
    for (TDatabaseItem *item : List) {
        auto *group = dynamic_cast<TUserGroup *>(item);
        // The data module has shown why a group could not be read; an emptied group must not
        // stand in the list as if it had no name and no privileges, nor the next reads repeat the
        // message for every group.
        if (group && !group->ReadFromDatabase(group->Id())) {
            List.Clear();
            return;
        }
    }
}

// Answers 0 both when the function returns 0 and when the call fails.
int TDBUserActions::PersonIDFromUserId(TdmMain *AdmMain, int AUserID)
{
    return IntegerFunc(AdmMain, QStringLiteral("ADMIN_User_Get_PersonId"), AUserID);
}

int TDBUserActions::PersonsCompanyIDFromUserId(TdmMain *AdmMain, int AUserID)
{
    return IntegerFunc(AdmMain, QStringLiteral("ADMIN_User_Get_PersonsCompanyId"), AUserID);
}

// Asks with the login and password of AOwner and not those of the current user, so it needs a user
// whose password is filled in. A failed call or an exception counts as not enabled.
bool TDBUserActions::SoftVersion_Enabled(const TUser &AOwner, const QString &SoftwareDate)
{
    try {
        const std::unique_ptr<TObjectFromJSON> client =
            NewServerClient<TObjectFromJSON>({AOwner.Login(), AOwner.Password()});
        const QString answer = client->StoredFunc(
            DboSchema, QStringLiteral("ADMIN_HTTPUserSoftVersion_Enabled"),
            StoredProcParamText({{QStringLiteral("Version"), SoftwareDate},
                                 {QStringLiteral("HTTPUSER_ID"), QString::number(AOwner.Id())},
                                 {QStringLiteral("Software"), QString::number(AppParams() ? AppParams()->Id() : 9)}}));
        // Both conditions are needed: a failed call may also return text other than "0", so the
        // text alone would pass for a yes. With an Ok outcome only "0" refuses.
        return client->LastOutcome() == TRestOutcome::Ok && answer != QLatin1String("0");
    } catch (const std::exception &) {
        return false;
    }
}

bool TDBUserActions::UpdateSoftwareVer(const TUser &AOwner, const QString &SoftwareDate)
{
    try {
        // The date is put into the parameter text by hand below, so a value that does not pass the
        // check ends the call before any request is made.
        if (!IsSafeParamValue(SoftwareDate))
            return false;
        const std::unique_ptr<TObjectFromJSON> client =
            NewServerClient<TObjectFromJSON>({AOwner.Login(), AOwner.Password()});
        // For a date D and id 7 the text is "@LastSoftwareDate=D, @id=7". Success here is exactly
        // 1, not any result above 0 as in SucceedingProc.
        return client->StoredProc(DboSchema, QStringLiteral("ADMIN_HTTPUser_UpdateSoftware"),
                                  QStringLiteral("@LastSoftwareDate=%1, @id=%2").arg(SoftwareDate).arg(AOwner.Id())) ==
               1;
    } catch (const std::exception &) {
        return false;
    }
}

// Asks the server for the id that belongs to the login, using the password typed in and not the
// one in AOwner, which is left unchanged. {"result":[17]} sets the id to 17 and answers true.
// aMessage is written only when the reply holds no integer; after an exception, or an id of 0 or
// less, the answer is false and aMessage keeps what the caller put there.
bool TDBUserActions::LogonUser(TUser &AOwner, const QString &APassword, QString &aMessage)
{
    try {
        // Dropped first, so that the login request does not go out under the session of an earlier
        // login.
        SetSessionPragma(QString());
        const std::unique_ptr<TCustomObjectFromJSON> client =
            NewServerClient<TCustomObjectFromJSON>({AOwner.Login(), APassword});
        // The login becomes part of the request path, so characters with a meaning there have to
        // be encoded.
        const QString reply = client->Get(QStringLiteral("GetCurrentUserId/") + EncodePathArgument(AOwner.Login()));
        const std::optional<QJsonValue> element = ResultElement(reply);
        const std::optional<qint64> id = element ? ElementAsInteger(*element) : std::nullopt;
        if (id) {
            AOwner.SetId(static_cast<int>(*id));
        } else {
            AOwner.SetId(0);
            aMessage = reply.isEmpty() ? QStringLiteral("-1") : reply;
        }
    } catch (const std::exception &) {
        AOwner.SetId(0);
    }
    return AOwner.Id() > 0;
}

// ---- TDBUserGroupActions ----

void TDBUserGroupActions::AllGroups(TStringList &AStrings, TdmMain *dmMain)
{
    // Frees the groups of an earlier call, so the list must not hold objects that something else
    // still uses.
    FreeAndClear(AStrings);
    try {
        for (const int id : GroupIds(RequireDataModule(dmMain))) {
            std::unique_ptr<TUserGroup> group = Create<TUserGroup>();
            // The group's read takes its data module from the group itself, so it must be set
            // before ReadFromDatabase.
            group->SetdmMain(dmMain);
            // The data module has shown why the group could not be read: the groups read so far
            // stay, an empty one is not added and the next reads are not tried.
            if (!group->ReadFromDatabase(id))
                return;
            // The name is copied first because the order in which arguments are evaluated is not
            // fixed: with group->Name() inside the call, release() could run before it and leave a
            // null pointer. After release() the object belongs to the list or, if that does not
            // own its objects, to whoever clears it.
            const QString name = group->Name();
            AStrings.AddObject(name, group.release());
        }
    } catch (const std::exception &) {
        // Groups added before the exception stay in the list.
        UserMessages().ShowError(QStringLiteral("Operacja nie powiodła się z powodu nieznanego błędu!"));
    }
}

// Builds the groups from the rows of a single procedure, without privileges. For 20 groups that is
// 1 procedure, where AllGroups runs up to 41: the list of ids and two for each group. Exceptions
// are not caught here.
void TDBUserGroupActions::AllGroupsLight(TStringList &AStrings, TdmMain *dmMain)
{
    FreeAndClear(AStrings);
    const TDataModuleRef main = RequireDataModule(dmMain);
    if (!main.StoredProcOpen(DboSchema, QStringLiteral("ADMIN_UserGroup_All"), QString(), 1, true))
        return;
    TClientDataSet *dataSet = main.CustomDataSet(1);
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
        std::unique_ptr<TUserGroup> group = Create<TUserGroup>();
        FillGroupFromRow(*group, *dataSet);
        const QString name = group->Name();
        AStrings.AddObject(name, group.release());
    }
    main.StoredProcClose(1);
}

// Empties the group before asking, so after a false the caller holds an empty group and not the
// former one. True means that the group procedure was opened and read; it says nothing of whether
// a row was found or the privileges arrived.
bool TDBUserGroupActions::ReadFromDatabase(TObject *AOwner, int id)
{
    auto *group = dynamic_cast<TUserGroup *>(AOwner);
    if (!group)
        return false;
    group->Clear();
    bool result = false;
    try {
        const TDataModuleRef main = RequireDataModule(group->dmMain());
        if (!main.StoredProcOpen(DboSchema, QStringLiteral("ADMIN_UserGroup_Get"),
                                 StoredProcParamText({{QStringLiteral("id"), QString::number(id)}}), 1, true))
            return false;
        TClientDataSet *dataSet = main.CustomDataSet(1);
        if (!dataSet->IsEmpty())
            FillGroupFromRow(*group, *dataSet);
        main.StoredProcClose(1);
        // Set before the privileges are read: if their procedure does not open or an exception
        // interrupts the loop, the group keeps its own fields and the privileges added so far, and
        // the answer stays true.
        result = true;
        if (!main.StoredProcOpen(DboSchema, QStringLiteral("ADMIN_UserGroup_Privilege_Get_Parents"),
                                 StoredProcParamText({{QStringLiteral("usergroup_id"), QString::number(group->Id())}}),
                                 1, true))
            return result;
        // The pointer still refers to data set 1, which now holds the privilege rows instead of
        // the group's row.
        for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
            const int tag = dataSet->FieldByName(QStringLiteral("TAG")).AsInteger();
            // A tag that the data module's privilege list does not know is skipped, so the group
            // can end up with fewer privileges than the procedure returned rows.
            if (!TPrivilege::Find(main.Privileges(), tag))
                continue;
            std::unique_ptr<TPrivilege> privilege = Create<TPrivilege>();
            privilege->SetOwnerId(group->Id());
            privilege->SetOwnerType(potGroup);
            privilege->SetId(dataSet->FieldByName(QStringLiteral("ID")).AsInteger());
            privilege->SetPrivilegeTag(tag);
            privilege->SetEnabled(dataSet->FieldByName(QStringLiteral("ENABLED")).AsBoolean());
            privilege->SetCreated(dataSet->FieldByName(QStringLiteral("CREATED")).AsDateTime());
            privilege->SetModified(dataSet->FieldByName(QStringLiteral("MODIFIED")).AsDateTime());
            privilege->SetReadOnly(ReadRulesReadOnly(dataSet->FieldByName(QStringLiteral("Rules")).AsString()));
            // Comes after the other setters, so that a privilege just read does not count as
            // edited whatever they did to the mark.
            privilege->SetChanged(false);
            group->Privileges().Add(std::move(privilege));
        }
        main.StoredProcClose(1);
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "Group" << id << "read failed:" << e.what();
    }
    return result;
}

// Follows the same rule as writing a user: an id above 0 is taken over, anything else is a failure
// that leaves the group's id alone.
bool TDBUserGroupActions::WriteToDatabase(TObject *aOwner)
{
    auto *group = dynamic_cast<TUserGroup *>(aOwner);
    if (!group)
        return false;
    const qint64 id = CurrentUserClient<TUserGroupObjectFromJSON>()->SetGroup(*group);
    if (id <= 0)
        return false;
    group->SetId(static_cast<int>(id));
    return true;
}

bool TDBUserGroupActions::DeleteFromDatabase(TObject *, int id, TdmMain *dmMain)
{
    return SucceedingProc(dmMain ? dmMain : this->dmMain(), QStringLiteral("ADMIN_UserGroup_Delete"),
                          {{QStringLiteral("id"), QString::number(id)}});
}

// ---- TDBPrivilegeActions ----

bool TDBPrivilegeActions::ParentsPrivilagesForUser(int aUserId, TDatabaseItemList &aUserPrivilages,
                                                   const TDatabaseItemList *, TdmMain *dmMain)
{
    // Emptied before the request, so a failure leaves no privileges rather than outdated ones.
    aUserPrivilages.Clear();
    const std::unique_ptr<TCustomObjectFromJSON> client = CurrentUserClient<TCustomObjectFromJSON>();
    const QString reply = client->Get(QStringLiteral("UserPrivilages/") + QString::number(aUserId));
    if (client->LastOutcome() != TRestOutcome::Ok) {
        LogRestFailure(QStringLiteral("UserPrivilages/%1").arg(aUserId), client->LastOutcome());
        return false;
    }
    const std::optional<QJsonValue> element = ResultElement(reply);
    // The element may be the object itself or a string holding the same object as JSON text; both
    // end up in holder. Anything else leaves it empty and fails the array check below.
    QJsonObject holder;
    if (element && element->isObject())
        holder = element->toObject();
    else if (element && element->isString())
        holder = QJsonDocument::fromJson(element->toString().toUtf8()).object();
    // The key has to be spelled as the server sends it. An empty array is a valid answer and gives
    // true with no privileges, while a missing one raises EConvertError, which the user reads
    // above let through to their caller.
    const QJsonValue privileges = holder.value(QLatin1String("Privilages"));
    if (!privileges.isArray())
        throw EConvertError(QStringLiteral("Niepoprawna odpowiedź serwera: brak listy uprawnień użytkownika"));
    for (const QJsonValue &value : privileges.toArray()) {
        std::unique_ptr<TPrivilege> privilege = Create<TPrivilege>();
        if (value.isObject())
            privilege->FromJsonObject(value.toObject());
        else
            privilege->FromJsonStr(value.toString());
        privilege->SetdmMain(dmMain);
        // Set after parsing, so the owner is the user asked for, whatever the JSON said.
        privilege->SetOwnerId(aUserId);
        aUserPrivilages.Add(std::move(privilege));
    }
    return true;
}

// Changes only what the server stores; groups and users already in memory keep the privileges they
// were read with until they are read again.
bool TDBPrivilegeActions::ResetGroupUsersPrivilages(int aGroupId, TdmMain *dmMain)
{
    return SucceedingProc(dmMain, QStringLiteral("ADMIN_GroupUserPrivilege_Reset"),
                          {{QStringLiteral("groupid"), QString::number(aGroupId)}});
}

// The same for a single user, named by id.
bool TDBPrivilegeActions::ResetUserPrivilages(int aUserId, TdmMain *dmMain)
{
    return SucceedingProc(dmMain, QStringLiteral("ADMIN_UserPrivilege_Reset"),
                          {{QStringLiteral("userid"), QString::number(aUserId)}});
}
