#pragma once

// A small attribute-mapped data object for the editor and wizard tests, stored on the project's
// server through its actions with the generic object calls ("SetObject", "GetObject").
#include "core/objects/AutoDBTransActions.h"
#include "core/objects/AutoDatabaseItem.h"

class TTestCard : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TTestCard)

public:
    enum TStringIndex
    {
        spName,
        spCode,
    };
    enum TIntegerIndex
    {
        ipKind,
    };

    QString Name() const { return GetStringProperty(spName); }
    void SetName(const QString &aValue) { SetStringProperty(spName, aValue); }
    QString Code() const { return GetStringProperty(spCode); }
    void SetCode(const QString &aValue) { SetStringProperty(spCode, aValue); }
    int Kind() const { return GetIntegerProperty(ipKind); }
    void SetKind(int aValue) { SetIntegerProperty(ipKind, aValue); }

    using TDatabaseItem::ReadFromDatabase;
    using TDatabaseItem::WriteToDatabase;
    bool ReadFromDatabase(int Id) override;
    bool WriteToDatabase() override;
    bool WriteToDatabase(int &ResultIndex, const QString &Guid) override;

protected:
    TTestCard() = default;
    void CreateDBActions() override;
};

// Reads and writes a card as object JSON on the server, as the current user.
class TDBTestCard : public TAutoDBTransActions
{
public:
    using TAutoDBTransActions::TAutoDBTransActions;
    QString ClassName() const override { return QStringLiteral("TDBTestCard"); }

    using TAutoDBTransActions::ReadFromDatabase;
    using TAutoDBTransActions::WriteToDatabase;
    bool ReadFromDatabase(TObject *AOwner, int id) override;
    bool WriteToDatabase(TObject *AOwner) override;
};

void RegisterTestCard();
