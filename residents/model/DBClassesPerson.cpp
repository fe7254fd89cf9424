/*
 * Moves whole persons between a TPerson object and the server, and answers single questions about
 * persons. Reading and writing check the owner's type first, then use a REST client made for the
 * current user. The questions take different routes: stored functions whose text answer becomes a
 * number, count methods with a JSON parameter body, and direct client calls. Failures are treated
 * differently as well: the counts show the message and give 0, while the delete check raises.
 */
#include "residents/model/DBClassesPerson.h"

#include "core/app/MainDM.h"
#include "core/objects/DataModuleCalls.h"
#include "core/rest/CustomObjectFromJSON.h"
#include "core/rest/ObjectFromJSON.h"
#include "core/users/Users.h"
#include "core/util/StoredProcParamText.h"
#include "platform/exceptions/Exceptions.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include "cards/model/EmCardXPassanger.h"
#include "core/objects/DatabaseItemList.h"
#include "core/rest/ServerContext.h"
#include "core/users/CurrentUser.h"
#include "core/util/UserMessages.h"
#include "residents/model/Person.h"
#include "residents/model/PersonObjectFromJSON.h"

bool TDBPerson::ReadFromDatabase(TObject *AOwner, int id)
{
    auto *person = dynamic_cast<TPerson *>(AOwner);
    if (!person)
        return false;
    const auto client = CurrentUserClient<TPersonObjectFromJSON>();
    client->SetReadParams(person->ReadParams());
    const std::unique_ptr<TPerson> read = client->GetPerson(id);
    // Reset before the result is checked, so that a failed read does not leave its parameters
    // behind for the next one.
    person->SetReadParamsValue({});
    // Only a positive id must come back as an existing person; a read with id 0 or below is
    // accepted as it is.
    if (id > 0 && read->Id() <= 0) {
        UserMessages().ShowError(QStringLiteral("Błąd podczas pobierania danych z serwera!"));
        return false;
    }
    // Nothing in the person is touched before this point, which is why the error exit above loses
    // no data.
    person->Clear();
    person->Assign(read.get());
    return true;
}

bool TDBPerson::WriteToDatabase(TObject *aOwner)
{
    auto *person = dynamic_cast<TPerson *>(aOwner);
    if (!person)
        return false;
    if (!person->IsChanged())
        return true;
    // Must happen before the person is sent: the ids in the answer are matched to the list items
    // by these positions.
    person->SetListPositionToTag();
    if (const TDatabaseItem *user = CurrentUser())
        person->SetCurrentUser_ID(user->Id());
    const QString answer = CurrentUserClient<TPersonObjectFromJSON>()->SetPerson(*person);
    // An empty object is the answer of a failed save, so the ids are left alone.
    if (answer == QStringLiteral("{}"))
        return false;
    person->SetObjectIdFromList(answer);
    // Runs after the ids are written back, because a new person has no id to hand on until then.
    // The cast relies on the list holding nothing but TEmCardXPassanger items.
    if (person->GetPersonType() == TPerson::ptResident)
        for (TDatabaseItem *item : *person->EmCardPassangerList())
            static_cast<TEmCardXPassanger *>(item)->SetDriver_ID(person->Id());
    return true;
}

bool TDBPerson::DeleteFromDatabase(TObject *, int id, TdmMain *dmMain)
{
    return DeletePerson(id, dmMain);
}

bool TDBPerson::DeleteFromDatabase(int id, const QString &, TdmMain *dmMain)
{
    return DeletePerson(id, dmMain);
}

// Both DeleteFromDatabase overrides end here. Only the id counts; the owner, the Guid and the data
// module are not used.
bool TDBPerson::DeletePerson(int id, TdmMain *)
{
    return CurrentUserClient<TPersonObjectFromJSON>()->DelPerson(id);
}

// --- the class operations: the delete check, counts, uniqueness, id lookups and the erasure ---

