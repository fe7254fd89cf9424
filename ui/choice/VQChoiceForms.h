#pragma once

// The ready-made pick lists and what every pick list of the domain screens shares. Each list shows
// modally and answers True when the user confirmed a row: AId then holds the row's "ID" and
// AValues (when given) a new array of the row's values. Cancel leaves both as they were. A list
// that cannot be read shows the data module's error and answers False without showing anything.
#include "platform/variant/Variant.h"

#include <QString>

#include <initializer_list>

class TClientDataSet;
class TStringList;
class TdmMain;
class TframeGridWithSearch;
class TfrmChoiceGrid;

bool ChoiceFarePriceReduction(int &AId, TdmMain *AdmMain, TVariantArray *AValues);

// The hourglass while a list is read; the default cursor again before the list is shown.
class TChoiceBusy
{
public:
    TChoiceBusy();
    ~TChoiceBusy() { Done(); }
    TChoiceBusy(const TChoiceBusy &) = delete;
    TChoiceBusy &operator=(const TChoiceBusy &) = delete;
    void Done();

private:
    bool FBusy = true;
};

// Column lines "FIELD=Caption" appended to aFields.
void AddChoiceFields(TStringList &aFields, std::initializer_list<const char *> aLines);
// The row with that "ID" focused (nothing for 0 or a closed data set).
void LocateChoiceId(TClientDataSet *aDataSet, int aId);
// The grid searched for aText (nothing for an empty text).
void RunChoiceSearch(TframeGridWithSearch &aGrid, const QString &aText);
// The row's values of the fields named, Null for a field the list lacks ("" for an empty slot).
TVariantArray ChoiceRowValues(const TfrmChoiceGrid &aForm, std::initializer_list<const char *> aFields);
// The confirmed row's "ID" into AId; False, AId untouched, when the row has none.
bool ChosenChoiceId(const TfrmChoiceGrid &aForm, int &AId);
