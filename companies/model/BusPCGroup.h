#pragma once

// A device permission group: what the devices assigned to it may do. Its configuration is one JSON
// object (BusTicketControl, LoyaltyCard, CitizenName, the accepted document types "Documents" and
// fare reduction entries "Reductions"); the typed views read and write it and keep any other member.
#include "core/objects/AutoDatabaseItem.h"
#include "core/objects/AutoDBTransActions.h"
#include "core/rest/ObjectFromJSON.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>

using TIntArray = QList<int>;

// The configuration text read as an object: a blank text is "{}"; anything that is no JSON object
// reads as nullopt (every view then answers False or nothing).
std::optional<QJsonObject> ReadBusPCGroupConfiguration(const QString &aText);

class TBusPCGroup : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TBusPCGroup)

public:
    enum TStringIndex
    {
        strName,
        strDescription,
        strConfiguration,
        strCount
    };

    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    QString Description() const { return GetStringProperty(strDescription); }
    void SetDescription(const QString &aValue) { SetStringProperty(strDescription, aValue); }
    QString Configuration() const { return GetStringProperty(strConfiguration); }
    void SetConfiguration(const QString &aValue) { SetStringProperty(strConfiguration, aValue); }

    bool BusTicketControl() const;
    void SetBusTicketControl(bool aValue);
    bool LoyaltyCard() const;
    void SetLoyaltyCard(bool aValue);
    bool SendCitizenName() const;
    void SetSendCitizenName(bool aValue);
    TIntArray DocumentsId() const;
    void SetDocumentsId(const TIntArray &aValue);
    TIntArray ReductionsId() const;
    void SetReductionsId(const TIntArray &aValue);

    using TDatabaseItem::ReadFromDatabase;
    [[nodiscard]] bool ReadFromDatabase(int Id) override;
    using TDatabaseItem::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase() override;
    using TDatabaseItem::WriteToDatabaseFromJSON;
    [[nodiscard]] bool WriteToDatabaseFromJSON(const QJsonObject &AObj) override;
    using TDatabaseItem::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(int Id, TdmMain *dmMain) override;
    using TDatabaseItem::CanDeleteFromDatabase;
    bool CanDeleteFromDatabase(TObject *ASource) override;

    // "_wybierz" (value 0), then each group's name with its id as the value ("name=id" pairs in
    // aValues, one per line of aStrings).
    static void ReadFromDatabaseToStrings(QStringList &aStrings, QList<int> &aValues, TdmMain *admMain);

protected:
    TBusPCGroup() = default;
    void CreateDBActions() override;

private:
    bool BooleanMember(const char *aMember) const;
    void SetMember(const char *aMember, const QJsonValue &aValue);
    TIntArray ArrayMember(const char *aMember) const;
};

class TDBBusPCGroup : public TAutoDBTransActions
{
public:
    explicit TDBBusPCGroup(TObject *AOwner)
        : TAutoDBTransActions(AOwner, QStringLiteral("MAT"), QStringLiteral("BusPCGroup"))
    {
    }
    QString ClassName() const override { return QStringLiteral("TDBBusPCGroup"); }

    using TAutoDBTransActions::ReadFromDatabase;
    using TAutoDBTransActions::WriteToDatabase;
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
    // A write that fails keeps its reason in LastWriteError.
    [[nodiscard]] bool WriteToDatabase(TObject *AOwner) override;
    // Why the last write failed, for the clerk; empty after one that succeeded.
    const QString &LastWriteError() const { return fLastWriteError; }

    // "BusPCGroupCount" with "@search=", "@filter=" and "@countonly=1"; a failure is shown and
    // counts 0.
    static int BusPCGroupCount(TdmMain *dmMain, const QString &aSearch, const QString &aFilter);

private:
    QString fLastWriteError;
};

class TBusPCGroupObjectFromJSON : public TObjectFromJSON
{
public:
    using TObjectFromJSON::TObjectFromJSON;

    static const QString ClassPath;

    [[nodiscard]] std::unique_ptr<TBusPCGroup> GetBusPCGroup(int aId);
    // The group's id, -1 on failure; aFailure, when given, then gets the message for the clerk.
    [[nodiscard]] qint64 SetBusPCGroup(const TBusPCGroup &aObject, QString *aFailure = nullptr);
};
