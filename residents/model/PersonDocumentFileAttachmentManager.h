#pragma once

#include "core/attachments/FileAttachmentManager.h"

class TPersonDocument;

// The attachments editor's view of one person document's attachments. The document stays its
// holder's; a file added goes through the document (so a photograph keeps one current file), a
// never-saved one deleted leaves the list, a saved one is marked deleted for the person's save.
class TPersonDocumentFileAttachmentManager final : public TFileAttachmentManager
{
public:
    explicit TPersonDocumentFileAttachmentManager(TPersonDocument *AOwner);

    TFileAttachment *GetItem(int AIndex) override;
    void DeleteItem(int AIndex) override;
    TFileAttachment *Add(const QString &AName) override;
    int Count() override;

private:
    TPersonDocument *fDocument;
};
