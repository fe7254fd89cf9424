#include "server/methods/RideDesignationMethods.h"

#include "server/base/ServerError.h"
#include "server/methods/Calendar.h"
#include "server/methods/CalendarMethods.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"
#include "server/store/ResultTable.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>

// The ride designations' tables (made with the calendar's) and the procedures and methods over them.

namespace server {

namespace {

constexpr int CalendarReductionsTag = 43011; // "Ulgi"
const QString PeriodClassPath = QStringLiteral("CalendarAndSymbol.TRideDesignationPeriod");

bool mayChangeDesignations(const ProcCall &call)
{
    return callerHolds(call, CalendarReductionsTag) || callerHolds(call, SettingsTag);
}

bool mayChangeDesignationsByMethod(const MethodCall &call)
{
    return callerHolds(call, CalendarReductionsTag) || callerHolds(call, SettingsTag);
}

// The ids as an SQL list; they are numbers the parameter reading made, never text of the caller.
QString idList(const QList<qint64> &ids)
{
    QStringList texts;
    for (const qint64 id : ids)
        texts.append(QString::number(id));
    return texts.join(QLatin1Char(','));
}

// The codes of every designation of ids, by designation: one query for all of them.
QHash<qint64, QList<RideCode>> codesOf(Database &db, const QList<qint64> &ids)
{
    QStringList columns;
    for (const QString &c : rideStateColumns())
        columns.append(QStringLiteral("\"%1\"").arg(c));
    const SqlResult rows = db.query(QStringLiteral("SELECT ride_designation_id, valid_from, include_school, %1 FROM"
                                                   " tt_ride_designation_codes WHERE ride_designation_id IN (%2)")
                                        .arg(columns.join(QLatin1String(", ")), idList(ids)));
    QHash<qint64, QList<RideCode>> codes;
    for (const SqlRow &r : rows.Rows) {
        RideCode code;
        code.validFrom = dayOf(toText(r.at(1)));
        code.includeSchool = toInt64(r.at(2)) != 0;
        for (int s = 0; s < RideDesignationStateCount; ++s)
            if (!isNull(r.at(3 + s)))
                code.states[static_cast<size_t>(s)] = toInt64(r.at(3 + s)) != 0;
        codes[toInt64(r.at(0))].append(code);
    }
    return codes;
}

QHash<qint64, QList<RidePeriod>> periodsOf(Database &db, const QList<qint64> &ids)
{
    const SqlResult rows =
        db.query(QStringLiteral("SELECT x.ride_designation_id, p.valid_from, p.valid_to, x.is_starting,"
                                " x.always_valid FROM tt_ride_designation_period_links x"
                                " JOIN tt_ride_designation_periods p ON p.id = x.period_id"
                                " WHERE x.ride_designation_id IN (%1)")
                     .arg(idList(ids)));
    QHash<qint64, QList<RidePeriod>> periods;
    for (const SqlRow &r : rows.Rows)
        periods[toInt64(r.at(0))].append(
            {dayOf(toText(r.at(1))), dayOf(toText(r.at(2))), toInt64(r.at(3)) != 0, toInt64(r.at(4)) != 0});
    return periods;
}

QList<qint64> designationIds(const QString &text)
{
    QList<qint64> ids;
    QSet<qint64> seen;
    for (const QString &part : text.split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.toLongLong(&ok);
        if (ok && id > 0 && !seen.contains(id)) {
            seen.insert(id);
            ids.append(id);
        }
    }
    return ids;
}

// The days of [from, to] each designation runs on, as a set of day numbers from `from`.
QList<QSet<qint64>> runDays(Database &db, const QList<qint64> &ids, const QDate &from, const QDate &to,
                            qint64 provinceId)
{
    QHash<QString, bool> local;
    for (const SqlRow &r : db.query(QStringLiteral("SELECT day, special_day FROM calendar_days WHERE day BETWEEN ?1"
                                                   " AND ?2"),
                                    {isoDayText(from), isoDayText(to)})
                               .Rows)
        local.insert(toText(r.at(0)), toInt64(r.at(1)) != 0);
    QSet<QString> winter;
    for (const SqlRow &r :
         db.query(QStringLiteral("SELECT DISTINCT d.day FROM calendar_winter_breaks b JOIN calendar_days d"
                                 " ON d.id = b.calendar_id WHERE d.day BETWEEN ?1 AND ?2 AND (?3 <= 0 OR %1 = ?3)")
                      .arg(ProvinceIdOfBreak),
                  {isoDayText(from), isoDayText(to), provinceId})
             .Rows)
        winter.insert(toText(r.at(0)));
    QList<RideDayContext> days;
    for (QDate d = from; d <= to; d = d.addDays(1))
        days.append({calendarDay(d), local.value(isoDayText(d)), winter.contains(isoDayText(d))});

    QList<QSet<qint64>> result;
    const QHash<qint64, QList<RideCode>> allCodes = codesOf(db, ids);
    const QHash<qint64, QList<RidePeriod>> allPeriods = periodsOf(db, ids);
    for (const qint64 id : ids) {
        const QList<RideCode> codes = allCodes.value(id);
        const QList<RidePeriod> periods = allPeriods.value(id);
        QSet<qint64> runs;
        for (qsizetype i = 0; i < days.size(); ++i)
            if (rideRunsOn(days.at(i), codes, periods))
                runs.insert(i);
        result.append(runs);
    }
    return result;
}

ResultTable dateRows(const QDate &from, const QSet<qint64> &days)
{
    QList<qint64> sorted(days.cbegin(), days.cend());
    std::sort(sorted.begin(), sorted.end());
    ResultTable table;
    table.columns = {{QStringLiteral("date"), FieldKind::DateTime}};
    for (const qint64 i : sorted)
        table.rows.append(SqlRow{isoDayText(from.addDays(i)) + QStringLiteral(" 00:00:00")});
    return table;
}

// "@Province_ID=": empty or not a number means no province.
qint64 provinceParam(const ProcCall &call)
{
    return calParam(call, "Province_ID", false);
}

// The range of a month-marks request; a range of more than about a year is refused, so that one
// request cannot make the server evaluate centuries.
std::pair<QDate, QDate> rangeOf(const ProcCall &call)
{
    const QDate from = dateParam(call, "DateFromStr");
    const QDate to = dateParam(call, "DateToStr");
    if (!from.isValid() || !to.isValid() || to < from || from.daysTo(to) > 400)
        throw ServerError(400, "Bad Request", QStringLiteral("%1: nieprawidłowy zakres dat.").arg(call.name));
    return {from, to};
}

ProcResult datesForMultiple(const ProcCall &call)
{
    const auto [from, to] = rangeOf(call);
    QSet<qint64> all;
    for (const QSet<qint64> &days : runDays(call.db, designationIds(call.params.text(QStringLiteral("DesignationsID"))),
                                            from, to, provinceParam(call)))
        all.unite(days);
    return dateRows(from, all);
}

// The compare variant: the days on which the designation at position TabNumber (from 1) runs
// and at least one other of the list does not; out of range: the days any of them runs.
ProcResult datesForMultipleCompare(const ProcCall &call)
{
    const auto [from, to] = rangeOf(call);
    const QList<QSet<qint64>> days = runDays(
        call.db, designationIds(call.params.text(QStringLiteral("DesignationsID"))), from, to, provinceParam(call));
    const qint64 tab = calParam(call, "TabNumber", false);
    QSet<qint64> result;
    if (tab >= 1 && tab <= days.size()) {
        for (const qint64 d : days.at(tab - 1)) {
            bool othersAll = true;
            for (qsizetype i = 0; i < days.size(); ++i)
                if (i != tab - 1 && !days.at(i).contains(d))
                    othersAll = false;
            if (!othersAll || days.size() == 1)
                result.insert(d);
        }
    } else {
        for (const QSet<qint64> &set : days)
            result.unite(set);
    }
    return dateRows(from, result);
}

ResultTable designationRows(Database &db, const QString &condition, const QList<SqlValue> &params)
{
    return tableFromSql(db,
                        QStringLiteral("SELECT id, tag, short_name, name, has_code, city, company_id, designation_type,"
                                       " read_only, %1, %2 FROM tt_ride_designations WHERE company_id <> -1 AND %3"
                                       " ORDER BY tag, name, id")
                            .arg(stamp("created"), stamp("modified"), condition),
                        params,
                        {{QStringLiteral("ID"), FieldKind::Integer},
                         {QStringLiteral("Tag"), FieldKind::String, 3},
                         {QStringLiteral("ShortName"), FieldKind::String, 30},
                         {QStringLiteral("Name"), FieldKind::String, 240},
                         {QStringLiteral("Code"), FieldKind::Boolean},
                         {QStringLiteral("CityDesignation"), FieldKind::Boolean},
                         {QStringLiteral("Company_ID"), FieldKind::Integer},
                         {QStringLiteral("DesignationType"), FieldKind::Integer},
                         {QStringLiteral("ReadOnly"), FieldKind::Boolean},
                         {QStringLiteral("CREATED"), FieldKind::DateTime},
                         {QStringLiteral("MODIFIED"), FieldKind::DateTime}});
}

ProcResult codeRows(const ProcCall &call)
{
    QStringList columns;
    QList<ResultColumn> typed{{QStringLiteral("ID"), FieldKind::Integer},
                              {QStringLiteral("RideDesignation_ID"), FieldKind::Integer},
                              {QStringLiteral("ValidFrom"), FieldKind::DateTime},
                              {QStringLiteral("IncludeSchool"), FieldKind::Boolean}};
    for (const QString &c : rideStateColumns()) {
        columns.append(QStringLiteral("\"%1\"").arg(c));
        typed.append({c, FieldKind::Boolean});
    }
    typed.append({QStringLiteral("CREATED"), FieldKind::DateTime});
    typed.append({QStringLiteral("MODIFIED"), FieldKind::DateTime});
    return tableFromSql(call.db,
                        QStringLiteral("SELECT id, ride_designation_id, valid_from || ' 00:00:00', include_school, %1,"
                                       " %2, %3 FROM tt_ride_designation_codes WHERE ride_designation_id = ?1"
                                       " ORDER BY valid_from DESC, id")
                            .arg(columns.join(QLatin1String(", ")), stamp("created"), stamp("modified")),
                        {calParam(call, "RideDesignation_ID")}, typed);
}

ProcResult linkRows(const ProcCall &call)
{
    return tableFromSql(call.db,
                        QStringLiteral("SELECT x.id, x.ride_designation_id, x.period_id, p.valid_from || ' 00:00:00',"
                                       " p.valid_to || ' 00:00:00', p.description, x.is_starting, x.always_valid,"
                                       " %1, %2 FROM tt_ride_designation_period_links x"
                                       " JOIN tt_ride_designation_periods p ON p.id = x.period_id"
                                       " WHERE x.ride_designation_id = ?1 ORDER BY p.valid_from, x.id")
                            .arg(stamp("x.created"), stamp("x.modified")),
                        {calParam(call, "RideDesignation_ID")},
                        {{QStringLiteral("ID"), FieldKind::Integer},
                         {QStringLiteral("RideDesignation_ID"), FieldKind::Integer},
                         {QStringLiteral("RideDesignationCalendarPeriod_ID"), FieldKind::Integer},
                         {QStringLiteral("ValidFrom"), FieldKind::DateTime},
                         {QStringLiteral("ValidTo"), FieldKind::DateTime},
                         {QStringLiteral("Description"), FieldKind::String, 100},
                         {QStringLiteral("IsStarting"), FieldKind::Boolean},
                         {QStringLiteral("AlwaysValid"), FieldKind::Boolean},
                         {QStringLiteral("CREATED"), FieldKind::DateTime},
                         {QStringLiteral("MODIFIED"), FieldKind::DateTime}});
}

// Every period, or with "@id=" above 0 the one of that id (no row when there is none).
ProcResult periodRows(const ProcCall &call)
{
    const qint64 id = calParam(call, "id", false);
    return tableFromSql(call.db,
                        QStringLiteral("SELECT id, valid_from || ' 00:00:00', valid_to || ' 00:00:00', description, %1,"
                                       " %2 FROM tt_ride_designation_periods WHERE ?1 <= 0 OR id = ?1"
                                       " ORDER BY valid_from, valid_to, id")
                            .arg(stamp("created"), stamp("modified")),
                        {id},
                        {{QStringLiteral("ID"), FieldKind::Integer},
                         {QStringLiteral("ValidFrom"), FieldKind::DateTime},
                         {QStringLiteral("ValidTo"), FieldKind::DateTime},
                         {QStringLiteral("Description"), FieldKind::String, 100},
                         {QStringLiteral("CREATED"), FieldKind::DateTime},
                         {QStringLiteral("MODIFIED"), FieldKind::DateTime}});
}

// The other designations that carry a tag, letter case aside: those of one company (0: without a
// company), or with `general` all without one; the tag checks and the save decide by it alike.
SqlResult designationsTagged(Database &db, const QString &tag, qint64 id, qint64 companyId, bool general)
{
    return db.query(QStringLiteral("SELECT id, name FROM tt_ride_designations WHERE tag = ?1 COLLATE NOCASE"
                                   " AND id <> ?2 AND %1 ORDER BY id")
                        .arg(general ? QStringLiteral("company_id <= 0") : QStringLiteral("company_id = ?3")),
                    general ? QList<SqlValue>{tag, id} : QList<SqlValue>{tag, id, companyId});
}

qint64 tagTaken(const ProcCall &call, bool withCompany)
{
    const QString tag = call.params.text(QStringLiteral("tag")).trimmed();
    const qint64 id = calParam(call, "id", false);
    return designationsTagged(call.db, tag, id, withCompany ? calParam(call, "company_id", false) : 0, !withCompany)
        .Rows.size();
}

// A tag is the designation's symbol within its company: a save that gives a designation the tag
// another of the same company carries is refused. A designation stored so already (or a preview
// copy, company -1) keeps saving as long as it keeps its tag and company.
void refuseTakenTag(Database &db, const RideDesignationSave &save, bool stored)
{
    const QString tag = save.designationTag.trimmed();
    if (tag.isEmpty() || save.companyId < 0)
        return;
    if (stored) {
        const SqlResult before =
            db.query(QStringLiteral("SELECT tag, company_id FROM tt_ride_designations WHERE id = ?1"), {save.id});
        if (!before.Rows.isEmpty() && toInt64(before.Rows.first().at(1)) == save.companyId &&
            toText(before.Rows.first().at(0)).trimmed().compare(tag, Qt::CaseInsensitive) == 0)
            return;
    }
    const SqlResult others = designationsTagged(db, tag, save.id, save.companyId, false);
    if (others.Rows.isEmpty())
        return;
    throw ServerError(400, "Bad Request",
                      QStringLiteral("Symbol \"%1\" ma już inne oznaczenie %2: \"%3\". Oznaczenie nie zostało"
                                     " zapisane.")
                          .arg(tag, save.companyId > 0 ? QStringLiteral("tej firmy") : QStringLiteral("bez firmy"),
                               toText(others.Rows.first().at(1))));
}

// A designation is in use while a fare reduction's version names it.
qint64 designationUses(Database &db, qint64 id)
{
    if (isNull(db.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table'"
                                        " AND name = 'fare_price_reduction_versions'"))))
        return 0;
    return toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM fare_price_reduction_versions"
                                            " WHERE json_extract(version_object, '$.fIntegerProperties[7]') = ?1"),
                             {id}));
}

