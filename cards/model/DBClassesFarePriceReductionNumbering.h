#pragma once

#include "core/objects/AutoDBTransActions.h"

#include "platform/datetime/DateTime.h"

class TDatabaseItemList;

// A numbering row's persistence (table "FarePriceReductionNumbering", prefix "TCK"): the rows are
// read as a list; they travel to the server only inside their numbering's save.
class TDBFarePriceReductionNumberActions : public TAutoDBTransActions
{
public:
    explicit TDBFarePriceReductionNumberActions(TObject *AOwner)
        : TAutoDBTransActions(AOwner, QStringLiteral("TCK"), QStringLiteral("FarePriceReductionNumbering"))
    {
    }
    QString ClassName() const override { return QStringLiteral("TDBFarePriceReductionNumberActions"); }

    // Empties aList, opens "TCK_FarePriceReductionNumbering_List" with "@date=<yyyy-mm-dd>" (empty
    // for a date of 0) CR LF "@ActiveSale=<order type>" into the general data set 1 (the error is
    // shown) and appends one row per record in the server's order, each copied column by column.
    // False when the list cannot be opened. The data set is closed afterwards.
    [[nodiscard]] bool ReadListFromDatabase(TDatabaseItemList *aList, TDateTime aDate, int aOrderType);
};

// A numbering's persistence: read by its date and order type, saved through the REST method
// "SetReductionNumbering" as one body with all its rows.
class TDBFarePriceReductionNumberingActions : public TAutoDBTransActions
{
public:
    explicit TDBFarePriceReductionNumberingActions(TObject *AOwner) : TAutoDBTransActions(AOwner, QString(), QString())
    {
    }
    QString ClassName() const override { return QStringLiteral("TDBFarePriceReductionNumberingActions"); }

    using TAutoDBTransActions::ReadFromDatabase;
    // The rows of the owner's date and order type (the id is ignored); organised after a read that
    // succeeded, and unchanged.
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
    using TAutoDBTransActions::WriteToDatabase;
    // Nothing is sent for an unchanged numbering (True). Otherwise the numbering goes to the server
    // as the current user; the server's answer decides.
    [[nodiscard]] bool WriteToDatabase(TObject *aOwner) override;
    // Clears the numbering's deleted and changed marks, then writes the rows one by one through
    // their own write (stopping at the first failure).
    [[nodiscard]] bool WriteToDatabase(TObject *aOwner, int &ResultIndex, const QString &Guid) override;
    [[nodiscard]] bool WriteSubItemsToDatabase(TObject *AOwner, int &ResultIndex, const QString &Guid) override;
};
