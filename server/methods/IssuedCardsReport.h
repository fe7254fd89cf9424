#pragma once

#include <QString>

namespace server {

class MethodHost;

// The stored procedure of the list of the cards handed to residents (report definition 75):
//   "PLAN_Report_IssuedCards" ("@DateFrom", "@DateTo": "yyyy-mm-dd"; a day missing, or the no-date
//   "1900-01-01", leaves that end open): one row per card assigned to a resident on
//   those days (the assignment's creation day), oldest first, with the columns CardNumber (empty for
//   an assignment still without a card), Person (first and last name), PESEL, Created (date-time of
//   the assignment), PrintDate (date-time the card was printed, none when not yet) and ValidToDate
//   (a date). A day that is no date is refused with 400.
// Who may: holders of "Generator raportów" (43010).
void registerIssuedCardsReportProcedure(MethodHost &server);

inline const QString IssuedCardsProcedure = QStringLiteral("PLAN_Report_IssuedCards");

} // namespace server
