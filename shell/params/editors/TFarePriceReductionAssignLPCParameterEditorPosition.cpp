/*
 * Edits one assignment rule through a pointer that the caller sets before exec. FormShow reads the
 * resident groups and copies the rule into the controls, and chkAddClick enables the conditions
 * only while automatic adding is ticked. Saving resets the rule's conditions and writes back those
 * in use, then accepts; cancelling leaves the rule untouched. The rule's name and validity dates
 * are only shown.
 */
#include "shell/params/editors/TFarePriceReductionAssignLPCParameterEditorPosition.h"

#include "core/app/MainDM.h"
#include "core/objects/DataModuleCalls.h"
#include "core/util/FormatSettings.h"
#include "platform/dataset/DataSet.h"
#include "core/lpc/LPCFarePriceReductionAssignParameters.h"
#include "shell/params/editors/ParameterEditorControls.h"
#include "ui/widgets/DateTimePicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString NoGroup = QStringLiteral("<brak>");

// The entry index is stored directly as the rule's condition, 0 for "<" and 1 for ">", so the
// order of the two texts must not change.
QComboBox *Condition(QWidget *AParent, const char *AName)
{
    auto *condition = NamedControl<QComboBox>(AParent, AName);
    condition->addItems({QStringLiteral("<"), QStringLiteral(">")});
    return condition;
}

} // namespace

