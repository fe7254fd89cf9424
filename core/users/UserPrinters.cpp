/*
 * Holds one replaceable IUserPrinters object behind a seam; UserPrinters() answers with an empty
 * printer list until SetUserPrinters puts another object in its place.
 */
#include "core/users/UserPrinters.h"

#include "platform/seam/Seam.h"

namespace {

// Core links no print support: without the system's printers installed nothing is installed.
class TNoPrinters final : public IUserPrinters
{
public:
    QString DefaultPrinterName() const override { return QString(); }
    QStringList InstalledPrinters() const override { return {}; }
    void SelectPrinter(const QString &) override {}
};

TSeam<std::shared_ptr<IUserPrinters>> &UserPrintersSeam()
{
    // Built on first use, so a call made during another file's static initialisation still finds
    // the default.
    static TSeam<std::shared_ptr<IUserPrinters>> seam(std::make_shared<TNoPrinters>());
    return seam;
}

} // namespace

IUserPrinters &UserPrinters()
{
    return *UserPrintersSeam().Get();
}

std::shared_ptr<IUserPrinters> SetUserPrinters(std::shared_ptr<IUserPrinters> APrinters)
{
    return UserPrintersSeam().Set(std::move(APrinters));
}
