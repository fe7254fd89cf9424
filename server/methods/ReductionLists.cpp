/*
 * Serves the lists, counts, free numbers and saving of fare reductions over the host's SQL
 * database. List procedures and count methods share one list definition and one group condition,
 * so a count matches the rows its list pages through. Saving extends the host's existing SetObject
 * method: a call for the reduction class goes to saveReduction, which checks the object JSON,
 * writes the reduction and its versions in one transaction, then derives the reduction's own days
 * from the versions. Calls for other classes pass on to the handler that was there before, so
 * SetObject has to be registered on the host before registration here runs.
 */
#include "server/methods/ReductionLists.h"

#include "server/base/ServerError.h"
#include "server/lists/PagedList.h"
#include "server/methods/FareReductions.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"
#include "server/store/ReductionListSchema.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace server {

namespace {

const QString ReductionClassPath = QStringLiteral("FarePriceReduction.TFarePriceReduction");
// The groups of the statutory reductions' list.
const QString StatutoryGroups = QStringLiteral("1, 2, 3, 12");
// These two ids select a whole list in groupCondition rather than the single group of that id: 1
// covers the groups in StatutoryGroups, and 5 covers whatever lies outside them.
constexpr qint64 StatutoryListGroup = 1;
constexpr qint64 CommercialListGroup = 5;
// Bounds the numbers offered by freeNumbers; a held number above it has no effect on that list.
constexpr int HighestFreeNumber = 99;

// Object JSON slots of a reduction and of its versions.
enum ReductionSlot
{
    // Slots are positions in separate arrays by type, so the same number recurs: IntCompany is
    // index 3 of fIntegerProperties and StrName is index 3 of fStringProperties. Str, Date and
    // Item prefixes go with fStringProperties, fDateTimeProperties and fDatabaseItemProperties.
    // The positions are fixed by the sender's JSON, so renumbering one here would read a different
    // property without any error.
    IntCompany = 3,
    IntReductionCode = 5,
    IntReductionNumber = 6,
    StrDescription = 0,
    StrDocumentDescription = 1,
    StrLegalBasis = 2,
    StrName = 3,
    ItemGroup = 1,
};
enum VersionSlot
{
    IntPercent = 0,
    DateValidFrom = 0,
    DateValidTo = 1,
    ItemRoundMethod = 0,
};

// Throws, so nothing after a call runs. Within saveReduction this leaves the function before
// commit is reached.
[[noreturn]] void refuseReduction(const QString &message)
{
    throw ServerError(400, "Bad Request", message);
}

// Either privilege is enough. The procedures, the count methods and SetObject for the reduction
// class all go through this check.
bool mayUseReductionLists(qint64 userId, Database &db)
{
    return holdsPrivilege(db, userId, ReductionsTag) || holdsPrivilege(db, userId, StatutoryReductionsTag);
}

// Defines the rows shared by the two reduction lists and FarePriceCount. The LEFT JOIN keeps
// reductions that have no stored group; an inner join would drop them from rows and counts alike.
// StrReduction comes from the version that starts last, with the higher id winning a tie, whether
// or not it is in force today: with 50 from 2023 and 37 from 2024 it shows "37". The r and g
// aliases are relied on by the columns, the key and groupCondition.
PagedListDefinition reductionList()
{
    PagedListDefinition list;
    list.from = QStringLiteral("fare_price_reductions AS r LEFT JOIN fare_price_reduction_groups AS g"
                               " ON g.id = r.group_id");
    list.columns = ListColumns(
        {
            {QStringLiteral("ID"), QStringLiteral("r.id"), FieldKind::Integer},
            {QStringLiteral("ReductionNumber"), QStringLiteral("r.reduction_number"), FieldKind::Integer},
            {QStringLiteral("NAME"), QStringLiteral("r.name"), FieldKind::String, 200},
            {QStringLiteral("ValidFrom"), QStringLiteral("r.valid_from"), FieldKind::DateTime},
            {QStringLiteral("ValidTo"), QStringLiteral("r.valid_to"), FieldKind::DateTime},
            {QStringLiteral("StrReduction"),
             QStringLiteral("(SELECT CAST(v.percent AS TEXT) FROM fare_price_reduction_versions AS v"
                            " WHERE v.reduction_id = r.id ORDER BY v.valid_from DESC, v.id DESC LIMIT 1)"),
             FieldKind::String, 10},
            {QStringLiteral("LegalBasis"), QStringLiteral("r.legal_basis"), FieldKind::String, 500},
            {QStringLiteral("Description"), QStringLiteral("r.description"), FieldKind::String, 500},
            {QStringLiteral("FarePriceReductionGroup_ID"), QStringLiteral("r.group_id"), FieldKind::Integer},
            {QStringLiteral("FarePriceReductionGroup_NAME"), QStringLiteral("g.name"), FieldKind::String, 200},
            {QStringLiteral("Company_ID"), QStringLiteral("r.company_id"), FieldKind::Integer},
        },
        {QStringLiteral("r"), QStringLiteral("g")});
    list.searchFields = {QStringLiteral("NAME"), QStringLiteral("Description")};
    list.defaultSort = QStringLiteral("ReductionNumber, NAME");
    list.key = QStringLiteral("r.id");
    return list;
}

PagedListDefinition groupList()
{
    PagedListDefinition list;
    list.from = QStringLiteral("fare_price_reduction_groups AS g");
    list.columns = ListColumns({
        {QStringLiteral("ID"), QStringLiteral("g.id"), FieldKind::Integer},
        {QStringLiteral("NAME"), QStringLiteral("g.name"), FieldKind::String, 200},
        {QStringLiteral("Description"), QStringLiteral("g.description"), FieldKind::String, 500},
        {QStringLiteral("ReadOnly"), QStringLiteral("g.readonly"), FieldKind::Boolean},
    });
    list.searchFields = {QStringLiteral("NAME")};
    list.defaultSort = QStringLiteral("NAME");
    list.key = QStringLiteral("g.id");
    return list;
}

// Which reductions a list or a count of that group holds.
SqlFragment groupCondition(qint64 listGroup)
{
    // Group 1 widens to the whole statutory set, so asking for 1 also returns reductions of groups
    // 2, 3 and 12, while asking for 2 returns group 2 alone.
    if (listGroup == StatutoryListGroup)
        return {QStringLiteral("r.group_id IN (%1)").arg(StatutoryGroups), {}};
    // The explicit NULL test is needed because in SQL NULL NOT IN (...) is not true, so reductions
    // without a group would otherwise appear in neither list.
    if (listGroup == CommercialListGroup)
        return {QStringLiteral("(r.group_id IS NULL OR r.group_id NOT IN (%1))").arg(StatutoryGroups), {}};
    if (listGroup > 0)
        return {QStringLiteral("r.group_id = ?"), {listGroup}};
    // An id of 0 or less adds no condition, so reductions of any group match.
    return {};
}

// The count methods take the same "@key=value" texts as the procedures, but inside a JSON array in
// the body. They are parsed into a ParamList so that readPagedListRequest can read both kinds of
// call. A body without "params" gives an empty list.
ParamList countParams(const MethodCall &call)
{
    QStringList texts;
    for (const QJsonValue &item : call.bodyObject().value(QLatin1String("params")).toArray())
        texts.append(item.toString());
    return parseParamArray(texts);
}

// A count-only request carries its total in the first column of the first row; no row counts as 0.
qint64 countedRows(const ResultTable &counted)
{
    return counted.rows.isEmpty() ? 0 : toInt64(counted.rows.first().value(0));
}

// Splits the id text on commas, bars and white space and skips empty parts, so "1,2,3,12,|" gives
// 1, 2, 3 and 12 with the marks "?1,?2,?3,?4". The ids travel as bound values and only the marks
// enter the SQL text. A part that is not a whole number refuses the call, and a repeated id still
// gives one row.
ProcResult groupsNamed(const ProcCall &call)
{
    QList<SqlValue> ids;
    QStringList marks;
    static const QRegularExpression separators(QStringLiteral("[,|\\s]+"));
    for (const QString &part : call.params.text(QStringLiteral("Groups")).split(separators, Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.toLongLong(&ok);
        if (!ok)
            refuseReduction(QStringLiteral("Nieprawidłowy numer grupy ulg: %1.").arg(part));
        ids.append(id);
        marks.append(QStringLiteral("?%1").arg(ids.size()));
    }
    const QList<ResultColumn> columns{{QStringLiteral("ID"), FieldKind::Integer},
                                      {QStringLiteral("NAME"), FieldKind::String, 200}};
    // Without ids the answer is an empty table that still has its columns, and no query runs.
    if (ids.isEmpty())
        return ResultTable{columns, {}};
    return tableFromSql(call.db,
                        QStringLiteral("SELECT id, name FROM fare_price_reduction_groups WHERE id IN (%1) ORDER BY id")
                            .arg(marks.join(u',')),
                        ids, columns);
}

// Collects the numbers held in the group, then walks 1 to 99 and emits those not held. With 1 and
// 3 held the list starts 2, 4, 5; if 2 is named "X", its row is Number "2$$$$X" and TMNumber 2, so
// TMNumber stays a plain integer either way. A company of 0 or less makes reductions of any
// company count as holders.
ProcResult freeNumbers(const ProcCall &call)
{
    const qint64 group = call.params.integer(QStringLiteral("GroupId"));
    const qint64 company = call.params.integer(QStringLiteral("Company_ID"));
    const SqlResult used =
        call.db.query(QStringLiteral("SELECT reduction_number FROM fare_price_reductions WHERE group_id = ?1"
                                     " AND (?2 <= 0 OR company_id = ?2)"),
                      {group, company});
    QSet<qint64> taken;
    for (const SqlRow &row : used.Rows)
        taken.insert(toInt64(row.value(0)));
    // A number that carries a name (ReductionEditor.h) travels as the number, "$$$$" and the name.
    QHash<qint64, QString> names;
    // The names table may not exist in this database, and selecting from a missing table is an SQL
    // error, so its presence is looked up first. Without it the numbers are listed without names.
    if (!isNull(call.db.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table'"
                                              " AND name = 'fare_price_reduction_number_names'")))) {
        const SqlResult named = call.db.query(
            QStringLiteral("SELECT number, name FROM fare_price_reduction_number_names WHERE group_id = ?1"), {group});
        for (const SqlRow &row : named.Rows)
            names.insert(toInt64(row.value(0)), toText(row.value(1)));
    }
    ResultTable table;
    table.columns = {{QStringLiteral("Number"), FieldKind::String, 60},
                     {QStringLiteral("TMNumber"), FieldKind::Integer}};
    for (qint64 number = 1; number <= HighestFreeNumber; ++number)
        if (!taken.contains(number)) {
            const QString name = names.value(number);
            table.rows.append(
                SqlRow{QString::number(number) + (name.isEmpty() ? QString() : QStringLiteral("$$$$") + name), number});
        }
    return table;
}

