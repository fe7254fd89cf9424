#pragma once

#include "core/rest/ObjectFromJSON.h"

#include <memory>

class TFileAttachment;
class TPersonDocumentReportTemplates;

// The REST calls of the form templates: the template with its files read by id, its save
// ("SetPersonDocumentReportTemplates") and its delete ("DelPersonDocumentReportTemplates"). A
// client lives for one call.
class TPersonDocumentReportTemplatesObjectFromJSON : public TObjectFromJSON
{
public:
    using TObjectFromJSON::TObjectFromJSON;

    // "PersonDocumentReportTemplates.TPersonDocumentReportTemplates" with its files; an empty
    // template when the server has none (LastOutcome tells a failed call from a missing id).
    [[nodiscard]] std::unique_ptr<TPersonDocumentReportTemplates> GetPersonDocumentReportTemplates(int aId);
    // Appends the template's stored files: the ids of "LPC_FileAttachmentGetAll"
    // ("@Reference_Id=<id>,@RefType=14"), each read as an object and owned by the template;
    // nothing when the id list cannot be had.
    void AddAttachment(TPersonDocumentReportTemplates &doc);
    // "FileAttachmentClasses.TFileAttachment" of that id, without owner.
    [[nodiscard]] std::unique_ptr<TFileAttachment> GetFileAttachments(int aId);
    // POSTs {"PersonDocumentReportTemplates": the save JSON of a copy whose files have no owner}:
    // the id tree the server answers, or "{}" after showing "Nieudana próba zapisu!".
    [[nodiscard]] QString SetPersonDocumentReportTemplates(const TPersonDocumentReportTemplates &aObject);
    // POSTs {"PersonDocumentReportTemplates": a template holding only the id}: the server's answer;
    // False after showing "Nieudana próba zapisu!".
    [[nodiscard]] bool DelPersonDocumentReportTemplates(int aId);
};
