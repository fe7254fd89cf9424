/*
 * Keeps the persons table, a flat copy of the stored person objects that lists can filter and sort
 * in SQL, together with the tables of a person's sub-records. createPersonSchema builds or
 * upgrades the tables, indexes and triggers, and has to run before the other functions touch them.
 * storePersonRow then copies an object's arrays into its row, and completePersonObject goes the
 * other way, filling what an object lacks from the row. Both directions follow the one mapping in
 * PersonRowColumns. Names taken from other rows are copies: triggers refresh those of applicants
 * and users, while the town names are written by storePersonRow and mendPlaceNames.
 */
#include "server/store/PersonSchema.h"

#include "platform/datetime/DateTime.h"
#include "server/store/TerritorySchema.h"

#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QPair>
#include <QStringList>

namespace server {

namespace {

// The queries on the objects table compare its class with this name in lower case, so every use
// here passes it through toLower().
const QString PersonObjectClass = QStringLiteral("Person.TPerson");

bool tableExists(Database &db, const QString &name)
{
    return !isNull(db.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1"), {name}));
}

// The defaults let these types be added to a table that already has rows: SQLite refuses a new NOT
// NULL column without one.
const QString Text = QStringLiteral("TEXT NOT NULL DEFAULT ''");
const QString Int = QStringLiteral("INTEGER NOT NULL DEFAULT 0");
// Dates may be null, which stands for no date; isoDateValue gives null for an empty one.
const QString Date = QStringLiteral("TEXT");

// Columns of the persons table the resident lists and the person's lists read. "PESEL", "Email",
// "Address" and "CREATED" are the older columns of those names (SQLite ignores their case).
const QList<QPair<QString, QString>> PersonColumns = {
    {QStringLiteral("pesel"), Text},
    {QStringLiteral("email"), Text},
    {QStringLiteral("address"), Text},
    {QStringLiteral("place"), Text},
    {QStringLiteral("mail_address"), Text},
    {QStringLiteral("mail_place"), Text},
    {QStringLiteral("status_www"), Text},
    {QStringLiteral("created"), Date},
    {QStringLiteral("user_name"), Text},
    {QStringLiteral("Phone"), Text},
    {QStringLiteral("MobilePhone"), Text},
    {QStringLiteral("ZipCode"), Text},
    {QStringLiteral("Place_ID"), Int},
    {QStringLiteral("MailZipCode"), Text},
    {QStringLiteral("MailPlace_ID"), Int},
    {QStringLiteral("DateOfBirth"), Date},
    {QStringLiteral("IDNumber"), Int},
    {QStringLiteral("Description"), Text},
    {QStringLiteral("IsDeleted"), Int},
    {QStringLiteral("SIParent_ID"), Int},
    {QStringLiteral("PersonGroup_ID"), Int},
    {QStringLiteral("CreateUser_ID"), Int},
    {QStringLiteral("MODIFIED"), Date},
    // Strings of the person object the resident list shows and sorts by, kept beside it so that
    // an index serves their order.
    {QStringLiteral("birth_place"), Text},
    {QStringLiteral("id_card_number"), Text},
    {QStringLiteral("passport_number"), Text},
    {QStringLiteral("citizenship"), Text},
    {QStringLiteral("bank_account_no"), Text},
    {QStringLiteral("nip"), Text},
    // The names the resident list shows of a person's applicant and of the user who made the
    // person, kept in step by triggers (createNameTriggers) so that an index serves their order.
    {QStringLiteral("applicant_name"), Text},
    {QStringLiteral("creator_name"), Text},
    // The newer names of older columns, computed from them.
    {QStringLiteral("FirstName"), QStringLiteral("TEXT GENERATED ALWAYS AS (first_name) VIRTUAL")},
    {QStringLiteral("LastName"), QStringLiteral("TEXT GENERATED ALWAYS AS (last_name) VIRTUAL")},
    {QStringLiteral("DriverType_ID"), QStringLiteral("INTEGER GENERATED ALWAYS AS (person_type_id) VIRTUAL")},
    {QStringLiteral("CompanyGov_ID"), QStringLiteral("INTEGER GENERATED ALWAYS AS (company_gov_id) VIRTUAL")},
    {QStringLiteral("UserPosition_ID"), QStringLiteral("INTEGER GENERATED ALWAYS AS (user_position_id) VIRTUAL")},
    {QStringLiteral("MailAddress"), QStringLiteral("TEXT GENERATED ALWAYS AS (mail_address) VIRTUAL")},
};

// The person's typed values the persons row holds: (column, array key, index, kind).
enum class Kind
{
    Text,
    Integer,
    Boolean,
    // A number of Unix milliseconds in the object, an ISO text in the row; isoDateValue and
    // dateMsValue convert between them.
    Date,
};
struct PersonColumn
{
    const char *column;
    const char *array;
    // Counted from 0, as in a JSON path: first_name is '$.fStringProperties[1]', the second entry.
    int index;
    Kind kind;
};
// The one mapping between object and row, read by fillTextColumns, completePersonObject and
// storePersonRow. It names the columns that hold the data, such as last_name, and not the computed
// LastName, because SQLite lets no one write a generated column. An index has to stay below the
// length set for its array further down, or completePersonObject will not fill it.
constexpr PersonColumn PersonRowColumns[] = {
    {"first_name", "fStringProperties", 1, Kind::Text},
    {"last_name", "fStringProperties", 2, Kind::Text},
    {"address", "fStringProperties", 3, Kind::Text},
    {"ZipCode", "fStringProperties", 4, Kind::Text},
    {"Phone", "fStringProperties", 5, Kind::Text},
    {"MobilePhone", "fStringProperties", 6, Kind::Text},
    {"email", "fStringProperties", 7, Kind::Text},
    {"pesel", "fStringProperties", 10, Kind::Text},
    {"Description", "fStringProperties", 16, Kind::Text},
    {"mail_address", "fStringProperties", 19, Kind::Text},
    {"id_card_number", "fStringProperties", 8, Kind::Text},
    {"passport_number", "fStringProperties", 9, Kind::Text},
    {"bank_account_no", "fStringProperties", 11, Kind::Text},
    {"citizenship", "fStringProperties", 15, Kind::Text},
    {"birth_place", "fStringProperties", 18, Kind::Text},
    {"nip", "fStringProperties", 23, Kind::Text},
    {"MailZipCode", "fStringProperties", 20, Kind::Text},
    {"IDNumber", "fIntegerProperties", 0, Kind::Integer},
    {"Place_ID", "fIntegerProperties", 1, Kind::Integer},
    {"company_id", "fIntegerProperties", 3, Kind::Integer},
    {"PersonGroup_ID", "fIntegerProperties", 4, Kind::Integer},
    {"person_type_id", "fIntegerProperties", 5, Kind::Integer},
    {"user_position_id", "fIntegerProperties", 6, Kind::Integer},
    {"company_gov_id", "fIntegerProperties", 7, Kind::Integer},
    {"SIParent_ID", "fIntegerProperties", 9, Kind::Integer},
    {"MailPlace_ID", "fIntegerProperties", 13, Kind::Integer},
    {"DateOfBirth", "fDateTimeProperties", 0, Kind::Date},
    {"IsDeleted", "fBooleanProperties", 1, Kind::Boolean},
};

// The row's text columns named in `columns`, filled from the stored person objects (a row made
// before the column was kept).
void fillTextColumns(Database &db, const QStringList &columns)
{
    // One assignment for each column, joined into a single UPDATE, so the table is gone through
    // once however many columns are new.
    QStringList assignments;
    for (const PersonColumn &column : PersonRowColumns) {
        // Only texts are filled here; new columns of the other kinds keep their default. The names
        // are compared without regard to case, as SQLite does.
        if (column.kind != Kind::Text || !columns.contains(QLatin1String(column.column), Qt::CaseInsensitive))
            continue;
        // For address this gives "address = COALESCE((SELECT json_extract(o.json,
        // '$.fStringProperties[3]') ...), '')". The COALESCE covers a person without an object and
        // an object with a shorter array; a null would break the column's NOT NULL and fail the
        // whole update.
        assignments.append(QStringLiteral("%1 = COALESCE((SELECT json_extract(o.json, '$.%2[%3]')"
                                          " FROM objects o WHERE o.class = ?1 AND o.id = persons.id), '')")
                               .arg(QLatin1String(column.column), QLatin1String(column.array))
                               .arg(column.index));
    }
    if (!assignments.isEmpty())
        db.query(QStringLiteral("UPDATE persons SET ") + assignments.join(QLatin1String(", ")),
                 {PersonObjectClass.toLower()});
}

// The person's applicant's name (the person SIParent_ID names, none for 0) and the name of the
// user who made it (else the name it was stored with), as the list shows them; triggers keep the
// copies true however a person, its applicant or the user changes.
const QString ApplicantName =
    QStringLiteral("COALESCE((SELECT TRIM(ap.first_name || ' ' || ap.last_name) FROM persons ap"
                   " WHERE %1.SIParent_ID > 0 AND ap.id = %1.SIParent_ID), '')");
// As in ApplicantName, %1 is the row the expression reads from: NEW inside a trigger, persons in
// an UPDATE of the whole table. Both use one text, so rows filled at an upgrade and rows kept by
// triggers follow the same rule. user_name steps in when no user has the id.
const QString CreatorName =
    QStringLiteral("COALESCE((SELECT u.name FROM users u WHERE u.id = %1.CreateUser_ID), %1.user_name)");

// Needs the columns from PersonColumns and the users table, since SQLite makes no trigger on a
// table that is not there. With fillRows it also computes both names for the rows already stored,
// which the triggers would not touch until their next change.
void createNameTriggers(Database &db, bool fillRows)
{
    const QString applicant = ApplicantName.arg(QLatin1String("NEW"));
    const QString creator = CreatorName.arg(QLatin1String("NEW"));
    const QString ownName = QStringLiteral("TRIM(NEW.first_name || ' ' || NEW.last_name)");
    // The triggers write only applicant_name and creator_name, and no UPDATE OF list names these
    // two, so they do not set each other off. The second UPDATE on insert serves residents stored
    // before their applicant; id 0 is left out because a SIParent_ID of 0 means no applicant. IF
    // NOT EXISTS keeps a trigger a database already has, so a changed body reaches it only after a
    // DROP or under a new name.
    db.exec(
        QStringLiteral("CREATE INDEX IF NOT EXISTS persons_by_creator ON persons (CreateUser_ID);"
                       "CREATE TRIGGER IF NOT EXISTS persons_names_on_insert AFTER INSERT ON persons BEGIN"
                       " UPDATE persons SET applicant_name = %1, creator_name = %2 WHERE id = NEW.id;"
                       " UPDATE persons SET applicant_name = %3 WHERE SIParent_ID = NEW.id AND NEW.id > 0; END;"
                       "CREATE TRIGGER IF NOT EXISTS persons_applicant_on_change AFTER UPDATE OF SIParent_ID ON persons"
                       " BEGIN UPDATE persons SET applicant_name = %1 WHERE id = NEW.id; END;"
                       "CREATE TRIGGER IF NOT EXISTS persons_creator_on_change AFTER UPDATE OF CreateUser_ID, user_name"
                       " ON persons BEGIN UPDATE persons SET creator_name = %2 WHERE id = NEW.id; END;"
                       "CREATE TRIGGER IF NOT EXISTS persons_name_for_registered AFTER UPDATE OF first_name, last_name"
                       " ON persons BEGIN UPDATE persons SET applicant_name = %3 WHERE SIParent_ID = NEW.id; END;"
                       "CREATE TRIGGER IF NOT EXISTS persons_gone_for_registered AFTER DELETE ON persons"
                       " BEGIN UPDATE persons SET applicant_name = '' WHERE SIParent_ID = OLD.id; END;"
                       "CREATE TRIGGER IF NOT EXISTS users_name_for_persons AFTER UPDATE OF name ON users"
                       " BEGIN UPDATE persons SET creator_name = NEW.name WHERE CreateUser_ID = NEW.id; END;"
                       "CREATE TRIGGER IF NOT EXISTS users_new_for_persons AFTER INSERT ON users"
                       " BEGIN UPDATE persons SET creator_name = NEW.name WHERE CreateUser_ID = NEW.id; END;"
                       "CREATE TRIGGER IF NOT EXISTS users_gone_for_persons AFTER DELETE ON users"
                       " BEGIN UPDATE persons SET creator_name = user_name WHERE CreateUser_ID = OLD.id; END;")
            .arg(applicant, creator, ownName));
    // Here the row is persons itself; the alias ap inside the expression keeps the applicant's row
    // apart from the one being updated.
    if (fillRows)
        db.exec(QStringLiteral("UPDATE persons SET applicant_name = %1, creator_name = %2")
                    .arg(ApplicantName.arg(QLatin1String("persons")), CreatorName.arg(QLatin1String("persons"))));
}

// The resident list's orders, each read from an index: the default one (newest first) and every
// column the list offers to sort by, texts in the Polish alphabet's order as the list sorts them.
// Each index ends with the id (the list's last sort key) and the person type (the list's filter),
// so that a page is picked from the index alone.
void createListIndexes(Database &db)
{
    // SQLite reads an index on an expression only when the query uses the same expression, so a
    // change here has to go together with the list's ORDER BY. POLISH is not one of SQLite's own
    // collations: a connection has to register it before it makes these indexes or writes to
    // persons. REPLACE lets "2024-05-01T10:00:00" and "2024-05-01 10:00:00" sort alike. In
    // phones_pl, "111" and "222" become "111, 222", and a single number stands without the comma.
    const char *const ordered[][2] = {
        {"created", "REPLACE(created, 'T', ' ')"},
        {"date_of_birth", "REPLACE(DateOfBirth, 'T', ' ')"},
        {"first_name_pl", "first_name COLLATE POLISH"},
        {"last_name_pl", "last_name COLLATE POLISH"},
        {"pesel_nip_pl", "(CASE WHEN pesel <> '' THEN pesel ELSE nip END) COLLATE POLISH"},
        {"email_pl", "email COLLATE POLISH"},
        {"phones_pl", "(Phone || CASE WHEN Phone <> '' AND MobilePhone <> '' THEN ', ' ELSE '' END || MobilePhone)"
                      " COLLATE POLISH"},
        {"address_pl", "address COLLATE POLISH"},
        {"place_pl", "place COLLATE POLISH"},
        {"mail_address_pl", "mail_address COLLATE POLISH"},
        {"mail_place_pl", "mail_place COLLATE POLISH"},
        {"status_www_pl", "status_www COLLATE POLISH"},
        {"description_pl", "Description COLLATE POLISH"},
        {"birth_place_pl", "birth_place COLLATE POLISH"},
        {"id_card_number_pl", "id_card_number COLLATE POLISH"},
        {"passport_number_pl", "passport_number COLLATE POLISH"},
        {"citizenship_pl", "citizenship COLLATE POLISH"},
        {"bank_account_no_pl", "bank_account_no COLLATE POLISH"},
        {"applicant_name_pl", "applicant_name COLLATE POLISH"},
        {"creator_name_pl", "creator_name COLLATE POLISH"},
    };
    // Gathers every statement into one script; the first becomes "CREATE INDEX IF NOT EXISTS
    // persons_by_created ON persons (REPLACE(created, 'T', ' '), id, person_type_id);". As with
    // the triggers, a changed expression needs a new index name or a DROP, as the pick lists'
    // index below has.
    QString sql;
    for (const auto &[name, expression] : ordered)
        sql += QStringLiteral("CREATE INDEX IF NOT EXISTS persons_by_%1 ON persons (%2, id, person_type_id);")
                   .arg(QLatin1String(name), QLatin1String(expression));
    // The list's count: the person types alone, the narrowest index to count in.
    sql += QStringLiteral("CREATE INDEX IF NOT EXISTS persons_by_type ON persons (person_type_id);");
    // The pick lists' order: one person type by last name.
    sql += QStringLiteral("DROP INDEX IF EXISTS persons_by_type_last_name;"
                          "CREATE INDEX IF NOT EXISTS persons_by_type_last_name_pl"
                          " ON persons (person_type_id, last_name COLLATE POLISH, id);");
    db.exec(sql);
}

// Brings a new and an older database to the same table: the first columns come from CREATE TABLE,
// the rest from PersonColumns in both cases. What differs is where the rows' values come from, the
// columns just added or a copy out of the objects.
void createPersonsTable(Database &db)
{
    // Has to be asked before CREATE TABLE, after which the answer would always be yes.
    const bool existed = tableExists(db, QStringLiteral("persons"));
    // A look-up by last name reads an index; so does every order of the resident list
    // (createListIndexes).
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS persons ("
        " id INTEGER PRIMARY KEY, first_name TEXT NOT NULL DEFAULT '', last_name TEXT NOT NULL DEFAULT '',"
        " company_id INTEGER NOT NULL DEFAULT 0, company_gov_id INTEGER NOT NULL DEFAULT 0,"
        " person_type_id INTEGER NOT NULL DEFAULT 0, user_position_id INTEGER NOT NULL DEFAULT 0);"
        "CREATE INDEX IF NOT EXISTS persons_by_last_name ON persons (last_name, id);"
        "CREATE INDEX IF NOT EXISTS persons_by_company ON persons (company_id);"));
    // The names of the columns that were missing; they decide below what has to be filled for the
    // rows already there. The indexes and triggers that follow name these columns, so they cannot
    // come earlier.
    const QStringList added = addMissingColumns(db, QStringLiteral("persons"), PersonColumns);
    // The residents an applicant registered, looked for by the applicant (the desk and the demo's
    // seeding ask for every applicant at once).
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS persons_by_parent ON persons (SIParent_ID);"));
    // Whether a place is named by a resident (it may not be deleted then).
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS persons_by_place ON persons (Place_ID);"
                           "CREATE INDEX IF NOT EXISTS persons_by_mail_place ON persons (MailPlace_ID);"));
    // A table made just now has no rows to fill; those copied into it below pass through the
    // insert trigger. In an older table the fill runs only in the run that adds the column.
    createNameTriggers(db, existed && added.contains(QLatin1String("applicant_name")));
    if (existed) {
        // Persons stored before these object strings were kept in the row.
        fillTextColumns(db, added);
        // Made after the fill, so that new indexes are built once over the final values and not
        // changed row by row.
        createListIndexes(db);
        return;
    }
    // A database whose persons were stored before the list existed.
    db.query(
        QStringLiteral("INSERT INTO persons (id, first_name, last_name, company_id, company_gov_id, person_type_id,"
                       " user_position_id) SELECT id,"
                       " COALESCE(json_extract(json, '$.fStringProperties[1]'), ''),"
                       " COALESCE(json_extract(json, '$.fStringProperties[2]'), ''),"
                       " COALESCE(json_extract(json, '$.fIntegerProperties[3]'), 0),"
                       " COALESCE(json_extract(json, '$.fIntegerProperties[7]'), 0),"
                       " COALESCE(json_extract(json, '$.fIntegerProperties[5]'), 0),"
                       " COALESCE(json_extract(json, '$.fIntegerProperties[6]'), 0)"
                       " FROM objects WHERE class = ?1"),
        {PersonObjectClass.toLower()});
    // After the copy, for the same reason as above.
    createListIndexes(db);
}

