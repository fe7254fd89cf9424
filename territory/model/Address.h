#pragma once

#include "core/dictionaries/BasicParam.h"
#include "core/dictionaries/BasicParamList.h"
#include "core/objects/BasicClasses.h"

#include <QString>

#include <memory>

class TGeoPoint;
class TPlace;

// An entry of the address types (dictionary kind 39); the type with Id 1 marks a company's main
// address.
class TAddressType : public TBasicParam
{
    DECLARE_PERSISTENT_CLASS(TAddressType)

public:
    static constexpr int MainAddressTypeId = 1;

    // Stored function "ADMIN_CompanyAddressType_CanDel" ("@Id=<id>", schema "dbo"): True (may be
    // deleted) when it answers 0 or less; an answer that is no number raises EConvertError.
    static bool CompanyAddressType_CanDel(int Id, TdmMain *dmMain);

protected:
    TAddressType() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
};

// An entry of the owner types of company addresses (dictionary kind 47).
class TCompanyAddressOwnerType : public TBasicParam
{
    DECLARE_PERSISTENT_CLASS(TCompanyAddressOwnerType)

protected:
    TCompanyAddressOwnerType() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
};

// The address types as a whole list, read one by one through the REST client.
class TAddressTypeList : public TBasicParamList
{
    DECLARE_PERSISTENT_CLASS(TAddressTypeList)

protected:
    TAddressTypeList() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
};

class TCompanyAddressOwnerTypeList : public TBasicParamList
{
    DECLARE_PERSISTENT_CLASS(TCompanyAddressOwnerTypeList)

protected:
    TCompanyAddressOwnerTypeList() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
};

// A postal address with its street, postal code, place, validity, address type, owner type and
// geographic point. It has no storage of its own: it travels inside its owner's object JSON, so
// its own reads, writes and deletes answer False (the argument-less write raises).
class TAddress : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TAddress)

public:
    enum TStringIndex
    {
        strStreet,
        strZipCode,
        strDescription,
        strGuidId,
        strCount
    };
    enum TDateTimeIndex
    {
        dtDateFrom,
        dtDateTo,
        dtCount
    };
    enum TBooleanIndex
    {
        boolNoCityOnPrint,
        boolCount
    };
    enum TDatabaseItemIndex
    {
        itemPlace,
        itemAddressType,
        itemCompanyAddressOwnerType,
        itemCount
    };
    enum TPersistentIndex
    {
        persGeoPoint,
        persCount
    };

    // An address from its object JSON text: the base fields, the place (an empty place object
    // leaves it empty), both types and the geo point. Raises on text that is no address's JSON.
    static std::unique_ptr<TAddress> CreateFromJSON(const QString &aText);

    QString Street() const { return GetStringProperty(strStreet); }
    void SetStreet(const QString &aValue) { SetStringProperty(strStreet, aValue); }
    QString ZipCode() const { return GetStringProperty(strZipCode); }
    void SetZipCode(const QString &aValue) { SetStringProperty(strZipCode, aValue); }
    QString Description() const { return GetStringProperty(strDescription); }
    void SetDescription(const QString &aValue) { SetStringProperty(strDescription, aValue); }
    QString GuidId() const { return GetStringProperty(strGuidId); }
    void SetGuidId(const QString &aValue) { SetStringProperty(strGuidId, aValue); }
    TDateTime DateFrom() const { return GetDateTimeProperty(dtDateFrom); }
    void SetDateFrom(TDateTime aValue) { SetDateTimeProperty(dtDateFrom, aValue); }
    TDateTime DateTo() const { return GetDateTimeProperty(dtDateTo); }
    void SetDateTo(TDateTime aValue) { SetDateTimeProperty(dtDateTo, aValue); }
    bool NoCityOnPrint() const { return GetBooleanProperty(boolNoCityOnPrint); }
    void SetNoCityOnPrint(bool aValue) { SetBooleanProperty(boolNoCityOnPrint, aValue); }
    // The owned objects, changed in place or copied into with Assign.
    TPlace *Place() const;
    TAddressType *AddressType() const;
    TCompanyAddressOwnerType *CompanyAddressOwnerType() const;
    TGeoPoint *GeoPoint() const;

    void FromJsonObject(const QJsonObject &aJson) override;

    using TDatabaseItem::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(int Id, const QString &Guid, TdmMain *dmMain) override;
    using TDatabaseItem::ReadFromDatabase;
    [[nodiscard]] bool ReadFromDatabase(int id) override;
    using TDatabaseItem::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase() override;
    [[nodiscard]] bool WriteToDatabase(int &ResultIndex, const QString &Guid) override;
    // Answers False; nothing is called.
    static bool UpdateGuid(int id, const QString &Guid, TdmMain *dmMain);

protected:
    TAddress() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void InitPropertyArrays() override;
    void CreateProperties() override;
    void CreateDBActions() override;
};

// TAddress, TAddressTypeList and TCompanyAddressOwnerTypeList (with the two entry classes) in the
// class registry, after the territorial division they refer to.
void RegisterAddressClasses();
