#pragma once

#include <QString>

#include <optional>

namespace server {

class MethodHost;

// The privileges of the reduction screens: "Ulgi" and "Ulgi ustawowe".
inline constexpr int ReductionsTag = 43011;
inline constexpr int StatutoryReductionsTag = 43004;

// The price rounding of the fare reductions, from the stored rounding methods (table
// reduction_round_methods) and the bounds stored with the three-band method:
// - stored function "TCK_FarePriceReductionPriceRound" "@ReductionRoundMethod_ID=<id>",
//   "@Price=<grosze>": the price rounded by the method: 2 to the nearest 5 groszy, 4 down to 5,
//   5 down to 10, 6 in the three bands of its stored bounds (up to round5gr to 5 groszy, up to
//   round10gr to 10, above to a whole złoty, half up). Method 3 and every other id leave the
//   price as it is. A missing or non-numeric parameter, a negative price or method 6 without
//   stored bounds is answered 400 with the reason.
// - procedure "TCK_ReductionRoundMethod_Get" "@id=<id>": the method's row (ID, CREATED, MODIFIED,
//   Name, Description, ReadOnly, Round5gr, Round10gr; the bounds NULL for a method without
//   them); no row for an id that is no stored rounding method.
// Who may ask: holders of "Ulgi" (43011) or "Ulgi ustawowe" (43004).
void registerFareReductionMethods(MethodHost &server);

// The three-band method's bounds in grosze.
struct RoundBounds
{
    qint64 round5gr = 0;
    qint64 round10gr = 0;
};
// Stores a rounding method (read-only) under the id that selects its rule.
void putReductionRoundMethod(MethodHost &server, qint64 id, const QString &name, const QString &description,
                             std::optional<RoundBounds> bounds = std::nullopt);

// The pool of pre-generated card barcodes (table card_barcodes):
// - procedure "SLS_EmCardXPassangerCode_GETONE": the first free code by id (ID, Barcode,
//   PrintDesc, EmCardXPassanger_ID); no row when the pool is empty. Taking it marks nothing.
// - "POST SetEmCardXPassangerCode" with a code's object JSON (strings: barcode, print text;
//   integers: the assignment, 0 for none): stores a new code (FId 0) or the code of that id and
//   answers its id; a code given to an assignment is no longer free, one given back (0) is free
//   again. Refused with 400 and the reason: an empty barcode, the automatic-barcode marker "-",
//   a barcode another code has, an assignment that does not exist or already holds another code;
//   an unknown id as every save refuses it.
// - "GET GetObject/EmCardXPassangerCode.TEmCardXPassangerCode/<id>": the code's object JSON.
// - stored function "SLS_EmCardXPassangerCode_FunctionGetFreeCount": the codes not used, less the
//   assignments that wait for one (saved with the automatic-barcode marker "-" in both BarCode and
//   PrintDesc, no code of the pool given to them yet); never below 0.
// Who may ask: the count everyone; taking, writing and reading a code the holders of
// "Mieszkańcy" (43001), who assign the cards.
void registerBarcodePoolMethods(MethodHost &server);

// Adds a code to the pool (free unless it names an assignment); answers its id.
qint64 putPoolBarcode(MethodHost &server, const QString &barcode, const QString &printDesc, qint64 assignmentId = 0);

} // namespace server
