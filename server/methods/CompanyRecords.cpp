/*
 * Stores and reads companies as JSON objects that are kept in two places at once: the whole object
 * as text in object_json, and the fields that are searched or joined on in columns. Writers fill
 * both from the posted object, and readers parse the text and then lay the columns over it, so a
 * column wins where the two differ. setCompany checks the whole request first, then inside one
 * transaction checks the parent, keeps the old state, writes the company row and then its lists,
 * because the lists need the company's id. Versions pass through the same readers and writers with
 * an id of 0, which makes each copy a new row. registerCompanyRecords creates the schema before it
 * adds methods, and wraps the GetObject and DelObject handlers already registered, so these must
 * come first.
 */
#include "server/methods/ResidentsAndCompanies.h"

#include "server/base/ServerError.h"
#include "server/store/ObjectChecks.h"
#include "server/methods/BasicParams.h"
#include "server/methods/CompanyParents.h"
#include "server/methods/CompanyRecordQueries.h"
#include "server/methods/FileTransfer.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"
#include "server/methods/SavedLists.h"
#include "server/store/ObjectJson.h"
#include "server/store/PasswordHash.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

// The company with everything it carries: its documents with their files, its addresses, its web
// logins, its managers (persons of type 12), and its older versions. "SetCompany" writes a company
// with its lists in one transaction and answers the id tree; each save of a stored company first
// keeps the company as it was as a version: a row of its own whose company_master_id is the live
// company's id, with copies of its documents and addresses, read back like any company.