// The stored period of these dates (periods of the same dates are one record the designations
// share), else a new one.
qint64 periodOfDates(Database &db, const RidePeriod &period, const QString &description, qint64 now)
{
    const SqlValue same = db.scalar(QStringLiteral("SELECT id FROM tt_ride_designation_periods WHERE valid_from = ?1"
                                                   " AND valid_to = ?2 ORDER BY id LIMIT 1"),
                                    {isoDayText(period.from), isoDayText(period.to)});
    if (!isNull(same))
        return toInt64(same);
    return db.insert(QStringLiteral("INSERT INTO tt_ride_designation_periods (valid_from, valid_to, description,"
                                    " created, modified) VALUES (?1, ?2, ?3, ?4, ?4)"),
                     {isoDayText(period.from), isoDayText(period.to), description, now});
}

// How many designations other than `designationId` link the period.
qint64 designationsLinking(Database &db, qint64 periodId, qint64 designationId)
{
    return toInt64(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT ride_designation_id) FROM"
                                            " tt_ride_designation_period_links WHERE period_id = ?1"
                                            " AND ride_designation_id <> ?2"),
                             {periodId, designationId}));
}

// The count of designations after "do": "1 oznaczenia", "10 oznaczeń".
QString designationsAfterDo(qint64 count)
{
    return count == 1 ? QStringLiteral("1 oznaczenia") : QStringLiteral("%1 oznaczeń").arg(count);
}

