#pragma once

#include "core/objects/DBTransActions.h"

#include "platform/datetime/DateTime.h"

class TClientDataSet;
class TDatabaseItem;

// Actions of an attribute-mapped entity (TAutoDatabaseItem): a result row is copied into the
// item property by property, and any such entity is deleted through one stored-procedure rule.
class TAutoDBTransActions : public TDBTransActions
{
public:
    using TDBTransActions::TDBTransActions;

    QString ClassName() const override { return QStringLiteral("TAutoDBTransActions"); }

    // Copies the data set's current row into item: every attributed property with a column that
    // is not pmWrite, then "ID", "CREATED" and "MODIFIED" when present; item ends unchanged.
    virtual bool CopyFromDatabase(TDatabaseItem *item, const TClientDataSet &dataSet);
    // Hooks of the entity actions for dependent list items and referenced sub-items.
    [[nodiscard]] virtual bool ReadSubItemsFromDatabase(TObject *AOwner);
    [[nodiscard]] virtual bool WriteSubItemsToDatabase(TObject *AOwner, int &ResultIndex, const QString &Guid);
    [[nodiscard]] virtual bool WritePropertyItemsToDatabase(TObject *AOwner, int &ResultIndex, const QString &Guid);

    using TDBTransActions::DeleteFromDatabase;
    // Runs dbo.<APrefix>_<ABaseTableName>_Delete with "@Id=<AId>"; true when it returns 1. A
    // failure is shown in an error box and gives false. aGuid is not sent.
    [[nodiscard]] static bool DeleteFromDatabase(const QString &APrefix, const QString &ABaseTableName, int AId,
                                                 TdmMain *dmMain);
    [[nodiscard]] static bool DeleteFromDatabase(const QString &APrefix, const QString &ABaseTableName, int AId,
                                                 const QString &aGuid, TdmMain *dmMain);
    // "yyyy-mm-dd hh:nn:ss"; the date alone at exactly midnight.
    static QString SQLFormatDateTime(TDateTime ADateTime);
};
