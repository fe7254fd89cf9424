#pragma once

#include <memory>

class TClientDataSet;
class TDatabaseItem;
class TdmMain;

// The history the server keeps of persons, companies and dictionary entries: one row per version
// a save left, oldest first, with the columns "ID" (the version's own id), "MASTERID" (the
// object's), "UserName" (who saved it), "CREATED" (when) and "ChangeDesc" (why).

// Opens the history of aItem (by its Id) in the data set that holds it: cdsPersonHistory for a
// person, cdsCompanyHistory for a company, the first general-purpose data set for a dictionary
// entry. Answers that data set, or nullptr when aItem's class keeps no history or the server gave
// no history (the data set is then closed; with aShowMessage the user was told).
TClientDataSet *OpenObjectHistory(TdmMain &admMain, const TDatabaseItem &aItem, bool aShowMessage);

// An older version of aItem read from the server: a new item of aItem's class (and kind) filled
// with the version's stored state, whose MasterId is the object's Id. nullptr when the server has
// no such version of that object.
std::unique_ptr<TDatabaseItem> ReadObjectVersion(const TDatabaseItem &aItem, int aVersionId);
