#pragma once

#include <QString>

class TClientDataSet;
class TDatabaseItemList;
class TdmMain;

// The schema of the server's stored procedures and functions.
inline const QString DboSchema = QStringLiteral("dbo");
// The tag of the module's first general-purpose data set, where a stored procedure's rows are read
// when the caller needs no data set of its own.
constexpr int GeneralDataSetTag = 1;

// The main data module's services that entities call. The data module is built on top of the
// entities and the REST layer, so they reach it only through this interface, which the program's
// composition installs (tests may install their own). Every call names the module it is for
// (admMain, as the entity holds it); nullptr means the global data module.
class IDataModuleCalls
{
public:
    virtual ~IDataModuleCalls() = default;
    // Runs the stored procedure as the current user and returns its integer result
    // (1 = success by the server's convention). Raises on a server or transport failure.
    virtual int StoredProc(TdmMain *admMain, const QString &SchemaName, const QString &StroredProcName,
                           const QString &Params) = 0;
    // The stored function's answer as the current user; raises like StoredProc.
    virtual QString StoredFunc(TdmMain *admMain, const QString &SchemaName, const QString &StroredProcName,
                               const QString &Params);
    // Opens ADataSet with the rows of the stored procedure; false (and the module's message when
    // aShowMessage) when it could not be read.
    virtual bool DataSetOpen(TdmMain *admMain, TClientDataSet *ADataSet, const QString &Params,
                             const QString &SchemaName, const QString &StroredProcName, bool aShowMessage);
    // The module's general-purpose data set of a tag, opened with the stored procedure's rows.
    virtual bool StoredProcOpen(TdmMain *admMain, const QString &SchemaName, const QString &StroredProcName,
                                const QString &Params, int Tag, bool aShowMessage);
    virtual TClientDataSet *CustomDataSet(TdmMain *admMain, int Tag);
    virtual bool StoredProcClose(TdmMain *admMain, int Tag);
    // The privilege catalogue of the session.
    virtual TDatabaseItemList &Privileges(TdmMain *admMain);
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

// One data module as an entity calls it: admMain, else the global data module.
class TDataModuleRef
{
public:
    TDataModuleRef(IDataModuleCalls &aCalls, TdmMain *admMain) : FCalls(aCalls), FModule(admMain) {}

    TdmMain *Module() const { return FModule; }
    int StoredProc(const QString &SchemaName, const QString &StroredProcName, const QString &Params) const
    {
        return FCalls.StoredProc(FModule, SchemaName, StroredProcName, Params);
    }
    QString StoredFunc(const QString &SchemaName, const QString &StroredProcName, const QString &Params) const
    {
        return FCalls.StoredFunc(FModule, SchemaName, StroredProcName, Params);
    }
    bool DataSetOpen(TClientDataSet *ADataSet, const QString &Params, const QString &SchemaName,
                     const QString &StroredProcName, bool aShowMessage) const
    {
        return FCalls.DataSetOpen(FModule, ADataSet, Params, SchemaName, StroredProcName, aShowMessage);
    }
    bool StoredProcOpen(const QString &SchemaName, const QString &StroredProcName, const QString &Params, int Tag,
                        bool aShowMessage) const
    {
        return FCalls.StoredProcOpen(FModule, SchemaName, StroredProcName, Params, Tag, aShowMessage);
    }
    TClientDataSet *CustomDataSet(int Tag) const { return FCalls.CustomDataSet(FModule, Tag); }
    bool StoredProcClose(int Tag) const { return FCalls.StoredProcClose(FModule, Tag); }
    TDatabaseItemList &Privileges() const { return FCalls.Privileges(FModule); }

private:
    IDataModuleCalls &FCalls;
    TdmMain *FModule;
};

// admMain, else the global data module; raises EDatabaseError "Brak modułu danych" when there is
// neither or no data module is installed.
TDataModuleRef RequireDataModule(TdmMain *admMain);

// The message of every failed data-set read.
inline const QString DataSetOpenErrorMessage = QStringLiteral("Błąd podczas pobierania danych z serwera!");
