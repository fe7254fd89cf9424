/*
 * Shows a table report in Qt's print preview dialog and adds buttons of its own to that dialog's
 * tool bar. One TTableRenderer serves the screen preview, the printer and the PDF file, so a
 * change made by FitReportToA4 shows up in all of them. ShowTableReportPreview builds a
 * TListPrintPreview and hands it to a replaceable runner, which by default executes the dialog
 * modally.
 */
#include "ui/export/PrintPreview.h"

#include "core/users/UserSettings.h"
#include "core/util/UserMessages.h"
#include "platform/seam/Seam.h"
#include "ui/export/CsvExport.h"
#include "ui/widgets/BusyCursor.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSaveFile>
#include <QToolBar>

namespace {

// The user's printer (per-user settings) chosen on the preview's printer.
class TPreviewPrinters final : public IUserPrinters
{
public:
    // Keeps a reference, so the printer must outlive this object; the constructor below uses it
    // just for the call to ApplyUserPrinter.
    explicit TPreviewPrinters(QPrinter &aPrinter) : FPrinter(aPrinter) {}
    QString DefaultPrinterName() const override { return QPrinterInfo::defaultPrinterName(); }
    QStringList InstalledPrinters() const override { return QPrinterInfo::availablePrinterNames(); }
    void SelectPrinter(const QString &AName) override { FPrinter.setPrinterName(AName); }

private:
    QPrinter &FPrinter;
};

// Enables a button again when it goes out of scope, also after an error.
class TEnableAgain
{
public:
    // Needs a widget that is not null and that lives until the end of the scope, since the
    // destructor uses it again.
    explicit TEnableAgain(QWidget *aWidget) : FWidget(aWidget) { FWidget->setEnabled(false); }
    ~TEnableAgain() { FWidget->setEnabled(true); }
    TEnableAgain(const TEnableAgain &) = delete;
    TEnableAgain &operator=(const TEnableAgain &) = delete;

private:
    QWidget *FWidget;
};

constexpr int ToolButtonWidth = 100;
constexpr int PdfResolution = 300;

TSeam<TPrintPreviewRunner> &PrintPreviewRunnerSeam()
{
    static TSeam<TPrintPreviewRunner> seam([](TListPrintPreview &aPreview) { aPreview.Dialog().exec(); });
    return seam;
}

} // namespace

// FDialog receives the address of FPrinter, so FPrinter has to stay declared before it: members
// are built in declaration order and destroyed in reverse. The connections capture this, which is
// why the class must not be copied.
TListPrintPreview::TListPrintPreview(TTableReport aReport, TPrintPreviewOptions aOptions, QWidget *aParent)
    : FOptions(std::move(aOptions)), FRenderer(std::move(aReport)), FPrinter(QPrinter::HighResolution),
      FDialog(&FPrinter, aParent)
{
    TPreviewPrinters printers(FPrinter);
    ApplyUserPrinter(QString(), printers);
    // Puts the painter's origin at the edge of the paper. The renderer draws its own margin, and
    // the printer's margins would otherwise shrink the page further.
    FPrinter.setFullPage(true);
    FPrinter.setDocName(FOptions.ParentCaption);
    // Comes after the choice of printer, so that A4 landscape is set on the printer that will be
    // used.
    TTableRenderer::PrepareDevice(FPrinter);
    FDialog.setWindowTitle(QStringLiteral("Podgląd wydruku"));
    // Emitted whenever the dialog needs the pages, so each request paints the renderer's current
    // pagination.
    QObject::connect(&FDialog, &QPrintPreviewDialog::paintRequested, &FDialog,
                     [this](QPrinter *aPrinter) { FRenderer.Paint(*aPrinter); });
    if (auto *preview = FDialog.findChild<QPrintPreviewWidget *>())
        preview->setZoomMode(QPrintPreviewWidget::FitInView);

    // Without a tool bar the dialog still works, just without the extra buttons, and FFitButton
    // stays null.
    QToolBar *toolBar = FDialog.findChild<QToolBar *>();
    if (!toolBar)
        return;
    // Everything is inserted before this same action, so the order of the calls is the order on
    // the bar: save, fit, PDF, separator. For an empty bar value(0) is null and the insertions
    // append.
    QAction *first = toolBar->actions().value(0);
    if (FOptions.CustomSaveReport) {
        auto *save = new QPushButton(QStringLiteral("Zapisz raport"), toolBar);
        save->setObjectName(QStringLiteral("btnSaveReport"));
        save->setFixedWidth(ToolButtonWidth);
        QObject::connect(save, &QPushButton::clicked, save, [this, save] { FOptions.CustomSaveReport(save); });
        toolBar->insertWidget(first, save);
    }
    FFitButton = new QPushButton(QStringLiteral("Zmieść na A4"), toolBar);
    FFitButton->setObjectName(QStringLiteral("btnFitToA4"));
    FFitButton->setFixedWidth(ToolButtonWidth);
    QObject::connect(FFitButton, &QPushButton::clicked, FFitButton, [this] { FitReportToA4(); });
    toolBar->insertWidget(first, FFitButton);
    auto *pdf = new QAction(QStringLiteral("PDF"), toolBar);
    pdf->setObjectName(QStringLiteral("actExportPdf"));
    pdf->setToolTip(QStringLiteral("Eksport do PDF..."));
    QObject::connect(pdf, &QAction::triggered, &FDialog, [this] { AskAndExportToPDF(); });
    toolBar->insertAction(first, pdf);
    toolBar->insertSeparator(first);
}

