#include "server/methods/Buses.h"

#include "server/base/ServerError.h"
#include "server/store/ObjectChecks.h"
#include "server/methods/FileTransfer.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"
#include "server/methods/SavedLists.h"
#include "server/store/ObjectJson.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace server {

namespace {

const QString BusClassPath = QStringLiteral("BasicBusses.TBasicBus");
const QString BusDocumentClassPath = QStringLiteral("BasicBusses.TBusDocument");
const QString BusServiceClassPath = QStringLiteral("BasicBusses.TBusService");
const QString BusRulesClassPath = QStringLiteral("BusTypeXBusDoc.TBusTypeXBusDocTypeMgr");
const QString BusFileClassPath = QStringLiteral("FileAttachmentClasses.TFileAttachment");
// The program's reference type of a vehicle document's files.
constexpr qint64 BusDocumentRefType = 5;
constexpr qint64 BusStockServiceType = 1;

// The places of the vehicle object's fields the tables keep in columns of their own.
enum BusInteger
{
    busRoadPointId = 0,
    busType = 5,
    busCompanyId = 6,
};
enum BusString
{
    busBusNumber = 1,
    busRegistrationNumber = 2,
    busVin = 4,
};
constexpr int BusIsDeleted = 2;

void createBusSchema(Database &db)
{
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS buses (id INTEGER PRIMARY KEY AUTOINCREMENT, company_id INTEGER NOT NULL DEFAULT 0,"
        " bus_type INTEGER NOT NULL DEFAULT 0, bus_number TEXT NOT NULL DEFAULT '',"
        " registration_number TEXT NOT NULL DEFAULT '', vin TEXT NOT NULL DEFAULT '',"
        " road_point_id INTEGER NOT NULL DEFAULT 0, is_deleted INTEGER NOT NULL DEFAULT 0,"
        " stock_from TEXT NOT NULL DEFAULT '', stock_to TEXT NOT NULL DEFAULT '',"
        " object_json TEXT NOT NULL DEFAULT '');"
        "CREATE INDEX IF NOT EXISTS buses_by_type ON buses (bus_type, bus_number);"
        "CREATE INDEX IF NOT EXISTS buses_by_company ON buses (company_id);"
        "CREATE TABLE IF NOT EXISTS bus_services (id INTEGER PRIMARY KEY AUTOINCREMENT, bus_id INTEGER NOT NULL,"
        " service_type_id INTEGER NOT NULL DEFAULT 0, object_json TEXT NOT NULL DEFAULT '');"
        "CREATE INDEX IF NOT EXISTS bus_services_by_bus ON bus_services (bus_id, id);"
        "CREATE TABLE IF NOT EXISTS bus_documents (id INTEGER PRIMARY KEY AUTOINCREMENT, bus_id INTEGER NOT NULL,"
        " action_type_id INTEGER NOT NULL DEFAULT 0, object_json TEXT NOT NULL DEFAULT '');"
        "CREATE INDEX IF NOT EXISTS bus_documents_by_bus ON bus_documents (bus_id, id);"
        "CREATE TABLE IF NOT EXISTS bus_type_rules (bus_type INTEGER NOT NULL, identifier INTEGER NOT NULL,"
        " PRIMARY KEY (bus_type, identifier));"));
}

[[noreturn]] void refuseBus(const QString &message)
{
    throw ServerError(400, "Bad Request", message);
}

QString busJsonText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

qint64 busIntegerAt(const QJsonObject &object, int index)
{
    return object.value(QLatin1String("fIntegerProperties")).toArray().at(index).toInteger();
}

QString busStringAt(const QJsonObject &object, int index)
{
    return object.value(QLatin1String("fStringProperties")).toArray().at(index).toString();
}

