#pragma once

#include "core/objects/BasicClasses.h"

// A road point as the records that refer to one hold it (a person's road point): its name and
// symbol. The road points' own lists and editors work on their server rows.
class TRoadPoint : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TRoadPoint)

public:
    enum TStringIndex
    {
        strName,
        strSymbol,
        strCount
    };

    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    QString Symbol() const { return GetStringProperty(strSymbol); }
    void SetSymbol(const QString &aValue) { SetStringProperty(strSymbol, aValue); }

protected:
    TRoadPoint() = default;
    void InitPropertyArrays() override;
};

void RegisterRoadPointClasses();
