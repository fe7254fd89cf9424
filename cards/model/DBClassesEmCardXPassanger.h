#pragma once

#include "core/objects/DBTransActions.h"
#include "platform/datetime/DateTime.h"

class TClientDataSet;
class TEmCardXPassanger;

// The assignment's persistence (table "EmCardXPassanger", prefix "SLS"): the record read through
// the assignment REST client and written through "SetEmCardXPassanger", and the readers of the
// data set rows the person's read fetches.
class TDBEmCardXPassangerActions : public TDBTransActions
{
public:
    explicit TDBEmCardXPassangerActions(TObject *AOwner)
        : TDBTransActions(AOwner, QStringLiteral("SLS"), QStringLiteral("EmCardXPassanger"))
    {
    }
    QString ClassName() const override { return QStringLiteral("TDBEmCardXPassangerActions"); }

    using TDBTransActions::ReadFromDatabase;
    // AOwner cleared, then the stored assignment (with the card its JSON carries) assigned to it;
    // an assignment the server does not return raises.
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
    using TDBTransActions::WriteToDatabase;
    // "SetEmCardXPassanger"; an answer other than "{}" is the saved record's id tree, applied to
    // the record and its card: True. "{}": False, nothing changed.
    [[nodiscard]] bool WriteToDatabase(TObject *aOwner) override;

    // The assignment from the current row (its columns of the same names; EMCardProgram_Id 0 when
    // the row has none); unchanged after; True.
    static bool ReadFromDataSet(TEmCardXPassanger &aObj, const TClientDataSet &aDataset);
    // The same, then its card from the row's "EmCard_*" columns that are present.
    static bool ReadFromDataSetWithCard(TEmCardXPassanger &aObj, const TClientDataSet &aDataset);
    // Declared for the ticket programme: no effect, and 0.
    static void UpdateFirstTicket(TdmMain *AdmMain, quint32 ACardNumber, TDateTime aSaleDate,
                                  const QString &aTicketNumberBM);
    static int IDFromCardNumber(TdmMain *AdmMain, quint32 ACardNumber);
};
