#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TdmMain;
class TEmCardXPassanger;
class TFileAttachment;
class TLPCPrintMIFARE1Parameters;
class TObject;
class TPerson;

// What the person editor prints of a card assignment.
enum class TCardPrintKind
{
    // The card face, in one of the layouts of parameter sets 302-305.
    CardFace,
    // The mobile-application confirmation (parameter set 393).
    Confirmation,
};

// One card print as the person editor hands it to the print step.
struct TCardPrintRequest
{
    TCardPrintKind Kind = TCardPrintKind::CardFace;
    // The layout's parameter set ("302" .. "305", "393") and print-out ("101" .. "104", "200").
    QString ParameterId;
    QString PrintOutId;
    // The parameter set's class, e.g. "TLPCPrintMIFARE1Parameters".
    QString ParameterClass;
    // The assignment's id before the person was written for the print; -1 when nothing was written.
    int OldId = -1;
    // The chosen layout's back-picture switches; always off for the confirmation.
    bool ShowBackPicture = false;
    bool PrintBackPicture = false;
    TPerson *Person = nullptr;
    TEmCardXPassanger *Assignment = nullptr;
    // The card face's photograph (a scan of the person's photograph document) and its local copy;
    // none for the confirmation or when none could be had.
    TFileAttachment *Photo = nullptr;
    QString PhotoFileName;
    // Called by the print step when the printout has left the program (printed, or written as a
    // PDF file): a mobile card number drawn for it is then used, otherwise it is given back.
    std::function<void()> Issued;

    // The eleven named parameters of the card print wizard's step in their order: the switches,
    // "ParameterId=", "Id=", "OldId=", then the object references, the print step's own print
    // manager, print helper and print-out type holder among them.
    QStringList PrintWizardStepParams(TObject *aPrintManager, TObject *aPrintHelper, TObject *aApplicationPrint) const;
};

// The print step: prepares the layout and runs the card print wizard over the request. The
// printouts install it; without one the clerk is told that card printing is not available.
using TCardPrinter = std::function<void(const TCardPrintRequest &aRequest)>;
// Installs aPrinter and answers the one it replaces.
TCardPrinter SetCardPrinter(TCardPrinter aPrinter);

// Whether a print can go ahead: its layout is stored and usable. The printouts
// install it and say themselves why a print cannot go ahead; without one every print may.
using TCardPrintCheck = std::function<bool(const TCardPrintRequest &aRequest)>;
// Installs aCheck and answers the one it replaces.
TCardPrintCheck SetCardPrintCheck(TCardPrintCheck aCheck);

// Why the card face of aAssignment cannot be printed on its layout aFace, in the clerk's words:
// shown bar code missing or "-" (an assignment without one), shown photograph missing, shown card
// number missing; empty when it can. aBarCodeComesWithSave: the assignment's "-" is the automatic
// bar code's mark that the coming save replaces by a code, no refusal.
QString CardFaceRefusal(const TLPCPrintMIFARE1Parameters &aFace, const TEmCardXPassanger &aAssignment,
                        bool aHasPhotograph, bool aBarCodeComesWithSave = false);
// The same asked before anything of the print is written, on the prepared request's layout and the
// person's photograph as the print would find it; says why not in an error box and answers false.
// A new assignment waiting for its automatic bar code is not refused for it: the person's save
// before the print gives the code, and the print step asks again once it is saved.
// Any other printout may go ahead.
bool CheckCardFaceData(const TCardPrintRequest &aRequest, const TPerson &aPerson, const TEmCardXPassanger &aAssignment);

// The card face's layout from "LPC_MIFIREPrints": set 302 unless more than one layout is listed
// and the clerk picks another in "Wybierz wzór wydruku". False when the clerk did not confirm the
// choice (nothing is to be printed); a list that cannot be read keeps set 302.
bool ChooseCardFaceLayout(TdmMain *admMain, TCardPrintRequest &aRequest);

// The layout of a print (the card face's chosen by the clerk) and the check that it can go ahead.
// Nothing is written nor drawn: false when the clerk cancelled the choice or the print cannot go
// ahead, and then nothing is to change.
bool PrepareCardPrint(TCardPrintKind aKind, TdmMain *admMain, TCardPrintRequest &aRequest);

// Prints aAssignment of aPerson on the prepared request's layout: the card programme of the layout
// when the programmes are loaded, a mobile-application number for a confirmation of a card without
// one, the card face's photograph, then the print step. A number drawn for a confirmation that was
// neither printed nor written as a file is given back to the server and taken off the card.
void PrintPersonCard(TCardPrintRequest aRequest, TPerson &aPerson, TEmCardXPassanger &aAssignment, int aOldId,
                     TdmMain *admMain);
