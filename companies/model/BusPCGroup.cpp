/*
 * Keeps a device group's permissions inside one JSON text and moves the group between memory and
 * server. The typed getters and setters go through BooleanMember, ArrayMember and SetMember, which
 * parse the text anew on each call, so no parsed copy can go stale. Reading and saving pass from
 * TBusPCGroup to TDBBusPCGroup and on to the REST client TBusPCGroupObjectFromJSON, while
 * deletion, the delete check, the count and the name list call the data module directly.
 */
#include "companies/model/BusPCGroup.h"

#include "companies/model/BusPC.h"
#include "core/app/MainDM.h"
#include "core/objects/DataModuleCalls.h"
#include "core/rest/ServerContext.h"
#include "core/rest/ServerLog.h"
#include "core/util/StoredProcParamText.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Ties each string index of the class to its database field. The flags and id lists have no row
// here because they live inside the Configuration text.
const TPropertyAttributes BusPCGroupAttributes[] = {
    {"Name", TBusPCGroup::strName, DatabasePropertyType(diptString), DatabaseFieldName("Name")},
    {"Description", TBusPCGroup::strDescription, DatabasePropertyType(diptString), DatabaseFieldName("Description")},
    {"Configuration", TBusPCGroup::strConfiguration, DatabasePropertyType(diptString),
     DatabaseFieldName("Configuration")},
};

constexpr TJSONPrepareOptions GroupSavePrepared{false, false, true, true, true, true};

TdmMain *GroupModule(TdmMain *aModule)
{
    return aModule ? aModule : GlobaldmMain();
}

// Falls back to aDefault when the text is no whole number: with -1 as default, " 0 " gives 0 and
// an empty text gives -1.
int GroupIntegerOr(const QString &aText, int aDefault)
{
    bool ok = false;
    const int value = aText.trimmed().toInt(&ok);
    return ok ? value : aDefault;
}

} // namespace

IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TBusPCGroup, TAutoDatabaseItem, "BusPCGroup", BusPCGroupAttributes)

const QString TBusPCGroupObjectFromJSON::ClassPath = QStringLiteral("BusPCGroup.TBusPCGroup");

std::optional<QJsonObject> ReadBusPCGroupConfiguration(const QString &aText)
{
    if (aText.trimmed().isEmpty())
        return QJsonObject();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(aText.toUtf8(), &error);
    // The object test is needed besides the error test: "[1]" parses without error but has no
    // named members.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

void TBusPCGroup::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBBusPCGroup>(this));
}

bool TBusPCGroup::BooleanMember(const char *aMember) const
{
    const std::optional<QJsonObject> configuration = ReadBusPCGroupConfiguration(Configuration());
    // Only a JSON true counts: a missing member, a 1 or the text "true" all read as False.
    return configuration && configuration->value(QLatin1String(aMember)).toBool(false);
}

TIntArray TBusPCGroup::ArrayMember(const char *aMember) const
{
    TIntArray ids;
    const std::optional<QJsonObject> configuration = ReadBusPCGroupConfiguration(Configuration());
    if (!configuration)
        return ids;
    const QJsonValue member = configuration->value(QLatin1String(aMember));
    if (!member.isArray())
        return ids;
    // An element that is no number becomes 0 and keeps its place, so [3,"x",7] reads as 3, 0, 7.
    for (const QJsonValue &element : member.toArray())
        ids.append(static_cast<int>(element.toInteger()));
    return ids;
}

void TBusPCGroup::SetMember(const char *aMember, const QJsonValue &aValue)
{
    std::optional<QJsonObject> configuration = ReadBusPCGroupConfiguration(Configuration());
    if (!configuration) {
        // A text that is no object cannot keep its other members: it is replaced by a new object.
        qCWarning(lcServerAccess).noquote()
            << "device group" << Id() << "configuration replaced, it was no JSON object:" << Configuration();
        configuration = QJsonObject();
    }
    // Insert overwrites a member of the same name and leaves the others: SetLoyaltyCard(true) on
    // {"LoyaltyCard":false,"X":1} stores {"LoyaltyCard":true,"X":1}.
    configuration->insert(QLatin1String(aMember), aValue);
    SetConfiguration(QString::fromUtf8(QJsonDocument(*configuration).toJson(QJsonDocument::Compact)));
}

