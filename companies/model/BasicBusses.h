#pragma once

#include "core/attachments/FileAttachmentManager.h"
#include "core/dictionaries/BasicParamList.h"
#include "core/objects/BasicClasses.h"
#include "core/objects/DatabaseItemList.h"
#include "platform/datetime/DateTime.h"

#include <QJsonObject>
#include <QString>

#include <memory>

class TAttachmentsList;
class TBasicParam;
class TClientDataSet;
class TFileAttachment;
class TRoadPoint;
class TdmMain;

// One service entry of a vehicle (an inspection, a repair, or the stock entry of type 1 whose
// dates are the vehicle's intake and removal). Services reach the server only inside their
// vehicle's save; their own persistence does nothing.
class TBusService : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TBusService)

public:
    enum TIntegerIndex
    {
        intBus_ID,
        intBusServiceType_ID,
        intCurrentMilage,
        intValidToMilage,
        intCount
    };
    enum TDateTimeIndex
    {
        dtDate,
        dtValidTo,
        dtCount
    };
    enum TStringIndex
    {
        strDescription,
        strCount
    };
    enum TDatabaseItemIndex
    {
        itemBusServiceType,
        itemCount
    };
    // The service type of a vehicle's stock dates.
    static constexpr int StockServiceType = 1;

    int Bus_ID() const { return GetIntegerProperty(intBus_ID); }
    void SetBus_ID(int aValue) { SetIntegerProperty(intBus_ID, aValue); }
    int BusServiceType_ID() const { return GetIntegerProperty(intBusServiceType_ID); }
    void SetBusServiceType_ID(int aValue) { SetIntegerProperty(intBusServiceType_ID, aValue); }
    int CurrentMilage() const { return GetIntegerProperty(intCurrentMilage); }
    void SetCurrentMilage(int aValue) { SetIntegerProperty(intCurrentMilage, aValue); }
    int ValidToMilage() const { return GetIntegerProperty(intValidToMilage); }
    void SetValidToMilage(int aValue) { SetIntegerProperty(intValidToMilage, aValue); }
    TDateTime Date() const { return GetDateTimeProperty(dtDate); }
    void SetDate(TDateTime aValue) { SetDateTimeProperty(dtDate, aValue); }
    TDateTime ValidTo() const { return GetDateTimeProperty(dtValidTo); }
    void SetValidTo(TDateTime aValue) { SetDateTimeProperty(dtValidTo, aValue); }
    QString Description() const { return GetStringProperty(strDescription); }
    void SetDescription(const QString &aValue) { SetStringProperty(strDescription, aValue); }
    TBasicParam *BusServiceType() const;

    // A service created for a vehicle starts at the vehicle's mileage.
    void Init();
    // The typed arrays and the service type.
    void FromJsonObject(const QJsonObject &aJson) override;

    using TDatabaseItem::ReadFromDatabase;
    [[nodiscard]] bool ReadFromDatabase(int Id) override;
    using TDatabaseItem::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase() override;
    [[nodiscard]] bool WriteToDatabase(int &ResultIndex, const QString &Guid) override;
    using TDatabaseItem::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(int Id, TdmMain *dmMain) override;
    [[nodiscard]] bool DeleteFromDatabase(int Id, const QString &Guid, TdmMain *dmMain) override;
    [[nodiscard]] bool ReadDatabaseItemsFromDatabase() override { return false; }

protected:
    TBusService() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void InitPropertyArrays() override;
    void CreateProperties() override;
    void CreateDBActions() override;
};

// One document of a vehicle (registration, insurance, inspection ...) with its files (reference
// type 5). Like services, documents travel inside their vehicle's save, files included.
class TBusDocument : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TBusDocument)

