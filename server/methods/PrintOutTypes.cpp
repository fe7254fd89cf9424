/*
 * Stores print-out types and serves them as object JSON, each a table row whose three file columns
 * hold the rowid of a row in file_attachments, or 0 for no file. Reading spreads the row over
 * typed arrays and adds one attachment object per file; saving reads the same array positions
 * back, so the two must change together. A file arrives as the GUID of an attachment already
 * uploaded and is tied to the type before its rowid is written. Registration answers GetObject for
 * this class and passes other classes to the handler that was there before. Types can also be put
 * directly, with the bytes of their files.
 */
#include "server/methods/PrintOutTypes.h"

#include "server/base/ServerError.h"
#include "server/methods/FileTransfer.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"
#include "server/store/ObjectJson.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace server {

namespace {

const QString PrintOutTypeClass =
    QStringLiteral("ApplicationPrintOutTypeClassesAttachment.TApplicationPrintOutTypeAttachment");
// The reference type the program gives a print-out type's files.
constexpr qint64 PrintOutTypeRefType = 7;

// The JSON keys and the table columns are paired by index, and the same order is used by the file
// columns readPrintOutType selects and by the list of files in putPrintOutType. Index 1, for
// example, is "LayoutMasterAttachment", LayoutMasterFile and selected column 6.
constexpr const char *PrintOutTypeFileKeys[] = {"LayoutAttachment", "LayoutMasterAttachment", "PictureAttachment"};
constexpr const char *PrintOutTypeFileColumns[] = {"LayoutFile", "LayoutMasterFile", "PictureFile"};

void createPrintOutTypeTable(Database &db)
{
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS application_print_out_types ("
                           "ID INTEGER PRIMARY KEY, Name TEXT NOT NULL DEFAULT '', Description TEXT NOT NULL "
                           "DEFAULT '', Type INTEGER NOT NULL DEFAULT 0, PrintLayout TEXT NOT NULL DEFAULT '', "
                           "Visible INTEGER NOT NULL DEFAULT 1, LayoutFile INTEGER NOT NULL DEFAULT 0, "
                           "LayoutMasterFile INTEGER NOT NULL DEFAULT 0, PictureFile INTEGER NOT NULL DEFAULT 0, "
                           "CREATED INTEGER NOT NULL DEFAULT 0, MODIFIED INTEGER NOT NULL DEFAULT 0)"));
}

bool mayReadPrintOutTypes(const MethodCall &call)
{
    return callerHolds(call, ResidentsTag) || callerHolds(call, ParametersTag);
}

// Fills a file's key when its column is 0 or attachmentObject finds nothing, so all three keys of
// a type hold an object.
QJsonObject noFile()
{
    return QJsonObject{{QStringLiteral("Name"), QString()},
                       {QStringLiteral("Guid"), QString()},
                       {QStringLiteral("Subdir"), QString()},
                       {QStringLiteral("DocumentNumber"), QString()},
                       {QStringLiteral("ID"), 0},
                       {QStringLiteral("ApplicationXPrint_ID"), 0},
                       {QStringLiteral("RefType"), PrintOutTypeRefType},
                       {QStringLiteral("Changed"), false},
                       {QStringLiteral("Deleted"), false}};
}

std::optional<QJsonObject> readPrintOutType(Database &db, qint64 id)
{
    const SqlResult rows =
        db.query(QStringLiteral("SELECT Name, Description, Type, PrintLayout, Visible, LayoutFile, LayoutMasterFile, "
                                "PictureFile, CREATED, MODIFIED FROM application_print_out_types WHERE ID = ?1"),
                 {id});
    if (rows.Rows.isEmpty())
        return std::nullopt;
    const SqlRow &row = rows.Rows.first();
    ObjectArrays arrays;
    // The positions within these arrays are what setPrintOutType reads: strings 0, 1 and 2 are
    // Name, Description and PrintLayout, though PrintLayout is selected column 3. The lengths 100,
    // 500 and 255 are the ones a save cuts the texts to.
    arrays.integerProperties = {toInt64(row.value(2))};
    arrays.booleanProperties = {toInt64(row.value(4)) != 0};
    arrays.stringProperties = {toText(row.value(0)), toText(row.value(1)), toText(row.value(3))};
    arrays.stringLengths = {100, 500, 255};
    QJsonObject object = objectJson(id, arrays, toInt64(row.value(8)), toInt64(row.value(9)));
    object.insert(QStringLiteral("FWizardAsWindow"), false);
    for (int i = 0; i < 3; ++i) {
        // The file columns are selected fifth to seventh, counting from 0, so i = 2 reads
        // PictureFile from column 7.
        const qint64 file = toInt64(row.value(5 + i));
        const std::optional<QJsonObject> attachment =
            file > 0 ? attachmentObject(db, file, AttachmentOwnerKind::PrintOutType, PrintOutTypeRefType)
                     : std::nullopt;
        object.insert(QLatin1String(PrintOutTypeFileKeys[i]), attachment.value_or(noFile()));
    }
    return object;
}

