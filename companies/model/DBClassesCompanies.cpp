/*
 * Moves companies between the program's objects and the server: a company is read, saved and
 * deleted through a REST client made for the call, while lookups, uniqueness checks and branch
 * lists go through stored functions and procedures of the data module. Parameters are turned into
 * text on the way out, and text answers are turned into a number, a uniqueness answer or list
 * lines on the way back. A save keeps a fixed order, company first, then its new ids, then its
 * managers, because a manager is written with the id of the stored company. Failures take several
 * routes: false, a default value, a shown message or an exception that propagates.
 */
#include "companies/model/DBClassesCompanies.h"

#include "companies/model/Companies.h"
#include "companies/model/CompaniesObjectFromJSON.h"
#include "core/app/MainDM.h"
#include "core/objects/DataModuleCalls.h"
#include "core/rest/ServerContext.h"
#include "core/rest/ServerLog.h"
#include "core/util/StoredProcParamText.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/StringList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString ReadFailedMessage = QStringLiteral("Nie udało się odczytać firmy.");

// Text that is empty, not a whole number or beyond the range of int gives 0, so " 12 " gives 12
// while "12a" gives 0. A caller cannot tell a real 0 from an unusable answer.
int CompanyAnswerNumber(const QString &aAnswer)
{
    bool ok = false;
    const int value = aAnswer.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// The schema and the parameter format are settled here for the single-value calls below. No
// exception is caught, which leaves each caller to decide whether a failure propagates or becomes
// a value.
QString CompanyFunction(TdmMain *dmMain, const QString &aFunction, const QList<TProcParam> &aParams)
{
    return RequireDataModule(dmMain).StoredFunc(DboSchema, aFunction, StoredProcParamText(aParams));
}

// Unknown stands for an answer that came back but was no number; a call that throws gives no
// answer at all, and its exception goes to the caller.
TCompanyUniqueAnswer UniqueOf(TdmMain *dmMain, const QString &aFunction, const QList<TProcParam> &aParams)
{
    return TCompanyUniqueAnswer::FromText(CompanyFunction(dmMain, aFunction, aParams));
}

// QString::number ignores the locale, so no group separators reach the server: 12345 goes out as
// "12345".
QString CompanyNumberText(int aValue)
{
    return QString::number(aValue);
}

// {"params": ["@name=value", ...]}, numbers 0 sent empty.
QString CompanyCountBody(const QList<TProcParam> &aParams)
{
    QJsonArray lines;
    // Each parameter is formatted on its own to become one element of the array; formatting the
    // whole list at once would give a single text.
    for (const TProcParam &param : aParams)
        lines.append(StoredProcParamText({param}));
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("params"), lines}}).toJson(QJsonDocument::Compact));
}

int CompanyCountOf(TdmMain *dmMain, const QString &aMethod, const QList<TProcParam> &aParams)
{
    // The module check is inside the block too, so its Exception is shown like a failed call. The
    // caller gets 0 either way and cannot tell a failure from an empty list.
    try {
        return RequireDataModule(dmMain).Module()->GetInteger(aMethod, CompanyCountBody(aParams));
    } catch (const Exception &e) {
        UserMessages().ShowError(e.Message());
        return 0;
    }
}

// Serves both branch name methods, which differ only in the column used as text. The "_brak" line
// goes in before the call, so two branches give a count of 3.
int BranchLines(int aCompanyId, TStringList &asl, TdmMain *admMain, const QString &aColumn)
{
    asl.Clear();
    asl.Add(QStringLiteral("_brak"));
    const TDataModuleRef module = RequireDataModule(admMain);
    if (!module.StoredProcOpen(DboSchema, QStringLiteral("ADMIN_CompanyBranches"),
                               StoredProcParamText({{QStringLiteral("id"), CompanyNumberText(aCompanyId)}}),
                               GeneralDataSetTag, false))
        return asl.Count();
    TClientDataSet *rows = module.CustomDataSet(GeneralDataSetTag);
    // The object slot carries the branch id as a number cast to a pointer, not an address. Cast it
    // back to an integer to use it; dereferencing or deleting it would be undefined behaviour.
    for (rows->First(); !rows->Eof(); rows->Next())
        asl.AddObject(rows->FieldByName(aColumn).AsString(), reinterpret_cast<TObject *>(static_cast<quintptr>(
                                                                 rows->FieldByName(QStringLiteral("id")).AsInteger())));
    // ReadBranchesToStrings uses the same data set tag, so the rows are closed as soon as their
    // texts and ids are in the list.
    module.StoredProcClose(GeneralDataSetTag);
    return asl.Count();
}

