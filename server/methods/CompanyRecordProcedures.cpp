/*
 * Registers the look-ups that company screens make by procedure name, answering lists of ids,
 * single values as text, or small tables; none of them writes to the database. One table holds
 * both live companies, whose company_master_id is 0, and their kept versions, which name the live
 * row there, so the queries meant for live companies filter on that column. Documents and
 * addresses are copied with a version and are therefore looked up by the id as sent, while
 * managers and web logins are not copied and go through liveCompanyOf first. The attachment
 * listing wraps the handler registered under the same name before it, so that handler must already
 * be in the registry to go on serving the other reference types.
 */
#include "server/methods/CompanyRecordQueries.h"

#include "server/methods/FileTransfer.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"

// The procedures the company windows ask about stored companies: uniqueness of their numbers,
// branches, entries and versions, and the files of company documents.

namespace server {

namespace {

// Counts the live companies whose column holds the value, without regard to ASCII case, and
// answers the number as text. The column name is put into the SQL text because a name cannot be
// bound as a parameter, so callers must pass a fixed literal and not input. No id is left out of
// the count, so a stored company that already has the number is counted too.
ProcResult uniqueCount(const ProcCall &call, const char *column, const QString &param, bool byType)
{
    // Trimmed because writeCompanyRow trims the column values as well; otherwise a trailing blank
    // would hide a match.
    const QString value = call.params.text(param).trimmed();
    // Many companies may have no such number, and their blank columns would all match each other,
    // so a blank value answers 0 without a query.
    if (value.isEmpty())
        return QStringLiteral("0");
    // A type of 0 switches the type condition off in the query. With type 3 only companies of type
    // 3 are counted; with 0, or with byType false, those of all types are.
    const qint64 type = byType ? call.params.integer(QStringLiteral("CompanyType_id")) : 0;
    return QString::number(toInt64(call.db.scalar(
        QStringLiteral("SELECT COUNT(*) FROM companies WHERE %1 = ?1 COLLATE NOCASE AND company_master_id = 0"
                       " AND (?2 <= 0 OR company_type_id = ?2)")
            .arg(QLatin1String(column)),
        {value, type})));
}

// Lists the units directly below a company, one level deep. A version keeps the parent_id of the
// unit it was copied from, so without the company_master_id condition a branch saved three times
// would show up again for each kept version. Units marked deleted are listed too, unlike in
// ADMIN_CompanyHasChildren.
ProcResult branchRows(const ProcCall &call, const QString &param)
{
    // The field list follows the SELECT columns by position, so a column added to one has to be
    // added at the same place in the other.
    return tableFromSql(call.db,
                        QStringLiteral("SELECT id, inumber, name, short_name FROM companies WHERE parent_id = ?1"
                                       " AND company_master_id = 0 ORDER BY id"),
                        {call.params.integer(param)},
                        {{QStringLiteral("id"), FieldKind::Integer},
                         {QStringLiteral("INumber"), FieldKind::Integer},
                         {QStringLiteral("Name"), FieldKind::String, 1000},
                         {QStringLiteral("ShortName"), FieldKind::String, 1000}});
}

} // namespace

// Must run after the company columns and tables have been created, as registerCompanyRecords does,
// since the queries name them directly.
void registerCompanyRecordProcedures(MethodHost &server)
{
    ProcedureRegistry &procs = server.procedures();
    // The access rule handed to the history procedure below: the caller has to hold CompaniesTag.
    const ProcAccess companies = [](const ProcCall &call) { return callerHolds(call, CompaniesTag); };
    // The id is used as sent: a version has document rows of its own, written by
    // keepCompanyVersion, so asking with a version's id gives the documents as they were then.
    procs.add(QStringLiteral("ADMIN_CompanyDocument_GetAll"), [](const ProcCall &call) {
        return ProcResult(idsOf(call.db,
                                QStringLiteral("SELECT id FROM company_documents WHERE company_id = ?1 ORDER BY id"),
                                {call.params.integer(QStringLiteral("Company_id"))}));
    });
    // The addresses table is keyed by owner class and owner id together, so the class is needed to
    // keep out another kind of owner with the same number. As with documents, a version's id finds
    // the version's own copies.
    procs.add(QStringLiteral("ADMIN_CompanyAddress_GetAll"), [](const ProcCall &call) {
        return ProcResult(idsOf(
            call.db, QStringLiteral("SELECT id FROM addresses WHERE owner_class = ?1 AND owner_id = ?2 ORDER BY id"),
            {CompanyRecordClass, call.params.integer(QStringLiteral("Company_id"))}));
    });
    procs.add(QStringLiteral("ADMIN_CompanyManager_GetAll"), [](const ProcCall &call) {
        // A version shows the managers of its live company.
        return ProcResult(idsOf(
            call.db, QStringLiteral("SELECT id FROM persons WHERE company_id = ?1 AND person_type_id = ?2 ORDER BY id"),
            {liveCompanyOf(call.db, call.params.integer(QStringLiteral("Company_id"))), ManagerPersonType}));
    });
    // Logins are not copied into versions, and the unique index on login would refuse a copy, so a
    // version shows the logins its live company has today.
    procs.add(QStringLiteral("ADMIN_HTTPUser_GetAll"), [](const ProcCall &call) {
        return ProcResult(idsOf(call.db,
                                QStringLiteral("SELECT id FROM company_http_users WHERE company_id = ?1 ORDER BY id"),
                                {liveCompanyOf(call.db, call.params.integer(QStringLiteral("Company_id")))}));
    });
    // Kind 44 is the same kind under which GetObject reads a Companies.TCompanyStatus, so the ids
    // listed here can be fetched there one by one.
    procs.add(QStringLiteral("ADMIN_CompanyStatus_GetAll"), [](const ProcCall &call) {
        return ProcResult(
            idsOf(call.db, QStringLiteral("SELECT id FROM basic_params WHERE kind = 44 ORDER BY id"), {}));
    });
    // Kind 7 pairs in the same way with Companies.TCompanyDocumentType in GetObject.
    procs.add(QStringLiteral("ADMIN_CompanyDocumentTypeGetAll"), [](const ProcCall &call) {
        return ProcResult(idsOf(call.db, QStringLiteral("SELECT id FROM basic_params WHERE kind = 7 ORDER BY id"), {}));
    });
    // The number is compared within the company type sent, so two companies of different types may
    // share it without being counted against each other.
    procs.add(QStringLiteral("ADMIN_Company_NIP_Unique"),
              [](const ProcCall &call) { return uniqueCount(call, "nip", QStringLiteral("NIP"), true); });
    procs.add(QStringLiteral("ADMIN_Company_REGON_Unique"),
              [](const ProcCall &call) { return uniqueCount(call, "regon", QStringLiteral("REGON"), true); });
    procs.add(QStringLiteral("ADMIN_Company_PESEL_Unique"),
              [](const ProcCall &call) { return uniqueCount(call, "pesel", QStringLiteral("PESEL"), true); });
    procs.add(QStringLiteral("ADMIN_Company_DocumentNumber_Unique"), [](const ProcCall &call) {
        return uniqueCount(call, "document_number", QStringLiteral("DocumentNumber"), true);
    });
    // Passes false for byType, so a KRS number is counted across all company types, even when the
    // call carries a type.
    procs.add(QStringLiteral("ADMIN_Company_KRS_Unique"),
              [](const ProcCall &call) { return uniqueCount(call, "krs", QStringLiteral("KRS"), false); });
    // Has a query of its own because it leaves out the asking company by id: a stored company that
    // keeps its code gets 0 as long as no other live company uses that code. The parameter for the
    // type is also named differently from the one uniqueCount reads.
    procs.add(QStringLiteral("ADMIN_Company_CompanyCode_Unique"), [](const ProcCall &call) {
        const QString code = call.params.text(QStringLiteral("CompanyCode")).trimmed();
        return ProcResult(QString::number(toInt64(call.db.scalar(
            QStringLiteral("SELECT COUNT(*) FROM companies WHERE code = ?1 COLLATE NOCASE AND id <> ?2"
                           " AND company_master_id = 0 AND (?3 <= 0 OR company_type_id = ?3)"),
            {code, call.params.integer(QStringLiteral("id")), call.params.integer(QStringLiteral("companytypeid"))}))));
    });
    // Has no condition on company_master_id, so the id of a version answers the code the company
    // had in that version.
    procs.add(QStringLiteral("ADMIN_CompanyCompanyCodeFromId"), [](const ProcCall &call) {
        return ProcResult(toText(call.db.scalar(QStringLiteral("SELECT code FROM companies WHERE id = ?1"),
                                                {call.params.integer(QStringLiteral("Id"))})));
    });
    // Joins the table to itself, c being the company asked about and p its parent. The inner join
    // gives no row for a company without a parent, whose parent_id is NULL.
    procs.add(QStringLiteral("ADMIN_Company_ParentNameFromId"), [](const ProcCall &call) {
        return ProcResult(toText(call.db.scalar(
            QStringLiteral("SELECT p.name FROM companies c JOIN companies p ON p.id = c.parent_id WHERE c.id = ?1"),
            {call.params.integer(QStringLiteral("id"))})));
    });
    // The number is bound as text because writeCompanyRow stores inumber as text. Where several
    // live companies share it, the one with the lowest id is answered, and a type of 0 or less
    // looks through all types.
    procs.add(QStringLiteral("ADMIN_CompanyIdFromINumber"), [](const ProcCall &call) {
        const SqlValue id =
            call.db.scalar(QStringLiteral("SELECT id FROM companies WHERE inumber = ?1 AND company_master_id = 0"
                                          " AND (?2 <= 0 OR company_type_id = ?2) ORDER BY id LIMIT 1"),
                           {QString::number(call.params.integer(QStringLiteral("INumber"))),
                            call.params.integer(QStringLiteral("CompanyTypeId"))});
        // No match is answered as 0, which the save code treats as the id of a company not yet
        // stored.
        return ProcResult(QString::number(isNull(id) ? 0 : toInt64(id)));
    });
    procs.add(QStringLiteral("ADMIN_CompanyHasChildren"), [](const ProcCall &call) {
        return ProcResult(QString::number(toInt64(call.db.scalar(
            // A branch only marked deleted no longer holds its company (a soft delete may follow).
            QStringLiteral("SELECT COUNT(*) FROM companies WHERE parent_id = ?1 AND company_master_id = 0"
                           " AND deleted = 0"),
            {call.params.integer(QStringLiteral("id"))}))));
    });
    // The answer is a sum and not a yes or no: has_line plus the number of designations, so a
    // has_line of 1 with three designations gives 4, and 0 means the company is in neither.
    procs.add(QStringLiteral("ADMIN_CompanyIsInLineOrRides"), [](const ProcCall &call) {
        // Its lines, and the ride designations that name it.
        const qint64 id = call.params.integer(QStringLiteral("id"));
        qint64 count = toInt64(call.db.scalar(QStringLiteral("SELECT has_line FROM companies WHERE id = ?1"), {id}));
        // The designations table may not exist in this database, and SQLite refuses a statement
        // that names a missing table, so its presence is looked up first and the count is left at
        // has_line otherwise.
        if (!isNull(call.db.scalar(
                QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'tt_ride_designations'"))))
            count += toInt64(call.db.scalar(
                QStringLiteral("SELECT COUNT(*) FROM tt_ride_designations WHERE company_id = ?1"), {id}));
        return ProcResult(QString::number(count));
    });
    // The lowest id decides when several rows carry the number. COALESCE turns a company without a
    // province into 0.
    procs.add(QStringLiteral("ADMIN_CompanyProvince"), [](const ProcCall &call) {
        return ProcResult(QString::number(toInt64(call.db.scalar(
            QStringLiteral("SELECT COALESCE(province_id, 0) FROM companies WHERE inumber = ?1 ORDER BY id LIMIT 1"),
            {QString::number(call.params.integer(QStringLiteral("inumber")))}))));
    });
    // The same look-up by code, matched without regard to ASCII case.
    procs.add(QStringLiteral("ADMIN_CompanyProvinceFromCode"), [](const ProcCall &call) {
        return ProcResult(QString::number(toInt64(call.db.scalar(
            QStringLiteral(
                "SELECT COALESCE(province_id, 0) FROM companies WHERE code = ?1 COLLATE NOCASE ORDER BY id LIMIT 1"),
            {call.params.text(QStringLiteral("code"))}))));
    });
    procs.add(QStringLiteral("ADMIN_CompanyPaymentsExists"),
              [](const ProcCall &) { return ProcResult(QStringLiteral("0")); });
    procs.add(QStringLiteral("TT_CompanyIdFromBusStopId"),
              [](const ProcCall &) { return ProcResult(QStringLiteral("0")); });
    procs.add(QStringLiteral("ADMIN_CompanyBranches"),
              [](const ProcCall &call) { return branchRows(call, QStringLiteral("id")); });
    // Gives the same rows as ADMIN_CompanyBranches; the two differ in the name of the parameter
    // that carries the company's id.
    procs.add(QStringLiteral("ADMIN_CompanyAllBranches"),
              [](const ProcCall &call) { return branchRows(call, QStringLiteral("Company_Id")); });
    procs.add(
        QStringLiteral("ADMIN_CompanyHistory"),
        [](const ProcCall &call) -> ProcResult {
            // Lists the versions of a live company in the order they were kept; the live row
            // itself is not among them. The condition ?1 > 0 matters because live companies have
            // company_master_id 0, so an ID of 0 would otherwise list them all. Dividing by 1000.0
            // and not 1000 keeps the milliseconds: 1500 becomes 1.5 and is shown as 1970-01-01
            // 00:00:01.500, in UTC.
            return tableFromSql(call.db,
                                QStringLiteral("SELECT id, company_master_id, user_name,"
                                               " strftime('%Y-%m-%d %H:%M:%f', saved_ms / 1000.0, 'unixepoch'),"
                                               " change_desc FROM companies"
                                               " WHERE company_master_id = ?1 AND ?1 > 0 ORDER BY id"),
                                {call.params.integer(QStringLiteral("ID"))},
                                {{QStringLiteral("ID"), FieldKind::Integer},
                                 {QStringLiteral("MASTERID"), FieldKind::Integer},
                                 {QStringLiteral("UserName"), FieldKind::String, 100},
                                 {QStringLiteral("CREATED"), FieldKind::DateTime},
                                 {QStringLiteral("ChangeDesc"), FieldKind::String, 1000}});
        },
        companies);

    // The files of company documents (1) and warnings (110) for the holders of "Firmy"; the others
    // as before, for the resident desk.
    const ProcHandler fileIds = procs.handler(QStringLiteral("LPC_FileAttachmentGetAll"));
    // Shared by the handler and its access rule below, so both split the calls between companies
    // and the rest in the same way.
    const auto companyRef = [](const ProcCall &call) {
        const qint64 ref = call.params.integer(QStringLiteral("RefType"));
        return ref == CompanyDocumentRefType || ref == CompanyWarningRefType;
    };
    // Replaces the handler of this name, which is why the earlier one was fetched into fileIds
    // before this call.
    procs.add(
        QStringLiteral("LPC_FileAttachmentGetAll"),
        [fileIds, companyRef](const ProcCall &call) -> ProcResult {
            // Other reference types go to the earlier handler, or get an empty list when there was
            // none.
            if (!companyRef(call))
                return fileIds ? fileIds(call) : ProcResult(QList<qint64>());
            const bool warning = call.params.integer(QStringLiteral("RefType")) == CompanyWarningRefType;
            const qint64 reference = call.params.integer(QStringLiteral("Reference_Id"));
            const AttachmentOwnerKind kind =
                warning ? AttachmentOwnerKind::CompanyWarning : AttachmentOwnerKind::CompanyDocument;
            // The ids are rowids of file_attachments, the same ids that GetObject takes for a file
            // attachment.
            QList<qint64> ids = idsOf(call.db,
                                      QStringLiteral("SELECT rowid FROM file_attachments WHERE reference_id = ?1"
                                                     " AND ref_type = ?2 ORDER BY rowid"),
                                      {reference, qint64(kind)});
            // The document copy inside a version owns no attachment rows; its files are linked
            // through company_version_files. A copy therefore gets its ids from this second query
            // and a live document from the first. Warnings are not copied into versions and skip
            // it.
            if (!warning)
                ids += idsOf(
                    call.db,
                    QStringLiteral("SELECT file_id FROM company_version_files WHERE document_id = ?1 ORDER BY file_id"),
                    {reference});
            return ids;
        },
        [companyRef](const ProcCall &call) {
            // Callers of the company types need CompaniesTag, those of the other types
            // ResidentsTag.
            return companyRef(call) ? callerHolds(call, CompaniesTag) : callerHolds(call, ResidentsTag);
        });
}

} // namespace server
