/*
 * Answers which stored files belong to one person document, as row ids from file_attachments, and
 * registers that query together with a privilege check on the calling user.
 */
#include "server/methods/PersonDocumentFiles.h"

#include "server/methods/FileTransfer.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"

namespace server {

namespace {

// The client's reference type of a person document's attachments.
constexpr qint64 PersonDocumentRefType = 6;

ProcResult documentFileIds(const ProcCall &call)
{
    if (call.params.integer(QStringLiteral("RefType")) != PersonDocumentRefType)
        return {};
    // The client's reference type only decides whether to look; rows are matched on the server's
    // own AttachmentOwnerKind value.
    return idsOf(
        call.db,
        QStringLiteral("SELECT rowid FROM file_attachments WHERE reference_id = ?1 AND ref_type = ?2 ORDER BY rowid"),
        {call.params.integer(QStringLiteral("Reference_Id")), qint64(AttachmentOwnerKind::PersonDocument)});
}

} // namespace

void registerPersonDocumentFiles(MethodHost &server)
{
    server.procedures().add(QStringLiteral("LPC_FileAttachmentGetAll"), documentFileIds,
                            [](const ProcCall &call) { return holdsPrivilege(call.db, call.userId, ResidentsTag); });
}

} // namespace server
