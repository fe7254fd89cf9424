#pragma once

#include "ui/wizard/TBaseWizardStep.h"

#include <QStringList>

#include <functional>

class QGroupBox;
class QLabel;
class QPrinter;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TApplicationPrintOutTypeAttachment;
class TBasePrintHelper;
class TBasePrintManager;
class TEmCardXPassanger;
class TLPCPrintParameters;
class TPerson;
class TPersonDocument;
class TframePrintPreview;

// What the card print step works on; nothing of it is owned by the step.
struct TPrintVQStepInput
{
    // The print-out type (101-104 card faces, 200 the confirmation) and its layout's set.
    int PrintOutTypeId = 0;
    int ParameterId = 0;
    bool ShowBackPicture = false;
    bool PrintBackPicture = false;
    // -1: no message line; 0: "Dodano nowy rekord!"; other: "Zaktualizowano rekord!".
    int OldId = -1;
    TBasePrintManager *PrintManager = nullptr;
    TBasePrintHelper *PrintHelper = nullptr;
    TEmCardXPassanger *Assignment = nullptr;
    TPerson *Person = nullptr;
    TApplicationPrintOutTypeAttachment *ApplicationPrint = nullptr;
    // Opens a parameter set's editor; true when it was saved (the program's EditLPCParameter).
    std::function<bool(int aParameterId)> EditParameter;
    // The current user may edit parameters ("Opcje wydruku").
    bool MayEditOptions = false;
    // Called once the printout has left the program: printed, or written as a PDF file.
    std::function<void()> Issued;
};

// The printer dialog of the card print, opened on the workstation's card printer; false when the
// clerk cancelled. The program shows Qt's dialog; tests install their own printer.
using TCardPrinterDialog = std::function<bool(QPrinter &aPrinter, QWidget *aParent)>;
TCardPrinterDialog SetCardPrinterDialog(TCardPrinterDialog aDialog);

// The one step of "Panel Drukowania": the filled layout's preview, "Wydruk" on the card printer
// with the print date stored and (SavePrintOut = 1) a copy kept as the resident's document 41,
// the copies made before, "Wydruk do PDF", "Wybór drukarki" and "Opcje wydruku".
class TframePrintVQWizardStep1 : public TframeBaseWizardStep
{
    Q_OBJECT
    Q_DISABLE_COPY(TframePrintVQWizardStep1)

public:
    TframePrintVQWizardStep1(const TPrintVQStepInput &aInput, QWidget *aParent = nullptr);
    ~TframePrintVQWizardStep1() override;

    void InitializeDatabaseItem(const TVariantArray &aParams) override;
    void PrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly, const TVariantArray &AParams) override;

    void btnPrintClick();
    void btnExportToPDFClick();
    void BtnPrintChoiseClick();
    void btnConfigClick();
    void tbPreviewClick();
    void tsheetPrintPreviewShow();

    TframePrintPreview *FramePrintPreview() const { return FFramePrintPreview; }

private:
    bool IsCardFace() const;
    void ReadBackPictureOptions();
    void PrepareLayout();
    void FillLayout();
    bool ConfirmMissingData();
    bool CheckCardFace();
    bool StorePrintDate(bool aAskAgain);
    void SavePrintCopy();
    void ListPrintCopies();
    // Writes the prepared pages into a PDF file the clerk names; the file written, empty when the
    // clerk cancelled or it could not be written (said in an error box).
    QString ExportToPDF(const QString &aProposedName);
    // Tells the clerk which pictures of the layout cannot be decoded (aAgain: also those told
    // before, as before printing).
    void WarnUndecodedPictures(bool aAgain);
    // Shows a failure of the layout or its filling and answers false.
    bool Attempt(const std::function<void()> &aStep);

    TPrintVQStepInput FInput;
    int FSavePrintOutParam = 0;
    int FWaitOnPrintParam = 0;
    std::unique_ptr<TLPCPrintParameters> LPCParameters_Print;
    TframePrintPreview *FFramePrintPreview = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *btnExportToPDF = nullptr;
    QPushButton *BtnPrintChoise = nullptr;
    QPushButton *btnConfig = nullptr;
    QGroupBox *PanPreviews = nullptr;
    QToolButton *tbPreview = nullptr;
    QTreeWidget *lviewDocuments = nullptr;
    QTabWidget *pgc1 = nullptr;
    QLabel *stxtMessage = nullptr;
    QStringList FWarnedPictures;
};

// Runs "Panel Drukowania" over the input (docked nowhere, modal); the caller restores the
// workstation's printer afterwards.
void RunPrintVQWizard(const TPrintVQStepInput &aInput);
