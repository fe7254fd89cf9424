/*
 * Answers company lists, pick lists and look-ups from one table, and starts the whole group of
 * resident and company methods. A list call turns its parameters into a page request and extra
 * conditions, then runs them against a PagedListDefinition that maps public column names to SQL.
 * The list procedures and the count method share companiesList and companiesWhere, which keeps
 * totals in step with pages. registerCompanies prepares the table before it registers what reads
 * it, and registerResidentsAndCompanies calls the registrations of the group in order.
 */
#include "server/methods/Applicants.h"
#include "server/methods/DeskViews.h"
#include "server/methods/WebRegistrations.h"
#include "server/methods/PersonTabs.h"
#include "server/methods/RegistrationForms.h"
#include "server/methods/PersonChecks.h"
#include "server/methods/ResidentsAndCompanies.h"

#include "server/methods/Buses.h"
#include "server/methods/MethodHost.h"
#include "server/lists/PagedList.h"
#include "server/methods/CardRecords.h"
#include "server/methods/CompanyTree.h"
#include "server/methods/PagedListMethods.h"
#include "server/methods/PersonCards.h"
#include "server/methods/Privileges.h"
#include "server/store/ObjectJson.h"

#include <QJsonDocument>

// The companies are rows of the server's "companies" table (the owner company among them): the
// list pages through it, the lookups and the company objects are read from it.