// ---- the save

QJsonArray slotArray(const QJsonObject &object, const char *name)
{
    // A missing or non-array property gives an empty array, and reading a slot beyond its end
    // gives an undefined value. Callers therefore see 0 or an empty text for absent slots instead
    // of an error, and must check the values they require.
    return object.value(QLatin1String(name)).toArray();
}

// Reads the id of a nested object such as the group or the rounding method; 0 when the slot or its
// FId is absent.
qint64 subItemId(const QJsonObject &object, int slot)
{
    return slotArray(object, "fDatabaseItemProperties").at(slot).toObject().value(QLatin1String("FId")).toInteger();
}

// A date of the object JSON (Unix ms) as the stored day; unset (0, the zero date) is NULL.
SqlValue storedDay(const QJsonValue &value)
{
    // The day is taken in the server's local time zone and the time of day is dropped. For example
    // 1704067200000, midnight UTC on 2024-01-01, is stored as "2024-01-01 00:00:00.000" on a host
    // at UTC+1. The fixed year-first layout matters: saveVersion and the span query compare these
    // texts, and text order equals date order only in this form.
    const qint64 ms = value.toInteger();
    if (ms == 0)
        return {};
    const QDate day = QDateTime::fromMSecsSinceEpoch(ms).date();
    // Catches a zero date sent as a real timestamp: -2209161600000 falls on 1899-12-30 and becomes
    // NULL.
    if (day.year() < 1900)
        return {};
    return day.toString(QStringLiteral("yyyy-MM-dd 00:00:00.000"));
}

