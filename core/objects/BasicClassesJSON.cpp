// Object JSON of data items: the writer, the reader FromJsonStr and JSONPrepare.
#include "core/objects/BasicClasses.h"

#include "core/objects/DBActions.h"
#include "core/objects/DatabaseItemList.h"
#include "core/util/JSONFieldReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace {

QJsonValue DateTimeToJson(TDateTime aValue)
{
    return QJsonValue(aValue.ToUnixMSec());
}

// Whole amounts go out as integers, so that they stay exact at any size; others as the number
// the platform's marshaller writes for a Currency.
QJsonValue CurrencyToJson(Currency aValue)
{
    if (aValue.Raw() % Currency::Scale == 0)
        return QJsonValue(aValue.Raw() / Currency::Scale);
    return QJsonValue(aValue.ToDouble());
}

// A Variant travels as its text; nothing (Unassigned, Null) as null. An object reference held in
// a Variant is never written: its address means nothing to the server.
QJsonValue VariantToJson(const Variant &aValue)
{
    switch (aValue.VarType()) {
    case TVarType::Unassigned:
    case TVarType::Null:
    case TVarType::Object:
    case TVarType::Array:
        return QJsonValue(QJsonValue::Null);
    default:
        return QJsonValue(VarToStr(aValue));
    }
}

template <class V, class F> QJsonArray ArrayToJson(const std::vector<V> &aValues, F aConvert)
{
    QJsonArray array;
    for (const V &value : aValues)
        array.append(aConvert(value));
    return array;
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
        if (JsonToInt64(aValue, whole))
            return Variant(QString::number(whole));
        return Variant(QString::number(aValue.toDouble(), 'g', QLocale::FloatingPointShortest));
    }
    default:
        aReader.BadValue(aWhat);
    }
}

QString ElementName(const QString &aKey, qsizetype aIndex)
{
    return QStringLiteral("%1[%2]").arg(aKey).arg(aIndex);
}

