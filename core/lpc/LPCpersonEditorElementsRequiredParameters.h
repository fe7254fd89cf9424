#pragma once

#include "core/lpc/LPCSetProperties.h"

// Parameter set 560: which of a resident's data the person editor requires, and whether its
// address fields pick streets and buildings from the dictionaries.
class TLPCpersonEditorElementsRequiredParameters : public TBaseLPCParameters
{
public:
    static constexpr int ID = 560;

    QString ClassName() const override { return QStringLiteral("TLPCpersonEditorElementsRequiredParameters"); }
    int ParamID() const override { return ID; }

    // The names are always required: reading never looks at the document, writing stores true
    // whatever is given (the item must exist).
    bool FirstName() const { return true; }
    void SetFirstName(bool) { SetRequiredValue<IXMLParam_booleanType>(100, true); }
    bool LastName() const { return true; }
    void SetLastName(bool) { SetRequiredValue<IXMLParam_booleanType>(101, true); }
    TESSARIA_LPC_BOOL(Pesel, 102)
    TESSARIA_LPC_BOOL(Address, 103)
    TESSARIA_LPC_OPTIONAL(bool, IXMLParam_booleanType, UseStreetDictionary, 104, false)
    TESSARIA_LPC_OPTIONAL(bool, IXMLParam_booleanType, UseStreetBuildingDictionary, 105, false)
};
