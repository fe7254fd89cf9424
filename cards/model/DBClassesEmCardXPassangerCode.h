#pragma once

#include "core/objects/AutoDBTransActions.h"

// The barcode pool's persistence (table "EmCardXPassangerCode", prefix "SLS").
class TDBEmCardXPassangerCodeActions : public TAutoDBTransActions
{
public:
    explicit TDBEmCardXPassangerCodeActions(TObject *AOwner)
        : TAutoDBTransActions(AOwner, QStringLiteral("SLS"), QStringLiteral("EmCardXPassangerCode"))
    {
    }
    QString ClassName() const override { return QStringLiteral("TDBEmCardXPassangerCodeActions"); }

    // Stored function "SLS_EmCardXPassangerCode_FunctionGetFreeCount" as the current user; an
    // answer that is no integer counts as 0. A server failure propagates.
    static int ReadFreeBarcodeCount(TdmMain *dmMain);
    // "SLS_EmCardXPassangerCode_GETONE" into the general data set 1: a first row whose "ID" is
    // above 0 fills aOwner (True). No row, an id of 0 or less, or any failure: False with aOwner
    // unchanged. The data set is closed afterwards.
    [[nodiscard]] bool ReadFreeBarcode(TObject *aOwner);
    using TAutoDBTransActions::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase(TObject *aOwner) override;
    // Clears aOwner and assigns into it the code the server holds under that id (an empty one
    // when it holds none); True.
    using TAutoDBTransActions::ReadFromDatabase;
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
};
