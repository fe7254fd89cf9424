#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Text helpers shared by every layer. Positions count from 1.

// The characters from AStartPos (negative: counted from the end, -1 being the last) up to, not
// including, ADelimiter or either end of the text, collected forwards or backwards. A start
// outside the text gives an empty text.
QString CopyToDelimiter(const QString &AText, QChar ADelimiter, int AStartPos, bool AForward);

// APrefix at position 1 of AText; with AIgnoreCase both are lower-cased first. An empty prefix
// never matches.
bool StartsWithText(const QString &AText, const QString &APrefix, bool AIgnoreCase);

// Takes the text before the first ADelimiter as AToken and removes it and the delimiter from AText.
void CutToken(QString &AText, QChar ADelimiter, QString &AToken);

// Every word occurs in AText, ignoring case; false for an empty word list (an empty word never occurs).
bool ContainsAllText(const QString &AText, const QStringList &AWords);

// Splits at every ASeparator; an empty remainder after the last separator is dropped, an empty
// text gives no elements and an empty separator gives the whole text as the only element.
QStringList SplitToArray(const QString &AText, const QString &ASeparator);

// Upper-cases the first letter of every word, lower-cases the rest. A character starts a word when
// the one before it is a blank, digit, punctuation or bracket (codes 32-64, 91-96, 123-160).
QString CapitalizeWords(const QString &AText);