namespace server {

namespace {

// This name also marks the companies as registered: registerCompanies looks for its handler before
// doing anything else.
const QString CompaniesListProcedure = QStringLiteral("LPC_paginationCompanySelectAllByType");
const QString CompaniesPagedProcedure = QStringLiteral("LPC_Company_SelectAllByTypePagination");
const QString CompaniesByTypeProcedure = QStringLiteral("LPC_Company_SelectAllByType");
// Served from companyPickList, while the three names above share companiesList.
const QString CompanyPickListProcedure = QStringLiteral("ADMIN_CompanySelectAllWithoutHistory");

// Columns that databases made before the lists lack; added in place.
const QList<QPair<QString, QString>> CompanyListColumns = {
    {QStringLiteral("short_name"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    {QStringLiteral("nip"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    {QStringLiteral("city"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    {QStringLiteral("company_type_id"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")},
    {QStringLiteral("company_reg_id"), QStringLiteral("INTEGER")},
    {QStringLiteral("deleted"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")},
    {QStringLiteral("inumber"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    {QStringLiteral("province_id"), QStringLiteral("INTEGER")},
    {QStringLiteral("province"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    {QStringLiteral("parent_id"), QStringLiteral("INTEGER")},
    {QStringLiteral("has_line"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")},
    {QStringLiteral("regon"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    {QStringLiteral("krs"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    {QStringLiteral("email"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    {QStringLiteral("www"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    {QStringLiteral("phone1"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
};

// Only adds columns and indexes, so the companies table must exist already. The lock is held from
// reading the columns to the last index, so that no other holder of it can change the table in
// between.
void createCompaniesSchema(Database &db)
{
    std::lock_guard guard(db.lock());
    QStringList present;
    // SQLite's ADD COLUMN has no "if not exists", so the present columns are read first; cell 1 of
    // table_info is the column's name. Names are lowered because SQLite ignores their case while
    // contains() does not.
    for (const SqlRow &row : db.query(QStringLiteral("PRAGMA table_info(companies)")).Rows)
        present.append(toText(row.value(1)).toLower());
    // SQLite adds a NOT NULL column only with a default other than NULL, so such entries carry
    // one. Those without, like parent_id, read as NULL in the rows already stored. A second run
    // finds the names present and adds nothing.
    for (const auto &[name, type] : CompanyListColumns) {
        if (!present.contains(name))
            db.exec(QStringLiteral("ALTER TABLE companies ADD COLUMN %1 %2").arg(name, type));
    }
    // The lists' order by name (of one company type or of all), in the Polish alphabet's order as
    // the lists sort texts, read from an index; a look-up by name reads the plain one.
    db.exec(QStringLiteral("DROP INDEX IF EXISTS companies_by_type_name;"
                           "CREATE INDEX IF NOT EXISTS companies_by_type_name_pl"
                           " ON companies (company_type_id, name COLLATE POLISH, id);"
                           "CREATE INDEX IF NOT EXISTS companies_by_name_pl"
                           " ON companies (name COLLATE POLISH, id);"
                           "CREATE INDEX IF NOT EXISTS companies_by_name ON companies (name, id);"
                           "CREATE INDEX IF NOT EXISTS companies_by_code ON companies (code COLLATE NOCASE);"));
}

// The definition behind three list procedures and the CompanyCount method; a change to its source
// or columns reaches them together.
PagedListDefinition companiesList()
{
    PagedListDefinition list;
    // Without the companies' older versions.
    list.from = QStringLiteral("(SELECT * FROM companies WHERE company_master_id = 0) AS companies");
    // Each entry gives the name callers use, the SQL expression behind it, the kind and, for
    // texts, the length. The same SQL column may appear under two names, as name does under Name
    // and CompanyName.
    list.columns =
        ListColumns({{QStringLiteral("ID"), QStringLiteral("id"), FieldKind::Integer},
                     {QStringLiteral("Name"), QStringLiteral("name"), FieldKind::String, 250},
                     {QStringLiteral("ShortName"), QStringLiteral("short_name"), FieldKind::String, 100},
                     {QStringLiteral("CompanyCode"), QStringLiteral("code"), FieldKind::String, 50},
                     {QStringLiteral("NIP"), QStringLiteral("nip"), FieldKind::String, 20},
                     {QStringLiteral("City"), QStringLiteral("city"), FieldKind::String, 100},
                     {QStringLiteral("CompanyType_ID"), QStringLiteral("company_type_id"), FieldKind::Integer},
                     {QStringLiteral("CompanyReg_ID"), QStringLiteral("company_reg_id"), FieldKind::Integer},
                     {QStringLiteral("Deleted"), QStringLiteral("deleted"), FieldKind::Boolean},
                     // The names the program's company pick lists show the same values under.
                     {QStringLiteral("CompanyName"), QStringLiteral("name"), FieldKind::String, 250},
                     {QStringLiteral("DocumentNumber"), QStringLiteral("code"), FieldKind::String, 50},
                     {QStringLiteral("PLACE"), QStringLiteral("city"), FieldKind::String, 100}});
    // The search fields and the default sort use the public names from the columns above, whereas
    // key is the SQL column itself.
    list.searchFields = {QStringLiteral("Name"), QStringLiteral("ShortName"), QStringLiteral("CompanyCode"),
                         QStringLiteral("NIP"), QStringLiteral("City")};
    list.defaultSort = QStringLiteral("Name");
    list.key = QStringLiteral("id");
    return list;
}

// Every company with what the plain company pick list shows and filters by (its own company or
// none, not deleted; with bus lines), as the program's local filters read the columns.
PagedListDefinition companyPickList()
{
    PagedListDefinition list;
    // Without the companies' older versions.
    list.from = QStringLiteral("(SELECT * FROM companies WHERE company_master_id = 0) AS companies");
    // The parent's name comes from a subquery run against the outer row. Its "companies.parent_id"
    // relies on the alias set in list.from, and the inner table is renamed "parent" so that the
    // two are not confused. A company without a parent gets NULL there.
    list.columns = ListColumns(
        {{QStringLiteral("ID"), QStringLiteral("id"), FieldKind::Integer},
         {QStringLiteral("CompanyName"), QStringLiteral("name"), FieldKind::String, 250},
         {QStringLiteral("ShortName"), QStringLiteral("short_name"), FieldKind::String, 100},
         {QStringLiteral("INUMBER"), QStringLiteral("inumber"), FieldKind::String, 20},
         {QStringLiteral("PROVINCE"), QStringLiteral("province"), FieldKind::String, 100},
         {QStringLiteral("PROVINCE_ID"), QStringLiteral("province_id"), FieldKind::Integer},
         {QStringLiteral("PLACE"), QStringLiteral("city"), FieldKind::String, 100},
         {QStringLiteral("NIP"), QStringLiteral("nip"), FieldKind::String, 20},
         {QStringLiteral("CompanyCode"), QStringLiteral("code"), FieldKind::String, 50},
         {QStringLiteral("CompanyType_ID"), QStringLiteral("company_type_id"), FieldKind::Integer},
         {QStringLiteral("CompanyReg_ID"), QStringLiteral("company_reg_id"), FieldKind::Integer},
         {QStringLiteral("Deleted"), QStringLiteral("deleted"), FieldKind::Boolean},
         {QStringLiteral("HasLine"), QStringLiteral("has_line"), FieldKind::Integer},
         {QStringLiteral("CompanyParent_ID"), QStringLiteral("parent_id"), FieldKind::Integer},
         {QStringLiteral("CompanyParent_Name"),
          QStringLiteral("(SELECT parent.name FROM companies AS parent WHERE parent.id = companies.parent_id)"),
          FieldKind::String, 250}});
    list.searchFields = {QStringLiteral("CompanyName"), QStringLiteral("ShortName"), QStringLiteral("INUMBER"),
                         QStringLiteral("PLACE")};
    list.defaultSort = QStringLiteral("CompanyName");
    list.key = QStringLiteral("id");
    return list;
}

// The procedure's own keys: one company type, the company they are registered under.
SqlFragment companiesWhere(const ParamList &params)
{
    // The parameter and column names differ for the second key: LicenceCompany_ID is compared with
    // company_reg_id.
    return listKeyConditions(params, {{"company_type_id", "CompanyType_ID"}, {"company_reg_id", "LicenceCompany_ID"}});
}

// The named parameter, else the first one: callers pass "@CompanyCode=X" or just "@X=...".
QString paramOrFirst(const ParamList &params, const QString &name)
{
    // A parameter of the right name wins even when its text is empty. Otherwise the first one is
    // taken whatever it is called, so "@X=AB" alone reads as "AB"; a caller sending several should
    // name this one properly.
    if (params.has(name))
        return params.text(name);
    if (params.items().isEmpty())
        return {};
    const ProcParam &first = params.items().first();
    // A parameter without a value reads as empty text, which also keeps the null pointer-like
    // value from being dereferenced.
    return first.value ? *first.value : QString();
}

// Either privilege is enough, since the resident desk picks companies too.
bool mayReadCompanies(const ProcCall &call)
{
    return callerHolds(call, CompaniesTag) || callerHolds(call, ResidentsTag);
}

void registerCompanyProcedures(ProcedureRegistry &procs)
{
    // One handler serves three procedure names. The list definition is built anew for each call,
    // so nothing is shared between calls.
    const ProcHandler list = [](const ProcCall &call) {
        return ProcResult(
            pagedListRows(call.db, companiesList(), readPagedListRequest(call.params), companiesWhere(call.params)));
    };
    procs.add(CompaniesListProcedure, list, mayReadCompanies);
    procs.add(CompaniesPagedProcedure, list, mayReadCompanies);
    procs.add(CompaniesByTypeProcedure, list, mayReadCompanies);
    procs.add(
        CompanyPickListProcedure,
        [](const ProcCall &call) {
            // The empty last argument means no conditions of its own: CompanyType_ID and
            // LicenceCompany_ID are not applied through companiesWhere here, and narrowing is left
            // to what readPagedListRequest takes from the parameters.
            return ProcResult(pagedListRows(call.db, companyPickList(), readPagedListRequest(call.params), {}));
        },
        mayReadCompanies);
    procs.add(QStringLiteral("ADMIN_CompanyIdFromCompanyCode"), [](const ProcCall &call) {
        const qint64 type = call.params.integer(QStringLiteral("CompanyTypeId"));
        // The code is compared without regard to the case of ASCII letters, in the collation of
        // the companies_by_code index. A type of 0 or less accepts companies of any type: "ab1"
        // with type 0 finds "AB1" wherever it is, and with type 3 only among companies of type 3.
        // Older versions are left out, and of several matches the lowest id wins.
        const SqlValue id =
            call.db.scalar(QStringLiteral("SELECT id FROM companies WHERE code = ?1 COLLATE NOCASE"
                                          " AND (?2 <= 0 OR company_type_id = ?2) AND company_master_id = 0"
                                          " ORDER BY id LIMIT 1"),
                           {paramOrFirst(call.params, QStringLiteral("CompanyCode")), type});
        // The id is answered as text, with "0" for an unknown code.
        return ProcResult(QString::number(isNull(id) ? 0 : toInt64(id)));
    });
    procs.add(QStringLiteral("ADMIN_CompanyNameFromId"), [](const ProcCall &call) {
        // Text that is not a number becomes 0 here instead of raising an error. The query below
        // has no company_master_id condition, so the id of an older version gets its name as well.
        const qint64 id = paramOrFirst(call.params, QStringLiteral("Id")).trimmed().toLongLong();
        return ProcResult(toText(call.db.scalar(QStringLiteral("SELECT name FROM companies WHERE id = ?1"), {id})));
    });
}

} // namespace

void registerCompanies(MethodHost &server)
{
    // A repeated call ends here, before the schema work and before classes, procedures and methods
    // would be registered a second time.
    if (server.procedures().handler(CompaniesListProcedure))
        return;
    // Comes first because the lists and look-ups registered below name columns that an older
    // database gains only here.
    createCompaniesSchema(server.database());
    server.objects().registerClass(QStringLiteral("Companies.TCompany"));
    server.objects().registerClass(QStringLiteral("Companies.TCustomCompany"));
    registerCompanyProcedures(server.procedures());
    registerCompanyObjects(server);
    registerCompanyRecords(server);
    registerCompanyTree(server);
    // The pick list's count: the rows its page procedure selects for the same keys.
    server.addMethod(
        "POST", QStringLiteral("CompanyCount"),
        [](const MethodCall &call) {
            // The parameters come from the request body and are read by the same functions the
            // list procedures use, so a filter means the same in both.
            const ParamList params = paramsOfBody(call);
            PagedListRequest request = readPagedListRequest(params);
            // Asks for the total in place of a page; it arrives as the first cell of the first
            // row, and a result without rows counts as 0.
            request.countOnly = true;
            const ResultTable counted =
                runPagedList(call.server.database(), companiesList(), request, companiesWhere(params));
            return resultReply(counted.rows.isEmpty() ? 0 : toInt64(counted.rows.first().value(0)));
        },
        [](const MethodCall &call) { return callerHolds(call, CompaniesTag) || callerHolds(call, ResidentsTag); });
    registerCompanyEditorProcedures(server);
}

void registerResidentsAndCompanies(MethodHost &server)
{
    // Residents come first: registerCardRecords, further down, needs the persons' schema in place.
    // Keep that order when adding a registration.
    registerResidents(server);
    registerCompanies(server);
    registerPersonChecks(server);
    registerDeskViews(server);
    registerCardRecords(server);
    registerPersonCardProcedures(server);
    registerWebRegistrations(server);
    registerPersonTabs(server);
    registerRegistrationForms(server);
    registerApplicants(server);
    // The companies' vehicles, after the company records whose files and objects they extend.
    registerBusMethods(server);
}

} // namespace server