QString compactJson(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Deletes, updates or inserts one version of an already stored reduction. It runs inside
// saveReduction's transaction, so a refusal here stops the save of the whole reduction. An id of 0
// or less means a version not stored yet.
void saveVersion(Database &db, qint64 reductionId, const QJsonObject &version, qint64 nowMs)
{
    const qint64 id = version.value(QLatin1String("FId")).toInteger();
    // The later UPDATE and DELETE match on the version id alone, so ownership must be settled
    // here; otherwise a save could change another reduction's version. For a newly inserted
    // reduction any positive version id is refused, as it has no versions yet.
    if (id > 0 && toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM fare_price_reduction_versions"
                                                   " WHERE id = ?1 AND reduction_id = ?2"),
                                    {id, reductionId})) == 0)
        refuseReduction(QStringLiteral("Wersja ulgi %1 nie należy do tej ulgi.").arg(id));
    // Comes before the date and percentage checks, so a version being removed may hold incomplete
    // values.
    if (version.value(QLatin1String("fToDelete")).toBool()) {
        if (id > 0)
            db.query(QStringLiteral("DELETE FROM fare_price_reduction_versions WHERE id = ?1"), {id});
        return;
    }
    const QJsonArray dates = slotArray(version, "fDateTimeProperties");
    const SqlValue from = storedDay(dates.at(DateValidFrom));
    const SqlValue to = storedDay(dates.at(DateValidTo));
    if (isNull(from))
        refuseReduction(QStringLiteral("Wersja ulgi musi mieć datę początku ważności."));
    // Compared as texts in the layout of storedDay. Equal days pass, so a version may last a
    // single day; a NULL end means open and is not compared.
    if (!isNull(to) && toText(to) < toText(from))
        refuseReduction(QStringLiteral("Wersja ulgi kończy się przed swoim początkiem."));
    const qint64 percent = slotArray(version, "fIntegerProperties").at(IntPercent).toInteger();
    if (percent < 0 || percent > 100)
        refuseReduction(QStringLiteral("Ulga musi wynosić od 0 do 100% (podano %1).").arg(percent));
    const qint64 roundMethod = subItemId(version, ItemRoundMethod);
    if (id > 0)
        db.query(QStringLiteral("UPDATE fare_price_reduction_versions SET valid_from = ?2, valid_to = ?3, percent = ?4,"
                                " round_method_id = ?5, version_object = ?6, modified = ?7 WHERE id = ?1"),
                 {id, from, to, percent, roundMethod, compactJson(version), nowMs});
    else
        db.query(
            QStringLiteral("INSERT INTO fare_price_reduction_versions (reduction_id, valid_from, valid_to, percent,"
                           " round_method_id, version_object, created, modified)"
                           " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7)"),
            {reductionId, from, to, percent, roundMethod, compactJson(version), nowMs});
}