bool TBusPCGroup::BusTicketControl() const
{
    return BooleanMember("BusTicketControl");
}

void TBusPCGroup::SetBusTicketControl(bool aValue)
{
    SetMember("BusTicketControl", aValue);
}

bool TBusPCGroup::LoyaltyCard() const
{
    return BooleanMember("LoyaltyCard");
}

void TBusPCGroup::SetLoyaltyCard(bool aValue)
{
    SetMember("LoyaltyCard", aValue);
}

bool TBusPCGroup::SendCitizenName() const
{
    // The JSON member is "CitizenName", without the "Send" of the method; getter and setter must
    // use the same key.
    return BooleanMember("CitizenName");
}

void TBusPCGroup::SetSendCitizenName(bool aValue)
{
    SetMember("CitizenName", aValue);
}

TIntArray TBusPCGroup::DocumentsId() const
{
    return ArrayMember("Documents");
}

void TBusPCGroup::SetDocumentsId(const TIntArray &aValue)
{
    // An empty list is stored as [], which replaces the earlier ids and reads back as an empty
    // list.
    QJsonArray ids;
    for (const int id : aValue)
        ids.append(id);
    SetMember("Documents", ids);
}

TIntArray TBusPCGroup::ReductionsId() const
{
    return ArrayMember("Reductions");
}

void TBusPCGroup::SetReductionsId(const TIntArray &aValue)
{
    QJsonArray ids;
    for (const int id : aValue)
        ids.append(id);
    SetMember("Reductions", ids);
}

bool TBusPCGroup::ReadFromDatabase(int Id)
{
    return RequireDBActions().ReadFromDatabase(this, Id);
}

bool TBusPCGroup::WriteToDatabase()
{
    return RequireDBActions().WriteToDatabase(this);
}

bool TBusPCGroup::WriteToDatabaseFromJSON(const QJsonObject &AObj)
{
    // AObj is parsed into a temporary group first, so an exception while parsing leaves this group
    // as it was.
    const std::unique_ptr<TBusPCGroup> read = Create<TBusPCGroup>();
    read->FromJsonObject(AObj);
    Assign(read.get());
    return WriteToDatabase();
}

bool TBusPCGroup::DeleteFromDatabase(int Id, TdmMain *dmMain)
{
    // The parameter hides the method of the same name, hence "this->"; the group's own module is
    // the second choice and the global one the last.
    return GroupModule(dmMain ? dmMain : this->dmMain())
               ->StoredProc(DboSchema, QStringLiteral("MAT_BusPCGroup_DELETE"),
                            StoredProcParamText({{QStringLiteral("ID"), QString::number(Id)}})) > 0;
}

bool TBusPCGroup::CanDeleteFromDatabase(TObject *ASource)
{
    // A source that is no client data set, or has no "ID" field, answers False before the server
    // is asked.
    const auto *rows = dynamic_cast<const TClientDataSet *>(ASource);
    const TField *id = rows ? rows->FindField(QStringLiteral("ID")) : nullptr;
    if (!id)
        return false;
    const QString answer =
        GroupModule(dmMain())->StoredFunc(DboSchema, QStringLiteral("MAT_BusPCGroup_CanDelete"),
                                          StoredProcParamText({{QStringLiteral("id"), id->AsString()}}));
    // An answer that is no number turns into -1 and so forbids the deletion; only 0 permits it.
    return GroupIntegerOr(answer, -1) == 0;
}

