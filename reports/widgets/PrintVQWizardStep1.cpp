/*
 * Shows a card's printed layout in a wizard step and sends it to paper or to a PDF file. Both
 * outputs take the same path as the preview: the layout is loaded and filled by the print helper,
 * then the print manager prepares the pages. After a print on paper the step stores the print
 * date, keeps a zipped copy of the pages as a document of the person and may ask for the card's
 * number. An export does the first two only if the clerk registers the print. The print manager is
 * shared by preview, print and export, so each of them sets its background switch and pages anew.
 */
#include "reports/widgets/PrintVQWizardStep1.h"

#include "cards/model/EmCard.h"
#include "cards/model/EmCardXPassanger.h"
#include "core/app/Globals.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/lpc/LPCCityCardValidDateParameters.h"
#include "core/lpc/LPCParameterClasses.h"
#include "core/lpc/LPCPrintParameters.h"
#include "core/lpc/ReloadLPCParametersProc.h"
#include "core/objects/DatabaseItemList.h"
#include "core/print/BasePrintManager.h"
#include "core/users/OwnerCompanyUnit.h"
#include "core/users/UserPrinters.h"
#include "core/util/FormatSettings.h"
#include "core/util/UserMessages.h"
#include "core/util/VQWinSysUtils.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/libraries/ZipArchive.h"
#include "platform/report/FrxRenderer.h"
#include "platform/seam/Seam.h"
#include "reports/model/ApplicationPrintOutTypeClassesAttachment.h"
#include "reports/model/MIFARE1PrintHelper.h"
#include "reports/widgets/CardPrintCheck.h"
#include "residents/model/Person.h"
#include "residents/model/PersonDocument.h"
#include "residents/widgets/cards/CardPrint.h"
#include "territory/model/TerritorialDivision.h"
#include "ui/print/FrxPreview.h"
#include "ui/print/FrxPrinting.h"
#include "ui/print/PrintPreviewFrame.h"
#include "ui/wizard/BaseWizard.h"
#include "ui/wizard/FramesHelpers.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLoggingCategory>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcPrintVQ, "tessaria.reports.cardprint.step")

// The person document that keeps a copy of a printed card.
constexpr int CardPrintCopyDocumentType = 41;
// A copy of one card's pages is small: anything larger is no copy of ours.
constexpr qint64 MaxPrintCopySize = 64LL * 1024 * 1024;
// Pause between two looks at a running upload; events are handled meanwhile.
constexpr int PrintVQTransferWaitMs = 50;

// Holds the function that asks for the printer. Its default shows Qt's print dialog on the given
// printer and returns true on acceptance; SetCardPrinterDialog puts another in its place. Being a
// local static, it is built at the first use.
TSeam<TCardPrinterDialog> &CardPrinterDialogSeam()
{
    static TSeam<TCardPrinterDialog> seam([](QPrinter &aPrinter, QWidget *aParent) {
        QPrintDialog dialog(&aPrinter, aParent);
        return dialog.exec() == QDialog::Accepted;
    });
    return seam;
}

// The workstation's printer choice applied to one QPrinter, the installed printers as the program
// sees them.
class TCardPrinterChoice final : public IUserPrinters
{
public:
    // Keeps a reference, so the printer must outlive this object.
    explicit TCardPrinterChoice(QPrinter &aPrinter) : FPrinter(aPrinter) {}
    QString DefaultPrinterName() const override { return UserPrinters().DefaultPrinterName(); }
    QStringList InstalledPrinters() const override { return UserPrinters().InstalledPrinters(); }
    // The name goes to this one QPrinter; the list and the default name are still those of
    // UserPrinters.
    void SelectPrinter(const QString &AName) override { FPrinter.setPrinterName(AName); }

private:
    QPrinter &FPrinter;
};

QString CopyCaption(const TDatabaseItem &aDocument)
{
    return DateToStr(TDateTime(aDocument.Created().DatePart())) +
           FormatDateTime(QStringLiteral(" hh:nn:ss"), aDocument.Created());
}

