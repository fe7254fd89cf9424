/*
 * Exchanges persons and their sub-records with the server. GetPerson parses the object's JSON into
 * a temporary, copies it to the result, then fetches the group and, through ReadLists, the lists
 * whose saved counts are above zero. Most single records take a similar path through ReadObject
 * and AssignObjectText: an unreadable text is logged and the caller gets an empty object. Saving
 * runs the other way: PersonSaveBody joins the items' JSON texts into one body, and SetPerson
 * posts it and unpacks the answer. FReadParams is consulted only by GetPerson, to stop before the
 * lists.
 */
#include "residents/model/PersonObjectFromJSON.h"

#include "core/objects/DataModuleCalls.h"
#include "core/rest/ServerContext.h"
#include "core/util/StoredProcParamText.h"
#include <limits>
#include "cards/model/DBClassesEmCardXPassanger.h"
#include "cards/model/EmCardXPassanger.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/dictionaries/BasicParam.h"
#include "core/objects/DatabaseItemList.h"
#include "core/rest/ServerLog.h"
#include "core/users/CurrentUser.h"
#include "core/users/Users.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatasetSimpleObj.h"
#include "residents/model/DBClassesPersonDocument.h"
#include "residents/model/DBClassesPersonGroupXDriver.h"
#include "residents/model/DBClassesPersonReduction.h"
#include "residents/model/Person.h"
#include "residents/model/PersonAction.h"
#include "residents/model/PersonDocument.h"
#include "residents/model/PersonDocumentObjectFromJSON.h"
#include "residents/model/PersonGroup.h"
#include "residents/model/PersonGroupXDriver.h"
#include "residents/model/PersonJSONHelper.h"
#include "residents/model/PersonReduction.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstring>
#include <functional>
#include <vector>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// The item as a save sends it: sub-items and persistents kept; data module, strategy, lists and
// owner left out.
constexpr TJSONPrepareOptions PersonSavePrepared{false, false, true, true, true, true};

// Gives 0 when there is no current user or it is not a TUser, since dynamic_cast then yields null.
// Both ReadLists and DriverUnique send this number to the server as it is.
int CurrentCompanyId()
{
    const auto *user = dynamic_cast<const TUser *>(CurrentUser());
    return user ? user->CompanyId() : 0;
}

// Rows of a data set the server answered; nullptr when it answered none or one that cannot be read.
std::unique_ptr<TClientDataSet> OpenRows(const std::unique_ptr<TDatasetSimpleObj> &aTransfer)
{
    if (!aTransfer)
        return nullptr;
    // The rows are copied into a client data set, so the callers can walk them with First, Eof and
    // Next. A failed copy is logged and answered like a missing data set, which lets callers test
    // for nullptr alone.
    auto rows = std::make_unique<TClientDataSet>();
    try {
        aTransfer->ToClientDataSet(*rows);
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "person list unreadable:" << e.what();
        return nullptr;
    }
    return rows;
}

} // namespace

void TPersonObjectFromJSON::AssignObjectText(TDatabaseItem &aResult, const QString &aText)
{
    // An empty text means there is nothing to read: the target keeps what it had, and no warning
    // is logged.
    if (aText.isEmpty())
        return;
    // The text is parsed into a second object of the target's own runtime class. If parsing throws
    // halfway, the half-filled object is dropped and aResult stays untouched; Assign runs only
    // after a complete read.
    const std::unique_ptr<TDatabaseItem> read(static_cast<TDatabaseItem *>(aResult.ClassType().Create().release()));
    try {
        read->FromJsonStr(aText);
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << aResult.ClassName() << "unreadable:" << e.what();
        return;
    }
    aResult.Assign(read.get());
}