void updatePeriod(Database &db, qint64 id, const RidePeriod &period, const QString &description, qint64 now)
{
    db.query(QStringLiteral("UPDATE tt_ride_designation_periods SET valid_from = ?2, valid_to = ?3,"
                            " description = ?4, modified = ?5 WHERE id = ?1"),
             {id, isoDayText(period.from), isoDayText(period.to), description, now});
}

// The dates of a stored period; nothing when there is none of that id.
std::optional<RidePeriod> storedPeriod(Database &db, qint64 id)
{
    const SqlResult rows =
        db.query(QStringLiteral("SELECT valid_from, valid_to FROM tt_ride_designation_periods WHERE id = ?1"), {id});
    if (rows.Rows.isEmpty())
        return std::nullopt;
    return RidePeriod{dayOf(toText(rows.Rows.first().at(0))), dayOf(toText(rows.Rows.first().at(1)))};
}

bool sameDates(const RidePeriod &a, const RidePeriod &b)
{
    return a.from == b.from && a.to == b.to;
}

// The period a designation's link names once the designation is saved. A period other designations
// link too is theirs as much as this one's: one designation's save never changes it; a link that
// brings other dates gets the period of those dates, and the others keep theirs (so an editor
// opened before another user's change cannot undo it for everyone). A period no other designation
// links is changed in place.
qint64 storeLinkedPeriod(Database &db, qint64 designationId, const RideDesignationSaveLink &link, qint64 now)
{
    const qint64 id = link.periodId;
    const std::optional<RidePeriod> stored = storedPeriod(db, id);
    refuseUnknownId(stored || id <= 0, id);
    if (!stored)
        return periodOfDates(db, link.period, link.periodDescription, now);
    if (designationsLinking(db, id, designationId) == 0) {
        updatePeriod(db, id, link.period, link.periodDescription, now);
        return id;
    }
    return sameDates(*stored, link.period) ? id : periodOfDates(db, link.period, link.periodDescription, now);
}