// Each round runs a local event loop for one pause, so the window keeps repainting and timers and
// network events are still delivered. It ends when the attachment no longer reports a transfer,
// whether that one succeeded or failed: the caller has to ask IsTransferDone.
void WaitForTransfer(TFileAttachment &aAttachment)
{
    while (aAttachment.IsTransferInProgress()) {
        QEventLoop loop;
        QTimer::singleShot(PrintVQTransferWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// Title and author are escaped because they land inside XML: a name with "&" or "<" would break
// the packet. Both go into one arg call, which fills the two places in a single pass, so a "%2"
// inside the title stays as typed.
QByteArray PdfAuthorMetadata(const QString &aTitle, const QString &aAuthor)
{
    return QStringLiteral("<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?><x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
                          "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
                          "rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title><rdf:Alt><rdf:li "
                          "xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title><dc:creator><rdf:Seq><rdf:li>%2"
                          "</rdf:li></rdf:Seq></dc:creator><dc:subject><rdf:Bag><rdf:li>Tessaria</rdf:li></rdf:Bag>"
                          "</dc:subject></rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>")
        .arg(aTitle.toHtmlEscaped(), aAuthor.toHtmlEscaped())
        .toUtf8();
}

// A PDF text string: UTF-16BE with its byte-order mark, written in hex.
QByteArray PdfInfoText(const QString &aText)
{
    QByteArray bytes("\xFE\xFF", 2);
    // Goes by UTF-16 units, high byte first, so a character outside the basic plane comes out as
    // its surrogate pair. "A" gives <FEFF0041>. Hex needs no escaping of brackets or backslashes,
    // which a literal PDF string would.
    for (const QChar c : aText) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return '<' + bytes.toHex().toUpper() + '>';
}

// The value of "/aKey <number>" in a trailer dictionary; -1 when it is not there.
qint64 PdfTrailerNumber(const QByteArray &aTrailer, const QByteArray &aKey)
{
    // The first match counts. From "/Size 23" the result is 23; from "/Root 5 0 R" it is 5,
    // because the digits end at the space and the generation is left out.
    const qsizetype at = aTrailer.indexOf('/' + aKey);
    if (at < 0)
        return -1;
    // Steps over the slash and the key.
    qsizetype i = at + aKey.size() + 1;
    while (i < aTrailer.size() && (aTrailer.at(i) == ' ' || aTrailer.at(i) == '\n' || aTrailer.at(i) == '\r'))
        ++i;
    qsizetype end = i;
    while (end < aTrailer.size() && aTrailer.at(end) >= '0' && aTrailer.at(end) <= '9')
        ++end;
    bool ok = false;
    const qint64 value = aTrailer.mid(i, end - i).toLongLong(&ok);
    // With no digits after the key the conversion fails, which gives -1 as for a missing key.
    return ok ? value : -1;
}

// Qt's PDF writer fills only the title and the creator of the document information; the author and
// the subject are added as an update appended to the file: a new information dictionary, its
// cross-reference section and a trailer that points back to the writer's. A file laid out
// otherwise is left as it is.
void AppendPdfDocumentInfo(const QString &aFileName, const QList<QPair<QByteArray, QString>> &aEntries)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadWrite))
        return;
    const QByteArray pdf = file.readAll();
    // The last trailer is the one in force, since updates are appended to a PDF file. A file that
    // keeps its cross-references in a stream has no such keyword and is left alone by the check
    // below.
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    const qsizetype startAt = pdf.lastIndexOf("startxref");
    if (trailerAt < 0 || startAt < trailerAt)
        return;
    const QByteArray trailer = pdf.mid(trailerAt, startAt - trailerAt);
    const qint64 size = PdfTrailerNumber(trailer, "Size");
    const qint64 root = PdfTrailerNumber(trailer, "Root");
    // The keyword has no slash in the file, so one is put before it to let the same helper find
    // it. The number is the offset of the writer's cross-reference table.
    const qint64 previous = PdfTrailerNumber('/' + pdf.mid(startAt), "startxref");
    // Zero is refused too: object 0 heads the list of free objects and cannot be the root, and
    // offset 0 holds the file's header.
    if (size <= 0 || root <= 0 || previous <= 0)
        return;
    QByteArray info = "<<";
    for (const auto &[key, value] : aEntries)
        info += "\n/" + key + ' ' + PdfInfoText(value);
    info +=
        "\n/CreationDate (D:" + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
        "Z)\n>>";
    // The line break parts the new object from the last line of the file. It counts in the
    // offsets: after a file of 1000 bytes the object starts at 1001.
    QByteArray update = "\n";
    const qint64 objectAt = pdf.size() + update.size();
    // Size is one more than the highest object number in use, so it is the first free number. With
    // Size 20 the new object is 20 and the new trailer says 21.
    update += QByteArray::number(size) + " 0 obj\n" + info + "\nendobj\n";
    // Taken after the object has been added, so it points at the word "xref" that comes next.
    const qint64 xrefAt = pdf.size() + update.size();
    // One section with one entry. An entry must be exactly 20 bytes: ten digits of offset, a
    // space, five of generation, a space, "n" and a line end of two characters, which is why CR LF
    // is written here. Offset 1001 becomes "0000001001 00000 n".
    update += "xref\n" + QByteArray::number(size) + " 1\n" + QByteArray::number(objectAt).rightJustified(10, '0') +
              " 00000 n\r\n";
    // Prev leads a reader to the writer's table for the other objects, and Root repeats the same
    // catalogue. Without either of them the pages could not be found from the new trailer.
    update += "trailer\n<<\n/Size " + QByteArray::number(size + 1) + "\n/Root " + QByteArray::number(root) +
              " 0 R\n/Info " + QByteArray::number(size) + " 0 R\n/Prev " + QByteArray::number(previous) +
              "\n>>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    // The old bytes are not touched, so the offsets in the writer's table stay right.
    file.seek(pdf.size());
    if (file.write(update) != update.size())
        qCWarning(lcPrintVQ) << "document information not added to" << aFileName;
}

} // namespace

