#pragma once

#include <QString>

class TdmMain;

// The main data module's services that core code calls. The data module is built on top of the
// REST layer; until it is linked in, the program (and each test) installs an implementation here.
class IDataModuleCalls
{
public:
    virtual ~IDataModuleCalls() = default;
    // Runs the stored procedure as the current user and returns its integer result
    // (1 = success by the server's convention). Raises on a server or transport failure.
    virtual int StoredProc(TdmMain *admMain, const QString &SchemaName, const QString &StroredProcName,
                           const QString &Params) = 0;
};

// Installs aCalls (not owned; nullptr removes it). Returns the previous one.
IDataModuleCalls *SetDataModuleCalls(IDataModuleCalls *aCalls);
// Raises when nothing is installed.
int DataModuleStoredProc(TdmMain *admMain, const QString &SchemaName, const QString &StroredProcName,
                         const QString &Params);

// The application's global data module, the fallback of every actions object without its own.
TdmMain *GlobaldmMain();
// Not owned; nullptr clears it.
void SetGlobaldmMain(TdmMain *admMain);
