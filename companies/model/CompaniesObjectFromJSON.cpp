/*
 * Reads a company over REST into a tree of owned objects and turns such a tree back into the text
 * of one save request. A read fetches the company's own JSON, fills its gaps from a new object,
 * then asks for a list of ids per kind of entry and fetches the entries one at a time. Entries are
 * copied or built under the new company, take its data module and are marked unchanged once
 * loaded. The import path fills the same lists from one JSON object instead of from requests.
 * Failures in the company read are logged and raised as ECompanyReadError, while a failed save is
 * logged and answered with "{}".
 */
#include "companies/model/CompaniesObjectFromJSON.h"

#include "companies/model/Companies.h"
#include "companies/model/CompanyEntries.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/dictionaries/BasicParamList.h"
#include "core/objects/ClassRegistry.h"
#include "core/objects/DataModuleCalls.h"
#include "core/rest/ServerLog.h"
#include "core/rest/ServerOutcome.h"
#include "core/users/HTTPUser.h"
#include "territory/model/Address.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString CompanyClassPath = QStringLiteral("Companies.TCompany");
const QString CRLF = QStringLiteral("\r\n");

// The entries as the save sends them: sub-items and persistents kept; data module, action object,
// lists and owner left out.
constexpr TJSONPrepareOptions CompanyEntryPrepared{false, false, true, true, true, true};
// The company itself: sub-items kept, persistents, data module, action object and lists left out,
// owner kept.
constexpr TJSONPrepareOptions CompanyPrepared{false, true, true, true, true, false};

QByteArray CompanyJsonText(const QJsonObject &aObject)
{
    return QJsonDocument(aObject).toJson(QJsonDocument::Compact);
}

// Joins the items' own JSON texts without parsing them again, so aJson must return a complete JSON
// value. An empty list gives "[]".
QByteArray CompanyListJson(const TDatabaseItemList *aList,
                           const std::function<QByteArray(const TDatabaseItem &)> &aJson)
{
    QByteArray text = "[";
    for (const TDatabaseItem *item : *aList) {
        // The text starts as "[" with size 1, so the first item gets no comma: items giving {} and
        // {} become "[{},{}]".
        if (text.size() > 1)
            text += ',';
        text += aJson(*item);
    }
    return text + ']';
}

// aJson with what it lacks taken from aDefaults: missing keys, and the tails of typed arrays
// shorter than a new item's; objects met in both are completed the same way.
QJsonObject CompletedJson(const QJsonObject &aJson, const QJsonObject &aDefaults)
{
    // Starting from aJson makes its values win; aDefaults only fills gaps.
    QJsonObject result = aJson;
    for (auto it = aDefaults.begin(); it != aDefaults.end(); ++it) {
        const QJsonValue value = result.value(it.key());
        // Undefined means that the key is absent. A key present with null is not undefined, so an
        // explicit null is kept and not replaced by the default.
        if (value.isUndefined()) {
            result.insert(it.key(), it.value());
        } else if (value.isArray() && it.value().isArray()) {
            QJsonArray array = value.toArray();
            const QJsonArray defaults = it.value().toArray();
            // Positions present in both arrays are merged only when both hold objects; other
            // values stay as they were read.
            for (qsizetype i = 0; i < array.size() && i < defaults.size(); ++i)
                if (array.at(i).isObject() && defaults.at(i).isObject())
                    array[i] = CompletedJson(array.at(i).toObject(), defaults.at(i).toObject());
            // array.size() is the read length when this loop starts. With [5] read and defaults
            // [0,7,9], the 5 stays and 7 and 9 are appended, giving [5,7,9]. An array longer than
            // the defaults keeps its own tail.
            for (qsizetype i = array.size(); i < defaults.size(); ++i)
                array.append(defaults.at(i));
            result.insert(it.key(), array);
        } else if (value.isObject() && it.value().isObject()) {
            result.insert(it.key(), CompletedJson(value.toObject(), it.value().toObject()));
        }
    }
    return result;
}

