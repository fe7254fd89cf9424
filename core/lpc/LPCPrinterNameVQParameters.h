#pragma once

#include "core/lpc/LPCSetProperties.h"

// Parameter set 307: the printers of a workstation. The printer choices live in the user's own
// settings file (every workstation and user keeps its own), never on the server; only items
// 104-106 are stored in the set.
class TLPCPrinterNameVQParameters : public TBaseLPCParameters
{
public:
    static constexpr int ID = 307;

    QString ClassName() const override { return QStringLiteral("TLPCPrinterNameVQParameters"); }
    int ParamID() const override { return ID; }

    // The printer of the documents; PrinterIndex 0 = the system's default printer, 1 = PrinterName.
    QString PrinterName() const;
    void SetPrinterName(const QString &aValue);
    int PrinterIndex() const;
    void SetPrinterIndex(int aValue);
    // The same for the plastic-card printer.
    QString PrinterNameVQ() const;
    void SetPrinterNameVQ(const QString &aValue);
    int PrinterIndexVQ() const;
    void SetPrinterIndexVQ(int aValue);

    TESSARIA_LPC_INT(LayoutIndex, 104)
    TESSARIA_LPC_BOOL(SavePrintOut, 105)
    TESSARIA_LPC_BOOL(WaitOnCard, 106)
};
