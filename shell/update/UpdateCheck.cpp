#include "shell/update/UpdateCheck.h"

#include "shell/update/UpdaterDataModule.h"

bool StartupUpdateCheck(const QString &aProgramDir, const QString &aCompanyCode)
{
    if (aCompanyCode.isEmpty())
        return false;
    TdmUpdater updater(TUpdaterRole::MainProgram, aProgramDir);
    updater.SetDirectory(aCompanyCode);
    updater.SetServiceUpdateExecute(true);
    return updater.StartUpdate() == TUpdateStart::UpdaterStarted;
}
