#pragma once

#include "core/objects/DBActions.h"

// Actions of an entity stored in a server table: the schema prefix ("PLAN", "ADMIN", "LPC",
// "MAT" ...) and the base table name from which the entity's server names are formed.
class TDBTransActions : public TDBActions
{
public:
    TDBTransActions() = default;
    explicit TDBTransActions(TObject *AOwner) : TDBActions(AOwner) {}
    TDBTransActions(TObject *AOwner, const QString &APrefix) : TDBActions(AOwner), fPrefix(APrefix) {}
    TDBTransActions(TObject *AOwner, const QString &APrefix, const QString &ABaseTableName)
        : TDBActions(AOwner), fPrefix(APrefix), fBaseTableName(ABaseTableName)
    {
    }

    QString ClassName() const override { return QStringLiteral("TDBTransActions"); }

    const QString &Prefix() const { return fPrefix; }
    const QString &BaseTableName() const { return fBaseTableName; }

    [[nodiscard]] virtual bool ReadDatabaseItemsFromDatabase(TObject *aOwner, TdmMain *dmMain);
    // The owner item's Id, -1 without an owner item.
    int Owner_ID() const;
    QString StrOwner_ID() const;
    static bool TransSimpleScript(const QString &AScript, const QString &Guid, TdmMain *dmMain);
    // Whether the editor writes the item itself: the negation of AParams[0] (a missing first
    // parameter counts as false).
    static bool GetSaveToDatabaseFromVP(const TVariantArray &AParams);

private:
    QString fPrefix;
    QString fBaseTableName;
};