namespace server {

namespace {

// Columns the company rows gain for the record's fields; added in place.
const QList<QPair<QString, QString>> CompanyRecordColumns = {
    {QStringLiteral("object_json"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    {QStringLiteral("company_master_id"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")},
    {QStringLiteral("company_gov_id"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")},
    {QStringLiteral("id_number"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    {QStringLiteral("ticket_control_name"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    {QStringLiteral("phone2"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    {QStringLiteral("fax"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    {QStringLiteral("document_number"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    {QStringLiteral("pesel"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    {QStringLiteral("change_desc"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    {QStringLiteral("user_name"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    {QStringLiteral("saved_ms"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")},
};

// The string fields the rows keep in columns of their own, by their place in the object.
struct CompanyRecordString
{
    // Place in fStringProperties.
    int index;
    // Column of companies, put into SQL text as it stands, so it must stay a fixed name.
    const char *column;
};
// Places missing here, 13, 14, 15 and 18, have no column and live in object_json alone. The
// highest place is 19, which the array of 20 strings built in companyRecord has to cover.
constexpr CompanyRecordString CompanyRecordStrings[] = {
    {0, "name"},
    {1, "short_name"},
    {2, "id_number"},
    {3, "code"},
    {4, "ticket_control_name"},
    {5, "nip"},
    {6, "regon"},
    {7, "krs"},
    {8, "email"},
    {9, "www"},
    {10, "phone1"},
    {11, "phone2"},
    {12, "fax"},
    {16, "document_number"},
    {17, "change_desc"},
    {19, "pesel"},
};

// Brings an existing database up to what the code below reads and can run again at each start,
// since it adds only what is not there. SQLite has no "add column if missing", so the present
// columns are read first. The added columns are NOT NULL and need their defaults, because rows
// already stored must get a value.
void createCompanyRecordSchema(Database &db)
{
    // Held from reading the column list to the last change, so that nobody else using this lock
    // can add the same column in between and make the ALTER fail.
    std::lock_guard guard(db.lock());
    QStringList present;
    // Value 1 of a table_info row is the column's name. It is lowered because SQLite ignores case
    // in column names while the list comparison does not.
    for (const SqlRow &row : db.query(QStringLiteral("PRAGMA table_info(companies)")).Rows)
        present.append(toText(row.value(1)).toLower());
    for (const auto &[name, type] : CompanyRecordColumns)
        if (!present.contains(name))
            db.exec(QStringLiteral("ALTER TABLE companies ADD COLUMN %1 %2").arg(name, type));
    // The list is reused for the next table. Left uncleared, the object_json of companies would
    // pass for one in addresses, and the column would not be added there.
    present.clear();
    for (const SqlRow &row : db.query(QStringLiteral("PRAGMA table_info(addresses)")).Rows)
        present.append(toText(row.value(1)).toLower());
    if (!present.contains(QStringLiteral("object_json")))
        db.exec(QStringLiteral("ALTER TABLE addresses ADD COLUMN object_json TEXT NOT NULL DEFAULT ''"));
    // The unique index on login ignores case, like the check in writeHttpUser that gives the
    // readable refusal. AUTOINCREMENT keeps the id of a deleted row from being given out again, so
    // a leftover reference to an old document cannot come to mean a new one.
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS company_documents (id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " company_id INTEGER NOT NULL, document_type_id INTEGER NOT NULL DEFAULT 0,"
        " category_type_id INTEGER NOT NULL DEFAULT 0, description TEXT NOT NULL DEFAULT '',"
        " object_json TEXT NOT NULL DEFAULT '');"
        "CREATE INDEX IF NOT EXISTS company_documents_by_company ON company_documents (company_id, id);"
        "CREATE TABLE IF NOT EXISTS company_warnings (id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " company_id INTEGER NOT NULL, warning_type_id INTEGER NOT NULL DEFAULT 0,"
        " description TEXT NOT NULL DEFAULT '', sent_ms INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE IF NOT EXISTS company_cooperations (id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " company_id INTEGER NOT NULL, cooperator_id INTEGER NOT NULL, commission_value INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE IF NOT EXISTS company_categories (company_id INTEGER NOT NULL, category_id INTEGER NOT NULL,"
        " PRIMARY KEY (company_id, category_id));"
        "CREATE TABLE IF NOT EXISTS company_http_users (id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " company_id INTEGER NOT NULL, company_gov_id INTEGER NOT NULL DEFAULT 0, login TEXT NOT NULL,"
        " name TEXT NOT NULL DEFAULT '', email TEXT NOT NULL DEFAULT '', password_hash TEXT NOT NULL DEFAULT '',"
        " object_json TEXT NOT NULL DEFAULT '');"
        "CREATE UNIQUE INDEX IF NOT EXISTS company_http_users_by_login ON company_http_users (login COLLATE NOCASE);"
        "CREATE INDEX IF NOT EXISTS companies_by_parent ON companies (parent_id);"));
}

QString companyJsonText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Empty or malformed text gives an empty object, not an error. Rows that were stored without
// object_json have '' there, and the readers then build the object from the columns.
QJsonObject parsedObject(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// Ends the call by throwing. Raised inside setCompany's transaction, it skips the commit, so
// nothing of the save is kept.
[[noreturn]] void refuseCompany(const QString &message)
{
    throw ServerError(400, "Bad Request", message);
}

// A missing array, a place past its end and a value that is not a number all read as 0, so callers
// need no length check of their own.
qint64 integerAt(const QJsonObject &object, int index)
{
    return object.value(QLatin1String("fIntegerProperties")).toArray().at(index).toInteger();
}

// Reads as an empty string when the array is missing, too short or holds something other than a
// string at that place.
QString stringAt(const QJsonObject &object, int index)
{
    return object.value(QLatin1String("fStringProperties")).toArray().at(index).toString();
}

// Answers the FId of the nested object at the given place, or 0 when the place is absent. For a
// company, place 0 is its type and place 2 its level in the tree.
qint64 companySubItemId(const QJsonObject &object, int index)
{
    return object.value(QLatin1String("fDatabaseItemProperties"))
        .toArray()
        .at(index)
        .toObject()
        .value(QLatin1String("FId"))
        .toInteger();
}

qint64 nowOf(MethodHost &server)
{
    return server.nowMs();
}

// ---------------------------------------------------------------------------------------------
// reading

std::optional<QJsonObject> companyRecord(Database &db, qint64 id)
{
    // The order is fixed: the eight columns listed here are read below as values 0 to 7, and the
    // string columns follow from 8. A column added here shifts the strings, so the 8 further down
    // must move with it.
    QStringList columns{QStringLiteral("object_json"),
                        QStringLiteral("COALESCE(parent_id, 0)"),
                        QStringLiteral("company_master_id"),
                        QStringLiteral("company_gov_id"),
                        QStringLiteral("COALESCE(company_reg_id, 0)"),
                        QStringLiteral("company_type_id"),
                        QStringLiteral("inumber"),
                        QStringLiteral("deleted")};
    for (const CompanyRecordString &string : CompanyRecordStrings)
        columns.append(QLatin1String(string.column));
    const SqlResult rows =
        db.query(QStringLiteral("SELECT %1 FROM companies WHERE id = ?1").arg(columns.join(QLatin1String(", "))), {id});
    if (rows.Rows.isEmpty())
        return std::nullopt;
    const SqlRow &row = rows.Rows.first();
    // Fields that have no column come from this text; the rest of the method overwrites those that
    // have one.
    QJsonObject object = parsedObject(toText(row.value(0)));
    // The columns hold what the lists and lookups see; the object the rest.
    QJsonArray strings = object.value(QLatin1String("fStringProperties")).toArray();
    // Assigning to a place past the end of a QJsonArray is not allowed, so the array is filled up
    // to 20 before places as high as 19 are set. The integers and booleans below are filled up for
    // the same reason.
    while (strings.size() < 20)
        strings.append(QString());
    // Entry i of the table is value 8 + i of the row, which differs from its place in the object
    // once places are skipped: entry 13 is document_number, read from value 21 and put at place
    // 16.
    for (qsizetype i = 0; i < std::ssize(CompanyRecordStrings); ++i)
        strings[CompanyRecordStrings[i].index] = toText(row.value(8 + i));
    QJsonArray integers = object.value(QLatin1String("fIntegerProperties")).toArray();
    while (integers.size() < 6)
        integers.append(0);
    // inumber is text in the table; blank text converts to 0, which matches how writeCompanyRow
    // stores a company without a number.
    integers[0] = toText(row.value(6)).toLongLong();
    // Places 1, 2, 4 and 5 are the parent, the live company of a version, the company_gov_id and
    // the company_reg_id. Place 3 has no column and keeps what the stored object holds.
    integers[1] = toInt64(row.value(1));
    integers[2] = toInt64(row.value(2));
    integers[4] = toInt64(row.value(3));
    integers[5] = toInt64(row.value(4));
    // Deleted: Boolean 1, kept in the column the lists filter by.
    QJsonArray booleans = object.value(QLatin1String("fBooleanProperties")).toArray();
    while (booleans.size() < 2)
        booleans.append(false);
    booleans[1] = toInt64(row.value(7)) != 0;
    object.insert(QStringLiteral("fBooleanProperties"), booleans);
    QJsonArray subItems = object.value(QLatin1String("fDatabaseItemProperties")).toArray();
    // Only the FId of the type comes from the column; other fields of the nested object stay as
    // stored. Reading place 0 of an empty array gives an empty object, so this also works for a
    // row without object_json.
    QJsonObject type = subItems.at(0).toObject();
    type.insert(QStringLiteral("FId"), toInt64(row.value(5)));
    // An empty array has no place 0 to assign to, so the type is appended there.
    if (subItems.isEmpty())
        subItems.append(type);
    else
        subItems[0] = type;
    // The arrays above are copies, as Qt's JSON containers are values, so the changes count only
    // once each one is inserted back into the object.
    object.insert(QStringLiteral("FId"), id);
    object.insert(QStringLiteral("fStringProperties"), strings);
    object.insert(QStringLiteral("fIntegerProperties"), integers);
    object.insert(QStringLiteral("fDatabaseItemProperties"), subItems);
    // Categories come from their own table and replace whatever list the stored object had.
    QJsonArray categories;
    for (const SqlRow &category :
         db.query(
               QStringLiteral("SELECT category_id FROM company_categories WHERE company_id = ?1 ORDER BY category_id"),
               {id})
             .Rows)
        categories.append(toInt64(category.value(0)));
    object.insert(QStringLiteral("fCategories"), categories);
    return object;
}

// Apart from the id, a document is read back wholly from its stored text. Its columns are not laid
// over it, so an update that touched the columns alone would not show here.
std::optional<QJsonObject> documentRecord(Database &db, qint64 id)
{
    const SqlResult rows = db.query(QStringLiteral("SELECT object_json FROM company_documents WHERE id = ?1"), {id});
    if (rows.Rows.isEmpty())
        return std::nullopt;
    QJsonObject object = parsedObject(toText(rows.Rows.first().value(0)));
    object.insert(QStringLiteral("FId"), id);
    // Files are not part of the document object; they are listed by LPC_FileAttachmentGetAll.
    object.remove(QStringLiteral("FileAttachmentList"));
    return object;
}

// Lays the columns over the stored object, like companyRecord, so addresses stored before
// object_json was added still read back with their street, code and place.
std::optional<QJsonObject> addressRecord(Database &db, qint64 id)
{
    const SqlResult rows = db.query(QStringLiteral("SELECT object_json, street, zip_code, description, guid, place_id,"
                                                   " type_id, owner_type_id FROM addresses WHERE id = ?1"),
                                    {id});
    if (rows.Rows.isEmpty())
        return std::nullopt;
    const SqlRow &row = rows.Rows.first();
    QJsonObject object = parsedObject(toText(row.value(0)));
    QJsonArray strings = object.value(QLatin1String("fStringProperties")).toArray();
    while (strings.size() < 4)
        strings.append(QString());
    // Places 0 to 3 are street, zip_code, description and guid, in the order of the SELECT after
    // object_json.
    for (int i = 0; i < 4; ++i)
        strings[i] = toText(row.value(1 + i));
    QJsonArray subItems = object.value(QLatin1String("fDatabaseItemProperties")).toArray();
    while (subItems.size() < 3)
        subItems.append(QJsonObject());
    // Each pair is a place in the nested items and the row value for it: place_id goes to 0,
    // type_id to 1 and owner_type_id to 2. Other fields of each nested item are kept.
    for (const auto &[at, column] : {std::pair{0, 5}, std::pair{1, 6}, std::pair{2, 7}}) {
        QJsonObject item = subItems.at(at).toObject();
        item.insert(QStringLiteral("FId"), toInt64(row.value(column)));
        subItems[at] = item;
    }
    object.insert(QStringLiteral("FId"), id);
    object.insert(QStringLiteral("fStringProperties"), strings);
    object.insert(QStringLiteral("fDatabaseItemProperties"), subItems);
    return object;
}

// Reads a web login without selecting its password_hash, so the hash cannot end up in the answer.
std::optional<QJsonObject> httpUserRecord(Database &db, qint64 id)
{
    const SqlResult rows = db.query(
        QStringLiteral("SELECT object_json, company_id, company_gov_id, login, name, email FROM company_http_users"
                       " WHERE id = ?1"),
        {id});
    if (rows.Rows.isEmpty())
        return std::nullopt;
    const SqlRow &row = rows.Rows.first();
    QJsonObject object = parsedObject(toText(row.value(0)));
    QJsonArray integers = object.value(QLatin1String("fIntegerProperties")).toArray();
    while (integers.size() < 4)
        integers.append(0);
    // Place 1 is the company and place 2 its company_gov_id, both from the columns that
    // writeHttpUser sets, not from what the program posted.
    integers[1] = toInt64(row.value(1));
    integers[2] = toInt64(row.value(2));
    QJsonArray strings = object.value(QLatin1String("fStringProperties")).toArray();
    while (strings.size() < 5)
        strings.append(QString());
    // The places do not follow the column order: 0 is the email, 2 the login and 3 the name.
    strings[0] = toText(row.value(5));
    strings[2] = toText(row.value(3));
    strings[3] = toText(row.value(4));
    // The password never leaves the server.
    strings[4] = QString();
    object.insert(QStringLiteral("FId"), id);
    object.insert(QStringLiteral("fIntegerProperties"), integers);
    object.insert(QStringLiteral("fStringProperties"), strings);
    return object;
}

// True while the file is tied to a company document or warning. A file that has been let go has
// ref_type 0 and no longer counts, so GetObject passes it on to the earlier handler.
bool isCompanyFile(Database &db, qint64 fileId)
{
    return toInt64(db.scalar(
               QStringLiteral("SELECT COUNT(*) FROM file_attachments WHERE rowid = ?1 AND ref_type IN (?2, ?3)"),
               {fileId, qint64(AttachmentOwnerKind::CompanyDocument), qint64(AttachmentOwnerKind::CompanyWarning)})) >
           0;
}

// ---------------------------------------------------------------------------------------------
// writing

QJsonObject companyIdTree(const QJsonObject &item, qint64 id, const QJsonArray &items = {},
                          const QJsonArray &lists = {})
{
    // One node of the answer to a save: the sender's own fTag comes back next to the id now
    // stored, which is what links a new entry to the id it was given. An id of 0 stands for a
    // deleted entry.
    return QJsonObject{{QStringLiteral("Tag"), item.value(QLatin1String("fTag")).toInteger()},
                       {QStringLiteral("id"), id},
                       {QStringLiteral("Items"), items},
                       {QStringLiteral("Lists"), lists}};
}

// The entry's stored row must belong to the company saved; one of another company is refused.
void requireOwnEntry(Database &db, const char *table, const char *ownerColumn, qint64 id, qint64 companyId)
{
    // An entry without an id is new and has no stored row to check.
    if (id <= 0)
        return;
    // Table and column are put into the text because names cannot be bound; the callers pass
    // literals.
    const SqlValue owner = db.scalar(
        QStringLiteral("SELECT %1 FROM %2 WHERE id = ?1").arg(QLatin1String(ownerColumn), QLatin1String(table)), {id});
    // An id with no row is refused in the same way as one of another company. Without this check,
    // a posted id would let a save overwrite or delete another company's entry.
    if (isNull(owner) || toInt64(owner) != companyId)
        refuseCompany(QStringLiteral("Zapis odwołuje się do wpisu %1, którego nie ma przy tej firmie.").arg(id));
}

// Writes a live company when masterId is 0 and a version when it names the live company; an id of
// 0 makes a new row. Returns the row's id, which for a new company is known only here. The object
// is taken by value because its FId is set before it is stored.
qint64 writeCompanyRow(Database &db, QJsonObject company, qint64 id, qint64 masterId, const SessionInfo &who,
                       qint64 nowMs)
{
    company.insert(QStringLiteral("FId"), id);
    // A new row is inserted blank and then filled by the same updates as a stored one, so there is
    // a single list of columns to maintain.
    if (id <= 0) {
        db.query(QStringLiteral("INSERT INTO companies (code, name) VALUES ('', '')"));
        id = db.lastInsertId();
        // Set again now that the id exists; otherwise object_json would keep 0.
        company.insert(QStringLiteral("FId"), id);
    }
    // The columns get trimmed text while object_json keeps the text as sent; companyRecord then
    // answers the trimmed one.
    for (const CompanyRecordString &string : CompanyRecordStrings)
        db.query(QStringLiteral("UPDATE companies SET %1 = ?1 WHERE id = ?2").arg(QLatin1String(string.column)),
                 {stringAt(company, string.index).trimmed(), id});
    // Stored as NULL when 0 or less, so that joins on parent_id find nothing; the readers turn
    // NULL back into 0 with COALESCE.
    const qint64 parent = integerAt(company, 1);
    const qint64 reg = integerAt(company, 5);
    // The master id comes from the argument, not from the posted object, so a program cannot turn
    // a live company into a version by what it sends. The user and time recorded here are later
    // carried over to the version made of this state.
    db.query(
        QStringLiteral("UPDATE companies SET object_json = ?2, inumber = ?3, parent_id = ?4, company_master_id = ?5,"
                       " company_gov_id = ?6, company_reg_id = ?7, company_type_id = ?8, user_name = ?9,"
                       " saved_ms = ?10, deleted = ?11 WHERE id = ?1"),
        {id, companyJsonText(company), integerAt(company, 0) > 0 ? QString::number(integerAt(company, 0)) : QString(),
         parent > 0 ? SqlValue(parent) : SqlValue(), masterId, integerAt(company, 4),
         reg > 0 ? SqlValue(reg) : SqlValue(), companySubItemId(company, 0), who.userName, nowMs,
         qint64(company.value(QLatin1String("fBooleanProperties")).toArray().at(1).toBool() ? 1 : 0)});
    // The set is replaced as a whole, so a category missing from the object is dropped. INSERT OR
    // IGNORE lets a category sent twice pass, since the table's key allows each pair once.
    db.query(QStringLiteral("DELETE FROM company_categories WHERE company_id = ?1"), {id});
    for (const QJsonValue &category : company.value(QLatin1String("fCategories")).toArray())
        db.query(QStringLiteral("INSERT OR IGNORE INTO company_categories (company_id, category_id) VALUES (?1, ?2)"),
                 {id, category.toInteger()});
    return id;
}

// Stores one document of a company and returns its id, or 0 when the document was marked for
// deletion; setCompany relies on that 0 to let the document's files go.
qint64 writeDocument(Database &db, const QJsonObject &document, qint64 companyId)
{
    qint64 id = document.value(QLatin1String("FId")).toInteger();
    // Comes before the deletion, so that a document of another company cannot be deleted either.
    requireOwnEntry(db, "company_documents", "company_id", id, companyId);
    // A document both added and deleted before the save has no row, so there is nothing to remove.
    if (document.value(QLatin1String("fToDelete")).toBool()) {
        if (id > 0)
            db.query(QStringLiteral("DELETE FROM company_documents WHERE id = ?1"), {id});
        return 0;
    }
    QJsonObject stored = document;
    stored.remove(QStringLiteral("FileAttachmentList"));
    // The company's id is put in here because the sender cannot know it for a new company, and
    // because a copy made for a version must name the version. An empty array is left empty.
    QJsonArray integers = stored.value(QLatin1String("fIntegerProperties")).toArray();
    if (!integers.isEmpty())
        integers[0] = companyId;
    stored.insert(QStringLiteral("fIntegerProperties"), integers);
    if (id <= 0) {
        db.query(QStringLiteral("INSERT INTO company_documents (company_id) VALUES (?1)"), {companyId});
        id = db.lastInsertId();
    }
    stored.insert(QStringLiteral("FId"), id);
    // Integer 1 is the document type, integer 2 the category type and string 0 the description;
    // the columns repeat them from the stored text.
    db.query(
        QStringLiteral("UPDATE company_documents SET document_type_id = ?2, category_type_id = ?3, description = ?4,"
                       " object_json = ?5 WHERE id = ?1"),
        {id, integerAt(stored, 1), integerAt(stored, 2), stringAt(stored, 0), companyJsonText(stored)});
    return id;
}

// A document's files: one the caller sent and nobody holds yet, or one the document holds, is tied
// to it; one marked deleted, or every one of a deleted document, is let go.
QJsonArray writeDocumentFiles(MethodHost &server, qint64 callerId, const QJsonObject &document, qint64 documentId,
                              bool documentDeleted, QStringList &released)
{
    Database &db = server.database();
    const qint64 kind = qint64(AttachmentOwnerKind::CompanyDocument);
    QJsonArray trees;
    for (const QJsonValue &value : document.value(QLatin1String("FileAttachmentList")).toArray()) {
        const QJsonObject attachment = value.toObject();
        // The look-ups below compare guids as plain text, so each one is first brought to one
        // form. An entry without a usable guid is skipped and the rest of the list goes on.
        const std::optional<QString> guid = canonicalGuid(attachment.value(QLatin1String("Guid")).toString());
        if (!guid)
            continue;
        if (documentDeleted || attachment.value(QLatin1String("Deleted")).toBool()) {
            // The attachment row stays and only loses its owner, so another document may take the
            // file and versions that link to it can still show it. The condition on the document's
            // id leaves a file alone that is tied elsewhere.
            db.query(QStringLiteral("UPDATE file_attachments SET reference_id = 0, ref_type = 0"
                                    " WHERE guid = ?1 AND ref_type = ?2 AND reference_id = ?3"),
                     {*guid, kind, documentId});
            released.append(*guid);
            continue;
        }
        // A file let go by another document of this save (a restored version) may be taken too.
        const SqlValue id = db.scalar(QStringLiteral("SELECT rowid FROM file_attachments WHERE guid = ?1 AND"
                                                     " ((ref_type = 0 AND (uploader_id = ?2 OR ?5 = 1))"
                                                     " OR (ref_type = ?3 AND reference_id = ?4))"),
                                      {*guid, callerId, kind, documentId, qint64(released.contains(*guid) ? 1 : 0)});
        // A file that may not be taken, or cannot be tied, is left out without stopping the save,
        // so the answered list can be shorter than the one sent.
        if (isNull(id) || !tieAttachmentToOwner(server, *guid, AttachmentOwnerKind::CompanyDocument, documentId))
            continue;
        trees.append(QJsonObject{{QStringLiteral("Tag"), attachment.value(QLatin1String("Tag")).toInteger()},
                                 {QStringLiteral("id"), toInt64(id)},
                                 {QStringLiteral("Items"), QJsonArray()},
                                 {QStringLiteral("Lists"), QJsonArray()}});
    }
    return trees;
}

// Follows the same steps as writeDocument: check the owner, delete or insert, then update. Returns
// the id, or 0 for a deleted address.
qint64 writeAddress(Database &db, const QJsonObject &address, qint64 companyId)
{
    qint64 id = address.value(QLatin1String("FId")).toInteger();
    if (id > 0) {
        // Needs its own check in place of requireOwnEntry, because an address belongs to an owner
        // class and an owner id, and both have to match.
        const SqlResult owner =
            db.query(QStringLiteral("SELECT owner_class, owner_id FROM addresses WHERE id = ?1"), {id});
        if (owner.Rows.isEmpty() || toText(owner.Rows.first().value(0)) != CompanyRecordClass ||
            toInt64(owner.Rows.first().value(1)) != companyId)
            refuseCompany(QStringLiteral("Zapis odwołuje się do wpisu %1, którego nie ma przy tej firmie.").arg(id));
    }
    if (address.value(QLatin1String("fToDelete")).toBool()) {
        if (id > 0)
            db.query(QStringLiteral("DELETE FROM addresses WHERE id = ?1"), {id});
        return 0;
    }
    if (id <= 0) {
        db.query(QStringLiteral("INSERT INTO addresses (owner_class, owner_id) VALUES (?1, ?2)"),
                 {CompanyRecordClass, companyId});
        id = db.lastInsertId();
    }
    // Made after the insert, so that the stored text carries the row's real id.
    QJsonObject stored = address;
    stored.insert(QStringLiteral("FId"), id);
    // The places mirror addressRecord: strings 0 to 3, then the nested ids of place, type and
    // owner type. A change to one of the two methods needs the same change in the other.
    db.query(
        QStringLiteral("UPDATE addresses SET street = ?2, zip_code = ?3, description = ?4, guid = ?5, place_id = ?6,"
                       " type_id = ?7, owner_type_id = ?8, object_json = ?9 WHERE id = ?1"),
        {id, stringAt(stored, 0), stringAt(stored, 1), stringAt(stored, 2), stringAt(stored, 3),
         companySubItemId(stored, 0), companySubItemId(stored, 1), companySubItemId(stored, 2),
         companyJsonText(stored)});
    return id;
}

// Stores one web login and returns its id, or 0 when deleted. The company and govId come from the
// company being saved and override what the login object says.
qint64 writeHttpUser(MethodHost &server, const QJsonObject &user, qint64 companyId, qint64 govId)
{
    Database &db = server.database();
    qint64 id = user.value(QLatin1String("FId")).toInteger();
    requireOwnEntry(db, "company_http_users", "company_id", id, companyId);
    // Deletion returns before the login is checked, so an entry with a blank login can still be
    // removed. It also frees the login for entries later in the same list.
    if (user.value(QLatin1String("fToDelete")).toBool()) {
        if (id > 0)
            db.query(QStringLiteral("DELETE FROM company_http_users WHERE id = ?1"), {id});
        return 0;
    }
    const QString login = stringAt(user, 2).trimmed();
    if (login.isEmpty())
        refuseCompany(QStringLiteral("Login użytkownika WWW nie może być pusty."));
    // Leaving out the entry's own id lets a stored login be saved unchanged. The unique index
    // would stop a duplicate anyway, but without this reason. Logins are compared across all
    // companies, not within one.
    const SqlValue taken = db.scalar(
        QStringLiteral("SELECT id FROM company_http_users WHERE login = ?1 COLLATE NOCASE AND id <> ?2"), {login, id});
    if (!isNull(taken))
        refuseCompany(QStringLiteral("Login %1 jest już zajęty.").arg(login));
    if (id <= 0) {
        // The login is given at once because its column has no default and may not be NULL.
        db.query(QStringLiteral("INSERT INTO company_http_users (company_id, login) VALUES (?1, ?2)"),
                 {companyId, login});
        id = db.lastInsertId();
    }
    QJsonObject stored = user;
    QJsonArray strings = stored.value(QLatin1String("fStringProperties")).toArray();
    // Read before the blanking below. An array with fewer than five strings gives an empty
    // password, which changes nothing.
    const QString password = strings.at(4).toString();
    // Keeps the plain password out of object_json; only its hash is stored, in a column of its
    // own.
    if (strings.size() > 4)
        strings[4] = QString();
    stored.insert(QStringLiteral("fStringProperties"), strings);
    stored.insert(QStringLiteral("FId"), id);
    db.query(QStringLiteral("UPDATE company_http_users SET company_id = ?2, company_gov_id = ?3, login = ?4, name = ?5,"
                            " email = ?6, object_json = ?7 WHERE id = ?1"),
             {id, companyId, govId, login, stringAt(user, 3), stringAt(user, 0), companyJsonText(stored)});
    // The password is set only when the program sends one to be set.
    // SendPassword: Boolean 2 of the web login.
    const bool sendPassword = user.value(QLatin1String("fBooleanProperties")).toArray().at(2).toBool();
    // Both the flag and a password are needed; in the other cases the stored hash stays, so
    // editing a name or email does not reset the password.
    if (sendPassword && !password.isEmpty())
        db.query(QStringLiteral("UPDATE company_http_users SET password_hash = ?2 WHERE id = ?1"),
                 {id, hashPassword(password, server.config().passwordCost)});
    return id;
}

// The company as it is now kept as a version of its own: a row naming the live company, with
// copies of its documents and addresses.
void keepCompanyVersion(Database &db, qint64 liveId, const SessionInfo &who, qint64 nowMs)
{
    // Has to run before writeCompanyRow overwrites the live row, since it reads the state to be
    // kept from there.
    const std::optional<QJsonObject> before = companyRecord(db, liveId);
    if (!before)
        return;
    // The version is signed with the user and time of the save that produced this state, not of
    // the save now replacing it. If Anna saved at 10:00 and Jan saves at 12:00, the version says
    // Anna, 10:00.
    const SqlValue savedBy = db.scalar(QStringLiteral("SELECT user_name FROM companies WHERE id = ?1"), {liveId});
    const qint64 savedMs = toInt64(db.scalar(QStringLiteral("SELECT saved_ms FROM companies WHERE id = ?1"), {liveId}));
    QJsonObject version = *before;
    QJsonArray integers = version.value(QLatin1String("fIntegerProperties")).toArray();
    // The stored text names the live company as well as the column does. Place 2 exists because
    // companyRecord fills the array up to six.
    integers[2] = liveId;
    version.insert(QStringLiteral("fIntegerProperties"), integers);
    // A copy, so the caller's session is still intact for the save that follows.
    SessionInfo author = who;
    author.userName = toText(savedBy);
    // An id of 0 forces a new row: live company 7 stays 7, and its old state gets, say, 31 with
    // company_master_id 7. A row with saved_ms 0 has no recorded time and takes the current one.
    const qint64 versionId = writeCompanyRow(db, version, 0, liveId, author, savedMs > 0 ? savedMs : nowMs);
    for (const qint64 documentId :
         idsOf(db, QStringLiteral("SELECT id FROM company_documents WHERE company_id = ?1 ORDER BY id"), {liveId})) {
        // The id was read just before in the same transaction, so the record is there to be
        // dereferenced.
        QJsonObject document = *documentRecord(db, documentId);
        // With its old id the document would be refused by writeDocument, as it belongs to the
        // live company and not to the version; 0 makes it a copy.
        document.insert(QStringLiteral("FId"), 0);
        const qint64 copy = writeDocument(db, document, versionId);
        // The copy shows the same files; they stay the live document's.
        for (const qint64 fileId :
             idsOf(db, QStringLiteral("SELECT rowid FROM file_attachments WHERE reference_id = ?1 AND ref_type = ?2"),
                   {documentId, qint64(AttachmentOwnerKind::CompanyDocument)}))
            db.query(QStringLiteral("INSERT INTO company_version_files (document_id, file_id) VALUES (?1, ?2)"),
                     {copy, fileId});
    }
    // Addresses are copied the same way, each with its id set to 0. Web logins are not, since a
    // login may exist only once.
    for (const qint64 addressId :
         idsOf(db,
               QStringLiteral("SELECT id FROM addresses WHERE owner_class = ?1 AND owner_id = ?2"
                              " ORDER BY id"),
               {CompanyRecordClass, liveId})) {
        QJsonObject address = *addressRecord(db, addressId);
        address.insert(QStringLiteral("FId"), 0);
        writeAddress(db, address, versionId);
    }
}

// Saves a company with its lists. Everything that can be judged from the request alone is refused
// before the transaction opens; what depends on stored rows is checked inside it, so the rows
// cannot change between check and write.
Reply setCompany(const MethodCall &call)
{
    const QJsonDocument document = QJsonDocument::fromJson(call.body);
    if (!document.isObject() || !document.object().value(QLatin1String("Company")).isObject())
        refuseCompany(QStringLiteral("Niepoprawna treść zapisu firmy: brak firmy."));
    const QJsonObject body = document.object();
    const QJsonObject company = body.value(QLatin1String("Company")).toObject();
    // Trimmed as in writeCompanyRow, so a name made of blanks is refused and not stored as empty.
    if (stringAt(company, 0).trimmed().isEmpty())
        refuseCompany(QStringLiteral("Firma musi mieć nazwę."));
    const QJsonArray addresses = savedObjectList(body, "Addresses", QStringLiteral("firmy"));
    const QJsonArray documents = savedObjectList(body, "Documents", QStringLiteral("firmy"));
    const QJsonArray users = savedObjectList(body, "HttpUsers", QStringLiteral("firmy"));
    // Every text within its field's limit before anything is written.
    checkSavedObject(QStringLiteral("Companies.TCompany"), company);
    for (const auto &[list, classPath] :
         {std::pair{&addresses, "Address.TAddress"}, std::pair{&documents, "Companies.TCompanyDocument"},
          std::pair{&users, "Users.THttpUser"}})
        for (const QJsonValue &entry : *list)
            checkSavedObject(QLatin1String(classPath), entry.toObject());

    MethodHost &server = call.server;
    Database &db = server.database();
    const qint64 nowMs = nowOf(server);
    // 0 or less means a new company, for which there is no version to keep.
    const qint64 postedId = company.value(QLatin1String("FId")).toInteger();
    // The company and every list land together, or nothing does.
    Transaction together(db);
    if (postedId > 0) {
        // The column is NOT NULL, so a null answer can only mean that there is no such row.
        const SqlValue master =
            db.scalar(QStringLiteral("SELECT company_master_id FROM companies WHERE id = ?1"), {postedId});
        refuseUnknownId(!isNull(master), postedId);
        // Versions stay as they were kept. This also means that company_master_id names a live row
        // and never another version, which liveCompanyOf depends on.
        if (toInt64(master) > 0)
            refuseCompany(QStringLiteral("Wersji historycznej firmy nie można zapisać."));
    }
    // Must come before the row is written: the check lets a company keep the parent it already
    // has, and for that it compares the posted parent with the stored one.
    refuseBadCompanyParent(db, postedId, integerAt(company, 1), companySubItemId(company, 2),
                           companySubItemId(company, 0));
    if (postedId > 0)
        keepCompanyVersion(db, postedId, call.session, nowMs);
    // The master id 0 marks the row as live. The id returned here is the one the lists are written
    // under.
    const qint64 id = writeCompanyRow(db, company, postedId, 0, call.session, nowMs);

    // The deleted documents first: the files they let go may belong to the others now.
    QList<QJsonObject> documentTreeList(documents.size());
    // Shared by all documents and both passes, so that a file let go in the first pass can be
    // recognised when another document claims it in the second.
    QStringList released;
    for (const bool deletedPass : {true, false})
        for (qsizetype i = 0; i < documents.size(); ++i) {
            // Each entry is handled in exactly one of the two passes, the one that matches its
            // deletion mark.
            const QJsonObject entry = documents.at(i).toObject();
            if (entry.value(QLatin1String("fToDelete")).toBool() != deletedPass)
                continue;
            // writeDocument answers 0 for a deleted document, but its files are still tied to the
            // id that was sent. For a deleted document 12, documentId is 0 and the files are
            // looked up under 12.
            const qint64 sentId = entry.value(QLatin1String("FId")).toInteger();
            const qint64 documentId = writeDocument(db, entry, id);
            const QJsonArray files = writeDocumentFiles(
                server, call.session.userId, entry, documentId > 0 ? documentId : sentId, documentId == 0, released);
            // Placed by i and not appended, so the answer keeps the order in which the documents
            // were sent although the deleted ones were handled first.
            documentTreeList[i] =
                companyIdTree(entry, documentId, QJsonArray{QJsonObject(), QJsonObject()}, QJsonArray{files});
        }
    QJsonArray documentTrees;
    for (const QJsonObject &tree : documentTreeList)
        documentTrees.append(tree);
    QJsonArray addressTrees;
    for (const QJsonValue &value : addresses) {
        const QJsonObject entry = value.toObject();
        // A deleted address still gets a node, with id 0, so the answer has one node for each
        // address sent.
        addressTrees.append(companyIdTree(entry, writeAddress(db, entry, id)));
    }
    QJsonArray userTrees;
    // For company types other than 10 and 14 the sent logins are not written and the stored ones
    // stay as they are; userTrees is then empty.
    const qint64 type = companySubItemId(company, 0);
    // Only the types whose logins the program reads have them replaced.
    if (type == 10 || type == 14)
        for (const QJsonValue &value : users) {
            const QJsonObject entry = value.toObject();
            userTrees.append(companyIdTree(entry, writeHttpUser(server, entry, id, integerAt(company, 4))));
        }
    // Until this line, a refusal or failed statement in any of the steps leaves the stored company
    // untouched, version included.
    together.commit();

    // The lists are told apart by position: documents at 0, addresses at 2 and web logins at 4.
    // The empty arrays hold the places of the others and must not be dropped.
    const QJsonArray lists{documentTrees, QJsonArray(), addressTrees, QJsonArray(),
                           userTrees,     QJsonArray(), QJsonArray(), QJsonArray()};
    return resultReply(companyIdTree(
        company, id, QJsonArray{QJsonObject(), QJsonObject(), QJsonObject(), QJsonObject(), QJsonObject()}, lists));
}

// A record of another table that names a company: the condition on its rows (?1 the company) and
// the reason a company it names stays.
struct CompanyHolder
{
    // Table searched; it is skipped when the database does not have it.
    const char *table;
    // SQL condition in which ?1, the company's id, may stand more than once.
    const char *where;
    // Text sent to the user as the refusal, in UTF-8.
    const char *reason;
};

// Checked in this order; a table the server has not made holds nothing.
constexpr CompanyHolder CompanyHolders[] = {
    {"companies", "parent_id = ?1 AND company_master_id = 0", "Firma posiada oddziały i nie może być usunięta!"},
    {"companies", "id = ?1 AND is_owner = 1", "Firma jest firmą urzędu i nie może być usunięta!"},
    // Its managers (persons of type 12) go with it.
    {"persons", "(company_id = ?1 AND person_type_id <> 12) OR (company_gov_id = ?1 AND company_id <> ?1)",
     "Firma ma przypisanych mieszkańców i nie może być usunięta!"},
    {"users", "company_id = ?1", "Firma ma przypisanych użytkowników programu i nie może być usunięta!"},
    {"user_profiles", "company_gov_id = ?1", "Firma ma przypisanych użytkowników programu i nie może być usunięta!"},
    {"companies", "id <> ?1 AND company_master_id = 0 AND (company_reg_id = ?1 OR company_gov_id = ?1)",
     "Firma jest urzędem, w którym zarejestrowano inne firmy, i nie może być usunięta!"},
    {"company_http_users", "company_gov_id = ?1 AND company_id <> ?1",
     "Firma jest urzędem, w którym zarejestrowano użytkowników WWW innych firm, i nie może być usunięta!"},
    {"company_cooperations", "cooperator_id = ?1 AND company_id <> ?1",
     "Firma współpracuje z innymi firmami i nie może być usunięta!"},
    {"buses", "company_id = ?1", "Firma ma przypisane pojazdy i nie może być usunięta!"},
    {"bus_pcs", "Company_ID = ?1 OR CompanyOwner_ID = ?1 OR CompanySeller_ID = ?1",
     "Firma ma przypisane urządzenia weryfikujące i nie może być usunięta!"},
    {"fare_price_reductions", "company_id = ?1", "Firma ma przypisane ulgi i nie może być usunięta!"},
    {"fare_price_reduction_numbering", "company_id = ?1", "Firma ma przypisaną numerację ulg i nie może być usunięta!"},
    {"em_cards", "Company_ID = ?1", "Firma ma przypisane karty i nie może być usunięta!"},
    {"em_card_x_passanger",
     "TicketCompany_ID = ?1 OR CompanyAddress_ID IN (SELECT id FROM addresses WHERE owner_class = "
     "'Companies.TCompany' AND owner_id = ?1)",
     "Firma jest wskazana w przypisaniach kart mieszkańcom i nie może być usunięta!"},
    {"driver_actions", "Company_ID = ?1", "Firma jest wskazana w zatrudnieniu osób i nie może być usunięta!"},
    {"tt_ride_designations", "company_id = ?1", "Odział przypisany jest do linii lub kursów i nie może być usunięty!"},
};

// Answers the reason of the first holder that has a matching row, or an empty text when the
// company may be deleted. The order of the table decides what the user reads: an office company
// that also has branches is refused because of the branches.
QString whyCompanyIsHeld(Database &db, qint64 id)
{
    for (const CompanyHolder &holder : CompanyHolders) {
        // Looking up the table first is what makes the list usable on a database that lacks some
        // of these tables; the query below would otherwise fail.
        if (isNull(db.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1"),
                             {QString::fromLatin1(holder.table)})))
            continue;
        // One matching row is enough, so the search stops at the first and does not count.
        if (!isNull(db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
                                  .arg(QLatin1String(holder.table), QLatin1String(holder.where)),
                              {id})))
            return QString::fromUtf8(holder.reason);
    }
    return {};
}

// The files of a company's documents and warnings (those a version shows and those its documents
// let go included), their records removed; answers the names they are stored under.
QStringList removeDocumentFiles(Database &db, qint64 companyId)
{
    // Used for both the SELECT and the DELETE, so the names collected are exactly those of the
    // removed rows. The third part takes files without an owner that a version still links to; one
    // that another document has taken since is not matched by it. The subqueries read the
    // company's documents and warnings, so this method must run before those rows are deleted.
    const QString owned =
        QStringLiteral("(ref_type = %1 AND reference_id IN (SELECT id FROM company_documents WHERE company_id = ?1))"
                       " OR (ref_type = %2 AND reference_id IN (SELECT id FROM company_warnings WHERE company_id = ?1))"
                       " OR (ref_type = 0 AND rowid IN (SELECT v.file_id FROM company_version_files v JOIN"
                       " company_documents d ON d.id = v.document_id WHERE d.company_id = ?1))")
            .arg(qint64(AttachmentOwnerKind::CompanyDocument))
            .arg(qint64(AttachmentOwnerKind::CompanyWarning));
    // The names have to be read before the DELETE, as they are kept nowhere else. The caller
    // removes the files themselves after its commit.
    QStringList stored;
    for (const SqlRow &row :
         db.query(QStringLiteral("SELECT stored FROM file_attachments WHERE ") + owned, {companyId}).Rows)
        stored << toText(row.value(0));
    db.query(QStringLiteral("DELETE FROM file_attachments WHERE ") + owned, {companyId});
    // Comes after the deletion above, whose condition still reads these links.
    db.query(QStringLiteral("DELETE FROM company_version_files WHERE document_id IN"
                            " (SELECT id FROM company_documents WHERE company_id = ?1)"),
             {companyId});
    db.query(QStringLiteral("DELETE FROM company_warnings WHERE company_id = ?1"), {companyId});
    return stored;
}

// Both class names lead to the same rows, and case is ignored because the name comes from the
// caller.
bool isCompanyPath(const QString &classPath)
{
    return classPath.compare(QStringLiteral("Companies.TCompany"), Qt::CaseInsensitive) == 0 ||
           classPath.compare(QStringLiteral("Companies.TCustomCompany"), Qt::CaseInsensitive) == 0;
}

} // namespace

// The live company of a version; the company itself otherwise.
qint64 liveCompanyOf(Database &db, qint64 id)
{
    // One step is enough, as a version names its live company directly and versions are not made
    // of versions.
    const qint64 master =
        toInt64(db.scalar(QStringLiteral("SELECT company_master_id FROM companies WHERE id = ?1"), {id}));
    return master > 0 ? master : id;
}

// Sets up storage, procedures and methods for companies. For GetObject and DelObject it takes over
// the company classes and hands other calls to the handler found at this moment, so the order of
// registration decides who is asked first.
void registerCompanyRecords(MethodHost &server)
{
    // First, because the procedures and methods registered below query these columns and tables.
    createCompanyRecordSchema(server.database());
    // Links a document copy in a version to the rowid of a file in file_attachments, so versions
    // share files with the live document and nothing is duplicated on disk.
    server.database().exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS company_version_files (document_id INTEGER NOT NULL,"
                       " file_id INTEGER NOT NULL)"));
    registerCompanyRecordProcedures(server);

    // Fetched before addMethod replaces it; the lambda keeps it as the fallback for classes not
    // handled here.
    const MethodHandler getObject = server.method("GET", QStringLiteral("GetObject"));
    server.addMethod("GET", QStringLiteral("GetObject"), [getObject](const MethodCall &call) {
        // value() gives an empty string when an argument is missing, and an id that is not a
        // number converts to 0, so a malformed call ends in an empty answer or the fallback.
        const QString classPath = call.args.value(0);
        const qint64 id = call.args.value(1).trimmed().toLongLong();
        Database &db = call.server.database();
        // A record that is not there is answered as empty text, not as an error.
        const auto answer = [](const std::optional<QJsonObject> &record) {
            return resultReply(record ? companyJsonText(*record) : QString());
        };
        // A company of the table; any other id (a version the generic history keeps) as before.
        if (isCompanyPath(classPath))
            if (const std::optional<QJsonObject> record = companyRecord(db, id))
                return answer(record);
        // From here on a matched class is answered even when its record is missing; only the
        // company classes above fall through to the earlier handler in that case.
        if (classPath.compare(QStringLiteral("Companies.TCompanyDocument"), Qt::CaseInsensitive) == 0)
            return answer(documentRecord(db, id));
        if (classPath.compare(QStringLiteral("Companies.TCompanyStatus"), Qt::CaseInsensitive) == 0)
            return resultReply(basicParamEntryText(db, id, 44));
        if (classPath.compare(QStringLiteral("Companies.TCompanyDocumentType"), Qt::CaseInsensitive) == 0)
            return resultReply(basicParamEntryText(db, id, 7));
        if (classPath.compare(QStringLiteral("Address.TAddress"), Qt::CaseInsensitive) == 0)
            return answer(addressRecord(db, id));
        if (classPath.compare(QStringLiteral("Users.THttpUser"), Qt::CaseInsensitive) == 0)
            return answer(httpUserRecord(db, id));
        // The class is shared with other owners, so the file's own row decides: files not tied to
        // a company document or warning go to the earlier handler.
        if (classPath.compare(QStringLiteral("FileAttachmentClasses.TFileAttachment"), Qt::CaseInsensitive) == 0 &&
            isCompanyFile(db, id)) {
            // The kind tells attachmentObject which owner to look for, and the RefType is the
            // number the program knows that owner by.
            const bool warning =
                toInt64(db.scalar(QStringLiteral("SELECT ref_type FROM file_attachments WHERE rowid = ?1"), {id})) ==
                qint64(AttachmentOwnerKind::CompanyWarning);
            return answer(attachmentObject(
                db, id, warning ? AttachmentOwnerKind::CompanyWarning : AttachmentOwnerKind::CompanyDocument,
                warning ? CompanyWarningRefType : CompanyDocumentRefType));
        }
        return getObject(call);
    });
    // Keeps the earlier rule for the other objects. For company files the new rule decides alone,
    // using the same isCompanyFile test as the handler, so both agree on which files are meant.
    const AccessRule readAccess = server.methodAccess("GET", QStringLiteral("GetObject"));
    server.setMethodAccess("GET", QStringLiteral("GetObject"), [readAccess](const MethodCall &call) {
        const QString classPath = call.args.value(0);
        if (classPath.compare(QStringLiteral("FileAttachmentClasses.TFileAttachment"), Qt::CaseInsensitive) == 0 &&
            isCompanyFile(call.server.database(), call.args.value(1).trimmed().toLongLong()))
            return callerHolds(call, CompaniesTag);
        return !readAccess || readAccess(call);
    });

    server.addMethod("POST", QStringLiteral("SetCompany"), setCompany);
    server.setMethodAccess("POST", QStringLiteral("SetCompany"), [](const MethodCall &call) {
        // Holders of CompaniesTag may save any company, new ones included; the body is not parsed
        // for them.
        if (callerHolds(call, CompaniesTag))
            return true;
        // The owner company by the holders of "Dane urzędu".
        const QJsonObject company =
            QJsonDocument::fromJson(call.body).object().value(QLatin1String("Company")).toObject();
        const qint64 id = company.value(QLatin1String("FId")).toInteger();
        // Asking for an id above 0 keeps holders of OfficeDataTag from creating companies, and
        // is_owner is read from the stored row, not from the posted object.
        return id > 0 && callerHolds(call, OfficeDataTag) &&
               toInt64(call.server.database().scalar(
                   QStringLiteral("SELECT COUNT(*) FROM companies WHERE id = ?1 AND is_owner = 1"), {id})) > 0;
    });

    // Fetched before it is replaced, as the fallback for classes other than the company ones.
    const MethodHandler delObject = server.method("GET", QStringLiteral("DelObject"));
    server.addMethod("GET", QStringLiteral("DelObject"), [delObject](const MethodCall &call) {
        if (!isCompanyPath(call.args.value(0)))
            return delObject(call);
        Database &db = call.server.database();
        const qint64 id = call.args.value(1).trimmed().toLongLong();
        // Opened before the checks, so that whether the company is held and its removal are
        // decided on the same state of the database.
        Transaction together(db);
        // An unknown id answers false; a company that is still in use is refused below with its
        // reason.
        if (isNull(db.scalar(QStringLiteral("SELECT id FROM companies WHERE id = ?1"), {id})))
            return resultReply(false);
        if (const QString why = whyCompanyIsHeld(db, id); !why.isEmpty())
            throw ServerError(400, "Bad Request", why);
        // Versions have documents, addresses and categories of their own, so each goes through the
        // same removal. Live company 7 with versions 31 and 32 is handled as those two and then 7.
        const QList<qint64> versions =
            idsOf(db, QStringLiteral("SELECT id FROM companies WHERE company_master_id = ?1"), {id}) << id;
        QStringList files;
        for (const qint64 company : versions) {
            // Must come before the documents are deleted, since it finds the files through them.
            files << removeDocumentFiles(db, company);
            db.query(QStringLiteral("DELETE FROM company_documents WHERE company_id = ?1"), {company});
            // The class is part of the condition because other kinds of owner keep addresses in
            // the same table under ids that may be equal.
            db.query(QStringLiteral("DELETE FROM addresses WHERE owner_class = ?1 AND owner_id = ?2"),
                     {CompanyRecordClass, company});
            db.query(QStringLiteral("DELETE FROM company_http_users WHERE company_id = ?1"), {company});
            db.query(QStringLiteral("DELETE FROM company_categories WHERE company_id = ?1"), {company});
            db.query(QStringLiteral("DELETE FROM company_cooperations WHERE company_id = ?1"), {company});
            // whyCompanyIsHeld lets persons of this type pass, so they are removed here and are
            // not left pointing at a company that is gone.
            db.query(QStringLiteral("DELETE FROM persons WHERE company_id = ?1 AND person_type_id = ?2"),
                     {company, ManagerPersonType});
            db.query(QStringLiteral("DELETE FROM companies WHERE id = ?1"), {company});
        }
        together.commit();
        // The files go once their records are gone for good.
        const QString folder = call.server.config().attachmentsDirectory;
        // With an empty folder setting the path would resolve against the working directory, and
        // with an empty name it would be the folder itself, so both are skipped. The result of the
        // removal is not looked at: the company is already deleted by then.
        for (const QString &file : files)
            if (!folder.isEmpty() && !file.isEmpty())
                QFile::remove(QDir(folder).filePath(file));
        return resultReply(true);
    });
}

} // namespace server
