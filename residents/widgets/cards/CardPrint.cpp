/*
 * Prepares and starts the printing of a card face or of a mobile card confirmation.
 * PrepareCardPrint settles the layout in a TCardPrintRequest, asking the clerk if several are
 * listed, and puts it to the installed check. PrintPersonCard then adds the person, the assignment
 * and either a card number or a photograph, and hands the request to the installed printer.
 * CheckCardFaceData stands apart from these two and tells the clerk which data the chosen layout
 * lacks. Printer and check are replaceable functions, each with a default.
 */
#include "residents/widgets/cards/CardPrint.h"

#include "cards/model/EMCardProgram.h"
#include "cards/model/EmCard.h"
#include "cards/model/EmCardXPassanger.h"
#include "cards/model/EmCardXPassangerCode.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/attachments/HTTPFileTransfer.h"
#include "core/lpc/LPCPrintMIFARE1Parameters.h"
#include "core/lpc/ReloadLPCParametersProc.h"
#include "core/objects/DataModuleCalls.h"
#include "core/objects/DatabaseItemList.h"
#include "core/util/UserMessages.h"
#include "core/util/VQUtils.h"
#include "platform/dataset/DataSet.h"
#include "platform/seam/Seam.h"
#include "residents/model/Person.h"
#include "residents/model/PersonDocument.h"
#include "residents/widgets/cards/ComboBoxChoice.h"

#include <QLoggingCategory>
#include <QScopeGuard>

#include <memory>

namespace {

Q_LOGGING_CATEGORY(lcCardPrint, "tessaria.residents.cards.print")

// The general-purpose data set the layouts are listed into.
constexpr int LayoutDataSetTag = 3;
// The person document that holds the photograph.
constexpr int PhotographDocumentType = 32;

// A static inside a function is created on first use, so a printer can be installed from any place
// at start-up without depending on initialisation order. The default only shows a message and
// never calls Issued, so a number drawn for a confirmation counts as unused.
TSeam<TCardPrinter> &CardPrinterSeam()
{
    static TSeam<TCardPrinter> seam([](const TCardPrintRequest &) {
        UserMessages().ShowInformation(QStringLiteral("Drukowanie kart nie jest dostępne w tej instalacji."));
    });
    return seam;
}

// Until another check is installed every request passes, and PrepareCardPrint fails only when the
// clerk cancels the choice of layout.
TSeam<TCardPrintCheck> &CardPrintCheckSeam()
{
    static TSeam<TCardPrintCheck> seam([](const TCardPrintRequest &) { return true; });
    return seam;
}

struct TCardLayout
{
    int Id;
    const char *PrintOutId;
    const char *ParameterClass;
};

// The first row is the default of ChooseCardFaceLayout. A new layout needs a row here and a case
// in CardFaceSet; without the case the MIFARE1 set would be loaded for it.
constexpr TCardLayout CardLayouts[] = {
    {TLPCPrintMIFARE1Parameters::ID, "101", "TLPCPrintMIFARE1Parameters"},
    {TLPCPrintMIFARE2Parameters::ID, "102", "TLPCPrintMIFARE2Parameters"},
    {TLPCPrintMIFARE3Parameters::ID, "103", "TLPCPrintMIFARE3Parameters"},
    {TLPCPrintMIFARE4Parameters::ID, "104", "TLPCPrintMIFARE4Parameters"},
};

// Copies all three identifiers from one row, so that a request can't mix those of two layouts.
void TakeLayout(const TCardLayout &aLayout, TCardPrintRequest &aRequest)
{
    aRequest.ParameterId = QString::number(aLayout.Id);
    aRequest.PrintOutId = QLatin1String(aLayout.PrintOutId);
    aRequest.ParameterClass = QLatin1String(aLayout.ParameterClass);
}

// The listed layouts as the clerk chooses among them; empty when the list cannot be read.
QList<TComboBoxChoiceOption> ListedLayouts(TdmMain *admMain)
{
    QList<TComboBoxChoiceOption> layouts;
    try {
        const TDataModuleRef module = RequireDataModule(admMain);
        // The guard sits inside the try block, so the data set is already closed when the handler
        // below runs.
        const auto close = qScopeGuard([&module] { module.StoredProcClose(LayoutDataSetTag); });
        if (!module.StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("LPC_MIFIREPrints"), QString(),
                                   LayoutDataSetTag, false))
            return {};
        TClientDataSet &rows = *module.CustomDataSet(LayoutDataSetTag);
        for (rows.First(); !rows.Eof(); rows.Next())
            layouts.append({rows.FieldByName(QStringLiteral("Name")).AsString(),
                            rows.FieldByName(QStringLiteral("Id")).AsInteger()});
    } catch (const std::exception &e) {
        qCWarning(lcCardPrint).noquote() << "card layouts not listed:" << e.what();
        // Rows read before the exception are dropped, so the caller gets the whole list or none of
        // it.
        return {};
    }
    return layouts;
}

