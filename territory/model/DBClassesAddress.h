#pragma once

#include "core/dictionaries/DBClassesBasic.h"
#include "core/objects/DBTransActions.h"

#include <QList>
#include <QString>

class TBasicParam;

// The address's actions: "ADMIN" / "CompanyAddress". None of the reads, writes and deletes is
// implemented (an address is stored with its owner), so the base answers stand.
class TDBAddress : public TDBTransActions
{
public:
    explicit TDBAddress(TObject *AOwner)
        : TDBTransActions(AOwner, QStringLiteral("ADMIN"), QStringLiteral("CompanyAddress"))
    {
    }
    QString ClassName() const override { return QStringLiteral("TDBAddress"); }

    static bool UpdateGuid(int id, const QString &Guid, TdmMain *dmMain);
};

class TDBAddressType : public TDBBasicParam
{
public:
    using TDBBasicParam::TDBBasicParam;
    QString ClassName() const override { return QStringLiteral("TDBAddressType"); }

    static bool CompanyAddressType_CanDel(int Id, TdmMain *dmMain);
    // Does nothing.
    static void ReadOnlyAddressType(QList<TBasicParam *> &aList, TdmMain *dmMain);
};

class TDBCompanyAddressOwnerType : public TDBBasicParam
{
public:
    using TDBBasicParam::TDBBasicParam;
    QString ClassName() const override { return QStringLiteral("TDBCompanyAddressOwnerType"); }
};

// Reads the address types through the REST client: the id list, then each entry. Never raises: a
// failure answers False with the list left empty.
class TDBAddressTypeList : public TDBBasicParamList
{
public:
    using TDBBasicParamList::TDBBasicParamList;
    QString ClassName() const override { return QStringLiteral("TDBAddressTypeList"); }

    using TDBBasicParamList::ReadFromDatabase;
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
};

class TDBCompanyAddressOwnerTypeList : public TDBBasicParamList
{
public:
    using TDBBasicParamList::TDBBasicParamList;
    QString ClassName() const override { return QStringLiteral("TDBCompanyAddressOwnerTypeList"); }
};