public:
    enum TIntegerIndex
    {
        intBus_ID,
        intBusDocumentActionType_ID,
        intCurrentMilage,
        intValidToMilage,
        intCount
    };
    enum TDateTimeIndex
    {
        dtDate,
        dtValidTo,
        dtCount
    };
    enum TStringIndex
    {
        strDescription,
        strCount
    };
    enum TDatabaseItemIndex
    {
        itemBusDocumentActionType,
        itemCount
    };
    enum TObjectListIndex
    {
        listFileAttachments,
        listCount
    };
    static constexpr int AttachmentRefType = 5;

    int Bus_ID() const { return GetIntegerProperty(intBus_ID); }
    void SetBus_ID(int aValue) { SetIntegerProperty(intBus_ID, aValue); }
    int BusDocumentActionType_ID() const { return GetIntegerProperty(intBusDocumentActionType_ID); }
    void SetBusDocumentActionType_ID(int aValue) { SetIntegerProperty(intBusDocumentActionType_ID, aValue); }
    int CurrentMilage() const { return GetIntegerProperty(intCurrentMilage); }
    void SetCurrentMilage(int aValue) { SetIntegerProperty(intCurrentMilage, aValue); }
    int ValidToMilage() const { return GetIntegerProperty(intValidToMilage); }
    void SetValidToMilage(int aValue) { SetIntegerProperty(intValidToMilage, aValue); }
    TDateTime Date() const { return GetDateTimeProperty(dtDate); }
    void SetDate(TDateTime aValue) { SetDateTimeProperty(dtDate, aValue); }
    TDateTime ValidTo() const { return GetDateTimeProperty(dtValidTo); }
    void SetValidTo(TDateTime aValue) { SetDateTimeProperty(dtValidTo, aValue); }
    QString Description() const { return GetStringProperty(strDescription); }
    void SetDescription(const QString &aValue) { SetStringProperty(strDescription, aValue); }
    TBasicParam *BusDocumentActionType() const;
    TAttachmentsList *FileAttachments() const;

    void Init();
    int FileAttachmentCount() const;
    // A new file of reference type 5 named AFileName, owned by the document and appended.
    TFileAttachment *AddFileAttachment(const QString &AFileName);
    // Drops the files marked deleted, last to first.
    void ClearDeleted();

    // The save's JSON of the document: its object JSON with "FileAttachmentList" (a file never
    // stored and already deleted is left out).
    QJsonObject SaveToJSON() const;
    // The same object as the save sends it, as text.
    QByteArray SaveJSONText() const;
    // The typed arrays, the action type and, when present, "FileAttachmentList".
    void FromJsonObject(const QJsonObject &aJson) override;

    using TDatabaseItem::ReadFromDatabase;
    [[nodiscard]] bool ReadFromDatabase(int Id) override;
    using TDatabaseItem::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase() override;
    [[nodiscard]] bool WriteToDatabase(int &ResultIndex, const QString &Guid) override;
    using TDatabaseItem::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(int Id, TdmMain *dmMain) override;
    [[nodiscard]] bool DeleteFromDatabase(int Id, const QString &Guid, TdmMain *dmMain) override;
    [[nodiscard]] bool ReadDatabaseItemsFromDatabase() override { return false; }

protected:
    TBusDocument() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void InitPropertyArrays() override;
    void CreateProperties() override;
    void CreateDBActions() override;
};

class TBusServiceList : public TDatabaseItemList
{
public:
    TBusServiceList() : TDatabaseItemList(true) {}
    TBusService *Service(int aIndex) const { return static_cast<TBusService *>(Items(aIndex)); }
    // The first service of that type; nullptr when none.
    TBusService *GetFirstBusServiceByTypeId(int ABusServiceTypeId) const;
};

// The vehicle categories (dictionary kind 57).
class TBusTowingTypeList : public TBasicParamList
{
    DECLARE_PERSISTENT_CLASS(TBusTowingTypeList)

public:
    static std::unique_ptr<TBusTowingTypeList> New();

protected:
    TBusTowingTypeList() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
};

// One vehicle of a transport company with its parking place, services and documents. It is read
// and written whole ("GetObject" with the lists, "SetBus") through its TDBBasicBus.
class TBasicBus : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TBasicBus)

