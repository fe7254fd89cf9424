#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace server {

class Database;
class MethodHost;

// The kinds of records that own attachment files ("RefType" of an attachment), and so the
// privilege that opens another user's file of that kind.
enum class AttachmentOwnerKind : int
{
    None = 0, // not tied to a record yet: only the user who sent it reaches it
    PersonDocument = 1,
    CompanyDocument = 2,
    BusDocument = 3,
    CompanyWarning = 4,
    PersonDocumentReportTemplate = 5,
    PrintOutType = 6,
};

// "UploadFile" (POST, multipart/form-data with the fields "GUID", "SubDir" and the file part
// "FileName"; a large body is read from the file it was spooled to, and the file part copied
// from there; a user's files may take at most the configured quota, else 503) and "DownloadFile" (POST, JSON
// {"GUID","SubDir","FileName"}: the file's bytes). The server keeps each file in its attachments folder under a name it
// makes itself, never under a name or folder the client sent; the client's GUID and sub-folder only find the file.
void registerFileTransferMethods(MethodHost &server);

// Ties a stored file to the record that owns it; false when no file has that GUID.
bool tieAttachmentToOwner(MethodHost &server, const QString &guid, AttachmentOwnerKind kind, qint64 referenceId);
// Stores a file as if aUploaderId had sent it (demo data and tests); answers false when the
// server has no attachments folder or the GUID is no braced GUID.
bool storeAttachment(MethodHost &server, const QString &guid, const QString &subDir, const QString &name,
                     QByteArrayView bytes, qint64 uploaderId);

// A stored file of an owner kind as the program's attachment JSON ("Name", "Guid", "Subdir",
// "DocumentNumber", "ID", "ApplicationXPrint_ID", "RefType" (the program's reference type of that
// kind), "Changed", "Deleted"); nullopt when no file of that kind has the id.
std::optional<QJsonObject> attachmentObject(Database &db, qint64 id, AttachmentOwnerKind kind, qint64 clientRefType);

// The braced upper-case form of a GUID given braced (any case), nullopt for anything else.
std::optional<QString> canonicalGuid(const QString &text);

// One part of a multipart/form-data body, pointing into the body.
struct FormPart
{
    QByteArray name;
    std::optional<QByteArray> fileName; // a file part
    QByteArrayView data;
};
// The parts of a multipart/form-data body whose first line is the boundary line; nullopt when
// the body is not one.
std::optional<QList<FormPart>> parseMultipartBody(QByteArrayView body);

// One part of a multipart/form-data body read from a device: where its bytes lie.
struct FormPartAt
{
    QByteArray name;
    std::optional<QByteArray> fileName; // a file part
    qint64 offset = 0;
    qint64 length = 0;
};
// The same reading over a body of aSize bytes in a device (a spooled upload), a window at a time,
// never the whole body in memory; a part's headers may take 16 KiB at most.
std::optional<QList<FormPartAt>> scanMultipartBody(QIODevice &body, qint64 size);

} // namespace server
