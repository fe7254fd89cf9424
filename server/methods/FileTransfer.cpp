/*
 * Takes attachment files in from multipart forms and gives them back by GUID, with the bytes in a
 * folder and one table row for each file. An upload is scanned for the offsets of its parts,
 * checked against the existing row, copied to a temporary file and renamed into place inside a
 * database transaction. A download looks up the same row, checks the caller's right and reads the
 * file the row names. Rows are keyed by the upper-case GUID, so client text goes through
 * canonicalGuid before a lookup. An untied file belongs to its uploader alone; tying it to a
 * record opens it to holders of that kind's privileges.
 */
#include "server/methods/FileTransfer.h"

#include "server/base/ServerError.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"
#include "server/methods/RegistrationForms.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace server {

namespace {

// The longest boundary accepted, in bytes, not counting the two leading dashes of its line.
constexpr qsizetype MaxBoundary = 200;

// Creating with IF NOT EXISTS leaves an older table as it stands, so its columns are looked at
// afterwards and the one it may lack is added. That makes the call repeatable on a new and on an
// old database.
void createAttachmentTable(Database &db)
{
    // guid: the client's braced GUID (upper case); stored: the file's name in the folder, made
    // by the server; reference_id and ref_type: the owning record once it is tied.
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS file_attachments ("
                           "guid TEXT PRIMARY KEY, stored TEXT NOT NULL, subdir TEXT NOT NULL DEFAULT '', "
                           "name TEXT NOT NULL DEFAULT '', size INTEGER NOT NULL DEFAULT 0, "
                           "uploader_id INTEGER NOT NULL, ref_type INTEGER NOT NULL DEFAULT 0, "
                           "reference_id INTEGER NOT NULL DEFAULT 0, modified INTEGER NOT NULL DEFAULT 0)"));
    // modified: when the bytes last arrived, in milliseconds since 1970 UTC; a folder made before
    // the stamp was kept gets the column with 0 ("not known").
    const SqlResult columns = db.query(QStringLiteral("PRAGMA table_info(file_attachments)"));
    bool hasModified = false;
    // In the rows of table_info the column's name is the second value, hence index 1.
    for (const SqlRow &column : columns.Rows)
        hasModified = hasModified || toText(column.value(1)) == QLatin1String("modified");
    if (!hasModified)
        db.exec(QStringLiteral("ALTER TABLE file_attachments ADD COLUMN modified INTEGER NOT NULL DEFAULT 0"));
}

// What a row tells about access and about the place of the bytes; the display name and size are
// left out because neither decides anything here.
struct StoredFile
{
    QString stored;
    QString subDir;
    qint64 uploaderId = 0;
    int refType = 0;
};

// The GUID is compared as exact text, so it must already be in canonical upper-case form; a
// lower-case one would find nothing.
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
    // The number comes from the table and may match no enumerator; it then falls through to 0,
    // which opens the file to nobody but its uploader.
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

// The uploader passes first, whatever the file is tied to. Two kinds accept any one of several
// privileges and are settled before the general rule, which knows a single privilege for a kind.
bool mayReach(const MethodCall &call, const StoredFile &file)
{
    if (file.uploaderId == call.session.userId)
        return true;
    // A print-out type's layout is printed at the desk and arranged by the parameters' holders.
    if (file.refType == int(AttachmentOwnerKind::PrintOutType))
        return callerHolds(call, ResidentsTag) || callerHolds(call, ParametersTag) || callerHolds(call, SettingsTag);
    // A form template's file is filled at the desk and kept on the settings page.
    if (file.refType == int(AttachmentOwnerKind::PersonDocumentReportTemplate))
        return callerHolds(call, ResidentsTag) || callerHolds(call, FormTemplatesTag);
    const int tag = ownerPrivilege(file.refType);
    // Tag 0 means that no privilege opens the file, so it is refused before the caller's
    // privileges are asked. A file not yet tied has kind 0 and ends here for everyone but its
    // uploader.
    return tag != 0 && callerHolds(call, tag);
}

