/*
 * Edits two periods in days, each of which can be replaced by a special value chosen with a check
 * box. The set keeps each period as one integer, so PrepareGUI splits it into ticks and a day
 * count and GetValuesFromInterface joins them again. The click handlers keep the day fields
 * enabled only while a day count applies.
 */
#include "shell/params/editors/TVQParametersLPCParameterEditor.h"

#include "core/lpc/LPCVQParametersParameters.h"
#include "shell/params/editors/ParameterEditorControls.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Both values lie outside the 1 to 365 range of the spin boxes, so a day count typed by the user
// can't be mistaken for either.
constexpr int Unlimited = -1;
constexpr int NotRecorded = 0;

QSpinBox *DaysEdit(QWidget *AParent, const char *AName)
{
    auto *edit = NamedControl<QSpinBox>(AParent, AName);
    edit->setRange(1, 365);
    return edit;
}

} // namespace

TframeVQParametersLPCParameterEditor::TframeVQParametersLPCParameterEditor(QWidget *AOwner)
    : TframeTypedParameterEditor(AOwner)
{
    auto *passangerGroup =
        new QGroupBox(QStringLiteral("Zdejmij przypisanie karty do pasażera, jeśli karta nieużywana przez:"), this);
    cbPassangerCard = NamedControl<QCheckBox>(passangerGroup, "cbPassangerCard", QStringLiteral("bezterminowo"));
    edPassangerCard = DaysEdit(passangerGroup, "edPassangerCard");
    auto *passangerRow = new QHBoxLayout(passangerGroup);
    passangerRow->addWidget(cbPassangerCard);
    passangerRow->addWidget(edPassangerCard);
    passangerRow->addWidget(Caption(passangerGroup, QStringLiteral("dni")));
    passangerRow->addStretch();

    auto *useGroup = new QGroupBox(QStringLiteral("Przechowuj dane o użyciu karty przez:"), this);
    cbNotLimit = NamedControl<QCheckBox>(useGroup, "cbNotLimit", QStringLiteral("bezterminowo"));
    cbNotUse = NamedControl<QCheckBox>(useGroup, "cbNotUse", QStringLiteral("brak zapisu"));
    edUseData = DaysEdit(useGroup, "edUseData");
    auto *useRow = new QHBoxLayout(useGroup);
    useRow->addWidget(cbNotLimit);
    useRow->addWidget(cbNotUse);
    useRow->addWidget(edUseData);
    useRow->addWidget(Caption(useGroup, QStringLiteral("dni")));
    useRow->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(passangerGroup);
    layout->addWidget(useGroup);
    layout->addStretch();
    resize(480, 190);

    // clicked comes from the user's clicks and not from setChecked, so loading values does not run
    // these handlers. PrepareGUI therefore sets the enabled states itself.
    connect(cbPassangerCard, &QCheckBox::clicked, this, &TframeVQParametersLPCParameterEditor::cbPassangerCardClick);
    connect(cbNotLimit, &QCheckBox::clicked, this, [this]() { UseDataBoxClick(cbNotLimit, cbNotUse); });
    connect(cbNotUse, &QCheckBox::clicked, this, [this]() { UseDataBoxClick(cbNotUse, cbNotLimit); });
}

void TframeVQParametersLPCParameterEditor::PrepareGUI()
{
    TframeBaseParameterEditor::PrepareGUI();
    const int passangerCard = Set()->SetPassangerCard();
    cbPassangerCard->setChecked(passangerCard == Unlimited);
    // The 1 is only a starting value for the greyed field, ready for when the user unticks the
    // box.
    edPassangerCard->setValue(passangerCard == Unlimited ? 1 : passangerCard);
    edPassangerCard->setEnabled(passangerCard != Unlimited);

    const int useData = Set()->SetUseData();
    // A stored 90 shows 90 in an enabled field with both boxes clear. A stored -1 ticks cbNotLimit
    // and 0 ticks cbNotUse, each with 365 in a greyed field.
    const bool noDays = useData == Unlimited || useData == NotRecorded;
    cbNotLimit->setChecked(useData == Unlimited);
    cbNotUse->setChecked(useData == NotRecorded);
    edUseData->setValue(noDays ? 365 : useData);
    edUseData->setEnabled(!noDays);
    WatchForChanges();
}

void TframeVQParametersLPCParameterEditor::GetValuesFromInterface()
{
    TframeBaseParameterEditor::GetValuesFromInterface();
    Set()->SetSetPassangerCard(cbPassangerCard->isChecked() ? Unlimited : edPassangerCard->value());
    if (cbNotLimit->isChecked())
        Set()->SetSetUseData(Unlimited);
    else if (cbNotUse->isChecked())
        Set()->SetSetUseData(NotRecorded);
    else
        Set()->SetSetUseData(edUseData->value());
}

void TframeVQParametersLPCParameterEditor::cbPassangerCardClick()
{
    edPassangerCard->setEnabled(!cbPassangerCard->isChecked());
}

// Ticking one box greys the day field and clears the other box, while unticking it enables the
// field. Since at most one box is ticked, the order of the tests in GetValuesFromInterface does
// not affect the result.
void TframeVQParametersLPCParameterEditor::UseDataBoxClick(QCheckBox *AClicked, QCheckBox *AOther)
{
    edUseData->setEnabled(!AClicked->isChecked());
    if (AOther->isChecked()) {
        // setChecked would emit toggled for the other box, and the blocker holds that signal back
        // while its tick is cleared in code.
        const QSignalBlocker quiet(AOther);
        AOther->setChecked(false);
    }
}
