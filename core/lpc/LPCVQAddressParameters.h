#pragma once

#include "core/lpc/BaseLPCParameters.h"

// Parameter set 308: which of a resident's addresses is the default one (1 = this one); both items
// are required.
class TLPCVQAddressParameters : public TBaseLPCParameters
{
public:
    static constexpr int ID = 308;

    QString ClassName() const override { return QStringLiteral("TLPCVQAddressParameters"); }
    int ParamID() const override { return ID; }

    // The residence address.
    int SetAdresZamieszkania() const { return RequiredValue<IXMLParam_integerType>(100); }
    void SetSetAdresZamieszkania(int aValue) { SetRequiredValue<IXMLParam_integerType>(100, aValue); }
    // The registered address.
    int SetAdresZameldowania() const { return RequiredValue<IXMLParam_integerType>(101); }
    void SetSetAdresZameldowania(int aValue) { SetRequiredValue<IXMLParam_integerType>(101, aValue); }
};