QString attachmentsFolder(const MethodHost &server)
{
    // The folder is tested on each use, so a missing setting or a vanished directory becomes a 500
    // with a reason, not a failed open later on.
    const QString folder = server.config().attachmentsDirectory;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw ServerError(500, "Internal Server Error",
                          QStringLiteral("Niepoprawna konfiguracja zapisywania załączników na serwerze."));
    return folder;
}

// Turns client text into the table's key or ends the request with 400. The message quotes at most
// 80 characters, so an oversized field is not echoed whole.
QString guidArgument(const QString &text)
{
    const std::optional<QString> guid = canonicalGuid(text);
    if (!guid)
        throw ServerError(400, "Bad Request", QStringLiteral("Niepoprawny identyfikator pliku: %1").arg(text.left(80)));
    return *guid;
}

// Copies aLength bytes of aSource from aOffset into aTarget; false when either side fails.
bool copyRange(QIODevice &aSource, qint64 aOffset, qint64 aLength, QIODevice &aTarget)
{
    if (!aSource.seek(aOffset))
        return false;
    // One buffer serves the whole copy, which keeps memory use constant for large files: 150000
    // bytes go over as 65536, 65536 and 18928.
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    while (aLength > 0) {
        const qint64 read = aSource.read(buffer.data(), std::min<qint64>(aLength, buffer.size()));
        // A read of 0 means the source ended before the promised length and counts as a failure,
        // like an error. A read shorter than the buffer is fine, since the loop goes on with what
        // remains.
        if (read <= 0 || aTarget.write(buffer.constData(), read) != read)
            return false;
        aLength -= read;
    }
    return true;
}

// Marked as not returning; used where storing is refused for lack of room, not for lack of rights.
[[noreturn]] void refuseStorage(const QString &message)
{
    throw ServerError(503, "Service Unavailable", message);
}

