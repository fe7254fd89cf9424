#include "server/methods/FileTransfer.h"

#include "server/base/ServerError.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>

namespace server {

namespace {

constexpr qsizetype MaxBoundary = 200;

void createAttachmentTable(Database &db)
{
    // guid: the client's braced GUID (upper case); stored: the file's name in the folder, made
    // by the server; reference_id and ref_type: the owning record once it is tied.
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS file_attachments ("
                           "guid TEXT PRIMARY KEY, stored TEXT NOT NULL, subdir TEXT NOT NULL DEFAULT '', "
                           "name TEXT NOT NULL DEFAULT '', size INTEGER NOT NULL DEFAULT 0, "
                           "uploader_id INTEGER NOT NULL, ref_type INTEGER NOT NULL DEFAULT 0, "
                           "reference_id INTEGER NOT NULL DEFAULT 0)"));
}

struct StoredFile
{
    QString stored;
    QString subDir;
    qint64 uploaderId = 0;
    int refType = 0;
};

std::optional<StoredFile> storedFile(Database &db, const QString &guid)
{
    const SqlResult rows = db.query(
        QStringLiteral("SELECT stored, subdir, uploader_id, ref_type FROM file_attachments WHERE guid = ?1"), {guid});
    if (rows.Rows.isEmpty())
        return std::nullopt;
    const SqlRow &row = rows.Rows.first();
    return StoredFile{toText(row.value(0)), toText(row.value(1)), toInt64(row.value(2)),
                      static_cast<int>(toInt64(row.value(3)))};
}

// The privilege that opens other users' files of a kind; 0: none does.
int ownerPrivilege(int refType)
{
    switch (static_cast<AttachmentOwnerKind>(refType)) {
    case AttachmentOwnerKind::PersonDocument:
    case AttachmentOwnerKind::PersonDocumentReportTemplate:
        return ResidentsTag;
    case AttachmentOwnerKind::CompanyDocument:
    case AttachmentOwnerKind::CompanyWarning:
    case AttachmentOwnerKind::BusDocument:
        return CompaniesTag;
    case AttachmentOwnerKind::PrintOutType:
        return SettingsTag;
    case AttachmentOwnerKind::None:
        break;
    }
    return 0;
}

bool mayReach(const MethodCall &call, const StoredFile &file)
{
    if (file.uploaderId == call.session.userId)
        return true;
    // A print-out type's layout is printed at the desk and arranged by the parameters' holders.
    if (file.refType == int(AttachmentOwnerKind::PrintOutType))
        return callerHolds(call, ResidentsTag) || callerHolds(call, ParametersTag) || callerHolds(call, SettingsTag);
    const int tag = ownerPrivilege(file.refType);
    return tag != 0 && callerHolds(call, tag);
}

QString attachmentsFolder(const MethodHost &server)
{
    const QString folder = server.config().attachmentsDirectory;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw ServerError(500, "Internal Server Error",
                          QStringLiteral("Niepoprawna konfiguracja zapisywania załączników na serwerze."));
    return folder;
}

QString guidArgument(const QString &text)
{
    const std::optional<QString> guid = canonicalGuid(text);
    if (!guid)
        throw ServerError(400, "Bad Request", QStringLiteral("Niepoprawny identyfikator pliku: %1").arg(text.left(80)));
    return *guid;
}

// Writes the bytes under the file's stored name (a new one for a new file) and records the file.
void writeFile(MethodHost &server, const QString &guid, const QString &subDir, const QString &name,
               QByteArrayView bytes, qint64 uploaderId)
{
    const QString folder = attachmentsFolder(server);
    Database &db = server.database();
    const std::optional<StoredFile> existing = storedFile(db, guid);
    const QString stored =
        existing ? existing->stored : QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".bin");
    const QString path = QDir(folder).filePath(stored);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), bytes.size()) != bytes.size() || !file.commit())
        throw ServerError(500, "Internal Server Error", QStringLiteral("Nie udało się zapisać pliku na serwerze."));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (existing) {
        db.query(QStringLiteral("UPDATE file_attachments SET subdir = ?2, name = ?3, size = ?4 WHERE guid = ?1"),
                 {guid, subDir, name, static_cast<qint64>(bytes.size())});
    } else {
        db.query(QStringLiteral("INSERT INTO file_attachments (guid, stored, subdir, name, size, uploader_id) "
                                "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
                 {guid, stored, subDir, name, static_cast<qint64>(bytes.size()), uploaderId});
    }
}