// In these tables Driver_ID holds the person's id, and each index on (Driver_ID, ID) gives one
// person's records in the order of their ids. No foreign key ties them to persons, so it is
// removePersonRows that deletes them with the person. CREATE TABLE IF NOT EXISTS leaves an
// existing table as it is: a column added to the text here reaches only new databases, and older
// ones need addMissingColumns, as person_groups has at the end.
void createSubRecordTables(Database &db)
{
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS driver_documents ("
        " ID INTEGER PRIMARY KEY, Driver_ID INTEGER NOT NULL, DriverDocumentActionType_ID INTEGER NOT NULL DEFAULT 0,"
        " State INTEGER NOT NULL DEFAULT 0, Date TEXT, ValidTo TEXT, Description TEXT NOT NULL DEFAULT '',"
        " DocumentNumber TEXT NOT NULL DEFAULT '', ColGUID TEXT NOT NULL DEFAULT '', RegForm TEXT NOT NULL DEFAULT '',"
        " CREATED TEXT, MODIFIED TEXT);"
        "CREATE INDEX IF NOT EXISTS driver_documents_by_driver ON driver_documents (Driver_ID, ID);"
        "CREATE TABLE IF NOT EXISTS driver_actions ("
        " ID INTEGER PRIMARY KEY, Driver_ID INTEGER NOT NULL, Rate INTEGER NOT NULL DEFAULT 0,"
        " PersonActionType_ID INTEGER NOT NULL DEFAULT 0, EmploymentType_ID INTEGER NOT NULL DEFAULT 0,"
        " MinBreakTime INTEGER NOT NULL DEFAULT 0, MaxBreakTime INTEGER NOT NULL DEFAULT 0,"
        " Company_ID INTEGER NOT NULL DEFAULT 0, ContractType_ID INTEGER NOT NULL DEFAULT 0, Date TEXT, ValidTo TEXT,"
        " Description TEXT NOT NULL DEFAULT '', Name TEXT NOT NULL DEFAULT '', ColGUID TEXT NOT NULL DEFAULT '',"
        " CompanyCode TEXT NOT NULL DEFAULT '', CREATED TEXT, MODIFIED TEXT);"
        "CREATE INDEX IF NOT EXISTS driver_actions_by_driver ON driver_actions (Driver_ID, ID);"
        "CREATE TABLE IF NOT EXISTS person_groups (id INTEGER PRIMARY KEY, name TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS person_group_x_driver ("
        " ID INTEGER PRIMARY KEY, Driver_ID INTEGER NOT NULL, PersonGroup_ID INTEGER NOT NULL DEFAULT 0,"
        " CREATED TEXT, MODIFIED TEXT);"
        "CREATE INDEX IF NOT EXISTS person_group_x_driver_by_driver ON person_group_x_driver (Driver_ID, ID);"
        "CREATE INDEX IF NOT EXISTS person_group_x_driver_by_group ON person_group_x_driver (PersonGroup_ID);"
        "CREATE TABLE IF NOT EXISTS driver_fare_price_reductions ("
        " ID INTEGER PRIMARY KEY, Driver_ID INTEGER NOT NULL, FarePriceReduction_ID INTEGER NOT NULL DEFAULT 0,"
        " CardOrder INTEGER NOT NULL DEFAULT 0, ValidFrom TEXT, ValidTo TEXT, Description TEXT NOT NULL DEFAULT '',"
        " CREATED TEXT, MODIFIED TEXT);"
        "CREATE INDEX IF NOT EXISTS driver_fare_price_reductions_by_driver"
        " ON driver_fare_price_reductions (Driver_ID, ID);"
        "CREATE TABLE IF NOT EXISTS em_cards ("
        " ID INTEGER PRIMARY KEY, CardNumber TEXT NOT NULL DEFAULT '', CorvantiCode TEXT NOT NULL DEFAULT '',"
        " Capacity INTEGER NOT NULL DEFAULT 0, CardType INTEGER NOT NULL DEFAULT 0,"
        " Company_ID INTEGER NOT NULL DEFAULT 0, WriteError INTEGER NOT NULL DEFAULT 0,"
        " CorvantiCodeSector INTEGER NOT NULL DEFAULT 0, DisposalDate TEXT, DisposalUser_ID INTEGER NOT NULL DEFAULT 0,"
        " RegistrationDate TEXT, RegistrationUser_ID INTEGER NOT NULL DEFAULT 0, BlockedDate TEXT,"
        " BlockedUser_ID INTEGER NOT NULL DEFAULT 0, CREATED TEXT, MODIFIED TEXT);"
        "CREATE INDEX IF NOT EXISTS em_cards_by_number ON em_cards (CardNumber);"
        "CREATE TABLE IF NOT EXISTS em_card_x_passanger ("
        " ID INTEGER PRIMARY KEY, Driver_ID INTEGER NOT NULL, EmCard_ID INTEGER NOT NULL DEFAULT 0,"
        " TicketCompany_ID INTEGER NOT NULL DEFAULT 0, EmCardTicketType_ID INTEGER NOT NULL DEFAULT 0,"
        " FarePriceReductionMonth_ID INTEGER NOT NULL DEFAULT 0, FarePriceReductionSingle_ID INTEGER NOT NULL DEFAULT "
        "0,"
        " TicketProlongingNumber INTEGER NOT NULL DEFAULT 0, SumLoyaltyTicketDistance INTEGER NOT NULL DEFAULT 0,"
        " SumLoyaltyTicketPrice INTEGER NOT NULL DEFAULT 0, ApplicationPrintOutType_ID INTEGER NOT NULL DEFAULT 0,"
        " UserDelivery_ID INTEGER NOT NULL DEFAULT 0, UserReturn_ID INTEGER NOT NULL DEFAULT 0,"
        " CompanyAddress_ID INTEGER NOT NULL DEFAULT 0, EMCardProgram_Id INTEGER NOT NULL DEFAULT 0,"
        " Ticket_ID INTEGER NOT NULL DEFAULT 0, NextTicket_ID INTEGER NOT NULL DEFAULT 0,"
        " FirstTicket_ID INTEGER NOT NULL DEFAULT 0, LoyaltyFirstTicket_ID INTEGER NOT NULL DEFAULT 0,"
        " DeliveryDate TEXT, ReturnDate TEXT, PrintDate TEXT, ValidToDate TEXT, ColGUID TEXT NOT NULL DEFAULT '',"
        " QRCode TEXT NOT NULL DEFAULT '', BarCode TEXT NOT NULL DEFAULT '', PrintDesc TEXT NOT NULL DEFAULT '',"
        " PrintOut BLOB, CREATED TEXT, MODIFIED TEXT);"
        "CREATE INDEX IF NOT EXISTS em_card_x_passanger_by_driver ON em_card_x_passanger (Driver_ID, ID);"
        "CREATE INDEX IF NOT EXISTS em_card_x_passanger_by_card ON em_card_x_passanger (EmCard_ID);"
        "CREATE TABLE IF NOT EXISTS driver_groups ("
        " ID INTEGER PRIMARY KEY, Name TEXT NOT NULL DEFAULT '', Description TEXT NOT NULL DEFAULT '',"
        " IncludeInBonuses INTEGER NOT NULL DEFAULT 0, CREATED TEXT, MODIFIED TEXT);"));
    // The resident groups' table is older than their other columns.
    addMissingColumns(db, QStringLiteral("person_groups"),
                      {{QStringLiteral("GroupType_ID"), Int},
                       {QStringLiteral("Description"), Text},
                       {QStringLiteral("ReadOnly"), Int},
                       {QStringLiteral("TopOfList"), Int},
                       {QStringLiteral("CREATED"), Date},
                       {QStringLiteral("MODIFIED"), Date}});
}

