#pragma once

#include <QByteArrayView>
#include <QString>

namespace server {

class MethodHost;

// The forms and applications a clerk prints for a resident: the form templates (each a small
// record whose file is kept as an attachment) and the values of the resident's online
// registrations, all computed from the stored data.
//
// "GetObject/PersonDocumentReportTemplates.TPersonDocumentReportTemplates/<id>": the template as
// object JSON (dates Date and ValidTo, strings Description and DocumentNumber); its files are the
// ids of "LPC_FileAttachmentGetAll" with "@RefType=14", each read as
// "GetObject/FileAttachmentClasses.TFileAttachment/<id>" (RefType 14).
// "GePersonDocumentReportTemplates_SelectAllPagination" (POST, "params": the paged-list keys, the
// filter may name "Driver_ID"): one row per file of a template a person may receive, that is a
// template of a resident group the person is a member of: RowNumber, GroupType, GroupName,
// GroupDescription, FileName, ID (the template), FileID, GroupID, Driver_ID.
// "DriverDocumentReportTemplates_SelectAllCount" (POST): the number of those rows.
//
// Stored procedures (schema "dbo"):
//   "PLAN_Driver_WWWRegForm_Forms" (@driver_id): the person's online registrations, newest last
//     (FORMGUID: the registration's GUID; Names: the persons it is for; CREATED).
//   "PLAN_Driver_WWWRegFormToPrint" (@id, optional @RegFormGUID): the template fields (name,
//     value) of the person: the stored person's data, overlaid with the registration's answers
//     when a registration of the person is named. One row per field name.
// Who may ask: holders of "Mieszkańcy" (43001); the template object also holders of "Formularze i
// wnioski" (43021).
//
// The templates' own list ("Formularze i wnioski", kept by the holders of 43021):
//   "SetPersonDocumentReportTemplates" (POST {"PersonDocumentReportTemplates": object JSON with
//     "FileAttachmentList"}): inserts (FId 0) or updates the template (a description over 60 or a
//     document number over 500 characters, an id that is not stored: 400); each file the caller
//     sent and nobody holds yet, or one the template holds, is tied to it, each marked "Deleted"
//     let go. Answers the id tree {"Tag","id","Items":[],"Lists":[[the files' trees]]}.
//   "DelPersonDocumentReportTemplates" (POST {"PersonDocumentReportTemplates": object with FId}):
//     true when the template was removed (its files let go), false for an id not stored.
//   "PersonDocumentReportTemplatesCount" (POST, "params": "@countonly=", "@search=", "@filter="):
//     the rows of the list.
//   "PLAN_viewDriverDocumentReportTemplatesSelect_Pagination" (the paged-list keys): ID,
//     DocumentNumber, Date, ValidTo (local date-times, none when unset), Description, FileName
//     (the first file's name).
// A date the program sends before 1900 is its "no date": stored as 0 and read back as it.
void registerRegistrationForms(MethodHost &server);

// "Formularze i wnioski": the form templates' own list on the settings page.
inline constexpr int FormTemplatesTag = 43021;

// Stores a form template of a resident group (demo data and tests); answers its id.
qint64 putFormTemplate(MethodHost &server, const QString &description, const QString &documentNumber,
                       qint64 personGroupId);
// Stores the template's file as sent by aUploaderId; false when the server keeps no attachments.
bool putFormTemplateFile(MethodHost &server, qint64 templateId, const QString &guid, const QString &name,
                         QByteArrayView bytes, qint64 uploaderId);

// The GUID a stored registration is known by: its own, else one made from its id.
QString registrationGuid(qint64 documentId, const QString &storedGuid);

} // namespace server