// Stores aLength bytes of aSource from aOffset as the file of the GUID: written whole beside the
// stored files first, then, with the record, put in place of the GUID's file (a file of its own
// for a new GUID). A failure anywhere, a refusal or a concurrent upload of the same GUID leaves
// no file that no record names.
void writeFile(MethodHost &server, const QString &guid, const QString &subDir, const QString &name, QIODevice &aSource,
               qint64 aOffset, qint64 aLength, qint64 uploaderId,
               const std::function<bool(const StoredFile &)> &mayReplace = {})
{
    // Asked first, so that a server without a folder refuses before any file is created.
    const QString folder = attachmentsFolder(server);
    // A random name made here, so nothing the client sends becomes part of a path. It turns into
    // the stored name only for a new GUID; otherwise it just names the temporary file.
    const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".bin");
    const QString partPath = QDir(folder).filePath(fresh + QStringLiteral(".part"));
    {
        QFile part(partPath);
        // NewOnly makes the open fail if the name is taken, so no present file is overwritten. The
        // flush is part of the test because a write error may show up only when buffered bytes
        // leave the program.
        const bool written = part.open(QIODevice::WriteOnly | QIODevice::NewOnly) &&
                             copyRange(aSource, aOffset, aLength, part) && part.flush();
        if (!written) {
            part.close();
            QFile::remove(partPath);
            throw ServerError(500, "Internal Server Error", QStringLiteral("Nie udało się zapisać pliku na serwerze."));
        }
        // Only the account the server runs under may read or write the file; the permissions stay
        // with it through the rename. The end of this block closes the file before it is moved.
        part.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    Database &db = server.database();
    // Stays empty when an existing file is replaced: that row still names its file after a
    // failure, so the cleanup must not delete it.
    QString placed; // the new stored file, until the record names it
    try {
        Transaction together(db);
        // Looked up again inside the transaction, because the row may have appeared or changed
        // owner while the bytes were being copied. Without a mayReplace function the replacement
        // is not questioned.
        const std::optional<StoredFile> existing = storedFile(db, guid);
        if (existing && mayReplace && !mayReplace(*existing))
            throw ServerError(403, "Forbidden", QStringLiteral("Brak uprawnień do wykonania tego polecenia."));
        const qint64 quota = server.config().attachmentQuotaBytes;
        if (quota > 0) {
            // The file being replaced is left out of the sum, so that its old size does not count
            // beside the new one. With a quota of 100 MB, a user holding 95 MB, 20 of them in this
            // file, may replace it with 25 MB: 75 + 25 is not above 100. A quota of 0 or less sets
            // no limit.
            const qint64 held = toInt64(db.scalar(QStringLiteral("SELECT COALESCE(SUM(size), 0) FROM file_attachments"
                                                                 " WHERE uploader_id = ?1 AND guid <> ?2"),
                                                  {uploaderId, guid}));
            if (held + aLength > quota)
                refuseStorage(QStringLiteral("Przekroczono limit miejsca na załączniki użytkownika (%1 MB).")
                                  .arg(quota / (1024 * 1024)));
        }
        // A replaced file keeps its stored name, so the rename below puts the new bytes over the
        // old ones.
        const QString stored = existing ? existing->stored : fresh;
        if (existing) {
            // The uploader and the tie to a record are not touched: new content does not change
            // who owns the file.
            db.query(QStringLiteral("UPDATE file_attachments SET subdir = ?2, name = ?3, size = ?4, modified = ?5"
                                    " WHERE guid = ?1"),
                     {guid, subDir, name, aLength, QDateTime::currentMSecsSinceEpoch()});
        } else {
            db.query(QStringLiteral("INSERT INTO file_attachments (guid, stored, subdir, name, size, uploader_id, "
                                    "modified) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"),
                     {guid, stored, subDir, name, aLength, uploaderId, QDateTime::currentMSecsSinceEpoch()});
        }
        const QByteArray from = QFile::encodeName(partPath);
        const QByteArray to = QFile::encodeName(QDir(folder).filePath(stored));
        // Done after the statements, so a refused statement leaves the old file alone, and before
        // the commit, so a failed rename throws with the row uncommitted. Both names lie in one
        // folder; on POSIX systems the rename then replaces an existing target in one step.
        if (::rename(from.constData(), to.constData()) != 0)
            throw ServerError(500, "Internal Server Error", QStringLiteral("Nie udało się zapisać pliku na serwerze."));
        if (!existing)
            placed = QDir(folder).filePath(stored);
        together.commit();
    } catch (...) {
        // After a successful rename the temporary name is gone and this does nothing.
        QFile::remove(partPath);
        if (!placed.isEmpty())
            QFile::remove(placed);
        // The caller gets the original error, so the status and reason chosen above reach the
        // client.
        throw;
    }
}

// A form field's text: the first bytes of its part, as much as a field may hold.
QString fieldText(QIODevice &body, const QList<FormPartAt> &parts, const char *name)
{
    constexpr qint64 MaxFieldBytes = 4096;
    // File parts are passed over even if their name fits, and the first matching field wins. A
    // missing field gives an empty string; for the GUID that ends in a 400, for the sub-folder it
    // is a valid empty value.
    for (const FormPartAt &part : parts)
        if (!part.fileName && part.name == name && body.seek(part.offset))
            return QString::fromUtf8(body.read(std::min(part.length, MaxFieldBytes)));
    return {};
}

