/*
 * Turns the rows of an item model into CSV bytes and saves them under a name the user picks.
 * ExportListToCSV derives the columns from a header and passes them to ExportToCSV, which asks for
 * the name, has WriteCsvFile store the result of CsvBytes and then gives the file to the opener.
 * Each step runs only if the one before succeeded, so a cancelled dialog or a failed write ends
 * the export with false.
 */
#include "ui/export/CsvExport.h"

#include "core/attachments/FileAttachmentClasses.h"
#include "core/util/UserMessages.h"
#include "platform/seam/Seam.h"
#include "platform/strings/SpreadsheetText.h"

#include <QAbstractItemModel>
#include <QFileInfo>
#include <QHeaderView>
#include <QSaveFile>

#include <array>

namespace {

// Column titles under which a short value is an amount, a count or a price: a spreadsheet must
// read it as a number, so it is never kept as text.
constexpr std::array NumberTitleWords{u"LICZBA",  u"ILOŚĆ",    u"L.",       u"PTU",       u"BRUTTO", u"NETTO",
                                      u"ULGA",    u"% ULGI",   u"EM-KARTA", u"SUMA",      u"CENA",   u"KWOTA",
                                      u"WARTOŚĆ", u"DO ZAPŁ.", u"DOPŁATA",  u"KWOTA DOP."};

constexpr qsizetype ShortCodeLength = 10;

// Matches a word anywhere in the title, whatever its case: "Cena netto" becomes "CENA NETTO" and
// is caught by "CENA".
bool NamesANumber(const QString &aTitle)
{
    const QString upper = aTitle.toUpper();
    return std::any_of(NumberTitleWords.begin(), NumberTitleWords.end(),
                       [&upper](const char16_t *word) { return upper.contains(QStringView(word)); });
}

// In the quoted form a"b becomes "a""b". The separator follows the last value as well, so each
// line ends with ";".
void AppendValue(QString &aLine, const QString &aText, bool aTextForm)
{
    aLine +=
        aTextForm ? SpreadsheetTextFormula(aText) : u'"' + QString(aText).replace(u'"', QStringLiteral("\"\"")) + u'"';
    aLine += u';';
}

// Breaks inside values are blanked before the line's own CR LF is added, which keeps one row on
// one line; a CR LF within a value becomes two blanks.
void AppendLine(QString &aFile, QString aLine)
{
    aLine.replace(u'\r', u' ').replace(u'\n', u' ');
    aFile += aLine + QStringLiteral("\r\n");
}

TSeam<TCsvFileOpener> &OpenerSeam()
{
    // Opened as every export is, or the user told where it was written.
    static TSeam<TCsvFileOpener> seam([](const QString &aFileName) { OpenExportedFile(aFileName); });
    return seam;
}

} // namespace

QByteArray CsvBytes(const QAbstractItemModel &aModel, const QList<TExportColumn> &aColumns)
{
    QString file;
    QString header;
    AppendValue(header, QStringLiteral("Lp."), false);
    QList<bool> codeColumns;
    // The title check runs once per column here; codeColumns keeps the order of aColumns, so the
    // row loop reads both with the same index.
    for (const TExportColumn &column : aColumns) {
        AppendValue(header, column.Title, false);
        codeColumns.append(!column.TwoDecimals && !NamesANumber(column.Title));
    }
    AppendLine(file, header);
    const int rows = aModel.rowCount();
    for (int row = 0; row < rows; ++row) {
        QString line;
        AppendValue(line, QString::number(row + 1), false);
        for (qsizetype i = 0; i < aColumns.size(); ++i) {
            const QString text = aModel.data(aModel.index(row, aColumns.at(i).Column), Qt::DisplayRole).toString();
            // "00123" under the title "Kod" has 5 characters and keeps the text form, so its zeros
            // survive; "12,50" under "Cena" does not count as a code. An empty value is never a
            // code, and the formula check applies whatever the column or length.
            const bool shortCode = codeColumns.at(i) && !text.isEmpty() && text.size() <= ShortCodeLength;
            AppendValue(line, text, shortCode || StartsLikeFormula(text));
        }
        AppendLine(file, line);
    }
    return CsvEncoding(file, nullptr);
}

QString FileNameSafeText(QString aText)
{
    for (const QChar c : QStringLiteral("/\\:*?|#}{&%\""))
        aText.replace(c, u'_');
    return aText;
}

// The three-argument arg() substitutes in one pass, so a "%2" inside the caption is not taken for
// a placeholder; its "%" then becomes "_" like the other replaced characters.
QString ProposedCsvFileName(const QString &aCaption, const QDateTime &aNow)
{
    return FileNameSafeText(QStringLiteral("%1_%2.%3")
                                .arg(aCaption, aNow.toString(QStringLiteral("yyyyMMdd_HHmm")), QStringLiteral("CSV")));
}

void ShowFileWriteError()
{
    UserMessages().ShowError(
        QStringLiteral("Podczas zapisu pliku wystąpił błąd.\r\nSprawdź czy plik o podanej nazwie jest już otwarty !"));
}

bool WriteCsvFile(const QString &aFileName, const QAbstractItemModel &aModel, const QList<TExportColumn> &aColumns)
{
    // Written beside the target and renamed over it, so a failure leaves no half file; a file the
    // user may not write stays as it is, although its folder would let the rename replace it.
    const QFileInfo existing(aFileName);
    QSaveFile file(aFileName);
    // The order matters: a write-protected target stops the chain before anything is opened, and
    // commit(), which replaces the target, is reached only after a complete write. Without
    // commit() QSaveFile discards what was written.
    const bool written = !(existing.exists() && !existing.isWritable()) && file.open(QIODevice::WriteOnly) &&
                         file.write(CsvBytes(aModel, aColumns)) >= 0 && file.commit();
    if (!written)
        ShowFileWriteError();
    return written;
}

bool ExportToCSV(const QAbstractItemModel &aModel, const QList<TExportColumn> &aColumns, const QString &aParentCaption)
{
    QString fileName = UserMessages().ChooseFile(TFileDialogKind::Save, QStringLiteral("Zbiór CSV|*.CSV"),
                                                 ProposedCsvFileName(aParentCaption, QDateTime::currentDateTime()));
    if (fileName.isEmpty())
        return false;
    // "raport" becomes "raport.CSV", while "raport.txt" keeps the user's own suffix.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".CSV");
    if (!WriteCsvFile(fileName, aModel, aColumns))
        return false;
    OpenerSeam().Get()(fileName);
    return true;
}

bool ExportListToCSV(const QHeaderView &aHeader, const QString &aParentCaption,
                     const std::function<bool(int aColumn)> &aTwoDecimals, int aMinimumWidth)
{
    const QAbstractItemModel *model = aHeader.model();
    // A header without a model answers false before any dialog appears.
    return model && ExportToCSV(*model, ExportColumns(aHeader, aMinimumWidth, aTwoDecimals), aParentCaption);
}

TCsvFileOpener SetCsvFileOpener(TCsvFileOpener aOpener)
{
    return OpenerSeam().Set(std::move(aOpener));
}