namespace {

// The answer of a stored function as a number; 0 for an empty or non-numeric answer.
int FunctionNumber(TdmMain *dmMain, const QString &aFunction, const QList<TProcParam> &aParams)
{
    bool ok = false;
    const int value =
        RequireDataModule(dmMain).StoredFunc(DboSchema, aFunction, StoredProcParamText(aParams)).trimmed().toInt(&ok);
    return ok ? value : 0;
}

// {"params": ["@name=value", ...]}, the body of the count methods.
QString PersonParamsBody(const QList<TProcParam> &aParams)
{
    QJsonArray lines;
    // Each parameter is turned into text on its own, so that it becomes a separate array element
    // instead of part of one joined string.
    for (const TProcParam &param : aParams)
        lines.append(StoredProcParamText({param}));
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("params"), lines}}).toJson(QJsonDocument::Compact));
}

int PersonCountOf(TdmMain *dmMain, const QString &aMethod, const QList<TProcParam> &aParams)
{
    try {
        return RequireDataModule(dmMain).Module()->GetInteger(aMethod, PersonParamsBody(aParams));
    } catch (const Exception &e) {
        // Only Exception and types derived from it become a message and 0; anything else passes on
        // to the caller.
        UserMessages().ShowError(e.Message());
        return 0;
    }
}

QString IdText(int aId)
{
    // Used for the ids of the counts and the delete check; the stored function lookups send theirs
    // through QString::number.
    return TdmMain::IntToStrInParam(aId, 0);
}

} // namespace

int TDBPerson::CanDeletedPerson(int aDriverId, TdmMain *)
{
    const QString body = PersonParamsBody({{QStringLiteral("DriverId"), IdText(aDriverId)}});
    // The client is kept in a variable because the outcome of the call is read from the same
    // object afterwards.
    const auto client = CurrentUserClient<TObjectFromJSON>();
    QString reply;
    try {
        reply = client->Update(QStringLiteral("CanDeletedPerson"), body);
    } catch (const std::exception &) {
        // What escaped the HTTP client is a failed call like any other.
        const TServerOutcome &outcome = client->LastOutcome();
        // None or Ok would not describe a call that ended in an exception, so these become
        // TransportFailure; a more exact outcome already recorded by the client is kept.
        RaiseServerFailure(outcome == TRestOutcome::None || outcome == TRestOutcome::Ok
                               ? outcome.WithKind(TRestOutcome::TransportFailure)
                               : outcome);
    }
    if (client->LastOutcome() != TRestOutcome::Ok)
        RaiseServerFailure(client->LastOutcome());
    // The reply must hold a result element and that element must be an integer. If either is
    // missing the check counts as failed, never as 0, because 0 would mean that nothing blocks the
    // deletion. A result of 3 is returned as 3.
    const std::optional<QJsonValue> element = ResultElement(reply);
    const std::optional<qint64> count = element ? ElementAsInteger(*element) : std::nullopt;
    // The dereference below relies on RaiseServerFailure throwing.
    if (!count)
        RaiseServerFailure(client->LastOutcome().WithKind(TRestOutcome::NotAnEnvelope));
    return static_cast<int>(*count);
}

int TDBPerson::PersonCount(TdmMain *dmMain, int aDriverTypeId, int aCompanyId, const QString &aSearch,
                           const QString &aHasDriveExamXDrive, const QString &, int)
{
    // The overloads are told apart by their number of arguments: seven lead to this server method,
    // five to "PersonCount".
    return PersonCountOf(dmMain, QStringLiteral("OskPersonCount"),
                         {{QStringLiteral("DriverType_Id"), IdText(aDriverTypeId)},
                          {QStringLiteral("Company_ID"), IdText(aCompanyId)},
                          {QStringLiteral("search"), aSearch},
                          {QStringLiteral("Has_DriveExamXDriver"), aHasDriveExamXDrive}});
}

int TDBPerson::PersonCount(TdmMain *dmMain, int aDriverTypeId, int aCompanyId, const QString &aSearch,
                           const QString &aFilter)
{
    return PersonCountOf(dmMain, QStringLiteral("PersonCount"),
                         {{QStringLiteral("DriverType_Id"), IdText(aDriverTypeId)},
                          {QStringLiteral("Company_ID"), IdText(aCompanyId)},
                          {QStringLiteral("search"), aSearch},
                          {QStringLiteral("countonly"), QStringLiteral("1")},
                          {QStringLiteral("filter"), aFilter}});
}