// A date of the object JSON (Unix ms) as the day the program meant, "" for an unset date.
QString busDayAt(const QJsonObject &object, int index)
{
    const QJsonValue value = object.value(QLatin1String("fDateTimeProperties")).toArray().at(index);
    if (!value.isDouble())
        return QString();
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(value.toInteger());
    // TDateTime 0 (1899-12-30) and everything before 1900 stand for "no date".
    if (moment.date().year() < 1900)
        return QString();
    return moment.date().toString(Qt::ISODate);
}

std::optional<QString> storedBusObject(Database &db, const char *table, qint64 id)
{
    const SqlResult rows =
        db.query(QStringLiteral("SELECT object_json FROM %1 WHERE id = ?1").arg(QLatin1String(table)), {id});
    if (rows.Rows.isEmpty())
        return std::nullopt;
    QJsonObject object = QJsonDocument::fromJson(toText(rows.Rows.first().value(0)).toUtf8()).object();
    object.insert(QStringLiteral("FId"), id);
    object.remove(QStringLiteral("FileAttachmentList"));
    return busJsonText(object);
}

QString busRulesObject(Database &db, qint64 type)
{
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM bus_type_rules WHERE bus_type = ?1"), {type})) == 0 &&
        (type < 1 || type > 8))
        return QString();
    ObjectArrays arrays;
    return busJsonText(objectJson(type, arrays));
}

bool isBusFile(Database &db, qint64 fileId)
{
    return toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM file_attachments WHERE rowid = ?1 AND ref_type = ?2"),
                             {fileId, qint64(AttachmentOwnerKind::BusDocument)})) > 0;
}

// The entry's stored row must belong to the vehicle saved.
void requireBusEntry(Database &db, const char *table, qint64 id, qint64 busId)
{
    if (id <= 0)
        return;
    const SqlValue owner =
        db.scalar(QStringLiteral("SELECT bus_id FROM %1 WHERE id = ?1").arg(QLatin1String(table)), {id});
    if (isNull(owner) || toInt64(owner) != busId)
        refuseBus(QStringLiteral("Zapis odwołuje się do wpisu %1, którego nie ma przy tym pojeździe.").arg(id));
}

void releaseBusDocumentFiles(Database &db, qint64 documentId)
{
    db.query(QStringLiteral("UPDATE file_attachments SET reference_id = 0, ref_type = 0"
                            " WHERE ref_type = ?1 AND reference_id = ?2"),
             {qint64(AttachmentOwnerKind::BusDocument), documentId});
}

// A document's files: one the caller sent and nobody holds yet, or one the document holds, is tied
// to it; one marked deleted is let go. Answers the files' ids in the order they came (0: let go).
QJsonArray writeBusDocumentFiles(MethodHost &server, qint64 callerId, const QJsonObject &document, qint64 documentId)
{
    Database &db = server.database();
    const qint64 kind = qint64(AttachmentOwnerKind::BusDocument);
    QJsonArray ids;
    for (const QJsonValue &value : document.value(QLatin1String("FileAttachmentList")).toArray()) {
        const QJsonObject attachment = value.toObject();
        const std::optional<QString> guid = canonicalGuid(attachment.value(QLatin1String("Guid")).toString());
        if (!guid) {
            ids.append(0);
            continue;
        }
        if (attachment.value(QLatin1String("Deleted")).toBool()) {
            db.query(QStringLiteral("UPDATE file_attachments SET reference_id = 0, ref_type = 0"
                                    " WHERE guid = ?1 AND ref_type = ?2 AND reference_id = ?3"),
                     {*guid, kind, documentId});
            ids.append(0);
            continue;
        }
        const SqlValue id = db.scalar(QStringLiteral("SELECT rowid FROM file_attachments WHERE guid = ?1 AND"
                                                     " ((ref_type = 0 AND uploader_id = ?2)"
                                                     " OR (ref_type = ?3 AND reference_id = ?4))"),
                                      {*guid, callerId, kind, documentId});
        if (isNull(id) || !tieAttachmentToOwner(server, *guid, AttachmentOwnerKind::BusDocument, documentId)) {
            ids.append(0);
            continue;
        }
        ids.append(toInt64(id));
    }
    return ids;
}

