/*
 * Offers a choice between two addresses as a pair of radio buttons, stored in the set as two
 * opposite flags. The button ids are 0 for residence and 1 for registered address, and
 * GetValuesFromInterface turns the id into the flags.
 */
#include "shell/params/editors/TVQAddressLPCParameterEditor.h"

#include "core/lpc/LPCVQAddressParameters.h"
#include "shell/params/editors/ParameterEditorControls.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

TframeVQAddressLPCParameterEditor::TframeVQAddressLPCParameterEditor(QWidget *AOwner)
    : TframeTypedParameterEditor(AOwner)
{
    auto *box = NamedControl<QGroupBox>(this, "rgAddress", QStringLiteral("Domyślny adres mieszkańca"));
    rgAddress = new QButtonGroup(box);
    rbResidence = new QRadioButton(QStringLiteral("adres zamieszkania"), box);
    rbRegistered = new QRadioButton(QStringLiteral("adres zameldowania"), box);
    rgAddress->addButton(rbResidence, 0);
    rgAddress->addButton(rbRegistered, 1);
    auto *choices = new QVBoxLayout(box);
    choices->addWidget(rbResidence);
    choices->addWidget(rbRegistered);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addStretch();
    resize(320, 120);
}

// Only the residence flag is read: 1 selects residence and any other value selects the registered
// address, so one button is checked after loading.
void TframeVQAddressLPCParameterEditor::PrepareGUI()
{
    TframeBaseParameterEditor::PrepareGUI();
    (Set()->SetAdresZamieszkania() == 1 ? rbResidence : rbRegistered)->setChecked(true);
    WatchForChanges();
}

void TframeVQAddressLPCParameterEditor::GetValuesFromInterface()
{
    TframeBaseParameterEditor::GetValuesFromInterface();
    // checkedId returns -1 when no button is checked. Id 0 writes the flags 1 and 0, id 1 writes 0
    // and 1.
    const int choice = rgAddress->checkedId();
    if (choice < 0)
        return;
    Set()->SetSetAdresZamieszkania(choice == 0 ? 1 : 0);
    Set()->SetSetAdresZameldowania(choice == 0 ? 0 : 1);
}
