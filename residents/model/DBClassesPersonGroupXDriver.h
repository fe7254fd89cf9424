#pragma once

#include "core/objects/DBTransActions.h"

class TClientDataSet;
class TPersonGroupXDriver;

// The memberships' persistence (table "PersonGroupXDriver", prefix "PLAN").
class TDBPersonGroupXDriver : public TDBTransActions
{
public:
    explicit TDBPersonGroupXDriver(TObject *AOwner)
        : TDBTransActions(AOwner, QStringLiteral("PLAN"), QStringLiteral("PersonGroupXDriver"))
    {
    }

    QString ClassName() const override { return QStringLiteral("TDBPersonGroupXDriver"); }

    // "DelPersonGroupXDriver" (the Guid is not sent).
    using TDBTransActions::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(int id, const QString &Guid, TdmMain *dmMain) override;
    // Clears the membership, then "GetObject": True also for an empty answer.
    using TDBTransActions::ReadFromDatabase;
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
    // Unchanged: True, nothing sent. Else "SetPersonGroupXDriver". A membership is saved with its
    // person ("SetPerson"); its transactional write stays the base's, which sends nothing.
    using TDBTransActions::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase(TObject *AOwner) override;

    // The membership from the current row: ID, Driver_ID, PersonGroup_ID, CREATED, MODIFIED;
    // unchanged after.
    static void ReadFromDataSet(TPersonGroupXDriver &aMembership, const TClientDataSet &aDataset);
};
