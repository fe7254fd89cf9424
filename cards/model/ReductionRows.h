#pragma once

#include "platform/datetime/DateTime.h"

#include <QString>

#include <exception>

class TClientDataSet;

// The reductions' reads of the server's rows, shared by their persistence: a column that is
// missing or NULL reads as 0, empty or False, as the platform's data set converts them.
int ReductionRowInteger(const TClientDataSet &aRow, const char *aName);
QString ReductionRowText(const TClientDataSet &aRow, const char *aName);
bool ReductionRowBoolean(const TClientDataSet &aRow, const char *aName);
TDateTime ReductionRowDate(const TClientDataSet &aRow, const char *aName);
// Whether the column is there and not NULL.
bool ReductionRowHasValue(const TClientDataSet &aRow, const char *aName);

// A failed server call shown in an error box with the exception's own message.
void ShowReductionCallFailure(const std::exception &e);
