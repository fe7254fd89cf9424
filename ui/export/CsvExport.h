#pragma once

// The CSV file of a list's rows, written the way the offices' spreadsheets on Polish Windows read
// it: Windows-1250 bytes, ";" after every value, CR LF line ends, a numbering column "Lp.".
//
// For the grid's and the tree's CSV button, one call:
//     ExportListToCSV(*view->horizontalHeader(), ParentCaption(), twoDecimals); // grid (QTableView)
//     ExportListToCSV(*tree->header(), ParentCaption(), {}, 15);                 // tree (QTreeView, over 14 px)
// (twoDecimals: the grid's float columns whose display format begins with "%2.2", see ExportColumns.)
// It asks for the file name, writes the top-level rows of the header's model and opens the file
// with the desktop's handler.
#include "ui/export/ExportColumns.h"

#include "platform/strings/CodePages.h"

#include <QByteArray>
#include <QDateTime>

#include <functional>

class QAbstractItemModel;
class QHeaderView;

// The code page of every CSV file: the one of Polish Windows installations.
using TCsvEncoder = QByteArray (*)(QStringView, bool *);
inline constexpr TCsvEncoder CsvEncoding = &EncodeCp1250;

// The whole file: the header line "Lp." and the column titles, then one line per top-level row of
// aModel numbered from 1. Every value is quoted with inner quotes doubled; CR and LF become blanks.
// A value keeps the text form ="..." when it is a short code (1 to 10 characters in a column whose
// title names no amount, count or price; not in a two-decimal column), or when it starts like a
// spreadsheet formula (StartsLikeFormula), so that no spreadsheet evaluates what the server sent.
QByteArray CsvBytes(const QAbstractItemModel &aModel, const QList<TExportColumn> &aColumns);

// aText with each of / \ : * ? | # } { & % and " made "_", for a file name proposed from a caption.
QString FileNameSafeText(QString aText);
// "<caption>_yyyymmdd_hhmm.CSV", file-name safe.
QString ProposedCsvFileName(const QString &aCaption, const QDateTime &aNow);

// The error box of a file that could not be written.
void ShowFileWriteError();

// Writes the file whole or not at all. On failure the error box "Podczas zapisu pliku wystąpił
// błąd..." is shown and the answer is false; an existing file is then left as it was.
bool WriteCsvFile(const QString &aFileName, const QAbstractItemModel &aModel, const QList<TExportColumn> &aColumns);

// The CSV button: the save dialog (filter "Zbiór CSV|*.CSV", the proposed name; ".CSV" added to a
// name without a suffix), the file, then the file opened with the desktop's handler. False when
// the user cancelled or the file could not be written (nothing is opened then).
bool ExportToCSV(const QAbstractItemModel &aModel, const QList<TExportColumn> &aColumns, const QString &aParentCaption);
// The same for the columns of aHeader (ExportColumns) over its model.
bool ExportListToCSV(const QHeaderView &aHeader, const QString &aParentCaption,
                     const std::function<bool(int aColumn)> &aTwoDecimals = {},
                     int aMinimumWidth = GridExportMinimumWidth);

// Opens a written file with the desktop's handler (xdg-open through QDesktopServices). Tests
// install one that records; returns the one it replaces.
using TCsvFileOpener = std::function<void(const QString &aFileName)>;
TCsvFileOpener SetCsvFileOpener(TCsvFileOpener aOpener);
