/*
 * Turns reads, saves, deletes, delete checks and counts of resident groups and their types into
 * calls of named server methods. The two item classes differ in client class and method names, so
 * their reads and saves hand a member pointer to the shared templates ReadItem and WriteItem,
 * which fill or update the object passed as owner. Delete checks and counts build a JSON body of
 * "@name=value" texts instead. They catch standard exceptions and answer with a refusal or 0,
 * whereas reads, saves and deletes let exceptions through to the caller.
 */
#include "residents/model/DBClassesPersonGroups.h"

#include "core/app/MainDM.h"
#include "core/objects/Filter.h"
#include "core/rest/ServerContext.h"
#include "core/rest/ServerLog.h"
#include "core/users/CurrentUser.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "residents/model/PersonGroups.h"
#include "residents/model/PersonGroupsObjectFromJSON.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace DBClassesPersonGroups {

namespace {

QString Param(const char *aName, const QString &aValue)
{
    return QLatin1Char('@') + QLatin1String(aName) + QLatin1Char('=') + aValue;
}

// A value of 0 is sent as empty text, so NumberParam("rowfrom", 0) gives "@rowfrom=" and
// NumberParam("rowfrom", 20) gives "@rowfrom=20".
QString NumberParam(const char *aName, int aValue)
{
    return Param(aName, TdmMain::IntToStrInParam(aValue, 0));
}

// A search for "ab" gives {"params":["@search=ab"]}. Building the text through QJsonDocument
// escapes quotes and backslashes in the values.
QString GroupParamsBody(const QStringList &aParams)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("params"), QJsonArray::fromStringList(aParams)}})
                                 .toJson(QJsonDocument::Compact));
}

// The id a delete check is about: the data set's "ID" or the item's Id; nullopt for anything else.
template <class TItem> std::optional<int> SourceId(TObject *ASource)
{
    if (const auto *rows = dynamic_cast<const TClientDataSet *>(ASource)) {
        if (const TField *field = rows->FindField(QStringLiteral("ID")))
            return field->AsInteger();
        return std::nullopt;
    }
    // Null or an object of another class fails this cast and ends as nullopt.
    if (const auto *item = dynamic_cast<const TItem *>(ASource))
        return item->Id();
    return std::nullopt;
}

// The server's answer to a delete check; a missing or unreadable answer is a refusal.
bool ServerAllowsDelete(const QString &aMethod, std::optional<int> aId)
{
    // Without an id the call still goes out, with an empty parameter list, and the server decides.
    const QStringList params = aId ? QStringList{NumberParam("id", *aId)} : QStringList{};
    try {
        const auto client = CurrentUserClient<TObjectFromJSON>();
        const std::optional<QJsonValue> element = ResultElement(client->Update(aMethod, GroupParamsBody(params)));
        // A missing element and one that does not read as a boolean both give false, so only an
        // explicit true permits the delete.
        return element && ElementAsBoolean(*element).value_or(false);
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << aMethod << "failed:" << e.what();
        return false;
    }
}

// The result 0 can mean no rows, no data module or a failed call; of these only the failed call
// shows a message here.
int GroupCountOf(TdmMain *dmMain, const QString &aMethod, const QStringList &aParams)
{
    try {
        return dmMain ? dmMain->GetInteger(aMethod, GroupParamsBody(aParams)) : 0;
    } catch (const std::exception &e) {
        UserMessages().ShowError(QString::fromUtf8(e.what()));
        return 0;
    }
}

// The read and the save both item classes share.
template <class TItem, class TClient>
bool ReadItem(TObject *AOwner, int id, std::unique_ptr<TItem> (TClient::*aGet)(int))
{
    // AOwner is the item itself. Null or an object of another class is refused before the server
    // is asked.
    auto *item = dynamic_cast<TItem *>(AOwner);
    if (!item)
        return false;
    // Clearing comes before the call, so an exception from the server leaves the item cleared and
    // not with its old values.
    item->Clear();
    const std::unique_ptr<TItem> read = (*CurrentUserClient<TClient>().*aGet)(id);
    // The read object is destroyed when this function returns, so the item must not keep the
    // pointer it gets here.
    item->Assign(read.get());
    return true;
}

template <class TItem, class TClient> bool WriteItem(TObject *AOwner, QString (TClient::*aSet)(const TItem &))
{
    auto *item = dynamic_cast<TItem *>(AOwner);
    if (!item)
        return false;
    if (!item->IsChanged())
        return true;
    // The user's id is set just before sending. Without a current user the item keeps the id it
    // had.
    if (const TDatabaseItem *user = CurrentUser())
        item->SetCurrentUser_ID(user->Id());
    const QString answer = (*CurrentUserClient<TClient>().*aSet)(*item);
    // An empty JSON object counts as a failed save; the item then gets no ids from the answer.
    if (answer == QStringLiteral("{}"))
        return false;
    item->SetObjectIdFromList(answer);
    return true;
}

} // namespace

