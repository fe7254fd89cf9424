#pragma once

#include "core/lpc/LPCSetProperties.h"

// Parameter set 2: general print switches of the documents; only its editor reads them.
class TLPCPrintParameters : public TBaseLPCParameters
{
public:
    static constexpr int ID = 2;

    QString ClassName() const override { return QStringLiteral("TLPCPrintParameters"); }
    int ParamID() const override { return ID; }

    TESSARIA_LPC_BOOL(RegisterPrintTest, 100)
    TESSARIA_LPC_STR(DocumentFont, 101)
    TESSARIA_LPC_INT(HeaderDate, 102)
    TESSARIA_LPC_STR(DuplicateText, 103)
    TESSARIA_LPC_BOOL(NotForZLS_ZLR, 104)
};
