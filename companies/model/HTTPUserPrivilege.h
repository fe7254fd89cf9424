#pragma once

// One privilege of a device's web user: a tag switched on or off with optional rules as JSON text.
// The device holds its web user's privileges; the device editor shows their captions as functions.
#include "core/objects/AutoDatabaseItem.h"
#include "core/objects/AutoDBTransActions.h"

#include <QJsonObject>
#include <QStringList>

#include <optional>

class TDatabaseItemList;

class THTTPUserPrivilege : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(THTTPUserPrivilege)

public:
    enum TIntegerIndex
    {
        intHTTPUSER_ID,
        intTAG,
        intCount
    };
    enum TBooleanIndex
    {
        boolENABLED,
        boolCount
    };
    enum TStringIndex
    {
        strRules,
        strCount
    };

    int HTTPUSER_ID() const { return GetIntegerProperty(intHTTPUSER_ID); }
    void SetHTTPUSER_ID(int aValue) { SetIntegerProperty(intHTTPUSER_ID, aValue); }
    int TAG() const { return GetIntegerProperty(intTAG); }
    void SetTAG(int aValue) { SetIntegerProperty(intTAG, aValue); }
    bool ENABLED() const { return GetBooleanProperty(boolENABLED); }
    void SetENABLED(bool aValue) { SetBooleanProperty(boolENABLED, aValue); }
    QString Rules() const { return GetStringProperty(strRules); }
    void SetRules(const QString &aValue) { SetStringProperty(strRules, aValue); }

    // The rules as a JSON object; none when the text is empty or no JSON object.
    std::optional<QJsonObject> GetRules() const;
    // The id of the web user's privilege with that tag ("ADMIN_HTTPUserPrivilege_GetID"); an
    // answer that is no number raises EConvertError.
    int GetId(int AHttpUserId, int ATag);
    void ReadFromDataSet(const TClientDataSet &ADataSet);
    // Replaces aList's items by the web user's privileges; empty when they cannot be read (the
    // data module shows why).
    static void ReadHTTPUserPrivileges(int aHttpUser_Id, TDatabaseItemList &aList, TdmMain *adMain);
    // The captions of the privileges as "ID=CAPTION" lines, in the server's order.
    static void ReadHTTPUserPrivilegeCaptions(QStringList &aList, TdmMain *adMain);

protected:
    THTTPUserPrivilege() = default;
    void CreateDBActions() override;
};

class TDBTHTTPUserPrivilege : public TAutoDBTransActions
{
public:
    explicit TDBTHTTPUserPrivilege(TObject *AOwner)
        : TAutoDBTransActions(AOwner, QStringLiteral("ADMIN"), QStringLiteral("HTTPUserPrivilege"))
    {
    }
    QString ClassName() const override { return QStringLiteral("TDBTHTTPUserPrivilege"); }

    int GetId(int AHttpUserId, int ATag, TdmMain *adMain);
    void ReadFromDataSet(THTTPUserPrivilege &aItem, const TClientDataSet &ADataSet);
    static void ReadHTTPUserPrivileges(int aHttpUser_Id, TDatabaseItemList &aList, TdmMain *adMain);
    static void ReadHTTPUserPrivilegeCaptions(QStringList &aList, TdmMain *adMain);
};
