#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The tables of the resident printouts arrive as one text column each: a JSON array of flat
// objects whose values are strings. CitizensJSONRows gives one row per object with the values of
// aKeys in that order. Valid JSON (an array of objects) is read as JSON: escapes decoded, other
// values as their text, a missing key empty. Any other text is cut up as the stored procedures'
// older replies were read (below), so that whatever pieces it yields still print.
QList<QStringList> CitizensJSONRows(const QString &aColumn, const QStringList &aKeys);

// The text routines for text that is no valid JSON.
// The first and the last character removed (the array's brackets); empty: no rows.
QString StripOuterChars(const QString &aText);
// The objects of a stripped array, each without its braces: the first character dropped, ",{"
// appended and the text cut at every "},{"; what follows the last cut is no object.
QStringList SplitJSONObjects(const QString &aText);
// The value after "key": up to the next "," + '"' + "," sequence, or up to the object's last
// character; empty when the key is absent.
QString JSONStringValue(const QString &aObject, const QString &aKey);
