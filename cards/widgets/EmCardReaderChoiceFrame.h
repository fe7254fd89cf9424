#pragma once

#include "cards/readers/WinSCard.h"
#include "ui/editors/BaseEditorFrame.h"

#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTimer;
class TEmarReaderPoll;
class TSmartCardReaderList;

// The host's answer to a card: aError 0 taken, 1 an error while registering, 2 already read,
// 3 already registered. aCardID 0 means no card on the reader; aCardType is -1 for an unknown
// card and 0 from an EMAR device.
using TOnCardRecognized = std::function<void(qint64 aCardID, int aCardType, int &aError)>;

// What the frame offers. Their positional form: [0] offer EMAR, [1] offer PC/SC, [2] preferred kind
// (1 EMAR, 2 PC/SC), [3] the PC/SC reader's name (empty: the user's saved one).
struct TEmCardReaderChoiceOptions
{
    bool UseEmarReader = true;
    bool UseNFCReader = true;
    int PreferredKind = 1;
    QString ReaderName;
};

// The small frame of every screen that reads cards: the kind of reader and, for PC/SC, the reader
// itself; every 300 ms it polls the chosen reader on the GUI thread and hands each card to its host
// through OnCardRecognized, showing the host's answer in its status line. A poll never re-enters
// itself, and a host may free the frame while a poll runs (from its handler too): the poll then
// ends without touching the frame.
class TFrameEmCardReaderChoice : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TFrameEmCardReaderChoice)

public:
    static constexpr int PollInterval = 300;

    explicit TFrameEmCardReaderChoice(QWidget *aParent = nullptr, const TWinSCardFunctions &aWinSCard = WinSCard());
    ~TFrameEmCardReaderChoice() override;

    void SetOptions(const TEmCardReaderChoiceOptions &aOptions) { fOptions = aOptions; }

    const QString &AdminPassword() const { return fAdminPassword; }
    void SetAdminPassword(const QString &aValue);
    const QString &ProgrammerPassword() const { return fProgrammerPassword; }
    void SetProgrammerPassword(const QString &aValue);
    bool DisableCardRecognization() const { return fDisableCardRecognization; }
    void SetDisableCardRecognization(bool aValue) { fDisableCardRecognization = aValue; }
    bool InReadingMifare() const { return fReadingMifare; }
    const TOnCardRecognized &OnCardRecognized() const { return fOnCardRecognized; }
    void SetOnCardRecognized(const TOnCardRecognized &aValue) { fOnCardRecognized = aValue; }

    void Clear() override {}
    void GetValuesFromInterface(TDatabaseItem *) override {}
    bool Validate() override { return true; }

    // Refreshes the PC/SC readers into the drop-down and selects aName (the first reader when it
    // is empty or not attached).
    void SelectReader(const QString &aName);
    // The host's handler, unless recognition is disabled.
    void DoCardRecognized(qint64 aCardID, int aCardType, int &aError);
    // One poll, as the timer runs it.
    void tmrGetCardNumberTimer();

protected:
    void DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly) override;
    void ReadParams(const TVariantArray &AParams) override;

private:
    void cbxCardReaderChange();
    // Returns false when the frame was freed meanwhile.
    bool NFCPoll();
    bool EmarPoll();
    // The first character marks the colour: "0" the normal text colour, any other red; a status
    // of that character alone shows "gotowy".
    void ShowStatus(const QString &aStatus);
    void ShowStatusText(const QString &aText, bool aNormal);
    void FillReaderNames(const QStringList &aNames);

    QGroupBox *gbReader;
    QLabel *lblKind;
    QRadioButton *rbtEmarReaders;
    QRadioButton *rbtNFCReaders;
    QLabel *lblName;
    QComboBox *cbxCardReader;
    QLabel *lblState;
    QLineEdit *edReaderState;
    QTimer *tmrGetCardNumber;

    TEmCardReaderChoiceOptions fOptions;
    QString fAdminPassword;
    QString fClientGuid;
    bool fDisableCardRecognization = true;
    TOnCardRecognized fOnCardRecognized;
    QString fProgrammerPassword;
    QString fReaderName;
    bool fReadingMifare = false;
    // Shared with a running poll, which keeps them while its host may free the frame.
    std::shared_ptr<TSmartCardReaderList> fSmartCardReaders;
    std::shared_ptr<TEmarReaderPoll> fEmarPoll;
    std::shared_ptr<bool> fAlive;
};
