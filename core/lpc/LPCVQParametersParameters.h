#pragma once

#include "core/lpc/BaseLPCParameters.h"

// Parameter set 230: two retention periods of the card system, in days; every item is required.
class TLPCVQParametersParameters : public TBaseLPCParameters
{
public:
    static constexpr int ID = 230;

    QString ClassName() const override { return QStringLiteral("TLPCVQParametersParameters"); }
    int ParamID() const override { return ID; }

    // A card unused for this many days loses its passenger; -1: never.
    int SetPassangerCard() const { return RequiredValue<IXMLParam_integerType>(100); }
    void SetSetPassangerCard(int aValue) { SetRequiredValue<IXMLParam_integerType>(100, aValue); }
    // Days for which card use is stored; -1: without a limit; 0: not recorded at all.
    int SetUseData() const { return RequiredValue<IXMLParam_integerType>(101); }
    void SetSetUseData(int aValue) { SetRequiredValue<IXMLParam_integerType>(101, aValue); }
};
