#pragma once

#include <QString>

#include <span>
#include <vector>

class TfrxPreparedReport;
class TfrxPreparer;

// Prepared pages written into the office formats beside PDF. The texts of the pages (memos, table
// cells, rich text) are laid into a grid: a column for every distinct left edge, a row for every
// distinct top on a page. CSV, spreadsheet XML and .xlsx are data: page headers, page footers,
// overlays and objects placed on the page itself are left out. HTML and RTF keep every page whole,
// a table each. A file that cannot be written raises EReportError.
enum class TfrxExportFormat
{
    Csv,
    Html,
    Rtf,
    SpreadsheetXml,
    Xlsx,
};

// "csv", "html", "rtf", "xml" (spreadsheet XML), "xlsx"; false for any other name.
bool FrxExportFormatFromName(const QString &aName, TfrxExportFormat *aFormat);

struct TfrxExportCell
{
    int Column = 0;
    QString Text;
    bool Bold = false;
};

struct TfrxExportRow
{
    int Page = 0;
    std::span<const TfrxExportCell> Cells; // by column, left to right
};

// The cells of all rows lie in one vector, in row order; a row views its own. A grid moves but is
// not copied: a copy's rows would view the original's cells.
struct TfrxExportGrid
{
    TfrxExportGrid() = default;
    TfrxExportGrid(TfrxExportGrid &&) = default;
    TfrxExportGrid &operator=(TfrxExportGrid &&) = default;
    TfrxExportGrid(const TfrxExportGrid &) = delete;
    TfrxExportGrid &operator=(const TfrxExportGrid &) = delete;

    int Columns = 0;
    std::vector<TfrxExportRow> Rows;
    std::vector<TfrxExportCell> AllCells;
};

// The grid of the prepared pages; aData leaves out what only dresses a page (page headers and
// footers, overlays, objects placed on the page).
TfrxExportGrid FrxExportGrid(const TfrxPreparedReport &aPrepared, bool aData);

void ExportFrxReport(const TfrxPreparedReport &aPrepared, TfrxExportFormat aFormat, const QString &aFileName);

// Writers of a grid (what ExportFrxReport uses), for callers that hold one already.
void WriteFrxCsv(const TfrxExportGrid &aGrid, const QString &aFileName);
void WriteFrxHtml(const TfrxExportGrid &aGrid, const QString &aFileName);
void WriteFrxRtf(const TfrxExportGrid &aGrid, const QString &aFileName);
void WriteFrxSpreadsheetXml(const TfrxExportGrid &aGrid, const QString &aFileName);
void WriteFrxXlsx(const TfrxExportGrid &aGrid, const QString &aFileName);

// The document information of a PDF: title, subject and author.
struct TfrxPdfInfo
{
    QString Title;
    QString Subject;
    QString Author;
};

void ExportFrxPdf(const TfrxPreparedReport &aPrepared, const QString &aFileName, const TfrxPdfInfo &aInfo);
int ExportFrxPdf(TfrxPreparer &aPreparer, const QString &aFileName, const TfrxPdfInfo &aInfo);
// Writes the information into a PDF already written (an update appended to the file, as PDF
// readers expect of a changed document).
void SetFrxPdfInfo(const QString &aFileName, const TfrxPdfInfo &aInfo);