// The common exit for failed reads: the text goes to the server log and into the exception. Being
// noreturn, it lets a caller end a catch block with it and return nothing afterwards.
[[noreturn]] void RaiseCompanyRead(const QString &aWhat)
{
    qCWarning(lcServerAccess).noquote() << "Nie udało się odczytać firmy." << aWhat;
    throw ECompanyReadError(aWhat);
}

// An entry of class T read from its object JSON by field name, what the JSON lacks taken from a
// new entry; raises when it cannot be read.
template <class T> std::unique_ptr<T> EntryFromText(const QString &aText, const QString &aWhat)
{
    std::unique_ptr<T> entry = Create<T>();
    // The check for a JSON object sits inside the try, so its message passes through the same
    // handler as a failed field and leaves with aWhat in front, which names the entry concerned.
    try {
        const QJsonDocument document = QJsonDocument::fromJson(aText.toUtf8());
        if (!document.isObject())
            throw ECompanyReadError(QStringLiteral("not a JSON object"));
        // The arguments are worked out before FromJsonObject runs, so the defaults are taken while
        // the entry is still new. Moving ToJsonObject after the read would hand the read values
        // back as defaults.
        entry->FromJsonObject(CompletedJson(document.object(), entry->ToJsonObject(CompanyEntryPrepared)));
    } catch (const std::exception &e) {
        RaiseCompanyRead(aWhat + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
    entry->SetChanged(false);
    return entry;
}

// The copy of aRead owned by aOwner and appended to its list aList.
void AppendOwned(TDatabaseItem &aOwner, TDatabaseItemList *aList, const TDatabaseItem &aRead)
{
    // A clone is needed because callers pass entries held by a temporary pointer, which are
    // destroyed at the end of the calling statement.
    std::unique_ptr<TDatabaseItem> entry = aRead.Clone(&aOwner);
    entry->SetOwner(&aOwner);
    entry->SetdmMain(aOwner.dmMain());
    // Set after the owner and data module, so the copy ends with the same flag as aRead whatever
    // those setters do to it.
    entry->SetChanged(aRead.Changed());
    aList->Add(std::move(entry));
}

} // namespace

std::unique_ptr<TCompany> CompanyFromObjectJSON(const QJsonObject &aJson)
{
    std::unique_ptr<TCompany> company = Create<TCompany>();
    // The defaults come from the very object that is filled next. The changed flag is not cleared
    // here; GetCompany does that at its end.
    const QJsonObject completed = CompletedJson(aJson, company->ToJsonObject(CompanyPrepared));
    company->FromJsonObject(completed);
    return company;
}

std::unique_ptr<TCompany> CompanyFromObjectJSON(const QString &aText)
{
    const QJsonDocument document = QJsonDocument::fromJson(aText.toUtf8());
    // Text that does not parse yields a null document, so empty text, broken JSON and a top-level
    // array all end here.
    if (!document.isObject())
        throw ECompanyReadError(QStringLiteral("the company is not a JSON object"));
    return CompanyFromObjectJSON(document.object());
}

void ReadImportedEntries(TCustomCompany &aCompany, const QJsonObject &aImport, int aExistingId)
{
    // Gives one text per element. A key that is absent or null counts as an empty list, while
    // another type, or an element that is not an object, raises.
    const auto elements = [&aImport](const char *aKey) {
        const QJsonValue value = aImport.value(QLatin1String(aKey));
        if (!value.isUndefined() && !value.isNull() && !value.isArray())
            throw ECompanyReadError(QLatin1String(aKey) + QStringLiteral(" is not an array"));
        QStringList texts;
        // The whole list is checked before its first entry is appended, but the lists are handled
        // in turn: a bad "Managers" raises after the addresses and documents are already in
        // aCompany.
        for (const QJsonValue &element : value.toArray()) {
            if (!element.isObject())
                throw ECompanyReadError(QLatin1String(aKey) + QStringLiteral(" holds a non-object"));
            texts.append(QString::fromUtf8(CompanyJsonText(element.toObject())));
        }
        return texts;
    };
    for (const QString &text : elements("Addresses"))
        AppendOwned(aCompany, aCompany.CompanyAddress(), *EntryFromText<TAddress>(text, QStringLiteral("Addresses")));
    for (const QString &text : elements("Documents"))
        AppendOwned(aCompany, aCompany.CompanyDocuments(), *TCompanyDocument::CreateFromJSON(text));
    // Managers are created by the company itself, which picks the class its manager list holds.
    // They read the text directly, without passing through CompletedJson.
    for (const QString &text : elements("Managers")) {
        std::unique_ptr<TDatabaseItem> manager =
            aCompany.CreateOwnedObjectListItem(TCustomCompany::listCompanyManagers);
        manager->FromJsonStr(text);
        manager->SetOwner(&aCompany);
        manager->SetdmMain(aCompany.dmMain());
        aCompany.CompanyManagers()->Add(std::move(manager));
    }
    for (const QString &text : elements("HttpUsers")) {
        std::unique_ptr<THttpUser> user = EntryFromText<THttpUser>(text, QStringLiteral("HttpUsers"));
        // The login is bound to the target company, whatever company the import names.
        user->SetCompanyGov_ID(aCompany.CompanyGov_ID());
        user->SetCompany_ID(aExistingId);
        // The id is looked up from the login through the company's data module, replacing the one
        // in the import. The login must therefore be read first.
        user->SetId(THttpUser::IdFromLogin(user->Login(), aCompany.dmMain()));
        AppendOwned(aCompany, aCompany.CompanyHttpUsers(), *user);
    }
}

// ---------------------------------------------------------------------------------------------

QList<qint64> TCompanyObjectFromJSON::IdList(const QString &aProcedure, const QString &aParams, bool aPost)
{
    // Both calls take the same schema, procedure and parameters; aPost only picks the way they are
    // sent.
    const std::unique_ptr<TIntArrSimpleObj> ids =
        aPost ? updateGetIdList(DboSchema, aProcedure, aParams) : GetIdList(DboSchema, aProcedure, aParams);
    // A null result is a failed call and raises. An empty list is a valid answer and reaches the
    // caller as zero ids.
    if (!ids)
        RaiseCompanyRead(aProcedure + QStringLiteral(" (") + aParams + QLatin1Char(')'));
    return ids->FDynIntArray();
}

QString TCompanyObjectFromJSON::ObjectText(const QString &aClassPath, int aId)
{
    const QString text = GetObject(aClassPath, aId);
    // The outcome belongs to the latest request, so it is checked before another one is sent.
    // Empty text with outcome Ok is passed on, and the caller decides: GetCompany takes it as not
    // found, the entry readers raise.
    if (LastOutcome() != TRestOutcome::Ok)
        RaiseCompanyRead(aClassPath + QLatin1Char('/') + QString::number(aId));
    return text;
}

std::unique_ptr<TCompany> TCompanyObjectFromJSON::GetCompany(int aId, bool *aFound)
{
    std::unique_ptr<TCompany> result = Create<TCompany>();
    // Set to false first, so it stays false on the early return and when a later step raises.
    if (aFound)
        *aFound = false;
    const QString text = ObjectText(CompanyClassPath, aId);
    if (text.isEmpty())
        return result;
    // The parsed company is kept apart from result: its fields are assigned over, and its id, type
    // and CompanyGov_ID then steer the requests for the lists.
    std::unique_ptr<TCompany> read;
    try {
        read = CompanyFromObjectJSON(text);
    } catch (const std::exception &e) {
        RaiseCompanyRead(CompanyClassPath + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
    result->Assign(read.get());
    const int id = read->Id();
    const QString company = QStringLiteral("@Company_id=") + QString::number(id);

    for (const qint64 documentId : IdList(QStringLiteral("ADMIN_CompanyDocument_GetAll"), company)) {
        std::unique_ptr<TCompanyDocument> document = GetCompanyDocument(static_cast<int>(documentId));
        // Documents do not go through AppendOwned, because their files must be attached to the
        // final object. Creating it with an owner also gives it the owner's data module, in
        // TCompanyDocument::AfterCreate.
        std::unique_ptr<TCompanyDocument> owned = Create<TCompanyDocument>(static_cast<TDatabaseItem *>(result.get()));
        owned->Assign(document.get());
        owned->SetOwner(result.get());
        // Must follow Assign, since the files are requested by the document's id. The changed flag
        // is cleared afterwards, so that loading the files cannot leave the document marked.
        AddAttachment(*owned);
        owned->SetChanged(false);
        result->CompanyDocuments()->Add(std::move(owned));
    }
    // A new company starts with one main address. Without this it would stay beside the stored
    // ones.
    result->CompanyAddress()->Clear();
    for (const qint64 addressId : IdList(QStringLiteral("ADMIN_CompanyAddress_GetAll"), company))
        AppendOwned(*result, result->CompanyAddress(), *GetCompanyAddress(static_cast<int>(addressId)));
    for (const qint64 personId : IdList(QStringLiteral("ADMIN_CompanyManager_GetAll"), company)) {
        std::unique_ptr<TDatabaseItem> manager = result->CreateOwnedObjectListItem(TCustomCompany::listCompanyManagers);
        manager->SetOwner(result.get());
        // Inside this loop the name hides the company pointer read, which is used again below.
        bool read = false;
        try {
            read = manager->ReadFromDatabase(static_cast<int>(personId));
        } catch (const std::exception &e) {
            RaiseCompanyRead(QStringLiteral("manager %1: %2").arg(personId).arg(QString::fromUtf8(e.what())));
        }
        // A manager reads itself and reports failure by false or by an exception. Both end the
        // whole read, so no company is returned with a manager missing.
        if (!read)
            RaiseCompanyRead(QStringLiteral("manager %1").arg(personId));
        manager->SetChanged(false);
        result->CompanyManagers()->Add(std::move(manager));
    }
    const int type = read->CompanyType()->Id();
    // Only these two types have their web logins requested; for others the list is left as it is.
    if (type == 10 || type == 14) {
        // For company 7 with CompanyGov_ID 3 the parameters are "@Company_id=7", a line break,
        // then "@CompanyGov_ID=3". This list is requested with aPost set.
        const QString params =
            company + CRLF + QStringLiteral("@CompanyGov_ID=") + QString::number(read->CompanyGov_ID());
        for (const qint64 userId : IdList(QStringLiteral("ADMIN_HTTPUser_GetAll"), params, true))
            AppendOwned(*result, result->CompanyHttpUsers(), *GetCompanyHttpUser(static_cast<int>(userId)));
    }
    // Comes after the last append, so a freshly read company counts as unchanged, and aFound turns
    // true only once everything has been read.
    result->SetChanged(false);
    if (aFound)
        *aFound = true;
    return result;
}

QString TCompanyObjectFromJSON::CompanySaveJSON(const TCustomCompany &aObject)
{
    const auto entryJson = [](const TDatabaseItem &aItem) { return aItem.ToJsonText(CompanyEntryPrepared); };
    // Written piece by piece: the keys keep their order.
    const QList<QPair<const char *, QByteArray>> parts = {
        {"Addresses", CompanyListJson(aObject.CompanyAddress(), entryJson)},
        {"Documents", CompanyListJson(aObject.CompanyDocuments(),
                                      [](const TDatabaseItem &aDocument) {
                                          // Documents use their own writer, which is also given
                                          // their files. The cast is unchecked and relies on the
                                          // list holding only TCompanyDocument.
                                          return static_cast<const TCompanyDocument &>(aDocument).SaveJSONText();
                                      })},
        {"HttpUsers", CompanyListJson(aObject.CompanyHttpUsers(), entryJson)},
        {"Company", aObject.ToJsonText(CompanyPrepared)},
    };
    // QJsonObject sorts its keys, so building the body with it would put "Company" second, after
    // "Addresses".
    QByteArray body = "{";
    for (const auto &[key, value] : parts) {
        if (body.size() > 1)
            body += ',';
        body += '"' + QByteArray(key) + "\":" + value;
    }
    body += '}';
    return QString::fromUtf8(body);
}

QString TCompanyObjectFromJSON::SetCompany(const TCustomCompany &aObject, QString *aReason)
{
    try {
        const QString reply = Update(QStringLiteral("SetCompany"), CompanySaveJSON(aObject));
        // A request that did not succeed ends here, and only here or in the catch below is
        // *aReason written.
        if (LastOutcome() != TRestOutcome::Ok) {
            LogRestFailure(QStringLiteral("SetCompany"), LastOutcome());
            if (aReason)
                *aReason = ServerFailureText(LastOutcome());
            return QStringLiteral("{}");
        }
        // Each conversion yields an empty value on a wrong type, and at(0) of an empty array is
        // undefined. A malformed reply thus falls through both checks without raising.
        const QJsonValue element =
            QJsonDocument::fromJson(reply.toUtf8()).object().value(QStringLiteral("result")).toArray().at(0);
        // The id tree may come as an object or as a string holding one: {"result":[{"Id":5}]} and
        // {"result":["{\"Id\":5}"]} both return {"Id":5}. An empty object counts as no answer.
        if (element.isObject() && !element.toObject().isEmpty())
            return QString::fromUtf8(CompanyJsonText(element.toObject()));
        if (element.isString() && QJsonDocument::fromJson(element.toString().toUtf8()).isObject())
            return element.toString();
        qCWarning(lcServerAccess).noquote() << "SetCompany answered no id tree:" << reply.left(200);
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "SetCompany failed:" << e.what();
        // With outcome Ok or None the exception did not come from a refused request, so there is
        // no server text to give and *aReason keeps its value.
        if (aReason && LastOutcome() != TRestOutcome::Ok && LastOutcome() != TRestOutcome::None)
            *aReason = ServerFailureText(LastOutcome());
    }
    return QStringLiteral("{}");
}

bool TCompanyObjectFromJSON::DelCompany(int aId)
{
    return DelObject(CompanyClassPath, aId);
}

std::unique_ptr<TCompanyDocument> TCompanyObjectFromJSON::GetCompanyDocument(int aId)
{
    std::unique_ptr<TCompanyDocument> result = Create<TCompanyDocument>();
    const QString text = ObjectText(QStringLiteral("Companies.TCompanyDocument"), aId);
    // The id is expected to exist, so an empty answer is an error here, unlike in GetCompany.
    if (text.isEmpty())
        RaiseCompanyRead(QStringLiteral("Companies.TCompanyDocument/%1: none").arg(aId));
    try {
        // What the server's object lacks keeps a new document's values.
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
        if (!document.isObject())
            throw ECompanyReadError(QStringLiteral("not a JSON object"));
        // LoadFromJSON takes text, so the completed object is written out again. It is used
        // instead of FromJsonObject because it also resolves the type and category and reads the
        // files.
        result->LoadFromJSON(QString::fromUtf8(CompanyJsonText(
            CompletedJson(document.object(), Create<TCompanyDocument>()->ToJsonObject(CompanyEntryPrepared)))));
    } catch (const std::exception &e) {
        RaiseCompanyRead(QStringLiteral("Companies.TCompanyDocument/%1: %2").arg(aId).arg(QString::fromUtf8(e.what())));
    }
    result->SetChanged(false);
    return result;
}

std::unique_ptr<TAddress> TCompanyObjectFromJSON::GetCompanyAddress(int aId)
{
    const QString text = ObjectText(QStringLiteral("Address.TAddress"), aId);
    if (text.isEmpty())
        RaiseCompanyRead(QStringLiteral("Address.TAddress/%1: none").arg(aId));
    return EntryFromText<TAddress>(text, QStringLiteral("Address.TAddress/%1").arg(aId));
}

std::unique_ptr<THttpUser> TCompanyObjectFromJSON::GetCompanyHttpUser(int aId)
{
    const QString text = ObjectText(QStringLiteral("Users.THttpUser"), aId);
    if (text.isEmpty())
        RaiseCompanyRead(QStringLiteral("Users.THttpUser/%1: none").arg(aId));
    return EntryFromText<THttpUser>(text, QStringLiteral("Users.THttpUser/%1").arg(aId));
}

std::unique_ptr<TDatabaseItem> TCompanyObjectFromJSON::GetCompanyStatus(int aId)
{
    std::unique_ptr<TDatabaseItem> status = Create<TCompanyStatus>();
    // Uses GetObject directly, so a failed or empty answer gives a blank status instead of
    // raising, and the outcome is left for the caller to check.
    const QString text = GetObject(QStringLiteral("Companies.TCompanyStatus"), aId);
    if (!text.isEmpty())
        status->FromJsonStr(text);
    return status;
}

std::unique_ptr<TBasicParamList> TCompanyObjectFromJSON::GetCompanyStatusList()
{
    std::unique_ptr<TBasicParamList> list = TBasicParamList::New(bpkCompanyStatus);
    // A failed id list raises, but a single status that comes back empty still takes its place in
    // the list as a blank entry.
    for (const qint64 id : IdList(QStringLiteral("ADMIN_CompanyStatus_GetAll"), QStringLiteral("0"))) {
        const std::unique_ptr<TDatabaseItem> status = GetCompanyStatus(static_cast<int>(id));
        // The list holds plain dictionary entries of its kind, so the values are copied over from
        // the status object.
        std::unique_ptr<TBasicParam> entry = TBasicParam::New(bpkCompanyStatus);
        entry->Assign(status.get());
        entry->SetChanged(false);
        list->Add(std::move(entry));
    }
    return list;
}

std::unique_ptr<TDatabaseItem> TCompanyObjectFromJSON::GetCompanyDocumentType(int aId)
{
    std::unique_ptr<TDatabaseItem> type = Create<TCompanyDocumentType>();
    // As with a status, no text means a blank type and no exception.
    const QString text = GetObject(QStringLiteral("Companies.TCompanyDocumentType"), aId);
    if (!text.isEmpty())
        type->FromJsonStr(text);
    return type;
}

std::unique_ptr<TBasicParamList> TCompanyObjectFromJSON::GetCompanyDocumentTypeList()
{
    std::unique_ptr<TBasicParamList> list = TBasicParamList::New(bpkCompanyDocumentType);
    // This procedure name has no underscore before GetAll, unlike the one for statuses; it is sent
    // as written.
    for (const qint64 id : IdList(QStringLiteral("ADMIN_CompanyDocumentTypeGetAll"), QStringLiteral("0"))) {
        const std::unique_ptr<TDatabaseItem> type = GetCompanyDocumentType(static_cast<int>(id));
        std::unique_ptr<TBasicParam> entry = TBasicParam::New(bpkCompanyDocumentType);
        entry->Assign(type.get());
        entry->SetChanged(false);
        list->Add(std::move(entry));
    }
    return list;
}

void TCompanyObjectFromJSON::AddAttachment(TCompanyDocument &doc)
{
    // Here the parameters are parted by a comma, not a line break: document 12 gives
    // "@Reference_Id=12,@RefType=1".
    const QString params =
        QStringLiteral("@Reference_Id=%1,@RefType=%2").arg(doc.Id()).arg(TCompanyDocument::AttachmentRefType);
    for (const qint64 id : IdList(QStringLiteral("LPC_FileAttachmentGetAll"), params)) {
        std::unique_ptr<TFileAttachment> read = GetFileAttachments(static_cast<int>(id));
        // The file is created under doc, so that it belongs to the document and not to the object
        // just read. The list is not cleared first, and doc's own changed flag is left to the
        // caller.
        std::unique_ptr<TFileAttachment> attachment = Create<TFileAttachment>(static_cast<TDatabaseItem *>(&doc));
        attachment->Assign(read.get());
        attachment->SetOwner(&doc);
        attachment->SetdmMain(doc.dmMain());
        attachment->SetChanged(false);
        doc.FileAttachments()->Add(std::move(attachment));
    }
}

std::unique_ptr<TFileAttachment> TCompanyObjectFromJSON::GetFileAttachments(int aId)
{
    const QString text = ObjectText(QStringLiteral("FileAttachmentClasses.TFileAttachment"), aId);
    if (text.isEmpty())
        RaiseCompanyRead(QStringLiteral("FileAttachmentClasses.TFileAttachment/%1: none").arg(aId));
    // The handler ends in a call that does not return, so the only way out with a value is the
    // return inside the try.
    try {
        return TFileAttachment::CreateFromJSON(text);
    } catch (const std::exception &e) {
        RaiseCompanyRead(
            QStringLiteral("FileAttachmentClasses.TFileAttachment/%1: %2").arg(aId).arg(QString::fromUtf8(e.what())));
    }
}
