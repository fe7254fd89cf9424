#pragma once

namespace server {

// The kinds of the basic dictionaries: the kind number an entry travels with ("fKind", "Kind")
// selects the server table that holds it and the maximum lengths of its description and name
// that the server reports with it (0: unlimited).
struct DictionaryKindInfo
{
    int kind;
    const char *table; // "" for a kind without a table
    int descriptionLength;
    int nameLength;
};

inline constexpr int DictionaryKindCount = 68;

// The kinds the server's demo data fills.
enum DictionaryKind : int
{
    FarePriceReductionGroupKind = 20,
    VatRateKind = 33,
    PaymentTypeKind = 37,
    PersonGroupTypeKind = 58,
};

// The entry of a kind number; kind 0's (no table) for numbers outside the table.
const DictionaryKindInfo &dictionaryKindInfo(int kind);

} // namespace server
