/*
 * Forwards each list operation of the attachments editor to the one document given at construction
 * and keeps no list of its own. Indexes and the count therefore include attachments marked
 * deleted, and the document must outlive the manager.
 */
#include "residents/model/PersonDocumentFileAttachmentManager.h"

#include "residents/model/PersonDocument.h"

TPersonDocumentFileAttachmentManager::TPersonDocumentFileAttachmentManager(TPersonDocument *AOwner)
    : TFileAttachmentManager(AOwner), fDocument(AOwner)
{
}

TFileAttachment *TPersonDocumentFileAttachmentManager::GetItem(int AIndex)
{
    return fDocument->FileAttachment(AIndex);
}

void TPersonDocumentFileAttachmentManager::DeleteItem(int AIndex)
{
    DeleteFromList(*fDocument->FileAttachments(), AIndex, fDocument);
}

TFileAttachment *TPersonDocumentFileAttachmentManager::Add(const QString &AName)
{
    return fDocument->AddFileAttachment(AName);
}

int TPersonDocumentFileAttachmentManager::Count()
{
    return fDocument->FileAttachmentCount();
}