// A service or document row: removed when marked deleted (0), else stored under the vehicle.
qint64 writeBusEntry(Database &db, const char *table, const char *typeColumn, QJsonObject entry, qint64 busId)
{
    qint64 id = entry.value(QLatin1String("FId")).toInteger();
    requireBusEntry(db, table, id, busId);
    if (entry.value(QLatin1String("fToDelete")).toBool()) {
        if (id > 0)
            db.query(QStringLiteral("DELETE FROM %1 WHERE id = ?1").arg(QLatin1String(table)), {id});
        return 0;
    }
    entry.remove(QStringLiteral("FileAttachmentList"));
    QJsonArray integers = entry.value(QLatin1String("fIntegerProperties")).toArray();
    if (!integers.isEmpty())
        integers[0] = busId;
    entry.insert(QStringLiteral("fIntegerProperties"), integers);
    if (id <= 0)
        id = db.insert(QStringLiteral("INSERT INTO %1 (bus_id) VALUES (?1)").arg(QLatin1String(table)), {busId});
    entry.insert(QStringLiteral("FId"), id);
    db.query(QStringLiteral("UPDATE %1 SET %2 = ?2, object_json = ?3 WHERE id = ?1")
                 .arg(QLatin1String(table), QLatin1String(typeColumn)),
             {id, busIntegerAt(entry, 1), busJsonText(entry)});
    return id;
}

Reply setBus(const MethodCall &call)
{
    const QJsonDocument document = QJsonDocument::fromJson(call.body);
    if (!document.isObject() || !document.object().value(QLatin1String("Bus")).isObject())
        refuseBus(QStringLiteral("Niepoprawna treść zapisu pojazdu: brak pojazdu."));
    const QJsonObject body = document.object();
    QJsonObject bus = body.value(QLatin1String("Bus")).toObject();
    const QJsonArray documents = savedObjectList(body, "Documents", QStringLiteral("pojazdu"));
    const QJsonArray services = savedObjectList(body, "Services", QStringLiteral("pojazdu"));
    if (bus.value(QLatin1String("fIntegerProperties")).toArray().size() <= busCompanyId ||
        bus.value(QLatin1String("fStringProperties")).toArray().size() <= busVin)
        refuseBus(QStringLiteral("Niepoprawna treść zapisu pojazdu: to nie jest pojazd."));
    checkSavedObject(BusClassPath, bus);
    for (const auto &[list, classPath] :
         {std::pair{&documents, &BusDocumentClassPath}, std::pair{&services, &BusServiceClassPath}})
        for (const QJsonValue &entry : *list)
            checkSavedObject(*classPath, entry.toObject());

    MethodHost &server = call.server;
    Database &db = server.database();
    qint64 id = bus.value(QLatin1String("FId")).toInteger();
    // The vehicle and every list land together, or nothing does.
    Transaction together(db);
    if (id > 0)
        refuseUnknownId(!isNull(db.scalar(QStringLiteral("SELECT id FROM buses WHERE id = ?1"), {id})), id);
    else
        id = db.insert(QStringLiteral("INSERT INTO buses (company_id) VALUES (0)"));
    bus.insert(QStringLiteral("FId"), id);

    // The stock dates: the last stock service of the list that stays.
    QString stockFrom;
    QString stockTo;
    for (const QJsonValue &value : services) {
        const QJsonObject service = value.toObject();
        if (busIntegerAt(service, 1) == BusStockServiceType && !service.value(QLatin1String("fToDelete")).toBool()) {
            stockFrom = busDayAt(service, 0);
            stockTo = busDayAt(service, 1);
        }
    }
    db.query(QStringLiteral("UPDATE buses SET company_id = ?2, bus_type = ?3, bus_number = ?4,"
                            " registration_number = ?5, vin = ?6, road_point_id = ?7, is_deleted = ?8,"
                            " stock_from = ?9, stock_to = ?10, object_json = ?11 WHERE id = ?1"),
             {id, busIntegerAt(bus, busCompanyId), busIntegerAt(bus, busType), busStringAt(bus, busBusNumber).trimmed(),
              busStringAt(bus, busRegistrationNumber).trimmed(), busStringAt(bus, busVin).trimmed(),
              busIntegerAt(bus, busRoadPointId),
              qint64(bus.value(QLatin1String("fBooleanProperties")).toArray().at(BusIsDeleted).toBool() ? 1 : 0),
              stockFrom, stockTo, busJsonText(bus)});

    QJsonArray documentIds;
    QJsonArray fileIds;
    for (const QJsonValue &value : documents) {
        const QJsonObject entry = value.toObject();
        const qint64 sentId = entry.value(QLatin1String("FId")).toInteger();
        const qint64 documentId = writeBusEntry(db, "bus_documents", "action_type_id", entry, id);
        if (documentId == 0) {
            if (sentId > 0)
                releaseBusDocumentFiles(db, sentId);
            QJsonArray none;
            for (qsizetype i = 0; i < entry.value(QLatin1String("FileAttachmentList")).toArray().size(); ++i)
                none.append(0);
            fileIds.append(none);
        } else {
            fileIds.append(writeBusDocumentFiles(server, call.session.userId, entry, documentId));
        }
        documentIds.append(documentId);
    }
    QJsonArray serviceIds;
    for (const QJsonValue &value : services)
        serviceIds.append(writeBusEntry(db, "bus_services", "service_type_id", value.toObject(), id));
    together.commit();
    Reply reply;
    reply.body = QJsonDocument(QJsonObject{{QStringLiteral("result"),
                                            QJsonArray{id, QJsonObject{{QStringLiteral("Documents"), documentIds},
                                                                       {QStringLiteral("Files"), fileIds},
                                                                       {QStringLiteral("Services"), serviceIds}}}}})
                     .toJson(QJsonDocument::Compact);
    return reply;
}

