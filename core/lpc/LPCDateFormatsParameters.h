#pragma once

#include "core/lpc/BaseLPCParameters.h"

// Parameter set 243: how the whole program shows and reads dates, and the idle log-out limit.
class TLPCDateFormatsParameters : public TBaseLPCParameters
{
public:
    static constexpr int ID = 243;

    QString ClassName() const override { return QStringLiteral("TLPCDateFormatsParameters"); }
    int ParamID() const override { return ID; }

    // 1: DateFormat is the program's short date format; anything else: the system's (item 100).
    int DateKind() const { return RequiredValue<IXMLParam_integerType>(100); }
    void SetDateKind(int aValue) { SetRequiredValue<IXMLParam_integerType>(100, aValue); }
    // The chosen short date format (item 101).
    QString DateFormat() const { return RequiredValue<IXMLParam_stringType>(101); }
    void SetDateFormat(const QString &aValue) { SetRequiredValue<IXMLParam_stringType>(101, aValue); }
    // A list of formats nothing reads (item 102).
    QString AllDateFormats() const { return RequiredValue<IXMLParam_stringType>(102); }
    void SetAllDateFormats(const QString &aValue) { SetRequiredValue<IXMLParam_stringType>(102, aValue); }
    // Seconds of inactivity before the log-out (item 103, optional); without the item the
    // application parameters' value.
    int AutoLogoffAfterSeconds() const;
};
