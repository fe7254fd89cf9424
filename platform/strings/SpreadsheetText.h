#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Whether a spreadsheet opening a CSV file would compute aText rather than show it: a text that
// starts with "=", "+" or "@", or with "-" unless it is a plain negative number ("-12", "-12,50").
// "-1+cmd|..." is no number: a spreadsheet runs it as a formula.
bool StartsLikeFormula(QStringView aText);
// The same for a text given as its UTF-8 bytes (the characters that decide are ASCII).
bool StartsLikeFormula(QByteArrayView aUtf8);

// aText as a formula whose result is the text itself, ="..." with inner quotes doubled: a
// spreadsheet then shows the text and computes nothing of it.
QString SpreadsheetTextFormula(QStringView aText);