QString fieldText(const QList<FormPart> &parts, const char *name)
{
    for (const FormPart &part : parts)
        if (!part.fileName && part.name == name)
            return QString::fromUtf8(part.data.toByteArray());
    return {};
}

Reply uploadFile(const MethodCall &call)
{
    const std::optional<QList<FormPart>> parts = parseMultipartBody(call.body);
    if (!parts)
        throw ServerError(400, "Bad Request", QStringLiteral("Treść żądania nie jest formularzem z plikiem."));
    const FormPart *filePart = nullptr;
    for (const FormPart &part : *parts)
        if (part.fileName && part.name == "FileName")
            filePart = &part;
    if (!filePart)
        throw ServerError(400, "Bad Request", QStringLiteral("Brak pliku w żądaniu."));
    const QString guid = guidArgument(fieldText(*parts, "GUID"));
    const std::optional<StoredFile> existing = storedFile(call.server.database(), guid);
    if (existing && !mayReach(call, *existing))
        return forbiddenReply();
    const QString name = QFileInfo(QString::fromUtf8(*filePart->fileName)).fileName();
    writeFile(call.server, guid, fieldText(*parts, "SubDir"), name, filePart->data, call.session.userId);
    return resultReply(1);
}

Reply downloadFile(const MethodCall &call)
{
    const QJsonDocument document = QJsonDocument::fromJson(call.body);
    if (!document.isObject())
        throw ServerError(400, "Bad Request", QStringLiteral("Treść żądania nie jest obiektem JSON."));
    const QJsonObject body = document.object();
    const QString guid = guidArgument(body.value(QLatin1String("GUID")).toString());
    const QString subDir = body.value(QLatin1String("SubDir")).toString();
    const std::optional<StoredFile> file = storedFile(call.server.database(), guid);
    if (!file || file->subDir != subDir)
        throw ServerError(404, "Not Found", QStringLiteral("Nie znaleziono pliku %1.").arg(guid));
    if (!mayReach(call, *file))
        return forbiddenReply();
    QFile stored(QDir(attachmentsFolder(call.server)).filePath(file->stored));
    if (!stored.open(QIODevice::ReadOnly))
        throw ServerError(404, "Not Found", QStringLiteral("Nie znaleziono pliku %1.").arg(guid));
    Reply reply;
    reply.body = stored.readAll();
    reply.contentType = "application/octet-stream";
    return reply;
}

