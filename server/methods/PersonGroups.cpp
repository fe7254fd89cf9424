/*
 * Serves two SQL tables, resident groups and their types, with one set of functions: a GroupTable
 * record carries what differs between them, and its group flag picks the branches.
 * registerPersonGroupMethods creates the schema, wraps the GetObject handler it finds and adds the
 * save, delete, check and list methods. A save or delete takes its object through postedObject,
 * then checks and writes inside one transaction; a refusal is thrown as a 400 before the commit is
 * reached. The delete and its advance check share deleteRefusal, and each count shares its list
 * definition with the matching page method.
 */
#include "server/methods/PersonGroups.h"

#include "server/base/ServerError.h"
#include "server/lists/PagedList.h"
#include "server/methods/PagedListMethods.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"
#include "server/store/ObjectJson.h"
#include "server/store/PersonSchema.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace server {

// Named, not anonymous: the server is built in unity batches, where helpers of other files share
// an anonymous namespace.
namespace personGroupMethods {

// One of the two tables as the methods see it.
struct GroupTable
{
    const char *classPath; // "PersonGroups.TPersonGroupType"
    const char *member;    // the body's member of Set and Del
    // Put into the SQL text with arg(), not bound, because SQL has no parameters for table names;
    // so it has to stay a constant of the program.
    const char *table;     // the SQL table
    // Compared with QString::size(), which counts UTF-16 units; a name of exactly this length
    // still passes.
    int nameLength;        // the longest name
    int descriptionLength; // the longest description
    // The privilege registerPersonGroupMethods asks of callers of Set and Del; reading follows
    // mayRead instead.
    int writeTag;          // who saves and deletes
    const char *noun;      // in the refusals: "typ grupy", "grupa"
    // Chooses the statement in readObject and save, and in deleteRefusal which dependent rows are
    // counted.
    bool group;            // the groups' table (a type, an order at the top, members)
};

// A function-local static, so the address stays valid for the whole run; the registered handlers
// keep pointers and references to it.
const GroupTable &typeTable()
{
    static const GroupTable table{"PersonGroups.TPersonGroupType",
                                  "PersonGroupType",
                                  "person_group_types",
                                  50,
                                  500,
                                  PersonGroupTypesTag,
                                  "typ grupy",
                                  false};
    return table;
}

// Same lifetime as typeTable(). The limits 60 and 600 are repeated in the columns of groupsList
// and should change together with them.
const GroupTable &groupTable()
{
    static const GroupTable table{
        "PersonGroups.TPersonGroup", "PersonGroup", "person_groups", 60, 600, PersonGroupsTag, "grupa", true};
    return table;
}

// Ends the request by exception, so callers need no return after it; thrown inside save or remove,
// it leaves their transaction uncommitted.
[[noreturn]] void refuse(const QString &message)
{
    throw ServerError(400, "Bad Request", message);
}

void createGroupSchema(Database &db)
{
    // First, because the index below is built on person_groups, which is not created here: without
    // that table the CREATE INDEX would fail. IF NOT EXISTS lets this run at each start over an
    // existing database.
    createPersonSchema(db);
    db.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS person_group_types ("
                       " ID INTEGER PRIMARY KEY, Name TEXT NOT NULL DEFAULT '', Description TEXT NOT NULL DEFAULT '',"
                       " ReadOnly INTEGER NOT NULL DEFAULT 0, CREATED TEXT, MODIFIED TEXT);"
                       "CREATE INDEX IF NOT EXISTS person_groups_by_type ON person_groups (GroupType_ID);"));
}

// Any one of the three privileges is enough, so someone who may edit just the types can still read
// the groups, and the other way round.
bool mayRead(const MethodCall &call)
{
    return callerHolds(call, ResidentsTag) || callerHolds(call, PersonGroupTypesTag) ||
           callerHolds(call, PersonGroupsTag);
}

// Wraps mayRead for addMethod; GetObject calls mayRead itself, since it has to know the class
// first.
AccessRule readers()
{
    return [](const MethodCall &call) { return mayRead(call); };
}

