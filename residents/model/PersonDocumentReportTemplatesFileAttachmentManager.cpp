/*
 * Presents a form template's files to the attachments editor by forwarding to the template, which
 * must outlive the manager. Count and the indexes take in files marked deleted.
 */
#include "residents/model/PersonDocumentReportTemplatesFileAttachmentManager.h"

#include "residents/model/PersonDocumentReportTemplates.h"

TPersonDocumentReportTemplatesFileAttachmentManager::TPersonDocumentReportTemplatesFileAttachmentManager(
    TPersonDocumentReportTemplates *AOwner)
    : TFileAttachmentManager(AOwner), fTemplate(AOwner)
{
}

TFileAttachment *TPersonDocumentReportTemplatesFileAttachmentManager::GetItem(int AIndex)
{
    return fTemplate->FileAttachment(AIndex);
}

void TPersonDocumentReportTemplatesFileAttachmentManager::DeleteItem(int AIndex)
{
    DeleteFromList(*fTemplate->FileAttachments(), AIndex, fTemplate);
}

TFileAttachment *TPersonDocumentReportTemplatesFileAttachmentManager::Add(const QString &AName)
{
    return fTemplate->AddFileAttachment(AName);
}

int TPersonDocumentReportTemplatesFileAttachmentManager::Count()
{
    return fTemplate->FileAttachmentCount();
}

// Not a bound for GetItem: with three files, the first marked deleted, Count is 3 and this is 2,
// yet index 2 is still valid.
int TPersonDocumentReportTemplatesFileAttachmentManager::VisibleCount()
{
    int visible = 0;
    for (int i = 0; i < Count(); ++i)
        if (!GetItem(i)->Deleted())
            ++visible;
    return visible;
}