// A missing array or an index past its end gives an empty text, since Qt answers an undefined
// value for both.
QString typedText(const QJsonObject &object, const char *array, int index)
{
    return object.value(QLatin1String(array)).toArray().at(index).toString();
}

// The file a save names, as the type's: the caller's own untied upload or the type's own file;
// 0 when the GUID names neither (the type keeps what it had).
qint64 takeFile(MethodHost &server, qint64 callerId, qint64 typeId, const QJsonValue &attachment)
{
    const std::optional<QString> guid = canonicalGuid(attachment.toObject().value(QLatin1String("Guid")).toString());
    if (!guid)
        return 0;
    Database &db = server.database();
    const qint64 kind = qint64(AttachmentOwnerKind::PrintOutType);
    // Another user's untied upload, or a file tied to a different type, matches neither branch, so
    // knowing its GUID is not enough to take it.
    const SqlValue id = db.scalar(QStringLiteral("SELECT rowid FROM file_attachments WHERE guid = ?1 AND"
                                                 " ((ref_type = 0 AND uploader_id = ?2)"
                                                 " OR (ref_type = ?3 AND reference_id = ?4))"),
                                  {*guid, callerId, kind, typeId});
    // The tie is tried only for a row the query accepted, and a failed tie also answers 0, so a
    // type's column is not pointed at a file that is not tied to it.
    if (isNull(id) || !tieAttachmentToOwner(server, *guid, AttachmentOwnerKind::PrintOutType, typeId))
        return 0;
    return toInt64(id);
}

// Creates a type when the id is 0 and changes it otherwise. A new type first gets a row with its
// name and creation time; from there both cases share one update and the handling of the files.
Reply setPrintOutType(const MethodCall &call)
{
    const QJsonObject body = call.bodyObject();
    Database &db = call.server.database();
    // A missing or negative FId, such as -1, counts as 0 and so asks for a new type.
    qint64 id = body.value(QLatin1String("FId")).toInteger();
    if (id < 0)
        id = 0;
    if (id > 0)
        refuseUnknownId(
            !isNull(db.scalar(QStringLiteral("SELECT 1 FROM application_print_out_types WHERE ID = ?1"), {id})), id);
    // The name is cut before it is tested, so 100 blanks followed by letters is refused as empty.
    // Trimming serves the test alone: the stored name keeps its outer blanks.
    const QString name = typedText(body, "fStringProperties", 0).left(100);
    if (name.trimmed().isEmpty())
        throw ServerError(400, "Bad Request", QStringLiteral("Typ wydruku musi mieć nazwę."));
    const qint64 now = call.server.nowMs();
    // The new row, its fields and its files are committed as one, so a type is not left with a
    // name and nothing else.
    Transaction together(db);
    if (id == 0) {
        db.query(QStringLiteral("INSERT INTO application_print_out_types (Name, CREATED) VALUES (?1, ?2)"),
                 {name, now});
        // Read straight after the insert, before another insert can change it; the update and
        // takeFile both need the id of the new type.
        id = db.lastInsertId();
    }
    // CREATED is left alone and MODIFIED moves on every save. A body without the integer stores
    // Type 0, and one without the Boolean stores the type as not visible, although the column's
    // own default is 1.
    db.query(QStringLiteral("UPDATE application_print_out_types SET Name = ?2, Description = ?3, Type = ?4, "
                            "PrintLayout = ?5, Visible = ?6, MODIFIED = ?7 WHERE ID = ?1"),
             {id, name, typedText(body, "fStringProperties", 1).left(500),
              body.value(QLatin1String("fIntegerProperties")).toArray().at(0).toInteger(),
              typedText(body, "fStringProperties", 2).left(255),
              qint64(body.value(QLatin1String("fBooleanProperties")).toArray().at(0).toBool() ? 1 : 0), now});
    for (int i = 0; i < 3; ++i) {
        const qint64 file =
            takeFile(call.server, call.session.userId, id, body.value(QLatin1String(PrintOutTypeFileKeys[i])));
        // A column name cannot be bound as a parameter, so it is put into the text, and it comes
        // from the fixed array above. On 0 the column keeps its earlier file.
        if (file > 0)
            db.query(QStringLiteral("UPDATE application_print_out_types SET %1 = ?2 WHERE ID = ?1")
                         .arg(QLatin1String(PrintOutTypeFileColumns[i])),
                     {id, file});
    }
    together.commit();
    return resultReply(id);
}

} // namespace

