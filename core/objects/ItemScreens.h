#pragma once

// The screens of a data item by its class name: the editor, the insert, the properties and the
// history windows that UserEdit, UserInsert, UserShowProperty and UserShowHistory open when the
// item's persistence has none of its own. The screen registry of the user interface fills this
// table from each domain's registration; a class without an entry falls back to its nearest
// registered ancestor. Beside them, the notices an item's operation shows by name (a new user's
// password). What is registered lives in a seam: what a test registers is gone after it.
#include "platform/variant/Variant.h"

#include <QString>

#include <functional>

class TDatabaseItem;

enum class TItemScreen
{
    Edit,
    Insert,
    ShowProperty,
    ShowHistory,
};

// Opens aScreen over aItem placed at ATop / ALeft (negative: centred on that side); True when
// the user confirmed it (the properties and history windows answer False).
using TItemScreens =
    std::function<bool(TItemScreen aScreen, TDatabaseItem &aItem, int ATop, int ALeft, const TVariantArray &AParams)>;

// A later registration of a class name replaces the earlier one; an empty one removes it.
void RegisterItemScreens(const QString &aClassName, TItemScreens aScreens);
// The screens of aItem's class or of its nearest ancestor that has some; empty when none has.
TItemScreens FindItemScreens(const TDatabaseItem &aItem);

// A text an item's operation shows the user (a new user's password), by the notice's name.
using TItemNotice = std::function<void(const QString &aText)>;
// A later registration of a name replaces the earlier one; an empty one removes it.
void RegisterItemNotice(const QString &aName, TItemNotice aNotice);
// Shows aText through the notice registered as aName; without one, as an information message.
void ShowItemNotice(const QString &aName, const QString &aText);
