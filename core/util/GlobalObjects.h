#pragma once

#include <QString>

#include <vector>

// The current item id of each list view, recorded by the browse frame after every cursor move.
struct TGlobalDatabaseItemRec
{
    QString Localization; // the identifying text of the list view
    QString ClassName;    // the class of its items
    int ID = 0;           // the id of its current item
};
using TGlobalDatabaseItemList = std::vector<TGlobalDatabaseItemRec>;

// The process-wide registry, in insertion order.
const TGlobalDatabaseItemList &GlobalDatabaseItemList();
// Sets the ID of the record with both texts equal (case-sensitive); appends one when none.
void SetGlobalDatabaseItem(const QString &ALocalization, const QString &AClassName, int AID);
// The first such record's position.
bool FindGlobalDatabaseItem(const QString &ALocalization, const QString &AClassName, int &AIndex);
void AddGlobalDatabaseItem(const QString &ALocalization, const QString &AClassName, int AID);
void ClearGlobalDatabaseItems();