TCardPrinterDialog SetCardPrinterDialog(TCardPrinterDialog aDialog)
{
    return CardPrinterDialogSeam().Set(std::move(aDialog));
}

// Builds the buttons and the list of copies on the left, the message line and the preview on the
// right. Nothing is loaded here: the parameters come with InitializeDatabaseItem, the copies and
// the first preview with PrepareInterface.
TframePrintVQWizardStep1::TframePrintVQWizardStep1(const TPrintVQStepInput &aInput, QWidget *aParent)
    : TframeBaseWizardStep(aParent), FInput(aInput), LPCParameters_Print(std::make_unique<TLPCPrintParameters>())
{
    setObjectName(QStringLiteral("framePrintVQWizardStep1"));
    WizardCaption = QStringLiteral("Panel Drukowania");
    StepShowCaption = false;

    auto *layout = new QHBoxLayout(this);
    auto *pnl2 = new QWidget(this);
    pnl2->setObjectName(QStringLiteral("pnl2"));
    pnl2->setFixedWidth(200);
    auto *left = new QVBoxLayout(pnl2);
    left->setContentsMargins(0, 0, 0, 0);
    auto *group = new QGroupBox(QStringLiteral("Drukowanie"), pnl2);
    auto *buttons = new QVBoxLayout(group);
    const auto button = [group, buttons](const char *aName, const char *aCaption) {
        auto *b = new QPushButton(QString::fromUtf8(aCaption), group);
        b->setObjectName(QLatin1String(aName));
        buttons->addWidget(b);
        return b;
    };
    btnPrint = button("btnPrint", "Wydruk");
    btnExportToPDF = button("btnExportToPDF", "Wydruk do PDF");
    BtnPrintChoise = button("BtnPrintChoise", "Wybór drukarki");
    btnConfig = button("btnConfig", "Opcje wydruku");
    left->addWidget(group);
    PanPreviews = new QGroupBox(QStringLiteral("Wykonane wydruki"), pnl2);
    PanPreviews->setObjectName(QStringLiteral("PanPreviews"));
    auto *previews = new QVBoxLayout(PanPreviews);
    auto *toolBar = new QToolBar(PanPreviews);
    tbPreview = new QToolButton(toolBar);
    tbPreview->setObjectName(QStringLiteral("tbPreview"));
    tbPreview->setText(QStringLiteral("Podgląd"));
    tbPreview->setToolTip(QStringLiteral("Podgląd wydruku"));
    toolBar->addWidget(tbPreview);
    previews->addWidget(toolBar);
    lviewDocuments = new QTreeWidget(PanPreviews);
    lviewDocuments->setObjectName(QStringLiteral("lviewDocuments"));
    lviewDocuments->setHeaderLabels({QStringLiteral("Data wydruku")});
    lviewDocuments->setRootIsDecorated(false);
    lviewDocuments->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lviewDocuments->setSelectionBehavior(QAbstractItemView::SelectRows);
    previews->addWidget(lviewDocuments);
    left->addWidget(PanPreviews, 1);
    layout->addWidget(pnl2);

    auto *right = new QVBoxLayout;
    stxtMessage = new QLabel(this);
    stxtMessage->setObjectName(QStringLiteral("stxtMessage"));
    stxtMessage->setStyleSheet(QStringLiteral("QLabel { color: maroon; background: #A6CAF0; font-weight: bold; }"));
    stxtMessage->hide();
    right->addWidget(stxtMessage);
    pgc1 = new QTabWidget(this);
    pgc1->setObjectName(QStringLiteral("pgc1"));
    FFramePrintPreview = new TframePrintPreview(pgc1);
    FFramePrintPreview->setObjectName(QStringLiteral("tsheetPrintPreview"));
    // These three buttons of the shared preview frame are not offered for a card.
    FFramePrintPreview->SaveB->hide();
    FFramePrintPreview->FindB->hide();
    FFramePrintPreview->PageSettingsB->hide();
    pgc1->addTab(FFramePrintPreview, QStringLiteral("Podgląd wydruku"));
    right->addWidget(pgc1, 1);
    layout->addLayout(right, 1);

    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnExportToPDF, &QPushButton::clicked, this, [this] { btnExportToPDFClick(); });
    connect(BtnPrintChoise, &QPushButton::clicked, this, [this] { BtnPrintChoiseClick(); });
    connect(btnConfig, &QPushButton::clicked, this, [this] { btnConfigClick(); });
    connect(tbPreview, &QToolButton::clicked, this, [this] { tbPreviewClick(); });
    connect(lviewDocuments, &QTreeWidget::itemDoubleClicked, this, [this] { tbPreviewClick(); });
    // Entering the buttons' panel hides the message line.
    connect(qApp, &QApplication::focusChanged, this, [this, pnl2](QWidget *, QWidget *aNow) {
        // aNow is null when the focus leaves the program's widgets; the message line then stays.
        if (aNow && pnl2->isAncestorOf(aNow))
            stxtMessage->hide();
    });
}

TframePrintVQWizardStep1::~TframePrintVQWizardStep1() = default;

