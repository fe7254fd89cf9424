#pragma once

#include "core/attachments/FileAttachmentManager.h"

class TPersonDocumentReportTemplates;

// The attachments editor's view of a form template's files. The template stays its holder's; a
// never-saved file deleted leaves the list, a saved one is marked deleted for the template's next
// save.
class TPersonDocumentReportTemplatesFileAttachmentManager final : public TFileAttachmentManager
{
public:
    explicit TPersonDocumentReportTemplatesFileAttachmentManager(TPersonDocumentReportTemplates *AOwner);

    TFileAttachment *GetItem(int AIndex) override;
    void DeleteItem(int AIndex) override;
    TFileAttachment *Add(const QString &AName) override;
    int Count() override;
    // The files not marked deleted (what the template will hold once saved).
    int VisibleCount();

private:
    TPersonDocumentReportTemplates *fTemplate;
};