// Whether the server still keeps the person; a person that cannot be asked about counts as kept.
bool ManagerStored(int aId)
{
    const auto client = CurrentUserClient<TCompanyObjectFromJSON>();
    const QString text = client->GetObject(QStringLiteral("Person.TPerson"), aId);
    // An empty text proves the person is gone only if the request itself succeeded. Without the
    // second test a lost connection would make a refused deletion look like a finished one.
    return !text.isEmpty() || !client->LastOutcome().Succeeded();
}

} // namespace

TCompanyUniqueAnswer TCompanyUniqueAnswer::FromText(const QString &aAnswer)
{
    bool ok = false;
    // Parsed as 64 bits so that large answers still count as numbers: 3000000000 gives Taken,
    // where an int parse would fail and give Unknown.
    const qint64 value = aAnswer.trimmed().toLongLong(&ok);
    if (!ok)
        return {Unknown};
    return {value == 0 ? Unique : Taken};
}

bool TDBCompany::ReadFromDatabase(TObject *AOwner, int id)
{
    // A null owner, or one that is no company, ends here before any request is made.
    auto *company = dynamic_cast<TCustomCompany *>(AOwner);
    if (!company)
        return false;
    // The server's data goes into a company of its own first. The caller's object is cleared only
    // once the read has succeeded, so a failure halfway cannot leave it partly filled.
    std::unique_ptr<TCompany> read;
    bool found = false;
    try {
        read = CurrentUserClient<TCompanyObjectFromJSON>()->GetCompany(id, &found);
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << ReadFailedMessage << id << e.what();
        return false;
    }
    // A company the server does not have is no company read: the caller's stays as it was.
    if (!read || !found)
        return false;
    company->Clear();
    company->Assign(read.get());
    // Comes last because Clear and Assign may mark the company as changed, while one fresh from
    // the server has nothing to save.
    company->SetChanged(false);
    return true;
}

// Saves in two stages that are not one transaction: one call stores the company with its lists,
// then each manager is written or deleted by itself. A failure in the second stage does not undo
// the first.
bool TDBCompany::WriteToDatabase(TObject *aOwner)
{
    auto *company = dynamic_cast<TCustomCompany *>(aOwner);
    if (!company)
        return false;
    // Emptied first, so a message from an earlier failed save does not outlast a successful one.
    fLastWriteError.clear();
    // Must come before SetCompany, so that the object being sent already carries the current
    // positions.
    company->SetListPositionToTag();
    QString reason;
    const QString tree = CurrentUserClient<TCompanyObjectFromJSON>()->SetCompany(*company, &reason);
    // An answer without an id tree (an error reply parses into none) is a failed save.
    if (tree.isEmpty() || tree == QLatin1String("{}")) {
        // The reason handed back by the client wins; the general text is used only when there is
        // none.
        fLastWriteError = reason.isEmpty() ? QStringLiteral("Nie udało się zapisać firmy.") : reason;
        return false;
    }
    // The ids must be on the company before the loop below, which copies company->Id() into the
    // managers. For a new company that id is not known until the server has answered.
    company->SetObjectIdFromList(tree);
    QStringList written;
    QStringList removed;
    QStringList failed;
    // The name is used only in messages. Indexes 1 and 2 are read, hence the test for more than
    // two strings; a shorter array falls back to the id. Trimming removes the joining space when
    // one part is empty.
    for (TDatabaseItem *manager : *company->CompanyManagers()) {
        // The person's first and last name, as the list shows them.
        const QString name =
            manager->GetPropertyArrayLength(diptString) > 2
                ? (manager->GetStringProperty(1) + QLatin1Char(' ') + manager->GetStringProperty(2)).trimmed()
                : QString::number(manager->Id());
        // The block is inside the loop, so an Exception from one manager only adds that name to
        // the failed ones and the next manager still gets its turn.
        try {
            if (manager->Deleted()) {
                // A manager deleted before it was ever stored has nothing on the server. One
                // removed by an earlier save also ends here, because its id was set to 0 below.
                if (manager->Id() <= 0)
                    continue;
                // The order of the two tests matters: the server is asked about the person only
                // after a deletion has failed. If the person is still there, the manager counts as
                // failed; if not, as removed.
                if (!manager->DeleteFromDatabase(manager->Id(), manager->dmMain()) && ManagerStored(manager->Id())) {
                    failed << name;
                    continue;
                }
                // Gone from the server (by this save, an earlier one or another user): the next
                // save has nothing left to delete.
                manager->SetId(0);
                removed << name;
                continue;
            }
            // Taken before the next steps, because setting the company id may mark the manager as
            // changed and writing may clear the mark.
            const bool changed = manager->IsChanged();
            // Index 3 exists only when there are at least four integers.
            if (manager->GetPropertyArrayLength(diptInteger) > 3)
                manager->SetIntegerProperty(3, company->Id());
            // Unchanged managers are written as well. A failure is listed in any case, a success
            // only when there was something to save, so the message does not name managers nobody
            // touched.
            if (!manager->WriteToDatabase())
                failed << name;
            else if (changed)
                written << name;
        } catch (const Exception &) {
            failed << name;
        }
    }
    // With one failed and one written manager the message has three lines: the failure, the saved
    // names and the advice to save again. A line for removed managers appears only if there are
    // some.
    if (!failed.isEmpty()) {
        QStringList lines{QStringLiteral("Firma została zapisana, ale nie udało się zapisać zarządu (%1): brak "
                                         "uprawnień do zapisu danych osobowych albo serwer odrzucił zapis.")
                              .arg(failed.join(QStringLiteral(", ")))};
        if (!written.isEmpty())
            lines << QStringLiteral("Zapisano w zarządzie: %1.").arg(written.join(QStringLiteral(", ")));
        if (!removed.isEmpty())
            lines << QStringLiteral("Usunięto z zarządu: %1.").arg(removed.join(QStringLiteral(", ")));
        lines << QStringLiteral("Zarząd pozostał w oknie; po usunięciu przyczyny zapisz firmę ponownie.");
        fLastWriteError = lines.join(QLatin1Char('\n'));
        return false;
    }
    return true;
}

