// Object JSON of data items: the writer, the reader FromJsonStr and JSONPrepare.
#include "core/objects/BasicClasses.h"

#include "core/objects/DBActions.h"
#include "core/objects/DatabaseItemList.h"
#include "core/util/JSONFieldReader.h"
#include "core/util/JSONObjectWriter.h"
#include "platform/exceptions/Exceptions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <optional>

namespace {

// Whole amounts go out as integers, so that they stay exact at any size; others as the number
// the platform's marshaller writes for a Currency.
void AppendCurrencyJson(QByteArray &aOut, Currency aValue)
{
    // Raw() counts in units of 1/Scale, so a remainder of 0 means a whole amount, negative ones
    // included. With a Scale of 10000, raw 120000 would go out as the integer 12, while raw 125000
    // would take the other branch as 12.5.
    if (aValue.Raw() % Currency::Scale == 0)
        AppendJSONInteger(aOut, aValue.Raw() / Currency::Scale);
    else
        AppendJSONNumber(aOut, aValue.ToDouble());
}

// A Variant travels as its text; nothing (Unassigned, Null) as null. An object reference held in
// a Variant is never written: its address means nothing to the server.
void AppendVariantJson(QByteArray &aOut, const Variant &aValue)
{
    switch (aValue.VarType()) {
    case TVarType::Unassigned:
    case TVarType::Null:
    case TVarType::Object:
    case TVarType::Array:
        AppendJSONNull(aOut);
        return;
    default:
        // Each remaining type goes out as a JSON string, so the type itself does not survive the
        // trip: an integer 5 is written as "5", and VariantFromJson gives back the text 5.
        AppendJSONString(aOut, VarToStr(aValue));
    }
}

// Each call of Next() starts one element, and aAppend must then write exactly one value for it.
// The loop also serves std::vector<bool>, because a const reference can bind to the bool it
// yields; filling such a vector is what needs code of its own in ReadJsonFields.
template <class V, class F> void AppendArrayJson(QByteArray &aOut, const std::vector<V> &aValues, F aAppend)
{
    TJSONArrayWriter array(aOut);
    for (const V &value : aValues)
        aAppend(array.Next(), value);
    array.Finish();
}

// A Variant array element is read back as its text.
Variant VariantFromJson(const TJSONFieldReader &aReader, const QJsonValue &aValue, const QString &aWhat)
{
    switch (aValue.type()) {
    case QJsonValue::Null:
        return Variant();
    case QJsonValue::String:
        return Variant(aValue.toString());
    case QJsonValue::Bool:
        return Variant(aValue.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
    case QJsonValue::Double: {
        qint64 whole = 0;
        // Whole numbers are tried first so that they become plain digits: 12 gives "12", while 0.5
        // falls through to the shortest text that reads back as the same double.
        if (JsonToInt64(aValue, whole))
            return Variant(QString::number(whole));
        return Variant(QString::number(aValue.toDouble(), 'g', QLocale::FloatingPointShortest));
    }
    default:
        // Arrays, objects and a missing value end here. BadValue has to raise, as there is no
        // Variant to return on this path.
        aReader.BadValue(aWhat);
    }
}

// Names one element for an error message: key fFloatProperties and index 3 give
// "fFloatProperties[3]".
QString ElementName(const QString &aKey, qsizetype aIndex)
{
    return QStringLiteral("%1[%2]").arg(aKey).arg(aIndex);
}

// aConvert of aValue; the element's name (aKey[aIndex]) is only spelt out for the message of a
// value it refuses, by converting once more under that name.
template <class F> auto ConvertElement(F aConvert, const QJsonValue &aValue, const QString &aKey, qsizetype aIndex)
{
    try {
        // The first try passes the bare key, so a long array of good values costs no string
        // formatting per element.
        return aConvert(aValue, aKey);
    } catch (const EConvertError &) {
        // Expected to raise again, now with the element's name in the message. The throw below it
        // passes on the first exception should this second conversion succeed.
        aConvert(aValue, ElementName(aKey, aIndex));
        throw;
    }
}

// The value under aKey, looked up once, when it is to be read: always when every key must be
// there (undefined for a missing key); when what the JSON lacks keeps the item's values, only when
// the key is there and not null.
std::optional<QJsonValue> ValueToRead(const QJsonObject &aJson, const QString &aKey, bool aKeepMissing)
{
    const auto it = aJson.constFind(aKey);
    // The two modes part here: nullopt tells the caller to leave its target alone, while Undefined
    // tells it that a required key is missing. Callers must test for both.
    if (it == aJson.constEnd())
        return aKeepMissing ? std::nullopt : std::optional<QJsonValue>(QJsonValue::Undefined);
    // Null counts as absent only when values are kept. In the strict mode a null is handed on, and
    // the converter decides about it.
    if (aKeepMissing && it->isNull())
        return std::nullopt;
    // Made once, in the answer itself: no value of its own to be moved in.
    return std::optional<QJsonValue>(std::in_place, it.value());
}

// The array under aKey, or nothing when it is not to be read (ValueToRead); a missing array that
// must be there raises.
std::optional<QJsonArray> ArrayToRead(const TJSONFieldReader &aReader, const QString &aKey, qsizetype aLength,
                                      bool aKeepMissing)
{
    const std::optional<QJsonValue> value = ValueToRead(aReader.Json(), aKey, aKeepMissing);
    if (!value)
        return std::nullopt;
    // Reached only in the strict mode, since ValueToRead answers nullopt for a missing key when
    // values are kept.
    if (value->isUndefined())
        return aReader.Array(aKey, aLength);
    // A length of 0 is passed when values are kept, because an array shorter than the target is
    // acceptable there; the strict mode passes the target's full length.
    return aReader.ToArray(*value, aKey, aKeepMissing ? 0 : aLength);
}

// Fills aTarget element by element from the array under aKey, over aTarget's own length; when
// what the JSON lacks is kept, over the elements the array has, the rest of aTarget kept.
template <class V, class F>
void ReadArray(const TJSONFieldReader &aReader, const QString &aKey, std::vector<V> &aTarget, bool aKeepMissing,
               F aConvert)
{
    const std::optional<QJsonArray> array =
        ArrayToRead(aReader, aKey, static_cast<qsizetype>(aTarget.size()), aKeepMissing);
    if (!array)
        return;
    // The target is never resized. When values are kept, a target of 10 and an array of 3 give a
    // count of 3 and leave elements 3 to 9 alone; with an array of 12 the count is 10 and the last
    // two elements are ignored.
    const qsizetype count = std::min(static_cast<qsizetype>(aTarget.size()), array->size());
    for (qsizetype k = 0; k < count; ++k)
        aTarget[static_cast<size_t>(k)] = ConvertElement(aConvert, array->at(k), aKey, k);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TBasicPersistent

QJsonObject TBasicPersistent::ToJsonObject(const TJSONPrepareOptions &aPrepare) const
{
    // Goes through the text and parses it again, so the object has the same members and number
    // formats as the text, at the price of a full write and parse.
    return QJsonDocument::fromJson(ToJsonText(aPrepare)).object();
}

QString TBasicPersistent::ToJsonStr(const TJSONPrepareOptions &aPrepare) const
{
    return QString::fromUtf8(ToJsonText(aPrepare));
}

QByteArray TBasicPersistent::ToJsonText(const TJSONPrepareOptions &aPrepare) const
{
    QByteArray text;
    // Only saves early reallocations; the buffer still grows when an item with its sub-items needs
    // more.
    text.reserve(2048);
    AppendJsonText(text, aPrepare);
    return text;
}

// Appends to the caller's buffer instead of returning a text, which lets a whole graph of nested
// items be written into one buffer without copying each level. Finish() must come after the last
// member.
void TBasicPersistent::AppendJsonText(QByteArray &aOut, const TJSONPrepareOptions &aPrepare) const
{
    TJSONObjectWriter json(aOut);
    WriteJsonFields(json, aPrepare);
    json.Finish();
}

void TBasicPersistent::AppendJsonText(QByteArray &aOut, const TJSONPrepareOptions &aPrepare,
                                      const std::function<void(TJSONObjectWriter &)> &aMore) const
{
    TJSONObjectWriter json(aOut);
    WriteJsonFields(json, aPrepare);
    // The extra members follow the item's own, inside the same object, so they stand outside the
    // key order kept by WriteJsonFields. aMore is called without a test and must hold a function.
    aMore(json);
    json.Finish();
}

// The base has no members to add, so a class that does not redefine this writes an empty object.
void TBasicPersistent::WriteJsonFields(TJSONObjectWriter &, const TJSONPrepareOptions &) const {}

// ---------------------------------------------------------------------------------------------
// TDatabaseItem: writer

void TDatabaseItem::WriteJsonFields(TJSONObjectWriter &aJson, const TJSONPrepareOptions &aPrepare) const
{
    // The members go out in key order, as the readers on the other side have always seen them.
    aJson.Integer("FCreated", FCreated.ToUnixMSec());
    // Members that hold pointers or handlers keep their key but go out as null, here and below, so
    // the set of keys is the same for every item.
    aJson.Null("FDBActions");
    aJson.Integer("FId", FId);
    aJson.Integer("FMasterId", FMasterId);
    aJson.Integer("FModified", FModified.ToUnixMSec());
    aJson.String("FObjectName", FObjectName);
    aJson.Null("FOnNotifyDestroy");
    // Sets travel as an integer of member bits; ReadJsonFields masks that integer before turning
    // it back into a set.
    aJson.Integer("FReadParams", static_cast<qint64>(FReadParams.ToInt()));
    aJson.Integer("FWriteParams", static_cast<qint64>(FWriteParams.ToInt()));
    AppendArrayJson(aJson.Member("fBooleanProperties"), fBooleanProperties,
                    [](QByteArray &aOut, bool v) { AppendJSONBool(aOut, v); });
    AppendArrayJson(aJson.Member("fByteProperties"), fByteProperties,
                    [](QByteArray &aOut, quint8 v) { AppendJSONInteger(aOut, v); });
    aJson.String("fChangeDescription", fChangeDescription);
    aJson.Bool("fChanged", fChanged);
    AppendArrayJson(aJson.Member("fCurrencyProperties"), fCurrencyProperties, AppendCurrencyJson);
    aJson.Integer("fCurrentUser_ID", fCurrentUser_ID);
    aJson.Null("fData");

    // Sub-items nest with the same preparation, as JSONPrepare recurses into them.
    {
        // Runs parallel to fDatabaseItemProperties: element k tells whether slot k owns its item.
        // Both arrays are left empty under the same option, so they cannot get out of step, and
        // this gives what JSONPrepare would leave after FreeDatabaseItems() has cleared the slots.
        TJSONArrayWriter free(aJson.Member("fDatabaseItemFree"));
        if (!aPrepare.FreeDatabaseItems)
            for (const TSubItemSlot &slot : fDatabaseItemProperties)
                AppendJSONBool(free.Next(), slot.Owned);
        free.Finish();
    }
    {
        TJSONArrayWriter subItems(aJson.Member("fDatabaseItemProperties"));
        if (!aPrepare.FreeDatabaseItems) {
            for (const TSubItemSlot &slot : fDatabaseItemProperties) {
                QByteArray &out = subItems.Next();
                // An empty slot is written as null to hold its place: slots A, empty, B give [A,
                // null, B], so B stays at index 2. The id tree, in contrast, leaves absent
                // sub-items out.
                if (slot.Item)
                    slot.Item->AppendJsonText(out, aPrepare);
                else
                    AppendJSONNull(out);
            }
        }
        subItems.Finish();
    }
    AppendArrayJson(aJson.Member("fDateTimeProperties"), fDateTimeProperties,
                    [](QByteArray &aOut, TDateTime v) { AppendJSONInteger(aOut, v.ToUnixMSec()); });
    aJson.Bool("fDoLog", fDoLog);
    aJson.Integer("fFlags", fFlags);
    AppendArrayJson(aJson.Member("fFloatProperties"), fFloatProperties,
                    [](QByteArray &aOut, double v) { AppendJSONNumber(aOut, v); });
    AppendArrayJson(aJson.Member("fInt64Properties"), fInt64Properties,
                    [](QByteArray &aOut, qint64 v) { AppendJSONInteger(aOut, v); });
    AppendArrayJson(aJson.Member("fIntegerProperties"), fIntegerProperties,
                    [](QByteArray &aOut, int v) { AppendJSONInteger(aOut, v); });
    aJson.Bool("fMemoryRead", fMemoryRead);
    aJson.Null("fMessages");
    // Written as null whatever ClearOwner says. The options ClearDmMain and FreeDbActions likewise
    // make no difference to this writer, because fdmMain and FDBActions are always null in the
    // text.
    aJson.Null("fOwner");
    {
        TJSONArrayWriter persistents(aJson.Member("fPersistentProperties"));
        // With FreePersistent the array is empty rather than full of nulls, matching
        // FreePersistent(), which removes the slots themselves.
        if (!aPrepare.FreePersistent) {
            for (const TPersistentSlot &slot : fPersistentProperties) {
                QByteArray &out = persistents.Next();
                // Persistents get default options, not the caller's; JSONPrepare does not descend
                // into them either.
                if (slot.Item)
                    slot.Item->AppendJsonText(out, {});
                else
                    AppendJSONNull(out);
            }
        }
        persistents.Finish();
    }
    aJson.Integer("fProtectIntPropertyIndex", fProtectIntPropertyIndex);
    aJson.Integer("fState", static_cast<qint64>(fState.ToInt()));
    AppendArrayJson(aJson.Member("fStringLengths"), fStringLengths,
                    [](QByteArray &aOut, int v) { AppendJSONInteger(aOut, v); });
    AppendArrayJson(aJson.Member("fStringProperties"), fStringProperties,
                    [](QByteArray &aOut, const QString &v) { AppendJSONString(aOut, v); });
    {
        TJSONArrayWriter lists(aJson.Member("fTObjectListProperties"));
        for (const TListSlot &slot : fTObjectListProperties) {
            QByteArray &out = lists.Next();
            // FreeList gives one null per slot and keeps the array's length, because FreeList()
            // drops the lists but leaves the slots. With two slots the result is [null, null], not
            // [].
            if (!slot.List || aPrepare.FreeList) {
                AppendJSONNull(out);
                continue;
            }
            TJSONArrayWriter items(out);
            // Items marked for deletion are written too, with fToDelete telling them apart,
            // whereas GetObjectIdList skips them. The caller's options end here: list items are
            // written with default ones.
            for (const TDatabaseItem *item : *slot.List) {
                QByteArray &itemOut = items.Next();
                if (item)
                    item->AppendJsonText(itemOut, {});
                else
                    AppendJSONNull(itemOut);
            }
            items.Finish();
        }
        lists.Finish();
    }
    aJson.Integer("fTag", fTag);
    aJson.Bool("fToDelete", fToDelete);
    AppendArrayJson(aJson.Member("fVariantProperties"), fVariantProperties, AppendVariantJson);
    // Last because the order is by character code, where capitals come before small letters:
    // "fVariantProperties" precedes "fdmMain", and the keys starting with F precede those starting
    // with f. A new member has to be put at its place in that order.
    aJson.Null("fdmMain");
}

// ---------------------------------------------------------------------------------------------
// TDatabaseItem: reader

void TDatabaseItem::FromJsonStr(const QString &str)
{
    FromJsonObject(ParseJsonObjectText(str, ClassName()));
}

void TDatabaseItem::FromJsonObject(const QJsonObject &aJson)
{
    // Strict reading: a scalar whose key is missing is reset to its default, and a missing array
    // raises.
    ReadJsonFields(aJson, false);
}

void TDatabaseItem::ReadJsonKeeping(const QJsonObject &aJson)
{
    // Reading for partial JSON: whatever is missing or null leaves the item's present value as it
    // is.
    ReadJsonFields(aJson, true);
}

// Reads the item's own scalars and value arrays only; sub-items, persistents and object lists in
// the JSON are not looked at. Values go straight into the fields, past the setters, so
// PropertyChanging is not called and fChanged ends up as the JSON has it. The fields are filled
// one after another, so a value that raises leaves the earlier ones already replaced.
void TDatabaseItem::ReadJsonFields(const QJsonObject &aJson, bool aKeepMissing)
{
    const TJSONFieldReader r(aJson, ClassName());
    // A key the reply leaves out reads as aDefault.
    const auto scalar = [&](const QString &aKey, auto &aTarget, auto aDefault, auto aConvert) {
        // Three outcomes: no value leaves aTarget alone, Undefined stores aDefault, and anything
        // else is converted. With FId missing, the strict mode stores 0 and the keeping mode
        // leaves the old id.
        if (const std::optional<QJsonValue> value = ValueToRead(aJson, aKey, aKeepMissing))
            aTarget = value->isUndefined() ? aDefault : aConvert(*value, aKey);
    };
    const auto integer = [&r](const QJsonValue &v, const QString &w) { return r.ToInteger(v, w); };
    const auto boolean = [&r](const QJsonValue &v, const QString &w) { return r.ToBoolean(v, w); };
    const auto string = [&r](const QJsonValue &v, const QString &w) { return r.ToString(v, w); };
    const auto dateTime = [&r](const QJsonValue &v, const QString &w) { return r.ToDateTime(v, w); };
    // Sets keep only the bits of their members.
    const auto set = [&r](auto aFromInt, quint32 aMask) {
        // aFromInt and aMask are copied because the returned lambda outlives this call's
        // parameters; r lives until the end of the method, so a reference to it is enough.
        return [&r, aFromInt, aMask](const QJsonValue &v, const QString &w) {
            return aFromInt(static_cast<quint32>(r.ToInt64(v, w)) & aMask);
        };
    };
    scalar(QStringLiteral("FId"), FId, 0, integer);
    scalar(QStringLiteral("FMasterId"), FMasterId, 0, integer);
    scalar(QStringLiteral("fTag"), fTag, 0, integer);
    scalar(QStringLiteral("FObjectName"), FObjectName, QString(), string);
    scalar(QStringLiteral("FCreated"), FCreated, TDateTime(), dateTime);
    scalar(QStringLiteral("FModified"), FModified, TDateTime(), dateTime);
    scalar(QStringLiteral("fToDelete"), fToDelete, false, boolean);
    scalar(QStringLiteral("fChanged"), fChanged, false, boolean);
    scalar(QStringLiteral("fFlags"), fFlags, 0, integer);
    // The mask 0x7 keeps the three lowest bits: 9 (binary 1001) is read as 1. A member added to
    // the set beyond those bits would be dropped here until the mask is widened; the same holds
    // for the two masks below.
    scalar(QStringLiteral("fState"), fState, TDatabaseItemState::FromInt(0), set(TDatabaseItemState::FromInt, 0x7));
    scalar(QStringLiteral("FReadParams"), FReadParams, TReadParams::FromInt(0), set(TReadParams::FromInt, 0x7));
    scalar(QStringLiteral("FWriteParams"), FWriteParams, TWriteParams::FromInt(0), set(TWriteParams::FromInt, 0x3FF));
    scalar(QStringLiteral("fCurrentUser_ID"), fCurrentUser_ID, 0, integer);
    scalar(QStringLiteral("fChangeDescription"), fChangeDescription, QString(), string);
    scalar(QStringLiteral("fProtectIntPropertyIndex"), fProtectIntPropertyIndex, 0, integer);
    // "fData" is deliberately not read: a number from the server must never become an address.

    const bool keep = aKeepMissing;
    ReadArray(r, QStringLiteral("fByteProperties"), fByteProperties, keep, [&r](const QJsonValue &v, const QString &w) {
        const int value = r.ToInteger(v, w);
        // Checked before the cast, which would otherwise wrap: 256 would silently become 0.
        // BadValue has to raise to keep such a value from reaching the cast.
        if (value < 0 || value > 255)
            r.BadValue(w);
        return static_cast<quint8>(value);
    });
    ReadArray(r, QStringLiteral("fInt64Properties"), fInt64Properties, keep,
              [&r](const QJsonValue &v, const QString &w) { return r.ToInt64(v, w); });
    ReadArray(r, QStringLiteral("fCurrencyProperties"), fCurrencyProperties, keep,
              [&r](const QJsonValue &v, const QString &w) { return r.ToCurrency(v, w); });
    ReadArray(r, QStringLiteral("fFloatProperties"), fFloatProperties, keep,
              [&r](const QJsonValue &v, const QString &w) { return r.ToDouble(v, w); });
    ReadArray(r, QStringLiteral("fVariantProperties"), fVariantProperties, keep,
              [&r](const QJsonValue &v, const QString &w) { return VariantFromJson(r, v, w); });
    ReadArray(r, QStringLiteral("fDateTimeProperties"), fDateTimeProperties, keep,
              [&r](const QJsonValue &v, const QString &w) { return r.ToDateTime(v, w); });
    ReadArray(r, QStringLiteral("fIntegerProperties"), fIntegerProperties, keep,
              [&r](const QJsonValue &v, const QString &w) { return r.ToInteger(v, w); });
    {
        // std::vector<bool> hands out proxies, so it is filled here rather than through ReadArray.
        const QString key = QStringLiteral("fBooleanProperties");
        const std::optional<QJsonArray> array =
            ArrayToRead(r, key, static_cast<qsizetype>(fBooleanProperties.size()), keep);
        if (array) {
            // The same bounds as in ReadArray: elements beyond either length are not touched.
            const qsizetype count = std::min(static_cast<qsizetype>(fBooleanProperties.size()), array->size());
            const auto toBoolean = [&r](const QJsonValue &v, const QString &w) { return r.ToBoolean(v, w); };
            for (qsizetype k = 0; k < count; ++k)
                fBooleanProperties[static_cast<size_t>(k)] = ConvertElement(toBoolean, array->at(k), key, k);
        }
    }
    // Strings are stored at full length; the cut to fStringLengths belongs to SetStringProperty
    // and is not applied here.
    ReadArray(r, QStringLiteral("fStringProperties"), fStringProperties, keep,
              [&r](const QJsonValue &v, const QString &w) { return r.ToString(v, w); });
    ReadArray(r, QStringLiteral("fStringLengths"), fStringLengths, keep,
              [&r](const QJsonValue &v, const QString &w) { return r.ToInteger(v, w); });
}

// ---------------------------------------------------------------------------------------------
// TDatabaseItem: preparation before marshalling

void TDatabaseItem::JSONPrepare(bool aFreeDatabaseItems, bool aFreePersistent, bool aClearDmMain, bool aFreeDbActions,
                                bool aFreeList, bool aClearOwner)
{
    // The options are filled by position, so the order of these arguments must follow the order of
    // the fields in TJSONPrepareOptions.
    JSONPrepare(
        TJSONPrepareOptions{aFreeDatabaseItems, aFreePersistent, aClearDmMain, aFreeDbActions, aFreeList, aClearOwner});
}

// Changes the item itself, unlike the writer, which applies the same options to the text and
// leaves the item intact. Call it only on an item whose freed parts are no longer needed.
void TDatabaseItem::JSONPrepare(const TJSONPrepareOptions &aPrepare)
{
    // Kept aside and put back at the end, so that preparing an item neither marks it as changed
    // nor loses an earlier mark, whatever the steps between do to the flag.
    const bool changed = fChanged;
    if (aPrepare.FreeDatabaseItems)
        FreeDatabaseItems();
    if (aPrepare.FreePersistent)
        FreePersistent();
    if (aPrepare.ClearDmMain)
        ClearDmMain();
    if (aPrepare.FreeDbActions)
        FreeDBActions();
    if (aPrepare.FreeList)
        FreeList();
    if (aPrepare.ClearOwner)
        fOwner = nullptr;
    // The handler and the messages are dropped on each call, whatever the options say.
    FOnNotifyDestroy = nullptr;
    fMessages.reset();
    // Does nothing after FreeDatabaseItems(), which has emptied the array. Otherwise each sub-item
    // present, shared ones included, is prepared with the same options.
    for (const TSubItemSlot &slot : fDatabaseItemProperties)
        if (slot.Item)
            slot.Item->JSONPrepare(aPrepare);
    fChanged = changed;
}
