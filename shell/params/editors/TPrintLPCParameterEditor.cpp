/*
 * Shows the five items of one print parameter set as check boxes, text fields and a number box,
 * and writes them back. The constructor builds the empty controls, PrepareGUI fills them from the
 * set and GetValuesFromInterface stores them, so an item added to one of these needs its
 * counterpart in the others.
 */
#include "shell/params/editors/TPrintLPCParameterEditor.h"

#include "core/lpc/LPCPrintParameters.h"
#include "shell/params/editors/ParameterEditorControls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QSpinBox>

#include <limits>

TframePrintLPCParameterEditor::TframePrintLPCParameterEditor(QWidget *AOwner) : TframeTypedParameterEditor(AOwner)
{
    chkRegisterPrintTest =
        NamedControl<QCheckBox>(this, "chkRegisterPrintTest", QStringLiteral("Rejestruj wydruki próbne"));
    edDocumentFont = NamedControl<QLineEdit>(this, "edDocumentFont");
    seHeaderDate = NamedControl<QSpinBox>(this, "seHeaderDate");
    // A QSpinBox starts with the range 0 to 99 and pulls a value outside it to the nearest bound,
    // so a stored 150 would be shown and written back as 99. The full int range lets PrepareGUI
    // and GetValuesFromInterface carry any int through unchanged.
    seHeaderDate->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    edDuplicateText = NamedControl<QLineEdit>(this, "edDuplicateText");
    chkNotForZLS_ZLR = NamedControl<QCheckBox>(this, "chkNotForZLS_ZLR", QStringLiteral("Nie dotyczy ZLS / ZLR"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(chkRegisterPrintTest, 0, 0, 1, 2);
    layout->addWidget(Caption(this, QStringLiteral("Czcionka dokumentów")), 1, 0);
    layout->addWidget(edDocumentFont, 1, 1);
    layout->addWidget(Caption(this, QStringLiteral("Data w nagłówku")), 2, 0);
    layout->addWidget(seHeaderDate, 2, 1);
    layout->addWidget(Caption(this, QStringLiteral("Tekst duplikatu")), 3, 0);
    layout->addWidget(edDuplicateText, 3, 1);
    layout->addWidget(chkNotForZLS_ZLR, 4, 0, 1, 2);
    layout->setRowStretch(5, 1);
    resize(420, 170);
}

void TframePrintLPCParameterEditor::PrepareGUI()
{
    TframeBaseParameterEditor::PrepareGUI();
    chkRegisterPrintTest->setChecked(Set()->RegisterPrintTest());
    edDocumentFont->setText(Set()->DocumentFont());
    seHeaderDate->setValue(Set()->HeaderDate());
    edDuplicateText->setText(Set()->DuplicateText());
    chkNotForZLS_ZLR->setChecked(Set()->NotForZLS_ZLR());
    // Stays last, after the fills above, so that loading the set is finished before watching
    // starts.
    WatchForChanges();
}

void TframePrintLPCParameterEditor::GetValuesFromInterface()
{
    TframeBaseParameterEditor::GetValuesFromInterface();
    Set()->SetRegisterPrintTest(chkRegisterPrintTest->isChecked());
    Set()->SetDocumentFont(edDocumentFont->text());
    Set()->SetHeaderDate(seHeaderDate->value());
    Set()->SetDuplicateText(edDuplicateText->text());
    Set()->SetNotForZLS_ZLR(chkNotForZLS_ZLR->isChecked());
}