// A period the designations link is theirs: it is changed or dropped only through their saves.
// Refused with the number of designations that link it.
void refusePeriodInUse(Database &db, qint64 periodId, const QString &what)
{
    const qint64 linking = designationsLinking(db, periodId, 0);
    if (linking == 0)
        return;
    throw ServerError(400, "Bad Request",
                      QStringLiteral("Okres jest przypisany do %1 i %2; okresy oznaczenia zmienia się w jego"
                                     " edytorze.")
                          .arg(designationsAfterDo(linking), what));
}

// A period saved by itself ("SetObject"): a new one is the period of its dates; a stored one keeps
// its dates while designations link it (its description may change).
qint64 storeLonePeriod(Database &db, const RideDesignationSaveLink &read, qint64 now)
{
    const qint64 id = read.periodId;
    const std::optional<RidePeriod> stored = storedPeriod(db, id);
    refuseUnknownId(stored || id <= 0, id);
    if (!stored)
        return periodOfDates(db, read.period, read.periodDescription, now);
    if (!sameDates(*stored, read.period))
        refusePeriodInUse(db, id, QStringLiteral("jego daty nie mogą zostać zmienione"));
    updatePeriod(db, id, read.period, read.periodDescription, now);
    return id;
}

QJsonObject idTree(int tag, qint64 id, const QJsonArray &items = {}, const QJsonArray &lists = {})
{
    return QJsonObject{{QStringLiteral("Tag"), tag},
                       {QStringLiteral("id"), id},
                       {QStringLiteral("Items"), items},
                       {QStringLiteral("Lists"), lists}};
}

// The periods of ids that no link names any more go (a period is kept only while a designation
// uses it); the caller holds the transaction.
void removeUnlinkedPeriods(Database &db, const QList<qint64> &periodIds)
{
    if (periodIds.isEmpty())
        return;
    db.query(QStringLiteral("DELETE FROM tt_ride_designation_periods WHERE id IN (%1) AND id NOT IN"
                            " (SELECT period_id FROM tt_ride_designation_period_links)")
                 .arg(idList(periodIds)));
}

QList<qint64> linkedPeriods(Database &db, qint64 designationId)
{
    return idsOf(db,
                 QStringLiteral("SELECT DISTINCT period_id FROM tt_ride_designation_period_links"
                                " WHERE ride_designation_id = ?1"),
                 {designationId});
}

