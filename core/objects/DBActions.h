#pragma once

#include "platform/object/Object.h"
#include "platform/variant/Variant.h"

#include <QString>
#include <QStringList>

#include <functional>

class TClientDataSet;
class TDatabaseItem;
class TFilterList;
class TStringList;
class TdmMain;

using TOnChangeProgress = std::function<void(int ACurrent, int AMax)>;

// The persistence strategy of a data item: how the entity is read, written, deleted and filtered
// on the server and which window edits it. Each entity class has its own descendant; this base
// fixes the operations and their neutral answers. The "class" operations (deletes, Filters) need
// no state of the instance: a caller that has only the class creates a plain instance.
class TDBActions : public TObject
{
public:
    TDBActions() = default;
    explicit TDBActions(TObject *aOwner) : fOwner(aOwner) {}
    ~TDBActions() override = default;

    QString ClassName() const override { return QStringLiteral("TDBActions"); }

    const QString &TransValueSet() const { return fValueSet; }
    void SetTransValueSet(const QString &aValue) { fValueSet = aValue; }
    int TransResult() const { return fTransResult; }
    void SetTransResult(int aValue) { fTransResult = aValue; }
    // The data item the actions belong to (not owned).
    TObject *Owner() const { return fOwner; }
    TDatabaseItem *OwnerItem() const;
    const TOnChangeProgress &OnChangeProgress() const { return fOnChangeProgress; }
    void SetOnChangeProgress(TOnChangeProgress aValue) { fOnChangeProgress = std::move(aValue); }
    // The own data module, else the application's global one.
    TdmMain *dmMain() const;
    void SetdmMain(TdmMain *aValue) { FdmMain = aValue; }
    int Tag() const { return fTag; }
    void SetTag(int aValue) { fTag = aValue; }
    const Variant &RunProcResult() const { return FRunProcResult; }

    [[nodiscard]] virtual bool DeleteFromDatabase(TObject *AOwner, int id, TdmMain *dmMain);
    [[nodiscard]] virtual bool DeleteFromDatabase(TObject *AOwner, int id, const QString &Guid, TdmMain *dmMain);
    [[nodiscard]] virtual bool DeleteFromDatabase(int id, const QString &Guid, TdmMain *dmMain);
    [[nodiscard]] virtual bool DeleteFromDatabase(int aId, const QString &aTableName, const QString &aHistoryTableName,
                                                  TdmMain *dmMain);
    [[nodiscard]] virtual bool DeleteFromDatabase(int aId, const QString &aTableName, const QString &aHistoryTableName,
                                                  int &ResultIndex, const QString &Guid, TdmMain *dmMain);
    [[nodiscard]] virtual bool ReadFromDatabase(TObject *AOwner, int id);
    [[nodiscard]] virtual bool ReadFromDatabase(TObject *AOwner, const TVariantArray &AParams);
    [[nodiscard]] virtual bool ReadItemsFromDatabase(TObject *AOwner, int id);
    [[nodiscard]] virtual bool ReadBaseFromDatabase(TObject *AOwner, int id);
    [[nodiscard]] virtual bool RunProc(int AProcID, TObject *AOwner, const TVariantArray &AParams);
    [[nodiscard]] virtual bool WriteToDatabaseSQL(TObject *AOwner);
    [[nodiscard]] virtual bool WriteToDatabaseSQL(TObject *aOwner, int &ResultIndex, const QString &aGuid,
                                                  TStringList *aSQL);
    [[nodiscard]] virtual bool WriteToDatabase(TObject *AOwner, const TVariantArray &AParams);
    [[nodiscard]] virtual bool WriteToDatabase(TObject *AOwner);
    [[nodiscard]] virtual bool WriteToDatabase(TObject *AOwner, int &ResultIndex, const QString &Guid);
    [[nodiscard]] virtual bool WriteToDatabase(TObject *AOwner, int &ResultIndex, const QString &Guid,
                                               const TVariantArray &AParams);
    virtual void Filters(TFilterList *AFilter, TdmMain *dmMain);
    virtual void Filters(TFilterList *AFilter, const TVariantArray &AParams, TdmMain *dmMain);
    virtual void Filter(TObject *AOwner, TFilterList *AFilter);
    virtual bool UserEdit(TObject *AOwner, int ATop, int ALeft, const TVariantArray &AParams);
    virtual bool UserInsert(TObject *AOwner, int ATop, int ALeft, const TVariantArray &AParams);
    virtual void UserShowProperty(TObject *AOwner, int ATop, int ALeft, const TVariantArray &AParams);
    virtual void UserShowHistory(TObject *AOwner, int ATop, int ALeft, const TVariantArray &AParams);
    virtual bool UserShowDuplicate(TObject *AOwner, int ATop, int ALeft, const TVariantArray &AParams);
    virtual bool UserCopy(TObject *AOwner, int ATop, int ALeft, const TVariantArray &AParams);
    virtual bool UserChoice(TObject *AOwner, int ATop, int ALeft, const TVariantArray &AParams);
    // Copies values of the current row of a transaction's result data set into the owner item.
    virtual void GetTransactionValues(TObject *AOwner, TClientDataSet *aDS);
    // GetTransactionValues when aDS is a data set; nothing otherwise.
    void GetTransactionValuesFrom(TObject *AOwner, TObject *aDS);

    void ChangeProgress(int ACurrent, int AMax) const;
    // The TransValueSet of the actions of the owner item's own owner; empty when there is none.
    QString TransOwnerValueSet() const;
    // Translates a server error text into a user message. AParams holds (pattern list, message)
    // pairs from AStartIndex; a pattern list starting with "&" needs all its patterns, otherwise
    // one is enough (case-insensitive substring tests). Without a match: AExceptionMsg.
    static QString ResolveError(const QString &AExceptionMsg, const QStringList &AParams, int AStartIndex);
    // APrefix + the owner's class name without its first letter + "_Update" (aId != 0) or "_Insert".
    QString WriteStoredProcName(const QString &APrefix, int aId) const;

protected:
    void SetRunProcResult(const Variant &aValue) { FRunProcResult = aValue; }

private:
    QString fValueSet;
    int fTransResult = 0;
    TObject *fOwner = nullptr;
    TOnChangeProgress fOnChangeProgress;
    TdmMain *FdmMain = nullptr;
    int fTag = 1;
    Variant FRunProcResult;
};
