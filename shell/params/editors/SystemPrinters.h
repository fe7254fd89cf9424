#pragma once

#include "core/users/UserPrinters.h"

// The printers of the system as the printer editor and the program's printing see them: the CUPS
// queues through Qt's printer information. The printer selected last is the one the program
// prints on; empty until a choice was applied (then the system default is used).
class TSystemPrinters : public IUserPrinters
{
public:
    QString DefaultPrinterName() const override;
    QStringList InstalledPrinters() const override;
    void SelectPrinter(const QString &AName) override { FSelected = AName; }
    QString SelectedPrinter() const { return FSelected; }

private:
    QString FSelected;
};
