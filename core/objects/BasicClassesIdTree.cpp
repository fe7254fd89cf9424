// The id tree with which the server returns the ids of a saved item graph, and the change list.
#include "core/objects/BasicClasses.h"

#include "core/objects/DatabaseItemList.h"
#include "core/util/JSONFieldReader.h"

#include <QJsonArray>
#include <QJsonObject>

#include <limits>

namespace {

bool IsEmptyTree(const QJsonValue &aValue)
{
    return !aValue.isObject() || aValue.toObject().isEmpty();
}

bool TreeTagIs(const QJsonObject &aTree, int aTag)
{
    qint64 tag = 0;
    return JsonToInt64(aTree.value(QStringLiteral("Tag")), tag) && tag == aTag;
}

} // namespace

QJsonObject TDatabaseItem::GetObjectIdList() const
{
    QJsonObject tree;
    if (FId <= 0)
        return tree;
    tree.insert(QStringLiteral("Tag"), fTag);
    tree.insert(QStringLiteral("id"), FId);
    QJsonArray items;
    for (const TSubItemSlot &slot : fDatabaseItemProperties)
        if (slot.Item && !slot.Item->Deleted())
            items.append(slot.Item->GetObjectIdList());
    tree.insert(QStringLiteral("Items"), items);
    QJsonArray lists;
    for (const TListSlot &slot : fTObjectListProperties) {
        if (!slot.List)
            continue;
        QJsonArray list;
        for (const TDatabaseItem *item : *slot.List)
            if (item && !item->Deleted())
                list.append(item->GetObjectIdList());
        lists.append(list);
    }
    tree.insert(QStringLiteral("Lists"), lists);
    return tree;
}

void TDatabaseItem::SetObjectIdFromList(const QString &StringObject)
{
    ApplyObjectIdTree(ParseJsonObjectText(StringObject, ClassName()));
}

void TDatabaseItem::ApplyObjectIdTree(const QJsonObject &aTree)
{
    if (fToDelete || !TreeTagIs(aTree, fTag))
        return;
    qint64 id = 0;
    if (FId < 1 && JsonToInt64(aTree.value(QStringLiteral("id")), id) && id >= std::numeric_limits<int>::min() &&
        id <= std::numeric_limits<int>::max())
        SetId(static_cast<int>(id));

    // The writer left out absent and deleted sub-items, so the answer is walked the same way:
    // element k belongs to the k-th sub-item that is present and not deleted.
    const QJsonArray items = aTree.value(QStringLiteral("Items")).toArray();
    qsizetype k = 0;
    for (const TSubItemSlot &slot : fDatabaseItemProperties) {
        if (k >= items.size())
            break;
        if (!slot.Item || slot.Item->Deleted())
            continue;
        const QJsonValue element = items.at(k++);
        if (!IsEmptyTree(element))
            slot.Item->ApplyObjectIdTree(element.toObject());
    }

    // The n-th present list answers to element n; its items match their answers by Tag.
    const QJsonArray lists = aTree.value(QStringLiteral("Lists")).toArray();
    qsizetype n = 0;
    for (const TListSlot &slot : fTObjectListProperties) {
        if (!slot.List)
            continue;
        if (n >= lists.size())
            break;
        const QJsonArray answers = lists.at(n++).toArray();
        if (answers.isEmpty())
            continue;
        int i = 0;
        while (i < slot.List->Count()) {
            TDatabaseItem *item = slot.List->Items(i);
            if (!item) {
                ++i;
                continue;
            }
            if (item->Deleted()) {
                slot.List->Delete(i);
                continue;
            }
            for (const QJsonValue &answer : answers)
                if (!IsEmptyTree(answer) && TreeTagIs(answer.toObject(), item->fTag))
                    item->ApplyObjectIdTree(answer.toObject());
            ++i;
        }
    }
}

void TDatabaseItem::StringFieldCompare(const QString &aString, QString &aFieldName, QString &aNewValue,
                                       QString &aOldValue)
{
    // Empty parts keep their place: "Name;;Kowalski" has an empty new value and the old value
    // Kowalski, not the new value Kowalski.
    const QStringList parts = aString.split(QLatin1Char(';'));
    aFieldName = parts.value(0);
    aNewValue = parts.value(1);
    aOldValue = parts.value(2);
}