bool deleteBus(MethodHost &server, qint64 id)
{
    Database &db = server.database();
    Transaction together(db);
    if (isNull(db.scalar(QStringLiteral("SELECT id FROM buses WHERE id = ?1"), {id})))
        return false;
    for (const qint64 documentId : idsOf(db, QStringLiteral("SELECT id FROM bus_documents WHERE bus_id = ?1"), {id}))
        releaseBusDocumentFiles(db, documentId);
    db.query(QStringLiteral("DELETE FROM bus_documents WHERE bus_id = ?1"), {id});
    db.query(QStringLiteral("DELETE FROM bus_services WHERE bus_id = ?1"), {id});
    db.query(QStringLiteral("DELETE FROM buses WHERE id = ?1"), {id});
    together.commit();
    return true;
}

// The records elsewhere that name the vehicle: rows of any other table with a "bus_id" column.
qint64 busHolders(Database &db, qint64 id)
{
    qint64 count = 0;
    for (const SqlRow &table :
         db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT IN"
                                 " ('buses', 'bus_services', 'bus_documents', 'bus_type_rules')"))
             .Rows) {
        const QString name = toText(table.value(0));
        bool hasColumn = false;
        for (const SqlRow &column : db.query(QStringLiteral("PRAGMA table_info(\"%1\")").arg(name)).Rows)
            hasColumn = hasColumn || toText(column.value(1)).compare(QLatin1String("bus_id"), Qt::CaseInsensitive) == 0;
        if (hasColumn)
            count +=
                toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE bus_id = ?1").arg(name), {id}));
    }
    return count;
}

// The day of a "yyyy-MM-dd[ HH:mm:ss]" parameter; "" when none.
QString busParamDay(const ParamList &params, const QString &name)
{
    const QString text = params.text(name).trimmed();
    const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
    return day.isValid() ? day.toString(Qt::ISODate) : QString();
}