// The type of the helper tells a card face from another layout. ConfirmMissingData and
// CheckCardFace use the face's parameters without a test of their own, so they may be called only
// after this has returned true.
bool TframePrintVQWizardStep1::IsCardFace() const
{
    return dynamic_cast<TMIFARE1PrintHelper *>(FInput.PrintHelper) != nullptr;
}

// Runs a step and turns an exception into a message for the clerk and a false result, so that it
// does not leave a button's handler. What the step had changed before it threw is not undone; the
// caller has to restore what matters.
bool TframePrintVQWizardStep1::Attempt(const std::function<void()> &aStep)
{
    try {
        aStep();
        return true;
    } catch (const Exception &e) {
        UserMessages().ShowError(e.Message());
    } catch (const std::exception &e) {
        qCWarning(lcPrintVQ).noquote() << "card print failed:" << e.what();
        UserMessages().ShowError(QString::fromUtf8(e.what()));
    }
    return false;
}

// Nothing is saved through the wizard itself: its save button is hidden and a close button shown
// instead. If the stored print-out type cannot be read, the clerk sees the error and the step
// stays open.
void TframePrintVQWizardStep1::InitializeDatabaseItem(const TVariantArray &aParams)
{
    TframeBaseWizardStep::InitializeDatabaseItem(aParams);
    LoadLPCParameters(*LPCParameters_Print);
    ShowWizardButtonClose();
    if (Wizard)
        Wizard->SaveOrNextButton()->hide();
    if (FInput.ApplicationPrint)
        Attempt([this] { static_cast<void>(FInput.ApplicationPrint->ReadFromDatabase(FInput.PrintOutTypeId)); });
}

void TframePrintVQWizardStep1::PrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly,
                                                const TVariantArray &AParams)
{
    TframeBaseWizardStep::PrepareInterface(ADatabaseItem, AReadOnly, AParams);
    {
        // A local set of parameters: just the two switches needed later are kept, one for saving
        // copies and one for asking for the card's number after a print.
        TLPCCityCardValidDateParameters validity;
        LoadLPCParameters(validity);
        FSavePrintOutParam = validity.SavePrintOut();
        FWaitOnPrintParam = validity.WaitOnPrint();
    }
    PanPreviews->setVisible(FSavePrintOutParam == 1);
    ListPrintCopies();
    tsheetPrintPreviewShow();
    btnConfig->setEnabled(FInput.MayEditOptions);
    // OldId 0 announces a new record and any other value an updated one; -1 means there is nothing
    // to announce, so the line is hidden.
    stxtMessage->setText(FInput.OldId != 0 ? QStringLiteral("Zaktualizowano rekord!")
                                           : QStringLiteral("Dodano nowy rekord!"));
    stxtMessage->setVisible(FInput.OldId != -1);
}

// Takes over the background switches after the options were edited. With a helper that is no card
// face the two flags keep the values they had, and the manager is set from them.
void TframePrintVQWizardStep1::ReadBackPictureOptions()
{
    // The printed layout's own set: the confirmation's switches stay off.
    if (auto *face = dynamic_cast<TMIFARE1PrintHelper *>(FInput.PrintHelper)) {
        FInput.ShowBackPicture = face->ElementsParams()->ShowBackPicture();
        FInput.PrintBackPicture = face->ElementsParams()->PrintBackPicture();
    }
    FInput.PrintManager->SetPrintWithBackground(FInput.ShowBackPicture);
}

// Gets the manager and the helper ready for filling: parameters first, then the layout, then the
// report given to the helper. Preview, print and export all come through here, so each works on a
// freshly loaded layout.
void TframePrintVQWizardStep1::PrepareLayout()
{
    FInput.PrintHelper->LoadAllParameters();
    if (FInput.ApplicationPrint) {
        const struct
        {
            // Pairs each buffer with the attachment it is filled from.
            QByteArray *Stream;
            TFileAttachment *Attachment;
        } streams[] = {{PrintOutLayoutStream(), FInput.ApplicationPrint->LayoutAttachment()},
                       {PrintOutLayoutMasterStream(), FInput.ApplicationPrint->LayoutMasterAttachment()},
                       {PrintOutPictureStream(), FInput.ApplicationPrint->PictureAttachment()}};
        // An attachment is read only into an empty buffer, so a layout already in memory is kept
        // and later calls do not read the file again. Without an attachment or its file stream the
        // buffer stays empty.
        for (const auto &s : streams)
            if (s.Stream->isEmpty() && s.Attachment)
                if (QFile *file = s.Attachment->FileStream())
                    *s.Stream = file->readAll();
    }
    FInput.PrintManager->LoadPrintLayout(*PrintOutLayoutStream());
    FInput.PrintHelper->SetReport(&FInput.PrintManager->Report());
    // The picture is loaded if either switch is on: one concerns the screen, the other the print,
    // and this method does not know which is being prepared.
    if (FInput.ShowBackPicture || FInput.PrintBackPicture)
        FInput.PrintManager->LoadPrintPicture(*PrintOutPictureStream());
}

