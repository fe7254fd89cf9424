#pragma once

#include "core/config/BaseAppParameters.h"
#include "platform/datetime/DateTime.h"

#include <QString>

#include <memory>

class TAppDBParams;

// The parameters of one program of the product family. The configuration file is an .xni file
// (section [Application]); this program never loads or saves it, so its values are the defaults
// set by AfterCreate.
class TAppParams : public TBaseAppParams
{
public:
    const QString &CompanyCode() const { return FCompanyCode; }
    void SetCompanyCode(const QString &aValue) { FCompanyCode = aValue; }
    TDateTime ReleaseDateTime() const { return FReleaseDateTime; }
    void SetReleaseDateTime(TDateTime aValue) { FReleaseDateTime = aValue; }
    int AutoLogoffAfterSeconds() const { return FAutoLogoffAfterSeconds; }
    void SetAutoLogoffAfterSeconds(int aValue) { FAutoLogoffAfterSeconds = aValue; }
    int LivePingSecondsInterval() const { return FLivePingSecondsInterval; }
    void SetLivePingSecondsInterval(int aValue) { FLivePingSecondsInterval = aValue; }
    bool SendLog() const { return FSendLog; }
    void SetSendLog(bool aValue) { FSendLog = aValue; }
    int ParameterSet_ID() const { return FParameterSet_ID; }
    void SetParameterSet_ID(int aValue) { FParameterSet_ID = aValue; }
    int ChangeType() const { return FChangeType; }
    void SetChangeType(int aValue) { FChangeType = aValue; }
    bool UseHistory() const { return FUseHistory; }
    const QString &LogonID() const { return FLogonID; }
    void SetLogonID(const QString &aValue) { FLogonID = aValue; }
    const QString &Guid() const { return FGuid; }
    void SetGuid(const QString &aValue) { FGuid = aValue; }
    int Error() const { return FError; }
    void SetError(int aValue) { FError = aValue; }
    const QString &DataSnapServer() const { return fDataSnapServer; }
    void SetDataSnapServer(const QString &aValue) { fDataSnapServer = aValue; }
    // The server's date limits; 0 until the server's DBParams record is loaded.
    TDateTime DBMaxDate() const;
    TDateTime MaxCalendarDate() const;
    const TAppDBParams *DBParams() const { return FDBParams.get(); }
    // Creates the DBParams record when absent and reads record 1 into it; false when the record
    // was not read, so the limits are not the server's (the record's actions read nothing of their
    // own, so today it is always false).
    [[nodiscard]] bool LoadFromDB();
    ~TAppParams() override;

    bool ReadParams(TMemIniFile &AIni) override;
    bool WriteParams(TMemIniFile &AIni) override;
    std::unique_ptr<TMemIniFile> CreateIniFile() const override;
    void AfterCreate() override;
    QString DoGetCfgFileName() const override;

    virtual bool UseXniFile() const { return true; }
    virtual QString GetXniKey() const;
    QString GetCfgFileName() const { return DoGetCfgFileName(); }

    // The display name of a program of the family; empty for other ids (this program's 9 among them).
    static QString AppName(int AID);
    // Splits a logon identifier "<IP>,<application id>:<{GUID}>".
    static void DecodeLogin(const QString &ALogonID, int &BAppId, QString &BIP, QString &BName, QString &BGuidID,
                            QString &BShortID);

protected:
    TAppParams();
    void SetUseHistory(bool aValue) { FUseHistory = aValue; }

private:
    QString FCompanyCode;
    TDateTime FReleaseDateTime;
    int FLivePingSecondsInterval = 0;
    int FAutoLogoffAfterSeconds = 0;
    QString fDataSnapServer;
    QString FGuid;
    QString FLogonID;
    int FError = 0;
    int FParameterSet_ID = 0;
    int FChangeType = 0;
    bool FUseHistory = false;
    bool FSendLog = false;
    bool FLoaded = false; // ReadParams read the file
    bool FParameterSetLoaded = false;
    std::unique_ptr<TAppDBParams> FDBParams;
};