// Finds the file part and the fields, asks whether the caller may replace a file already under
// that GUID, and hands the part's offset and length to writeFile, so the file's bytes are not
// gathered in memory again.
Reply uploadFile(const MethodCall &call)
{
    // A large body waits in its spool file, a small one is in memory: both are read the same way.
    QByteArray memory = call.body;
    // Reads from the array above it, which must therefore outlive every use of the device.
    QBuffer inMemory(&memory);
    inMemory.open(QIODevice::ReadOnly);
    // The cast gives both branches the same type, so the result is a reference to one of the two
    // devices.
    QIODevice &body = call.bodyFile ? *call.bodyFile : static_cast<QIODevice &>(inMemory);
    const qint64 size = call.bodyFile ? call.bodyFile->size() : memory.size();
    const std::optional<QList<FormPartAt>> parts = scanMultipartBody(body, size);
    if (!parts)
        throw ServerError(400, "Bad Request", QStringLiteral("Treść żądania nie jest formularzem z plikiem."));
    const FormPartAt *filePart = nullptr;
    // The loop does not stop at a match: if several file parts bear this name, the last one is
    // stored.
    for (const FormPartAt &part : *parts)
        if (part.fileName && part.name == "FileName")
            filePart = &part;
    if (!filePart)
        throw ServerError(400, "Bad Request", QStringLiteral("Brak pliku w żądaniu."));
    const QString guid = guidArgument(fieldText(body, *parts, "GUID"));
    const std::optional<StoredFile> existing = storedFile(call.server.database(), guid);
    // Refuses early, before anything is written to disk; writeFile asks the same question again
    // under its transaction.
    if (existing && !mayReach(call, *existing))
        return forbiddenReply();
    // Drops any folders from the client's name, so "docs/a.pdf" is kept as "a.pdf". It serves as a
    // label and takes no part in the stored path.
    const QString name = QFileInfo(QString::fromUtf8(*filePart->fileName)).fileName();
    writeFile(call.server, guid, fieldText(body, *parts, "SubDir"), name, body, filePart->offset, filePart->length,
              call.session.userId, [&call](const StoredFile &file) { return mayReach(call, file); });
    return resultReply(1);
}

