#pragma once

#include "core/objects/AutoDBTransActions.h"
#include "core/objects/AutoDatabaseItem.h"
#include "core/rest/ObjectFromJSON.h"

#include <QJsonObject>

// The record of the program's use that goes to the server after every login: who, which program
// and which version.
class TApplicationInfo : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TApplicationInfo)

public:
    enum TIntegerIndex
    {
        intUser_Id,
        intCount
    };
    enum TStringIndex
    {
        strName,
        strVersion,
        strCount
    };

    int User_Id() const { return GetIntegerProperty(intUser_Id); }
    void SetUser_Id(int aValue) { SetIntegerProperty(intUser_Id, aValue); }
    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    QString Version() const { return GetStringProperty(strVersion); }
    void SetVersion(const QString &aValue) { SetStringProperty(strVersion, aValue); }

    using TAutoDatabaseItem::WriteToDatabase;
    bool WriteToDatabase() override;
    using TAutoDatabaseItem::WriteToDatabaseFromJSON;
    // Clears the record, takes the member "ApplicationInfo" of AObj, keeps the write parameters
    // and writes it.
    bool WriteToDatabaseFromJSON(const QJsonObject &AObj) override;

protected:
    TApplicationInfo() = default;
    void CreateDBActions() override;
};

// Writes a changed record with "SetApplicationInfo" as the current user; an unchanged one needs
// no request.
class TDBApplicationInfo : public TAutoDBTransActions
{
public:
    explicit TDBApplicationInfo(TObject *AOwner)
        : TAutoDBTransActions(AOwner, QStringLiteral("ADMIN"), QStringLiteral("ApplicationInfo"))
    {
    }

    QString ClassName() const override { return QStringLiteral("TDBApplicationInfo"); }

    using TAutoDBTransActions::WriteToDatabase;
    // True when the server stored the record (its ids are written back into it) or nothing had
    // changed; false when the server refused it.
    bool WriteToDatabase(TObject *aOwner) override;
};

class TApplicationInfoObjectFromJSON : public TObjectFromJSON
{
public:
    using TObjectFromJSON::TObjectFromJSON;

    // Sends the record {"ApplicationInfo": record}; AResult is the reply's id tree as JSON text,
    // "{}" after any failure (the error message "Nieudana próba zapisu!" is shown then).
    void SetTApplicationInfo(const TApplicationInfo &aObject, QString &AResult);
};

// The record of this run for the logged-in user (its id, the program's product name and version),
// sent to the server; false when it was refused.
[[nodiscard]] bool WriteApplicationInfo(int aUserId);

void RegisterApplicationInfoClasses();
