#pragma once

#include "core/attachments/FileAttachmentClasses.h"

#include <QString>

// What an attachments editor sees of any owner's list of files: each owner kind (resident
// documents, company and vehicle documents, company warnings, document templates) answers it
// with a subclass of its own.
class TFileAttachmentManager
{
public:
    explicit TFileAttachmentManager(TObject *AOwner) : fOwner(AOwner) {}
    virtual ~TFileAttachmentManager() = default;
    TFileAttachmentManager(const TFileAttachmentManager &) = delete;
    TFileAttachmentManager &operator=(const TFileAttachmentManager &) = delete;

    TObject *Owner() const { return fOwner; }

    virtual TFileAttachment *GetItem(int AIndex) = 0;
    virtual void DeleteItem(int AIndex) = 0;
    // A new attachment of the file AName (a full local path), added to the owner's list.
    virtual TFileAttachment *Add(const QString &AName) = 0;
    virtual int Count() = 0;

    TFileAttachment *Get_FileAttachment(int AIndex) { return GetItem(AIndex); }
    void Delete(int aIndex) { DeleteItem(aIndex); }
    // The first attachment of that name, letter case ignored; nothing when there is none.
    void Delete(const QString &AName);
    // That very attachment; nothing when it is not in the list.
    void Delete(const TFileAttachment *AFileAttachment);

protected:
    // The owners' rule of a delete: an attachment never saved (Id 0) leaves aList and is freed, a
    // saved one is only marked deleted, its deletion travelling with the owner's save. The owner
    // item, when there is one, is marked changed. An index outside the list raises the list's
    // out-of-range error.
    static void DeleteFromList(TDatabaseItemList &aList, int AIndex, TObject *aOwner);

    TObject *fOwner;
};

// An owner's list as the owner kinds keep it: saved entries are marked deleted until the owner is
// saved, one never saved is dropped at once.
class TListFileAttachmentManager : public TFileAttachmentManager
{
public:
    TListFileAttachmentManager(TDatabaseItem *AOwner, TAttachmentsList &aList)
        : TFileAttachmentManager(AOwner), fList(aList)
    {
    }

    TFileAttachment *GetItem(int AIndex) override { return fList.Attachment(AIndex); }
    void DeleteItem(int AIndex) override;
    TFileAttachment *Add(const QString &AName) override;
    int Count() override { return fList.Count(); }

private:
    TAttachmentsList &fList;
};