public:
    enum TIntegerIndex
    {
        intRoadPoint_ID,
        intProductionYear,
        intCurrentMilage,
        intBusService_ID,
        intBusDocuments_ID,
        intBusType,
        intCompany_ID,
        intSitPlaceNo,
        intStandPlaceNo,
        intBusTowingType_ID,
        intCount
    };
    enum TBooleanIndex
    {
        boolInUse,
        boolInService,
        boolIsDeleted,
        boolCount
    };
    enum TStringIndex
    {
        strBrand,
        strBusNumber,
        strBusRegistrationNumber,
        strDescription,
        strVIN,
        strTachgraph,
        strDMC,
        strDispatcher,
        strCount
    };
    enum TDateTimeIndex
    {
        dtCurrentMilageDate,
        dtCount
    };
    enum TDatabaseItemIndex
    {
        itemRoadPoint,
        itemCount
    };
    enum TObjectListIndex
    {
        listBusServices,
        listBusDocuments,
        listCount
    };
    static inline const QString CannotDeleteMessage =
        QStringLiteral("Nie można usunąć pojazdu, ponieważ istnieją powiązane rekordy!");

    int RoadPoint_ID() const { return GetIntegerProperty(intRoadPoint_ID); }
    void SetRoadPoint_ID(int aValue) { SetIntegerProperty(intRoadPoint_ID, aValue); }
    int ProductionYear() const { return GetIntegerProperty(intProductionYear); }
    void SetProductionYear(int aValue) { SetIntegerProperty(intProductionYear, aValue); }
    int CurrentMilage() const { return GetIntegerProperty(intCurrentMilage); }
    void SetCurrentMilage(int aValue) { SetIntegerProperty(intCurrentMilage, aValue); }
    int BusType() const { return GetIntegerProperty(intBusType); }
    void SetBusType(int aValue) { SetIntegerProperty(intBusType, aValue); }
    int Company_ID() const { return GetIntegerProperty(intCompany_ID); }
    void SetCompany_ID(int aValue) { SetIntegerProperty(intCompany_ID, aValue); }
    int SitPlaceNo() const { return GetIntegerProperty(intSitPlaceNo); }
    void SetSitPlaceNo(int aValue) { SetIntegerProperty(intSitPlaceNo, aValue); }
    int StandPlaceNo() const { return GetIntegerProperty(intStandPlaceNo); }
    void SetStandPlaceNo(int aValue) { SetIntegerProperty(intStandPlaceNo, aValue); }
    int BusTowingType_ID() const { return GetIntegerProperty(intBusTowingType_ID); }
    void SetBusTowingType_ID(int aValue) { SetIntegerProperty(intBusTowingType_ID, aValue); }
    bool InUse() const { return GetBooleanProperty(boolInUse); }
    void SetInUse(bool aValue) { SetBooleanProperty(boolInUse, aValue); }
    bool InService() const { return GetBooleanProperty(boolInService); }
    void SetInService(bool aValue) { SetBooleanProperty(boolInService, aValue); }
    bool IsDeleted() const { return GetBooleanProperty(boolIsDeleted); }
    void SetIsDeleted(bool aValue) { SetBooleanProperty(boolIsDeleted, aValue); }
    QString Brand() const { return GetStringProperty(strBrand); }
    void SetBrand(const QString &aValue) { SetStringProperty(strBrand, aValue); }
    QString BusNumber() const { return GetStringProperty(strBusNumber); }
    void SetBusNumber(const QString &aValue) { SetStringProperty(strBusNumber, aValue); }
    QString BusRegistrationNumber() const { return GetStringProperty(strBusRegistrationNumber); }
    void SetBusRegistrationNumber(const QString &aValue) { SetStringProperty(strBusRegistrationNumber, aValue); }
    QString Description() const { return GetStringProperty(strDescription); }
    void SetDescription(const QString &aValue) { SetStringProperty(strDescription, aValue); }
    QString VIN() const { return GetStringProperty(strVIN); }
    void SetVIN(const QString &aValue) { SetStringProperty(strVIN, aValue); }
    QString Tachgraph() const { return GetStringProperty(strTachgraph); }
    void SetTachgraph(const QString &aValue) { SetStringProperty(strTachgraph, aValue); }
    QString DMC() const { return GetStringProperty(strDMC); }
    void SetDMC(const QString &aValue) { SetStringProperty(strDMC, aValue); }
    QString Dispatcher() const { return GetStringProperty(strDispatcher); }
    void SetDispatcher(const QString &aValue) { SetStringProperty(strDispatcher, aValue); }
    TDateTime CurrentMilageDate() const { return GetDateTimeProperty(dtCurrentMilageDate); }
    void SetCurrentMilageDate(TDateTime aValue) { SetDateTimeProperty(dtCurrentMilageDate, aValue); }

    TRoadPoint *RoadPoint() const;
    TBusServiceList *BusServices() const;
    TDatabaseItemList *BusDocuments() const { return GetObjectListProperty(listBusDocuments); }
    TBusDocument *Document(int aIndex) const { return static_cast<TBusDocument *>(BusDocuments()->Items(aIndex)); }

    // The display name of a vehicle type ("Autobusy" ... "Pojazdy oś. rehabilitacji"); empty for
    // any other value.
    static QString VehiclesTypeName(int AVehicleType);
    // No free number is proposed for a new vehicle.
    static QString MinFreeTaxiNumber(TDateTime, TdmMain *, bool) { return QString(); }

    // Keeps BusType; everything else cleared, not changed.
    void Clear() override;
    QString RequeryParam() const override { return QString::number(BusType()); }
    bool AnyChanged() const;
    // Drops the services and documents marked deleted, last to first.
    void ClearDeleted();
    bool CanCopy() override { return false; }

    // The vehicle's object JSON (the reply of "GetObject"): base fields, typed arrays and the
    // parking place as element 0 of "fDatabaseItemProperties". Keys it lacks keep their values.
    void FromJsonObject(const QJsonObject &aJson) override;
    // A "SetBus" body ("Bus", "Documents", "Services") read into this vehicle and written.
    [[nodiscard]] bool WriteToDatabaseFromJSON(const QString &AObj) override;
    [[nodiscard]] bool WriteToDatabaseFromJSON(const QJsonObject &AObj) override;

    // False, after the message, when the data set's row names a vehicle that other records hold;
    // False also without an "ID" field or on any failure.
    bool CanDeleteFromDatabase(TObject *ASource) override;
    using TDatabaseItem::CanDeleteFromDatabase;
    static bool CanDeletedBus(int Id, TdmMain *dmMain);

    using TDatabaseItem::ReadFromDatabase;
    [[nodiscard]] bool ReadFromDatabase(int Id) override;
    [[nodiscard]] bool ReadBaseFromDatabase(int Id) override;
    using TDatabaseItem::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase() override;
    [[nodiscard]] bool WriteToDatabase(int &ResultIndex, const QString &Guid) override;
    using TDatabaseItem::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(int Id, TdmMain *dmMain) override;
    [[nodiscard]] bool DeleteFromDatabase(int Id, const QString &Guid, TdmMain *dmMain) override;