void registerPrintOutTypeMethods(MethodHost &server)
{
    createPrintOutTypeTable(server.database());
    const MethodHandler load = server.method("GET", QStringLiteral("GetObject"));
    server.addMethod("GET", QStringLiteral("GetObject"), [load](const MethodCall &call) {
        if (call.args.value(0).compare(PrintOutTypeClass, Qt::CaseInsensitive) != 0)
            return load(call);
        // Checked after the class is known, so requests for other classes are left to the earlier
        // handler.
        if (!mayReadPrintOutTypes(call))
            return forbiddenReply();
        const std::optional<QJsonObject> type =
            readPrintOutType(call.server.database(), call.args.value(1).trimmed().toLongLong());
        return resultReply(type ? QString::fromUtf8(QJsonDocument(*type).toJson(QJsonDocument::Compact)) : QString());
    });
    server.addMethod("POST", QStringLiteral("SetApplicationPrintOutTypeAttachment"), setPrintOutType);
}

void putPrintOutType(MethodHost &server, qint64 id, const QString &name, const QString &description, int type,
                     const PrintOutTypeFile &layout, const PrintOutTypeFile &layoutMaster,
                     const PrintOutTypeFile &picture, qint64 uploaderId)
{
    Database &db = server.database();
    // Lets a type be put before registerPrintOutTypeMethods has run.
    createPrintOutTypeTable(db);
    const qint64 now = server.nowMs();
    // Replacing removes the old row, so the file columns fall back to 0 and CREATED becomes the
    // present time. The name is stored as PrintLayout too.
    db.query(QStringLiteral("INSERT OR REPLACE INTO application_print_out_types (ID, Name, Description, Type, "
                            "PrintLayout, Visible, CREATED, MODIFIED) VALUES (?1, ?2, ?3, ?4, ?5, 1, ?6, ?6)"),
             {id, name, description, qint64(type), name, now});
    const PrintOutTypeFile *files[] = {&layout, &layoutMaster, &picture};
    for (int i = 0; i < 3; ++i) {
        // The order matters: the attachment must be stored before it can be tied. An empty file,
        // or a failure of either step, leaves the column at 0 and goes on with the next file.
        if (files[i]->bytes.isEmpty() ||
            !storeAttachment(server, files[i]->guid, QString(), files[i]->name, files[i]->bytes, uploaderId) ||
            !tieAttachmentToOwner(server, files[i]->guid, AttachmentOwnerKind::PrintOutType, id))
            continue;
        const SqlValue file = db.scalar(QStringLiteral("SELECT rowid FROM file_attachments WHERE guid = ?1"),
                                        {canonicalGuid(files[i]->guid).value_or(QString())});
        db.query(QStringLiteral("UPDATE application_print_out_types SET %1 = ?2 WHERE ID = ?1")
                     .arg(QLatin1String(PrintOutTypeFileColumns[i])),
                 {id, toInt64(file)});
    }
}

} // namespace server
