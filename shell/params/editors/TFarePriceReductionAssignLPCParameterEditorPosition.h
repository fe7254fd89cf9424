#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TDateTimePicker;
class TFarePriceReductionAssignParameter;

// The "Ulga" dialog: one fare reduction's automatic-assignment rule - whether the reduction is
// added automatically, and the resident group, birth-date and age conditions a resident must
// meet. "Zapisz" writes the choices into the rule it was given (not owned).
class TfrmFarePriceReductionAssignLPCParameterEditorPosition : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmFarePriceReductionAssignLPCParameterEditorPosition)

public:
    explicit TfrmFarePriceReductionAssignLPCParameterEditorPosition(QWidget *AOwner = nullptr);

    TFarePriceReductionAssignParameter *FarePriceReductionAssignPosition = nullptr;

    // Fills the dialog from the server and the rule, then shows it modally. The server is asked
    // before the dialog shows, so that nothing acts on a half-filled dialog.
    int exec() override;

private:
    // The groups from the server, then the rule into the controls.
    void FormShow();
    void chkAddClick();
    void bitbtnSaveClick();

    QLabel *lName;
    QLabel *lRedValidFrom;
    QLabel *lValidTo;
    QCheckBox *chkAdd;
    QGroupBox *gbConditions;
    QComboBox *cbGroup;
    QComboBox *cbBirthCond;
    TDateTimePicker *edBirthDate;
    QComboBox *cbAgeCond;
    QSpinBox *seAgeValue;
    QPushButton *bitbtnSave;
    QPushButton *bitbtnCancel;
};