void TframePrintVQWizardStep1::FillLayout()
{
    PrepareLayout();
    FInput.PrintHelper->FillPrintLayout();
}

// Loads, fills and prepares everything again, then hands the pages to the preview frame. On a
// failure the frame is emptied, so that pages of an earlier state are not taken for the current
// card.
void TframePrintVQWizardStep1::tsheetPrintPreviewShow()
{
    TframePrintPreview *preview = FFramePrintPreview;
    FInput.PrintManager->SetPreview([preview](const TfrxPreparedReport &aPages) { preview->SetPages(&aPages); });
    if (!Attempt([this] {
            FillLayout();
            FInput.PrintManager->PrepareReport();
            FInput.PrintManager->PrintPreview();
        }))
        FFramePrintPreview->SetPages(nullptr);
    else
        WarnUndecodedPictures(false);
}

// Names the pictures that could not be decoded. The preview passes false and reports each name
// once, since it is redrawn often; print and export pass true and repeat the warning. With A
// already reported and B new, the preview names B alone, a print names both.
void TframePrintVQWizardStep1::WarnUndecodedPictures(bool aAgain)
{
    QStringList names = FInput.PrintManager->UndecodedPictures();
    if (!aAgain)
        names.removeIf([this](const QString &aName) { return FWarnedPictures.contains(aName); });
    if (names.isEmpty())
        return;
    for (const QString &name : names)
        if (!FWarnedPictures.contains(name))
            FWarnedPictures << name;
    UserMessages().ShowWarning(UndecodedPicturesMessage(names));
}

// Asks whether to go on when the face shows something the data leave empty. Needs a card face, an
// assignment and a person. With nothing missing it returns true without a question.
bool TframePrintVQWizardStep1::ConfirmMissingData()
{
    const auto *face = dynamic_cast<TMIFARE1PrintHelper *>(FInput.PrintHelper);
    const TLPCPrintMIFARE1Parameters &p = *face->ElementsParams();
    const TPerson &person = *FInput.Person;
    QString lines;
    // Adds a line only for an element that is switched on in the layout and has no value; an empty
    // field the card does not show is not mentioned.
    const auto missing = [&lines](bool aShown, bool aEmpty, const char *aLabel) {
        if (aShown && aEmpty)
            lines += QString::fromUtf8(aLabel) + QStringLiteral("; \r\n");
    };
    missing(p.ShowName(), person.FirstName().isEmpty(), "Imię");
    missing(p.ShowSurname(), person.LastName().isEmpty(), "Nazwisko");
    missing(p.ShowPESEL(), person.PESEL().isEmpty(), "Pesel");
    // Kind 1 prints the registration address, any other value the mailing address; street, postal
    // code and place are then all tested on the same one.
    const bool registration = p.AdressKind() == 1;
    const TPlace *place = registration ? person.Place() : person.MailPlace();
    const QString placeName = place ? place->Name() : QString();
    missing(p.ShowAddress1(), (registration ? person.Address() : person.MailAddress()).isEmpty(), "Adres (ulica)");
    // This element prints code and place together and counts as missing only when both are empty.
    // A code without a place passes here but is reported by the next test, if the place alone is
    // shown too.
    missing(p.ShowAddress2(), ((registration ? person.ZipCode() : person.MailZipCode()) + placeName).isEmpty(),
            "Adres (kod, miasto)");
    missing(p.ShowAddress2M(), placeName.isEmpty(), "Adres (miasto)");
    // A date value of 0 stands for no date.
    missing(p.ShowDateOfBirth(), person.DateOfBirth().Value() == 0, "Data urodzenia");
    missing(p.ShowPrintDesc(), FInput.Assignment->PrintDesc().isEmpty(), "Opis karty");
    missing(p.ShowValidToDate(), FInput.Assignment->ValidToDate().Value() == 0, "Termin ważności karty");
    if (lines.isEmpty())
        return true;
    return UserMessages().ShowQuestion(QStringLiteral("Dane niewypełnione:\r\n") + lines +
                                       QStringLiteral("Czy chcesz kontynuować ??"));
}

// Needs a card face. A refusal ends the print with an error and leaves no choice, so it comes
// before the question about missing data, which the clerk may answer with yes. The background
// switch is set last, when the print is going ahead.
bool TframePrintVQWizardStep1::CheckCardFace()
{
    auto *face = dynamic_cast<TMIFARE1PrintHelper *>(FInput.PrintHelper);
    const TLPCPrintMIFARE1Parameters &p = *face->ElementsParams();
    // The last argument tells whether the face has a photo file.
    const QString refusal = CardFaceRefusal(p, *FInput.Assignment, !face->APhotoFN.isEmpty());
    if (!refusal.isEmpty()) {
        UserMessages().ShowError(refusal);
        return false;
    }
    if (!ConfirmMissingData())
        return false;
    FInput.PrintManager->SetPrintWithBackground(p.PrintBackPicture());
    return true;
}

