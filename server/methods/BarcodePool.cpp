/*
 * Keeps the pool of card barcodes and hands out free ones. A code is free while its used flag is
 * 0, and storeCode derives that flag from the assignment id, so the two columns agree on each
 * save. SetEmCardXPassangerCode parses the posted object, checks it and stores it under one lock,
 * while GetObject is wrapped so that pool codes come from card_barcodes and other classes go to
 * the handler registered earlier. Parsing and answering share one array layout: barcode and print
 * text as strings, the assignment id as the integer.
 */
#include "server/methods/FareReductions.h"

#include "server/base/ServerError.h"
#include "server/methods/CardAssignmentBarcodes.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"
#include "server/store/FareReductionSchema.h"
#include "server/store/ObjectJson.h"
#include "server/store/PersonSchema.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace server {

namespace {

// Kept in lower case because isCodeClass lowers the caller's text before comparing.
const QString CodeClass = QStringLiteral("emcardxpassangercode.temcardxpassangercode");

[[noreturn]] void refusePoolCode(const QString &message)
{
    throw ServerError(400, "Bad Request", message);
}

bool isCodeClass(const MethodCall &call)
{
    return !call.args.isEmpty() && call.args.first().toLower() == CodeClass;
}

// Only reads: the code with the lowest id is answered but not reserved, so repeated calls give the
// same one until it is saved with an assignment. An empty pool gives a table without rows.
ProcResult takeOne(const ProcCall &call)
{
    return tableFromSql(call.db,
                        QStringLiteral("SELECT id, barcode, print_desc, em_card_x_passanger_id FROM card_barcodes"
                                       " WHERE used = 0 ORDER BY id LIMIT 1"),
                        {},
                        {{QStringLiteral("ID"), FieldKind::Integer},
                         {QStringLiteral("Barcode"), FieldKind::String, 50},
                         {QStringLiteral("PrintDesc"), FieldKind::String, 100},
                         {QStringLiteral("EmCardXPassanger_ID"), FieldKind::Integer}});
}

// The free codes less those promised to assignments that wait for one (waitsForBarcode).
ProcResult freeCount(const ProcCall &call)
{
    const qint64 free = toInt64(call.db.scalar(QStringLiteral("SELECT COUNT(*) FROM card_barcodes WHERE used = 0")));
    // The condition built by waitsForBarcode refers to the alias a and to parameter 1, which is
    // bound to the marker.
    const qint64 waiting =
        toInt64(call.db.scalar(QStringLiteral("SELECT COUNT(*) FROM em_card_x_passanger AS a WHERE %1")
                                   .arg(waitsForBarcode(QStringLiteral("a"), 1)),
                               {AutoBarcodeMarker}));
    // With 5 free codes and 7 waiting assignments the difference is -2, which is answered as 0.
    return qMax<qint64>(0, free - waiting);
}

std::optional<QString> codeObject(Database &db, qint64 id)
{
    const SqlResult rows = db.query(QStringLiteral("SELECT barcode, print_desc, em_card_x_passanger_id, created,"
                                                   " modified FROM card_barcodes WHERE id = ?1"),
                                    {id});
    if (rows.Rows.isEmpty())
        return std::nullopt;
    const SqlRow &row = rows.Rows.first();
    ObjectArrays arrays;
    // These positions must match the ones codeFromObject reads, or a client that loads a code and
    // saves it back would swap its fields.
    arrays.stringProperties = {toText(row.value(0)), toText(row.value(1))};
    arrays.stringLengths = {0, 0};
    arrays.integerProperties = {toInt64(row.value(2))};
    return QString::fromUtf8(QJsonDocument(objectJson(id, arrays, toInt64(row.value(3)), toInt64(row.value(4))))
                                 .toJson(QJsonDocument::Compact));
}

struct PoolCode
{
    qint64 id = 0;
    QString barcode;
    QString printDesc;
    // 0 means the code is free; storeCode sets used to 1 for an id above 0.
    qint64 assignmentId = 0;
};

// Checks only the shape of the object; what the values mean is left to checkCode. A missing FId
// reads as 0, which makes it a new code.
PoolCode codeFromObject(const QJsonObject &object)
{
    const QJsonArray strings = object.value(QLatin1String("fStringProperties")).toArray();
    const QJsonArray integers = object.value(QLatin1String("fIntegerProperties")).toArray();
    if (strings.size() < 2 || integers.isEmpty())
        refusePoolCode(QStringLiteral("SetEmCardXPassangerCode: to nie jest kod kreskowy z puli."));
    // The barcode is trimmed here, before the checks for emptiness, the marker and duplicates, so
    // " 123 " counts as the same code as "123". The print text keeps its spaces.
    return {object.value(QLatin1String("FId")).toInteger(), strings.at(0).toString().trimmed(),
            strings.at(1).toString(), integers.at(0).toInteger()};
}

// Returns quietly when the code may be stored and throws otherwise. The caller must hold the
// database lock until the code is stored, or another call could take the barcode or the assignment
// in between.
void checkCode(Database &db, const PoolCode &code)
{
    if (code.barcode.isEmpty())
        refusePoolCode(QStringLiteral("Kod kreskowy nie może być pusty."));
    // The marker stands in an assignment for a barcode still to come, so a pool code with that
    // text could not be told from a waiting assignment.
    if (code.barcode == AutoBarcodeMarker)
        refusePoolCode(QStringLiteral("Znak \"-\" oznacza kod kreskowy nadawany z puli i nie może być kodem w puli."));
    if (code.id > 0)
        refuseUnknownId(!isNull(db.scalar(QStringLiteral("SELECT 1 FROM card_barcodes WHERE id = ?1"), {code.id})),
                        code.id);
    // Leaves out the code's own row, so saving code 7 again with its barcode unchanged is no
    // duplicate; for a new code the id is 0 and the whole pool is compared.
    if (!isNull(db.scalar(QStringLiteral("SELECT 1 FROM card_barcodes WHERE barcode = ?1 AND id <> ?2"),
                          {code.barcode, code.id})))
        refusePoolCode(QStringLiteral("Kod kreskowy %1 jest już w puli.").arg(code.barcode));
    if (code.assignmentId < 0)
        refusePoolCode(QStringLiteral("Błędny identyfikator przypisania karty: %1.").arg(code.assignmentId));
    // A free code has no assignment to look up, and many codes may share the 0, so the tests below
    // must not see it.
    if (code.assignmentId == 0)
        return;
    if (isNull(db.scalar(QStringLiteral("SELECT 1 FROM em_card_x_passanger WHERE ID = ?1"), {code.assignmentId})))
        refusePoolCode(QStringLiteral("Nie ma przypisania karty o identyfikatorze %1.").arg(code.assignmentId));
    // An assignment holds at most one pool code; again the code's own row does not count.
    if (!isNull(db.scalar(QStringLiteral("SELECT 1 FROM card_barcodes WHERE em_card_x_passanger_id = ?1 AND id <> ?2"),
                          {code.assignmentId, code.id})))
        refusePoolCode(QStringLiteral("Przypisanie karty %1 ma już kod kreskowy z puli.").arg(code.assignmentId));
}

qint64 storeCode(Database &db, const PoolCode &code, qint64 nowMs)
{
    // Saving with assignment 12 takes the code out of the pool, and saving it later with 0 puts it
    // back.
    const qint64 used = code.assignmentId > 0 ? 1 : 0;
    if (code.id > 0) {
        db.query(QStringLiteral("UPDATE card_barcodes SET barcode = ?2, print_desc = ?3, em_card_x_passanger_id = ?4,"
                                " used = ?5, modified = ?6 WHERE id = ?1"),
                 {code.id, code.barcode, code.printDesc, code.assignmentId, used, nowMs});
        return code.id;
    }
    // A new row gets the same time as created and modified; the update above leaves created alone.
    return db.insert(
        QStringLiteral("INSERT INTO card_barcodes (barcode, print_desc, em_card_x_passanger_id, used, created,"
                       " modified) VALUES (?1, ?2, ?3, ?4, ?5, ?5)"),
        {code.barcode, code.printDesc, code.assignmentId, used, nowMs});
}

Reply setCode(const MethodCall &call)
{
    const PoolCode code = codeFromObject(call.bodyObject());
    Database &db = call.server.database();
    // Taken before the checks and kept through the write, so that what checkCode found still holds
    // when storeCode runs.
    const std::lock_guard together(db.lock());
    checkCode(db, code);
    return resultReply(storeCode(db, code, call.server.nowMs()));
}

bool mayAssignCards(const ProcCall &call)
{
    return callerHolds(call, ResidentsTag);
}

} // namespace