QJsonObject saveDesignation(Database &db, const RideDesignationSave &save, qint64 now)
{
    Transaction transaction(db);
    qint64 id = save.id;
    const bool stored =
        id > 0 && !isNull(db.scalar(QStringLiteral("SELECT id FROM tt_ride_designations WHERE id = ?1"), {id}));
    refuseUnknownId(stored || id <= 0, id);
    refuseTakenTag(db, save, stored);
    // The periods linked before the save: those whose last link it drops go with it.
    const QList<qint64> periodsBefore = stored ? linkedPeriods(db, id) : QList<qint64>();
    const QList<SqlValue> values{
        save.companyId, qint64(save.designationType), qint64(save.importId), save.designationTag,   save.name,
        save.shortName, qint64(save.hasCode),         qint64(save.city),     qint64(save.readOnly), now};
    if (stored) {
        QList<SqlValue> withId = values;
        withId.append(id);
        db.query(QStringLiteral("UPDATE tt_ride_designations SET company_id = ?1, designation_type = ?2,"
                                " import_id = ?3, tag = ?4, name = ?5, short_name = ?6, has_code = ?7, city = ?8,"
                                " read_only = ?9, modified = ?10 WHERE id = ?11"),
                 withId);
    } else {
        id = db.insert(QStringLiteral("INSERT INTO tt_ride_designations (company_id, designation_type, import_id,"
                                      " tag, name, short_name, has_code, city, read_only, created, modified)"
                                      " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?10)"),
                       values);
    }

    // The body is the designation's whole state: versions and links it no longer holds go.
    QStringList stateColumns;
    QStringList placeholders;
    for (int s = 0; s < RideDesignationStateCount; ++s) {
        stateColumns.append(QStringLiteral("\"%1\"").arg(rideStateColumns().at(s)));
        placeholders.append(QStringLiteral("?%1").arg(s + 4));
    }
    QList<qint64> keptCodes;
    QJsonArray codeTrees;
    for (const RideDesignationSaveCode &code : save.codes) {
        if (code.toDelete)
            continue;
        QList<SqlValue> params{id, isoDayText(code.code.validFrom), qint64(code.code.includeSchool)};
        for (const std::optional<bool> &state : code.code.states)
            params.append(state ? SqlValue(qint64(*state ? 1 : 0)) : SqlValue());
        params.append(now);
        const QString nowParam = QStringLiteral("?%1").arg(RideDesignationStateCount + 4);
        qint64 codeId = code.id;
        const bool codeStored =
            codeId > 0 && !isNull(db.scalar(QStringLiteral("SELECT id FROM tt_ride_designation_codes WHERE id = ?1"
                                                           " AND ride_designation_id = ?2"),
                                            {codeId, id}));
        refuseUnknownId(codeStored || codeId <= 0, codeId);
        if (codeStored) {
            QStringList sets;
            for (int s = 0; s < RideDesignationStateCount; ++s)
                sets.append(QStringLiteral("%1 = %2").arg(stateColumns.at(s), placeholders.at(s)));
            params.append(codeId);
            db.query(QStringLiteral("UPDATE tt_ride_designation_codes SET valid_from = ?2, include_school = ?3, %1,"
                                    " modified = %2 WHERE id = ?%3 AND ride_designation_id = ?1")
                         .arg(sets.join(QLatin1String(", ")), nowParam)
                         .arg(RideDesignationStateCount + 5),
                     params);
        } else {
            codeId = db.insert(
                QStringLiteral("INSERT INTO tt_ride_designation_codes (ride_designation_id, valid_from,"
                               " include_school, %1, created, modified) VALUES (?1, ?2, ?3, %2, %3, %3)")
                    .arg(stateColumns.join(QLatin1String(", ")), placeholders.join(QLatin1String(", ")), nowParam),
                params);
        }
        keptCodes.append(codeId);
        codeTrees.append(idTree(code.tag, codeId));
    }
    QList<qint64> keptLinks;
    QJsonArray linkTrees;
    for (const RideDesignationSaveLink &link : save.links) {
        if (link.toDelete)
            continue;
        const qint64 periodId = storeLinkedPeriod(db, id, link, now);
        qint64 linkId = link.id;
        const bool linkStored =
            linkId > 0 &&
            !isNull(db.scalar(QStringLiteral("SELECT id FROM tt_ride_designation_period_links WHERE id = ?1"
                                             " AND ride_designation_id = ?2"),
                              {linkId, id}));
        refuseUnknownId(linkStored || linkId <= 0, linkId);
        if (linkStored)
            db.query(QStringLiteral("UPDATE tt_ride_designation_period_links SET period_id = ?2, is_starting = ?3,"
                                    " always_valid = ?4, modified = ?5 WHERE id = ?1"),
                     {linkId, periodId, qint64(link.period.run), qint64(link.period.always), now});
        else
            linkId = db.insert(QStringLiteral("INSERT INTO tt_ride_designation_period_links (ride_designation_id,"
                                              " period_id, is_starting, always_valid, created, modified)"
                                              " VALUES (?1, ?2, ?3, ?4, ?5, ?5)"),
                               {id, periodId, qint64(link.period.run), qint64(link.period.always), now});
        keptLinks.append(linkId);
        linkTrees.append(idTree(link.tag, linkId, QJsonArray{idTree(link.periodTag, periodId)}));
    }
    const auto removeOthers = [&db, id](const char *table, const QList<qint64> &kept) {
        QStringList keep;
        for (const qint64 k : kept)
            keep.append(QString::number(k));
        db.query(QStringLiteral("DELETE FROM %1 WHERE ride_designation_id = ?1%2")
                     .arg(QLatin1String(table),
                          keep.isEmpty() ? QString()
                                         : QStringLiteral(" AND id NOT IN (%1)").arg(keep.join(QLatin1Char(',')))),
                 {id});
    };
    removeOthers("tt_ride_designation_codes", keptCodes);
    removeOthers("tt_ride_designation_period_links", keptLinks);
    removeUnlinkedPeriods(db, periodsBefore);
    transaction.commit();
    // The designation's lists answer in its own order: the period links, then the codes.
    return idTree(save.tag, id, QJsonArray{QJsonObject()}, QJsonArray{linkTrees, codeTrees});
}

