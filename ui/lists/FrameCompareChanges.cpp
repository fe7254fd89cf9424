/*
 * Lists the differences between two versions of a record in a three-column tree, one row per
 * changed field. The record delivers them as encoded strings, and StringFieldCompare splits each
 * into the field, new value and old value. Each comparison starts from an empty tree.
 */
#include "ui/lists/FrameCompareChanges.h"

#include "core/objects/BasicClasses.h"
#include "platform/strings/StringList.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

TframeCompareChanges::TframeCompareChanges(QWidget *aParent) : TframeBaseEditor(aParent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tvChanges = new QTreeWidget(this);
    tvChanges->setObjectName(QStringLiteral("tvChanges"));
    tvChanges->setRootIsDecorated(false);
    tvChanges->setHeaderLabels(
        {QStringLiteral("Pole"), QStringLiteral("Nowa wartość"), QStringLiteral("Stara wartość")});
    tvChanges->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(tvChanges);
}

TframeCompareChanges::~TframeCompareChanges() = default;

void TframeCompareChanges::CompareItems(TDatabaseItem &aItem, int aPriorId)
{
    Clear();
    const std::unique_ptr<TStringList> changes = aItem.Compare(aPriorId);
    // No change list leaves the tree empty, because the rows of the previous comparison are
    // already gone.
    if (!changes)
        return;
    for (int i = 0; i < changes->Count(); ++i) {
        QString field;
        QString newValue;
        QString oldValue;
        TDatabaseItem::StringFieldCompare(changes->Strings(i), field, newValue, oldValue);
        // The tree given as parent owns the item, and clear() deletes it.
        new QTreeWidgetItem(tvChanges, {field, newValue, oldValue});
    }
}

int TframeCompareChanges::ChangeCount() const
{
    return tvChanges->topLevelItemCount();
}

void TframeCompareChanges::Clear()
{
    tvChanges->clear();
}