void registerBarcodePoolMethods(MethodHost &server)
{
    createPersonSchema(server.database());
    createFareReductionSchema(server.database());
    server.procedures().add(QStringLiteral("SLS_EmCardXPassangerCode_FunctionGetFreeCount"), freeCount);
    server.procedures().add(QStringLiteral("SLS_EmCardXPassangerCode_GETONE"), takeOne, mayAssignCards);
    server.addMethod("POST", QStringLiteral("SetEmCardXPassangerCode"), setCode);
    // Must be fetched before GetObject is added again below; afterwards the name would lead to the
    // wrapper itself.
    const MethodHandler getObject = server.method("GET", QStringLiteral("GetObject"));
    server.addMethod("GET", QStringLiteral("GetObject"), [getObject](const MethodCall &call) {
        // Calls without an id, or for another class, go on unchanged to the earlier handler.
        if (call.args.size() < 2 || !isCodeClass(call))
            return getObject(call);
        bool ok = false;
        const qint64 id = call.args.at(1).toLongLong(&ok);
        if (!ok)
            refusePoolCode(QStringLiteral("GetObject: '%1' nie jest liczbą całkowitą.").arg(call.args.at(1)));
        // An id that is not in the pool answers an empty string, not an error.
        return resultReply(codeObject(call.server.database(), id).value_or(QString()));
    });
    server.objects().registerClass(QStringLiteral("EmCardXPassangerCode.TEmCardXPassangerCode"));
}

qint64 putPoolBarcode(MethodHost &server, const QString &barcode, const QString &printDesc, qint64 assignmentId)
{
    Database &db = server.database();
    const std::lock_guard together(db.lock());
    // Id 0 makes storeCode insert a new code. checkCode does not run here, so the caller vouches
    // for the barcode and the assignment.
    return storeCode(db, {0, barcode, printDesc, assignmentId}, server.nowMs());
}

} // namespace server