// A number that carries a name (ReductionEditor.h) belongs to one reduction of its group.
void refuseTakenNamedNumber(Database &db, qint64 group, qint64 number, qint64 id)
{
    // Applies to positive numbers for which the group has a name; unnamed numbers may be shared.
    // The holder is searched across the group whatever its company.
    if (number <= 0 || isNull(db.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table'"
                                                       " AND name = 'fare_price_reduction_number_names'"))))
        return;
    const SqlValue name = db.scalar(
        QStringLiteral("SELECT name FROM fare_price_reduction_number_names WHERE group_id = ?1 AND number = ?2"),
        {group, number});
    if (isNull(name))
        return;
    // Leaving out the reduction's own id lets it be saved again with the number it already has.
    const SqlValue holder =
        db.scalar(QStringLiteral("SELECT name FROM fare_price_reductions WHERE group_id = ?1 AND reduction_number = ?2"
                                 " AND id <> ?3 ORDER BY id LIMIT 1"),
                  {group, number, id});
    if (!isNull(holder))
        refuseReduction(
            QStringLiteral("Numer ulgi %1 jest już zajęty (\"%2\") w tej grupie ulg.").arg(number).arg(toText(holder)));
}

// Checks the body and name first, then opens the transaction and settles group, number and the
// reduction's row before its versions, because versions need the reduction's id. The days are
// computed last, from what the version changes left in the table. Returns the existing or newly
// assigned id.
qint64 saveReduction(Database &db, const QJsonObject &body, qint64 nowMs)
{
    if (!body.value(QLatin1String("FarePriceReduction")).isObject() ||
        !body.value(QLatin1String("ReductionHistory")).isArray())
        refuseReduction(QStringLiteral("Zapis ulgi wymaga pól \"FarePriceReduction\" i \"ReductionHistory\"."));
    const QJsonObject reduction = body.value(QLatin1String("FarePriceReduction")).toObject();
    const QJsonArray integers = slotArray(reduction, "fIntegerProperties");
    const QJsonArray strings = slotArray(reduction, "fStringProperties");
    const QString name = strings.at(StrName).toString().trimmed();
    if (name.isEmpty())
        refuseReduction(QStringLiteral("Nazwa ulgi jest wymagana."));
    const qint64 group = subItemId(reduction, ItemGroup);
    Transaction transaction(db);
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM fare_price_reduction_groups WHERE id = ?1"), {group})) ==
        0)
        refuseReduction(QStringLiteral("Grupa ulg %1 nie istnieje.").arg(group));
    qint64 id = reduction.value(QLatin1String("FId")).toInteger();
    refuseTakenNamedNumber(db, group, integers.at(IntReductionNumber).toInteger(), id);
    // Both statements below bind this list by position: 1 to 8 are the fields and 9 is the time.
    // The UPDATE appends the id as 10, while the INSERT uses 9 for both created and modified.
    // Reordering entries here means renumbering both statements.
    const QList<SqlValue> values{name,
                                 group,
                                 integers.at(IntReductionNumber).toInteger(),
                                 integers.at(IntReductionCode).toInteger(),
                                 strings.at(StrDescription).toString(),
                                 strings.at(StrDocumentDescription).toString(),
                                 strings.at(StrLegalBasis).toString(),
                                 integers.at(IntCompany).toInteger(),
                                 nowMs};
    if (id > 0) {
        refuseUnknownId(
            toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM fare_price_reductions WHERE id = ?1"), {id})) > 0,
            id);
        db.query(QStringLiteral("UPDATE fare_price_reductions SET name = ?1, group_id = ?2, reduction_number = ?3,"
                                " reduction_code = ?4, description = ?5, document_description = ?6, legal_basis = ?7,"
                                " company_id = ?8, modified = ?9 WHERE id = ?10"),
                 values + QList<SqlValue>{id});
    } else {
        id = db.insert(
            QStringLiteral("INSERT INTO fare_price_reductions (name, group_id, reduction_number, reduction_code,"
                           " description, document_description, legal_basis, company_id, created, modified,"
                           " valid_from) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?9, '')"),
            values);
    }
    // Versions are applied in the order sent. A stored version that the array leaves out is not
    // touched; removal needs its fToDelete mark.
    for (const QJsonValue &version : body.value(QLatin1String("ReductionHistory")).toArray())
        saveVersion(db, id, version.toObject(), nowMs);
    // COUNT(valid_to) skips NULLs, so it equals COUNT(*) only when each version has an end. With
    // one version ending in 2021 and one open, the counts are 1 and 2, the CASE gives NULL and the
    // reduction is open; MAX alone would wrongly end it in 2021. An aggregate without GROUP BY
    // returns one row even for no versions, which is why the third column is tested rather than
    // the row count.
    const SqlResult span = db.query(
        QStringLiteral("SELECT MIN(valid_from), CASE WHEN COUNT(*) = COUNT(valid_to) THEN MAX(valid_to) END, COUNT(*)"
                       " FROM fare_price_reduction_versions WHERE reduction_id = ?1"),
        {id});
    if (toInt64(span.Rows.first().value(2)) == 0)
        refuseReduction(QStringLiteral("Ulga musi mieć co najmniej jedną wersję."));
    QJsonObject stored = reduction;
    // A new reduction arrives without its final id, so the stored JSON gets the id assigned by the
    // INSERT.
    stored.insert(QStringLiteral("FId"), id);
    db.query(QStringLiteral("UPDATE fare_price_reductions SET valid_from = ?2, valid_to = ?3, reduction_object = ?4"
                            " WHERE id = ?1"),
             {id, span.Rows.first().value(0), span.Rows.first().value(1), compactJson(stored)});
    transaction.commit();
    return id;
}

