#pragma once

#include <QByteArrayView>

class TClientDataSet;

// Fills a data set from CSV text as the cds2csv tool writes it: UTF-8 (a byte-order mark skipped),
// a header row of field names, fields separated by commas (or semicolons when the header has no
// comma), quotes doubled inside quoted fields, CR LF or LF line ends. An empty cell is NULL. A
// column whose values are all integers, numbers with a decimal point, dates (yyyy-MM-dd),
// date-times (yyyy-MM-ddTHH:mm:ss) or True/False gets that type; any other column is text.
// A malformed text (no header, an unclosed quote, a row longer than the header) raises
// EDatabaseError.
void LoadCsvDataSet(TClientDataSet &aDataSet, QByteArrayView aText);
