#pragma once

#include "core/objects/AutoDBTransActions.h"

// Reads LPC parameter records through the process-wide parameter cache and writes them with the
// REST client of the records, as the current user.
class TDBLPCParameterActions : public TAutoDBTransActions
{
public:
    using TAutoDBTransActions::TAutoDBTransActions;

    QString ClassName() const override { return QStringLiteral("TDBLPCParameterActions"); }

    using TAutoDBTransActions::ReadFromDatabase;
    // Clears the record and fills it from the cache, else from the server (caching what the server
    // returned). A record the server does not have leaves the owner empty. True for a record owner;
    // a server call that failed raises EServerCallFailed and leaves the cache as it was.
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
    using TAutoDBTransActions::WriteToDatabase;
    // Saves the record; an id above 0 in the answer becomes the record's id and gives true,
    // anything else leaves the id and gives false. The cache is not touched.
    [[nodiscard]] bool WriteToDatabase(TObject *aOwner) override;
};