// Local time with the milliseconds cut off and no zone written: 10:15:30.999 is stored as
// 10:15:30.
QString isoNow(qint64 nowMs)
{
    return QDateTime::fromMSecsSinceEpoch(nowMs).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// A missing member or one of another type gives an empty array. QJsonArray::at() past the end
// gives an undefined value, which reads as an empty text, false or 0, so save can index without
// checking sizes.
QJsonArray arrayAt(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toArray();
}

// ---- objects

std::optional<QJsonObject> readObject(Database &db, const GroupTable &table, qint64 id)
{
    // Both statements answer eight columns in the same positions; the types' one fills 4 and 5
    // with constant zeros, so the code below can use one numbering: 3 is ReadOnly, 4 the type, 5
    // TopOfList, 6 and 7 the stamps.
    const SqlResult rows =
        db.query(table.group ? QStringLiteral("SELECT id, name, COALESCE(Description, ''), COALESCE(ReadOnly, 0),"
                                              " COALESCE(GroupType_ID, 0), COALESCE(TopOfList, 0), CREATED, MODIFIED"
                                              " FROM person_groups WHERE id = ?1")
                             : QStringLiteral("SELECT ID, Name, Description, ReadOnly, 0, 0, CREATED, MODIFIED"
                                              " FROM person_group_types WHERE ID = ?1"),
                 {id});
    if (rows.Rows.isEmpty())
        return std::nullopt;
    const SqlRow &row = rows.Rows.first();
    ObjectArrays arrays;
    // The positions within these arrays are the contract with the client, and save reads them back
    // by the same indexes: string 0 is the name, 1 the description; Boolean 0 is ReadOnly, 1
    // TopOfList.
    arrays.stringProperties = QJsonArray{toText(row.value(1)), toText(row.value(2))};
    if (table.group) {
        arrays.integerProperties = QJsonArray{toInt64(row.value(4))};
        arrays.booleanProperties = QJsonArray{toInt64(row.value(3)) != 0, toInt64(row.value(5)) != 0};
    } else {
        arrays.booleanProperties = QJsonArray{toInt64(row.value(3)) != 0};
    }
    QJsonObject object =
        objectJson(toInt64(row.value(0)), arrays, dateMsValue(row.value(6)), dateMsValue(row.value(7)));
    return object;
}

// Ignores case. Null means the class belongs to neither table, and GetObject then hands the
// request to the handler it wrapped.
const GroupTable *tableOfClass(const QString &classPath)
{
    for (const GroupTable *table : {&typeTable(), &groupTable()})
        if (classPath.compare(QLatin1String(table->classPath), Qt::CaseInsensitive) == 0)
            return table;
    return nullptr;
}

// The object of a Set or Del body.
QJsonObject postedObject(const MethodCall &call, const GroupTable &table)
{
    // A missing member comes out as undefined, its text is empty and parses to no object, so it
    // ends in the refusal below like any malformed item.
    const QJsonValue value = call.bodyObject().value(QLatin1String(table.member));
    if (value.isObject())
        return value.toObject();
    // The item may also travel as the text of its JSON.
    const QJsonDocument document = QJsonDocument::fromJson(value.toString().toUtf8());
    if (!document.isObject())
        refuse(QStringLiteral("Niepoprawna treść zapisu: brak \"%1\".").arg(QLatin1String(table.member)));
    return document.object();
}

// Reads the stored flag, not the posted one. Both callers ask stored() first, so the row is known
// to exist here.
bool readOnlyRow(Database &db, const GroupTable &table, qint64 id)
{
    return toInt64(db.scalar(
               QStringLiteral("SELECT COALESCE(ReadOnly, 0) FROM %1 WHERE id = ?1").arg(QLatin1String(table.table)),
               {id})) != 0;
}

// One query text serves both tables although one spells the column "ID" and the other "id": SQLite
// ignores case in column names.
bool stored(Database &db, const GroupTable &table, qint64 id)
{
    return !isNull(db.scalar(QStringLiteral("SELECT id FROM %1 WHERE id = ?1").arg(QLatin1String(table.table)), {id}));
}

// Inserts for an id of 0 or below and updates otherwise. An update rewrites the name, description
// and flags from the posted arrays, so an entry the client leaves out is stored as empty or false,
// not kept.
Reply save(const MethodCall &call, const GroupTable &table)
{
    const QJsonObject object = postedObject(call, table);
    const qint64 postedId = object.value(QLatin1String("FId")).toInteger();
    const QJsonArray strings = arrayAt(object, "fStringProperties");
    const QJsonArray booleans = arrayAt(object, "fBooleanProperties");
    // Trimmed before the checks, so a name of blanks counts as empty and the trimmed form is what
    // gets stored; the description is kept as sent.
    const QString name = strings.at(0).toString().trimmed();
    const QString description = strings.at(1).toString();
    const bool readOnly = booleans.at(0).toBool();
    // Read for both tables but used for groups alone, as is the type id on the next line; a type
    // has no second Boolean and no integer.
    const bool topOfList = booleans.at(1).toBool();
    const qint64 typeId = arrayAt(object, "fIntegerProperties").at(0).toInteger();
    const QString noun = QLatin1String(table.noun);
    if (name.isEmpty())
        refuse(QStringLiteral("Nazwa nie może być pusta."));
    if (name.size() > table.nameLength)
        refuse(QStringLiteral("Nazwa może mieć najwyżej %1 znaków.").arg(table.nameLength));
    if (description.size() > table.descriptionLength)
        refuse(QStringLiteral("Opis może mieć najwyżej %1 znaków.").arg(table.descriptionLength));

    Database &db = call.server.database();
    // The checks below and the write share this transaction, so the state that was checked is the
    // state that is changed.
    Transaction together(db);
    if (postedId > 0) {
        refuseUnknownId(stored(db, table, postedId), postedId);
        // The stored flag decides, so posting ReadOnly false does not unlock a row. Once a save
        // has set the flag, this method and the delete both refuse that row.
        if (readOnlyRow(db, table, postedId))
            refuse(QStringLiteral("Pozycja \"%1\" jest tylko do odczytu: nie można jej zmienić.").arg(name));
    }
    // Compares without regard to case or outer blanks. The row's own id is left out, so saving row
    // 5 under its unchanged name passes; for a new row the posted 0 leaves out none of the ids an
    // insert hands out.
    if (!isNull(db.scalar(QStringLiteral("SELECT id FROM %1 WHERE lower(trim(name)) = lower(?1) AND id <> ?2")
                              .arg(QLatin1String(table.table)),
                          {name, postedId})))
        refuse(QStringLiteral("Nazwa \"%1\" jest już użyta: %2 musi mieć nazwę unikatową.").arg(name, noun));
    // A type id the client did not send reads as 0 and is looked up like any other.
    if (table.group && isNull(db.scalar(QStringLiteral("SELECT ID FROM person_group_types WHERE ID = ?1"), {typeId})))
        refuse(QStringLiteral("Nie ma typu grupy o identyfikatorze %1.").arg(typeId));

    const QString now = isoNow(call.server.nowMs());
    qint64 id = postedId;
    if (table.group) {
        // The order is the numbering ?1 to ?7 of both statements. The INSERT leaves ?1 unused so
        // that the two can share the list, and uses ?7 twice: a new row starts with CREATED equal
        // to MODIFIED.
        const QList<SqlValue> values{postedId, name, description, qint64(readOnly), typeId, qint64(topOfList), now};
        if (postedId > 0)
            db.query(QStringLiteral("UPDATE person_groups SET name = ?2, Description = ?3, ReadOnly = ?4,"
                                    " GroupType_ID = ?5, TopOfList = ?6, MODIFIED = ?7 WHERE id = ?1"),
                     values);
        else
            db.query(QStringLiteral("INSERT INTO person_groups (name, Description, ReadOnly, GroupType_ID, TopOfList,"
                                    " CREATED, MODIFIED) VALUES (?2, ?3, ?4, ?5, ?6, ?7, ?7)"),
                     values);
    } else {
        // Same scheme as for groups, with the time as ?5.
        const QList<SqlValue> values{postedId, name, description, qint64(readOnly), now};
        if (postedId > 0)
            db.query(QStringLiteral("UPDATE person_group_types SET Name = ?2, Description = ?3, ReadOnly = ?4,"
                                    " MODIFIED = ?5 WHERE ID = ?1"),
                     values);
        else
            db.query(QStringLiteral("INSERT INTO person_group_types (Name, Description, ReadOnly, CREATED, MODIFIED)"
                                    " VALUES (?2, ?3, ?4, ?5, ?5)"),
                     values);
    }
    // Has to follow the INSERT directly, before another insert on this connection could change the
    // value; after an update the posted id stands.
    if (postedId <= 0)
        id = db.lastInsertId();
    together.commit();
    return resultReply(QJsonObject{{QStringLiteral("Tag"), object.value(QLatin1String("fTag")).toInteger()},
                                   {QStringLiteral("id"), id},
                                   {QStringLiteral("Items"), QJsonArray()},
                                   {QStringLiteral("Lists"), QJsonArray()}});
}

// Why the row cannot be deleted; empty when it can.
QString deleteRefusal(Database &db, const GroupTable &table, qint64 id)
{
    // Tested first, since the later questions make sense just for a stored row. The order also
    // decides which reason is given when several apply.
    if (id <= 0 || !stored(db, table, id))
        return QStringLiteral("Nie ma pozycji o identyfikatorze %1.").arg(id);
    if (readOnlyRow(db, table, id))
        return QStringLiteral("Pozycja jest tylko do odczytu: nie można jej usunąć.");
    if (table.group) {
        // Memberships are not removed along with the group: with 3 members the delete is refused
        // and the text names the 3.
        const qint64 members = toInt64(
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM person_group_x_driver WHERE PersonGroup_ID = ?1"), {id}));
        if (members > 0)
            return QStringLiteral("Grupa ma członków (%1): nie można jej usunąć.").arg(members);
    } else {
        // Keeps groups from pointing to a type that is gone; save guards the same link from the
        // other side.
        const qint64 groups =
            toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM person_groups WHERE GroupType_ID = ?1"), {id}));
        if (groups > 0)
            return QStringLiteral("Typ grupy ma grupy (%1): nie można go usunąć.").arg(groups);
    }
    return {};
}

// Of the posted object just FId is used; the other members may be missing or out of date.
Reply remove(const MethodCall &call, const GroupTable &table)
{
    const qint64 id = postedObject(call, table).value(QLatin1String("FId")).toInteger();
    Database &db = call.server.database();
    Transaction together(db);
    // Asked inside the transaction, not relying on an earlier CanDelete answer, which may be
    // outdated by now.
    const QString refusal = deleteRefusal(db, table, id);
    if (!refusal.isEmpty())
        refuse(refusal);
    db.query(QStringLiteral("DELETE FROM %1 WHERE id = ?1").arg(QLatin1String(table.table)), {id});
    together.commit();
    return resultReply(true);
}

// ---- lists

PagedListDefinition typesList()
{
    // Later settings use the names given in the columns, while the key and the expressions use the
    // alias t; renaming either means changing both places.
    PagedListDefinition list;
    list.from = QStringLiteral("person_group_types t");
    list.columns = ListColumns(
        {{QStringLiteral("ID"), QStringLiteral("t.ID"), FieldKind::Integer},
         {QStringLiteral("Name"), QStringLiteral("t.Name"), FieldKind::String, 50},
         {QStringLiteral("Description"), QStringLiteral("t.Description"), FieldKind::String, 500},
         {QStringLiteral("ReadOnly"), QStringLiteral("t.ReadOnly"), FieldKind::Boolean},
         {QStringLiteral("_Count"),
          QStringLiteral("(SELECT COUNT(*) FROM person_groups g WHERE g.GroupType_ID = t.ID)"), FieldKind::Integer}},
        {QStringLiteral("t")});
    list.searchFields = {QStringLiteral("Name")};
    list.defaultSort = QStringLiteral("Name");
    list.key = QStringLiteral("t.ID");
    return list;
}

PagedListDefinition groupsList()
{
    PagedListDefinition list;
    // A left join, so a group without a type, or whose type is gone, stays in the list with an
    // empty GroupTypeName.
    list.from = QStringLiteral("person_groups g LEFT JOIN person_group_types t ON t.ID = g.GroupType_ID");
    list.columns = ListColumns(
        {{QStringLiteral("ID"), QStringLiteral("g.id"), FieldKind::Integer},
         {QStringLiteral("Name"), QStringLiteral("g.name"), FieldKind::String, 60},
         {QStringLiteral("Description"), QStringLiteral("COALESCE(g.Description, '')"), FieldKind::String, 600},
         {QStringLiteral("GroupType_ID"), QStringLiteral("COALESCE(g.GroupType_ID, 0)"), FieldKind::Integer},
         {QStringLiteral("GroupTypeName"), QStringLiteral("COALESCE(t.Name, '')"), FieldKind::String, 50},
         {QStringLiteral("ReadOnly"), QStringLiteral("COALESCE(g.ReadOnly, 0)"), FieldKind::Boolean},
         {QStringLiteral("TopOfList"), QStringLiteral("COALESCE(g.TopOfList, 0)"), FieldKind::Boolean},
         {QStringLiteral("_Count"),
          QStringLiteral("(SELECT COUNT(*) FROM person_group_x_driver m WHERE m.PersonGroup_ID = g.id)"),
          FieldKind::Integer}},
        {QStringLiteral("g")});
    list.searchFields = {QStringLiteral("Name")};
    // TopOfList is 0 or 1, so descending order puts the marked groups first; the names sort within
    // each half.
    list.defaultSort = QStringLiteral("TopOfList DESC, Name");
    list.key = QStringLiteral("g.id");
    return list;
}

MethodHandler canDeleteMethod(const GroupTable &table)
{
    // Captures the table by reference, which holds because the argument is one of the two statics;
    // a temporary would dangle. Answers true or false instead of a 400, and false for an id that
    // is not stored.
    return [&table](const MethodCall &call) {
        const qint64 id = paramsOfBody(call).integer(QStringLiteral("id"));
        return resultReply(deleteRefusal(call.server.database(), table, id).isEmpty());
    };
}

Reply membersOf(const MethodCall &call)
{
    const qint64 group = paramsOfBody(call).integer(QStringLiteral("PersonGroup_ID"));
    // The SELECT and the column list are matched by position, which is how m.Driver_ID is answered
    // as PersonID. The left join keeps a membership whose person is missing, with empty names; its
    // NULL last name sorts first in SQLite.
    return dataSetReply(
        call,
        tableFromSql(call.server.database(),
                     QStringLiteral("SELECT m.ID, m.Driver_ID, COALESCE(p.first_name, ''),"
                                    " COALESCE(p.last_name, ''), COALESCE(p.pesel, '')"
                                    " FROM person_group_x_driver AS m LEFT JOIN persons AS p ON p.id = m.Driver_ID"
                                    " WHERE m.PersonGroup_ID = ?1 ORDER BY p.last_name, p.first_name, m.ID"),
                     {group},
                     {{QStringLiteral("ID"), FieldKind::Integer},
                      {QStringLiteral("PersonID"), FieldKind::Integer},
                      {QStringLiteral("FirstName"), FieldKind::String, 100},
                      {QStringLiteral("LastName"), FieldKind::String, 100},
                      {QStringLiteral("PESEL"), FieldKind::String, 11}}));
}

} // namespace personGroupMethods

void registerPersonGroupMethods(MethodHost &server)
{
    using namespace personGroupMethods;
    // Before the methods are added, so none of them can run against missing tables.
    createGroupSchema(server.database());

    // Taken before the name is registered again, so GetObject must already exist. Handlers chain
    // this way: each answers its own classes and passes the rest on.
    const MethodHandler load = server.method("GET", QStringLiteral("GetObject"));
    server.addMethod("GET", QStringLiteral("GetObject"), [load](const MethodCall &call) {
        // "PersonGroups.TPersonGroup" here differs by one letter from "PersonGroup.TPersonGroup",
        // which PersonRecords.cpp answers from another table, driver_groups.
        const GroupTable *table = tableOfClass(call.args.value(0));
        if (!table)
            return load(call);
        if (!mayRead(call))
            return forbiddenReply();
        // An id that is missing or no number converts to 0 and normally finds no row, which gives
        // the empty answer and not an error.
        const std::optional<QJsonObject> object =
            readObject(call.server.database(), *table, call.args.value(1).trimmed().toLongLong());
        // The object travels as a text holding JSON, not as nested JSON; a client parses the
        // result a second time.
        return resultReply(object ? QString::fromUtf8(QJsonDocument(*object).toJson(QJsonDocument::Compact))
                                  : QString());
    });

    // One round for each table: the member name completes the method names, so PersonGroupType
    // gives SetPersonGroupType, DelPersonGroupType and CanDeletePersonGroupType. The lambdas copy
    // the pointer, and the statics behind it outlive them.
    for (const GroupTable *table : {&typeTable(), &groupTable()}) {
        const QString name = QLatin1String(table->member);
        const int tag = table->writeTag;
        const AccessRule writers = [tag](const MethodCall &call) { return callerHolds(call, tag); };
        server.addMethod(
            "POST", QStringLiteral("Set") + name, [table](const MethodCall &call) { return save(call, *table); },
            writers);
        server.addMethod(
            "POST", QStringLiteral("Del") + name, [table](const MethodCall &call) { return remove(call, *table); },
            writers);
        server.addMethod("POST", QStringLiteral("CanDelete") + name, canDeleteMethod(*table), readers());
    }
    // Count and page are built from the same definition, so a change of its columns or search
    // fields reaches both.
    server.addMethod("POST", QStringLiteral("PersonGroupTypeCount"), pagedListCountMethod(typesList), readers());
    server.addMethod("POST", QStringLiteral("PersonGroupCount"), pagedListCountMethod(groupsList), readers());
    server.addMethod("POST", QStringLiteral("GetPersonGroupTypePagination"), pagedListMethod(typesList), readers());
    server.addMethod("POST", QStringLiteral("GetPersonGroupPagination"), pagedListMethod(groupsList), readers());
    server.addMethod("POST", QStringLiteral("GeAllInGroup"), membersOf, readers());
}

} // namespace server
