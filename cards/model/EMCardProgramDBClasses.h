#pragma once

#include "core/objects/AutoDBTransActions.h"

class TClientDataSet;
class TDatabaseItemList;
class TEMCardProgram;
class TStringList;

// The card programmes' persistence (table "EMCardProgram", prefix "SLS"): every programme from
// "SLS_EMCardProgram_GETALL" in the general-purpose data set 3.
class TDBEMCardProgram : public TAutoDBTransActions
{
public:
    explicit TDBEMCardProgram(TObject *AOwner)
        : TAutoDBTransActions(AOwner, QStringLiteral("SLS"), QStringLiteral("EMCardProgram"))
    {
    }
    QString ClassName() const override { return QStringLiteral("TDBEMCardProgram"); }

    static void ReadToCollection(TdmMain *admMain, TDatabaseItemList &aList);
    static void ReadToStrings(TdmMain *admMain, TStringList &aList);
    // "ID", "Name", "Description", "ReadOnly", "Created", "Modified"; True.
    static bool ReadFromDataSet(TEMCardProgram &AObj, const TClientDataSet &ADS);
};
