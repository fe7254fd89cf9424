#pragma once

#include "core/lpc/BaseLPCParameters.h"

// Parameter set 560: which of a resident's data the person editor requires, and whether its
// address fields pick streets and buildings from the dictionaries.
class TLPCpersonEditorElementsRequiredParameters : public TBaseLPCParameters
{
public:
    static constexpr int ID = 560;

    QString ClassName() const override { return QStringLiteral("TLPCpersonEditorElementsRequiredParameters"); }
    int ParamID() const override { return ID; }

    bool Pesel() const { return RequiredValue<IXMLParam_booleanType>(102); }
    bool Address() const { return RequiredValue<IXMLParam_booleanType>(103); }
    // Missing items: no dictionary.
    bool UseStreetDictionary() const { return OptionalValue<IXMLParam_booleanType>(104, false); }
    bool UseStreetBuildingDictionary() const { return OptionalValue<IXMLParam_booleanType>(105, false); }
};
