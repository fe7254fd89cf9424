/*
 * Gives one fare reduction to many residents at once or takes it away from them, and lists the
 * groups by which they can be narrowed. A change first turns its parameters into finished SQL
 * statements, refusing unreadable ones before a transaction is opened. It then checks that the
 * named reductions and group are stored, runs the statements in order and counts the rows they
 * return. Each statement opens with a WITH clause that chooses the residents and carries its own
 * list of bound values, so text and values have to be built together.
 */
#include "server/methods/ReductionAssignment.h"

#include "server/base/ServerError.h"
#include "server/methods/FareReductions.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"
#include "server/methods/Procedures.h"

#include <QDateTime>

#include <limits>

namespace server {

namespace {

constexpr qint64 AssignedPersonType = 60;
constexpr int AssignmentDescriptionLimit = 500;

[[noreturn]] void refuseAssignment(const QString &message)
{
    throw ServerError(400, "Bad Request", message);
}

// An integer parameter within [low, high]; a missing or empty one is `fallback`.
qint64 assignmentInteger(const ParamList &params, const char *name, qint64 low, qint64 high, qint64 fallback = 0)
{
    const QString text = params.text(QLatin1String(name)).trimmed();
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // toLongLong clears ok both for text that is no number and for one that overflows 64 bits. The
    // fallback above skips this check, so it may lie outside [low, high], as the -1 for a missing
    // reduction id does.
    if (!ok || value < low || value > high)
        refuseAssignment(QStringLiteral("Nieprawidłowa wartość parametru %1: %2.").arg(QLatin1String(name), text));
    return value;
}

// A date of the parameter text as the entitlements store it ("yyyy-MM-ddTHH:mm:ss"); NULL when empty.
SqlValue assignmentDate(const ParamList &params, const char *name)
{
    const QString text = params.text(QLatin1String(name)).trimmed();
    if (text.isEmpty())
        return {};
    // The formats are tried in turn and the whole text has to match one. A bare date means
    // midnight, so 2024-03-10 is stored as 2024-03-10T00:00:00; milliseconds are accepted and
    // dropped.
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd"}) {
        const QDateTime moment = QDateTime::fromString(text, QLatin1String(format));
        if (moment.isValid())
            return moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    }
    refuseAssignment(QStringLiteral("Nieprawidłowa data %1: %2.").arg(QLatin1String(name), text));
}

// Positional parameters of one statement, numbered as they are added.
class AssignmentBinder
{
public:
    // Appends first and numbers after, so the first value gets ?1, as SQLite counts from one. The
    // returned text may stand in several places of the statement, which then share one bound
    // value.
    QString operator()(const SqlValue &value)
    {
        FParams.append(value);
        return QStringLiteral("?%1").arg(FParams.size());
    }
    QList<SqlValue> take() { return std::move(FParams); }

private:
    QList<SqlValue> FParams;
};

// The day of birth: the stored date, else the one the PESEL encodes (its month carries the
// century: +80 the 1800s, +0 the 1900s, +20 the 2000s ...); NULL when neither gives one.
const QString BirthExpression = QStringLiteral(
    "COALESCE(NULLIF(substr(p.DateOfBirth, 1, 10), ''),"
    " CASE WHEN p.pesel GLOB '[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]' THEN"
    " printf('%04d-%02d-%s', CAST(substr(p.pesel, 1, 2) AS INTEGER) +"
    " CASE CAST(substr(p.pesel, 3, 2) AS INTEGER) / 20 WHEN 0 THEN 1900 WHEN 1 THEN 2000 WHEN 2 THEN 2100"
    " WHEN 3 THEN 2200 ELSE 1800 END, CAST(substr(p.pesel, 3, 2) AS INTEGER) % 20, substr(p.pesel, 5, 2)) END)");

// What narrows the choice of residents, filled from range-checked parameters. A field left at zero
// or false adds no condition.
struct AssignmentChoice
{
    qint64 gender = 0;
    bool ageLimit = false;
    qint64 ageFrom = 0;
    qint64 ageTo = 0;
    qint64 groupId = 0;
    qint64 hasId = 0;
    qint64 hasNotId = 0;
};

// "WITH chosen AS (...)": the ids of the residents the call is about.
QString chosenResidents(const AssignmentChoice &choice, const QString &today, AssignmentBinder &bind)
{
    // The birth day is worked out only under an age limit. PESEL digits 02, 23, 05 give 23 / 20 =
    // 1, so 2000 is added, and 23 % 20 = 3, hence 2002-03-05. Both texts go into one arg call
    // because the expression holds printf's %04d and %02d, which a further arg over the result
    // would take for its own markers.
    QString candidates = QStringLiteral("SELECT p.id, %1 AS birth FROM persons AS p WHERE p.person_type_id = %2"
                                        " AND p.IsDeleted = 0")
                             .arg(choice.ageLimit ? BirthExpression : QStringLiteral("NULL"), bind(AssignedPersonType));
    // Gender 1 asks for remainder 0 and gender 2 for remainder 1. A resident without an
    // eleven-digit PESEL matches neither and drops out as soon as a gender is asked for.
    if (choice.gender != 0)
        candidates += QStringLiteral(" AND p.pesel GLOB '[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]'"
                                     " AND CAST(substr(p.pesel, 10, 1) AS INTEGER) % 2 = %1")
                          .arg(bind(qint64(choice.gender == 1 ? 0 : 1)));
    if (choice.groupId > 0)
        candidates +=
            QStringLiteral(" AND p.id IN (SELECT Driver_ID FROM person_group_x_driver WHERE PersonGroup_ID = %1)")
                .arg(bind(choice.groupId));
    if (choice.hasId > 0)
        candidates += QStringLiteral(" AND p.id IN (SELECT Driver_ID FROM driver_fare_price_reductions"
                                     " WHERE FarePriceReduction_ID = %1)")
                          .arg(bind(choice.hasId));
    if (choice.hasNotId > 0)
        candidates += QStringLiteral(" AND p.id NOT IN (SELECT Driver_ID FROM driver_fare_price_reductions"
                                     " WHERE FarePriceReduction_ID = %1)")
                          .arg(bind(choice.hasNotId));
    QString chosen = QStringLiteral("SELECT id FROM candidates");
    if (choice.ageLimit) {
        const QString day = bind(today);
        // The years are subtracted, and the comparison of month and day takes one more off while
        // this year's birthday is still ahead: on 2024-03-10 someone born 2000-03-11 is 2024 -
        // 2000 - 1 = 23. An unknown birth makes the result NULL, which lies in no range, so that
        // resident is left out.
        chosen += QStringLiteral(" WHERE CAST(substr(%1, 1, 4) AS INTEGER) - CAST(substr(birth, 1, 4) AS INTEGER) -"
                                 " (substr(%1, 6, 5) < substr(birth, 6, 5)) BETWEEN %2 AND %3")
                      .arg(day, bind(choice.ageFrom), bind(choice.ageTo));
    }
    return QStringLiteral("WITH candidates AS (%1), chosen AS (%2) ").arg(candidates, chosen);
}

bool mayReadGroups(const ProcCall &call)
{
    return callerHolds(call, ReductionsTag) || callerHolds(call, ResidentsTag);
}

bool mayAssign(const ProcCall &call)
{
    return callerHolds(call, ReductionsTag) && callerHolds(call, ResidentsTag);
}

ProcResult groupsForAssignment(const ProcCall &call)
{
    return tableFromSql(call.db, QStringLiteral("SELECT id, name FROM person_groups ORDER BY TopOfList DESC, name, id"),
                        {},
                        {{QStringLiteral("ID"), FieldKind::Integer}, {QStringLiteral("Name"), FieldKind::String, 60}});
}

void requireStoredForAssignment(Database &db, const char *table, qint64 id, const QString &message)
{
    // The table name is put into the text, since SQL cannot bind an identifier; the callers pass
    // literals. The message must hold %1 for the id.
    if (isNull(db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE id = ?1").arg(QLatin1String(table)), {id})))
        refuseAssignment(message.arg(id));
}

ProcResult setUpdateAssignment(const ProcCall &call, qint64 nowMs)
{
    // One clock reading gives both the day the ages are counted on and the stamp of the rows, so
    // the two cannot fall on different sides of midnight. The plain reads of the ids below rely on
    // the range checks made while the statements are built.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs);
    const QList<SqlFragment> statements =
        reductionAssignmentStatements(call.params, now.date().toString(QStringLiteral("yyyy-MM-dd")),
                                      now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    const qint64 reductionId = call.params.integer(QStringLiteral("FarePriceReduction_ID"));
    // The whole change lands, or none of it.
    Transaction together(call.db);
    requireStoredForAssignment(call.db, "fare_price_reductions", reductionId,
                               QStringLiteral("Nie ma ulgi o identyfikatorze %1."));
    for (const char *name : {"FarePriceReduction_ID_Has", "FarePriceReduction_ID_NoHas"}) {
        const qint64 id = call.params.integer(QLatin1String(name));
        if (id > 0)
            requireStoredForAssignment(call.db, "fare_price_reductions", id,
                                       QStringLiteral("Nie ma ulgi o identyfikatorze %1."));
    }
    const qint64 groupId = call.params.integer(QStringLiteral("PersonGroup_Id"));
    if (groupId > 0)
        requireStoredForAssignment(call.db, "person_groups", groupId,
                                   QStringLiteral("Nie ma grupy mieszkańców o identyfikatorze %1."));
    qint64 touched = 0;
    // An update of 3 entitlements followed by an insert of 5 answers 8.
    for (const SqlFragment &statement : statements)
        touched += call.db.query(statement.sql, statement.params).Rows.size();
    together.commit();
    return QString::number(touched);
}

} // namespace

QList<SqlFragment> reductionAssignmentStatements(const ParamList &params, const QString &aToday, const QString &aNowIso)
{
    const qint64 operation = assignmentInteger(params, "operation", 0, 1);
    AssignmentChoice choice;
    choice.gender = assignmentInteger(params, "gender", 0, 2);
    choice.ageLimit = assignmentInteger(params, "age", 0, 1) == 1;
    if (choice.ageLimit) {
        // A missing age would read as the fallback 0 below, turning 18 with no upper age into 18
        // to 0, which nobody meets; hence the refusal first.
        if (params.text(QStringLiteral("ageFrom")).trimmed().isEmpty() ||
            params.text(QStringLiteral("ageTo")).trimmed().isEmpty())
            refuseAssignment(QStringLiteral("Ograniczenie wiekowe wymaga podania wieku od i do."));
        choice.ageFrom = assignmentInteger(params, "ageFrom", 0, 200);
        choice.ageTo = assignmentInteger(params, "ageTo", 0, 200);
    }
    choice.groupId = assignmentInteger(params, "PersonGroup_Id", 0, std::numeric_limits<qint64>::max());
    choice.hasId = assignmentInteger(params, "FarePriceReduction_ID_Has", 0, std::numeric_limits<qint64>::max());
    choice.hasNotId = assignmentInteger(params, "FarePriceReduction_ID_NoHas", 0, std::numeric_limits<qint64>::max());
    const qint64 reductionId =
        assignmentInteger(params, "FarePriceReduction_ID", 1, std::numeric_limits<qint64>::max(), -1);
    // Only a missing id gets here, through the fallback -1: a 0 or a negative number in the text
    // has already been refused for its range.
    if (reductionId <= 0)
        refuseAssignment(QStringLiteral("Nie wskazano ulgi."));
    const bool updateOld = assignmentInteger(params, "updateOld", 0, 1) == 1;

    QList<SqlFragment> statements;
    if (operation == 1) {
        AssignmentBinder bind;
        const QString with = chosenResidents(choice, aToday, bind);
        // The braces evaluate left to right, so bind.take() runs after reductionId has been bound.
        // arg works on the literal alone and not on the WITH text before it, whose printf markers
        // it would replace. A removal returns below without reading the dates or the description.
        statements.append({with + QStringLiteral("DELETE FROM driver_fare_price_reductions WHERE"
                                                 " FarePriceReduction_ID = %1 AND Driver_ID IN (SELECT id FROM chosen)"
                                                 " RETURNING ID")
                                      .arg(bind(reductionId)),
                           bind.take()});
        return statements;
    }

    const SqlValue validFrom = assignmentDate(params, "ValidFrom");
    const SqlValue validTo = assignmentDate(params, "ValidTo");
    // The stored format has a fixed width from year down to second, so comparing the texts
    // compares the times. An equal start and end pass, and a period with an empty side is not
    // compared.
    if (!isNull(validFrom) && !isNull(validTo) && toText(validTo) < toText(validFrom))
        refuseAssignment(QStringLiteral("Data końca ważności ulgi jest wcześniejsza niż data początku."));
    const QString description = params.text(QStringLiteral("Description")).trimmed();
    if (description.size() > AssignmentDescriptionLimit)
        refuseAssignment(QStringLiteral("Opis ulgi może mieć najwyżej %1 znaków.").arg(AssignmentDescriptionLimit));

    // The update comes before the insert: the other way round it would also hit the rows just
    // inserted and count them twice. Each statement has a binder of its own, as each numbers its
    // values from ?1.
    if (updateOld) {
        AssignmentBinder bind;
        const QString with = chosenResidents(choice, aToday, bind);
        statements.append(
            {with + QStringLiteral("UPDATE driver_fare_price_reductions SET ValidFrom = %1, ValidTo = %2,"
                                   " Description = %3, MODIFIED = %4 WHERE FarePriceReduction_ID = %5"
                                   " AND Driver_ID IN (SELECT id FROM chosen) RETURNING ID")
                        .arg(bind(validFrom), bind(validTo), bind(description), bind(aNowIso), bind(reductionId)),
             bind.take()});
    }
    AssignmentBinder bind;
    const QString with = chosenResidents(choice, aToday, bind);
    // The id and the stamp are bound ahead because each is used twice: the id in the new row and
    // in the NOT EXISTS test, the stamp as CREATED and MODIFIED. That test keeps residents who
    // already hold the reduction from getting a second entitlement.
    const QString reduction = bind(reductionId);
    const QString stamp = bind(aNowIso);
    statements.append(
        {with + QStringLiteral("INSERT INTO driver_fare_price_reductions (Driver_ID, FarePriceReduction_ID,"
                               " ValidFrom, ValidTo, Description, CREATED, MODIFIED)"
                               " SELECT c.id, %1, %2, %3, %4, %5, %5 FROM chosen AS c WHERE NOT EXISTS"
                               " (SELECT 1 FROM driver_fare_price_reductions AS x WHERE x.Driver_ID = c.id"
                               " AND x.FarePriceReduction_ID = %1) ORDER BY c.id RETURNING ID")
                    .arg(reduction, bind(validFrom), bind(validTo), bind(description), stamp),
         bind.take()});
    return statements;
}

void registerReductionAssignmentMethods(MethodHost &server)
{
    ProcedureRegistry &procedures = server.procedures();
    procedures.add(QStringLiteral("PLAN_PersonGroupForDriverFarePriceReduction"), groupsForAssignment, mayReadGroups);
    // The handler keeps a reference to the server, so the server has to outlive the registration;
    // the time is read anew at each call.
    procedures.add(
        QStringLiteral("PLAN_DriverFarePriceReduction_SetUpdate"),
        [&server](const ProcCall &call) { return setUpdateAssignment(call, server.nowMs()); }, mayAssign);
}

} // namespace server