namespace {

// The document's action type: the dictionary's cached entry, else read once and cached.
void ReadDocumentActionType(TPersonDocument &aDocument)
{
    const int id = aDocument.PersonDocumentActionType_ID();
    if (id <= 0)
        return;
    TBasicParam *type = FindBasicParam(id, bpkBasicPersonDocumentActionType);
    // Without a dictionary cache the entry read stays here until it is copied.
    std::unique_ptr<TBasicParam> read;
    if (!type) {
        read = TBasicParam::New(bpkBasicPersonDocumentActionType);
        if (!read->ReadFromDatabase(id))
            return;
        type = AddOrReuseBasicParam(read);
    }
    aDocument.PersonDocumentActionType()->Assign(type);
    // Filling in the dictionary entry is part of loading, so the document must not look edited
    // afterwards.
    aDocument.SetChanged(false);
}

// The items' JSON texts, each written on its own (no array of objects is built only to be
// written).
std::vector<QByteArray> ItemTexts(const TDatabaseItemList *aList,
                                  const std::function<QByteArray(const TDatabaseItem &)> &aJson,
                                  bool aChangedOnly = false)
{
    std::vector<QByteArray> texts;
    texts.reserve(static_cast<std::size_t>(aList->Count()));
    for (const TDatabaseItem *item : *aList) {
        // Used for the "Reduction" section, where unchanged items are left out; the other sections
        // take every item of their list.
        if (aChangedOnly && !item->Changed())
            continue;
        texts.push_back(aJson(*item));
    }
    return texts;
}

// Serves both as the direct call for the person and as the callback ItemTexts runs for each item,
// so these sections share one set of prepare options. Documents are the exception and use
// SaveJSONText.
QByteArray SaveJson(const TDatabaseItem &aItem)
{
    return aItem.ToJsonText(PersonSavePrepared);
}

} // namespace

QString TPersonObjectFromJSON::ObjectText(const QString &aClassPath, int aId)
{
    return GetObject(aClassPath, aId);
}

// Returns an object on every path. An empty or unreadable answer ends early with the empty person,
// and neither the group nor the lists are then requested.
std::unique_ptr<TPerson> TPersonObjectFromJSON::GetPerson(int aId)
{
    std::unique_ptr<TPerson> result = Create<TPerson>();
    const QString text = ObjectText(QStringLiteral("Person.TPerson"), aId);
    if (text.isEmpty())
        return result;
    std::unique_ptr<TPerson> read;
    try {
        read = TPerson::CreateFromJSON(text);
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "Person.TPerson" << aId << "unreadable:" << e.what();
        return result;
    }
    result->Assign(read.get());
    // The group is fetched by its own request, in addition to the sub-item that CreateFromJSON may
    // already have taken from the person's JSON.
    if (read->PersonGroup_ID() > 0) {
        const std::unique_ptr<TPersonGroup> group = GetPersonGropup(read->PersonGroup_ID());
        result->PersonGroup()->AssignBase(group.get());
    }
    if (read->GetPersonType() == TPerson::ptUserPerson || FReadParams.Contains(rpNoList))
        return result;
    // The freshly parsed person is passed along as well, because its counts, id and type steer the
    // requests; this way nothing depends on what Assign carries over to the result.
    ReadLists(*result, *read);
    return result;
}

