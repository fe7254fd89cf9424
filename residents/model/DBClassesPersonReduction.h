#pragma once

#include "core/objects/AutoDBTransActions.h"

class TClientDataSet;
class TPersonReduction;

// The entitlements' persistence (table "DriverFarePriceReduction", prefix "PLAN"): no reader or
// writer of its own; the person's read fills entitlements from its data set.
class TDBPersonReduction : public TAutoDBTransActions
{
public:
    explicit TDBPersonReduction(TObject *AOwner)
        : TAutoDBTransActions(AOwner, QStringLiteral("PLAN"), QStringLiteral("DriverFarePriceReduction"))
    {
    }

    QString ClassName() const override { return QStringLiteral("TDBPersonReduction"); }

    // The entitlement from the current row (ID, Driver_ID, FarePriceReduction_ID, the four dates,
    // Description, ReductionName, GroupName, CREATED, MODIFIED; CardOrder when present). The card
    // symbol is the row's DocumentDescription without surrounding blanks, for a company reduction
    // (groups 5, 6, 7, 11) valid today; empty otherwise. Unchanged after; True.
    static bool ReadFromDataSet(TPersonReduction &aReduction, const TClientDataSet &aDataset);
};
