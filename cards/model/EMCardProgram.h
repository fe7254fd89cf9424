#pragma once

#include "core/objects/AutoDatabaseItem.h"

class TDatabaseItemList;
class TStringList;

// A card programme: a small dictionary entry of the server that a card assignment may name
// (EMCardProgram_Id); offered by the assignment editor's list "Program karty".
class TEMCardProgram : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TEMCardProgram)

public:
    enum TBooleanIndex
    {
        boolReadOnly,
        boolCount
    };
    enum TStringIndex
    {
        strDescription,
        strName,
        strCount
    };

    bool ReadOnly() const { return GetBooleanProperty(boolReadOnly); }
    void SetReadOnly(bool aValue) { SetBooleanProperty(boolReadOnly, aValue); }
    QString Description() const { return GetStringProperty(strDescription); }
    void SetDescription(const QString &aValue) { SetStringProperty(strDescription, aValue); }
    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }

    // Empties aList (an owning list frees its entries), then one programme per row of
    // "SLS_EMCardProgram_GETALL"; stays empty when the procedure cannot be opened.
    static void ReadToCollection(TdmMain *admMain, TDatabaseItemList &aList);
    // Empties aList, then each programme's Name with the programme attached; the caller frees the
    // programmes (unless the list owns its objects).
    static void ReadToStrings(TdmMain *admMain, TStringList &aList);

protected:
    TEMCardProgram() = default;
    void CreateDBActions() override;
};

// The process-wide list of programmes: nullptr until it is filled, then kept (never refreshed)
// until the program ends.
TDatabaseItemList *EMCardProgramList();
// The list, read from the server the first time it is asked for.
TDatabaseItemList &EnsureEMCardProgramList(TdmMain *admMain);
// Frees the list (the program's end; tests).
void FreeEMCardProgramList();
