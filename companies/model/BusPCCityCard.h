#pragma once

// A verification device registered with a web user: the row of the device list. Read with its web
// user's privileges, saved with them in one "SetObject", registered through "MAT_BusPC_RegisterNew"
// with the PIN or password given in NewPassword, which the server keeps only as its hash.
#include "companies/model/BusPC.h"
#include "core/rest/ObjectFromJSON.h"

#include <QJsonObject>

class TDatabaseItemList;

class TBusPCCityCard : public TBusPC
{
    DECLARE_PERSISTENT_CLASS(TBusPCCityCard)

public:
    enum TObjectListIndex
    {
        listHTTPUserPrivileges,
        listCount
    };

    bool HTTPUser_Activated() const { return GetBooleanProperty(boolHTTPUser_Activated); }
    void SetHTTPUser_Activated(bool aValue) { SetBooleanProperty(boolHTTPUser_Activated, aValue); }
    bool HTTPUser_Blocked() const { return GetBooleanProperty(boolHTTPUser_Blocked); }
    void SetHTTPUser_Blocked(bool aValue) { SetBooleanProperty(boolHTTPUser_Blocked, aValue); }
    int BusPCGroup_ID() const { return GetIntegerProperty(intBusPCGroup_ID); }
    void SetBusPCGroup_ID(int aValue) { SetIntegerProperty(intBusPCGroup_ID, aValue); }
    int HTTPUser_ID() const { return GetIntegerProperty(intHTTPUser_ID); }
    void SetHTTPUser_ID(int aValue) { SetIntegerProperty(intHTTPUser_ID, aValue); }
    QString BusPCGroup_Name() const { return GetStringProperty(strBusPCGroup_Name); }
    void SetBusPCGroup_Name(const QString &aValue) { SetStringProperty(strBusPCGroup_Name, aValue); }
    QString HTTPUser_Email() const { return GetStringProperty(strHTTPUser_Email); }
    void SetHTTPUser_Email(const QString &aValue) { SetStringProperty(strHTTPUser_Email, aValue); }
    QString Company_Name() const { return GetStringProperty(strCompany_Name); }
    void SetCompany_Name(const QString &aValue) { SetStringProperty(strCompany_Name, aValue); }
    TDateTime HTTPUser_ValidFrom() const { return GetDateTimeProperty(dtHTTPUser_ValidFrom); }
    void SetHTTPUser_ValidFrom(TDateTime aValue) { SetDateTimeProperty(dtHTTPUser_ValidFrom, aValue); }
    TDateTime HTTPUser_ValidTo() const { return GetDateTimeProperty(dtHTTPUser_ValidTo); }
    void SetHTTPUser_ValidTo(TDateTime aValue) { SetDateTimeProperty(dtHTTPUser_ValidTo, aValue); }
    TDatabaseItemList *HTTPUserPrivileges() const { return GetObjectListProperty(listHTTPUserPrivileges); }
    // The PIN or password of a registration; never read from the server.
    QString NewPassword() const { return FNewPassword; }
    void SetNewPassword(const QString &aValue) { FNewPassword = aValue; }

    void Assign(const TBasicPersistent *Source) override;
    void Clear() override;

    using TDatabaseItem::ReadFromDatabase;
    [[nodiscard]] bool ReadFromDatabase(int Id) override;
    using TDatabaseItem::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase() override;
    using TDatabaseItem::WriteToDatabaseFromJSON;
    [[nodiscard]] bool WriteToDatabaseFromJSON(const QJsonObject &AObj) override;
    using TBusPC::DeleteFromDatabase;
    // "MAT_BusPC_DELETE": True when the server removed the device.
    [[nodiscard]] bool DeleteFromDatabase(int Id, TdmMain *dmMain) override;
    using TDatabaseItem::CanDeleteFromDatabase;
    // ASource: the list's data set; "MAT_BusPCCityCard_CanDelete" of its "ID" must answer 0.
    bool CanDeleteFromDatabase(TObject *ASource) override;
    using TDatabaseItem::Filters;
    // "Wszystkie" with "Aktywowane" and "Nie aktywowane" below it; "Nieprzypisane".
    void Filters(TFilterList *AFilter, const TVariantArray &aParams, TdmMain *dmMain) override;

    // True when no other device than Id has the serial number.
    [[nodiscard]] static bool UniqueBusPCSN(int Id, const QString &ABusPCSN, TdmMain *dmMain);
    // The id of the device with the serial number, 0 when none.
    [[nodiscard]] static int IdFromBusPCSN(const QString &aBusPCSN, TdmMain *admMain);
    // Registers the device with its web user: its id, 0 when the server refused.
    // aRefusal (when given) receives the server's reason for a refused registration.
    [[nodiscard]] int RegisterItem(QString *aRefusal = nullptr);
    // The parameter text of the registration (the PIN in it).
    QString RegistrationParams() const;

protected:
    TBusPCCityCard() = default;
    void InitPropertyArrays() override;
    void CreateProperties() override;
    void CreateDBActions() override;
    void InitPropertyValues() override;

private:
    QString FNewPassword;
};

class TDBBusPCCityCard : public TDBBusPC
{
public:
    using TDBBusPC::TDBBusPC;
    QString ClassName() const override { return QStringLiteral("TDBBusPCCityCard"); }

    using TDBBusPC::ReadFromDatabase;
    using TDBBusPC::WriteToDatabase;
    // Clears the device, reads it with "GetObject" (an empty answer: an empty device) and then its
    // web user's privileges; True.
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
    // "SetObject" with the privileges: an answer > 0 becomes the id, the device is then unchanged.
    // A write that fails keeps its reason in LastWriteError.
    [[nodiscard]] bool WriteToDatabase(TObject *AOwner) override;
    // Why the last write failed, for the clerk: the server's own reason when it refused the device;
    // empty after one that succeeded.
    const QString &LastWriteError() const { return fLastWriteError; }

private:
    QString fLastWriteError;
};

// The REST client of the device: "GetObject" and "SetObject" of "BusPCCityCard.TBusPCCityCard".
class TBusPCCityCardObjectFromJSON : public TObjectFromJSON
{
public:
    using TObjectFromJSON::TObjectFromJSON;

    static const QString ClassPath;

    // An empty device when the server has none or its answer cannot be read.
    [[nodiscard]] std::unique_ptr<TBusPCCityCard> _Get(int aId);
    // The device's id, -1 on failure; aFailure, when given, then gets the message for the clerk.
    [[nodiscard]] qint64 _Set(const TBusPCCityCard &aObject, QString *aFailure = nullptr);
    // What _Set sends: {"HTTPPrivilages": [privileges], "BusPC": device without its lists}.
    static QJsonObject SaveJSON(const TBusPCCityCard &aObject);
};
