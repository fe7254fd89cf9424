/*
 * Gives access to the system's printer names through a replaceable provider, which starts as
 * TSystemPrinters, backed by QPrinterInfo.
 */
#include "shell/params/editors/UserPrinters.h"

#include "platform/seam/Seam.h"

#include <QPrinterInfo>

namespace {

TSeam<std::shared_ptr<IUserPrinters>> &Printers()
{
    static TSeam<std::shared_ptr<IUserPrinters>> seam(std::make_shared<TSystemPrinters>());
    return seam;
}

} // namespace

QString TSystemPrinters::DefaultPrinterName() const
{
    return QPrinterInfo::defaultPrinterName();
}

QStringList TSystemPrinters::InstalledPrinters() const
{
    return QPrinterInfo::availablePrinterNames();
}

IUserPrinters &UserPrinters()
{
    // The caller gets a plain reference without ownership, so fetch it anew after SetUserPrinters.
    return *Printers().Get();
}

std::shared_ptr<IUserPrinters> SetUserPrinters(std::shared_ptr<IUserPrinters> APrinters)
{
    return Printers().Set(std::move(APrinters));
}
