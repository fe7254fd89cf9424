/*
 * Edits a single URL in one text field, filled from the set in PrepareGUI and written back by
 * GetValuesFromInterface without trimming or checking, so spaces and an empty text are kept.
 */
#include "shell/params/editors/TVQUrlAddressLPCParameterEditor.h"

#include "core/lpc/LPCVQUrlAddressParameters.h"
#include "shell/params/editors/ParameterEditorControls.h"

#include <QGridLayout>
#include <QLineEdit>

TframeVQUrlAddressLPCParameterEditor::TframeVQUrlAddressLPCParameterEditor(QWidget *AOwner)
    : TframeTypedParameterEditor(AOwner)
{
    edURL = NamedControl<QLineEdit>(this, "edURL");
    auto *layout = new QGridLayout(this);
    layout->addWidget(Caption(this, QStringLiteral("URL adres")), 0, 0);
    layout->addWidget(edURL, 0, 1);
    // The empty row below takes the spare height, which keeps the field at the top.
    layout->setRowStretch(1, 1);
    resize(480, 80);
}

void TframeVQUrlAddressLPCParameterEditor::PrepareGUI()
{
    TframeBaseParameterEditor::PrepareGUI();
    edURL->setText(Set()->UrlAddressParam());
    WatchForChanges();
}

void TframeVQUrlAddressLPCParameterEditor::GetValuesFromInterface()
{
    TframeBaseParameterEditor::GetValuesFromInterface();
    Set()->SetUrlAddressParam(edURL->text());
}