// Fills aTarget element by element from the array under aKey, over aTarget's own length.
template <class V, class F>
void ReadArray(const TJSONFieldReader &aReader, const QString &aKey, std::vector<V> &aTarget, F aConvert)
{
    const QJsonArray array = aReader.Array(aKey, static_cast<qsizetype>(aTarget.size()));
    for (size_t i = 0; i < aTarget.size(); ++i) {
        const qsizetype k = static_cast<qsizetype>(i);
        aTarget[i] = aConvert(array.at(k), ElementName(aKey, k));
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TBasicPersistent

QJsonObject TBasicPersistent::ToJsonObject(const TJSONPrepareOptions &aPrepare) const
{
    QJsonObject json;
    WriteJsonFields(json, aPrepare);
    return json;
}

QString TBasicPersistent::ToJsonStr(const TJSONPrepareOptions &aPrepare) const
{
    return QString::fromUtf8(QJsonDocument(ToJsonObject(aPrepare)).toJson(QJsonDocument::Compact));
}

void TBasicPersistent::WriteJsonFields(QJsonObject &, const TJSONPrepareOptions &) const {}

// ---------------------------------------------------------------------------------------------
// TDatabaseItem: writer

void TDatabaseItem::WriteJsonFields(QJsonObject &aJson, const TJSONPrepareOptions &aPrepare) const
{
    const QJsonValue null(QJsonValue::Null);
    aJson.insert(QStringLiteral("fMemoryRead"), fMemoryRead);
    aJson.insert(QStringLiteral("FId"), FId);
    aJson.insert(QStringLiteral("FMasterId"), FMasterId);
    aJson.insert(QStringLiteral("FObjectName"), FObjectName);
    aJson.insert(QStringLiteral("FCreated"), DateTimeToJson(FCreated));
    aJson.insert(QStringLiteral("FModified"), DateTimeToJson(FModified));
    aJson.insert(QStringLiteral("FDBActions"), null);
    aJson.insert(QStringLiteral("fToDelete"), fToDelete);
    aJson.insert(QStringLiteral("fChanged"), fChanged);
    aJson.insert(QStringLiteral("fFlags"), fFlags);
    aJson.insert(QStringLiteral("fState"), static_cast<qint64>(fState.ToInt()));
    aJson.insert(QStringLiteral("fTag"), fTag);
    aJson.insert(QStringLiteral("fDoLog"), fDoLog);
    aJson.insert(QStringLiteral("FOnNotifyDestroy"), null);
    aJson.insert(QStringLiteral("fdmMain"), null);
    aJson.insert(QStringLiteral("fMessages"), null);
    aJson.insert(QStringLiteral("fByteProperties"),
                 ArrayToJson(fByteProperties, [](quint8 v) { return QJsonValue(static_cast<int>(v)); }));
    aJson.insert(QStringLiteral("fInt64Properties"),
                 ArrayToJson(fInt64Properties, [](qint64 v) { return QJsonValue(v); }));
    aJson.insert(QStringLiteral("fCurrencyProperties"), ArrayToJson(fCurrencyProperties, CurrencyToJson));
    aJson.insert(QStringLiteral("fFloatProperties"),
                 ArrayToJson(fFloatProperties, [](double v) { return QJsonValue(v); }));
    aJson.insert(QStringLiteral("fCurrentUser_ID"), fCurrentUser_ID);
    aJson.insert(QStringLiteral("fChangeDescription"), fChangeDescription);
    aJson.insert(QStringLiteral("fVariantProperties"), ArrayToJson(fVariantProperties, VariantToJson));

    // Sub-items nest with the same preparation, as JSONPrepare recurses into them.
    QJsonArray subItems;
    QJsonArray subItemsFree;
    if (!aPrepare.FreeDatabaseItems) {
        for (const TSubItemSlot &slot : fDatabaseItemProperties) {
            subItems.append(slot.Item ? QJsonValue(slot.Item->ToJsonObject(aPrepare)) : null);
            subItemsFree.append(slot.Owned);
        }
    }
    aJson.insert(QStringLiteral("fDatabaseItemProperties"), subItems);
    aJson.insert(QStringLiteral("fDatabaseItemFree"), subItemsFree);

    QJsonArray persistents;
    if (!aPrepare.FreePersistent)
        for (const TPersistentSlot &slot : fPersistentProperties)
            persistents.append(slot.Item ? QJsonValue(slot.Item->ToJsonObject()) : null);
    aJson.insert(QStringLiteral("fPersistentProperties"), persistents);

    QJsonArray lists;
    for (const TListSlot &slot : fTObjectListProperties) {
        if (!slot.List || aPrepare.FreeList) {
            lists.append(null);
            continue;
        }
        QJsonArray items;
        for (const TDatabaseItem *item : *slot.List)
            items.append(item ? QJsonValue(item->ToJsonObject()) : null);
        lists.append(items);
    }
    aJson.insert(QStringLiteral("fTObjectListProperties"), lists);

    aJson.insert(QStringLiteral("FReadParams"), static_cast<qint64>(FReadParams.ToInt()));
    aJson.insert(QStringLiteral("FWriteParams"), static_cast<qint64>(FWriteParams.ToInt()));
    aJson.insert(QStringLiteral("fProtectIntPropertyIndex"), fProtectIntPropertyIndex);
    aJson.insert(QStringLiteral("fData"), null);
    aJson.insert(QStringLiteral("fOwner"), null);
    aJson.insert(QStringLiteral("fDateTimeProperties"), ArrayToJson(fDateTimeProperties, DateTimeToJson));
    aJson.insert(QStringLiteral("fIntegerProperties"),
                 ArrayToJson(fIntegerProperties, [](int v) { return QJsonValue(v); }));
    aJson.insert(QStringLiteral("fBooleanProperties"),
                 ArrayToJson(fBooleanProperties, [](bool v) { return QJsonValue(v); }));
    aJson.insert(QStringLiteral("fStringProperties"),
                 ArrayToJson(fStringProperties, [](const QString &v) { return QJsonValue(v); }));
    aJson.insert(QStringLiteral("fStringLengths"), ArrayToJson(fStringLengths, [](int v) { return QJsonValue(v); }));
}

// ---------------------------------------------------------------------------------------------
// TDatabaseItem: reader

void TDatabaseItem::FromJsonStr(const QString &str)
{
    FromJsonObject(ParseJsonObjectText(str, ClassName()));
}

void TDatabaseItem::FromJsonObject(const QJsonObject &aJson)
{
    const TJSONFieldReader r(aJson, ClassName());
    FId = r.Integer(QStringLiteral("FId"));
    FMasterId = r.Integer(QStringLiteral("FMasterId"));
    fTag = r.Integer(QStringLiteral("fTag"));
    FObjectName = r.String(QStringLiteral("FObjectName"));
    FCreated = r.DateTime(QStringLiteral("FCreated"));
    FModified = r.DateTime(QStringLiteral("FModified"));
    fToDelete = r.Boolean(QStringLiteral("fToDelete"));
    fChanged = r.Boolean(QStringLiteral("fChanged"));
    fFlags = r.Integer(QStringLiteral("fFlags"));
    // Sets keep only the bits of their members.
    fState = TDatabaseItemState::FromInt(static_cast<quint32>(r.Int64(QStringLiteral("fState")) & 0x7));
    FReadParams = TReadParams::FromInt(static_cast<quint32>(r.Int64(QStringLiteral("FReadParams")) & 0x7));
    FWriteParams = TWriteParams::FromInt(static_cast<quint32>(r.Int64(QStringLiteral("FWriteParams")) & 0x3FF));
    fCurrentUser_ID = r.Integer(QStringLiteral("fCurrentUser_ID"));
    fChangeDescription = r.String(QStringLiteral("fChangeDescription"));
    fProtectIntPropertyIndex = r.Integer(QStringLiteral("fProtectIntPropertyIndex"));
    // "fData" is deliberately not read: a number from the server must never become an address.

    ReadArray(r, QStringLiteral("fByteProperties"), fByteProperties, [&r](const QJsonValue &v, const QString &w) {
        const int value = r.ToInteger(v, w);
        if (value < 0 || value > 255)
            r.BadValue(w);
        return static_cast<quint8>(value);
    });
    ReadArray(r, QStringLiteral("fInt64Properties"), fInt64Properties,
              [&r](const QJsonValue &v, const QString &w) { return r.ToInt64(v, w); });
    ReadArray(r, QStringLiteral("fCurrencyProperties"), fCurrencyProperties,
              [&r](const QJsonValue &v, const QString &w) { return r.ToCurrency(v, w); });
    ReadArray(r, QStringLiteral("fFloatProperties"), fFloatProperties,
              [&r](const QJsonValue &v, const QString &w) { return r.ToDouble(v, w); });
    ReadArray(r, QStringLiteral("fVariantProperties"), fVariantProperties,
              [&r](const QJsonValue &v, const QString &w) { return VariantFromJson(r, v, w); });
    ReadArray(r, QStringLiteral("fDateTimeProperties"), fDateTimeProperties,
              [&r](const QJsonValue &v, const QString &w) { return r.ToDateTime(v, w); });
    ReadArray(r, QStringLiteral("fIntegerProperties"), fIntegerProperties,
              [&r](const QJsonValue &v, const QString &w) { return r.ToInteger(v, w); });
    {
        // std::vector<bool> hands out proxies, so it is filled here rather than through ReadArray.
        const QString key = QStringLiteral("fBooleanProperties");
        const QJsonArray array = r.Array(key, static_cast<qsizetype>(fBooleanProperties.size()));
        for (size_t i = 0; i < fBooleanProperties.size(); ++i) {
            const qsizetype k = static_cast<qsizetype>(i);
            fBooleanProperties[i] = r.ToBoolean(array.at(k), ElementName(key, k));
        }
    }
    ReadArray(r, QStringLiteral("fStringProperties"), fStringProperties,
              [&r](const QJsonValue &v, const QString &w) { return r.ToString(v, w); });
    ReadArray(r, QStringLiteral("fStringLengths"), fStringLengths,
              [&r](const QJsonValue &v, const QString &w) { return r.ToInteger(v, w); });
}

// ---------------------------------------------------------------------------------------------
// TDatabaseItem: preparation before marshalling

void TDatabaseItem::JSONPrepare(bool aFreeDatabaseItems, bool aFreePersistent, bool aClearDmMain, bool aFreeDbActions,
                                bool aFreeList, bool aClearOwner)
{
    JSONPrepare(
        TJSONPrepareOptions{aFreeDatabaseItems, aFreePersistent, aClearDmMain, aFreeDbActions, aFreeList, aClearOwner});
}

void TDatabaseItem::JSONPrepare(const TJSONPrepareOptions &aPrepare)
{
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
    FOnNotifyDestroy = nullptr;
    fMessages.reset();
    for (const TSubItemSlot &slot : fDatabaseItemProperties)
        if (slot.Item)
            slot.Item->JSONPrepare(aPrepare);
    fChanged = changed;
}
