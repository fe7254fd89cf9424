#pragma once

#include "core/objects/AutoDatabaseItem.h"
#include "core/objects/AutoDBTransActions.h"

// The installation's date limits: record 1 of the server table "DBParams" in schema "ADMIN".
class TAppDBParams : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TAppDBParams)

public:
    TDateTime MaxDate() const { return GetDateTimeProperty(0); }
    void SetMaxDate(TDateTime aValue) { SetDateTimeProperty(0, aValue); }
    TDateTime MaxCalendarDate() const { return GetDateTimeProperty(1); }
    void SetMaxCalendarDate(TDateTime aValue) { SetDateTimeProperty(1, aValue); }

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