void deleteDesignation(Database &db, qint64 id)
{
    Transaction transaction(db);
    if (designationUses(db, id) > 0)
        throw ServerError(400, "Bad Request",
                          QStringLiteral("Oznaczenie %1 jest używane przez ulgi i nie może zostać usunięte.").arg(id));
    const QList<qint64> periods = linkedPeriods(db, id);
    db.query(QStringLiteral("DELETE FROM tt_ride_designation_codes WHERE ride_designation_id = ?1"), {id});
    db.query(QStringLiteral("DELETE FROM tt_ride_designation_period_links WHERE ride_designation_id = ?1"), {id});
    db.query(QStringLiteral("DELETE FROM tt_ride_designations WHERE id = ?1"), {id});
    removeUnlinkedPeriods(db, periods);
    transaction.commit();
}
} // namespace

void registerRideDesignationMethods(MethodHost &server)
{
    ProcedureRegistry &procedures = server.procedures();

    procedures.add(QStringLiteral("TT_RideDesignation_Select"), [](const ProcCall &call) -> ProcResult {
        return designationRows(call.db, QStringLiteral("designation_type = ?1"), {calParam(call, "DesignationType")});
    });
    procedures.add(QStringLiteral("TT_RideDesignation_SelectByCompany"), [](const ProcCall &call) -> ProcResult {
        return designationRows(call.db, QStringLiteral("designation_type = ?1 AND company_id = ?2"),
                               {calParam(call, "DesignationType"), calParam(call, "Company_ID")});
    });
    // The designations a ride of the company may carry: the company's own of the type and the
    // general ones (without a company). The server keeps no rides, so the ride adds no condition.
    procedures.add(QStringLiteral("TT_RideDesignation_SelectForRide"), [](const ProcCall &call) -> ProcResult {
        return designationRows(call.db,
                               QStringLiteral("designation_type = ?1 AND (company_id = ?2 OR company_id <= 0)"),
                               {calParam(call, "DesignationType"), calParam(call, "Company_ID")});
    });
    procedures.add(QStringLiteral("TT_RideDesignationHistory_GetList"), codeRows);
    procedures.add(QStringLiteral("TT_RideDesignationCalendarPeriodXREF_GetList"), linkRows);
    procedures.add(QStringLiteral("TT_RideDesignationCalendarPeriods_WhereId"), periodRows);
    procedures.add(QStringLiteral("TT_RideDesignationCalendarPeriod_Years"), [](const ProcCall &call) -> ProcResult {
        // Every year a period touches.
        QSet<qint64> years;
        for (const SqlRow &r :
             call.db.query(QStringLiteral("SELECT valid_from, valid_to FROM tt_ride_designation_periods")).Rows)
            for (int y = dayOf(toText(r.at(0))).year(); y <= dayOf(toText(r.at(1))).year() && y > 0; ++y)
                years.insert(y);
        QList<qint64> sorted(years.cbegin(), years.cend());
        std::sort(sorted.begin(), sorted.end());
        ResultTable table;
        table.columns = {{QStringLiteral("YEAR"), FieldKind::Integer}};
        for (const qint64 y : sorted)
            table.rows.append(SqlRow{y});
        return table;
    });
    procedures.add(
        QStringLiteral("TT_RideDesignationCalendarPeriod_AssignedCount"), [](const ProcCall &call) -> ProcResult {
            return QString::number(
                toInt64(call.db.scalar(QStringLiteral("SELECT COUNT(DISTINCT ride_designation_id) FROM"
                                                      " tt_ride_designation_period_links WHERE period_id = ?1"),
                                       {calParam(call, "id")})));
        });
    procedures.add(
        QStringLiteral("TT_RideDesignationCalendarPeriod_IdFromPeriod"), [](const ProcCall &call) -> ProcResult {
            const QDate from = dateParam(call, "ValidFrom");
            const QDate to = dateParam(call, "ValidTo");
            if (!from.isValid() || !to.isValid())
                return QStringLiteral("0");
            return QString::number(
                toInt64(call.db.scalar(QStringLiteral("SELECT id FROM tt_ride_designation_periods WHERE valid_from = ?1"
                                                      " AND valid_to = ?2 ORDER BY id LIMIT 1"),
                                       {isoDayText(from), isoDayText(to)})));
        });
    procedures.add(
        QStringLiteral("TT_RideDesignationCalendarPeriod_DelUnused"),
        [](const ProcCall &call) -> ProcResult {
            const QString year = QString::number(calParam(call, "year"));
            return call.db.change(
                QStringLiteral("DELETE FROM tt_ride_designation_periods WHERE substr(valid_from, 1, 4) <= ?1"
                               " AND substr(valid_to, 1, 4) >= ?1 AND id NOT IN (SELECT period_id FROM"
                               " tt_ride_designation_period_links)"),
                {year});
        },
        mayChangeDesignations);
    procedures.add(QStringLiteral("TT_RideDesignation_CheckTag"),
                   [](const ProcCall &call) -> ProcResult { return QString::number(tagTaken(call, true)); });
    procedures.add(QStringLiteral("TT_RideDesignation_CheckTagForCompanyIDNull"),
                   [](const ProcCall &call) -> ProcResult { return QString::number(tagTaken(call, false)); });
    procedures.add(QStringLiteral("PLAN_Driver_CanDriverDelete"), [](const ProcCall &call) -> ProcResult {
        return QString::number(designationUses(call.db, calParam(call, "id")));
    });
    procedures.add(QStringLiteral("PLAN_TaskItem_UpdateTaskItemsStatus"),
                   [](const ProcCall &) -> ProcResult { return QStringLiteral("0"); });
    procedures.add(
        QStringLiteral("TT_RideDesignation_Delete"),
        [](const ProcCall &call) -> ProcResult {
            deleteDesignation(call.db, calParam(call, "Id"));
            return qint64(1);
        },
        mayChangeDesignations);
    procedures.add(
        QStringLiteral("TT_RideDesignationCalendarPeriod_Delete"),
        [](const ProcCall &call) -> ProcResult {
            const qint64 id = calParam(call, "Id");
            Transaction transaction(call.db);
            refusePeriodInUse(call.db, id, QStringLiteral("nie może zostać usunięty"));
            call.db.query(QStringLiteral("DELETE FROM tt_ride_designation_periods WHERE id = ?1"), {id});
            transaction.commit();
            return qint64(1);
        },
        mayChangeDesignations);
    procedures.add(QStringLiteral("TT_RideDesignationDateGetForMultipleDesignations"), datesForMultiple);
    procedures.add(QStringLiteral("TT_RideDesignationDateGetForMultipleDesignationsCompare"), datesForMultipleCompare);

    server.addMethod(
        "POST", QStringLiteral("SetRideDesignation"),
        [](const MethodCall &call) {
            const RideDesignationSave save = readRideDesignationBody(call.body);
            const QJsonObject tree = saveDesignation(call.server.database(), save, call.server.nowMs());
            return resultReply(QString::fromUtf8(QJsonDocument(tree).toJson(QJsonDocument::Compact)));
        },
        mayChangeDesignationsByMethod);

    // The doors of the privilege table: reading for everyone who logged on, changes by the rules
    // registered above.
    AccessTable &access = server.access();
    for (const QString &name : procedures.names()) {
        if (!name.startsWith(QLatin1String("tt_ridedesignation")) &&
            name != QLatin1String("plan_driver_candriverdelete") &&
            name != QLatin1String("plan_taskitem_updatetaskitemsstatus"))
            continue;
        access.listProcedure(name, procedures.hasAccessRule(name) ? Gate::ownRule() : Gate::everyone());
    }
    access.listMethod("POST", QStringLiteral("SetRideDesignation"), Gate::ownRule());
    access.listClass(PeriodClassPath, ClassGates{Gate::everyone(), Gate::ownRule(), Gate()});

    const AccessRule previousAccess = server.methodAccess("POST", QStringLiteral("SetObject"));
    const auto isPeriod = [](const MethodCall &call) {
        return !call.args.isEmpty() && call.args.first().compare(PeriodClassPath, Qt::CaseInsensitive) == 0;
    };
    server.setMethodAccess("POST", QStringLiteral("SetObject"), [previousAccess, isPeriod](const MethodCall &call) {
        if (isPeriod(call))
            return mayChangeDesignationsByMethod(call);
        return !previousAccess || previousAccess(call);
    });
    const MethodHandler setObject = server.method("POST", QStringLiteral("SetObject"));
    server.addMethod("POST", QStringLiteral("SetObject"), [setObject, isPeriod](const MethodCall &call) {
        if (!isPeriod(call))
            return setObject(call);
        // The period travels as its object JSON, as the body or inside {"value": ...}.
        QJsonObject object = call.bodyObject();
        if (object.value(QStringLiteral("value")).isObject())
            object = object.value(QStringLiteral("value")).toObject();
        QJsonObject link{{QStringLiteral("fBooleanProperties"), QJsonArray{false, false}},
                         {QStringLiteral("fDatabaseItemProperties"), QJsonArray{object}}};
        const QJsonObject body{{QStringLiteral("RideDesignation"), QJsonObject()},
                               {QStringLiteral("Codes"), QJsonArray()},
                               {QStringLiteral("Periods"), QJsonArray{link}}};
        const RideDesignationSave save = readRideDesignationBody(QJsonDocument(body).toJson(QJsonDocument::Compact));
        const RideDesignationSaveLink &read = save.links.first();
        Database &db = call.server.database();
        Transaction transaction(db);
        const qint64 id = storeLonePeriod(db, read, call.server.nowMs());
        transaction.commit();
        return resultReply(id);
    });
}

