/*
 * Builds a toolbar over a TfrxPreview and turns its clicks and typed values into calls on that
 * preview. The preview holds the pages, the zoom and the current page; the frame keeps only the
 * print permission and two optional handlers. Page changes come back through PageChanged into the
 * page field, while the zoom box is rewritten only after a plus or minus step. Printing, saving
 * and exporting fetch the pages from the preview at the moment of the click and do nothing when
 * there are none.
 */
#include "ui/print/PrintPreviewFrame.h"

#include "core/util/UserMessages.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/report/FrxRenderer.h"
#include "platform/report/PreparedReport.h"
#include "ui/print/FrxPreview.h"
#include "ui/print/FrxPrinting.h"
#include "ui/widgets/DeferredIcon.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Appends to the row, so the order of the calls is the order on the toolbar. The hint serves as
// both tooltip and text.
QToolButton *Button(QWidget *aParent, QHBoxLayout *aLayout, const char *aName, const QString &aHint, const char *aIcon)
{
    auto *button = new QToolButton(aParent);
    button->setObjectName(QString::fromLatin1(aName));
    button->setToolTip(aHint);
    button->setText(aHint);
    button->setIcon(ResourceIcon(QStringLiteral(":/icons/tango/24x24/%1.png").arg(QLatin1String(aIcon))));
    button->setAutoRaise(true);
    aLayout->addWidget(button);
    return button;
}

// An empty widget 8 pixels wide: it parts the groups by a gap and draws no line.
void Separator(QWidget *aParent, QHBoxLayout *aLayout, const char *aName)
{
    auto *line = new QWidget(aParent);
    line->setObjectName(QString::fromLatin1(aName));
    line->setFixedWidth(8);
    aLayout->addWidget(line);
}

} // namespace

