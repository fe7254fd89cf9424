#pragma once

// What the generic lists and the object history know of a domain's class, registered by the
// domain together with the class: looked up by class name along the item's ancestors. What is
// registered lives in a seam: what a test registers is gone after it.
#include <QString>

#include <optional>

class TDatabaseItem;

struct TItemTraits
{
    // A row a list page shows as "Deleted" cannot be deleted again.
    bool DeletedRowsRefuseDelete = false;
    // Editing from a list page keeps a version of the record where the program keeps history.
    bool VersionOnEdit = false;
    // The data module's data set that holds the item's versions, read with the item's id; empty
    // for none.
    QString HistoryDataSet = {};
    // When the item refuses its delete from a browse frame: the warning box shown first (empty for
    // none), and whether the frame drops its line "Rekord nie może zostać usunięty!" again at once
    // and reads the list anew (the item's own refusal has told the user enough).
    QString RefusedDeleteWarning = {};
    bool RefusedDeleteHidesMessage = false;
    // A tree browse frame over the item's list neither reads it again nor opens an item's
    // properties (the report definitions).
    bool TreeListIsFixed = false;
};

// A later registration of a class name replaces the earlier one.
void RegisterItemTraits(const QString &aClassName, const TItemTraits &aTraits);
// The traits of aItem's class or of its nearest ancestor that has some; nothing when none has.
std::optional<TItemTraits> FindItemTraits(const TDatabaseItem &aItem);
