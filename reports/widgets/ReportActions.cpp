/*
 * Runs report definitions, stores their results, and shows, prints or exports stored results as
 * xlsx, pdf, html, rtf, csv or xml. Preview, print and export each create their own manager and
 * fill it through one loader, so a missing or unreadable result is handled alike everywhere.
 * Exports then optionally change the loaded pages, settle the target name, write to a temporary
 * neighbour, rename it over the target and open the finished file. An empty target name ends an
 * export quietly, before anything is written. The screen registration at the end connects
 * definitions to the run path, re-reading the row first.
 */
#include "reports/widgets/ReportActions.h"

#include "core/attachments/FileAttachmentClasses.h"
#include "core/print/BasePrintManager.h"
#include "core/util/UserMessages.h"
#include "platform/datetime/DateTime.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/report/FrxExport.h"
#include "platform/report/ReportErrors.h"
#include "reports/model/ReportDefClasses.h"
#include "reports/model/ReportExportPages.h"
#include "reports/model/ReportHelpers.h"
#include "reports/model/ReportPrintHelper.h"
#include "reports/model/ReportResultClasses.h"
#include "ui/print/FrxPrinting.h"
#include "ui/print/PrintPreviewWizardStep1.h"
#include "ui/widgets/ScreenRegistry.h"
#include "ui/wizard/FramesHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cstdio>
#include <functional>

namespace {

const QString ReportGoneMessage = QStringLiteral("Ten raport już nie istnieje (został usunięty).");

// The file the user names for an export, proposed in the documents folder; empty when cancelled.
QString AskExportFile(const QString &AName, const QString &AExt, const QString &AFilter)
{
    // Only the report's name is cleaned; the extension's dot is added afterwards and so survives
    // the cleaning.
    const QString proposal = QDir(ExportFolder()).filePath(ReportExportFileName(ReportFileNameFromName(AName), AExt));
    return UserMessages().ChooseFile(TFileDialogKind::Save, AFilter, proposal);
}

// Writes through aWrite into a new file beside aTarget, then renames it over aTarget: a failure
// (a full disk, a folder without the right to write) leaves neither a part of the file nor a
// changed old one.
void WriteBesideAndRename(const QString &aTarget, const std::function<void(const QString &)> &aWrite)
{
    const QFileInfo target(aTarget);
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir())
        throw Exception(QStringLiteral("Nie można zapisać pliku %1: folder %2 nie istnieje.").arg(aTarget, folder));
    // The part must lie in the target's own folder, because a rename cannot cross file systems.
    // Until auto-removal is switched off below, every exception leaving this function deletes the
    // part through its destructor.
    QTemporaryFile part(QDir(folder).filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!part.open())
        throw Exception(
            QStringLiteral("Nie można zapisać pliku %1: brak prawa zapisu w folderze %2.").arg(aTarget, folder));
    // Closing keeps the file and its unique name, so the writer can open it by name.
    part.close();
    try {
        // A report error is rethrown with the target's name in front of its text, since the user
        // knows that name and not the part's. Other exceptions pass through unchanged; the part is
        // removed either way.
        aWrite(part.fileName());
    } catch (const EReportError &e) {
        throw Exception(QStringLiteral("Nie można zapisać pliku %1.\r\n%2").arg(aTarget, e.Message()));
    }
    // rename(2) replaces an old file of that name in one step.
    if (std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(aTarget).constData()) != 0)
        throw Exception(QStringLiteral("Nie można zapisać pliku %1: nie udało się zastąpić pliku.").arg(aTarget));
    // After the rename the content lives under the target's name, and nothing is left for the
    // destructor to clean up.
    part.setAutoRemove(false);
    // QTemporaryFile creates its file for the owner alone, and the rename carries that over. This
    // widens it to 0644: the owner writes, group and others read. A replaced file's former
    // permissions are not kept.
    QFile::setPermissions(aTarget, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

// The stored pages, asked of the user where to write them, changed by aChange and written.
void ExportReportResult(int AReportResultId, const QString &AName, const QString &AExt, const QString &AFilter,
                        const std::function<void(TfrxPreparedReport &)> &aChange,
                        const std::function<void(const TfrxPreparedReport &, const QString &)> &aWrite)
{
    // The pages are loaded and changed before the user is asked, so a result that cannot be loaded
    // fails without a file dialog. The change touches only this local manager's pages; nothing
    // here writes them back to the stored result.
    TReportPrintManager manager;
    LoadReportResultPages(manager, AReportResultId);
    TfrxPreparedReport &pages = *manager.PreparedPages();
    if (aChange)
        aChange(pages);
    const QString target = AskExportFile(AName, AExt, AFilter);
    if (target.isEmpty())
        return;
    WriteBesideAndRename(target, [&](const QString &aFile) { aWrite(pages, aFile); });
    OpenExportedFile(target);
}

// The format is captured by value because the returned function outlives this call.
std::function<void(const TfrxPreparedReport &, const QString &)> Writer(TfrxExportFormat aFormat)
{
    return
        [aFormat](const TfrxPreparedReport &aPages, const QString &aFile) { ExportFrxReport(aPages, aFormat, aFile); };
}

} // namespace

