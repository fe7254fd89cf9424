#pragma once

#include <QDate>
#include <QString>

namespace server {

struct ProcCall;

// The parameter readers and texts the calendar's procedures share with the designations'.
QString isoDayText(const QDate &d);
QDate dayOf(const QString &text);
// A number parameter; a missing or unreadable one is a 400 unless it is optional (then 0).
qint64 calParam(const ProcCall &call, const char *name, bool required = true);
// A date parameter: "yyyy-mm-dd[ hh:nn:ss.zzz]"; an empty or unreadable text is no date.
QDate dateParam(const ProcCall &call, const char *name);
// A stored Unix-milliseconds column as the local date and time text the rows carry.
QString stamp(const char *column);
// The breaks name their provinces; the id is the territory's province of that name (0 when the
// territory has none), so the calendar never adds provinces of its own.
inline const QString ProvinceIdOfBreak =
    QStringLiteral("COALESCE((SELECT MIN(p.id) FROM tt_provinces p WHERE p.name = b.province_name), 0)");

} // namespace server
