/*
 * Offers a choice between the system date format and one of five listed texts, and moves it to and
 * from the parameter set. PrepareGUI loads the set into the controls, GetValuesFromInterface
 * writes the controls back, and ParametersSaved then applies what the set holds. The radio button
 * ids are the stored kind values themselves, so loading and saving need no translation between
 * them.
 */
#include "shell/params/editors/TDateFormatsLPCParameterEditor.h"

#include "core/lpc/LPCDateFormatsParameters.h"
#include "core/lpc/LPCParameterHelpers.h"
#include "shell/params/editors/ParameterEditorControls.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int SystemFormat = 0;
constexpr int ChosenFormat = 1;

} // namespace

TframeDateFormatsLPCParameterEditor::TframeDateFormatsLPCParameterEditor(QWidget *AOwner)
    : TframeTypedParameterEditor(AOwner)
{
    auto *box = NamedControl<QGroupBox>(this, "rgDateFormat", QStringLiteral(" Format daty w programie "));
    rgDateFormat = new QButtonGroup(box);
    auto *systemFormat = new QRadioButton(QStringLiteral("domyślny Windows"), box);
    auto *chosen = new QRadioButton(QStringLiteral("wybrany"), box);
    rgDateFormat->addButton(systemFormat, SystemFormat);
    rgDateFormat->addButton(chosen, ChosenFormat);
    CB_DateFormats = NamedControl<QComboBox>(box, "CB_DateFormats");
    CB_DateFormats->addItems({QStringLiteral("yyyy-mm-dd"), QStringLiteral("yy-mm-dd"), QStringLiteral("dd-mm-yyyy"),
                              QStringLiteral("dd-mm-yy"), QStringLiteral("dd/mm/yyyy")});
    auto *choices = new QGridLayout(box);
    choices->addWidget(systemFormat, 0, 0);
    choices->addWidget(chosen, 1, 0);
    choices->addWidget(CB_DateFormats, 1, 1);
    choices->setColumnStretch(2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addStretch();
    resize(360, 120);
    connect(rgDateFormat, &QButtonGroup::idToggled, this, &TframeDateFormatsLPCParameterEditor::rgDateFormatClick);
}

void TframeDateFormatsLPCParameterEditor::PrepareGUI()
{
    TframeBaseParameterEditor::PrepareGUI();
    const int kind = Set()->DateKind();
    if (QAbstractButton *button = rgDateFormat->button(kind))
        button->setChecked(true);
    // findText matches the whole text with its case: a stored "dd-mm-yy" selects index 3, while a
    // text outside the list gives -1 and leaves nothing selected.
    CB_DateFormats->setCurrentIndex(kind == SystemFormat ? 0 : CB_DateFormats->findText(Set()->DateFormat()));
    // setChecked signals only on a change, so a button that was already checked would leave the
    // combo's visibility unset without this call.
    rgDateFormatClick();
    WatchForChanges();
}

void TframeDateFormatsLPCParameterEditor::GetValuesFromInterface()
{
    TframeBaseParameterEditor::GetValuesFromInterface();
    // The chosen kind counts only with a format selected; otherwise kind 0 is stored with an empty
    // format, so that the two fields agree.
    if (rgDateFormat->checkedId() == ChosenFormat && CB_DateFormats->currentIndex() >= 0) {
        Set()->SetDateFormat(CB_DateFormats->currentText());
        Set()->SetDateKind(ChosenFormat);
    } else {
        Set()->SetDateFormat(QString());
        Set()->SetDateKind(SystemFormat);
    }
}

void TframeDateFormatsLPCParameterEditor::ParametersSaved()
{
    ApplyDateFormat(Set()->DateKind(), Set()->DateFormat());
}

void TframeDateFormatsLPCParameterEditor::rgDateFormatClick()
{
    CB_DateFormats->setVisible(rgDateFormat->checkedId() == ChosenFormat);
}