// The id alone decides what is deleted; the REST client does the work, so neither the owner nor
// the data module is needed.
bool TDBCompany::DeleteFromDatabase(TObject *, int id, TdmMain *)
{
    return CurrentUserClient<TCompanyObjectFromJSON>()->DelCompany(id);
}

// The company type goes along with the number. An answer "0" gives Unique, "7" gives Taken and an
// empty one gives Unknown, for which IsUnique is still true.
TCompanyUniqueAnswer TDBCompany::NIPUnique(TdmMain *dmMain, const QString &aNIP, int CompanyType_id)
{
    return UniqueOf(
        dmMain, QStringLiteral("ADMIN_Company_NIP_Unique"),
        {{QStringLiteral("NIP"), aNIP}, {QStringLiteral("CompanyType_id"), CompanyNumberText(CompanyType_id)}});
}

TCompanyUniqueAnswer TDBCompany::REGONUnique(TdmMain *dmMain, const QString &aREGON, int CompanyType_id)
{
    return UniqueOf(
        dmMain, QStringLiteral("ADMIN_Company_REGON_Unique"),
        {{QStringLiteral("REGON"), aREGON}, {QStringLiteral("CompanyType_id"), CompanyNumberText(CompanyType_id)}});
}

TCompanyUniqueAnswer TDBCompany::PESELUnique(TdmMain *dmMain, const QString &aPESEL, int CompanyType_id)
{
    return UniqueOf(
        dmMain, QStringLiteral("ADMIN_Company_PESEL_Unique"),
        {{QStringLiteral("PESEL"), aPESEL}, {QStringLiteral("CompanyType_id"), CompanyNumberText(CompanyType_id)}});
}

// The type id is text here and is sent as given, while the other checks format an int.
TCompanyUniqueAnswer TDBCompany::DocumentNumberUnique(TdmMain *dmMain, const QString &aDocumentNumber,
                                                      const QString &CompanyType_id)
{
    return UniqueOf(
        dmMain, QStringLiteral("ADMIN_Company_DocumentNumber_Unique"),
        {{QStringLiteral("DocumentNumber"), aDocumentNumber}, {QStringLiteral("CompanyType_id"), CompanyType_id}});
}

// No company type is sent, so the server cannot narrow this check by it.
TCompanyUniqueAnswer TDBCompany::KRSUnique(TdmMain *dmMain, const QString &aKRS)
{
    return UniqueOf(dmMain, QStringLiteral("ADMIN_Company_KRS_Unique"), {{QStringLiteral("KRS"), aKRS}});
}

