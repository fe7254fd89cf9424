#pragma once

#include <QByteArray>
#include <QString>

namespace server {

class MethodHost;

// Generated reports: the prepared pages of one run of a report definition, under a name.
//   "GetObject/ReportResultClasses.TReportResult/<id>": the object JSON (type and definition as
//     elements 0 and 1 of "fDatabaseItemProperties"); empty for an unknown id.
//   "SetReportResult" (POST {"ReportResult": <object JSON>, "ReportAsString": "0x..." | "null" | ""}):
//     stores and answers the id; a new result needs its definition; a text that is no hexadecimal
//     dump is refused with 400, "null" or nothing keeps the stored pages.
//   "DelReportResult" (POST {"ReportResult": {"FId": id}}): true when removed; false for an
//     unknown id and for a result the office may not delete (CanDelete 0).
//   "ReportResultPrintLayout" (POST {"params": ["@id=<id>"]}): "0x..." of the pages, "null" when
//     none.
// Procedures "ADMIN_ReportResult_WhereReportTypeId" ("@ReportType_Id", which carries the
// definition's id) and "Admin_ReportResult_GetSubItems" ("@Id": one row): ID, Name, Created,
// CanDelete, CanExport, CanExportRelief, newest first. Function "ADMIN_ReportResultName_Update"
// ("@Name", "@Id"): "1" when renamed, "0" for a blank name or an unknown id.
// Who may: holders of "Generator raportów" (43010).
void registerReportResultMethods(MethodHost &server);

// Stores a result under a new id (the demo's seed and tests); answers the id.
struct StoredReportResult
{
    qint64 definitionId = 0;
    QString name;
    QByteArray pages;
    qint64 ownerId = 0;
    bool canDelete = true;
    bool canExport = true;
    bool canExportRelief = false;
    qint64 createdMs = 0; // 0: now
};
qint64 putReportResult(MethodHost &server, const StoredReportResult &result);

} // namespace server