TframePrintPreview::TframePrintPreview(QWidget *aParent) : QWidget(aParent)
{
    setObjectName(QStringLiteral("framePrintPreview"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(1);

    PrintB = Button(bar, row, "PrintB", QStringLiteral("Drukuj"), "actions/document-print");
    OpenB = Button(bar, row, "OpenB", QStringLiteral("Otwórz"), "actions/document-open");
    SaveB = Button(bar, row, "SaveB", QStringLiteral("Zapisz"), "actions/document-save");
    ExportB = Button(bar, row, "ExportB", QStringLiteral("Eksport"), "actions/document-save-as");
    PdfB = Button(bar, row, "PdfB", QStringLiteral("Eksport do PDF"), "mimetypes/x-office-document");
    EmailB = Button(bar, row, "EmailB", QStringLiteral("Wyślij e-mailem"), "actions/mail-message-new");
    FindB = Button(bar, row, "FindB", QStringLiteral("Znajdź"), "actions/edit-find");
    Separator(bar, row, "Sep1");
    ZoomPlusB = Button(bar, row, "ZoomPlusB", QStringLiteral("Powiększ"), "actions/list-add");
    ZoomCB = new QComboBox(bar);
    ZoomCB->setObjectName(QStringLiteral("ZoomCB"));
    ZoomCB->setEditable(true);
    // The order matters: ZoomCBClick knows the two fitted modes by their positions, 6 and 7, and
    // reads the other entries as percentages. An entry added before them shifts both numbers, here
    // and there.
    ZoomCB->addItems({QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                      QStringLiteral("150%"), QStringLiteral("200%"), QStringLiteral("Szerokość strony"),
                      QStringLiteral("Cała strona")});
    ZoomCB->setMinimumWidth(130);
    row->addWidget(ZoomCB);
    ZoomMinusB = Button(bar, row, "ZoomMinusB", QStringLiteral("Pomniejsz"), "actions/list-remove");
    FullScreenBtn = Button(bar, row, "FullScreenBtn", QStringLiteral("Pełny ekran"), "actions/view-fullscreen");
    Separator(bar, row, "Sep3");
    OutlineB = Button(bar, row, "OutlineB", QStringLiteral("Konspekt"), "actions/format-justify-left");
    ThumbB = Button(bar, row, "ThumbB", QStringLiteral("Miniatury"), "mimetypes/image-x-generic");
    PageSettingsB =
        Button(bar, row, "PageSettingsB", QStringLiteral("Ustawienia strony"), "actions/document-properties");
    DesignerB = Button(bar, row, "DesignerB", QStringLiteral("Projektant"), "apps/accessories-text-editor");
    Separator(bar, row, "Sep5");
    FirstB = Button(bar, row, "FirstB", QStringLiteral("Pierwsza strona"), "actions/go-first");
    PriorB = Button(bar, row, "PriorB", QStringLiteral("Poprzednia strona"), "actions/go-previous");
    PageE = new QLineEdit(QStringLiteral("1"), bar);
    PageE->setObjectName(QStringLiteral("PageE"));
    PageE->setFixedWidth(50);
    row->addWidget(PageE);
    NextB = Button(bar, row, "NextB", QStringLiteral("Następna strona"), "actions/go-next");
    LastB = Button(bar, row, "LastB", QStringLiteral("Ostatnia strona"), "actions/go-last");
    row->addStretch(1);
    layout->addWidget(bar);

    fpPrintPreview = new TfrxPreview(this);
    layout->addWidget(fpPrintPreview, 1);

    // The engine's one export filter here: PDF (the export button itself stays hidden).
    ExportPopup = new QMenu(this);
    ExportPopup->setObjectName(QStringLiteral("ExportPopup"));
    QAction *pdf = ExportPopup->addAction(QStringLiteral("Plik PDF..."));
    pdf->setData(0);
    connect(pdf, &QAction::triggered, this, [this] { ExportMIClick(0); });
    ExportB->setMenu(ExportPopup);
    ExportB->setPopupMode(QToolButton::InstantPopup);
    for (QToolButton *hidden : {OpenB, ExportB, PdfB, EmailB, FullScreenBtn, OutlineB, ThumbB, DesignerB})
        hidden->setVisible(false);
    // Selecting an entry from code does not emit activated, so ZoomCBClick does not run and the
    // matching mode has to be set on the preview as well.
    ZoomCB->setCurrentIndex(7);
    fpPrintPreview->SetZoomMode(TfrxPreview::TZoomMode::WholePage);
    // Printing is off until the owner of the frame allows it.
    SetCanPrint(false);

    connect(PrintB, &QToolButton::clicked, this, &TframePrintPreview::PrintBClick);
    connect(SaveB, &QToolButton::clicked, this, &TframePrintPreview::SaveBClick);
    connect(FindB, &QToolButton::clicked, this, &TframePrintPreview::FindBClick);
    connect(PageSettingsB, &QToolButton::clicked, this, &TframePrintPreview::PageSettingsBClick);
    connect(FirstB, &QToolButton::clicked, this, &TframePrintPreview::FirstBClick);
    connect(PriorB, &QToolButton::clicked, this, &TframePrintPreview::PriorBClick);
    connect(NextB, &QToolButton::clicked, this, &TframePrintPreview::NextBClick);
    connect(LastB, &QToolButton::clicked, this, &TframePrintPreview::LastBClick);
    connect(ZoomPlusB, &QToolButton::clicked, this, &TframePrintPreview::ZoomPlusBClick);
    connect(ZoomMinusB, &QToolButton::clicked, this, &TframePrintPreview::ZoomMinusBClick);
    // Picking an entry and pressing Enter after typing end in the same method, which reads the
    // box's text and needs no index.
    connect(ZoomCB, &QComboBox::activated, this, [this] { ZoomCBClick(); });
    connect(ZoomCB->lineEdit(), &QLineEdit::returnPressed, this, &TframePrintPreview::ZoomCBClick);
    connect(PageE, &QLineEdit::returnPressed, this, &TframePrintPreview::PageEClick);
    // Setting the text from code does not emit returnPressed, so a page change shown here does not
    // come back as a request for a page.
    connect(fpPrintPreview, &TfrxPreview::PageChanged, this,
            [this](int aPageNo) { PageE->setText(QString::number(aPageNo)); });
    connect(fpPrintPreview, &TfrxPreview::Clicked, this, [this] { PageE->setFocus(); });
}

TframePrintPreview::~TframePrintPreview() = default;

// The flag is kept besides the button's state because PrintBClick is public and checks it when
// called directly.
void TframePrintPreview::SetCanPrint(bool aValue)
{
    FCanPrint = aValue;
    PrintB->setVisible(aValue);
    PrintB->setEnabled(aValue);
}

// The pages stay the caller's and must outlive their display here. After null, print, save and
// export return at once.
void TframePrintPreview::SetPages(const TfrxPreparedReport *aPages)
{
    fpPrintPreview->SetPages(aPages);
}

void TframePrintPreview::PrintBClick()
{
    if (!FCanPrint || !fpPrintPreview->Pages())
        return;
    // A handler replaces the printer dialog altogether.
    if (FPrintHandler)
        FPrintHandler(*fpPrintPreview->Pages());
    else
        PrintFrxPagesWithDialog(*fpPrintPreview->Pages(), this);
}

void TframePrintPreview::SaveBClick()
{
    const TfrxPreparedReport *pages = fpPrintPreview->Pages();
    if (!pages)
        return;
    const QString name = UserMessages().ChooseFile(
        TFileDialogKind::Save, QStringLiteral("Przygotowany raport (*.fp3)|*.fp3"), QStringLiteral("raport.fp3"));
    // An empty name means that no file was chosen.
    if (name.isEmpty())
        return;
    QFile file(name);
    // The pages are turned into bytes only once the file is open. A failed open and a failed write
    // share one message, with the reason taken from the file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(pages->SaveToBytes()) < 0)
        UserMessages().ShowError(QStringLiteral("Nie można zapisać pliku %1: %2").arg(name, file.errorString()));
}

void TframePrintPreview::FindBClick()
{
    bool ok = false;
    const QString text = QInputDialog::getText(this, QStringLiteral("Znajdź"), QStringLiteral("Szukany tekst:"),
                                               QLineEdit::Normal, QString(), &ok);
    // Cancelling and an empty text both end silently; the message appears only after a search that
    // found nothing.
    if (ok && !text.isEmpty() && !fpPrintPreview->Find(text))
        UserMessages().ShowInformation(QStringLiteral("Nie znaleziono tekstu: %1").arg(text));
}

void TframePrintPreview::PageSettingsBClick()
{
    // An empty std::function must not be called, hence the test.
    if (FPageSetupHandler)
        FPageSetupHandler();
}

void TframePrintPreview::FirstBClick()
{
    fpPrintPreview->First();
}

void TframePrintPreview::PriorBClick()
{
    fpPrintPreview->Prior();
}

void TframePrintPreview::NextBClick()
{
    fpPrintPreview->Next();
}

void TframePrintPreview::LastBClick()
{
    fpPrintPreview->Last();
}

void TframePrintPreview::ZoomCBClick()
{
    fpPrintPreview->setFocus();
    // Looks the text up instead of using the current index, so that a mode's name typed in full
    // works like one picked from the list. A typed value such as 130% gives -1 and goes on to be
    // parsed.
    const int index = ZoomCB->findText(ZoomCB->currentText());
    if (index == 6) {
        fpPrintPreview->SetZoomMode(TfrxPreview::TZoomMode::PageWidth);
        return;
    }
    if (index == 7) {
        fpPrintPreview->SetZoomMode(TfrxPreview::TZoomMode::WholePage);
        return;
    }
    // Drops the first percent sign and all spaces, then reads the number with the Polish decimal
    // comma: "62,5 %" becomes "62,5" and sets the zoom to 0.625. Text that is no number leaves the
    // zoom as it was.
    QString text = ZoomCB->currentText();
    const qsizetype percent = text.indexOf(QLatin1Char('%'));
    if (percent >= 0)
        text[percent] = QLatin1Char(' ');
    text.remove(QLatin1Char(' '));
    bool ok = false;
    const double value = QLocale(QLocale::Polish).toDouble(text, &ok);
    if (ok)
        fpPrintPreview->SetZoom(value / 100);
}

// Reads the zoom back from the preview, so the box shows the value it really holds, in whole per
// cent with halves rounded away from zero: 0.625 shows as 63%.
void TframePrintPreview::ShowZoom()
{
    ZoomCB->setCurrentText(QString::number(std::lround(fpPrintPreview->Zoom() * 100)) + QLatin1Char('%'));
}

void TframePrintPreview::ZoomPlusBClick()
{
    // A step is 25 percentage points, not a ratio: 100% goes to 125%, then to 150%.
    fpPrintPreview->SetZoom(fpPrintPreview->Zoom() + 0.25);
    ShowZoom();
}

void TframePrintPreview::ZoomMinusBClick()
{
    fpPrintPreview->SetZoom(fpPrintPreview->Zoom() - 0.25);
    ShowZoom();
}

void TframePrintPreview::PageEClick()
{
    bool ok = false;
    // Spaces around the number are accepted; anything else that is not a whole number leaves the
    // page unchanged. The focus goes to the preview in either case.
    const int page = PageE->text().trimmed().toInt(&ok);
    if (ok)
        fpPrintPreview->SetPageNo(page);
    fpPrintPreview->setFocus();
}

// The tag picks the export filter; 0, the PDF, is the only one accepted.
void TframePrintPreview::ExportMIClick(int aTag)
{
    const TfrxPreparedReport *pages = fpPrintPreview->Pages();
    if (aTag != 0 || !pages)
        return;
    // The whole frame takes no input while the file is chosen and written, so no other toolbar
    // action can start meanwhile.
    setEnabled(false);
    const QString name = UserMessages().ChooseFile(TFileDialogKind::Save, QStringLiteral("Plik PDF (*.pdf)|*.pdf"),
                                                   QStringLiteral("raport.pdf"));
    // An Exception from the export ends as a message here, so that control still reaches the line
    // that enables the frame again. A cancelled choice gets there too, with nothing written.
    try {
        if (!name.isEmpty())
            ExportFrxPdf(*pages, name);
    } catch (const Exception &e) {
        UserMessages().ShowError(e.Message());
    }
    setEnabled(true);
}
