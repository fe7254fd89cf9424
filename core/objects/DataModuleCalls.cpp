#include "core/objects/DataModuleCalls.h"

#include "platform/exceptions/Exceptions.h"
#include "platform/seam/Seam.h"

namespace {

TSeam<IDataModuleCalls *> &CallsSeam()
{
    static TSeam<IDataModuleCalls *> seam;
    return seam;
}

TdmMain *GGlobaldmMain = nullptr;

[[noreturn]] void RaiseNotProvided(const QString &aCall)
{
    throw Exception(QStringLiteral("Brak modułu danych: nie można wywołać %1").arg(aCall));
}

} // namespace

QString IDataModuleCalls::StoredFunc(TdmMain *, const QString &SchemaName, const QString &StroredProcName,
                                     const QString &)
{
    RaiseNotProvided(QStringLiteral("funkcji %1.%2").arg(SchemaName, StroredProcName));
}

bool IDataModuleCalls::DataSetOpen(TdmMain *, TClientDataSet *, const QString &, const QString &SchemaName,
                                   const QString &StroredProcName, bool)
{
    RaiseNotProvided(QStringLiteral("procedury %1.%2").arg(SchemaName, StroredProcName));
}

bool IDataModuleCalls::StoredProcOpen(TdmMain *, const QString &SchemaName, const QString &StroredProcName,
                                      const QString &, int, bool)
{
    RaiseNotProvided(QStringLiteral("procedury %1.%2").arg(SchemaName, StroredProcName));
}

TClientDataSet *IDataModuleCalls::CustomDataSet(TdmMain *, int)
{
    RaiseNotProvided(QStringLiteral("CustomDataSet"));
}

bool IDataModuleCalls::StoredProcClose(TdmMain *, int)
{
    RaiseNotProvided(QStringLiteral("StoredProcClose"));
}

TDatabaseItemList &IDataModuleCalls::Privileges(TdmMain *)
{
    RaiseNotProvided(QStringLiteral("Privileges"));
}

IDataModuleCalls *SetDataModuleCalls(IDataModuleCalls *aCalls)
{
    return CallsSeam().Set(aCalls);
}

int DataModuleStoredProc(TdmMain *admMain, const QString &SchemaName, const QString &StroredProcName,
                         const QString &Params)
{
    IDataModuleCalls *calls = CallsSeam().Get();
    if (!calls)
        throw Exception(
            QStringLiteral("Brak modułu danych: nie można wywołać procedury %1.%2").arg(SchemaName, StroredProcName));
    return calls->StoredProc(admMain, SchemaName, StroredProcName, Params);
}

TdmMain *GlobaldmMain()
{
    return GGlobaldmMain;
}

void SetGlobaldmMain(TdmMain *admMain)
{
    GGlobaldmMain = admMain;
}

TDataModuleRef RequireDataModule(TdmMain *admMain)
{
    TdmMain *module = admMain ? admMain : GlobaldmMain();
    IDataModuleCalls *calls = CallsSeam().Get();
    if (!module || !calls)
        throw EDatabaseError(QStringLiteral("Brak modułu danych"));
    return TDataModuleRef(*calls, module);
}
