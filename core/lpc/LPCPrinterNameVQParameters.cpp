/*
 * Forwards the printer properties to the user-settings functions instead of the set's document, so
 * they work without a loaded set. Calls that pass CardPrinter concern the card printer, calls
 * without it the document printer.
 */
#include "core/lpc/LPCPrinterNameVQParameters.h"

#include "core/users/UserSettings.h"

namespace {
// Readers and writers must pass the same key, or a stored choice is not found again.
const QString CardPrinter = QStringLiteral("VQ");
}

QString TLPCPrinterNameVQParameters::PrinterName() const
{
    return ReadPrinterName();
}
void TLPCPrinterNameVQParameters::SetPrinterName(const QString &aValue)
{
    WritePrinterName(aValue);
}
int TLPCPrinterNameVQParameters::PrinterIndex() const
{
    return ReadDefaultPrinterKind();
}
void TLPCPrinterNameVQParameters::SetPrinterIndex(int aValue)
{
    WriteDefaultPrinterKind(aValue);
}
QString TLPCPrinterNameVQParameters::PrinterNameVQ() const
{
    return ReadPrinterName(CardPrinter);
}
void TLPCPrinterNameVQParameters::SetPrinterNameVQ(const QString &aValue)
{
    WritePrinterName(aValue, CardPrinter);
}
int TLPCPrinterNameVQParameters::PrinterIndexVQ() const
{
    return ReadDefaultPrinterKind(CardPrinter);
}
void TLPCPrinterNameVQParameters::SetPrinterIndexVQ(int aValue)
{
    WriteDefaultPrinterKind(aValue, CardPrinter);
}
