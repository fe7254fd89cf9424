#pragma once

#include "core/objects/BasicClasses.h"
#include "core/objects/DBTransActions.h"

#include <memory>

// The driver group a person may name (its PersonGroup_ID and item PersonGroup); read only through
// the person's read ("PersonGroup.TPersonGroup"). Not the resident groups a person is a member of.
class TPersonGroup : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TPersonGroup)

public:
    enum TStringIndex
    {
        strName,
        strDescription,
        strCount
    };
    enum TBooleanIndex
    {
        boolIncludeInBonuses,
        boolCount
    };

    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    QString Description() const { return GetStringProperty(strDescription); }
    void SetDescription(const QString &aValue) { SetStringProperty(strDescription, aValue); }
    bool IncludeInBonuses() const { return GetBooleanProperty(boolIncludeInBonuses); }
    void SetIncludeInBonuses(bool aValue) { SetBooleanProperty(boolIncludeInBonuses, aValue); }

    // A new group with this one assigned.
    virtual std::unique_ptr<TPersonGroup> Duplicate() const;
    virtual QString Caption() const { return QStringLiteral("Grupa"); }
    using TDatabaseItem::DisplayTypeName;
    QString DisplayTypeName() override { return QStringLiteral("Grupy kierowców"); }

    using TDatabaseItem::ReadFromDatabase;
    [[nodiscard]] bool ReadFromDatabase(int Id) override;
    using TDatabaseItem::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(int Id, const QString &Guid, TdmMain *dmMain) override;

protected:
    TPersonGroup() = default;
    void InitPropertyArrays() override;
    void CreateDBActions() override;
};

// The driver group's persistence (table "DriverGroup", prefix "PLAN"): no operations of its own.
class TDBPersonGroup : public TDBTransActions
{
public:
    explicit TDBPersonGroup(TObject *AOwner)
        : TDBTransActions(AOwner, QStringLiteral("PLAN"), QStringLiteral("DriverGroup"))
    {
    }
    QString ClassName() const override { return QStringLiteral("TDBPersonGroup"); }
};
