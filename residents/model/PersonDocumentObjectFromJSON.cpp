/*
 * Reads a person document and its attachments through separate server calls and hands back objects
 * the caller owns. GetPersonDocument parses the object text into a temporary document, lets
 * AddAttachment append one attachment for each id the server lists, and only then assigns the
 * whole to its result. An empty or unreadable answer is not raised to the caller.
 */
#include "residents/model/PersonDocumentObjectFromJSON.h"

#include "core/attachments/FileAttachmentClasses.h"
#include "core/rest/ServerLog.h"
#include "residents/model/PersonDocument.h"

std::unique_ptr<TFileAttachment> ReadFileAttachmentObject(TCustomObjectFromJSON &aClient, int aId)
{
    std::unique_ptr<TFileAttachment> result = Create<TFileAttachment>();
    const QString text = aClient.GetObject(QStringLiteral("FileAttachmentClasses.TFileAttachment"), aId);
    if (!text.isEmpty())
        result->Assign(TFileAttachment::CreateFromJSON(text).get());
    return result;
}

QString TPersonDocumentObjectFromJSON::AttachmentQueryParams(int aDocumentId)
{
    return QStringLiteral("@Reference_Id=%1,@RefType=%2").arg(aDocumentId).arg(TPersonDocument::AttachmentRefType);
}

std::unique_ptr<TPersonDocument> TPersonDocumentObjectFromJSON::GetPersonDocument(int aId)
{
    std::unique_ptr<TPersonDocument> result = Create<TPersonDocument>();
    const QString text = GetObject(QStringLiteral("PersonDocument.TPersonDocument"), aId);
    if (text.isEmpty())
        return result;
    // The result is assigned last, so an exception while parsing or reading attachments leaves it
    // as created; the exception is logged and goes no further.
    try {
        const std::unique_ptr<TPersonDocument> read = TPersonDocument::CreateFromJSON(text);
        AddAttachment(*read);
        result->Assign(read.get());
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "PersonDocument.TPersonDocument" << aId << "unreadable:" << e.what();
    }
    return result;
}

void TPersonDocumentObjectFromJSON::AddAttachment(TPersonDocument &doc)
{
    const std::unique_ptr<TIntArrSimpleObj> ids =
        GetIdList(QStringLiteral("dbo"), QStringLiteral("LPC_FileAttachmentGetAll"), AttachmentQueryParams(doc.Id()));
    if (!ids)
        return;
    for (const qint64 id : ids->FDynIntArray()) {
        std::unique_ptr<TFileAttachment> attachment = GetFileAttachments(static_cast<int>(id));
        // Owned by the document, as read.
        const bool changed = attachment->Changed();
        attachment->SetOwner(&doc);
        attachment->SetdmMain(doc.dmMain());
        // The flag was taken before the owner and data module were set and is put back after them,
        // so attaching does not alter what the read left in it.
        attachment->SetChanged(changed);
        doc.FileAttachments()->Add(std::move(attachment));
    }
}

std::unique_ptr<TFileAttachment> TPersonDocumentObjectFromJSON::GetFileAttachments(int aId)
{
    return ReadFileAttachmentObject(*this, aId);
}