void registerBusProcedures(MethodHost &server)
{
    ProcedureRegistry &procs = server.procedures();
    AccessTable &access = server.access();
    const ProcAccess companies = [](const ProcCall &call) { return callerHolds(call, CompaniesTag); };
    const auto add = [&](const QString &name, ProcHandler handler) {
        procs.add(name, std::move(handler), companies);
        access.listProcedure(name, Gate::ownRule());
    };
    add(QStringLiteral("MAT_BusDocument_GetAll"), [](const ProcCall &call) {
        return ProcResult(idsOf(call.db, QStringLiteral("SELECT id FROM bus_documents WHERE bus_id = ?1 ORDER BY id"),
                                {call.params.integer(QStringLiteral("Bus_ID"))}));
    });
    add(QStringLiteral("MAT_BusService_GetAll"), [](const ProcCall &call) {
        return ProcResult(idsOf(call.db, QStringLiteral("SELECT id FROM bus_services WHERE bus_id = ?1 ORDER BY id"),
                                {call.params.integer(QStringLiteral("Bus_ID"))}));
    });
    add(QStringLiteral("MAT_BusTypeXBusDocumentActionType_Get"), [](const ProcCall &call) {
        return ProcResult(idsOf(call.db,
                                QStringLiteral("SELECT identifier FROM bus_type_rules WHERE bus_type = ?1"
                                               " ORDER BY identifier"),
                                {call.params.integer(QStringLiteral("BusType"))}));
    });
    add(QStringLiteral("Mat_Bus_CanBusDelete"), [](const ProcCall &call) {
        return ProcResult(QString::number(busHolders(call.db, call.params.integer(QStringLiteral("BusId")))));
    });
    add(QStringLiteral("MAT_viewBusSelectAllOrderByBusNumber"), [](const ProcCall &call) -> ProcResult {
        return tableFromSql(
            call.db,
            QStringLiteral("SELECT id, bus_number, registration_number, vin, bus_type, company_id"
                           " FROM buses WHERE is_deleted = 0 AND (?1 <= 0 OR bus_type = ?1)"
                           " AND (?2 <= 0 OR company_id = ?2) ORDER BY bus_number, id"),
            {call.params.integer(QStringLiteral("Type")), call.params.integer(QStringLiteral("Company_ID"))},
            {{QStringLiteral("ID"), FieldKind::Integer},
             {QStringLiteral("BusNumber"), FieldKind::String, 10},
             {QStringLiteral("BusRegistrationNumber"), FieldKind::String, 10},
             {QStringLiteral("VIN"), FieldKind::String, 17},
             {QStringLiteral("BusType"), FieldKind::Integer},
             {QStringLiteral("Company_ID"), FieldKind::Integer}});
    });
    add(QStringLiteral("MAT_Bus_BusNumber_Unique"), [](const ProcCall &call) {
        const QString number = call.params.text(QStringLiteral("BusNumber")).trimmed();
        if (number.isEmpty())
            return ProcResult(QStringLiteral("0"));
        const QString from = busParamDay(call.params, QStringLiteral("Date"));
        const QString to = busParamDay(call.params, QStringLiteral("ValidTo"));
        // Two stock periods meet unless one ends before the other begins; no end is open.
        return ProcResult(QString::number(toInt64(call.db.scalar(
            QStringLiteral("SELECT COUNT(*) FROM buses WHERE bus_number = ?1 COLLATE NOCASE AND bus_type = ?2"
                           " AND id <> ?3 AND is_deleted = 0 AND (?5 = '' OR stock_from = '' OR stock_from <= ?5)"
                           " AND (stock_to = '' OR ?4 = '' OR stock_to >= ?4)"),
            {number, call.params.integer(QStringLiteral("Type")), call.params.integer(QStringLiteral("ID")), from,
             to}))));
    });
    const auto sameValue = [](const ProcCall &call, const char *column, const QString &param) {
        const QString value = call.params.text(param).trimmed();
        if (value.isEmpty())
            return ProcResult(QStringLiteral("0"));
        return ProcResult(QString::number(toInt64(call.db.scalar(
            QStringLiteral("SELECT COUNT(*) FROM buses WHERE %1 = ?1 COLLATE NOCASE AND bus_type = ?2 AND id <> ?3"
                           " AND is_deleted = 0")
                .arg(QLatin1String(column)),
            {value, call.params.integer(QStringLiteral("Type_id")), call.params.integer(QStringLiteral("BusId"))}))));
    };
    add(QStringLiteral("MAT_BusRegistrationNumberUniqe"),
        [sameValue](const ProcCall &call) { return sameValue(call, "registration_number", QStringLiteral("RegNr")); });
    add(QStringLiteral("MAT_BusVINUniqe"),
        [sameValue](const ProcCall &call) { return sameValue(call, "vin", QStringLiteral("VIN")); });
    add(QStringLiteral("ADMIN_CompanyDocument_GetAllByType"), [](const ProcCall &call) -> ProcResult {
        // The documents' dates are kept in their object JSON as the program writes them: Unix ms of
        // the local date and time (0 for none), read back in local time as the company list does.
        const auto date = [](int aIndex) {
            return QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', NULLIF(json_extract(object_json,"
                                  " '$.fDateTimeProperties[%1]'), 0) / 1000.0, 'unixepoch', 'localtime')")
                .arg(aIndex);
        };
        return tableFromSql(call.db,
                            QStringLiteral("SELECT %1, %2, description FROM company_documents WHERE company_id = ?1"
                                           " AND document_type_id = ?2 ORDER BY id")
                                .arg(date(0), date(1)),
                            {call.params.integer(QStringLiteral("Company_ID")),
                             call.params.integer(QStringLiteral("CompanyDocumentType_ID"))},
                            {{QStringLiteral("Date"), FieldKind::DateTime},
                             {QStringLiteral("ValidTo"), FieldKind::DateTime},
                             {QStringLiteral("Description"), FieldKind::String, 500}});
    });

    // The files of vehicle documents (reference type 5) for the holders of "Firmy"; the others as
    // before.
    const ProcHandler fileIds = procs.handler(QStringLiteral("LPC_FileAttachmentGetAll"));
    const ProcAccess fileAccess = procs.accessRule(QStringLiteral("LPC_FileAttachmentGetAll"));
    const auto busRef = [](const ProcCall &call) {
        return call.params.integer(QStringLiteral("RefType")) == BusDocumentRefType;
    };
    procs.add(
        QStringLiteral("LPC_FileAttachmentGetAll"),
        [fileIds, busRef](const ProcCall &call) -> ProcResult {
            if (!busRef(call))
                return fileIds ? fileIds(call) : ProcResult(QList<qint64>());
            return idsOf(
                call.db,
                QStringLiteral("SELECT rowid FROM file_attachments WHERE reference_id = ?1 AND ref_type = ?2"
                               " ORDER BY rowid"),
                {call.params.integer(QStringLiteral("Reference_Id")), qint64(AttachmentOwnerKind::BusDocument)});
        },
        [busRef, fileAccess](const ProcCall &call) {
            if (busRef(call))
                return callerHolds(call, CompaniesTag);
            // Other reference types keep the rule the procedure had.
            return !fileAccess || fileAccess(call);
        });
}

} // namespace

