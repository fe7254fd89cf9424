/*
 * Keeps the codes configured for each person type and reads and saves a person's attribute flags,
 * all as plain SQL over the server's database. Registration creates the codes table, puts a
 * handler for one class in front of the existing GetObject handler, which must therefore be
 * registered first, and adds three stored procedures. The object of a type carries just the number
 * of its codes; the codes themselves come from the first procedure, and both read them through
 * codesOf. The tables driver_attributes and persons are used here but not created here, so they
 * must exist before the attribute procedures run.
 */
#include "server/methods/PersonTypeConfig.h"

#include "server/base/ServerError.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentView.h"
#include "server/store/ObjectJson.h"
#include "server/store/ResultTable.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace server {

namespace {

const QString ConfigurationClass = QStringLiteral("DriverTypeXDriverDoc.TDriverTypeXDriverDocTypeMgr");
constexpr qint64 HighestPersonType = 0x7F;

// SQLite numbers a new row above the highest ID in the table, so ordering by ID gives back the
// order in which putPersonTypeCodes inserted the codes. Duplicates are kept, and a type without
// rows gives an empty list.
QList<qint64> codesOf(Database &db, qint64 personType)
{
    QList<qint64> codes;
    for (const SqlRow &row :
         db.query(QStringLiteral("SELECT DriverDocumentActionType_ID FROM driver_type_x_document_action_type"
                                 " WHERE DriverType_ID = ?1 ORDER BY ID"),
                  {personType})
             .Rows)
        codes.append(toInt64(row.value(0)));
    return codes;
}

std::optional<QString> configurationObject(Database &db, qint64 personType)
{
    // Both ends belong to the range: 0 and 127 get an object, -1 and 128 get none.
    if (personType < 0 || personType > HighestPersonType)
        return std::nullopt;
    ObjectArrays arrays;
    // A type in range without codes still has an object, with 0 here; one with three codes has 3.
    arrays.integerProperties = {static_cast<qint64>(codesOf(db, personType).size())};
    return QString::fromUtf8(QJsonDocument(objectJson(personType, arrays)).toJson(QJsonDocument::Compact));
}

bool holdsResidents(const ProcCall &call)
{
    return callerHolds(call, ResidentsTag);
}

// The column text and the type list grow in the same loop and must stay in step, since the types
// describe the selected columns by position. Driver_ID is selected twice because it serves as both
// ID and Driver_ID: the text starts "Driver_ID, Driver_ID, Attr1".
ResultTable attributesOf(const ProcCall &call)
{
    QString columns = QStringLiteral("Driver_ID, Driver_ID");
    QList<ResultColumn> types{{QStringLiteral("ID"), FieldKind::Integer},
                              {QStringLiteral("Driver_ID"), FieldKind::Integer}};
    for (int i = 1; i <= PersonAttributeCount; ++i) {
        columns += QStringLiteral(", Attr%1").arg(i);
        types.append({QStringLiteral("Attr%1").arg(i), FieldKind::Boolean});
    }
    return tableFromSql(call.db, QStringLiteral("SELECT %1 FROM driver_attributes WHERE Driver_ID = ?1").arg(columns),
                        {call.params.integer(QStringLiteral("driver_id"))}, types);
}

[[noreturn]] void refuse(const QString &message)
{
    throw ServerError(400, "Bad Request", message);
}

// Checks the person and every attribute before the single statement that writes, so a refusal
// halfway through the attributes leaves the stored row as it was.
ProcResult saveAttributes(const ProcCall &call)
{
    bool ok = false;
    // Blanks around the number are accepted; an empty or non-numeric text clears ok, and the
    // person is then not looked up at all.
    const qint64 driverId = call.params.text(QStringLiteral("driver_id")).trimmed().toLongLong(&ok);
    if (!ok || isNull(call.db.scalar(QStringLiteral("SELECT 1 FROM persons WHERE id = ?1"), {driverId})))
        refuse(QStringLiteral("PLAN_DriverAttributes_SAVE: no person %1")
                   .arg(call.params.text(QStringLiteral("driver_id"))));
    // The person's id takes ?1, so attribute i is bound to ?(i + 1): Attr1 to ?2, Attr2 to ?3.
    QList<SqlValue> values{driverId};
    QStringList names;
    QStringList updates;
    for (int i = 1; i <= PersonAttributeCount; ++i) {
        const QString value = call.params.text(QStringLiteral("attr%1").arg(i)).trimmed();
        if (value != QLatin1String("0") && value != QLatin1String("1"))
            refuse(QStringLiteral("PLAN_DriverAttributes_SAVE: @attr%1 must be 0 or 1").arg(i));
        values.append(value.toLongLong());
        names.append(QStringLiteral("Attr%1").arg(i));
        updates.append(QStringLiteral("Attr%1 = excluded.Attr%1").arg(i));
    }
    QStringList placeholders;
    // One placeholder more than there are attributes, for the Driver_ID in front.
    for (int i = 1; i <= PersonAttributeCount + 1; ++i)
        placeholders.append(QStringLiteral("?%1").arg(i));
    // Here excluded is SQLite's name for the row that could not be inserted, so an existing row
    // takes the new values. The conflict clause needs Driver_ID to be unique in the table.
    call.db.query(QStringLiteral("INSERT INTO driver_attributes (Driver_ID, %1) VALUES (%2)"
                                 " ON CONFLICT (Driver_ID) DO UPDATE SET %3")
                      .arg(names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")),
                           updates.join(QStringLiteral(", "))),
                  values);
    return driverId;
}

} // namespace