// Each list is requested only when its saved count is above zero, which spares a round trip for an
// empty list. With 3 documents and all other counts 0, the only list procedure called is
// PLAN_DriverDocument_GetAll. The count is just a gate: the number of items added comes from the
// rows or ids the server returns.
void TPersonObjectFromJSON::ReadLists(TPerson &aResult, const TPerson &aRead)
{
    const QString driver = QStringLiteral("@Driver_ID=") + QString::number(aRead.Id());
    const int type = aRead.GetPersonType();
    // One item of class T per row of the procedure's data set, owned by the person, filled by
    // aFill and appended to the person's list; a data set that cannot be read adds nothing.
    const auto readRows = [&]<class T>(const QString &aProcedure, const QString &aParams, TDatabaseItemList *aList,
                                       const std::function<void(T &, const TClientDataSet &)> &aFill) {
        // OpenRows covers both a missing and an unreadable data set, so a failure here costs this
        // one list and the following lists are still read.
        const auto rows = OpenRows(updateGetDataSet(DboSchema, aProcedure, aParams));
        if (!rows)
            return;
        for (rows->First(); !rows->Eof(); rows->Next()) {
            std::unique_ptr<T> item = Create<T>(static_cast<TDatabaseItem *>(&aResult));
            aFill(*item, *rows);
            item->SetOwner(&aResult);
            // Must come after aFill, so that loading a row does not count as an edit. The flag
            // matters on saving: PersonSaveBody sends the reductions marked as changed, and a
            // loaded one left marked would be sent back without any edit.
            item->SetChanged(false);
            // Moving the item hands it to the list and leaves the local pointer null, so this has
            // to be the last step of the loop.
            aList->Add(std::move(item));
        }
    };

    if (aRead.SavedDocumentsCount() > 0)
        readRows.operator()<TPersonDocument>(QStringLiteral("PLAN_DriverDocument_GetAll"), driver,
                                             aResult.PersonDocumentList(),
                                             [this](TPersonDocument &aDocument, const TClientDataSet &aRow) {
                                                 // The row comes first because the next two steps
                                                 // work from ids held by the document. Each document
                                                 // costs a further request for its attachments: 3
                                                 // documents make 1 + 3 data set requests, and an
                                                 // action type missing from the cache adds a database
                                                 // read.
                                                 TDBPersonDocument::ReadFromDataSet(aDocument, aRow);
                                                 AddAttachment(aDocument);
                                                 ReadDocumentActionType(aDocument);
                                             });
    if (aRead.SavedDriverActionCount() > 0) {
        const QString params = driver + CRLF + QStringLiteral("@Company_id=") + QString::number(CurrentCompanyId());
        // Actions come as a list of ids, not as rows, and each is then read as a full object: 4
        // ids make 5 requests. When no id list comes back, the action list gets nothing.
        if (const auto ids = updateGetIdList(DboSchema, QStringLiteral("PLAN_DriverAction_GetAll"), params))
            for (const qint64 id : ids->FDynIntArray()) {
                const std::unique_ptr<TPersonAction> read = GetPersonAction(static_cast<int>(id));
                std::unique_ptr<TPersonAction> action = Create<TPersonAction>(static_cast<TDatabaseItem *>(&aResult));
                action->Assign(read.get());
                action->SetOwner(&aResult);
                // Here the flag is copied from the action just read instead of being forced to
                // false as in readRows. It is set after Assign and SetOwner, so neither of them
                // can alter the final value.
                action->SetChanged(read->Changed());
                aResult.PersonActionList()->Add(std::move(action));
            }
    }
    if (aRead.SavedPersonGroupXDriverCount() > 0)
        readRows.operator()<TPersonGroupXDriver>(QStringLiteral("PLAN_PersonGroupXDriver_GetAll"), driver,
                                                 aResult.PersonGroupXDriverList(),
                                                 &TDBPersonGroupXDriver::ReadFromDataSet);
    // Two conditions must hold: the server announced reductions and the person is of one of these
    // two types. For another type the list stays as it was, even when the count is above zero.
    if (aRead.SavedFarePriceReductionCount() > 0 && (type == TPerson::ptResident || type == TPerson::ptCardRefused))
        readRows.operator()<TPersonReduction>(QStringLiteral("PLAN_DriverFarePriceReduction_GetAll"), driver,
                                              aResult.PersonReductionList(),
                                              [](TPersonReduction &aReduction, const TClientDataSet &aRow) {
                                                  TDBPersonReduction::ReadFromDataSet(aReduction, aRow);
                                              });
    if (aRead.SavedEmCardXPassangerCount() > 0 && TPerson::KeepsCardAssignments(type))
        readRows.operator()<TEmCardXPassanger>(
            QStringLiteral("SLS_EmCardXPassangerSelectWithEmCardWhereDriverId"),
            QStringLiteral("@ID=") + QString::number(aRead.Id()) + CRLF + QStringLiteral("@withoutdisposal=0"),
            aResult.EmCardPassangerList(), [](TEmCardXPassanger &aAssignment, const TClientDataSet &aRow) {
                TDBEmCardXPassangerActions::ReadFromDataSetWithCard(aAssignment, aRow);
            });
}

std::unique_ptr<TPerson> TPersonObjectFromJSON::GetPerson_HeaderOnly(int aId)
{
    std::unique_ptr<TPerson> result = Create<TPerson>();
    const QString text = ObjectText(QStringLiteral("Person.TPerson"), aId);
    if (text.isEmpty())
        return result;
    try {
        // The parsed person is a temporary that lives until the end of this statement, long enough
        // for Assign to copy from it. If parsing throws, Assign never runs and the result is still
        // the empty person.
        result->Assign(TPerson::CreateFromJSON(text).get());
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "Person.TPerson" << aId << "unreadable:" << e.what();
    }
    return result;
}

std::unique_ptr<TPersonGroup> TPersonObjectFromJSON::GetPersonGropup(int aId)
{
    if (aId <= 0)
        return Create<TPersonGroup>();
    return ReadObject<TPersonGroup>(QStringLiteral("PersonGroup.TPersonGroup"), aId);
}

// Besides direct callers, ReadLists uses this once for each action id, so its cost grows with the
// number of actions.
std::unique_ptr<TPersonAction> TPersonObjectFromJSON::GetPersonAction(int aId)
{
    return ReadObject<TPersonAction>(QStringLiteral("PersonAction.TPersonAction"), aId);
}

