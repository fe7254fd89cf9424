#pragma once

// Running report definitions and what is done with the reports generated from them: storing the
// prepared pages, previewing, printing, and exporting them into files. Each operation makes its
// own print manager and frees it before it returns.
#include <QByteArray>
#include <QString>

class QWidget;
class TReportDef;
class TReportPrintManager;
class TScreenRegistry;

// The definition's print helper on a new manager with the definition's layout, its parameters
// loaded and its parameter wizard shown (read-only when asked); false, as the list expects. An id
// outside 71-75 raises "Nieznany AReportID (CreateReportPrintHelper)!".
bool RunReportDef(TReportDef &AReportDef, bool AReadOnly);
// Stores the prepared pages as a generated report of the definition (the definition's name when
// AName is empty) and answers the server's id (0 or less when it did not store it).
int SaveReportResult(TReportDef &AReportDef, const QByteArray &AStream, int AReportOwnerId, const QString &AName);
// The stored pages in the preview wizard; printing offered when ACanPrint.
void PreviewReportResult(int AReportResultId, bool ACanPrint);
// The stored pages through the printer dialog.
void PrintReportResult(int AReportResultId, QWidget *AParent = nullptr);

// Where the exports' save dialog starts: the user's documents folder where it exists, else the
// home folder.
QString ExportFolder();
// The exports ask where to write (ExportFolder, ReportExportFileName of AName); the file
// is written beside the chosen one and renamed over it, so that a failure leaves no half-written
// file. A failure raises its message. Every exported file is then opened with the desktop's
// program for its type, or the user told where it was written (OpenExportedFile).
// A workbook (.xlsx): its texts stay texts, its numbers numbers.
void ExportReportResultToXls(int AReportResultId, const QString &AName);
// With AUseGivenFileName AName is the file, no dialog.
void ExportReportResultToPdf(int AReportResultId, const QString &AName, bool AUseGivenFileName);
void ExportReportResultToHtml(int AReportResultId, const QString &AName);
void ExportReportResultToRtf(int AReportResultId, const QString &AName);
// The footers made 0 wide first.
void ExportReportResultToCsv(int AReportResultId, const QString &AName);
// Spreadsheet XML; AWithoutFooters removes the printed pages' footers first.
void ExportReportResultToXml(int AReportResultId, const QString &AName, bool AWithoutFooters);

// Whether the desktop has a program for .xlsx workbooks (a desktop entry of the XDG applications
// folders that lists their type).
bool SpreadsheetProgramRegistered();
// "%s_%s.%s": AName, the local time as "yyyymmdd_hhmm" and AExt.
QString ReportExportFileName(const QString &AName, const QString &AExt);
// AName with each of . , : ; \ / ? < > | " * replaced by "_".
QString ReportFileNameFromName(const QString &AName);

// Loads the stored pages of a generated report into the manager; a result without pages, or with
// bytes that are no prepared pages, raises the manager's missing-layout message.
void LoadReportResultPages(TReportPrintManager &AManager, int AReportResultId);

// A definition's edit screen re-reads it and runs it; its properties run it read-only.
void RegisterReportDefScreens(TScreenRegistry &aRegistry);
