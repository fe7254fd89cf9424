#pragma once

// The second step of the reduction assignment wizard ("Mieszkańcy"): the operation and the
// residents it is about (gender, age, group, a reduction held or not held).
#include "cards/widgets/Creator_BaseFrame.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QToolButton;

// What the step returns, by index (its twelve values).
enum TAssignWizardStepValue
{
    awOperation,         // 0 assign, 1 remove
    awGender,            // 0 everyone, 1 women, 2 men
    awAgeLimit,          // 1 when ticked, else unassigned
    awAgeFrom,           // 0..100
    awAgeTo,             // 1..101
    awUpdateOld,         // 1 / 0, also while the box is disabled
    awGroupId,           // 0: every group
    awGroupName,         // the group list's text
    awHasReductionId,    // 0: none
    awHasReductionText,  //
    awHasNotReductionId, // 0: none
    awHasNotReductionText,
    awCount
};

class TframeFarePriceReductionAssignCreator1 : public TframeBaseCreator
{
    Q_DISABLE_COPY(TframeFarePriceReductionAssignCreator1)

public:
    explicit TframeFarePriceReductionAssignCreator1(QWidget *AOwner = nullptr);
    ~TframeFarePriceReductionAssignCreator1() override;

    // Fills the group list once: "wszystkie" and the server's groups.
    void Prepare(TdmMain *AdmMain) override;
    // Refused while the age limit is ticked and "from" is above "to".
    bool Validate() override;
    QString ErrorMessage() override;
    // The twelve values (TAssignWizardStepValue), from the controls as they are now.
    TCreatorStepReturns Returns() override;

    void cbYearClick();
    void FrameResize();
    void rbOperationPlusClick();
    void BitBtnReductionYesClick();
    void BitBtnClearReductionYesClick();
    void BitBtnReductionNoClick();
    void BitBtnClearReductionNoClick();

protected:
    void resizeEvent(QResizeEvent *aEvent) override;

private:
    void ChooseReduction(QLineEdit *aEdit);
    static void ClearReduction(QLineEdit *aEdit);

    QGroupBox *gbOptions = nullptr;
    QRadioButton *rbOperationPlus = nullptr;
    QRadioButton *rbOperationMinus = nullptr;
    QCheckBox *cbUpdateOld = nullptr;
    QRadioButton *rbGenderAll = nullptr;
    QRadioButton *rbGenderWomen = nullptr;
    QRadioButton *rbGenderMen = nullptr;
    QCheckBox *cbYear = nullptr;
    QLabel *lYearFrom = nullptr;
    QLabel *lYearTo = nullptr;
    QLabel *lYears = nullptr;
    QSpinBox *seYearFrom = nullptr;
    QSpinBox *seYearTo = nullptr;
    QComboBox *cbGroup = nullptr;
    QLineEdit *edReductionYes = nullptr;
    QLineEdit *edReductionNo = nullptr;
};
