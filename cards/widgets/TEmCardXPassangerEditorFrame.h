#pragma once

#include "cards/readers/WinSCard.h"
#include "ui/editors/BaseEditorFrameEx.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TDatabaseItemList;
class TDateTimePicker;
class TEmCard;
class TEmCardXPassanger;
class TFrameEmCardReaderChoice;
class TLPCCityCardValidDateParameters;

// What the assignment editor is opened for, beyond the read-only flag. Their positional form:
// [0] read-only, [1] write the record when the window is closed with OK (the window's), [2] the
// person's assignment list as an object (0 or none: no list), [3] the editing mode (none: insert).
struct TEmCardXPassangerFrameOptions
{
    // The person's assignments (not owned), for the checks against the others; nullptr for none.
    TDatabaseItemList *Assignments = nullptr;
    // 0 none; 1 edit (the card, validity and barcode), 2 delivery, 3 return, 4 block, 5 the rest.
    // With a mode everything is locked but what it opens.
    int Mode = 0;
    bool HasMode = false;
};

// The editor of one card assignment: the card picked from the free cards or read on the reader,
// the delivery, validity, block and return dates (creation, print and disposal shown only), the
// barcode typed or given from the server's pool, the QR code, the pick-up place and the card
// programme. Every refusal is a warning and the editor stays open with what was entered.
class TFrameEmCardXPassanger final : public TframeBaseEditorEx
{
    Q_OBJECT
    Q_DISABLE_COPY(TFrameEmCardXPassanger)

public:
    static inline const QString AutoBarcodeText = QStringLiteral("(nadawany automatycznie)");
    static constexpr int CodeMaxLength = 200;

    explicit TFrameEmCardXPassanger(QWidget *aParent = nullptr, const TWinSCardFunctions &aWinSCard = WinSCard());
    ~TFrameEmCardXPassanger() override;

    void SetOptions(const TEmCardXPassangerFrameOptions &aOptions) { fOptions = aOptions; }
    // The reader polled for cards (never shown).
    TFrameEmCardReaderChoice *ReaderFrame() const { return fReaderFrame; }
    // The card the editor shows (owned).
    const TEmCard &EmCard() const { return *FEmCard; }
    // The hosting window's position; -1 when the frame sits in no window.
    int ParentLeft() const;
    int ParentTop() const;

    void Clear() override;
    void GetValuesFromInterface(TDatabaseItem *DatabaseItem) override;
    bool Validate() override;

    // The reader's answer to a card laid on it: taken, or refused with a warning (the card shown
    // before stays).
    void CardRecognized(qint64 aCardID, int aCardType, int &aError);
    // "...": the free cards to pick from; nothing while the reader reads a card.
    void bitbtnChoiceEmCardClick();
    void cbNoAutoClick();

protected:
    void DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly) override;
    void ReadParams(const TVariantArray &AParams) override;

private:
    // Locked groups: the card (choice, validity, barcode and description), delivery, return,
    // block, and the rest.
    struct TLocks
    {
        bool Card = false;
        bool Delivery = false;
        bool Return = false;
        bool Block = false;
        bool General = false;
    };

    void BuildControls();
    void FillCompanyAddresses();
    void FillPrograms();
    // False, with the warning, when another new assignment of the list holds that card. An empty
    // number collides with nothing.
    bool CheckCardNumberInList(const QString &aCardNumber);
    // Takes aCard as the card shown when the list lets it: read from the server when it is known.
    void TakeCard(TEmCard &aCard);
    void ShowCard();
    void ShowUser(QLabel *aCaption, QLabel *aName, int aUserId);
    void ApplyControlStates();
    bool IsNewRecord() const;
    // Whether the record is written with the automatic-barcode marker.
    bool GetsAutoBarcode() const;
    // 0 when the server's answer is none.
    int FreeBarcodeCount() const;
    static std::unique_ptr<TLPCCityCardValidDateParameters> LoadCardParameters();

    QLineEdit *edEmCard_ID_number;
    QToolButton *bitbtnChoiceEmCard;
    QLabel *lCardType;
    TDateTimePicker *edCreateDate;
    TDateTimePicker *edPrintDate;
    TDateTimePicker *edDeliveryDate;
    QLabel *lDeliveryPersonCaption;
    QLabel *lDeliveryPerson;
    TDateTimePicker *edValidToDate;
    TDateTimePicker *edBlockDate;
    QLabel *lBlockPersonCaption;
    QLabel *lBlockPerson;
    TDateTimePicker *edReturnDate;
    QLabel *lReturnPersonCaption;
    QLabel *lReturnPerson;
    TDateTimePicker *edDisposalDate;
    QLabel *lDisposalUserCaption;
    QLabel *lDisposalUser;
    QLineEdit *edPrintDesc;
    QCheckBox *cbNoAuto;
    QLineEdit *edBarCode;
    QLabel *labFreeBarCode;
    QLineEdit *edQRCode;
    QComboBox *cbCompanyAddress;
    QComboBox *cbEMCardProgram;
    TFrameEmCardReaderChoice *fReaderFrame;

    TEmCardXPassangerFrameOptions fOptions;
    TEmCardXPassanger *FEmCardXPassanger = nullptr;
    std::unique_ptr<TEmCard> FEmCard;
    TLocks fLocks;
    bool fQRLock = false;
    bool fPresetBarcode = false;
    bool fAutoBarcode = false;
    bool fQRcodeRequired = false;
    qint64 fCardID = 0;
};