// The company's own id is sent too, which lets the server tell the present holder of the code from
// another company.
TCompanyUniqueAnswer TDBCompany::CompanyCodeUnique(TdmMain *dmMain, const QString &aCompanyCode, int aId,
                                                   int aCompanyTypeId)
{
    return UniqueOf(dmMain, QStringLiteral("ADMIN_Company_CompanyCode_Unique"),
                    {{QStringLiteral("CompanyCode"), aCompanyCode},
                     {QStringLiteral("id"), CompanyNumberText(aId)},
                     {QStringLiteral("companytypeid"), CompanyNumberText(aCompanyTypeId)}});
}

QString TDBCompany::CompanyCodeFromId(int aCompanyId, TdmMain *dmMain)
{
    return CompanyFunction(dmMain, QStringLiteral("ADMIN_CompanyCompanyCodeFromId"),
                           {{QStringLiteral("Id"), CompanyNumberText(aCompanyId)}});
}

QString TDBCompany::CompanyName(int aCompanyId, TdmMain *dmMain)
{
    return CompanyFunction(dmMain, QStringLiteral("ADMIN_CompanyNameFromId"),
                           {{QStringLiteral("Id"), CompanyNumberText(aCompanyId)}});
}

// A null module gives an empty text at once, before RequireDataModule is reached; an exception
// from the call itself still propagates.
QString TDBCompany::ParentNameFromId(int aId, TdmMain *admMain)
{
    if (!admMain)
        return {};
    return CompanyFunction(admMain, QStringLiteral("ADMIN_Company_ParentNameFromId"),
                           {{QStringLiteral("id"), CompanyNumberText(aId)}});
}

int TDBCompany::CompanyIdFromBusStopId(int aBusStopId, TdmMain *admMain)
{
    return CompanyAnswerNumber(CompanyFunction(admMain, QStringLiteral("TT_CompanyIdFromBusStopId"),
                                               {{QStringLiteral("BusStopID"), CompanyNumberText(aBusStopId)}}));
}

int TDBCompany::IdFromCompanyCode(const QString &aCompanyCode, TdmMain *dmMain, int CompanyType_id)
{
    return CompanyAnswerNumber(CompanyFunction(dmMain, QStringLiteral("ADMIN_CompanyIdFromCompanyCode"),
                                               {{QStringLiteral("CompanyCode"), aCompanyCode},
                                                {QStringLiteral("CompanyTypeId"), CompanyNumberText(CompanyType_id)}}));
}

// Both numbers stand before the module, unlike in IdFromCompanyCode, where the type comes last.
// Swapping the two would still compile.
int TDBCompany::IdFromINumber(int aINumber, int aCompanyType_id, TdmMain *dmMain)
{
    return CompanyAnswerNumber(
        CompanyFunction(dmMain, QStringLiteral("ADMIN_CompanyIdFromINumber"),
                        {{QStringLiteral("INumber"), CompanyNumberText(aINumber)},
                         {QStringLiteral("CompanyTypeId"), CompanyNumberText(aCompanyType_id)}}));
}

int TDBCompany::DefaultProvinceId(int INumber, TdmMain *dmMain)
{
    // The module check is covered as well, so a problem with the module also ends as 0, the same
    // value as an answer that is no number.
    try {
        return CompanyAnswerNumber(CompanyFunction(dmMain, QStringLiteral("ADMIN_CompanyProvince"),
                                                   {{QStringLiteral("inumber"), CompanyNumberText(INumber)}}));
    } catch (const std::exception &) {
        return 0;
    }
}

// The argument's type picks the overload: the number 5 is looked up as an INumber, the text "5" as
// a company code, each with a server function of its own.
int TDBCompany::DefaultProvinceId(const QString &Companycode, TdmMain *dmMain)
{
    try {
        return CompanyAnswerNumber(CompanyFunction(dmMain, QStringLiteral("ADMIN_CompanyProvinceFromCode"),
                                                   {{QStringLiteral("code"), Companycode}}));
    } catch (const std::exception &) {
        return 0;
    }
}

// A null module gives 0, the same as a company without children. Only that case is absorbed; a
// failing call still throws.
int TDBCompany::HasChildren(int aId, TdmMain *admMain)
{
    if (!admMain)
        return 0;
    return CompanyAnswerNumber(CompanyFunction(admMain, QStringLiteral("ADMIN_CompanyHasChildren"),
                                               {{QStringLiteral("id"), CompanyNumberText(aId)}}));
}

int TDBCompany::IsInLineOrRides(int aId, TdmMain *admMain)
{
    if (!admMain)
        return 0;
    return CompanyAnswerNumber(CompanyFunction(admMain, QStringLiteral("ADMIN_CompanyIsInLineOrRides"),
                                               {{QStringLiteral("id"), CompanyNumberText(aId)}}));
}