void TListPrintPreview::FitReportToA4()
{
    const TBusyCursor busy;
    // The cast gives both branches one type; without a fit button the whole dialog is disabled
    // during the work.
    const TEnableAgain again(FFitButton ? static_cast<QWidget *>(FFitButton) : &FDialog);
    FRenderer.SetFitToWidth(true);
    // updatePreview makes the dialog request its pages again, which brings the new pagination to
    // the screen. The fitted state stays on for later prints and PDF files.
    if (auto *preview = FDialog.findChild<QPrintPreviewWidget *>())
        preview->updatePreview();
}

bool TListPrintPreview::ExportToPDF(const QString &aFileName) const
{
    QSaveFile file(aFileName);
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        // The inner scope destroys the writer before commit() below, so it has finished with the
        // file by the time the target is replaced.
        QPdfWriter writer(&file);
        writer.setTitle(FOptions.ParentCaption);
        writer.setResolution(PdfResolution);
        TTableRenderer::PrepareDevice(writer);
        written = FRenderer.Paint(writer);
    }
    // If opening or painting failed, commit() is skipped and QSaveFile drops its unfinished
    // output, leaving an existing PDF as it was.
    written = written && file.commit();
    if (!written)
        ShowFileWriteError();
    return written;
}

void TListPrintPreview::AskAndExportToPDF() const
{
    QString fileName = UserMessages().ChooseFile(TFileDialogKind::Save, QStringLiteral("Plik PDF|*.pdf"),
                                                 FileNameSafeText(FOptions.ParentCaption) + QStringLiteral(".pdf"));
    if (fileName.isEmpty())
        return;
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".pdf");
    // The result can be ignored, because ExportToPDF has already shown the error box.
    ExportToPDF(fileName);
}

void ShowTableReportPreview(TTableReport aReport, const TPrintPreviewOptions &aOptions)
{
    // The preview lives on the stack, so a runner must be done with it when it returns.
    TListPrintPreview preview(std::move(aReport), aOptions, QApplication::activeWindow());
    PrintPreviewRunnerSeam().Get()(preview);
}

void RunPrintPreview(TListPrintPreview &aPreview)
{
    PrintPreviewRunnerSeam().Get()(aPreview);
}

TPrintPreviewRunner SetPrintPreviewRunner(TPrintPreviewRunner aRunner)
{
    return PrintPreviewRunnerSeam().Set(std::move(aRunner));
}
