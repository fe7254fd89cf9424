#pragma once

#include "core/objects/AutoDBTransActions.h"
#include "core/objects/AutoDatabaseItem.h"

class TStringList;

// A small dictionary entry of the server (name, description, read-only mark) as the pick lists
// hold it.
class TDictionaryDatabaseItem : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TDictionaryDatabaseItem)

public:
    enum TBooleanIndex
    {
        boolREADONLY,
        boolCount
    };
    enum TStringIndex
    {
        strName,
        strDescription,
        strCount
    };

    // An entry whose actions name the schema and table; the plain Create gives none.
    static std::unique_ptr<TDictionaryDatabaseItem> Create(const QString &APrefix, const QString &ATableName);

    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    QString Description() const { return GetStringProperty(strDescription); }
    void SetDescription(const QString &aValue) { SetStringProperty(strDescription, aValue); }
    bool READONLY() const { return GetBooleanProperty(boolREADONLY); }
    void SetREADONLY(bool aValue) { SetBooleanProperty(boolREADONLY, aValue); }

protected:
    TDictionaryDatabaseItem() = default;
};

class TDBDictionaryActions : public TAutoDBTransActions
{
public:
    using TAutoDBTransActions::TAutoDBTransActions;
    QString ClassName() const override { return QStringLiteral("TDBDictionaryActions"); }

    // The text shown as the first entry of a list that may stay unchosen.
    static QString ChooseEntryName();

    // Empties AStrings (freeing the entries' items), adds "_wybierz" first when ANullValue, then
    // one entry per row of the procedure ("ID", "NAME", "DESCRIPTION" when the row has it). A
    // failure is shown in the error box; the entries added so far stay.
    static void GetDictionaryList(const QString &AProcedureName, TStringList &AStrings, TdmMain *dmMain,
                                  const QString &AParams, bool ANullValue);
};

void RegisterDictionaryClasses();