void registerBusMethods(MethodHost &server)
{
    Database &db = server.database();
    if (server.procedures().handler(QStringLiteral("MAT_BusDocument_GetAll")))
        return;
    createBusSchema(db);
    registerBusProcedures(server);
    AccessTable &access = server.access();
    const Gate companies = Gate::privilege(CompaniesTag);
    for (const QString &classPath : {BusClassPath, BusDocumentClassPath, BusServiceClassPath})
        access.listClass(classPath, ClassGates{companies, Gate(), classPath == BusClassPath ? companies : Gate()});
    access.listClass(BusRulesClassPath, ClassGates{companies, Gate(), Gate()});
    access.listMethod("POST", QStringLiteral("SetBus"), companies);
    access.listMethod("POST", QStringLiteral("BusCount"), companies);

    const MethodHandler getObject = server.method("GET", QStringLiteral("GetObject"));
    server.addMethod("GET", QStringLiteral("GetObject"), [getObject](const MethodCall &call) {
        Database &data = call.server.database();
        const qint64 id = call.args.value(1).trimmed().toLongLong();
        const auto answer = [](const std::optional<QString> &text) { return resultReply(text.value_or(QString())); };
        if (isClassCall(call, BusClassPath))
            return answer(storedBusObject(data, "buses", id));
        if (isClassCall(call, BusDocumentClassPath))
            return answer(storedBusObject(data, "bus_documents", id));
        if (isClassCall(call, BusServiceClassPath))
            return answer(storedBusObject(data, "bus_services", id));
        if (isClassCall(call, BusRulesClassPath))
            return resultReply(busRulesObject(data, id));
        if (isClassCall(call, BusFileClassPath) && isBusFile(data, id)) {
            const std::optional<QJsonObject> file =
                attachmentObject(data, id, AttachmentOwnerKind::BusDocument, BusDocumentRefType);
            return resultReply(file ? busJsonText(*file) : QString());
        }
        if (!getObject)
            return resultReply(QString());
        return getObject(call);
    });
    // A stored file is read by those who keep its owner: the files of vehicle and company records
    // by the holders of "Firmy", every other one by the holders of "Mieszkańcy". The class's gate
    // leaves the choice to this rule.
    access.listClass(BusFileClassPath, ClassGates{Gate::ownRule(), Gate(), Gate()});
    const AccessRule readAccess = server.methodAccess("GET", QStringLiteral("GetObject"));
    server.setMethodAccess("GET", QStringLiteral("GetObject"), [readAccess](const MethodCall &call) {
        if (isClassCall(call, BusFileClassPath)) {
            const SqlValue refType =
                call.server.database().scalar(QStringLiteral("SELECT ref_type FROM file_attachments WHERE rowid = ?1"),
                                              {call.args.value(1).trimmed().toLongLong()});
            const qint64 kind = isNull(refType) ? 0 : toInt64(refType);
            if (kind == qint64(AttachmentOwnerKind::BusDocument) ||
                kind == qint64(AttachmentOwnerKind::CompanyDocument) ||
                kind == qint64(AttachmentOwnerKind::CompanyWarning))
                return callerHolds(call, CompaniesTag);
            return callerHolds(call, ResidentsTag) && (!readAccess || readAccess(call));
        }
        return !readAccess || readAccess(call);
    });

    const MethodHandler delObject = server.method("GET", QStringLiteral("DelObject"));
    server.addMethod("GET", QStringLiteral("DelObject"), [delObject](const MethodCall &call) {
        if (!isClassCall(call, BusClassPath))
            return delObject ? delObject(call) : resultReply(false);
        return resultReply(deleteBus(call.server, call.args.value(1).trimmed().toLongLong()));
    });

    server.addMethod("POST", QStringLiteral("SetBus"), setBus);
    server.addMethod("POST", QStringLiteral("BusCount"), [](const MethodCall &call) {
        QStringList texts;
        for (const QJsonValue &item : call.bodyObject().value(QLatin1String("params")).toArray())
            texts.append(item.toString());
        const ParamList params = parseParamArray(texts);
        const QString search = params.text(QStringLiteral("search")).trimmed();
        const QString like = QLatin1Char('%') + search + QLatin1Char('%');
        return resultReply(toInt64(call.server.database().scalar(
            QStringLiteral("SELECT COUNT(*) FROM buses WHERE is_deleted = 0 AND (?1 <= 0 OR bus_type = ?1)"
                           " AND (?2 <= 0 OR company_id = ?2) AND (?3 = '' OR bus_number LIKE ?4"
                           " OR registration_number LIKE ?4 OR vin LIKE ?4)"),
            {params.integer(QStringLiteral("Type")), params.integer(QStringLiteral("Company_ID")), search, like})));
    });
}

} // namespace server
