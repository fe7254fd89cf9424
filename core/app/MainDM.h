#pragma once

#include "core/objects/DataModuleCalls.h"
#include "platform/datetime/DateTime.h"
#include "platform/object/Object.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TClientDataSet;
class TDatabaseItemList;

// The named client data sets of the main data module, in declaration order.
#define TESSARIA_DMMAIN_DATASETS(X)                                                                                    \
    X(cdsStoredProcCustom1)                                                                                            \
    X(cdsStoredProcCustom2)                                                                                            \
    X(cdsStoredProcCustom3)                                                                                            \
    X(cdsStoredProcCompaniesWithoutHistory)                                                                            \
    X(cdsStoredProcLPC_CompaniesByType)                                                                                \
    X(cdsStoredProcPlaces)                                                                                             \
    X(cdsStoredProcGovOffice)                                                                                          \
    X(cdsStoredProcRoads)                                                                                              \
    X(cdsStoredProcRoadPointsType8)                                                                                    \
    X(cdsStoredProcBuses)                                                                                              \
    X(cdsStoredProcPlacesPagination)                                                                                   \
    X(cdsStoredProcCountries)                                                                                          \
    X(cdsStoredProcProvinces)                                                                                          \
    X(cdsStoredProcDistricts)                                                                                          \
    X(cdsStoredProcBoroughs)                                                                                           \
    X(cdsStoredProcCitizens)                                                                                           \
    X(cdsStoredProcPersons)                                                                                            \
    X(cdsPersonHistory)                                                                                                \
    X(cdsStoredProcFarePriceReductionAct)                                                                              \
    X(cdsStoredProcEmCard)                                                                                             \
    X(cdsStoredProcFreeEmCard)                                                                                         \
    X(cdsStoredProcAdmin_ReportResultWhereReportTypeId)                                                                \
    X(cdsStoredProcLPC_Parameters)                                                                                     \
    X(cdsStoredProcFarePriceReductionGroup)                                                                            \
    X(cdsStoredProcSessions)                                                                                           \
    X(cdsStoredProcFarePriceReductionCommercial)                                                                       \
    X(cdsStoredProcBusPC)                                                                                              \
    X(cdsStoredProcBusPCGroup)                                                                                         \
    X(cdsCompanyHistory)                                                                                               \
    X(cdsStoredProcPersonGroupType)                                                                                    \
    X(cdsStoredProcPersonGroup)                                                                                        \
    X(cdsStoredProcReportDef)                                                                                          \
    X(cdsStoredProcPersonsList)                                                                                        \
    X(cdsHTMLTemplatesList)                                                                                            \
    X(cdsPersonDocumentReportTemplatesList)                                                                            \
    X(cdsDriverStreetList)

// Called after a successful login with the current user; the message it returns is not used.
using TUserAfterLoginEvent = std::function<void(TObject *Sender, TObject *AUser, bool &ALogged, QString &AMessage)>;

// The main data module: opens server data sets by component name, runs stored procedures and
// functions, asks for counts, and logs the user in. Every server call goes through a REST client
// made for that call on ServerBaseURL with the current user's credentials.
//
// One instance exists while the main window lives: creating it makes it the global data module
// (GlobaldmMain), which entities reach through the data-module calls the program installs
// (InstallCoreSeams); destroying it removes it.
class TdmMain : public TObject
{
    // First, so that it exists when the named data set members below are set from it.
    std::vector<std::unique_ptr<TClientDataSet>> FDataSets;
    std::vector<TClientDataSet *> FDataSetRefs;

public:
    // Shows the login dialog modally for the data module; true when it closed with OK.
    using TLoginDialogRunner = std::function<bool(TdmMain &admMain, int aHelpContext)>;

    TdmMain();
    ~TdmMain() override;
    TdmMain(const TdmMain &) = delete;
    TdmMain &operator=(const TdmMain &) = delete;

    QString ClassName() const override { return QStringLiteral("TdmMain"); }

#define TESSARIA_DMMAIN_DECLARE(Name) TClientDataSet *const Name;
    TESSARIA_DMMAIN_DATASETS(TESSARIA_DMMAIN_DECLARE)
#undef TESSARIA_DMMAIN_DECLARE

    // Every data set component of the module, in declaration order.
    const std::vector<TClientDataSet *> &DataSets() const
    {
        return FDataSetRefs;
    }
    // The component of that name (case ignored); nullptr when none.
    TClientDataSet *FindDataSet(const QString &aName) const;