std::unique_ptr<TPersonGroupXDriver> TPersonObjectFromJSON::GetPersonGroupXDriver(int aId)
{
    return ReadObject<TPersonGroupXDriver>(QStringLiteral("PersonGroupXDriver.TPersonGroupXDriver"), aId);
}

// Does not go through ReadObject because the attachments have to be fetched between parsing and
// assigning.
std::unique_ptr<TPersonDocument> TPersonObjectFromJSON::GetPersonDocuments(int aId)
{
    std::unique_ptr<TPersonDocument> result = Create<TPersonDocument>();
    const QString text = ObjectText(QStringLiteral("PersonDocument.TPersonDocument"), aId);
    if (text.isEmpty())
        return result;
    try {
        std::unique_ptr<TPersonDocument> read = TPersonDocument::CreateFromJSON(text);
        // Needs the id that parsing has just set, and runs before Assign so that the result is
        // copied from the completed document. An exception here is caught below and leaves the
        // result empty.
        AddAttachment(*read);
        result->Assign(read.get());
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "PersonDocument.TPersonDocument" << aId << "unreadable:" << e.what();
    }
    return result;
}

std::unique_ptr<TPersonReduction> TPersonObjectFromJSON::GetPersonReduction(int aId)
{
    return ReadObject<TPersonReduction>(QStringLiteral("PersonReduction.TPersonReduction"), aId);
}

std::unique_ptr<TFileAttachment> TPersonObjectFromJSON::GetFileAttachments(int aId)
{
    return ReadFileAttachmentObject(*this, aId);
}

// Existing attachments are not cleared first, so a second call on the same document would append
// the same rows again. Call it once for each freshly read document.
void TPersonObjectFromJSON::AddAttachment(TPersonDocument &doc)
{
    const auto rows = OpenRows(updateGetDataSet(DboSchema, QStringLiteral("LPC_FileAttachmentGet"),
                                                TPersonDocumentObjectFromJSON::AttachmentQueryParams(doc.Id())));
    if (!rows)
        return;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        std::unique_ptr<TFileAttachment> attachment = Create<TFileAttachment>(static_cast<TDatabaseItem *>(&doc));
        // The row is read through the attachment's own actions object, and this must happen before
        // the move below empties the local pointer.
        if (auto *actions = dynamic_cast<TDBFileAttachmentActions *>(attachment->DBActions()))
            actions->ReadFromDataset(attachment.get(), *rows);
        doc.FileAttachments()->Add(std::move(attachment));
    }
}

bool TPersonObjectFromJSON::DelPerson(int aId)
{
    return DelObject(QStringLiteral("Person.TPerson"), aId);
}

// The texts are joined as they are, without parsing or escaping, so each must already be valid
// JSON. A person without list items gives
// {"Person":{...},"Documents":[],"PersonAction":[],"Reduction":[],"Groups":[],"EMCardList":[]}.
QByteArray TPersonObjectFromJSON::PersonSaveBody(const TPerson &aObject)
{
    // Every object's text is made first; the body is then written once, in the keys' order, into a
    // buffer of its final size.
    const struct
    {
        // Written between quotes without escaping, so a key must be plain ASCII without quotes or
        // backslashes. List decides whether the texts are wrapped in brackets; "Person" has
        // exactly one text and no brackets.
        const char *Key;
        std::vector<QByteArray> Texts;
        bool List;
    } sections[] = {
        {"Person", {SaveJson(aObject)}, false},
        {"Documents",
         ItemTexts(aObject.PersonDocumentList(),
                   [](const TDatabaseItem &aDocument) {
                       return static_cast<const TPersonDocument &>(aDocument).SaveJSONText();
                   }),
         true},
        {"PersonAction", ItemTexts(aObject.PersonActionList(), SaveJson), true},
        {"Reduction", ItemTexts(aObject.PersonReductionList(), SaveJson, true), true},
        {"Groups", ItemTexts(aObject.PersonGroupXDriverList(), SaveJson), true},
        {"EMCardList", ItemTexts(aObject.EmCardPassangerList(), SaveJson), true},
    };
    // The sum is an upper bound that never falls short, so the appends below need no reallocation.
    // With all lists empty the keys take 52 + 6 * 4 = 76 bytes, the brackets 10 and the braces 2:
    // 88 plus the person's text. One byte less is written, since the last section has no comma
    // after it.
    qsizetype size = 2; // {}
    for (const auto &section : sections) {
        size += static_cast<qsizetype>(std::strlen(section.Key)) + 4; // "key":,
        if (section.List)
            size += 2 + static_cast<qsizetype>(section.Texts.size()); // [] and the commas
        for (const QByteArray &text : section.Texts)
            size += text.size();
    }
    QByteArray body;
    body.reserve(size);
    body += '{';
    for (const auto &section : sections) {
        // At the first section the body holds only the opening brace, so its size is 1 and no
        // comma is written; each later section gets one in front.
        if (body.size() > 1)
            body += ',';
        body += '"';
        body += section.Key;
        body += "\":";
        if (section.List)
            body += '[';
        for (std::size_t i = 0; i < section.Texts.size(); ++i) {
            if (i > 0)
                body += ',';
            body += section.Texts[i];
        }
        if (section.List)
            body += ']';
    }
    body += '}';
    return body;
}

