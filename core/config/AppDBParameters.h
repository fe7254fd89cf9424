/*
 * Pairs a record of two dates with the actions object that names its schema and table. The record
 * installs that object through CreateDBActions, while its accessors reach the dates by index in
 * the base class's property store.
 */
#pragma once

#include "core/objects/AutoDatabaseItem.h"
#include "core/objects/AutoDBTransActions.h"

// The installation's date limits: record 1 of the server table "DBParams" in schema "ADMIN".
class TAppDBParams : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TAppDBParams)

public:
    enum TDateTimeIndex
    {
        dtMaxDate,
        dtMaxCalendarDate,
        // Gives the number of indexes, 2 here, because counting starts at 0; a new index belongs
        // before it.
        dtCount
    };

    TDateTime MaxDate() const { return GetDateTimeProperty(dtMaxDate); }
    void SetMaxDate(TDateTime aValue) { SetDateTimeProperty(dtMaxDate, aValue); }
    TDateTime MaxCalendarDate() const { return GetDateTimeProperty(dtMaxCalendarDate); }
    void SetMaxCalendarDate(TDateTime aValue) { SetDateTimeProperty(dtMaxCalendarDate, aValue); }

protected:
    TAppDBParams() = default;
    void CreateDBActions() override;
};

class TDBAppDBParams : public TAutoDBTransActions
{
public:
    explicit TDBAppDBParams(TObject *AOwner)
        : TAutoDBTransActions(AOwner, QStringLiteral("ADMIN"), QStringLiteral("DBParams"))
    {
    }
    QString ClassName() const override { return QStringLiteral("TDBAppDBParams"); }
};
