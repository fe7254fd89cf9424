#pragma once

#include "core/objects/DBTransActions.h"

#include <QString>

class TdmMain;

// The action object of a vehicle: the vehicle with its documents and services read and written
// whole through the vehicle REST client, the delete check and the count of the server.
class TDBBasicBus : public TDBTransActions
{
public:
    explicit TDBBasicBus(TObject *AOwner) : TDBTransActions(AOwner, QStringLiteral("MAT"), QStringLiteral("Bus")) {}
    QString ClassName() const override { return QStringLiteral("TDBBasicBus"); }

    using TDBTransActions::ReadFromDatabase;
    // The vehicle read anew (empty when the server has none). False, the vehicle left as it was,
    // when the server could not be asked or answered with an error.
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
    [[nodiscard]] bool ReadBaseFromDatabase(TObject *, int) override { return false; }
    [[nodiscard]] bool ReadItemsFromDatabase(TObject *, int) override { return false; }
    using TDBTransActions::WriteToDatabase;
    // "SetBus"; the id answered (> 0) becomes the vehicle's, and its services, documents and files
    // take the ids the server gave them, those marked deleted leaving the lists.
    [[nodiscard]] bool WriteToDatabase(TObject *aOwner) override;
    [[nodiscard]] bool WriteToDatabase(TObject *aOwner, int &ResultIndex, const QString &Guid) override;
    using TDBTransActions::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(TObject *AOwner, int id, TdmMain *dmMain) override;
    [[nodiscard]] bool DeleteFromDatabase(TObject *AOwner, int id, const QString &Guid, TdmMain *dmMain) override;

    // True when "Mat_Bus_CanBusDelete" answers 0 (a text that is no number counts as 0).
    static bool CanDeletedBus(int aBusId, TdmMain *dmMain);
    // The vehicles of a type and company matching the search ("BusCount"); 0, with the error
    // shown, when the call fails.
    static int BusCount(TdmMain *dmMain, int aTypeId, int aCompanyId, const QString &aSearch);
    static bool GenerateBusNumber() { return false; }
    static bool GetDeleted() { return false; }
};

// Services and documents travel inside their vehicle's save: nothing of their own is read,
// written or deleted.
class TDBBusService : public TDBTransActions
{
public:
    explicit TDBBusService(TObject *AOwner) : TDBTransActions(AOwner) {}
    QString ClassName() const override { return QStringLiteral("TDBBusService"); }
    [[nodiscard]] bool ReadFromDatabase(TObject *, int) override { return false; }
    [[nodiscard]] bool ReadFromDatabase(TObject *, const TVariantArray &) override { return false; }
    [[nodiscard]] bool WriteToDatabase(TObject *) override { return false; }
    [[nodiscard]] bool WriteToDatabase(TObject *, int &, const QString &) override { return false; }
    [[nodiscard]] bool DeleteFromDatabase(TObject *, int, TdmMain *) override { return false; }
    [[nodiscard]] bool DeleteFromDatabase(TObject *, int, const QString &, TdmMain *) override { return false; }
    [[nodiscard]] bool ReadItemsFromDatabase(TObject *, int) override { return false; }
    using TDBTransActions::DeleteFromDatabase;
    using TDBTransActions::ReadFromDatabase;
    using TDBTransActions::WriteToDatabase;
};

class TDBBusDocument : public TDBBusService
{
public:
    explicit TDBBusDocument(TObject *AOwner) : TDBBusService(AOwner) {}
    QString ClassName() const override { return QStringLiteral("TDBBusDocument"); }
};
