#pragma once

#include "core/objects/DBTransActions.h"

class TPerson;

// The person's persistence (schema prefix "PLAN", base table "Driver"): the whole person read and
// written through the person REST client, and deleted. Every call is made as the current user with
// a client of its own.
class TDBPerson : public TDBTransActions
{
public:
    explicit TDBPerson(TObject *AOwner) : TDBTransActions(AOwner, QStringLiteral("PLAN"), QStringLiteral("Driver")) {}

    QString ClassName() const override { return QStringLiteral("TDBPerson"); }

    using TDBTransActions::ReadFromDatabase;
    // The person with its lists (the owner's ReadParams go to the client and are reset after).
    // False, with the person left as it was, when a person with an id > 0 could not be read or the
    // server has none: "Błąd podczas pobierania danych z serwera!" is shown.
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
    using TDBTransActions::WriteToDatabase;
    // An unchanged person sends nothing (True). Otherwise every list item's Tag becomes its
    // position, the current user is recorded, the envelope is sent and the answer's id tree is
    // written back (a resident's card assignments then name the person). False after a failed save.
    [[nodiscard]] bool WriteToDatabase(TObject *aOwner) override;
    using TDBTransActions::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(TObject *AOwner, int id, TdmMain *dmMain) override;
    [[nodiscard]] bool DeleteFromDatabase(int id, const QString &Guid, TdmMain *dmMain) override;

    // "DelObject/Person.TPerson/<id>": True when the server confirms.
    static bool DeletePerson(int id, TdmMain *dmMain);
};