QString TPersonObjectFromJSON::PersonSaveJSON(const TPerson &aObject)
{
    return QString::fromUtf8(PersonSaveBody(aObject));
}

QString TPersonObjectFromJSON::SetPerson(const TPerson &aObject)
{
    // Built outside the try block, so an exception while writing the JSON reaches the caller; only
    // failures of the request and its answer turn into the message and "{}".
    const QByteArray body = PersonSaveBody(aObject);
    try {
        const QByteArray reply = UpdateBytes(QStringLiteral("SetPerson"), body);
        // Expects the answer as {"result":[x]}. Invalid JSON, a missing key or an empty array
        // raises nothing here: Qt yields empty values down the chain, x is undefined, and control
        // falls through to the error message.
        const QJsonValue element =
            QJsonDocument::fromJson(reply).object().value(QStringLiteral("result")).toArray().at(0);
        if (element.isObject())
            return QString::fromUtf8(QJsonDocument(element.toObject()).toJson(QJsonDocument::Compact));
        // The element may also be a string that itself holds the object's JSON. It is returned
        // unaltered, but only if it parses as an object; plain text counts as a failed save.
        if (element.isString() && QJsonDocument::fromJson(element.toString().toUtf8()).isObject())
            return element.toString();
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "SetPerson failed:" << e.what();
    }
    // Reached both after an exception and after an answer of the wrong shape, so the user sees the
    // same message for either; the log line is written only for the exception.
    UserMessages().ShowError(QStringLiteral("Nieudana próba zapisu!"));
    return QStringLiteral("{}");
}

// --- duplicates and similar persons ---

int TPersonObjectFromJSON::DriverUnique(int aId, const QString &FirstName, const QString &LastName,
                                        const QString &PESEL, int PersonType)
{
    const QString params =
        StoredProcParamText({{QStringLiteral("id"), QString::number(aId)},
                             {QStringLiteral("FirstName"), FirstName},
                             {QStringLiteral("LastName"), LastName},
                             {QStringLiteral("PESEL"), PESEL.isEmpty() ? QStringLiteral("0") : PESEL},
                             {QStringLiteral("PersonType"), QString::number(PersonType)},
                             {QStringLiteral("Company_ID"), QString::number(CurrentCompanyId())}});
    const std::unique_ptr<TClientDataSet> rows =
        OpenRows(updateGetDataSet(DboSchema, QStringLiteral("PLAN_Driver_Unique"), params));
    // The largest int keeps a failed check apart from a count of 0, so a caller testing for more
    // than 0 cannot take the failure for "no duplicates".
    if (!rows)
        return std::numeric_limits<int>::max();
    return rows->IsEmpty() ? 0 : rows->FieldByName(QStringLiteral("cnt")).AsInteger();
}

// Being static, it makes its own client for the current user instead of using an existing object's
// connection.
QString TPersonObjectFromJSON::GetSimilarPersons(const QString &aPesel)
{
    const auto client = CurrentUserClient<TPersonObjectFromJSON>();
    const QString body =
        QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("PESEL"), aPesel}}).toJson(QJsonDocument::Compact));
    const std::optional<QJsonValue> element = ResultElement(client->Update(QStringLiteral("SimilarPersonsID"), body));
    if (!element)
        return {};
    QStringList ids;
    // A result that is not an object, or has no "ColID" array, runs the loop zero times and gives
    // an empty text, the same as when nobody similar was found.
    for (const QJsonValue &id : element->toObject().value(QLatin1String("ColID")).toArray())
        ids.append(ElementAsText(id));
    return ids.join(QLatin1Char(','));
}
