/*
 * Moves one text between the first parameter set and a line edit: PrepareGUI fills the field and
 * GetValuesFromInterface writes it back, each after the base class has done its part, and the text
 * is left alone when the set is not a TSmsApisParameters.
 */
#include "tests/shell/params/editors/TestParameterEditor.h"

#include "core/lpc/SmsApisParameters.h"

#include <QLineEdit>
#include <QVBoxLayout>

TframeTestLPCParameterEditor::TframeTestLPCParameterEditor(QWidget *AOwner)
    : TframeBaseParameterEditor(AOwner), edSender(new QLineEdit(this))
{
    edSender->setObjectName(QStringLiteral("edSender"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(edSender);
    resize(420, 150);
}

bool TframeTestLPCParameterEditor::ParametersChanged()
{
    // setText clears the modified flag, so the load in PrepareGUI does not count as a change, but
    // typing does.
    return edSender->isModified();
}

void TframeTestLPCParameterEditor::PrepareGUI()
{
    TframeBaseParameterEditor::PrepareGUI();
    if (const auto *set = dynamic_cast<const TSmsApisParameters *>(Parameters(0)))
        edSender->setText(set->global_Sender());
}

void TframeTestLPCParameterEditor::GetValuesFromInterface()
{
    TframeBaseParameterEditor::GetValuesFromInterface();
    if (auto *set = dynamic_cast<TSmsApisParameters *>(Parameters(0)))
        set->Setglobal_Sender(edSender->text());
}