QString ExportFolder()
{
    // The documents folder is named even where it was never made (a fresh account, a server's
    // user): the dialog would then open in the working folder, often "/".
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

bool RunReportDef(TReportDef &AReportDef, bool AReadOnly)
{
    // The manager is declared before the helper, which is created on it and later given its
    // report, so the helper is destroyed first.
    TReportPrintManager manager;
    const std::unique_ptr<TReportPrintHelper> helper = CreateReportPrintHelper(manager, AReportDef.Id());
    const std::unique_ptr<QBuffer> layout = TDBReportDefActions::GetReportDefPrintLayout(AReportDef.Id(), nullptr);
    manager.LoadPrintLayout(layout ? layout->data() : QByteArray());
    helper->SetReport(&manager.Report());
    helper->SetDataBaseItem(&AReportDef);
    helper->LoadAllParameters();
    helper->ExecuteParameters(AReadOnly);
    return false;
}

// Answers the new result's id, or 0 when the write fails. An empty name falls back to the
// definition's own name.
int SaveReportResult(TReportDef &AReportDef, const QByteArray &AStream, int AReportOwnerId, const QString &AName)
{
    std::unique_ptr<TReportResult> result = Create<TReportResult>();
    result->SetNAME(AName.isEmpty() ? AReportDef.Name() : AName);
    result->SetReportOwnerId(AReportOwnerId);
    // The report type comes from a fresh read of the definition, not from the caller's object. If
    // that read fails, the result is still saved, only without a type being set here.
    std::unique_ptr<TReportDef> definition = Create<TReportDef>();
    if (definition->ReadFromDatabase(AReportDef.Id()))
        result->SetReportType_ID(definition->ReportType_ID());
    result->SetReportDef_ID(AReportDef.Id());
    result->Report() = AStream;
    if (!result->WriteToDatabase())
        return 0;
    return result->Id();
}

void LoadReportResultPages(TReportPrintManager &AManager, int AReportResultId)
{
    const std::unique_ptr<QBuffer> stream =
        TDBReportResultActions::GetReportResultPrintLayout(AReportResultId, nullptr);
    // A missing stream becomes empty bytes and so takes the same path as unusable ones.
    const QByteArray bytes = stream ? stream->data() : QByteArray();
    // Bytes that are no prepared pages are as good as none: the manager's own message says so.
    if (!TfrxPreparedReport::IsPrepared(bytes))
        AManager.LoadPreparedPrintLayout(QByteArray());
    try {
        // Bytes may pass the check above and still fail to load; the catch then ends in the same
        // empty load, so both cases give one message.
        AManager.LoadPreparedPrintLayout(bytes);
    } catch (const EReportError &) {
        AManager.LoadPreparedPrintLayout(QByteArray());
    }
}

void PreviewReportResult(int AReportResultId, bool ACanPrint)
{
    // The wizard receives this manager as a bare pointer, so it must stay alive until ShowWizard
    // returns.
    TReportPrintManager manager;
    LoadReportResultPages(manager, AReportResultId);
    TOutputWizardParams output;
    ShowWizard(nullptr,
               {.Steps = {WizardStepClass<TframePrintPreviewWizardStep1>()},
                .EditorMode = wezEdit,
                .Params = {Variant(static_cast<TObject *>(&manager)), ACanPrint},
                .SaveWizardAction = swaNotSave,
                .ShowModalOldStyle = true},
               output);
}

void PrintReportResult(int AReportResultId, QWidget *AParent)
{
    TReportPrintManager manager;
    LoadReportResultPages(manager, AReportResultId);
    PrintFrxPagesWithDialog(*manager.PreparedPages(), AParent);
}

void ExportReportResultToXls(int AReportResultId, const QString &AName)
{
    // The workbook is written whether a spreadsheet program is there or not: without one the
    // clerk is told where it lies.
    ExportReportResult(AReportResultId, AName, QStringLiteral("xlsx"),
                       QStringLiteral("Skoroszyt programu Excel (*.xlsx)|*.xlsx"), {}, Writer(TfrxExportFormat::Xlsx));
}

void ExportReportResultToPdf(int AReportResultId, const QString &AName, bool AUseGivenFileName)
{
    // With AUseGivenFileName, AName is the complete target path: no dialog, no cleaning, no added
    // time, and an existing file there is replaced. Otherwise AName is just the report's name.
    TReportPrintManager manager;
    LoadReportResultPages(manager, AReportResultId);
    const QString target = AUseGivenFileName
                               ? AName
                               : AskExportFile(AName, QStringLiteral("pdf"), QStringLiteral("Plik PDF (*.pdf)|*.pdf"));
    if (target.isEmpty())
        return;
    // Taken from the target, since the writer sees only the part's temporary name. "karta.v2.pdf"
    // gives "karta.v2": only the last suffix is dropped.
    const TfrxPdfInfo info{QFileInfo(target).completeBaseName(), QString(), QString()};
    WriteBesideAndRename(target, [&](const QString &aFile) { ExportFrxPdf(*manager.PreparedPages(), aFile, info); });
    OpenExportedFile(target);
}

void ExportReportResultToHtml(int AReportResultId, const QString &AName)
{
    ExportReportResult(AReportResultId, AName, QStringLiteral("html"), QStringLiteral("Plik HTML (*.html)|*.html"), {},
                       Writer(TfrxExportFormat::Html));
}

void ExportReportResultToRtf(int AReportResultId, const QString &AName)
{
    ExportReportResult(AReportResultId, AName, QStringLiteral("rtf"), QStringLiteral("Plik RTF (*.rtf)|*.rtf"), {},
                       Writer(TfrxExportFormat::Rtf));
}

void ExportReportResultToCsv(int AReportResultId, const QString &AName)
{
    ExportReportResult(AReportResultId, AName, QStringLiteral("csv"), QStringLiteral("Plik CSV (*.csv)|*.csv"),
                       NarrowReportFooters, Writer(TfrxExportFormat::Csv));
}

void ExportReportResultToXml(int AReportResultId, const QString &AName, bool AWithoutFooters)
{
    // Left empty when footers stay; ExportReportResult tests for that before calling it.
    std::function<void(TfrxPreparedReport &)> change;
    if (AWithoutFooters)
        change = RemoveReportFooters;
    ExportReportResult(AReportResultId, AName, QStringLiteral("xml"), QStringLiteral("Arkusz XML (*.xml)|*.xml"),
                       change, Writer(TfrxExportFormat::SpreadsheetXml));
}

bool SpreadsheetProgramRegistered()
{
    return DesktopHandlerRegistered(QStringLiteral("arkusz.xlsx"));
}

QString ReportExportFileName(const QString &AName, const QString &AExt)
{
    // "Lista" with "pdf" gives "Lista_", eight date digits, "_", four time digits and ".pdf". Two
    // exports within one minute get the same proposal. All three values go in with one arg call,
    // so a "%2" inside a report name stays as text.
    return QStringLiteral("%1_%2.%3").arg(AName, Now().ToQDateTime().toString(QStringLiteral("yyyyMMdd_HHmm")), AExt);
}

QString ReportFileNameFromName(const QString &AName)
{
    QString name = AName;
    // Each listed character becomes one underscore, so the length stays the same: "Lista: A/B"
    // gives "Lista_ A_B". Pass a bare name, as a path would lose its separators.
    for (const QChar c : QStringLiteral(".,:;\\/?<>|\"*"))
        name.replace(c, QLatin1Char('_'));
    return name;
}

void RegisterReportDefScreens(TScreenRegistry &aRegistry)
{
    aRegistry.RegisterEditor(QStringLiteral("TReportDef"),
                             [](TItemScreen aScreen, TDatabaseItem &aItem, int, int, const TVariantArray &) {
                                 if (aScreen != TItemScreen::Edit && aScreen != TItemScreen::ShowProperty)
                                     return false;
                                 // The cast relies on the class name registered above matching the
                                 // item's real type.
                                 auto &definition = static_cast<TReportDef &>(aItem);
                                 // The list's row may be older than the server's definition, which
                                 // may since have been deleted.
                                 const int id = definition.Id();
                                 // The id is copied first because the read refills this same
                                 // object. A failed read or a different id afterwards both count
                                 // as deleted.
                                 if (!definition.ReadFromDatabase(id) || definition.Id() != id) {
                                     UserMessages().ShowError(ReportGoneMessage);
                                     return false;
                                 }
                                 return RunReportDef(definition, aScreen == TItemScreen::ShowProperty);
                             });
}
