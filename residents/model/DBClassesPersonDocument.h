#pragma once

#include "core/objects/DBTransActions.h"

class TClientDataSet;
class TPersonDocument;

// The documents' persistence (server table "DriverDocument", prefix "PLAN"): documents have no
// write or delete of their own; the person's read fills them from its data set.
class TDBPersonDocument : public TDBTransActions
{
public:
    explicit TDBPersonDocument(TObject *AOwner)
        : TDBTransActions(AOwner, QStringLiteral("PLAN"), QStringLiteral("DriverDocument"))
    {
    }

    QString ClassName() const override { return QStringLiteral("TDBPersonDocument"); }

    using TDBTransActions::ReadFromDatabase;
    // Clears AOwner and fills it with the document the server answers (an empty one when the read
    // fails); True.
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;

    // The document from the current row: ID, Driver_ID, DriverDocumentActionType_ID, Date,
    // ValidTo, Description, DocumentNumber, CREATED, MODIFIED and ColGUID (required), State and
    // RegForm when the row has them. Neither the action type nor the attachments; unchanged after.
    static void ReadFromDataSet(TPersonDocument &aDocument, const TClientDataSet &aDataset);
};