QList<qint64> seedDemoRideDesignations(MethodHost &server)
{
    Database &db = server.database();
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tt_ride_designations"))) > 0)
        return {};
    const QDate today = QDateTime::fromMSecsSinceEpoch(server.nowMs()).date();
    const QDate yearStart(today.year() - 1, 1, 1);
    struct Demo
    {
        const char *tag;
        const char *name;
        int type;
        // Monday..Sunday, then holidays; -1 NULL
        std::array<int, 8> days;
        int schoolDay; // -1 NULL
        bool includeSchool;
    };
    static const Demo demos[] = {
        {"D", "Kursuje w dni robocze", 1, {1, 1, 1, 1, 1, 0, 0, 0}, -1, false},
        {"S", "Kursuje w dni nauki szkolnej", 1, {1, 1, 1, 1, 1, 0, 0, 0}, 1, false},
        {"6", "Kursuje w soboty", 1, {0, 0, 0, 0, 0, 1, 0, 0}, -1, false},
        {"7", "Kursuje w niedziele i święta", 1, {0, 0, 0, 0, 0, 0, 1, 1}, -1, false},
        {"C", "Codziennie", 1, {1, 1, 1, 1, 1, 1, 1, 1}, -1, false},
        {"T", "Taryfa dni robocze", 2, {1, 1, 1, 1, 1, 0, 0, 0}, -1, false},
        {"TW", "Taryfa weekendowa", 2, {0, 0, 0, 0, 0, 1, 1, 1}, -1, false},
        {"U", "Ulga ważna codziennie", 3, {1, 1, 1, 1, 1, 1, 1, 1}, -1, false},
        {"US", "Ulga ważna w dni nauki szkolnej", 3, {1, 1, 1, 1, 1, 0, 0, 0}, 1, false},
        {"UW", "Ulga ważna w weekendy i święta", 3, {0, 0, 0, 0, 0, 1, 1, 1}, -1, false},
    };
    const qint64 now = server.nowMs();
    QList<qint64> ids;
    for (const Demo &demo : demos) {
        RideDesignationSave save;
        save.designationType = demo.type;
        save.designationTag = QString::fromUtf8(demo.tag);
        save.name = QString::fromUtf8(demo.name);
        save.shortName = save.name.left(30);
        save.hasCode = true;
        // Two versions: last year's without holidays said, this year's with them.
        for (int version = 0; version < 2; ++version) {
            RideDesignationSaveCode code;
            code.tag = version;
            code.code.validFrom = version == 0 ? yearStart : QDate(today.year(), 1, 1);
            code.code.includeSchool = demo.includeSchool;
            for (int w = 0; w < 7; ++w)
                code.code.states[static_cast<size_t>(stMonday + w)] = demo.days[static_cast<size_t>(w)] == 1;
            if (version == 1)
                code.code.states[stHoliday] = demo.days[7] == 1;
            if (demo.schoolDay >= 0)
                code.code.states[stSchoolDay] = demo.schoolDay == 1;
            save.codes.append(code);
        }
        // A Christmas Eve the ride never runs, and a day it always does.
        RideDesignationSaveLink never;
        never.tag = 0;
        never.period = {QDate(today.year(), 12, 24), QDate(today.year(), 12, 24), false, true};
        never.periodDescription = QStringLiteral("Wigilia");
        save.links.append(never);
        if (demo.type == 1) {
            RideDesignationSaveLink runs;
            runs.tag = 1;
            runs.period = {QDate(today.year(), 5, 2), QDate(today.year(), 5, 2), true, false};
            runs.periodDescription = QStringLiteral("Dzień dodatkowy");
            save.links.append(runs);
        }
        // Periods of the same dates are one record shared by the designations.
        for (RideDesignationSaveLink &link : save.links)
            link.periodId = toInt64(db.scalar(QStringLiteral("SELECT id FROM tt_ride_designation_periods WHERE"
                                                             " valid_from = ?1 AND valid_to = ?2"),
                                              {isoDayText(link.period.from), isoDayText(link.period.to)}));
        const QJsonObject tree = saveDesignation(db, save, now);
        ids.append(tree.value(QStringLiteral("id")).toInteger());
    }
    // The demo's reduction versions are valid every day: the fare reductions' designation "U".
    if (!isNull(db.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table'"
                                         " AND name = 'fare_price_reduction_versions'")))) {
        const SqlValue everyDay =
            db.scalar(QStringLiteral("SELECT id FROM tt_ride_designations WHERE tag = 'U' AND designation_type = 3"));
        // A version stored without its object (the demo's own rows) gets the integers the save would
        // have sent, zeros up to the designation's place.
        db.query(QStringLiteral("UPDATE fare_price_reduction_versions SET version_object = CASE"
                                " WHEN json_type(version_object, '$.fIntegerProperties') = 'array'"
                                " THEN json_set(version_object, '$.fIntegerProperties[7]', ?1)"
                                " ELSE json_set(version_object, '$.fIntegerProperties', json_array(0, 0, 0, 0, 0, 0, 0,"
                                " ?1)) END"
                                " WHERE json_valid(version_object)"
                                " AND COALESCE(json_extract(version_object, '$.fIntegerProperties[7]'), 0) = 0"),
                 {everyDay});
    }
    return ids;
}

} // namespace server
