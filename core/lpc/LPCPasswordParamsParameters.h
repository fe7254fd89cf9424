#pragma once

#include "core/lpc/BaseLPCParameters.h"

// Parameter set 224: the strength rule of new passwords and the maximum password age; every item
// is required.
class TLPCPasswordParamsParameters : public TBaseLPCParameters
{
public:
    static constexpr int ID = 224;

    QString ClassName() const override { return QStringLiteral("TLPCPasswordParamsParameters"); }
    int ParamID() const override { return ID; }

    // The pattern a new password must contain a match of; empty: no pattern (item 100).
    QString RegularExpression() const { return RequiredValue<IXMLParam_stringType>(100); }
    void SetRegularExpression(const QString &aValue) { SetRequiredValue<IXMLParam_stringType>(100, aValue); }
    // The rule in words, shown in the password dialog (item 101).
    QString Description() const { return RequiredValue<IXMLParam_stringType>(101); }
    void SetDescription(const QString &aValue) { SetRequiredValue<IXMLParam_stringType>(101, aValue); }
    // Maximum password age in days; 0 or less: no age check (item 102).
    int DaysPeriod() const { return RequiredValue<IXMLParam_integerType>(102); }
    void SetDaysPeriod(int aValue) { SetRequiredValue<IXMLParam_integerType>(102, aValue); }
    // 1: only warn about an old password; anything else: force a change (item 103).
    int KindForce() const { return RequiredValue<IXMLParam_integerType>(103); }
    void SetKindForce(int aValue) { SetRequiredValue<IXMLParam_integerType>(103, aValue); }
};
