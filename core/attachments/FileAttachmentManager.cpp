/*
 * Edits an owner's attachment list: the lookups by name and by pointer find an index and hand it
 * to the subclass's DeleteItem, while Add builds an attachment already tied to the owner's id and
 * kind.
 */
#include "core/attachments/FileAttachmentManager.h"

void TFileAttachmentManager::Delete(const QString &AName)
{
    for (int i = 0; i < Count(); ++i) {
        if (GetItem(i)->Name().compare(AName, Qt::CaseInsensitive) == 0) {
            DeleteItem(i);
            return;
        }
    }
}

void TFileAttachmentManager::Delete(const TFileAttachment *AFileAttachment)
{
    for (int i = 0; i < Count(); ++i) {
        if (GetItem(i) == AFileAttachment) {
            DeleteItem(i);
            return;
        }
    }
}

void TFileAttachmentManager::DeleteFromList(TDatabaseItemList &aList, int AIndex, TObject *aOwner)
{
    TDatabaseItem *attachment = aList.Items(AIndex);
    if (attachment->Id() == 0)
        aList.Delete(AIndex);
    else
        attachment->SetDeleted(true);
    if (auto *owner = dynamic_cast<TDatabaseItem *>(aOwner))
        owner->SetChanged(true);
}

void TListFileAttachmentManager::DeleteItem(int AIndex)
{
    DeleteFromList(fList, AIndex, fOwner);
}

TFileAttachment *TListFileAttachmentManager::Add(const QString &AName)
{
    auto *owner = dynamic_cast<TDatabaseItem *>(fOwner);
    auto attachment = owner ? Create<TFileAttachment>(owner) : Create<TFileAttachment>();
    attachment->SetName(AName);
    attachment->SetRefType(fList.ReferenceType);
    // Read before the attachment joins the list, so with two entries already there the new one
    // gets 2.
    attachment->SetItemNo(fList.Count());
    if (owner) {
        attachment->SetReference_Id(owner->Id());
        owner->SetChanged(true);
    }
    // Fetched before std::move hands the attachment to the list; the caller gets a plain pointer
    // and must not delete it.
    TFileAttachment *result = attachment.get();
    fList.Add(std::move(attachment));
    return result;
}