// Writes the server's time, or this computer's if the server gives none. With aAskAgain the clerk
// may repeat a failed write as often as wanted; without it the first failure returns false.
bool TframePrintVQWizardStep1::StorePrintDate(bool aAskAgain)
{
    const TDateTime server = GetServerDateTime();
    FInput.Assignment->SetPrintDate(server.Value() > 0 ? server : Now());
    while (!FInput.Assignment->WriteToDatabase()) {
        if (!aAskAgain || !UserMessages().ShowQuestion(QStringLiteral(
                              "Zapis daty wydruku nie powiódł się \r\nCzy chcesz spróbować zapisać ponownie ?")))
            return false;
    }
    return true;
}

// Prints on paper. The order matters: checks first, then the print, then the date, the copy and
// the card's number, so that nothing is recorded for a card that was not printed.
void TframePrintVQWizardStep1::btnPrintClick()
{
    // Only paper needs a printer: the preview and the PDF do without one.
    if (UserPrinters().InstalledPrinters().isEmpty()) {
        UserMessages().ShowError(NoPrinterMessage());
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    TCardPrinterChoice choice(printer);
    // Presets the printer chosen on this workstation; the dialog shown later can still change it.
    ApplyUserPrinter(QStringLiteral("VQ"), choice);
    if (IsCardFace()) {
        if (!CheckCardFace())
            return;
    } else {
        // Layouts other than a card face go to paper without the background.
        FInput.PrintManager->SetPrintWithBackground(false);
    }
    // The function holds a reference to the local printer, so it has to be taken out of the
    // manager before this method returns; both ways out below do so.
    FInput.PrintManager->SetPrinter([this, &printer](const TfrxPreparedReport &aPages) {
        // A cancelled dialog returns false before a page is painted.
        return CardPrinterDialogSeam().Get()(printer, this) && PrintFrxPages(aPages, printer);
    });
    bool printed = false;
    // An exception and a print that reports false are treated alike: the preview is rebuilt and
    // nothing is stored.
    if (!Attempt([&] {
            FillLayout();
            WarnUndecodedPictures(true);
            printed = FInput.PrintManager->Print(true);
        }) ||
        !printed) {
        FInput.PrintManager->SetPrinter({});
        QCoreApplication::processEvents();
        tsheetPrintPreviewShow();
        return;
    }
    FInput.PrintManager->SetPrinter({});
    // Told right after the print, before the date is saved: the card exists on paper even if the
    // writes below fail.
    if (FInput.Issued)
        FInput.Issued();
    tsheetPrintPreviewShow();
    // If the date cannot be stored, the step stays open, with no copy made and no number asked
    // for.
    if (!StorePrintDate(true))
        return;
    SavePrintCopy();
    TEmCard &card = *FInput.Assignment->EMcard();
    // The conditions are tested in order: the editor opens only for a card without a number and
    // with the switch on, and the last test looks whether a number was entered there. Otherwise
    // nothing is written here.
    if (card.CardNumber().isEmpty() && FWaitOnPrintParam == 1 &&
        FInput.Assignment->UserEdit({Variant(false), Variant(false), Variant(0), Variant(5)}, -1, -1) &&
        !card.CardNumber().isEmpty()) {
        bool written = true;
        // An assignment without a card id needs the card stored first, because the id set below
        // comes from that write.
        if (FInput.Assignment->EmCard_ID() == 0)
            written = card.WriteToDatabase();
        if (written) {
            FInput.Assignment->SetEmCard_ID(card.Id());
            written = FInput.Assignment->WriteToDatabase();
        }
        if (!written)
            UserMessages().ShowError(QStringLiteral("Błąd przy zapisie karty."));
        // Reads the stored assignment back after the attempt, whether the writes succeeded or not.
        if (FInput.Assignment->Id() > 0)
            static_cast<void>(FInput.Assignment->ReadFromDatabase(FInput.Assignment->Id()));
    }
    // Closes the wizard through its own button, so it ends the same way as when the clerk closes
    // it.
    if (Wizard)
        Wizard->CancelOrCloseButton()->click();
}

// Keeps the prepared pages as a document of the person. Failures before the document is added go
// to the log or end quietly: the card is already printed, and a missing copy does not stop the
// work.
void TframePrintVQWizardStep1::SavePrintCopy()
{
    if (FSavePrintOutParam != 1)
        return;
    FInput.PrintManager->SavePrintOut(false, true);
    const TfrxPreparedReport *pages = FInput.PrintManager->PreparedPages();
    if (!pages)
        return;
    // The copy is written in a private folder of its own and removed once it is on the server.
    QTemporaryDir folder(QDir(GetCompanyTempDir()).filePath(QStringLiteral("card-XXXXXX")));
    if (!folder.isValid())
        return;
    const QString zip = folder.filePath(QStringLiteral("Preview_CARD.zip"));
    try {
        WriteZipEntries({{QStringLiteral("Preview_CARD.fp3"), pages->SaveToBytes(), false}}, zip);
    } catch (const Exception &e) {
        qCWarning(lcPrintVQ).noquote() << "card copy not zipped:" << e.Message();
        return;
    }
    std::unique_ptr<TPersonDocument> document = Create<TPersonDocument>(static_cast<TDatabaseItem *>(FInput.Person));
    document->SetPerson_ID(FInput.Person->Id());
    document->SetPersonDocumentActionType_ID(CardPrintCopyDocumentType);
    // The document number carries the assignment's id; ListPrintCopies finds the copies of this
    // card by it.
    document->SetDocumentNumber(QString::number(FInput.Assignment->Id()));
    document->SetDate(Now());
    TFileAttachment *attachment = document->AddFileAttachment(zip);
    attachment->UploadAttachment(true, false);
    // The upload has to end before this method does, because the folder with the zip file is
    // removed when it goes out of scope.
    WaitForTransfer(*attachment);
    // A copy whose file did not reach the server is no copy: the attachment has said why.
    if (!attachment->IsTransferDone()) {
        qCWarning(lcPrintVQ) << "card copy not uploaded, no document stored";
        return;
    }
    attachment->SetName(QStringLiteral("Preview_CARD.zip"));
    // The person's list takes ownership here. On the earlier returns the document is dropped with
    // its pointer and the person stays unchanged.
    FInput.Person->PersonDocumentList()->Add(std::move(document));
    if (!FInput.Person->WriteToDatabase())
        qCWarning(lcPrintVQ) << "card copy's document not saved";
    ListPrintCopies();
}

// Rebuilds the list from the person's documents: not deleted, of the copy type, with exactly one
// attachment and with this assignment's id as their number.
void TframePrintVQWizardStep1::ListPrintCopies()
{
    lviewDocuments->clear();
    const QString number = QString::number(FInput.Assignment->Id());
    for (TDatabaseItem *item : *FInput.Person->PersonDocumentList()) {
        auto *document = static_cast<TPersonDocument *>(item);
        if (document->Deleted() || document->PersonDocumentActionType_ID() != CardPrintCopyDocumentType ||
            document->FileAttachmentCount() != 1 || document->DocumentNumber() != number)
            continue;
        // A stored document may have no creation time in memory yet; it is read again because the
        // caption is made of that time.
        if (document->Created().Value() == 0 && document->Id() > 0)
            static_cast<void>(document->ReadFromDatabase(document->Id()));
        auto *row = new QTreeWidgetItem(lviewDocuments, {CopyCaption(*document)});
        // The row holds a bare pointer to a document owned by the person's list. The rows must
        // therefore be rebuilt before such a document is destroyed.
        row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(document)));
    }
    // As wide as the view, but at least 90 pixels, also while the view has no real size yet.
    lviewDocuments->setColumnWidth(0, std::max(90, lviewDocuments->viewport()->width()));
}

