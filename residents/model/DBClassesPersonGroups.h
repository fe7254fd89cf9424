#pragma once

// The persistence of the resident groups and their types (PersonGroups.h): each read, save and
// delete is a named method of the server; no schema, no table. Not the driver group's actions
// (PersonGroup.h), which share a class name: code that sees both names them by namespace.
#include "core/objects/DBTransActions.h"

#include <QStringList>

#include <memory>

class TClientDataSet;
class TFilterList;

namespace DBClassesPersonGroups {

// The parameter texts of a list page: "@search=", "@countonly=", "@rowfrom=", "@rowto=",
// "@sortby=", "@filter=", each followed by its value (0 and empty values sent empty).
QStringList PageParams(const QString &aSearch, int aRowFrom, int aRowTo, const QString &aSortBy,
                       const QString &aFilter);

class TDBPersonGroupType : public TDBTransActions
{
public:
    explicit TDBPersonGroupType(TObject *AOwner) : TDBTransActions(AOwner) {}
    QString ClassName() const override { return QStringLiteral("TDBPersonGroupType"); }

    using TDBTransActions::DeleteFromDatabase;
    using TDBTransActions::ReadFromDatabase;
    using TDBTransActions::WriteToDatabase;
    // Clears the item, then "GetObject": True also for an empty answer.
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
    // Unchanged: True, nothing sent. Else "SetPersonGroupType": the server's ids go into the item.
    [[nodiscard]] bool WriteToDatabase(TObject *AOwner) override;

    // "DelPersonGroupType": True when the server removed it.
    [[nodiscard]] static bool DeleteFromDatabase(int aId, TdmMain *dmMain);
    // The server's "CanDeletePersonGroupType" for the id of ASource (a data set's "ID", or an item
    // of the class); False when the server does not answer.
    [[nodiscard]] static bool CanDeleteFromDatabase(TObject *ASource, TdmMain *dmMain);
    // "PersonGroupTypeCount": the types whose name holds aSearch; 0 after a failure.
    [[nodiscard]] static int Count(TdmMain *dmMain, const QString &aSearch);
};

class TDBPersonGroup : public TDBTransActions
{
public:
    explicit TDBPersonGroup(TObject *AOwner) : TDBTransActions(AOwner) {}
    QString ClassName() const override { return QStringLiteral("TDBPersonGroup"); }

    using TDBTransActions::DeleteFromDatabase;
    using TDBTransActions::ReadFromDatabase;
    using TDBTransActions::WriteToDatabase;
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
    [[nodiscard]] bool WriteToDatabase(TObject *AOwner) override;

    [[nodiscard]] static bool DeleteFromDatabase(int aId, TdmMain *dmMain);
    [[nodiscard]] static bool CanDeleteFromDatabase(TObject *ASource, TdmMain *dmMain);
    // "PersonGroupCount": the groups of the search text and the filter tree's expression.
    [[nodiscard]] static int Count(TdmMain *dmMain, const QString &aSearch, const QString &aFilter);
    // The filter tree: "wszystkie", below it "Typ Grupy" (Id 4), below that one entry per type
    // ("GroupType_ID=<id>"), in the server's order.
    static void FillFilters(TFilterList *AFilter, TdmMain *dmMain);
};

} // namespace DBClassesPersonGroups
