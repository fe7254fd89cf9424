#pragma once

#include "cards/readers/WinSCard.h"
#include "ui/editors/BaseEditorFrame.h"
#include "ui/editors/ControlErrorFrame.h"

#include <memory>

class QAction;
class QLabel;
class QListWidget;
class QScrollArea;
class QToolButton;
class TEmCard;
class TEmCardManager;
class TFrameEmCardReaderChoice;
class TframeEmCardEditor;

// The batch registration of new cards: the clerk lays cards on a PC/SC reader one after another;
// each card the reader sees is checked against the batch and the server, and a new one joins the
// batch list and shows read-only in the card editor. Saving the window writes the whole batch;
// after a partial failure exactly the cards not written stay in the list.
class TEMCardManagerEditorFrame : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TEMCardManagerEditorFrame)

public:
    // What the frame is busy with: nothing, or deleting an entry.
    enum TOperation
    {
        opNone = 0,
        opDeleting = 3,
    };

    explicit TEMCardManagerEditorFrame(QWidget *aParent = nullptr, const TWinSCardFunctions &aWinSCard = WinSCard());
    ~TEMCardManagerEditorFrame() override;

    TErrorFrameList &Errors() { return fErrors; }
    // The batch being built (its list owns the cards).
    TEmCardManager &EmCardManager() const { return *fEmCardManager; }
    TFrameEmCardReaderChoice &ReaderFrame() const { return *fReaderFrame; }
    TframeEmCardEditor &CardEditor() const { return *fframeEmCardEditor; }
    int Operation() const { return fOperation; }
    // The list is enabled only without an operation; the card editor shows only while the list
    // holds cards.
    void SetOperation(int aValue);
    bool InOperation() const { return fOperation != opNone; }

    // The reader's card: aError 0 when it joined the batch, 1 when it could not be taken (or the
    // server could not be asked), 2 when it is the card just read or one of the batch, 3 when the
    // server holds it already.
    void CardRecognized(qint64 aCardID, int aCardType, int &aError);
    // The registration of a new card: now, by the current user, for the owner company.
    static void InitNewEMCard(TEmCard &AEMCard);
    // The capacity (kB) of a card type; 0 for one not known.
    static int CapacityOfCardType(int aCardType);

    void Clear() override;
    // Into a batch only: emptied and given the frame's cards.
    void GetValuesFromInterface(TDatabaseItem *ADatabaseItem) override;
    // Refuses an empty batch ("Brak kart do zapisu w bazie!").
    bool Validate() override;
    // The editor window's write failure: aDatabaseItem, its batch, holds the cards not written.
    // The list keeps exactly those; the message says the numbers repeat when every one of them
    // is registered already, otherwise it gives the server's reasons.
    void OnWriteError(QObject *Sender, TDatabaseItem *aDatabaseItem);

    // The selected entry's card in the card editor.
    void lbEmCardsClick();
    // Removes the selected entry after the clerk confirms it.
    void actDeleteExecute();
    void actDeleteUpdate();

protected:
    void DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly) override;

private:
    void ShowCard(TEmCard *aCard);
    void AddToList(std::unique_ptr<TEmCard> aCard);
    TEmCard *CardAt(int aRow) const;

    QLabel *lblEmCards;
    QListWidget *lbEmCards;
    QAction *actDelete;
    QToolButton *btnDelete;
    QScrollArea *sbEditor;
    QWidget *pnlReader;

    TErrorFrameList fErrors;
    bool fPreparingInterface = false;
    std::unique_ptr<TEmCardManager> fEmCardManager;
    TframeEmCardEditor *fframeEmCardEditor;
    TFrameEmCardReaderChoice *fReaderFrame;
    int fOperation = opNone;
};
