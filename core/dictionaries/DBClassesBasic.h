#pragma once

#include "core/objects/DBActions.h"

class TBasicParam;

// "BŁĄD: <where> - podany parametr nie jest <class>.": an actions object handed the wrong item.
QString WrongParameterText(const QString &aWhere, const QString &aClassName);

// The actions of a dictionary entry: read through the process-wide BasicParamCache, else the
// server's "GetBasicParam"; written with the generic object save; never deleted on their own.
class TDBBasicParam : public TDBActions
{
public:
    using TDBActions::TDBActions;

    QString ClassName() const override { return QStringLiteral("TDBBasicParam"); }

    using TDBActions::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(int aId, const QString &aTableName, const QString &aHistoryTableName,
                                          TdmMain *dmMain) override;
    using TDBActions::ReadFromDatabase;
    // Clears the entry and fills it from BasicParamCache (same id and kind), else from the server,
    // caching a copy. A read the server did not answer with that entry leaves it empty, caches
    // nothing and answers false.
    [[nodiscard]] bool ReadFromDatabase(TObject *aOwner, int aId) override;
    using TDBActions::WriteToDatabase;
    // An id above 0 in the answer becomes the entry's id: true; otherwise false, id unchanged.
    [[nodiscard]] bool WriteToDatabase(TObject *aOwner) override;

    // For a list row: true without a "ReadOnly" column; a read-only row shows
    // "Nie można usuwać rekordów TYLKO DO ODCZYTU!" and gives false. Other sources and any
    // failure: false.
    static bool CanDeleteFromDatabase(TObject *ASource, TdmMain *dmMain);
    // Whether the entry is referenced ("BasicParam_IsUses": the sum of "cnt" above 0); true when
    // the check could not be made. Raises for an owner that is not an entry.
    bool IsUses(TObject *AOwner);
    static bool ReadListDatabase(const TVariantArray &aParams, TStringList *aList, TdmMain *dmMain);
};

// The actions of a whole dictionary list: "BasicParam_GetAll" reads it, "SetBasicParamList" saves
// it with its removals.
class TDBBasicParamList : public TDBActions
{
public:
    using TDBActions::TDBActions;

    QString ClassName() const override { return QStringLiteral("TDBBasicParamList"); }

    using TDBActions::ReadFromDatabase;
    // Raises for an owner that is not a list. Empties the list and appends one entry per row;
    // false when the rows could not be read (entries read so far stay).
    [[nodiscard]] bool ReadFromDatabase(TObject *aOwner, int aId) override;
    using TDBActions::WriteToDatabase;
    // Sends the entries and the removed entries; with an id array in the answer every entry whose
    // id is 0 takes the id above 0 at its own position, the removed entries are freed, and both
    // caches follow (saved ids refreshed, removed ones evicted): true. Otherwise false.
    [[nodiscard]] bool WriteToDatabase(TObject *aOwner) override;
    // Why the last write failed, as the server said it (an entry still in use ...); empty when it
    // gave no reason or the write succeeded.
    const QString &LastWriteError() const { return FLastWriteError; }

private:
    QString FLastWriteError;
};

class TDBBasicInterfaceEnableList : public TDBActions
{
public:
    using TDBActions::TDBActions;

    QString ClassName() const override { return QStringLiteral("TDBBasicInterfaceEnableList"); }
};
