#pragma once

#include <memory>

class TReportPrintHelper;
class TReportPrintManager;

// The print helper of a report definition, on the manager's report with its one parameter set:
// 71 active reductions, 72 card information, 73 card refusal, 74 card application, 75 the list of
// the cards handed to residents. Any other id
// raises "Nieznany AReportID (CreateReportPrintHelper)!". The caller owns the helper.
std::unique_ptr<TReportPrintHelper> CreateReportPrintHelper(TReportPrintManager &AManager, int AReportID);