protected:
    TBasicBus() = default;
    void InitPropertyArrays() override;
    void CreateProperties() override;
    void CreateDBActions() override;
    // The vehicle's persistence: TDBBasicBus ("MAT", "Bus").
    virtual void CreateBusDBActions();
};

// The attachments of one vehicle document for the attachments editor: a file never stored leaves
// the list at once, a stored one is marked deleted.
class TBusDocumentFileAttachmentManager final : public TFileAttachmentManager
{
public:
    explicit TBusDocumentFileAttachmentManager(TBusDocument *AOwner) : TFileAttachmentManager(AOwner), fDocument(AOwner)
    {
    }
    TFileAttachment *GetItem(int AIndex) override;
    void DeleteItem(int AIndex) override;
    TFileAttachment *Add(const QString &AName) override;
    int Count() override;

private:
    TBusDocument *fDocument;
};

// aJson with what it lacks taken from aDefaults: missing keys and the tails of typed arrays shorter
// than a new item's (objects met in both arrays are completed the same way). The server's object
// JSON of a vehicle, service or document may be older than the program's.
QJsonObject BusJsonWithDefaults(const QJsonObject &aJson, const QJsonObject &aDefaults);

// Registers "TBasicBus", "TBusService", "TBusDocument", "TBusTowingTypeList", "TBusTypeXBusDocType"
// and "TBusTypeXBusDocTypeMgr" under their names and "BasicBusses.T…" / "BusTypeXBusDoc.T…".
void RegisterBasicBussesClasses();
