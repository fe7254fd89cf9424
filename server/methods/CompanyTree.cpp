/*
 * Builds and runs the SQL that answers companies as a tree: a page of top-level companies first,
 * then the branches below them at any depth. companyTreeList defines the columns for both
 * statements, so the two results fit into one table. A request passes through treeRequest and
 * typesOf to companyTree, which reads the page, collects its ids and hands them to descendantRows.
 * The two public query builders assemble these statements without running them, and
 * registerCompanyTree puts the procedures and the count method on the server behind one privilege.
 */
#include "server/methods/CompanyTree.h"

#include "server/lists/FilterParser.h"
#include "server/lists/ListRequestError.h"
#include "server/lists/PagedList.h"
#include "server/methods/MethodHost.h"
#include "server/methods/PagedListMethods.h"
#include "server/methods/Privileges.h"

namespace server {

namespace {

// A field of the company object the rows do not keep in a column of their own.
QString companyJsonField(const char *path)
{
    // json_extract raises an error on empty text but answers NULL for NULL, so the NULLIF lets a
    // company without an object read as having no such field.
    return QStringLiteral("json_extract(NULLIF(object_json, ''), '$.%1')").arg(QLatin1String(path));
}

// A date of the company object (Unix milliseconds, 0 for none) as the data set's date-time text.
QString companyJsonDate(int index)
{
    // Index 1 reads '$.fDateTimeProperties[1]'. A 0 becomes NULL, for which strftime answers NULL,
    // so a missing date does not show as 1970. For arg a place marker is a percent sign before a
    // digit, so strftime's %Y and %H stay as they are.
    return QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', NULLIF(%1, 0) / 1000.0, 'unixepoch', 'localtime')")
        .arg(companyJsonField(QStringLiteral("fDateTimeProperties[%1]").arg(index).toLatin1().constData()));
}

// Rows whose object names no level are companies, or branches when they have a parent.
QString hierarchyExpression()
{
    // A level named by the object wins over the parent: 3 stays 3 with or without one. With level
    // 0 or none, parent_id 7 gives 2, and a parent_id of 0 or NULL gives 1.
    return QStringLiteral("COALESCE(NULLIF(%1, 0), CASE WHEN COALESCE(parent_id, 0) > 0 THEN 2 ELSE 1 END)")
        .arg(companyJsonField("fDatabaseItemProperties[2].FId"));
}

// The company's addresses in the order they were made: the first is its seat.
QString addressField(const char *column, int position)
{
    // The text refers to companies.id of the outer query, so the outer rows must go by the name
    // companies, as list.from sees to. Position 0 is the first address, 1 the second; a company
    // with fewer addresses gets NULL, which the columns turn into empty text.
    return QStringLiteral("(SELECT a.%1 FROM addresses AS a WHERE a.owner_class = 'Companies.TCompany'"
                          " AND a.owner_id = companies.id ORDER BY a.id LIMIT 1 OFFSET %2)")
        .arg(QLatin1String(column))
        .arg(position);
}

QString seatPlaceField(const char *column)
{
    // The join comes before the LIMIT, so the row taken is the earliest address whose place_id is
    // found in tt_places; with none the result is NULL.
    return QStringLiteral("(SELECT p.%1 FROM addresses AS a JOIN tt_places AS p ON p.id = a.place_id"
                          " WHERE a.owner_class = 'Companies.TCompany' AND a.owner_id = companies.id"
                          " ORDER BY a.id LIMIT 1)")
        .arg(QLatin1String(column));
}

QString typeNameExpression()
{
    return QStringLiteral(
        "CASE company_type_id WHEN 1 THEN 'Zarządcy przystanków' WHEN 2 THEN 'Przedsiębiorca'"
        " WHEN 3 THEN 'Zleceniodawca przewozów' WHEN 4 THEN 'Firma kontrolerska' WHEN 5 THEN 'Urzędy Marszałkowskie'"
        " WHEN 6 THEN 'Starostwa Powiatowe' WHEN 7 THEN 'Urzędy Gminne' WHEN 8 THEN 'Powiaty Grodzkie'"
        " WHEN 9 THEN 'Urzędy Miejskie' WHEN 10 THEN 'OSK' WHEN 11 THEN 'Stacje kontroli pojazdów'"
        " WHEN 12 THEN 'Parkingi' WHEN 13 THEN 'Ośrodki rehabilitacji' WHEN 14 THEN 'Inne jednostki'"
        " WHEN 15 THEN 'WORD-y' WHEN 17 THEN 'Firmy holujące' WHEN 19 THEN 'Firma' ELSE '' END");
}

PagedListDefinition companyTreeList()
{
    const QString hierarchy = hierarchyExpression();
    PagedListDefinition list;
    // Without the companies' older versions.
    list.from = QStringLiteral("(SELECT * FROM companies WHERE company_master_id = 0) AS companies");
    // ID has to stay the first column, because companyTree takes the page's ids from value 0 of
    // each row. Place falls back from the name in tt_places to the company's own city and then to
    // empty text; PROVINCE_ID asks the company's own column first.
    list.columns = ListColumns({
        {QStringLiteral("ID"), QStringLiteral("id"), FieldKind::Integer},
        {QStringLiteral("Parent_ID"), QStringLiteral("NULLIF(parent_id, 0)"), FieldKind::Integer},
        {QStringLiteral("CompanyMaster_ID"), QStringLiteral("NULLIF(company_master_id, 0)"), FieldKind::Integer},
        {QStringLiteral("Deleted"), QStringLiteral("deleted"), FieldKind::Boolean},
        {QStringLiteral("CompanyHierarchy_ID"), hierarchy, FieldKind::Integer},
        {QStringLiteral("CompanyHierarchy"),
         QStringLiteral("CASE %1 WHEN 1 THEN 'Firma' WHEN 2 THEN 'Oddział' WHEN 3 THEN 'Kasa biletowa'"
                        " WHEN 4 THEN 'Urząd' WHEN 5 THEN 'Wydział urzędu' ELSE '' END")
             .arg(hierarchy),
         FieldKind::String, 50},
        {QStringLiteral("CompanyType_ID"), QStringLiteral("company_type_id"), FieldKind::Integer},
        {QStringLiteral("CompanyType"), typeNameExpression(), FieldKind::String, 50},
        {QStringLiteral("CompanyReg_ID"), QStringLiteral("company_reg_id"), FieldKind::Integer},
        {QStringLiteral("Name"), QStringLiteral("name"), FieldKind::String, 250},
        {QStringLiteral("ShortName"), QStringLiteral("short_name"), FieldKind::String, 100},
        {QStringLiteral("NIP"), QStringLiteral("nip"), FieldKind::String, 20},
        {QStringLiteral("pesel"), QStringLiteral("pesel"), FieldKind::String, 11},
        {QStringLiteral("DocumentNumber"), QStringLiteral("document_number"), FieldKind::String, 50},
        {QStringLiteral("Phone1"), QStringLiteral("phone1"), FieldKind::String, 50},
        {QStringLiteral("Phone2"), QStringLiteral("phone2"), FieldKind::String, 50},
        {QStringLiteral("Fax"), QStringLiteral("fax"), FieldKind::String, 50},
        {QStringLiteral("KRS"), QStringLiteral("krs"), FieldKind::String, 20},
        {QStringLiteral("EMail"), QStringLiteral("email"), FieldKind::String, 100},
        {QStringLiteral("WWWAddress"), QStringLiteral("www"), FieldKind::String, 100},
        {QStringLiteral("INumber"), QStringLiteral("CAST(NULLIF(inumber, '') AS INTEGER)"), FieldKind::Integer},
        {QStringLiteral("Place"), QStringLiteral("COALESCE(%1, NULLIF(city, ''), '')").arg(seatPlaceField("name")),
         FieldKind::String, 100},
        {QStringLiteral("ZipCode"), QStringLiteral("COALESCE(%1, '')").arg(addressField("zip_code", 0)),
         FieldKind::String, 10},
        {QStringLiteral("Street"), QStringLiteral("COALESCE(%1, '')").arg(addressField("street", 0)), FieldKind::String,
         200},
        {QStringLiteral("AddressDescrptionType2"),
         QStringLiteral("COALESCE(%1, '')").arg(addressField("description", 1)), FieldKind::String, 200},
        {QStringLiteral("SKPAddress"), QStringLiteral("COALESCE(%1, '')").arg(addressField("street", 1)),
         FieldKind::String, 200},
        {QStringLiteral("COUNTRY_ID"), seatPlaceField("country_id"), FieldKind::Integer},
        {QStringLiteral("PROVINCE_ID"), QStringLiteral("COALESCE(province_id, %1)").arg(seatPlaceField("province_id")),
         FieldKind::Integer},
        {QStringLiteral("DISTRICT_ID"), seatPlaceField("district_id"), FieldKind::Integer},
        {QStringLiteral("DocNumberStartDate"), companyJsonDate(0), FieldKind::DateTime},
        {QStringLiteral("DocNumberEndDate"), companyJsonDate(1), FieldKind::DateTime},
        {QStringLiteral("SuspendedDateFrom"), companyJsonDate(2), FieldKind::DateTime},
        {QStringLiteral("SuspendedDateTo"), companyJsonDate(3), FieldKind::DateTime},
        {QStringLiteral("MaxDate"),
         QStringLiteral("(SELECT strftime('%Y-%m-%d %H:%M:%S', MAX(json_extract(NULLIF(d.object_json, ''),"
                        " '$.fDateTimeProperties[1]')) / 1000.0, 'unixepoch', 'localtime')"
                        " FROM company_documents AS d WHERE d.company_id = companies.id)"),
         FieldKind::DateTime},
        {QStringLiteral("Taxi"), QStringLiteral("0"), FieldKind::Boolean},
    });
    list.searchFields = {QStringLiteral("Name"), QStringLiteral("ShortName"), QStringLiteral("NIP"),
                         QStringLiteral("DocumentNumber")};
    list.defaultSort = QStringLiteral("Name");
    list.key = QStringLiteral("id");
    return list;
}

SqlFragment typeCondition(const QList<qint64> &types)
{
    SqlFragment where;
    // No types means every type: the empty fragment adds no condition, whereas an empty IN list
    // would match no row.
    if (types.isEmpty())
        return where;
    QStringList marks;
    for (const qint64 type : types) {
        marks.append(QStringLiteral("?"));
        where.params.append(type);
    }
    where.sql = QStringLiteral("company_type_id IN (%1)").arg(marks.join(QLatin1String(", ")));
    return where;
}

SqlFragment topLevelCondition(const QList<qint64> &types)
{
    // A NULL parent_id counts as none, like 0. For {11} the text becomes "company_type_id IN (?)
    // AND COALESCE(parent_id, 0) = 0"; the added part binds no value, so the params still fit the
    // marks.
    SqlFragment where = typeCondition(types);
    where.sql = (where.sql.isEmpty() ? QString() : where.sql + QLatin1String(" AND ")) +
                QStringLiteral("COALESCE(parent_id, 0) = 0");
    return where;
}

// The tree's keys: "@Filter" and "@CntOnly" as the page sends them.
PagedListRequest treeRequest(const ParamList &params)
{
    PagedListRequest request = readPagedListRequest(params);
    request.countOnly = request.countOnly || params.integer(QStringLiteral("CntOnly")) != 0;
    return request;
}

QList<qint64> typesOf(const ParamList &params)
{
    const qint64 type = params.integer(QStringLiteral("GovType"));
    return type > 0 ? QList<qint64>{type} : QList<qint64>{};
}

// The branches and cash desks, at every depth, of the companies `ids`, meeting the filter.
SqlFragment descendantQuery(const PagedListDefinition &list, const QList<qint64> &ids, const SqlFragment &filter)
{
    QStringList idTexts;
    for (const qint64 id : ids)
        idTexts.append(QString::number(id));
    QStringList expressions;
    for (const ListColumn &column : list.columns.all())
        expressions.append(column.expression);
    // Ids come from the rows just read, never from the request: written into the text as numbers.
    SqlFragment query;
    // The walk starts at the children of the ids, not at the ids themselves. UNION drops an id
    // already found, so parents that point at each other in a circle still let the recursion end;
    // with UNION ALL it would go on. The expressions must keep the order of list.columns, which
    // descendantRows pairs with the result.
    query.sql = QStringLiteral("WITH RECURSIVE below(id) AS (SELECT id FROM companies WHERE parent_id IN (%1)"
                               " AND company_master_id = 0 UNION SELECT c.id FROM companies AS c JOIN below"
                               " ON c.parent_id = below.id WHERE c.company_master_id = 0)"
                               " SELECT %2 FROM %3 WHERE id IN (SELECT id FROM below)")
                    .arg(idTexts.join(QLatin1Char(',')), expressions.join(QLatin1String(", ")), list.from);
    // The filter tests the rows that are answered, not the walk through the tree: a cash desk that
    // meets it is returned even if the branch above it does not. The brackets keep an OR within
    // the filter from reaching past the condition on below.
    if (!filter.isEmpty()) {
        query.sql += QStringLiteral(" AND (") + filter.sql + QLatin1Char(')');
        query.params = filter.params;
    }
    query.sql += QStringLiteral(" ORDER BY id");
    return query;
}

ResultTable descendantRows(Database &db, const PagedListDefinition &list, const QList<qint64> &ids,
                           const SqlFragment &filter)
{
    const SqlFragment query = descendantQuery(list, ids, filter);
    return tableFromSql(db, query.sql, query.params, list.columns.resultColumns(), db.listBudgetMs());
}

// The top-level rows of the request, each followed (after the page) by its descendants.
ResultTable companyTree(Database &db, const QList<qint64> &types, const PagedListRequest &request)
{
    const PagedListDefinition list = companyTreeList();
    // The filter is read before anything runs: a text the parser refuses fails the whole call.
    const SqlFragment filter = parseListFilter(request.filter, list.columns);
    // The types limit the top-level rows alone, so a branch of another type still comes with its
    // parent.
    ResultTable table = runPagedList(db, list, request, topLevelCondition(types));
    // In a count the first value is the number of rows and not an id, so it must not go on to the
    // descendants. An empty page has no ids to ask about.
    if (request.countOnly || table.rows.isEmpty())
        return table;
    QList<qint64> ids;
    ids.reserve(table.rows.size());
    for (const SqlRow &row : std::as_const(table.rows))
        ids.append(toInt64(row.value(0)));
    // A time budget used up by the descendants becomes a refused request with a message. The page
    // itself is read above, outside this try.
    try {
        table.rows += descendantRows(db, list, ids, filter).rows;
    } catch (const QueryBudgetExceeded &) {
        throw ListRequestError(QStringLiteral("zbyt złożony filtr"));
    }
    return table;
}

// Registers a tree list for fixed types. They are captured by value, since the handler runs after
// this call has returned.
void registerModeProcedure(ProcedureRegistry &procs, const QString &name, QList<qint64> types, const ProcAccess &access)
{
    procs.add(
        name,
        [types](const ProcCall &call) {
            // The caller's parameters are not read: the request keeps its default values, so
            // paging keys or a filter sent along have no effect.
            PagedListRequest request;
            return ProcResult(companyTree(call.db, types, request));
        },
        access);
}

} // namespace

SqlFragment companyTreeTopQuery(const QString &paramText)
{
    const ParamList params = parseParamText(paramText);
    return pagedListQuery(companyTreeList(), treeRequest(params), topLevelCondition(typesOf(params)));
}

SqlFragment companyTreeBelowQuery(const QString &paramText, const QList<qint64> &ids)
{
    // From the parameter text only the filter matters here; the type and the paging keys act on
    // the top-level rows.
    const PagedListDefinition list = companyTreeList();
    return descendantQuery(list, ids, parseListFilter(treeRequest(parseParamText(paramText)).filter, list.columns));
}

void registerCompanyTree(MethodHost &server)
{
    ProcedureRegistry &procs = server.procedures();
    const ProcAccess companies = [](const ProcCall &call) { return callerHolds(call, CompaniesTag); };
    procs.add(
        QStringLiteral("ADMIN_GovOfficeGetAll"),
        [](const ProcCall &call) {
            return ProcResult(companyTree(call.db, typesOf(call.params), treeRequest(call.params)));
        },
        companies);
    registerModeProcedure(procs, QStringLiteral("ADMIN_AnotherCompanyGetAll"), {1, 3, 4}, companies);
    registerModeProcedure(procs, QStringLiteral("ADMIN_DiagnosticGetAll"), {11}, companies);
    registerModeProcedure(procs, QStringLiteral("ADMIN_OSKGetAll"), {10}, companies);
    registerModeProcedure(procs, QStringLiteral("ADMIN_ParkingGetAll"), {12}, companies);
    server.addMethod(
        "POST", QStringLiteral("TreeCompanyCount"),
        [](const MethodCall &call) {
            const ParamList params = paramsOfBody(call);
            PagedListRequest request = treeRequest(params);
            // Set whatever the caller sent: paging keys may come along with the filter, and they
            // must not narrow the count to one page.
            request.countOnly = true;
            request.rowFrom = 1;
            request.rowTo = -1;
            const ResultTable counted = companyTree(call.server.database(), typesOf(params), request);
            return resultReply(counted.rows.isEmpty() ? 0 : toInt64(counted.rows.first().value(0)));
        },
        [](const MethodCall &call) { return callerHolds(call, CompaniesTag); });
}

} // namespace server