    // The privilege catalogue of the session (owned; TPrivilege items).
    TDatabaseItemList &Privileges() const
    {
        return *fPrivileges;
    }

    bool DataSetOpen(TClientDataSet *ADataSet, const QString &Params, bool aShowMessage);
    bool DataSetOpen(TClientDataSet *ADataSet, const QString &Params, const QString &SchemaName,
                     const QString &StroredProcName, bool aShowMessage);
    bool DataSetRequery(TClientDataSet *ADataSet, const QString &Params);
    void DataSetClose(TClientDataSet *ADataSet);
    void CloseDatasets();
    bool DBOpenCustomSQL(TClientDataSet *ADataSet, const QString &ACustomSQL);

    // The general-purpose data set of a tag: 2 and 3 their own, anything else the first.
    TClientDataSet *CustomDataSet(int Tag) const;
    bool StoredProcOpen(const QString &SchemaName, const QString &StroredProcName, const QString &Params, int Tag,
                        bool aShowMessage);
    bool StoredProcClose(int Tag);

    // The server's stored procedure / function as the current user. Errors propagate, and so does
    // a reply that never arrived or was no result envelope: a missing answer is not an answer.
    // A parameter value holding CR, LF or ", @" is refused before anything is sent (EConvertError).
    int StoredProc(const QString &SchemaName, const QString &StroredProcName, const QString &Params);
    QString StoredFunc(const QString &SchemaName, const QString &StroredProcName, const QString &Params);
    // POST of aParams (JSON text) to the server method; element 0 as integer, 0 on any failure.
    int GetInteger(const QString &aFuncName, const QString &aParams);
    // POST {"params": isoParams} to ProcName and load element 0 into ADataSet (opened). Raises
    // on any failure, the data set then closed.
    bool DataSetFromJSON(TClientDataSet &ADataSet, const QString &ProcName, const QJsonValue &isoParams);

    static void SetParamSearch(TClientDataSet *ADataSet, const QString &aValue);
    static QString GetParamSearch(const TClientDataSet *ADataSet);
    // Stores the list without "@" and without the blanks around "," and "=" (and at the ends), so
    // a value's inner blanks survive: "search = Jan Kowalski" -> "search=Jan Kowalski".
    static void SetParamInit(TClientDataSet *ADataSet, const QString &aValue);
    static QString GetParamInit(const TClientDataSet *ADataSet);
    static bool IsSearch(const QString &aParams);
    static QString IntToStrInParam(int aInt, int aNull);
    static QString StrToStrInParam(const QString &aStr, const QString &aNull);
    // The text SetParamInit stores.
    static QString NormalizeParamInit(const QString &aValue);

    // The parameter text that DataSetOpen sends for the data set of that name and the list;
    // empty procedure for a name the module does not map.
    struct TProcText
    {
        QString SchemaName;
        QString ProcName;
        QString Params;
    };
    static TProcText ProcTextFor(const QString &aDataSetName, const QString &aList);

    // GET "Connection" (500 ms) with these credentials and without the program's session.
    bool CheckConnection(const QString &ALogin, const QString &APassword);
    bool IsAttachmentsDirectoryWriteable();

    bool UserLogin(const TUserAfterLoginEvent &AfterLogin);
    void SetLoginDialogRunner(TLoginDialogRunner aRunner)
    {
        FLoginDialogRunner = std::move(aRunner);
    }

    // Members that do nothing; the login dialog relies on OpenConnection answering true.
    bool ADMIN_LogOpen(const QString &, TDateTime, TDateTime, int)
    {
        return false;
    }
    bool ADMIN_LogClose()
    {
        return false;
    }
    bool CloseConnection()
    {
        return false;
    }
    bool OpenConnection()
    {
        return true;
    }
    int DataSnapConnectionCount() const
    {
        return 0;
    }
    bool PrepareBasicSearch()
    {
        return true;
    }
    bool PrepareCompaniesByType()
    {
        return false;
    }
    void SendDebugPipeMessage(const QString &) {}

private:
    TClientDataSet *AddDataSet(const char *aName);

    std::unique_ptr<TDatabaseItemList> fPrivileges;
    TLoginDialogRunner FLoginDialogRunner;
};

// The data-module calls of entities, each run by the module the entity names, else by the global
// data module; without either they raise. InstallCoreSeams installs one.
std::unique_ptr<IDataModuleCalls> NewDataModuleCalls();
