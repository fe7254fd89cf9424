/*
 * Edits four yes/no options: two for required fields and two for the use of dictionaries. chk2
 * depends on chk1, and chk1Click enforces this both when the user toggles chk1 and when the values
 * are loaded. As a result GetValuesFromInterface does not store the building dictionary as used
 * without the street dictionary.
 */
#include "shell/params/editors/TpersonEditorElementsRequiredLPCParameterEditor.h"

#include "core/lpc/LPCpersonEditorElementsRequiredParameters.h"
#include "shell/params/editors/ParameterEditorControls.h"

#include <QCheckBox>
#include <QGridLayout>

TframepersonEditorElementsRequiredLPCParameterEditor::TframepersonEditorElementsRequiredLPCParameterEditor(
    QWidget *AOwner)
    : TframeTypedParameterEditor(AOwner)
{
    chk3 = NamedControl<QCheckBox>(this, "chk3", QStringLiteral("PESEL / NIP"));
    chk4 = NamedControl<QCheckBox>(this, "chk4", QStringLiteral("Adres"));
    chk1 = NamedControl<QCheckBox>(this, "chk1", QStringLiteral("nazw ulic"));
    chk2 = NamedControl<QCheckBox>(this, "chk2", QStringLiteral("numerów budynków"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(Caption(this, QStringLiteral("Wymagane elmenty")), 0, 0);
    layout->addWidget(chk3, 1, 0);
    layout->addWidget(chk4, 2, 0);
    layout->addWidget(Caption(this, QStringLiteral("Używaj słownik")), 0, 1);
    layout->addWidget(chk1, 1, 1);
    layout->addWidget(chk2, 2, 1);
    layout->setRowStretch(3, 1);
    resize(360, 120);
    connect(chk1, &QCheckBox::toggled, this, &TframepersonEditorElementsRequiredLPCParameterEditor::chk1Click);
}

void TframepersonEditorElementsRequiredLPCParameterEditor::PrepareGUI()
{
    TframeBaseParameterEditor::PrepareGUI();
    chk3->setChecked(Set()->Pesel());
    chk4->setChecked(Set()->Address());
    chk1->setChecked(Set()->UseStreetDictionary());
    chk2->setChecked(Set()->UseStreetBuildingDictionary());
    // toggled is not emitted when chk1 was already unticked, so the rule is applied by hand. A set
    // with streets off and buildings on then shows chk2 unticked and greyed.
    chk1Click();
    WatchForChanges();
}

void TframepersonEditorElementsRequiredLPCParameterEditor::GetValuesFromInterface()
{
    TframeBaseParameterEditor::GetValuesFromInterface();
    // First and last name have no box here and are written as required on every save.
    Set()->SetFirstName(true);
    Set()->SetLastName(true);
    Set()->SetPesel(chk3->isChecked());
    Set()->SetAddress(chk4->isChecked());
    Set()->SetUseStreetDictionary(chk1->isChecked());
    Set()->SetUseStreetBuildingDictionary(chk2->isChecked());
}

void TframepersonEditorElementsRequiredLPCParameterEditor::chk1Click()
{
    chk2->setEnabled(chk1->isChecked());
    // The tick is cleared and not just greyed, so ticking chk1 again does not bring it back.
    if (!chk1->isChecked())
        chk2->setChecked(false);
}
