/*
 * Holds two independent process-wide pointers, the installed service interface and the global data
 * module, and forwards procedure calls to the former.
 */
#include "core/objects/DataModuleCalls.h"

#include "platform/exceptions/Exceptions.h"

namespace {

IDataModuleCalls *GDataModuleCalls = nullptr;
TdmMain *GGlobaldmMain = nullptr;

} // namespace

IDataModuleCalls *SetDataModuleCalls(IDataModuleCalls *aCalls)
{
    // The old pointer is returned so that a caller can put it back afterwards, as a test would.
    IDataModuleCalls *previous = GDataModuleCalls;
    GDataModuleCalls = aCalls;
    return previous;
}

int DataModuleStoredProc(TdmMain *admMain, const QString &SchemaName, const QString &StroredProcName,
                         const QString &Params)
{
    if (!GDataModuleCalls)
        throw Exception(
            QStringLiteral("Brak modułu danych: nie można wywołać procedury %1.%2").arg(SchemaName, StroredProcName));
    // admMain is passed on unchanged, even when null.
    return GDataModuleCalls->StoredProc(admMain, SchemaName, StroredProcName, Params);
}

TdmMain *GlobaldmMain()
{
    return GGlobaldmMain;
}

void SetGlobaldmMain(TdmMain *admMain)
{
    GGlobaldmMain = admMain;
}
