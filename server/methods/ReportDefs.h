#pragma once

#include <QByteArray>
#include <QString>

namespace server {

class MethodHost;

// Report types and report definitions: a definition names the stored procedure that returns a
// report's rows and keeps the report's layout (the engine's template bytes).
//   "GetObject/ReportTypeClasses.TReportType/<id>", "GetObject/ReportDefClasses.TReportDef/<id>":
//     the object JSON (a definition with its type as element 0 of "fDatabaseItemProperties");
//     empty for an unknown id. "DelObject" of either class removes it; a type still named by a
//     definition is kept (false).
//   "SetReportType" (POST {"ReportType": <object JSON>}) and "SetReportDef" (POST {"ReportDef":
//     <object JSON>, "ReportAsString": "0x..." | "null" | ""}): store and answer the id. A layout
//     text of hexadecimal pairs replaces the stored layout; "null" or an empty text keeps it;
//     any other text is refused with 400.
//   "ReportDefPrintLayout" (POST {"params": ["@id=<id>"]}): "0x" and two upper-case hexadecimal
//     digits per layout byte, "null" when the definition has no layout or does not exist.
//   "ReportDefCount" and "GetReportDefPagination": the definitions' paged list (ID, ReportType_ID,
//     Name, Description, SQLProcName), "@search" in the name.
// Stored procedure "ADMIN_ReportDef_WhereReportTypeId" ("@ReportType_ID"): the definitions of a type.
// Who may: holders of "Generator raportów" (43010); the citizen printouts' definitions are also
// read by the holders of "Mieszkańcy", who print them from the resident desk.
void registerReportDefMethods(MethodHost &server);

// Stores a type or a definition under its id (replacing what was there), for the demo's seed and
// tests.
void putReportType(MethodHost &server, qint64 id, const QString &name);
void putReportDef(MethodHost &server, qint64 id, qint64 typeId, const QString &name, const QString &description,
                  const QString &procedure, const QByteArray &layout);

// "0x" and the bytes in upper-case hexadecimal pairs.
QString layoutAsHexText(const QByteArray &bytes);

} // namespace server