// Gives a count and not a yes or no, despite the name: 0 means that no other person uses the
// address.
int TDBPerson::CitizenUniqueEmail(const QString &AEmail, int AId, TdmMain *dmMain)
{
    return FunctionNumber(dmMain, QStringLiteral("PLAN_Driver_HttpUser_UniqueEmail"),
                          {{QStringLiteral("email"), AEmail}, {QStringLiteral("driverid"), QString::number(AId)}});
}

bool TDBPerson::ProfileUnique(const QString &ProfileNo, const QString &fID, TdmMain *fdmMain)
{
    // The company number is a member of TUser, hence the cast; without such a user, company 0 is
    // sent. The stored function's answer is then turned round: 0 means the number is free.
    const auto *user = dynamic_cast<const TUser *>(CurrentUser());
    return FunctionNumber(fdmMain, QStringLiteral("PLAN_DRIVER_ProfileDriverNo_Unique"),
                          {{QStringLiteral("ProfileDriverNo"), ProfileNo},
                           {QStringLiteral("ID"), fID},
                           {QStringLiteral("Company_id"), QString::number(user ? user->CompanyId() : 0)}}) == 0;
}

bool TDBPerson::DeleteRodo(int aId, int aUserId, TdmMain *dmMain)
{
    // Success is a procedure result above 0; 0 and negative results give false.
    return RequireDataModule(dmMain).StoredProc(
               DboSchema, QStringLiteral("PLAN_Driver_RODO_Delete"),
               StoredProcParamText({{QStringLiteral("driver_id"), QString::number(aId)},
                                    {QStringLiteral("user_id"), QString::number(aUserId)}})) > 0;
}

int TDBPerson::DriverUnique(int aId, const QString &FirstName, const QString &LastName, const QString &PESEL,
                            int PersonType)
{
    return CurrentUserClient<TPersonObjectFromJSON>()->DriverUnique(aId, FirstName, LastName, PESEL, PersonType);
}

int TDBPerson::IDFromIDNumberAndCompanyINumber(TdmMain *dmMain, int aPersonType, int aIDNumber, int aCompanyINumber)
{
    // The three id lookups share this pattern: the person type travels as DriverType_ID, and the
    // answer goes through FunctionNumber. Numbers are turned into text here, while names and the
    // HR system number are already text and go unchanged.
    return FunctionNumber(dmMain, QStringLiteral("PLAN_PersonIdFromIDNumberAndCompanyINumber"),
                          {{QStringLiteral("DriverType_ID"), QString::number(aPersonType)},
                           {QStringLiteral("IDNumber"), QString::number(aIDNumber)},
                           {QStringLiteral("INumber"), QString::number(aCompanyINumber)}});
}

int TDBPerson::IDFromIDNumberAndNames(TdmMain *dmMain, int aPersonType, int aIDNumber, const QString &aFirstName,
                                      const QString &aLastName)
{
    return FunctionNumber(dmMain, QStringLiteral("PLAN_PersonIdFromIDNumberAndNames"),
                          {{QStringLiteral("DriverType_ID"), QString::number(aPersonType)},
                           {QStringLiteral("IDNumber"), QString::number(aIDNumber)},
                           {QStringLiteral("FirstName"), aFirstName},
                           {QStringLiteral("LastName"), aLastName}});
}

int TDBPerson::IDFromIDNumberHRSystemAndCompanyINumber(TdmMain *dmMain, int aPersonType,
                                                       const QString &aIDNumberHRSystem, int aCompanyINumber)
{
    return FunctionNumber(dmMain, QStringLiteral("PLAN_PersonIdFromIDNumberHRSystemAndCompanyINumber"),
                          {{QStringLiteral("DriverType_ID"), QString::number(aPersonType)},
                           {QStringLiteral("IDNumberHRSystem"), aIDNumberHRSystem},
                           {QStringLiteral("INumber"), QString::number(aCompanyINumber)}});
}

int TDBPerson::GetIDNumberByID(int AID, TdmMain *AdmMain)
{
    // Works only as long as the function answers with the bare number, since FunctionNumber turns
    // other text into 0.
    return FunctionNumber(AdmMain, QStringLiteral("PLAN_Driver_Get"), {{QStringLiteral("Id"), QString::number(AID)}});
}

QString TDBPerson::GetSimilarPersons(const QString &aPesel)
{
    return TPersonObjectFromJSON::GetSimilarPersons(aPesel);
}