bool TDBCompany::PaymentsExists(int aID, TdmMain *dmMain)
{
    const QString answer = CompanyFunction(dmMain, QStringLiteral("ADMIN_CompanyPaymentsExists"),
                                           {{QStringLiteral("id"), CompanyNumberText(aID)}});
    // Parsed here instead of by CompanyAnswerNumber because an unreadable answer must not become
    // 0: "1" and an empty text give true, "0" gives false. In doubt, payments are taken to exist.
    bool ok = false;
    const int value = answer.trimmed().toInt(&ok);
    return !ok || value == 1;
}

int TDBCompany::CompanyBranchShortNames(int aCompanyId, TStringList &asl, TdmMain *admMain)
{
    return BranchLines(aCompanyId, asl, admMain, QStringLiteral("ShortName"));
}

int TDBCompany::CompanyBranchNames(int aCompanyId, TStringList &asl, TdmMain *admMain)
{
    return BranchLines(aCompanyId, asl, admMain, QStringLiteral("Name"));
}

void TDBCompany::ReadBranchesToStrings(TStringList &AStrings, int ACompany_ID, TdmMain *dmMain)
{
    // Emptied before the call, so that after a failed one the list does not still show another
    // company's branches.
    AStrings.Clear();
    const TDataModuleRef module = RequireDataModule(dmMain);
    if (!module.StoredProcOpen(DboSchema, QStringLiteral("ADMIN_CompanyAllBranches"),
                               StoredProcParamText({{QStringLiteral("Company_Id"), CompanyNumberText(ACompany_ID)}}),
                               GeneralDataSetTag, false))
        return;
    TClientDataSet *rows = module.CustomDataSet(GeneralDataSetTag);
    for (rows->First(); !rows->Eof(); rows->Next()) {
        // Only the id, the number and the name are filled. Code that needs more of a branch has to
        // read the company by its id.
        std::unique_ptr<TCompany> branch = Create<TCompany>();
        branch->SetId(rows->FieldByName(QStringLiteral("ID")).AsInteger());
        branch->SetINumber(rows->FieldByName(QStringLiteral("INumber")).AsInteger());
        branch->SetName(rows->FieldByName(QStringLiteral("Name")).AsString());
        branch->SetChanged(false);
        // Copied before release() because C++ does not fix the order in which arguments are
        // evaluated: with both calls in one argument list, Name() could run on a pointer that is
        // already null.
        const QString name = branch->Name();
        AStrings.AddObject(name, branch.release());
    }
    module.StoredProcClose(GeneralDataSetTag);
}

int TDBCompany::CompanyCount(TdmMain *dmMain, const QString &aSearch, int aTypeCompany, int aLicCompanyId,
                             const QString &)
{
    // IntToStrInParam turns the given 0 into an empty value: type 10 goes out as "10", type 0 as
    // empty.
    return CompanyCountOf(dmMain, QStringLiteral("CompanyCount"),
                          {{QStringLiteral("CompanyType_Id"), TdmMain::IntToStrInParam(aTypeCompany, 0)},
                           {QStringLiteral("LicenceCompany_Id"), TdmMain::IntToStrInParam(aLicCompanyId, 0)},
                           {QStringLiteral("search"), aSearch},
                           {QStringLiteral("countonly"), QStringLiteral("1")}});
}

int TDBCompany::TreeCompanyCount(TdmMain *dmMain, const QString &aSearch, int aTypeCompany, int aLicCompanyId,
                                 const QString &aFilter, const QString &aSortBy)
{
    // The tree's method has its own parameter names, such as GovType and CntOnly where
    // CompanyCount has CompanyType_Id and countonly, so the two lists cannot be shared.
    QList<TProcParam> params{{QStringLiteral("GovType"), TdmMain::IntToStrInParam(aTypeCompany, 0)},
                             {QStringLiteral("Company_Id"), TdmMain::IntToStrInParam(aLicCompanyId, 0)},
                             {QStringLiteral("search"), aSearch},
                             {QStringLiteral("CntOnly"), QStringLiteral("1")},
                             {QStringLiteral("Filter"), aFilter.trimmed()}};
    // The search looks in the column the list is sorted by: the count must look where the pages do.
    if (!aSortBy.isEmpty())
        params.append({QStringLiteral("sortby"), aSortBy});
    return CompanyCountOf(dmMain, QStringLiteral("TreeCompanyCount"), params);
}
