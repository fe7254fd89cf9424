#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>

// Delphi-style formatting: "%2.2n", "%2.2f", "%2.2m", "%d", "%s" and FormatFloat patterns
// (",0.00##"); FormatDateTime patterns ("dd.mm.yyyy hh:nn:ss").
QString FormatFrxNumber(double aValue, const QString &aFormat, QChar aDecimalSeparator);
QString FormatFrxDateTime(const QDateTime &aValue, const QString &aFormat);
