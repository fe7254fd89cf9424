#pragma once

#include "ui/editors/BaseEditorFrame.h"
#include "ui/editors/ControlErrorFrame.h"

#include <memory>

class QLabel;
class QLineEdit;
class TDateTimePicker;
class TEmCard;

// What the card editor shows beyond the card. Their positional form: [0] the company row,
// [1] the command (1 batch registration, 2 edit, 3 properties), [2] the value 1 for the
// registration data only (no blocking and disposal rows), [3] the card belongs to a resident's
// assignment (its disposal cannot be changed). Later positions are the editor window's.
struct TEmCardEditorOptions
{
    bool CompanyVisible = true;
    int CurrentCmd = 3;
    bool RegDataOnly = false;
    bool IsPassanger = false;
};

// One card: number, type, capacity, issuing company, registration, blocking and disposal with
// their users. The number and the registration are never edited here: a user blocks or disposes
// of the card by ticking the date of it, which signs it with the current user. Shown in its own
// window (edit, properties) and read-only in the batch registration.
class TframeEmCardEditor : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeEmCardEditor)

public:
    static constexpr int DesignWidth = 434;
    static constexpr int DesignHeight = 315;

    explicit TframeEmCardEditor(QWidget *aParent = nullptr);
    ~TframeEmCardEditor() override;

    void SetOptions(const TEmCardEditorOptions &aOptions) { fOptions = aOptions; }
    const TEmCardEditorOptions &Options() const { return fOptions; }

    TErrorFrameList &Errors() { return fErrors; }
    // The frame's own copy of the card.
    const TEmCard &EmCard() const { return *fEmCard; }
    // The number field as a number; 0 when it holds none.
    qint64 CardNumber() const;
    // The card's type; -1 when the frame has no card.
    int CardType() const;

    void Clear() override;
    // Into a card only: the number and the three dates (0 for an unticked one), with the users the
    // ticks set.
    void GetValuesFromInterface(TDatabaseItem *ADatabaseItem) override;
    // IsValid, with the number field's mark shown when it fails.
    bool Validate() override;
    // The number field holds a card number (a text that is no number, or -1, does not).
    bool IsValid() const;
    // 315 with the company row, 285 without; 120 less for the registration data only.
    int HGHT_EmCardEDITOR() const;

    // The user ticked or unticked the disposal or the blocking date: the card is signed with the
    // current user, or with none.
    void dtDisposalDateClick();
    void dtpBlockedDateClick();

protected:
    void DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly) override;
    void ReadParams(const TVariantArray &AParams) override;
    // The text fields reach the frame's right edge.
    void resizeEvent(QResizeEvent *aEvent) override;

private:
    void ShowCompanyRow(bool aShow);
    void ApplyReadOnly();

    QLabel *lblCardNumber;
    QLineEdit *edCardNumber;
    QLabel *lblCardType;
    QLineEdit *edCardType;
    QLabel *lblCapacity;
    QLineEdit *edCapacity;
    QLabel *lblCompany;
    QLineEdit *edCompany;
    QLabel *lblRegistrationDate;
    TDateTimePicker *dtRegistrationDate;
    QLabel *lblRegistrationUser;
    QLineEdit *edRegistrationUser;
    QLabel *lblBlockedDate;
    TDateTimePicker *dtpBlockedDate;
    QLabel *lblBlockedUser;
    QLineEdit *edBlockedUser;
    QLabel *lblDisposalDate;
    TDateTimePicker *dtDisposalDate;
    QLabel *lblDisposalUser;
    QLineEdit *edDisposalUser;

    TErrorFrameList fErrors;
    bool fPreparingInterface = false;
    std::unique_ptr<TEmCard> fEmCard;
    TEmCardEditorOptions fOptions;
    // The company row as it stands (shown at design time).
    bool fCompanyVisible = true;
};