TfrmFarePriceReductionAssignLPCParameterEditorPosition::TfrmFarePriceReductionAssignLPCParameterEditorPosition(
    QWidget *AOwner)
    : QDialog(AOwner)
{
    setObjectName(QStringLiteral("frmFarePriceReductionAssignLPCParameterEditorPosition"));
    setWindowTitle(QStringLiteral("Ulga"));
    lName = NamedControl<QLabel>(this, "lName");
    lRedValidFrom = NamedControl<QLabel>(this, "lRedValidFrom");
    lValidTo = NamedControl<QLabel>(this, "lValidTo");
    chkAdd = NamedControl<QCheckBox>(this, "chkAdd", QStringLiteral("Dodaj automatycznie"));
    gbConditions = NamedControl<QGroupBox>(this, "gbConditions");
    cbGroup = NamedControl<QComboBox>(gbConditions, "cbGroup");
    cbBirthCond = Condition(gbConditions, "cbBirthCond");
    edBirthDate = new TDateTimePicker(gbConditions);
    edBirthDate->setObjectName(QStringLiteral("edBirthDate"));
    // The picker's own check box tells whether the birth date counts as a condition at all.
    edBirthDate->SetShowCheckbox(true);
    cbAgeCond = Condition(gbConditions, "cbAgeCond");
    seAgeValue = NamedControl<QSpinBox>(gbConditions, "seAgeValue");
    // A spin box clamps what it is given, and its default maximum of 99 would cut down higher
    // stored ages. The value 0 means no age condition.
    seAgeValue->setRange(0, 200);
    bitbtnSave = NamedControl<QPushButton>(this, "bitbtnSave", QStringLiteral("Zapisz"));
    bitbtnCancel = NamedControl<QPushButton>(this, "bitbtnCancel", QStringLiteral("Anuluj"));

    auto *conditions = new QGridLayout(gbConditions);
    conditions->addWidget(Caption(gbConditions, QStringLiteral("Grupa:")), 0, 0);
    conditions->addWidget(cbGroup, 0, 1, 1, 2);
    conditions->addWidget(Caption(gbConditions, QStringLiteral("Data urodzenia:")), 1, 0);
    conditions->addWidget(cbBirthCond, 1, 1);
    conditions->addWidget(edBirthDate, 1, 2);
    conditions->addWidget(Caption(gbConditions, QStringLiteral("Wiek:")), 2, 0);
    conditions->addWidget(cbAgeCond, 2, 1);
    conditions->addWidget(seAgeValue, 2, 2);

    auto *header = new QGridLayout;
    header->addWidget(Caption(this, QStringLiteral("Nazwa:")), 0, 0);
    header->addWidget(lName, 0, 1);
    header->addWidget(Caption(this, QStringLiteral("Ważna od:")), 1, 0);
    header->addWidget(lRedValidFrom, 1, 1);
    header->addWidget(Caption(this, QStringLiteral("Ważna do:")), 2, 0);
    header->addWidget(lValidTo, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bitbtnSave);
    buttons->addWidget(bitbtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(chkAdd);
    layout->addWidget(gbConditions);
    layout->addLayout(buttons);

    connect(chkAdd, &QCheckBox::toggled, this, &TfrmFarePriceReductionAssignLPCParameterEditorPosition::chkAddClick);
    connect(bitbtnSave, &QPushButton::clicked, this,
            &TfrmFarePriceReductionAssignLPCParameterEditorPosition::bitbtnSaveClick);
    connect(bitbtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TfrmFarePriceReductionAssignLPCParameterEditorPosition::exec()
{
    FormShow();
    return QDialog::exec();
}

void TfrmFarePriceReductionAssignLPCParameterEditorPosition::FormShow()
{
    const TFarePriceReductionAssignParameter *rule = FarePriceReductionAssignPosition;
    cbGroup->clear();
    // The no-group entry must stay at index 0: it is the default selection, and saving treats only
    // higher indexes as a group. Clearing first avoids doubled entries when the dialog is run
    // again.
    cbGroup->addItem(NoGroup, 0);
    int selected = 0;
    if (TdmMain *dm = GlobaldmMain()) {
        TClientDataSet *groups = dm->cdsStoredProcPersonGroup;
        if (dm->DataSetOpen(groups, QStringLiteral("@rowto=2147483647"), true)) {
            for (groups->First(); !groups->Eof(); groups->Next()) {
                const int id = groups->FieldByName(QStringLiteral("ID")).AsInteger();
                cbGroup->addItem(groups->FieldByName(QStringLiteral("NAME")).AsString(), id);
                // The entry was just appended, so its index is the count less one: the third group
                // read sits at index 3, after the no-group entry.
                if (rule && id == rule->Group_ID)
                    selected = cbGroup->count() - 1;
            }
            dm->DataSetClose(groups);
        }
    }
    cbGroup->setCurrentIndex(selected);
    if (!rule)
        return;
    lName->setText(rule->Name);
    lRedValidFrom->setText(DateDisplayText(rule->RedValidFrom, true));
    lValidTo->setText(DateDisplayText(rule->ValidTo, true));
    // Any stored value other than 1 selects "<", as in the rules list.
    cbBirthCond->setCurrentIndex(rule->BirthCond == 1 ? 1 : 0);
    cbAgeCond->setCurrentIndex(rule->AgeCond == 1 ? 1 : 0);
    const bool hasBirthDate = rule->BirthDate.Value() > 0;
    edBirthDate->SetDateTime(hasBirthDate ? rule->BirthDate : Date());
    edBirthDate->SetChecked(hasBirthDate);
    seAgeValue->setValue(rule->AgeValue);
    chkAdd->setChecked(rule->AddParam);
    // Needed besides the signal: the box starts unticked, so loading a rule that is not added
    // changes nothing, emits no toggled, and would leave the conditions enabled.
    chkAddClick();
}

void TfrmFarePriceReductionAssignLPCParameterEditorPosition::chkAddClick()
{
    // Disabling the group box disables every control inside it, while their contents stay for a
    // later tick.
    gbConditions->setEnabled(chkAdd->isChecked());
}

void TfrmFarePriceReductionAssignLPCParameterEditorPosition::bitbtnSaveClick()
{
    if (TFarePriceReductionAssignParameter *rule = FarePriceReductionAssignPosition) {
        rule->AddParam = chkAdd->isChecked();
        // Everything is reset first, so a condition that is switched off, or the whole rule when
        // adding is unticked, leaves no old value behind. For example, no group, an unchecked date
        // and ">" with 65 give group 0, an empty birth date, age condition 1 and age value 65.
        rule->Group_ID = 0;
        rule->GroupName.clear();
        rule->BirthCond = 0;
        rule->BirthDate = TDateTime();
        rule->AgeCond = 0;
        rule->AgeValue = 0;
        if (rule->AddParam) {
            if (cbGroup->currentIndex() > 0) {
                rule->Group_ID = cbGroup->currentData().toInt();
                rule->GroupName = cbGroup->currentText();
            }
            // Without the check the date stays empty, which the rules list and FormShow both read
            // as no birth-date condition.
            if (edBirthDate->Checked()) {
                rule->BirthCond = cbBirthCond->currentIndex();
                // Only the day is kept; the picker's time of day is dropped.
                rule->BirthDate = TDateTime(edBirthDate->DateTime().DatePart());
            }
            rule->AgeCond = cbAgeCond->currentIndex();
            rule->AgeValue = seAgeValue->value();
        }
    }
    // Comes after the writing, because the caller redraws its row from the rule once exec returns
    // Accepted.
    accept();
}
