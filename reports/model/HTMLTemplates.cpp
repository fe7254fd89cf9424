/*
 * Converts message templates and lists of them between objects and their array-based JSON form,
 * and passes database calls on to the action objects. Text enters through the shared ParseJSON,
 * which checks that it holds a JSON object and hands that to the class's own overload. A list has
 * each entry parsed by the template class, so both follow the same rules. Data of the wrong shape
 * raises one kind of exception, naming the part that could not be read. The tree a clerk picks
 * from is built from the loaded list and borrows its items.
 */
#include "reports/model/HTMLTemplates.h"

#include "core/objects/ClassRegistry.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "reports/model/DBHTMLTemplates.h"

#include <QJsonArray>
#include <QJsonDocument>

IMPLEMENT_PERSISTENT_CLASS(TCustomHTMLTemplate, TDatabaseItem, "HTMLTemplates")
IMPLEMENT_PERSISTENT_CLASS(THTMLTemplate, TCustomHTMLTemplate, "HTMLTemplates")
IMPLEMENT_PERSISTENT_CLASS(THTMLTemplateList, TCustomHTMLTemplate, "HTMLTemplates")

namespace {

[[noreturn]] void RaiseUnreadableTemplate(const QString &aWhat)
{
    throw Exception(QStringLiteral("Nieczytelny szablon wiadomości: %1.").arg(aWhat));
}

// Raises when the key is missing, is no array or holds fewer than aLength elements. A longer array
// passes, and callers read only the positions they know.
QJsonArray TemplateArray(const QJsonObject &aObject, const char *aKey, qsizetype aLength)
{
    const QJsonValue value = aObject.value(QLatin1String(aKey));
    if (!value.isArray() || value.toArray().size() < aLength)
        RaiseUnreadableTemplate(QLatin1String(aKey));
    return value.toArray();
}

int TemplateInteger(const QJsonValue &aValue)
{
    if (!aValue.isDouble())
        RaiseUnreadableTemplate(QStringLiteral("Ints"));
    const qint64 value = aValue.toInteger();
    // The range is checked in 64 bits before narrowing, so 2147483648 raises instead of wrapping
    // to a negative id or kind.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        RaiseUnreadableTemplate(QStringLiteral("Ints"));
    return int(value);
}

TDateTime TemplateDate(const QJsonValue &aValue)
{
    // A value that is no number reads as 0 and ends as the zero date, as do the limits themselves:
    // 45000.5 is kept, 2958466 becomes 0. A bad date therefore does not refuse the template.
    const double days = aValue.toDouble();
    // Day numbers past the platform's calendar are no dates.
    return std::isfinite(days) && days > -693593.0 && days < 2958466.0 ? TDateTime(days) : TDateTime(0.0);
}

} // namespace

// ---- TCustomHTMLTemplate

void TCustomHTMLTemplate::ParseJSON(const QString &aText)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(aText.toUtf8(), &error);
    // Valid JSON with an array at its top level is refused as well, since the overloads read by
    // key.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        RaiseUnreadableTemplate(QStringLiteral("to nie jest obiekt JSON"));
    ParseJSON(document.object());
}

// Takes nothing from the object. A descendant that does not override this accepts every object
// without filling anything.
void TCustomHTMLTemplate::ParseJSON(const QJsonObject &) {}

// ---- THTMLTemplate

void THTMLTemplate::InitPropertyArrays()
{
    // The lengths come from the closing entries of the index enums, so a new index placed before
    // them gets its slot here.
    SafeSetPropertyArrayLength(diptInteger, intCount);
    SafeSetPropertyArrayLength(diptString, strCount);
    SafeSetPropertyArrayLength(diptBoolean, boolCount);
}

void THTMLTemplate::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBHTMLTemplate>(this));
}

void THTMLTemplate::InitPropertyValues()
{
    // The kind's number and name are set as a pair, and Clear calls this again, so a blank
    // template is an e-mail under both.
    SetKind(KindEMail);
    SetKindName(QStringLiteral("e-mail"));
}

void THTMLTemplate::Clear()
{
    TCustomHTMLTemplate::Clear();
    SetId(0);
    // The defaults come last, so whatever the base clearing does to the properties, a cleared item
    // is an e-mail again.
    InitPropertyValues();
}

std::unique_ptr<THTMLTemplate> THTMLTemplate::FromJSON(const QString &aText)
{
    std::unique_ptr<THTMLTemplate> item = Create<THTMLTemplate>();
    item->ParseJSON(aText);
    return item;
}

void THTMLTemplate::ParseJSON(const QJsonObject &aObject)
{
    // The three arrays and the strings are checked before the first setter, so a failure there
    // leaves the item as it was. The integers are checked as they are stored: an unreadable kind
    // raises when the id is already set.
    const QJsonArray ints = TemplateArray(aObject, "Ints", 2);
    const QJsonArray strs = TemplateArray(aObject, "Strs", 3);
    const QJsonArray dates = TemplateArray(aObject, "Dates", 2);
    for (qsizetype i = 0; i < 3; ++i)
        if (!strs.at(i).isString())
            RaiseUnreadableTemplate(QStringLiteral("Strs"));
    SetId(TemplateInteger(ints.at(0)));
    SetKind(TemplateInteger(ints.at(1)));
    SetName(strs.at(0).toString());
    SetKindName(strs.at(1).toString());
    SetContent(strs.at(2).toString());
    SetCreated(TemplateDate(dates.at(0)));
    SetModified(TemplateDate(dates.at(1)));
    const QJsonArray bools = aObject.value(QLatin1String("Bools")).toArray();
    // Only a literal false in the first place lifts the protection. An empty array, a value that
    // is no array and an element that is no boolean all fall back to true.
    SetDeleteNotAllowed(aObject.contains(QLatin1String("Bools")) ? bools.at(0).toBool(true) : true);
}

