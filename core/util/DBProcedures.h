#pragma once

#include "platform/datetime/DateTime.h"

#include <QString>

// Values as the texts stored-procedure parameter lists carry ("@name=<text>"). A value equal to
// ANullValue gives an empty text, which the server reads as no value. Dates use fixed patterns,
// whatever the user's date settings.

QString IntToParam(int AValue, int ANullValue);
QString DateToParam(TDateTime AValue, TDateTime ANullValue);     // "yyyy-mm-dd"
QString DateTimeToParam(TDateTime AValue, TDateTime ANullValue); // "yyyy-mm-dd hh:nn:ss"
QString DayStartToParam(TDateTime AValue, TDateTime ANullValue); // "yyyy-mm-dd 00:00:00.000"
QString DayEndToParam(TDateTime AValue, TDateTime ANullValue);   // "yyyy-mm-dd 23:59:59.997"