QStringList PageParams(const QString &aSearch, int aRowFrom, int aRowTo, const QString &aSortBy, const QString &aFilter)
{
    // PageParams("ab", 1, 50, "Name", "") gives "@search=ab", "@countonly=", "@rowfrom=1",
    // "@rowto=50", "@sortby=Name" and "@filter=".
    return {Param("search", aSearch),     Param("countonly", QString()), NumberParam("rowfrom", aRowFrom),
            NumberParam("rowto", aRowTo), Param("sortby", aSortBy),      Param("filter", aFilter)};
}

// ---- types

bool TDBPersonGroupType::ReadFromDatabase(TObject *AOwner, int id)
{
    return ReadItem<PersonGroups::TPersonGroupType>(AOwner, id, &TPersonGroupTypeObjectFromJSON::GetPersonGroupType);
}

bool TDBPersonGroupType::WriteToDatabase(TObject *AOwner)
{
    return WriteItem<PersonGroups::TPersonGroupType>(AOwner, &TPersonGroupTypeObjectFromJSON::SetPersonGroupType);
}

// The data module is not used: the call goes through the current user's client, and an exception
// from it reaches the caller.
bool TDBPersonGroupType::DeleteFromDatabase(int aId, TdmMain *)
{
    return CurrentUserClient<TPersonGroupTypeObjectFromJSON>()->DelPersonGroupType(aId);
}

bool TDBPersonGroupType::CanDeleteFromDatabase(TObject *ASource, TdmMain *)
{
    return ServerAllowsDelete(QStringLiteral("CanDeletePersonGroupType"),
                              SourceId<PersonGroups::TPersonGroupType>(ASource));
}

int TDBPersonGroupType::Count(TdmMain *dmMain, const QString &aSearch)
{
    return GroupCountOf(dmMain, QStringLiteral("PersonGroupTypeCount"), {Param("search", aSearch)});
}

// ---- groups

bool TDBPersonGroup::ReadFromDatabase(TObject *AOwner, int id)
{
    return ReadItem<PersonGroups::TPersonGroup>(AOwner, id, &TPersonGroupObjectFromJSON::GetPersonGroup);
}

bool TDBPersonGroup::WriteToDatabase(TObject *AOwner)
{
    return WriteItem<PersonGroups::TPersonGroup>(AOwner, &TPersonGroupObjectFromJSON::SetPersonGroup);
}

bool TDBPersonGroup::DeleteFromDatabase(int aId, TdmMain *)
{
    return CurrentUserClient<TPersonGroupObjectFromJSON>()->DelPersonGroup(aId);
}

bool TDBPersonGroup::CanDeleteFromDatabase(TObject *ASource, TdmMain *)
{
    return ServerAllowsDelete(QStringLiteral("CanDeletePersonGroup"), SourceId<PersonGroups::TPersonGroup>(ASource));
}

int TDBPersonGroup::Count(TdmMain *dmMain, const QString &aSearch, const QString &aFilter)
{
    return GroupCountOf(dmMain, QStringLiteral("PersonGroupCount"),
                        {Param("search", aSearch), Param("filter", aFilter)});
}

void TDBPersonGroup::FillFilters(TFilterList *AFilter, TdmMain *dmMain)
{
    if (!AFilter)
        return;
    AFilter->Clear();
    auto all = std::make_unique<TFilter>();
    all->Caption = QStringLiteral("wszystkie");
    // The pointer is taken before the move, which empties the unique_ptr; the filter itself lives
    // on in the list.
    TFilter *root = all.get();
    AFilter->Add(std::move(all));
    auto byType = std::make_unique<TFilter>();
    byType->Id = 4;
    byType->Caption = QStringLiteral("Typ Grupy");
    TFilter *types = byType.get();
    root->Children().Add(std::move(byType));
    // Without a data module the two fixed levels remain and no type entries are added.
    if (!dmMain)
        return;
    try {
        TClientDataSet rows;
        // This call takes the bare parameter array, not the body with "params" around it. Both row
        // bounds are 0 and therefore go out empty.
        dmMain->DataSetFromJSON(rows, QStringLiteral("GetPersonGroupTypePagination"),
                                QJsonArray::fromStringList(PageParams(QString(), 0, 0, QString(), QString())));
        for (rows.First(); !rows.Eof(); rows.Next()) {
            auto entry = std::make_unique<TFilter>();
            entry->Caption = rows.FieldByName(QStringLiteral("Name")).AsString();
            // A type with ID 7 gets the filter "GroupType_ID=7", the kind of text Count sends as
            // its "@filter=" value.
            entry->Filter = QStringLiteral("GroupType_ID=") + rows.FieldByName(QStringLiteral("ID")).AsString();
            types->Children().Add(std::move(entry));
        }
    } catch (const EServerCallFailed &) {
        UserMessages().ShowError(QStringLiteral("Operacja nie powiodła się z powodu nieznanego błędu!"));
    } catch (const std::exception &e) {
        // The tree keeps what was built before the failure.
        qCWarning(lcServerAccess).noquote() << "group filter tree:" << e.what();
    }
}

} // namespace DBClassesPersonGroups
