#pragma once

#include "platform/datetime/DateTime.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class TClientDataSet;
class TDateTimePicker;
class TdmMain;

// The validity extension of a resident's one active card: the resident and the card as read, a
// proposed new validity date from parameter set 306 (its check box cleared: valid indefinitely).
// With no active card or more than one the dialog only says so and can only be closed. The new
// date is written by "PLAN_DriverSetCardValidToDate" when "Zatwierdź" is pressed; a refusal or a
// failed call is shown and the dialog stays open, nothing saved. The proposal never shortens the
// card's validity, and a date the clerk chose earlier than it is written only once confirmed.
class TFormCardExtendEditor final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TFormCardExtendEditor)

public:
    TFormCardExtendEditor(QWidget *aParent, TdmMain &admMain);
    ~TFormCardExtendEditor() override;

    // Fills, shows modally and, on "Zatwierdź", writes the card's new validity date.
    static void Execute(TClientDataSet &cds, TdmMain &dmMain);

    // Fills the dialog from the active cards (one row per card) and the card validity parameters.
    void Fill(TClientDataSet &cds);
    // The proposed date by the parameters' date type: 1 the fixed date, 2 aToday plus the months
    // (the day kept where the month has it), else no end (aToday, check box cleared). Never earlier
    // than the card's current validity aCurrent (zero: valid indefinitely, which stays proposed).
    static TDateTime ProposedValidTo(int aValidType, TDateTime aFixedDate, int aMonths, TDateTime aToday,
                                     TDateTime aCurrent, bool &aChecked);
    // The "@valid_to" text: the picker's date as "yyyy-mm-dd hh:nn:ss", empty when unticked.
    QString ValidToParam() const;

    // What the tests and the desk page look at.
    bool ShowsError() const;
    QString ErrorText() const;
    TDateTimePicker *edValidToDate = nullptr;
    QLabel *labelindefinitely = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

public slots:
    void accept() override;

private:
    void edValidToDateClick();
    // Writes the new date; false (the error shown) when the server refused or the call failed.
    bool WriteValidTo();
    // A date earlier than the card's current validity shortens it: the clerk is asked first.
    bool ShorteningConfirmed() const;

    TdmMain &FdmMain;
    int fValidType = 0;
    int fValidPerMonth = 0;
    TDateTime fValidToDate;
    qint64 FCardId = 0;
    // The card's validity as read (zero: valid indefinitely).
    TDateTime FCurrentValidTo;

    QStackedWidget *FSheets = nullptr;
    QLabel *panError = nullptr;
    QLabel *labelFirstName = nullptr;
    QLabel *labelLastName = nullptr;
    QLabel *labelPESEL = nullptr;
    QLabel *labelPrintDesc = nullptr;
    QLabel *labelBarCode = nullptr;
    QLabel *labelCardNumber = nullptr;
    QLabel *labelValidToDate = nullptr;
    QLabel *LabelToHide = nullptr;
};
