#pragma once

#include "core/objects/BasicClasses.h"

// A ride designation (a calendar marking) as the records that refer to one hold it: its tag and
// name.
class TRideDesignation : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TRideDesignation)

public:
    enum TStringIndex
    {
        strTag,
        strName,
        strCount
    };

    // The marking's tag (string 0; named apart from the item's own Tag, its list position).
    QString DesignationTag() const { return GetStringProperty(strTag); }
    void SetDesignationTag(const QString &aValue) { SetStringProperty(strTag, aValue); }
    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }

protected:
    TRideDesignation() = default;
    void InitPropertyArrays() override;
};