// The path is built from the row's stored name; the sub-folder sent along is merely compared with
// the recorded one.
Reply downloadFile(const MethodCall &call)
{
    const QJsonDocument document = QJsonDocument::fromJson(call.body);
    if (!document.isObject())
        throw ServerError(400, "Bad Request", QStringLiteral("Treść żądania nie jest obiektem JSON."));
    const QJsonObject body = document.object();
    const QString guid = guidArgument(body.value(QLatin1String("GUID")).toString());
    const QString subDir = body.value(QLatin1String("SubDir")).toString();
    const std::optional<StoredFile> file = storedFile(call.server.database(), guid);
    // A sub-folder that differs in a single character counts as not found, with the same answer as
    // an unknown GUID.
    if (!file || file->subDir != subDir)
        throw ServerError(404, "Not Found", QStringLiteral("Nie znaleziono pliku %1.").arg(guid));
    if (!mayReach(call, *file))
        return forbiddenReply();
    QFile stored(QDir(attachmentsFolder(call.server)).filePath(file->stored));
    // A row whose file is missing from the folder is answered like an unknown GUID too.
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
    // For form-data; name="GUID" the first "=" lies behind the first ";", so "form-data" has no
    // value and is skipped; the next round reads the key "name" and the value GUID.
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
        // The key is lowered before the comparison, so the wanted parameter must be passed in
        // lower case.
        const QByteArray key = header.sliced(at, equals - at).trimmed().toByteArray().toLower();
        qsizetype pos = equals + 1;
        QByteArray value;
        // Inside quotes a semicolon or an equals sign belongs to the value. A backslash is dropped
        // and the byte after it taken as it is, so an escaped quote does not end the value.
        if (pos < header.size() && header[pos] == '"') {
            ++pos;
            while (pos < header.size() && header[pos] != '"') {
                if (header[pos] == '\\' && pos + 1 < header.size())
                    ++pos;
                value.append(header[pos]);
                ++pos;
            }
            // Steps over the closing quote. If the quote was never closed, the position passes the
            // end of the header, which the outer loop's condition allows for.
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
    // Compiled once and shared by later calls.
    static const QRegularExpression pattern(
        QStringLiteral("^\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}$"));
    // The length is 32 digits, 4 hyphens and 2 braces. It is tested besides the pattern because
    // "$" also matches before a final line feed, which would let a 39-character text through.
    if (text.size() != 38 || !pattern.match(text).hasMatch())
        return std::nullopt;
    return text.toUpper();
}

namespace {

// The first place at or after aFrom where aNeedle starts, looked for within aWithin bytes
// (everything to the end when < 0); -1 when it is not there.
qint64 findInFormBody(QIODevice &device, qint64 size, qint64 aFrom, const QByteArray &aNeedle, qint64 aWithin = -1)
{
    constexpr qint64 Window = 64 * 1024;
    // The limit covers the needle as well: it must end, not just start, within the given distance.
    const qint64 end = aWithin < 0 ? size : std::min(size, aFrom + aWithin);
    qint64 at = aFrom;
    while (at + aNeedle.size() <= end) {
        if (!device.seek(at))
            return -1;
        const QByteArray window = device.read(std::min(Window + aNeedle.size(), end - at));
        // A read shorter than the needle cannot hold it and ends the search; this also keeps the
        // step below at least 1, so the loop moves on.
        if (window.size() < aNeedle.size())
            return -1;
        const qsizetype found = window.indexOf(aNeedle);
        if (found >= 0)
            return at + found;
        // Neighbouring windows overlap by one byte less than the needle, so a match lying across
        // an edge is not lost. With a needle of 4 bytes and a window of 65540 the next one starts
        // 65537 bytes further and rereads 3.
        at += window.size() - aNeedle.size() + 1;
    }
    return -1;
}

// May give fewer bytes than asked near the end, or none when the seek fails. The scanner compares
// the result with fixed marks, so a short answer simply does not match.
QByteArray formBytesAt(QIODevice &device, qint64 at, qint64 count)
{
    return device.seek(at) ? device.read(count) : QByteArray();
}

} // namespace

std::optional<QList<FormPartAt>> scanMultipartBody(QIODevice &body, qint64 size)
{
    // A part's headers may take this much; the program sends a line or two.
    constexpr qint64 MaxPartHead = 16 * 1024;
    // Enough for the two dashes, the longest boundary and its line end.
    const QByteArray start = formBytesAt(body, 0, MaxBoundary + 4);
    const qsizetype firstLineEnd = start.indexOf("\r\n");
    // At least one character must follow the dashes; a missing line end, -1, falls under the same
    // test.
    if (!start.startsWith("--") || firstLineEnd < 3 || firstLineEnd - 2 > MaxBoundary)
        return std::nullopt;
    // The line end before a boundary line belongs to the delimiter, not to the part's data. For a
    // first line "--X" the delimiter is 5 bytes long and the first headers start at offset 5.
    const QByteArray delimiter = "\r\n" + start.first(firstLineEnd);
    QList<FormPartAt> parts;
    qint64 pos = firstLineEnd + 2;
    for (;;) {
        const qint64 headEnd = findInFormBody(body, size, pos, "\r\n\r\n", MaxPartHead);
        if (headEnd < 0)
            return std::nullopt;
        FormPartAt part;
        bool named = false;
        // Splitting at the line feed leaves the carriage return on each line; trimming removes it.
        for (const QByteArray &line : formBytesAt(body, pos, headEnd - pos).split('\n')) {
            const QByteArray text = line.trimmed();
            const qsizetype colon = text.indexOf(':');
            if (colon < 0 || text.left(colon).trimmed().toLower() != "content-disposition")
                continue;
            const QByteArrayView value = QByteArrayView(text).sliced(colon + 1);
            if (const std::optional<QByteArray> name = dispositionParameter(value, "name")) {
                part.name = *name;
                named = true;
            }
            // A present but empty file name still makes a file part; only an absent parameter
            // leaves a plain field.
            part.fileName = dispositionParameter(value, "filename");
        }
        const qint64 dataStart = headEnd + 4;
        if (!named)
            return std::nullopt;
        // The part's own bytes may hold anything but a whole delimiter line: the delimiter
        // followed by a line end, or by "--" at the end of the form.
        qint64 dataEnd = dataStart;
        for (;;) {
            // The search starts at the first data byte, so an empty part, whose delimiter follows
            // at once, gets length 0.
            dataEnd = findInFormBody(body, size, dataEnd, delimiter);
            if (dataEnd < 0)
                return std::nullopt;
            const QByteArray rest = formBytesAt(body, dataEnd + delimiter.size(), 2);
            if (rest == "--" || rest == "\r\n")
                break;
            // The match was only the beginning of a longer text, such as "--XY" in the data for
            // the boundary line "--X"; the search resumes one byte later.
            ++dataEnd;
        }
        part.offset = dataStart;
        part.length = dataEnd - dataStart;
        parts.append(part);
        pos = dataEnd + delimiter.size();
        // The closing mark ends the scan, and whatever follows it is ignored. Otherwise the two
        // bytes are the line end found above and are stepped over to reach the next headers.
        if (formBytesAt(body, pos, 2) == "--")
            return parts;
        pos += 2;
    }
}

std::optional<QList<FormPart>> parseMultipartBody(QByteArrayView body)
{
    // Wraps the caller's bytes without copying them. The resulting parts point into the same
    // memory and are valid only while the caller keeps it.
    QByteArray bytes = QByteArray::fromRawData(body.data(), body.size());
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    const std::optional<QList<FormPartAt>> found = scanMultipartBody(device, body.size());
    if (!found)
        return std::nullopt;
    QList<FormPart> parts;
    for (const FormPartAt &part : *found)
        parts.append(FormPart{part.name, part.fileName, body.sliced(part.offset, part.length)});
    return parts;
}

bool tieAttachmentToOwner(MethodHost &server, const QString &guid, AttachmentOwnerKind kind, qint64 referenceId)
{
    const std::optional<QString> key = canonicalGuid(guid);
    if (!key || !storedFile(server.database(), *key))
        return false;
    // A file already tied is moved to the new record: the earlier kind and id are overwritten, and
    // with them the privileges that open the file.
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
    QByteArray copy = bytes.toByteArray();
    QBuffer source(&copy);
    source.open(QIODevice::ReadOnly);
    try {
        // No replacement check is passed, so a file already under this GUID is replaced whoever
        // sent it.
        writeFile(server, *key, subDir, name, source, 0, copy.size(), uploaderId);
    } catch (const ServerError &) {
        // A refusal for quota or a failed write also ends here as false; exceptions of other types
        // go through to the caller.
        return false;
    }
    return true;
}

void registerFileTransferMethods(MethodHost &server)
{
    // The table must exist before the handlers can be called, since both query it.
    createAttachmentTable(server.database());
    server.addMethod("POST", QStringLiteral("UploadFile"), uploadFile);
    server.addMethod("POST", QStringLiteral("DownloadFile"), downloadFile);
}

std::optional<QJsonObject> attachmentObject(Database &db, qint64 id, AttachmentOwnerKind kind, qint64 clientRefType)
{
    // The id is SQLite's own row number, as the table's primary key is the GUID. The kind is part
    // of the condition, so an id belonging to another kind of owner finds nothing.
    const SqlResult rows =
        db.query(QStringLiteral("SELECT name, guid, subdir, modified FROM file_attachments WHERE rowid = ?1 AND"
                                " ref_type = ?2"),
                 {id, qint64(kind)});
    if (rows.Rows.isEmpty())
        return std::nullopt;
    const SqlRow &row = rows.Rows.first();
    QJsonObject file{{QStringLiteral("Name"), toText(row.value(0))},
                     {QStringLiteral("Guid"), toText(row.value(1))},
                     {QStringLiteral("Subdir"), toText(row.value(2))},
                     {QStringLiteral("DocumentNumber"), QString()},
                     {QStringLiteral("ID"), id},
                     {QStringLiteral("ApplicationXPrint_ID"), 0},
                     {QStringLiteral("RefType"), clientRefType},
                     {QStringLiteral("Changed"), false},
                     {QStringLiteral("Deleted"), false}};
    // The list of an owner's files shows when each one arrived.
    if (const qint64 modified = toInt64(row.value(3)); modified > 0)
        file.insert(QStringLiteral("Modified"), modified);
    return file;
}

} // namespace server
