#pragma once

#include "core/rest/ObjectFromJSON.h"

#include <memory>

class TFileAttachment;
class TPersonDocument;

// The REST reads of one person document and of its stored attachments. Every read answers an
// object, empty when the server had none or the call failed.
class TPersonDocumentObjectFromJSON : public TObjectFromJSON
{
public:
    using TObjectFromJSON::TObjectFromJSON;

    // "PersonDocument.TPersonDocument" with its attachments: those the object text lists, then
    // those the attachment id list finds.
    [[nodiscard]] std::unique_ptr<TPersonDocument> GetPersonDocument(int aId);
    // Appends the document's stored attachments: the ids of "LPC_FileAttachmentGetAll"
    // ("@Reference_Id=<id>,@RefType=6"), each read as an object; nothing when the list cannot be
    // fetched.
    void AddAttachment(TPersonDocument &doc);
    // "FileAttachmentClasses.TFileAttachment" of that id, without owner.
    [[nodiscard]] std::unique_ptr<TFileAttachment> GetFileAttachments(int aId);

    // The parameter text of a document's attachment query: a comma, not a line break, between
    // the two parameters.
    static QString AttachmentQueryParams(int aDocumentId);
};

// The attachment of that id read through aClient ("FileAttachmentClasses.TFileAttachment"); an
// empty one when the server has none.
[[nodiscard]] std::unique_ptr<TFileAttachment> ReadFileAttachmentObject(TCustomObjectFromJSON &aClient, int aId);
