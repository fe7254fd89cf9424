#pragma once

#include "core/objects/DBTransActions.h"

// The person's persistence: read by id from the server's person objects.
class TDBPersonActions : public TDBTransActions
{
public:
    explicit TDBPersonActions(TObject *AOwner)
        : TDBTransActions(AOwner, QStringLiteral("PLAN"), QStringLiteral("Person"))
    {
    }

    QString ClassName() const override { return QStringLiteral("TDBPersonActions"); }

    using TDBTransActions::ReadFromDatabase;
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
};
