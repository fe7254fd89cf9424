#pragma once

#include "core/objects/DBTransActions.h"

class TStringList;
class TdmMain;

// The persistence of roads: the object read, written and deleted through the generic object
// methods, the road dictionaries and the count of the road list. The user-interface operations
// keep the base refusal: there is no road editor.
class TDBRoadActions : public TDBTransActions
{
public:
    explicit TDBRoadActions(TObject *AOwner) : TDBTransActions(AOwner, QStringLiteral("TT"), QStringLiteral("Road")) {}
    QString ClassName() const override { return QStringLiteral("TDBRoadActions"); }

    using TDBTransActions::DeleteFromDatabase;
    using TDBTransActions::ReadFromDatabase;
    using TDBTransActions::WriteToDatabase;
    // The server's answer; False on any failure.
    [[nodiscard]] bool DeleteFromDatabase(TObject *AOwner, int id, TdmMain *dmMain) override;
    // The item cleared, then filled from the server; True also when the server has none.
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
    // True when the server stored it; its id then becomes the item's.
    [[nodiscard]] bool WriteToDatabase(TObject *AOwner) override;
    [[nodiscard]] bool WriteToDatabase(TObject *AOwner, int &ResultIndex, const QString &Guid) override;

    // "_brak" (id 0), then "NAME - DESCRIPTION" per category; empty when the server refuses.
    static void RoadCategories(TStringList &AStrings, TdmMain *dmMain);
    // "NAME - DESCRIPTION" per type.
    static void RoadTypes(TStringList &AStrings, TdmMain *dmMain);
    static int IdFromNo(const QString &aNo, TdmMain *admMain);
    // The roads the search finds ("_COUNT" of the road list); 0 when it cannot be read.
    static int Count(TdmMain *dmMain, const QString &aSearch, const QString &aFilter);
};

class TDBRoadPointActions : public TDBTransActions
{
public:
    explicit TDBRoadPointActions(TObject *AOwner)
        : TDBTransActions(AOwner, QStringLiteral("TT"), QStringLiteral("RoadPoint"))
    {
    }
    QString ClassName() const override { return QStringLiteral("TDBRoadPointActions"); }

    using TDBTransActions::DeleteFromDatabase;
    using TDBTransActions::ReadFromDatabase;
    using TDBTransActions::WriteToDatabase;
    [[nodiscard]] bool DeleteFromDatabase(TObject *AOwner, int id, TdmMain *dmMain) override;
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
    [[nodiscard]] bool WriteToDatabase(TObject *AOwner) override;
    [[nodiscard]] bool WriteToDatabase(TObject *AOwner, int &ResultIndex, const QString &Guid) override;

    static void RoadPointTypes(TStringList &AStrings, TdmMain *dmMain, bool AAll);
};
