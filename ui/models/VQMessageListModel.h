#pragma once

#include "ui/models/VQMessages.h"

#include <QAbstractListModel>
#include <QIcon>

#include <functional>
#include <vector>

// The rows of an editor window's message list: one column "Komunikat", the message as the text
// and the image of its type as the decoration. The model owns its messages.
class TVQMessageListModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY(TVQMessageListModel)

public:
    using TIconOfType = std::function<QIcon(TVQMessageType)>;

    explicit TVQMessageListModel(TIconOfType aIconOfType, QObject *aParent = nullptr);

    int rowCount(const QModelIndex &aParent = QModelIndex()) const override;
    QVariant data(const QModelIndex &aIndex, int aRole = Qt::DisplayRole) const override;
    QVariant headerData(int aSection, Qt::Orientation aOrientation, int aRole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &aIndex) const override;

    // Appends, or inserts before row aIndex (clamped to the list); answers the row.
    int Add(TVQMessage aMessage);
    int Insert(int aIndex, TVQMessage aMessage);
    int Count() const { return static_cast<int>(FMessages.size()); }
    int Count(TVQMessageType aType) const;
    const TVQMessage &Message(int aRow) const { return FMessages.at(static_cast<size_t>(aRow)); }
    // Removes every message whose Data is aData.
    void Remove(const void *aData);
    void Clear();

private:
    TIconOfType FIconOfType;
    std::vector<TVQMessage> FMessages;
};
