/*
 * Asks Qt for the printer names on each call, keeping no copy itself.
 */
#include "shell/params/editors/SystemPrinters.h"

#include <QPrinterInfo>

QString TSystemPrinters::DefaultPrinterName() const
{
    return QPrinterInfo::defaultPrinterName();
}

QStringList TSystemPrinters::InstalledPrinters() const
{
    return QPrinterInfo::availablePrinterNames();
}