// The person's array lengths.
constexpr int PersonIntegers = 19;
// Each length has to be above the highest index PersonRowColumns uses in that array: 13 of 19
// integers, 0 of 7 dates, 23 of 26 strings and 1 of 2 booleans.
constexpr int PersonDates = 7;
// Also the length of fStringLengths, which holds one number for each string.
constexpr int PersonStrings = 26;
constexpr int PersonBooleans = 2;
constexpr int PersonSubItems = 4;

// From the row to the object, the reverse of columnValue. A kind added to the enum needs a case in
// both, or its values would come out empty.
QJsonValue jsonValue(const SqlValue &value, Kind kind)
{
    switch (kind) {
    case Kind::Text:
        return toText(value);
    case Kind::Integer:
        return toInt64(value);
    case Kind::Boolean:
        // Any number but 0 counts as true, while columnValue writes only 0 and 1.
        return toInt64(value) != 0;
    case Kind::Date:
        return dateMsValue(value);
    }
    return {};
}

// A value of another JSON type does not fail: QJsonValue gives 0 for an integer and false for a
// boolean.
SqlValue columnValue(const QJsonValue &value, Kind kind)
{
    switch (kind) {
    case Kind::Text:
        return value.toString();
    case Kind::Integer:
        return value.toInteger();
    case Kind::Boolean:
        return qint64(value.toBool() ? 1 : 0);
    case Kind::Date:
        return isoDateValue(value);
    }
    return {};
}