void TBusPCGroup::ReadFromDatabaseToStrings(QStringList &aStrings, QList<int> &aValues, TdmMain *admMain)
{
    aStrings.clear();
    aValues.clear();
    // Both lists grow together, so an index in one fits the other: a single group "A" with id 5
    // gives "_wybierz", "A" and 0, 5. When the procedure cannot be opened, this first entry is all
    // the caller gets.
    aStrings.append(QStringLiteral("_wybierz"));
    aValues.append(0);
    TdmMain *module = GroupModule(admMain);
    if (!module->StoredProcOpen(DboSchema, QStringLiteral("MAT_BusPCGroupSelectAll"), QString(), GeneralDataSetTag,
                                true))
        return;
    TClientDataSet &rows = *module->CustomDataSet(GeneralDataSetTag);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        aStrings.append(rows.FieldByName(QStringLiteral("Name")).AsString());
        aValues.append(rows.FieldByName(QStringLiteral("ID")).AsInteger());
    }
    module->StoredProcClose(GeneralDataSetTag);
}

// ---- TDBBusPCGroup

bool TDBBusPCGroup::ReadFromDatabase(TObject *AOwner, int id)
{
    auto *group = dynamic_cast<TBusPCGroup *>(AOwner);
    if (!group)
        return false;
    group->Clear();
    const std::unique_ptr<TBusPCGroup> read = CurrentUserClient<TBusPCGroupObjectFromJSON>()->GetBusPCGroup(id);
    group->Assign(read.get());
    // Comes after Clear and Assign, so that a group just read does not count as edited.
    group->SetChanged(false);
    return true;
}

bool TDBBusPCGroup::WriteToDatabase(TObject *AOwner)
{
    auto *group = dynamic_cast<TBusPCGroup *>(AOwner);
    if (!group)
        return false;
    const qint64 id = CurrentUserClient<TBusPCGroupObjectFromJSON>()->SetBusPCGroup(*group, &fLastWriteError);
    // On failure the group keeps its id and its changed state, so the edits still count as
    // unsaved.
    if (id <= 0)
        return false;
    group->SetId(static_cast<int>(id));
    group->SetChanged(false);
    return true;
}

int TDBBusPCGroup::BusPCGroupCount(TdmMain *dmMain, const QString &aSearch, const QString &aFilter)
{
    const QJsonArray params{QStringLiteral("@search=") + aSearch, QStringLiteral("@filter=") + aFilter,
                            QStringLiteral("@countonly=1")};
    try {
        return GroupModule(dmMain)->GetInteger(
            QStringLiteral("BusPCGroupCount"),
            QString::fromUtf8(
                QJsonDocument(QJsonObject{{QStringLiteral("params"), params}}).toJson(QJsonDocument::Compact)));
    } catch (const std::exception &e) {
        // The exception ends here, so a caller cannot tell a failed count from a true 0 by the
        // result.
        UserMessages().ShowError(QString::fromUtf8(e.what()));
        return 0;
    }
}

// ---- TBusPCGroupObjectFromJSON

std::unique_ptr<TBusPCGroup> TBusPCGroupObjectFromJSON::GetBusPCGroup(int aId)
{
    std::unique_ptr<TBusPCGroup> result = Create<TBusPCGroup>();
    const QString text = GetObject(ClassPath, aId);
    if (text.isEmpty())
        return result;
    try {
        // Parsing into a second object keeps result empty if the text fails halfway; the caller
        // always gets an object, never null.
        const std::unique_ptr<TBusPCGroup> read = Create<TBusPCGroup>();
        read->FromJsonStr(text);
        result->Assign(read.get());
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << ClassPath << "unreadable:" << e.what();
    }
    return result;
}

qint64 TBusPCGroupObjectFromJSON::SetBusPCGroup(const TBusPCGroup &aObject, QString *aFailure)
{
    // The JSON is made from a copy, so preparing it for saving cannot alter the caller's group.
    const std::unique_ptr<TBusPCGroup> copy = Create<TBusPCGroup>();
    copy->Assign(&aObject);
    const qint64 id = SetObject(ClassPath, copy->ToJsonStr(GroupSavePrepared));
    // Success empties the text, so a reason left by an earlier failed save does not linger.
    if (aFailure)
        *aFailure = id > 0 ? QString() : DeviceSaveFailureText(LastOutcome());
    return id;
}