// The class path is the call's first argument and is matched without regard to case; a call
// without arguments does not match.
bool isReductionClass(const MethodCall &call)
{
    return call.args.value(0).compare(ReductionClassPath, Qt::CaseInsensitive) == 0;
}

} // namespace

// Creates the schema first, then adds the procedures, the count methods and the SetObject
// extension. The order of the SetObject steps matters, as the earlier rule and handler must be
// read before they are replaced.
void registerReductionListMethods(MethodHost &server)
{
    createReductionListSchema(server.database());
    const ProcAccess procAccess = [](const ProcCall &call) { return mayUseReductionLists(call.userId, call.db); };
    const AccessRule methodAccess = [](const MethodCall &call) {
        return mayUseReductionLists(call.session.userId, call.server.database());
    };
    ProcedureRegistry &procedures = server.procedures();
    procedures.add(QStringLiteral("TCK_FarePriceReductionGrups"), groupsNamed, procAccess);
    procedures.add(QStringLiteral("TCK_FarePriceReductionNumber_GetFree"), freeNumbers, procAccess);
    const struct
    {
        const char *name;
        qint64 listGroup;
    } lists[] = {{"TCK_FarePriceReduction_ActPagination", StatutoryListGroup},
                 {"TCK_FarePriceReduction_CommercialPagination", CommercialListGroup}};
    // The group is captured by value because the handlers outlive this function, while the lists
    // array and the loop variable do not.
    for (const auto &list : lists)
        procedures.add(
            QLatin1String(list.name),
            [group = list.listGroup](const ProcCall &call) {
                return ProcResult(
                    pagedListRows(call.db, reductionList(), readPagedListRequest(call.params), groupCondition(group)));
            },
            procAccess);
    procedures.add(
        QStringLiteral("TCK_FarePriceReductionGroup_Select_Pagination"),
        [](const ProcCall &call) {
            return ProcResult(pagedListRows(call.db, groupList(), readPagedListRequest(call.params), {}));
        },
        procAccess);

    server.addMethod(
        "POST", QStringLiteral("FarePriceCount"),
        [](const MethodCall &call) {
            const ParamList params = countParams(call);
            PagedListRequest request = readPagedListRequest(params);
            // Set after the request is read, so these methods count even when the caller leaves
            // out "@countonly=1".
            request.countOnly = true;
            return resultReply(
                countedRows(runPagedList(call.server.database(), reductionList(), request,
                                         groupCondition(params.integer(QStringLiteral("reductiongroupid"))))));
        },
        methodAccess);
    server.addMethod(
        "POST", QStringLiteral("FarePriceReductionGroupCount"),
        [](const MethodCall &call) {
            PagedListRequest request = readPagedListRequest(countParams(call));
            request.countOnly = true;
            return resultReply(countedRows(runPagedList(call.server.database(), groupList(), request, {})));
        },
        methodAccess);

    server.objects().registerClass(ReductionClassPath);
    const AccessRule previousAccess = server.methodAccess("POST", QStringLiteral("SetObject"));
    // Access is decided per class: the reduction class asks for the list privileges, and other
    // classes keep the rule read above. Where no earlier rule was set, no further condition
    // applies to them.
    server.setMethodAccess("POST", QStringLiteral("SetObject"), [previousAccess, methodAccess](const MethodCall &call) {
        if (isReductionClass(call))
            return methodAccess(call);
        return !previousAccess || previousAccess(call);
    });
    // Taken before addMethod replaces the entry; fetched afterwards it would be the new handler,
    // which would then call itself without end for other classes.
    const MethodHandler setObject = server.method("POST", QStringLiteral("SetObject"));
    server.addMethod("POST", QStringLiteral("SetObject"), [setObject](const MethodCall &call) {
        if (!isReductionClass(call))
            return setObject(call);
        return resultReply(saveReduction(call.server.database(), call.bodyObject(), call.server.nowMs()));
    });
}

} // namespace server