// The parameter set of the chosen card-face layout, loaded.
std::unique_ptr<TLPCPrintMIFARE1Parameters> CardFaceSet(const TCardPrintRequest &aRequest)
{
    std::unique_ptr<TLPCPrintMIFARE1Parameters> set;
    // The other sets derive from the MIFARE1 one, which lets a single pointer type serve all four.
    // An id that matches none of the cases gets the MIFARE1 set.
    switch (aRequest.ParameterId.toInt()) {
    case TLPCPrintMIFARE2Parameters::ID:
        set = std::make_unique<TLPCPrintMIFARE2Parameters>();
        break;
    case TLPCPrintMIFARE3Parameters::ID:
        set = std::make_unique<TLPCPrintMIFARE3Parameters>();
        break;
    case TLPCPrintMIFARE4Parameters::ID:
        set = std::make_unique<TLPCPrintMIFARE4Parameters>();
        break;
    default:
        set = std::make_unique<TLPCPrintMIFARE1Parameters>();
    }
    LoadLPCParameters(*set);
    return set;
}

// The back-picture switches of the chosen card-face layout.
void ReadBackPicture(TCardPrintRequest &aRequest)
{
    const std::unique_ptr<TLPCPrintMIFARE1Parameters> set = CardFaceSet(aRequest);
    aRequest.ShowBackPicture = set->ShowBackPicture();
    aRequest.PrintBackPicture = set->PrintBackPicture();
}

// The newest scan of the person's photograph document that is here or can be fetched.
void FindPhotograph(const TPerson &aPerson, TCardPrintRequest &aRequest)
{
    try {
        const TPersonDocument *document = aPerson.DocumentByDocumentActionType(PhotographDocumentType);
        if (!document)
            return;
        // Goes from the last attachment back to the first and stops at the first usable one. With
        // three scans, of which the last is deleted and the middle one can't be fetched, the first
        // is taken.
        for (int i = document->FileAttachmentCount() - 1; i >= 0; --i) {
            TFileAttachment *scan = document->FileAttachment(i);
            if (!scan || scan->Deleted())
                continue;
            // The order matters: a scan whose stream is already here is used as it is, and only
            // otherwise is a transfer started.
            if (scan->FileStream() || scan->LoadAttachment(false, true, true) == hfsTranferOk) {
                aRequest.Photo = scan;
                aRequest.PhotoFileName = scan->TempFileName();
                return;
            }
        }
    } catch (const std::exception &e) {
        // The failure is only logged, so a photograph that can't be loaded does not stop the
        // print.
        qCWarning(lcCardPrint).noquote() << "card photograph not loaded:" << e.what();
        aRequest.PhotoFileName.clear();
    }
}

// A mobile card number drawn for a confirmation that was never issued goes back to the server, and
// the card is left without it as before the print; one the server keeps (drawn again since, or
// stored with the card meanwhile) stays on the card.
void GiveBackMobileNumber(TdmMain *admMain, TEmCard &aCard, qint64 aNumber)
{
    // If the card has been given another number meanwhile, the drawn one is no longer its number
    // and nothing is touched.
    if (aCard.CardNumber() != QString::number(aNumber))
        return;
    try {
        // The card loses the number only once the server has taken it back. After a refusal or an
        // exception it stays, so the card never drops a number the server still counts as used.
        if (TEmCard::ReturnMifareNumber(admMain, aNumber))
            aCard.SetCardNumber(QString());
        else
            qCInfo(lcCardPrint) << "mobile card number" << aNumber << "stays used";
    } catch (const std::exception &e) {
        qCWarning(lcCardPrint).noquote() << "mobile card number not given back:" << e.what();
    }
}

} // namespace