// Opens the selected copy in the preview frame in place of the current card. The next refresh of
// the preview brings the card back.
void TframePrintVQWizardStep1::tbPreviewClick()
{
    QTreeWidgetItem *row = lviewDocuments->currentItem();
    if (!row) {
        UserMessages().ShowError(QStringLiteral("Wskaż pozycję na liście"));
        return;
    }
    auto *document = static_cast<TPersonDocument *>(row->data(0, Qt::UserRole).value<void *>());
    if (!document || document->FileAttachmentCount() != 1)
        return;
    TFileAttachment *attachment = document->FileAttachment(0);
    if (attachment->LoadAttachment(false, true, true) != hfsTranferOk)
        return;
    Attempt([&] {
        // Read within limits from the attachment's private copy: nothing is unpacked to disk.
        TZipLimits limits;
        // Entry and total share one limit, so an oversized archive is refused with an error
        // instead of filling the memory.
        limits.MaxEntrySize = MaxPrintCopySize;
        limits.MaxTotalSize = MaxPrintCopySize;
        limits.MaxEntries = 4;
        const std::vector<TZipEntry> entries = ReadZipEntries(attachment->TempFileName(), limits);
        if (entries.empty())
            throw Exception(QStringLiteral("Kopia wydruku jest pusta."));
        // Takes the first entry, whatever its name; SavePrintCopy writes just one.
        FInput.PrintManager->LoadPreparedPrintLayout(entries.front().Data);
        FFramePrintPreview->SetPages(FInput.PrintManager->PreparedPages());
    });
}

