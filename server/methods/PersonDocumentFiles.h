#pragma once

namespace server {

class MethodHost;

// The files of one person document as the document's own read finds them:
//   "LPC_FileAttachmentGetAll" (@Reference_Id, @RefType; 6: a person's document; the client
//     joins the two with a comma): the ids of the stored files tied to that document, in the
//     order they were stored; none for another reference type. Each id reads as
//     "GetObject/FileAttachmentClasses.TFileAttachment/<id>" (PersonRecords.h).
// Who may ask: holders of "Mieszkańcy" (43001).
// Part of registerResidents.
void registerPersonDocumentFiles(MethodHost &server);

} // namespace server