// Turns the request into the "name=value" texts for the print wizard, with objects passed through
// ObjectToParam. For a confirmation both back-picture switches go out as False and the attachment
// as null, whatever the request holds.
QStringList TCardPrintRequest::PrintWizardStepParams(TObject *aPrintManager, TObject *aPrintHelper,
                                                     TObject *aApplicationPrint) const
{
    const auto flag = [](bool aValue) { return aValue ? QStringLiteral("True") : QStringLiteral("False"); };
    const bool face = Kind == TCardPrintKind::CardFace;
    return {QStringLiteral("ShowBackPicture=") + flag(face && ShowBackPicture),
            QStringLiteral("PrintBackPicture=") + flag(face && PrintBackPicture),
            QStringLiteral("ParameterId=") + ParameterId,
            QStringLiteral("Id=") + PrintOutId,
            QStringLiteral("OldId=") + QString::number(OldId),
            ObjectToParam(QStringLiteral("PrintManager"), aPrintManager),
            ObjectToParam(QStringLiteral("PrintHelper"), aPrintHelper),
            ObjectToParam(QStringLiteral("AEmCardXPassanger"), Assignment),
            ObjectToParam(QStringLiteral("APerson"), Person),
            ObjectToParam(QStringLiteral("AFileAttachment"), face ? static_cast<TObject *>(Photo) : nullptr),
            ObjectToParam(QStringLiteral("ApplicationPrint"), aApplicationPrint)};
}

// The seam is asked anew at each print, so a printer set here serves the PrintPersonCard calls
// that follow.
TCardPrinter SetCardPrinter(TCardPrinter aPrinter)
{
    return CardPrinterSeam().Set(std::move(aPrinter));
}

TCardPrintCheck SetCardPrintCheck(TCardPrintCheck aCheck)
{
    return CardPrintCheckSeam().Set(std::move(aCheck));
}

// Answers the first missing item as a message for the clerk, in the order bar code, photograph,
// card number; an empty text means the face can be printed. Only what the layout shows is
// demanded.
QString CardFaceRefusal(const TLPCPrintMIFARE1Parameters &aFace, const TEmCardXPassanger &aAssignment,
                        bool aHasPhotograph, bool aBarCodeComesWithSave)
{
    const QString barCode = aAssignment.BarCode();
    if (aFace.ShowBarCode() && barCode.isEmpty())
        return QStringLiteral("Brak kodu kreskowego!\r\nUzupełnij kod kreskowy lub zmień \"Opcje wydruku\"");
    // A "-" is refused like a missing code unless saving will supply the real one; in that case
    // the test goes on to the photograph.
    if (aFace.ShowBarCode() && barCode == QLatin1String("-") && !aBarCodeComesWithSave)
        return QStringLiteral(
            "Brak przypisanego kodu kreskowego !\r\nUzupełnij kod kreskowy lub zmień \"Opcje wydruku\"");
    if (aFace.ShowFoto() && !aHasPhotograph)
        return QStringLiteral("Brak fotografii !\r\nDodaj fotografię lub zmień \"Opcje wydruku\"");
    // An assignment without a card is treated like a card without a number.
    const TEmCard *card = aAssignment.EMcard();
    if (aFace.ShowCardNumber() && (!card || card->CardNumber().isEmpty()))
        return QStringLiteral(
            "Brak przypisanej karty !\r\nWłączony wydruk numeru karty.\r\nPrzypisz kartę lub zmień \"Opcje wydruku\"");
    return {};
}

bool CheckCardFaceData(const TCardPrintRequest &aRequest, const TPerson &aPerson, const TEmCardXPassanger &aAssignment)
{
    if (aRequest.Kind != TCardPrintKind::CardFace)
        return true;
    QString refusal;
    try {
        const std::unique_ptr<TLPCPrintMIFARE1Parameters> face = CardFaceSet(aRequest);
        // A scratch request, used only to learn whether a photograph can be found; the caller's
        // request stays unchanged. The search, which may fetch a file, is made only if the layout
        // shows a photograph.
        TCardPrintRequest photograph;
        if (face->ShowFoto())
            FindPhotograph(aPerson, photograph);
        // An unsaved assignment, with Id 0, whose bar code is automatic may still carry "-" at
        // this point.
        refusal = CardFaceRefusal(*face, aAssignment, photograph.Photo != nullptr,
                                  aAssignment.Id() == 0 && IsAutoBarCode(aAssignment));
    } catch (const std::exception &e) {
        // The print step reads the set again and says what is wrong with it.
        qCWarning(lcCardPrint).noquote() << "card face not checked:" << e.what();
        return true;
    }
    if (refusal.isEmpty())
        return true;
    UserMessages().ShowError(refusal);
    return false;
}