// The town texts (place, mail_place) of the persons rows `where` selects, from the places their
// Place_ID and MailPlace_ID name: a person saved with a place of the territory shows its name on
// the lists, pick lists and letters, one without a place (or with one the territory lacks) none.
struct PlaceText
{
    const char *text;
    const char *id;
    // Has to agree with the entry of the same id column in PersonRowColumns, 1 for Place_ID and 13
    // for MailPlace_ID.
    int objectIndex; // in fIntegerProperties
};
// The order matters: storePersonRow selects Place_ID and MailPlace_ID in this order and reads them
// by the position here.
constexpr PlaceText PlaceTexts[] = {{"place", "Place_ID", 1}, {"mail_place", "MailPlace_ID", 13}};

// An SQL expression, not a name. It reads persons.Place_ID or persons.MailPlace_ID, so it works
// only within a statement on persons and sees the id the row holds at that moment. An id with no
// match in tt_places gives an empty text.
QString placeNameOf(const PlaceText &place)
{
    return QStringLiteral("COALESCE((SELECT t.name FROM tt_places AS t WHERE t.id = persons.%1), '')")
        .arg(QLatin1String(place.id));
}

} // namespace

// Null for a value that is not a number, such as a missing key, and for an empty date. The text
// stops at whole seconds, so a time of 10:00:00.750 comes back from dateMsValue as 10:00:00.
SqlValue isoDateValue(const QJsonValue &unixMs)
{
    if (!unixMs.isDouble())
        return {};
    const TDateTime value = TDateTime::FromUnixMSec(unixMs.toInteger());
    if (value.IsZero())
        return {};
    return value.ToQDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// Reads the forms in which dates may stand in the tables. A format has to fit the whole text, so
// the order of trying does not change the result: "2024-05-01 10:20:30.123" fits only the second,
// and "2024-05-01" fits none and is read as a plain day further down.
qint64 dateMsValue(const SqlValue &text)
{
    const QString value = toText(text);
    if (!isNull(text))
        for (const QString &format :
             {QStringLiteral("yyyy-MM-ddTHH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"),
              QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")}) {
            const QDateTime parsed = QDateTime::fromString(value, format);
            if (parsed.isValid())
                return TDateTime::FromQDateTime(parsed).ToUnixMSec();
        }
    const QDate day = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
    if (day.isValid())
        return TDateTime::FromQDate(day).ToUnixMSec();
    // Nothing fitted: the value of an empty TDateTime, the same one completePersonObject pads its
    // dates with.
    return TDateTime().ToUnixMSec();
}

// Brings the arrays of a person object to at least their full length, so that a reader may index
// them without checking. Values the object carries win over the row, and arrays longer than
// expected are not cut.
void completePersonObject(Database &db, qint64 id, QJsonObject &person)
{
    struct Array
    {
        const char *key;
        int length;
        QJsonValue empty;
    };
    // The value each array is padded with, of the type its other entries have; fStringLengths has
    // no columns in the row and gets zeros.
    const Array arrays[] = {
        {"fIntegerProperties", PersonIntegers, 0},
        {"fDateTimeProperties", PersonDates, TDateTime().ToUnixMSec()},
        {"fStringProperties", PersonStrings, QString()},
        {"fBooleanProperties", PersonBooleans, false},
        {"fStringLengths", PersonStrings, 0},
    };
    // Selected in the order of PersonRowColumns, so that the value at position c below belongs to
    // the entry c.
    QStringList columns;
    for (const PersonColumn &column : PersonRowColumns)
        columns.append(QLatin1String(column.column));
    // Without a row for this id the result is empty, and the arrays are only padded.
    const SqlResult row =
        db.query(QStringLiteral("SELECT %1 FROM persons WHERE id = ?1").arg(columns.join(QLatin1String(", "))), {id});
    for (const Array &array : arrays) {
        const QLatin1String key(array.key);
        QJsonArray values = person.value(key).toArray();
        // Taken before the padding, after which a value the object carried could not be told from
        // one added here.
        const qsizetype stored = values.size();
        while (values.size() < array.length)
            values.append(array.empty);
        // What the stored object did not carry, from the persons row.
        for (qsizetype c = 0; c < std::ssize(PersonRowColumns) && !row.Rows.isEmpty(); ++c) {
            const PersonColumn &column = PersonRowColumns[c];
            // With 20 stored strings, MailZipCode (20) and nip (23) come from the row, while
            // id_card_number (8) keeps the object's value, even an empty one. The last test keeps
            // the index inside the padded array.
            if (key == QLatin1String(column.array) && column.index >= stored && column.index < values.size())
                values[column.index] = jsonValue(row.Rows.first().value(c), column.kind);
        }
        person.insert(key, values);
    }
    for (const char *key :
         {"fByteProperties", "fInt64Properties", "fCurrencyProperties", "fFloatProperties", "fVariantProperties"})
        if (!person.value(QLatin1String(key)).isArray())
            person.insert(QLatin1String(key), QJsonArray());
    // Missing sub-items become null, which keeps the positions of those that are there.
    QJsonArray subItems = person.value(QLatin1String("fDatabaseItemProperties")).toArray();
    while (subItems.size() < PersonSubItems)
        subItems.append(QJsonValue::Null);
    person.insert(QLatin1String("fDatabaseItemProperties"), subItems);
}

// May run at every start: what exists is left alone, and the copy from the objects happens only
// when persons was not there before. That copy reads the objects table and the triggers stand on
// users, so both have to exist by the time persons is made. The lock is held over all the steps,
// from the look at what exists to the last change.
void createPersonSchema(Database &db)
{
    std::lock_guard guard(db.lock());
    // The towns the persons rows show are the names of the places they name.
    createTerritorySchema(db);
    createPersonsTable(db);
    createSubRecordTables(db);
}

// Fills towns left empty although the row names a place, as when the place came into the territory
// after the person was saved. Texts already there are not touched, even if they differ from the
// place's name. A person with both towns mended counts twice.
qint64 mendPlaceNames(Database &db)
{
    std::lock_guard guard(db.lock());
    qint64 mended = 0;
    // The EXISTS keeps out rows whose place the territory lacks: they would only get an empty text
    // again and still be counted as mended.
    for (const PlaceText &place : PlaceTexts)
        mended += db.change(QStringLiteral("UPDATE persons SET %1 = %2 WHERE %1 = '' AND %3 > 0"
                                           " AND EXISTS (SELECT 1 FROM tt_places AS t WHERE t.id = persons.%3)")
                                .arg(QLatin1String(place.text), placeNameOf(place), QLatin1String(place.id)));
    return mended;
}

// Writes the row of one person object, new or already stored. Columns whose array entry the object
// lacks keep their value, or get the default in a new row. The creation stamp is set only while it
// is null, so a later save does not move it. The applicant's and creator's names are not written
// here; the triggers on persons follow the changes made.
void storePersonRow(Database &db, qint64 id, const QJsonObject &person)
{
    // Read before the upsert, which overwrites both ids; the choice of towns below needs the
    // places the person had until now.
    const SqlResult before = db.query(QStringLiteral("SELECT Place_ID, MailPlace_ID FROM persons WHERE id = ?1"), {id});
    // The id stays first: it is bound as ?1, and the loop over the updates skips position 0
    // because of it.
    QStringList columns{QStringLiteral("id")};
    QList<SqlValue> values{id};
    for (const PersonColumn &column : PersonRowColumns) {
        const QJsonArray array = person.value(QLatin1String(column.array)).toArray();
        // Left out of the insert and the update alike, so a shorter array does not blank stored
        // values.
        if (column.index >= array.size())
            continue;
        columns.append(QLatin1String(column.column));
        values.append(columnValue(array.at(column.index), column.kind));
    }
    // Written on every save, so the update list is never empty and the statement stays valid even
    // for an object without arrays.
    columns.append(QStringLiteral("MODIFIED"));
    values.append(isoDateValue(person.value(QLatin1String("FModified"))));
    QStringList placeholders;
    QStringList updates;
    // For id, first_name and MODIFIED this gives "?1, ?2, ?3" and "first_name =
    // excluded.first_name, MODIFIED = excluded.MODIFIED", where excluded is the row the insert
    // tried to add.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        placeholders.append(QStringLiteral("?%1").arg(i + 1));
        if (i > 0)
            updates.append(QStringLiteral("%1 = excluded.%1").arg(columns.at(i)));
    }
    db.query(QStringLiteral("INSERT INTO persons (%1) VALUES (%2) ON CONFLICT (id) DO UPDATE SET %3")
                 .arg(columns.join(QLatin1String(", ")), placeholders.join(QLatin1String(", ")),
                      updates.join(QLatin1String(", "))),
             values);
    // A new row: made now, by the stamp the object carries.
    db.query(QStringLiteral("UPDATE persons SET created = ?2 WHERE id = ?1 AND created IS NULL"),
             {id, isoDateValue(person.value(QLatin1String("FCreated")))});
    // The towns of the places the object names, or none once it names none. A town without a place
    // (the server's own details of a person) stays while the object names none, as does one whose
    // place id the object does not carry.
    const QJsonArray integers = person.value(QLatin1String("fIntegerProperties")).toArray();
    // Comes after the upsert because placeNameOf reads the place ids from the row, which has to
    // hold the new ones by then.
    QStringList towns;
    for (qsizetype p = 0; p < std::ssize(PlaceTexts); ++p) {
        const PlaceText &place = PlaceTexts[p];
        if (place.objectIndex >= integers.size())
            continue;
        // The place before this save, 0 for a new person; p is the position in the SELECT above.
        const qint64 stored = before.Rows.isEmpty() ? 0 : toInt64(before.Rows.first().value(p));
        // From place 0 to 5 the town becomes the name of 5. From 5 to 0 it is looked up too and
        // ends empty, as no place matches. From 0 to 0 it is left out, and a town typed without a
        // place stays.
        if (integers.at(place.objectIndex).toInteger() > 0 || stored > 0)
            towns.append(QStringLiteral("%1 = %2").arg(QLatin1String(place.text), placeNameOf(place)));
    }
    if (!towns.isEmpty())
        db.query(QStringLiteral("UPDATE persons SET %1 WHERE id = ?1").arg(towns.join(QLatin1String(", "))), {id});
}

// Removes the person's rows from the tables here but not the stored object. Deleting the persons
// row fires a trigger that empties applicant_name for the residents this person registered. Their
// SIParent_ID stays, so a person stored again under the same id gives them the name back.
void removePersonRows(Database &db, qint64 id)
{
    // The tables that have a Driver_ID; a new one has to be added to this list, or its rows
    // outlive the person. The cards in em_cards belong to no person and stay, only their
    // assignment goes. A table's name cannot be bound as a parameter, so it is put into the text
    // from these fixed names.
    for (const char *table : {"driver_documents", "driver_actions", "person_group_x_driver",
                              "driver_fare_price_reductions", "em_card_x_passanger"})
        db.query(QStringLiteral("DELETE FROM %1 WHERE Driver_ID = ?1").arg(QLatin1String(table)), {id});
    db.query(QStringLiteral("DELETE FROM persons WHERE id = ?1"), {id});
}

} // namespace server