// The value of a parameter of a Content-Disposition header (name="..."), quotes and backslash
// escapes undone; nullopt when absent.
std::optional<QByteArray> dispositionParameter(QByteArrayView header, QByteArrayView parameter)
{
    qsizetype at = 0;
    while (at < header.size()) {
        while (at < header.size() && (header[at] == ';' || header[at] == ' ' || header[at] == '\t'))
            ++at;
        const qsizetype equals = header.indexOf('=', at);
        const qsizetype semicolon = header.indexOf(';', at);
        if (equals < 0 || (semicolon >= 0 && semicolon < equals)) {
            if (semicolon < 0)
                return std::nullopt;
            at = semicolon + 1;
            continue;
        }
        const QByteArray key = header.sliced(at, equals - at).trimmed().toByteArray().toLower();
        qsizetype pos = equals + 1;
        QByteArray value;
        if (pos < header.size() && header[pos] == '"') {
            ++pos;
            while (pos < header.size() && header[pos] != '"') {
                if (header[pos] == '\\' && pos + 1 < header.size())
                    ++pos;
                value.append(header[pos]);
                ++pos;
            }
            ++pos;
        } else {
            while (pos < header.size() && header[pos] != ';')
                value.append(header[pos++]);
            value = value.trimmed();
        }
        if (key == parameter)
            return value;
        at = pos;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> canonicalGuid(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}$"));
    if (text.size() != 38 || !pattern.match(text).hasMatch())
        return std::nullopt;
    return text.toUpper();
}

std::optional<QList<FormPart>> parseMultipartBody(QByteArrayView body)
{
    const qsizetype firstLineEnd = body.indexOf("\r\n");
    if (!body.startsWith("--") || firstLineEnd < 3 || firstLineEnd - 2 > MaxBoundary)
        return std::nullopt;
    const QByteArray delimiter = "\r\n" + body.first(firstLineEnd).toByteArray();
    QList<FormPart> parts;
    qsizetype pos = firstLineEnd + 2;
    for (;;) {
        const qsizetype headEnd = body.indexOf("\r\n\r\n", pos);
        if (headEnd < 0)
            return std::nullopt;
        FormPart part;
        bool named = false;
        for (const QByteArray &line : body.sliced(pos, headEnd - pos).toByteArray().split('\n')) {
            const QByteArray text = line.trimmed();
            const qsizetype colon = text.indexOf(':');
            if (colon < 0 || text.left(colon).trimmed().toLower() != "content-disposition")
                continue;
            const QByteArrayView value = QByteArrayView(text).sliced(colon + 1);
            if (const std::optional<QByteArray> name = dispositionParameter(value, "name")) {
                part.name = *name;
                named = true;
            }
            part.fileName = dispositionParameter(value, "filename");
        }
        const qsizetype dataStart = headEnd + 4;
        if (!named)
            return std::nullopt;
        // The part's own bytes may hold anything but a whole delimiter line: the delimiter
        // followed by a line end, or by "--" at the end of the form.
        qsizetype dataEnd = dataStart;
        for (;;) {
            dataEnd = body.indexOf(delimiter, dataEnd);
            if (dataEnd < 0)
                return std::nullopt;
            const QByteArrayView rest = body.sliced(dataEnd + delimiter.size());
            if (rest.startsWith("--") || rest.startsWith("\r\n"))
                break;
            ++dataEnd;
        }
        part.data = body.sliced(dataStart, dataEnd - dataStart);
        parts.append(part);
        pos = dataEnd + delimiter.size();
        if (body.sliced(pos).startsWith("--"))
            return parts;
        pos += 2;
    }
}

bool tieAttachmentToOwner(MethodHost &server, const QString &guid, AttachmentOwnerKind kind, qint64 referenceId)
{
    const std::optional<QString> key = canonicalGuid(guid);
    if (!key || !storedFile(server.database(), *key))
        return false;
    server.database().query(
        QStringLiteral("UPDATE file_attachments SET ref_type = ?2, reference_id = ?3 WHERE guid = ?1"),
        {*key, static_cast<qint64>(kind), referenceId});
    return true;
}

bool storeAttachment(MethodHost &server, const QString &guid, const QString &subDir, const QString &name,
                     QByteArrayView bytes, qint64 uploaderId)
{
    const std::optional<QString> key = canonicalGuid(guid);
    if (!key)
        return false;
    try {
        writeFile(server, *key, subDir, name, bytes, uploaderId);
    } catch (const ServerError &) {
        return false;
    }
    return true;
}

void registerFileTransferMethods(MethodHost &server)
{
    createAttachmentTable(server.database());
    server.addMethod("POST", QStringLiteral("UploadFile"), uploadFile);
    server.addMethod("POST", QStringLiteral("DownloadFile"), downloadFile);
}

std::optional<QJsonObject> attachmentObject(Database &db, qint64 id, AttachmentOwnerKind kind, qint64 clientRefType)
{
    const SqlResult rows =
        db.query(QStringLiteral("SELECT name, guid, subdir FROM file_attachments WHERE rowid = ?1 AND ref_type = ?2"),
                 {id, qint64(kind)});
    if (rows.Rows.isEmpty())
        return std::nullopt;
    const SqlRow &row = rows.Rows.first();
    return QJsonObject{{QStringLiteral("Name"), toText(row.value(0))},
                       {QStringLiteral("Guid"), toText(row.value(1))},
                       {QStringLiteral("Subdir"), toText(row.value(2))},
                       {QStringLiteral("DocumentNumber"), QString()},
                       {QStringLiteral("ID"), id},
                       {QStringLiteral("ApplicationXPrint_ID"), 0},
                       {QStringLiteral("RefType"), clientRefType},
                       {QStringLiteral("Changed"), false},
                       {QStringLiteral("Deleted"), false}};
}

} // namespace server