bool ChooseCardFaceLayout(TdmMain *admMain, TCardPrintRequest &aRequest)
{
    // Set before the list is read, so the request is complete even if the list is empty or the
    // chosen id has no row in CardLayouts.
    TakeLayout(CardLayouts[0], aRequest);
    const QList<TComboBoxChoiceOption> layouts = ListedLayouts(admMain);
    // With one layout or none there is nothing to choose, so no dialog appears. A list that could
    // not be read ends here too and does not block the print.
    if (layouts.size() <= 1)
        return true;
    TfrmcomboBoxChoice choice;
    choice.SetDialogText(QStringLiteral("Wybierz wzór wydruku"));
    choice.SetOptions(layouts);
    if (RunComboBoxChoice(choice) != QDialog::Accepted)
        return false;
    const int chosen = choice.Selected().toInt();
    for (const TCardLayout &layout : CardLayouts)
        if (layout.Id == chosen)
            TakeLayout(layout, aRequest);
    return true;
}

// False means do not print: the clerk cancelled the choice or the check refused. The request may
// be partly filled by then.
bool PrepareCardPrint(TCardPrintKind aKind, TdmMain *admMain, TCardPrintRequest &aRequest)
{
    aRequest.Kind = aKind;
    if (aKind == TCardPrintKind::Confirmation) {
        aRequest.ParameterId = QStringLiteral("393");
        aRequest.PrintOutId = QStringLiteral("200");
        aRequest.ParameterClass = QStringLiteral("TLPCPrintConfirmationMobileAppParameters");
    } else if (!ChooseCardFaceLayout(admMain, aRequest)) {
        return false;
    }
    // The check comes last so that it sees the layout identifiers; this function sets neither
    // person nor assignment, which PrintPersonCard adds later.
    return CardPrintCheckSeam().Get()(aRequest);
}

// Expects a request filled by PrepareCardPrint. It is taken by value, so what is added here does
// not reach the caller's copy, while the person and assignment are the caller's own objects and
// are changed directly.
void PrintPersonCard(TCardPrintRequest aRequest, TPerson &aPerson, TEmCardXPassanger &aAssignment, int aOldId,
                     TdmMain *admMain)
{
    TCardPrintRequest &request = aRequest;
    request.OldId = aOldId;
    request.Person = &aPerson;
    request.Assignment = &aAssignment;
    // Ids are compared as text because ParameterId is text: for a confirmation, "393" matches the
    // program with Id 393. Without a list or a match the assignment keeps the program it had.
    if (TDatabaseItemList *programs = EMCardProgramList())
        for (TDatabaseItem *program : *programs)
            if (QString::number(program->Id()) == request.ParameterId)
                aAssignment.SetEMCardProgram_Id(program->Id());
    // Stays 0 unless a number is drawn below, so a number the card already had is never offered
    // back.
    qint64 drawn = 0;
    if (request.Kind == TCardPrintKind::Confirmation) {
        // For a confirmation the caller has to pass an assignment that has a card.
        TEmCard &card = *aAssignment.EMcard();
        if (card.CardNumber().isEmpty()) {
            drawn = TEmCard::GenerateMifareNumber(admMain);
            card.SetCardNumber(QString::number(drawn));
        }
    } else {
        ReadBackPicture(request);
        FindPhotograph(aPerson, request);
    }
    bool issued = false;
    // The callback refers to a local variable, so the printer must call it before it returns and
    // must not keep it for later.
    request.Issued = [&issued] { issued = true; };
    CardPrinterSeam().Get()(request);
    // Only a number drawn in this call and not reported as issued goes back. If the printer
    // returns without calling Issued, a card that came in without a number can leave without one.
    if (drawn > 0 && !issued)
        GiveBackMobileNumber(admMain, *aAssignment.EMcard(), drawn);
}
