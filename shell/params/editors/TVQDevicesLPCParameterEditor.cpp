/*
 * Shows a set of display switches and a URL as check boxes and a text field. PrepareGUI loads them
 * from the set and GetValuesFromInterface writes them all back, greyed boxes included. cbShowData
 * governs whether the five boxes in the group can be edited, through cbShowDataClick, but it does
 * not alter their ticks.
 */
#include "shell/params/editors/TVQDevicesLPCParameterEditor.h"

#include "core/lpc/LPCVQDevicesParameters.h"
#include "platform/strings/StrUtils.h"
#include "shell/params/editors/ParameterEditorControls.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The set keeps its switches as integers, so a tick is written as 1 and its absence as 0.
// PrepareGUI is the reverse, where only an exact 1 ticks a box.
int Switch(const QCheckBox *ABox)
{
    return ABox->isChecked() ? 1 : 0;
}

} // namespace

TframeVQDevicesLPCParameterEditor::TframeVQDevicesLPCParameterEditor(QWidget *AOwner)
    : TframeTypedParameterEditor(AOwner)
{
    cbShowData = NamedControl<QCheckBox>(this, "cbShowData", QStringLiteral("Pokazuj dane osobowe"));
    auto *group = new QGroupBox(QStringLiteral("Dane osobowe"), this);
    cbName = NamedControl<QCheckBox>(group, "cbName", QStringLiteral("imię i nazwisko"));
    cbPesel = NamedControl<QCheckBox>(group, "cbPesel", QStringLiteral("PESEL"));
    cbAddress = NamedControl<QCheckBox>(group, "cbAddress", QStringLiteral("adres"));
    cbPhoto = NamedControl<QCheckBox>(group, "cbPhoto", QStringLiteral("zdjęcie"));
    cbBirthDate = NamedControl<QCheckBox>(group, "cbBirthDate", QStringLiteral("data urodzenia"));
    auto *groupLayout = new QVBoxLayout(group);
    for (QCheckBox *box : {cbName, cbPesel, cbAddress, cbPhoto, cbBirthDate})
        groupLayout->addWidget(box);
    // The birth year box sits outside the group and is not in the list of cbShowDataClick, so it
    // stays editable whatever cbShowData says.
    cbBirthYear = NamedControl<QCheckBox>(this, "cbBirthYear", QStringLiteral("Rok urodzenia"));
    edURL = NamedControl<QLineEdit>(this, "edURL");
    auto *urlRow = new QHBoxLayout;
    urlRow->addWidget(Caption(this, QStringLiteral("Adres URL dla urządzenia")));
    urlRow->addWidget(edURL, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cbShowData);
    layout->addWidget(group);
    layout->addWidget(cbBirthYear);
    layout->addLayout(urlRow);
    layout->addStretch();
    resize(440, 300);
    connect(cbShowData, &QCheckBox::toggled, this, &TframeVQDevicesLPCParameterEditor::cbShowDataClick);
}

void TframeVQDevicesLPCParameterEditor::PrepareGUI()
{
    TframeBaseParameterEditor::PrepareGUI();
    const TLPCVQDevicesParameters *set = Set();
    cbShowData->setChecked(set->ShowAll() == 1);
    cbName->setChecked(set->ShowName() == 1);
    cbPesel->setChecked(set->ShowPESEL() == 1);
    cbAddress->setChecked(set->ShowAddress() == 1);
    cbPhoto->setChecked(set->ShowPhoto() == 1);
    cbBirthDate->setChecked(set->ShowBirthDate() == 1);
    cbBirthYear->setChecked(set->ShowBirthYear() == 1);
    edURL->setText(set->URL());
    // toggled fires only when the state changes. If the box was already unticked and ShowAll is 0,
    // setChecked emits nothing and the five boxes would stay enabled without this call.
    cbShowDataClick();
    WatchForChanges();
}

void TframeVQDevicesLPCParameterEditor::GetValuesFromInterface()
{
    TframeBaseParameterEditor::GetValuesFromInterface();
    TLPCVQDevicesParameters *set = Set();
    set->SetShowAll(Switch(cbShowData));
    set->SetShowName(Switch(cbName));
    set->SetShowPESEL(Switch(cbPesel));
    set->SetShowAddress(Switch(cbAddress));
    set->SetShowPhoto(Switch(cbPhoto));
    set->SetShowBirthDate(Switch(cbBirthDate));
    set->SetShowBirthYear(Switch(cbBirthYear));
    // Spaces around a pasted address are removed before it is stored.
    set->SetURL(Trim(edURL->text()));
}

void TframeVQDevicesLPCParameterEditor::cbShowDataClick()
{
    for (QCheckBox *box : {cbName, cbPesel, cbAddress, cbPhoto, cbBirthDate})
        box->setEnabled(cbShowData->isChecked());
}