// The index holds the type first and ID second, so codesOf finds its rows already in order.
void createPersonTypeConfigSchema(Database &db)
{
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS driver_type_x_document_action_type ("
                           " ID INTEGER PRIMARY KEY, DriverType_ID INTEGER NOT NULL,"
                           " DriverDocumentActionType_ID INTEGER NOT NULL);"
                           "CREATE INDEX IF NOT EXISTS driver_type_x_document_action_type_by_type"
                           " ON driver_type_x_document_action_type (DriverType_ID, ID);"));
}

// An empty list leaves the type without codes.
void putPersonTypeCodes(Database &db, int personType, const QList<int> &aCodes)
{
    db.query(QStringLiteral("DELETE FROM driver_type_x_document_action_type WHERE DriverType_ID = ?1"), {personType});
    for (const int code : aCodes)
        db.query(QStringLiteral("INSERT INTO driver_type_x_document_action_type (DriverType_ID,"
                                " DriverDocumentActionType_ID) VALUES (?1, ?2)"),
                 {personType, code});
}

void registerPersonTypeConfig(MethodHost &server)
{
    // The first procedure's name marks the whole registration as done; a second run would wrap
    // GetObject around its own wrapper.
    if (server.procedures().handler(QStringLiteral("PLAN_DriverTypeXDriverDocumentActionType_Get")))
        return;
    createPersonTypeConfigSchema(server.database());
    server.objects().registerClass(ConfigurationClass);
    const MethodHandler load = server.method("GET", QStringLiteral("GetObject"));
    server.addMethod("GET", QStringLiteral("GetObject"), [load](const MethodCall &call) {
        if (call.args.value(0).compare(ConfigurationClass, Qt::CaseInsensitive) != 0)
            return load(call);
        bool ok = false;
        const qint64 personType = call.args.value(1).trimmed().toLongLong(&ok);
        // A text that is no number converts to 0, which is a valid person type, so ok decides
        // whether there is an object.
        const std::optional<QString> object =
            ok ? configurationObject(call.server.database(), personType) : std::nullopt;
        return resultReply(object.value_or(QString()));
    });
    ProcedureRegistry &procedures = server.procedures();
    procedures.add(QStringLiteral("PLAN_DriverTypeXDriverDocumentActionType_Get"), [](const ProcCall &call) {
        return ProcResult(codesOf(call.db, call.params.integer(QStringLiteral("DriverType_ID"))));
    });
    procedures.add(
        QStringLiteral("PLAN_DriverAttributes_GET"),
        [](const ProcCall &call) { return ProcResult(attributesOf(call)); }, holdsResidents);
    procedures.add(QStringLiteral("PLAN_DriverAttributes_SAVE"), saveAttributes, holdsResidents);
}

} // namespace server
