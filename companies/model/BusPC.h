#pragma once

// The verification devices: on-board computers of vehicles and phones (TBusPC, TMobileBusPC) and
// the device registered with a web user that the device list shows (TBusPCCityCard, in
// BusPCCityCard.h). Each belongs to a company and is known by its serial number or, for a phone,
// its UUID.
#include "core/objects/AutoDatabaseItem.h"
#include "core/objects/AutoDBTransActions.h"

class TBusPC : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TBusPC)

public:
    enum TBooleanIndex
    {
        boolInService,
        boolHTTPUser_Activated,
        boolHTTPUser_Blocked,
        boolCount
    };
    enum TDateTimeIndex
    {
        dtInServiceStartDate,
        dtProductionDate,
        dtPurchaseDate,
        dtScrapDate,
        dtHTTPUser_ValidFrom,
        dtHTTPUser_ValidTo,
        dtCount
    };
    enum TIntegerIndex
    {
        intBusPCType_ID,
        intCompany_ID,
        intCompanyOwner_ID,
        intCompanySeller_ID,
        intGuarantee,
        intBusPCGroup_ID,
        intHTTPUser_ID,
        intCount
    };
    enum TStringIndex
    {
        strActivationCode,
        strBusPCSN,
        strDescription,
        strDeviceURL,
        strFirmwareVersion,
        strIMEI,
        strMacAddress,
        strSIMPhoneNumber,
        strStockNumber,
        strBusPCGroup_Name,
        strHTTPUser_Email,
        strCompany_Name,
        strCount
    };

    bool InService() const { return GetBooleanProperty(boolInService); }
    void SetInService(bool aValue) { SetBooleanProperty(boolInService, aValue); }
    TDateTime InServiceStartDate() const { return GetDateTimeProperty(dtInServiceStartDate); }
    TDateTime ProductionDate() const { return GetDateTimeProperty(dtProductionDate); }
    TDateTime PurchaseDate() const { return GetDateTimeProperty(dtPurchaseDate); }
    TDateTime ScrapDate() const { return GetDateTimeProperty(dtScrapDate); }
    int BusPCType_ID() const { return GetIntegerProperty(intBusPCType_ID); }
    void SetBusPCType_ID(int aValue) { SetIntegerProperty(intBusPCType_ID, aValue); }
    int Company_ID() const { return GetIntegerProperty(intCompany_ID); }
    void SetCompany_ID(int aValue) { SetIntegerProperty(intCompany_ID, aValue); }
    int CompanyOwner_ID() const { return GetIntegerProperty(intCompanyOwner_ID); }
    int CompanySeller_ID() const { return GetIntegerProperty(intCompanySeller_ID); }
    int Guarantee() const { return GetIntegerProperty(intGuarantee); }
    QString ActivationCode() const { return GetStringProperty(strActivationCode); }
    QString BusPCSN() const { return GetStringProperty(strBusPCSN); }
    void SetBusPCSN(const QString &aValue) { SetStringProperty(strBusPCSN, aValue); }
    QString Description() const { return GetStringProperty(strDescription); }
    void SetDescription(const QString &aValue) { SetStringProperty(strDescription, aValue); }
    QString DeviceURL() const { return GetStringProperty(strDeviceURL); }
    QString FirmwareVersion() const { return GetStringProperty(strFirmwareVersion); }
    void SetFirmwareVersion(const QString &aValue) { SetStringProperty(strFirmwareVersion, aValue); }
    QString IMEI() const { return GetStringProperty(strIMEI); }
    void SetIMEI(const QString &aValue) { SetStringProperty(strIMEI, aValue); }
    QString MacAddress() const { return GetStringProperty(strMacAddress); }
    void SetMacAddress(const QString &aValue) { SetStringProperty(strMacAddress, aValue); }
    QString SIMPhoneNumber() const { return GetStringProperty(strSIMPhoneNumber); }
    void SetSIMPhoneNumber(const QString &aValue) { SetStringProperty(strSIMPhoneNumber, aValue); }
    QString StockNumber() const { return GetStringProperty(strStockNumber); }

    using TDatabaseItem::DisplayTypeName;
    // The name of the device type: the low seven bits of BusPCType_ID; empty for another value.
    QString DisplayTypeName() override;
    static QString TypeName(int aBusPCType_ID);
    // Whether BusPCType_ID equals AParams[0].
    bool IsType(const TVariantArray &AParams) override;
    using TDatabaseItem::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(int AId, TdmMain *dmMain) override;
    // The vehicle of the device ("MAT_BusPCGetBusId" of the owner item's id); -1 when none.
    int GetBusId();
    // Stores the version the device reports ("MAT_BusPC_UpdateFirmwareVersion").
    static void UpdateFirmwareVersion(TdmMain *admMain, int aId, const QString &aFirmwareVersion);
    static int GetBusPCId(const QString &SerialNumber, TdmMain *dmMain);

protected:
    TBusPC() = default;
    void InitPropertyArrays() override;
    void CreateDBActions() override;
};

// A phone: type 2, also after Clear.
class TMobileBusPC : public TBusPC
{
    DECLARE_PERSISTENT_CLASS(TMobileBusPC)

public:
    void Clear() override;
    // "Wszystkie", below it "Nieprzypisane" and "Przypisane"; "Zezłomowane".
    using TDatabaseItem::Filters;
    void Filters(TFilterList *AFilter, const TVariantArray &aParams, TdmMain *dmMain) override;

protected:
    TMobileBusPC() = default;
    void CreateDBActions() override;
    void InitPropertyValues() override;
};

class TDBBusPC : public TAutoDBTransActions
{
public:
    explicit TDBBusPC(TObject *AOwner) : TAutoDBTransActions(AOwner, QStringLiteral("MAT"), QStringLiteral("BusPC")) {}
    QString ClassName() const override { return QStringLiteral("TDBBusPC"); }

    // The devices of the list: "BusPCCount" with "@type=" (empty for 0), "@search=", "@filter=" and
    // "@countonly=1"; a failure is shown and counts 0.
    static int BusPCCount(TdmMain *dmMain, int aType, const QString &aSearch, const QString &aFilter);
};

class TDBMobileBusPC : public TDBBusPC
{
public:
    using TDBBusPC::TDBBusPC;
    QString ClassName() const override { return QStringLiteral("TDBMobileBusPC"); }
};

// Registers the device classes by name.
void RegisterBusPCClasses();

class TServerOutcome;
// The message for the clerk when a device or group save failed: the server's own reason when it
// refused the record (400 with {"error": ...}), otherwise what became of the call.
QString DeviceSaveFailureText(const TServerOutcome &aOutcome);
