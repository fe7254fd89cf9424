/*
 * Keeps an editor's messages in a vector and shows them as a flat, one-column list. Rows and
 * vector positions are the same numbers, so data reads a message straight by its row. Each change
 * to the vector is announced to the views through the begin and end calls around it.
 */
#include "ui/models/VQMessageListModel.h"

#include <algorithm>

TVQMessageListModel::TVQMessageListModel(TIconOfType aIconOfType, QObject *aParent)
    : QAbstractListModel(aParent), FIconOfType(std::move(aIconOfType))
{
}

int TVQMessageListModel::rowCount(const QModelIndex &aParent) const
{
    return aParent.isValid() ? 0 : Count();
}

QVariant TVQMessageListModel::data(const QModelIndex &aIndex, int aRole) const
{
    // Message uses a bounds-checked at that throws, so an index that is invalid, out of range or
    // from another model is turned away first.
    if (!checkIndex(aIndex, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const TVQMessage &message = Message(aIndex.row());
    switch (aRole) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return message.Message;
    case Qt::DecorationRole:
        return FIconOfType ? QVariant(FIconOfType(message.MessageType)) : QVariant();
    default:
        return QVariant();
    }
}

QVariant TVQMessageListModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    if (aSection == 0 && aOrientation == Qt::Horizontal && aRole == Qt::DisplayRole)
        return QStringLiteral("Komunikat");
    return QVariant();
}

Qt::ItemFlags TVQMessageListModel::flags(const QModelIndex &aIndex) const
{
    if (!aIndex.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

int TVQMessageListModel::Add(TVQMessage aMessage)
{
    return Insert(Count(), std::move(aMessage));
}

int TVQMessageListModel::Insert(int aIndex, TVQMessage aMessage)
{
    // An index outside the list is moved to its nearest end: with 3 messages, 99 inserts at row 3
    // and -1 at row 0.
    const int row = std::clamp(aIndex, 0, Count());
    beginInsertRows(QModelIndex(), row, row);
    FMessages.insert(FMessages.begin() + row, std::move(aMessage));
    endInsertRows();
    return row;
}

int TVQMessageListModel::Count(TVQMessageType aType) const
{
    return static_cast<int>(std::count_if(FMessages.begin(), FMessages.end(),
                                          [aType](const TVQMessage &m) { return m.MessageType == aType; }));
}

void TVQMessageListModel::Remove(const void *aData)
{
    // From the end, one row at a time, so that every removal is announced with its own row.
    for (int row = Count() - 1; row >= 0; --row) {
        // Tags are compared as pointers, so a null aData removes the messages left without a tag.
        // Going from the end keeps the rows still to be checked in place: with matches at 1 and 3,
        // removing 3 does not move 1.
        if (Message(row).Data != aData)
            continue;
        beginRemoveRows(QModelIndex(), row, row);
        FMessages.erase(FMessages.begin() + row);
        endRemoveRows();
    }
}

void TVQMessageListModel::Clear()
{
    // An empty list is left without a reset, which would make views drop their selection and
    // scroll state for nothing.
    if (FMessages.empty())
        return;
    beginResetModel();
    FMessages.clear();
    endResetModel();
}