void TframePrintVQWizardStep1::btnExportToPDFClick()
{
    // A card written to a file is a card handed out as one printed on paper: the clerk is asked
    // about what the face shows but the data leave empty (a validity not chosen) before either.
    if (IsCardFace() && !ConfirmMissingData())
        return;
    // Asked first, stored only once the file is written.
    const bool registerPrint = FInput.Assignment->PrintDate().DatePart() == 0 &&
                               UserMessages().ShowQuestion(QStringLiteral("Czy chcesz zarejestrować wydruk ?"));
    // Without a card face there is no switch to read, and the background is off.
    auto *face = dynamic_cast<TMIFARE1PrintHelper *>(FInput.PrintHelper);
    FInput.PrintManager->SetPrintWithBackground(face ? face->ElementsParams()->PrintBackPicture() : false);
    if (!Attempt([this] {
            FillLayout();
            // PrepareLayout loads the picture also when only the preview shows it, so it has to be
            // cleared before the pages are prepared for a file without background.
            if (!FInput.PrintManager->PrintWithBackground())
                FInput.PrintManager->ClearPrintPictures();
            FInput.PrintManager->PrepareReport();
        }))
        return;
    WarnUndecodedPictures(true);
    FInput.PrintManager->SavePrintOut(true, true);
    FFramePrintPreview->SetPages(FInput.PrintManager->PreparedPages());
    const QString written = ExportToPDF(FInput.Person->LastName() + QLatin1Char(' ') + FInput.Person->FirstName());
    FInput.PrintManager->SavePrintOut(true, true);
    // Empty when the clerk cancelled, when there were no pages or when the writing failed; nothing
    // is registered or opened then.
    if (written.isEmpty())
        return;
    // A registered print is kept as one printed on paper: its copy is listed in "Wykonane wydruki".
    if (registerPrint && StorePrintDate(true))
        SavePrintCopy();
    // Opened by the desktop's program for PDF files; where there is none, the clerk is told where
    // the file is, as after every export (no error: the print itself succeeded).
    OpenExportedFile(written);
}

// Returns the name of the file written, or an empty text when there is none. Works on the pages
// already prepared, so the caller has to prepare them first.
QString TframePrintVQWizardStep1::ExportToPDF(const QString &aProposedName)
{
    const TfrxPreparedReport *pages = FInput.PrintManager->PreparedPages();
    if (!pages)
        return {};
    QString fileName =
        UserMessages().ChooseFile(TFileDialogKind::Save, QStringLiteral("Pliki PDF|*.pdf|Wszystkie pliki|*.*"),
                                  aProposedName + QStringLiteral(".pdf"));
    if (fileName.isEmpty())
        return {};
    // The dialog's default extension: a name typed without one is a PDF file's.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".pdf");
    const bool written = Attempt([&] {
        // The writer lives only inside this step. Its end completes and closes the file, which
        // must have happened before AppendPdfDocumentInfo reads the trailer below.
        QPdfWriter pdf(fileName);
        pdf.setTitle(aProposedName);
        pdf.setCreator(QStringLiteral("Tessaria"));
        pdf.setResolution(600);
        pdf.setDocumentXmpMetadata(PdfAuthorMetadata(aProposedName, GetOwnerCompanyName()));
        // The page is the card's paper and the card fills it as on the card printer.
        if (!PaintFrxPages(*pages, pdf, pdf.resolution(), false))
            throw Exception(QStringLiteral("Nie można zapisać pliku %1").arg(fileName));
    });
    if (!written)
        return {};
    // The office that issues the card is the file's author.
    AppendPdfDocumentInfo(fileName, {{"Title", aProposedName},
                                     {"Author", GetOwnerCompanyName()},
                                     {"Subject", QStringLiteral("Tessaria")},
                                     {"Creator", QStringLiteral("Tessaria")}});
    // An exported card counts as issued too, whether or not the clerk chose to register the print.
    if (FInput.Issued)
        FInput.Issued();
    return fileName;
}

void TframePrintVQWizardStep1::BtnPrintChoiseClick()
{
    if (FInput.EditParameter)
        FInput.EditParameter(307);
}

// Goes on only if the editor reports a change accepted; without an editor function the button does
// nothing.
void TframePrintVQWizardStep1::btnConfigClick()
{
    if (!FInput.EditParameter || !FInput.EditParameter(FInput.ParameterId))
        return;
    // No print, export or second edit may start while the parameters are being replaced.
    for (QPushButton *b : {btnExportToPDF, btnPrint, btnConfig})
        b->setEnabled(false);
    Attempt([this] {
        // Cleared before loading, so that the edited values are read and not the remembered ones.
        ClearLPCParameterCache();
        LoadLPCParameters(*LPCParameters_Print);
        FInput.PrintHelper->LoadAllParameters();
        ReadBackPictureOptions();
    });
    // Also reached after a failed reload, since Attempt catches the exception. The options button
    // is then set once more by the clerk's right to edit.
    for (QPushButton *b : {btnExportToPDF, btnPrint, btnConfig})
        b->setEnabled(true);
    btnConfig->setEnabled(FInput.MayEditOptions);
    if (pgc1->currentWidget() == FFramePrintPreview) {
        tsheetPrintPreviewShow();
        FInput.PrintManager->SavePrintOut(true, true);
    }
}

// Opens a wizard of one step. The step is made by a function that refers to aInput, so the input
// has to live until the window closes. The wizard's own saving is off, because the step writes the
// print date, the card and the copy itself.
void RunPrintVQWizard(const TPrintVQStepInput &aInput)
{
    TOutputWizardParams output;
    ShowWizard(nullptr,
               {.Steps = {[&aInput](QWidget *aPage) -> TframeBaseWizardStep * {
                    return new TframePrintVQWizardStep1(aInput, aPage);
                }},
                .EditorMode = wezEdit,
                .SaveWizardAction = swaNotSave,
                .ShowModalOldStyle = true},
               output);
}
