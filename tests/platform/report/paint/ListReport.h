#pragma once

#include <QByteArray>

// A grouped list of customers as a designer would lay it out: title, page header with column
// captions, a group per city with its total, the data band with a memo per column, a QR code, a
// check box and a picture, the page footer "[Page#] / [TotalPages#]" and the report summary.
namespace ListReport {

QByteArray Template();
// Customers in three cities (sorted by city), one with no amount.
QByteArray CustomersCsv(int aRowsPerCity);

} // namespace ListReport
