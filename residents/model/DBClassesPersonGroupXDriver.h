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

    // The membership from the current row: ID, Driver_ID, PersonGroup_ID, CREATED, MODIFIED;
    // unchanged after.
    static void ReadFromDataSet(TPersonGroupXDriver &aMembership, const TClientDataSet &aDataset);
};
