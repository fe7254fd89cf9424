#pragma once

#include "core/objects/AutoDBTransActions.h"

class TClientDataSet;

// The persistence of server sessions: the list, one session, and ending a session.
class TDBHTTPSession : public TAutoDBTransActions
{
public:
    using TAutoDBTransActions::TAutoDBTransActions;

    QString ClassName() const override { return QStringLiteral("TDBHTTPSession"); }

    // GET "Sessions" into the data set; on any failure the error message and the data set closed.
    static void OpenDataset(TClientDataSet *aDataset);
    using TAutoDBTransActions::ReadFromDatabase;
    // GET "Session/<id>" into AOwner; false when the server has no such session or no answer.
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int aId) override;
    using TAutoDBTransActions::DeleteFromDatabase;
    // Ends session id with a CloseSession request that carries that session; the program's own
    // session is refused with a message, one that cannot be read is not ended (false, silent),
    // and a CloseSession the server did not take answers false.
    // The process-wide session is never replaced, so no other request runs as the other user.
    [[nodiscard]] bool DeleteFromDatabase(TObject *AOwner, int id, TdmMain *dmMain) override;
};

// The information shown when the user tries to end the program's own session.
inline const QString OwnSessionMessage = QStringLiteral("Nie można zakończyć własnej aktywnej sesji!");