QJsonObject THTMLTemplate::AsJSONObject(bool aWithContent) const
{
    // Content left out still travels as an empty string, because ParseJSON demands three strings
    // and reads them by position.
    return QJsonObject{
        {QStringLiteral("Ints"), QJsonArray{Id(), Kind()}},
        {QStringLiteral("Strs"), QJsonArray{Name(), KindName(), aWithContent ? Content() : QString()}},
        {QStringLiteral("Dates"), QJsonArray{Created().Value(), Modified().Value()}},
        {QStringLiteral("Bools"), QJsonArray{DeleteNotAllowed()}},
    };
}

QJsonObject THTMLTemplate::ContentAsJSONObject() const
{
    return QJsonObject{{QStringLiteral("Id"), Id()}, {QStringLiteral("Content"), Content()}};
}

bool THTMLTemplate::GetContent()
{
    return TDBHTMLTemplate::GetContent(*this);
}

bool THTMLTemplate::ReadFromDatabase(int Id)
{
    return RequireDBActions().ReadFromDatabase(this, Id);
}

bool THTMLTemplate::WriteToDatabase()
{
    return RequireDBActions().WriteToDatabase(this);
}

bool THTMLTemplate::WriteToDatabaseFromJSON(const QJsonObject &AObj)
{
    try {
        // A separate item is parsed and written, so this one keeps its values and does not receive
        // the id the server answers. A standard exception from parsing or writing becomes false.
        std::unique_ptr<THTMLTemplate> written = Create<THTMLTemplate>();
        written->ParseJSON(AObj);
        return written->WriteToDatabase();
    } catch (const std::exception &) {
        return false;
    }
}

bool THTMLTemplate::DeleteFromDatabase(int Id, TdmMain *dmMain)
{
    return TDBHTMLTemplate::DeleteTemplate(Id, dmMain ? dmMain : this->dmMain());
}

bool THTMLTemplate::CanDeleteFromDatabase(TObject *ASource)
{
    const auto *rows = dynamic_cast<const TClientDataSet *>(ASource);
    // A null source, a source of another type and a dataset without the field all end as a null
    // pointer here, which answers false.
    const TField *protectedField = rows ? rows->FindField(QStringLiteral("DeleteNotAllowed")) : nullptr;
    return protectedField && !protectedField->AsBoolean();
}

void THTMLTemplate::Filters(TFilterList *AFilter, TdmMain *dmMain)
{
    RequireDBActions().Filters(AFilter, dmMain ? dmMain : this->dmMain());
}

bool THTMLTemplate::UserInsert(const TVariantArray &AParams, int ATop, int ALeft)
{
    // Without this the new template would start with the id and texts of the one held before.
    Clear();
    return TCustomHTMLTemplate::UserInsert(AParams, ATop, ALeft);
}

// ---- THTMLTemplateList

void THTMLTemplateList::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBHTMLTemplateList>(this));
}

void THTMLTemplateList::Clear()
{
    TCustomHTMLTemplate::Clear();
    FItems.clear();
}

void THTMLTemplateList::ParseJSON(const QJsonObject &aObject)
{
    // Emptied before any check, so a list that cannot be read leaves no items of the previous one
    // behind.
    FItems.clear();
    const QJsonValue items = aObject.value(QLatin1String("Items"));
    if (!items.isArray())
        RaiseUnreadableTemplate(QStringLiteral("Items"));
    // Entries gather here and move to FItems only after the last one parsed: one bad entry among
    // ten means none is kept.
    std::vector<std::unique_ptr<THTMLTemplate>> read;
    for (const QJsonValue &value : items.toArray()) {
        if (!value.isObject())
            RaiseUnreadableTemplate(QStringLiteral("Items"));
        std::unique_ptr<THTMLTemplate> item = Create<THTMLTemplate>();
        item->ParseJSON(value.toObject());
        read.push_back(std::move(item));
    }
    FItems = std::move(read);
}

QJsonObject THTMLTemplateList::AsJSONObject(bool aWithContent) const
{
    QJsonArray items;
    for (const auto &item : FItems)
        items.append(item->AsJSONObject(aWithContent));
    return QJsonObject{{QStringLiteral("Items"), items}};
}

bool THTMLTemplateList::ReadFromDatabase(const QString &aJSONParams)
{
    return TDBHTMLTemplateList::ReadList(*this, aJSONParams);
}

// Kinds 1, 1, 2, 1 with both permissions give three groups, because only neighbours are joined;
// without the SMS permission the two e-mail groups remain. The groups hold plain pointers into
// FItems, valid until the list is cleared, parsed again or destroyed.
QList<THTMLTemplateGroup> THTMLTemplateList::SendingGroups(bool aCanSendEMail, bool aCanSendSMS) const
{
    QList<THTMLTemplateGroup> groups;
    bool inGroup = false;
    std::optional<int> previousKind;
    for (const auto &item : FItems) {
        // The empty optional makes the first item open a run whatever its kind. The decision
        // stored in inGroup then holds for the whole run.
        if (!previousKind || *previousKind != item->Kind()) {
            previousKind = item->Kind();
            inGroup = (item->Kind() == THTMLTemplate::KindEMail && aCanSendEMail) ||
                      (item->Kind() == THTMLTemplate::KindSMS && aCanSendSMS);
            if (inGroup)
                groups.append({item->KindName(), {}});
        }
        if (inGroup)
            groups.last().Templates.append(item.get());
    }
    return groups;
}

void RegisterHTMLTemplateClasses()
{
    RegisterClass(TCustomHTMLTemplate::StaticClass());
    RegisterClass(THTMLTemplate::StaticClass());
    RegisterClass(THTMLTemplateList::StaticClass());
}
