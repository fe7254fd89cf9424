/*
 * Edits the password pattern, its description, the number of days and the way a password change is
 * demanded. PrepareGUI fills the controls and, at its first run under a suitable host frame, hooks
 * the pattern check into the host's validation. GetValuesFromInterface writes the controls to the
 * set. The host then holds a handler that points back to this editor, so the destructor must
 * withdraw it while the host still exists.
 */
#include "shell/params/editors/TPasswordParamsLPCParameterEditor.h"

#include "core/lpc/LPCPasswordParamsParameters.h"
#include "shell/params/editors/ParameterEditorControls.h"
#include "ui/editors/BaseEditorFrameEx.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>

namespace {

const QString RegularExpressionMark = QStringLiteral("Wyrażenie regularne|Wyrażenie jest niepoprawne!|0");

const QString Examples = QStringLiteral(
    "PRZYKŁADY:\n"
    "^[a-zA-Z].{3,14}$ - pierwszy znak litera, długość od 4 do 15 znaków\n"
    "^(?=.*\\d).{4,8}$ - co najmniej jedna cyfra, długość od 4 do 8 znaków\n"
    "^(?=.*\\d)(?=.*[a-z])(?=.*[A-Z]).{4,8}$ - co najmniej jedna cyfra, jedna mała i jedna wielka litera, "
    "długość od 4 do 8 znaków");

} // namespace

TframePasswordParamsLPCParameterEditor::TframePasswordParamsLPCParameterEditor(QWidget *AOwner)
    : TframeTypedParameterEditor(AOwner), fRegEx(std::make_unique<QRegularExpression>())
{
    edRegularExpression = NamedControl<QLineEdit>(this, "edRegularExpression");
    edDescription = NamedControl<QPlainTextEdit>(this, "edDescription");
    sePeriod = NamedControl<QSpinBox>(this, "sePeriod");
    // Stored values above 365 are clamped when loaded.
    sePeriod->setRange(0, 365);
    auto *kindBox = NamedControl<QGroupBox>(this, "rgKindForce", QStringLiteral(" Sposób działania "));
    rgKindForce = new QButtonGroup(kindBox);
    auto *force = new QRadioButton(QStringLiteral("wymuszaj"), kindBox);
    auto *remind = new QRadioButton(QStringLiteral("przypominaj"), kindBox);
    // The button ids are the stored kind values, used unchanged for both loading and saving.
    rgKindForce->addButton(force, 0);
    rgKindForce->addButton(remind, 1);
    auto *kindLayout = new QHBoxLayout(kindBox);
    kindLayout->addWidget(force);
    kindLayout->addWidget(remind);
    mmExamples = NamedControl<QPlainTextEdit>(this, "mmExamples");
    mmExamples->setReadOnly(true);
    mmExamples->setPlainText(Examples);

    auto *layout = new QGridLayout(this);
    layout->addWidget(Caption(this, QStringLiteral("Wyrażenie regularne")), 0, 0, 1, 2);
    layout->addWidget(edRegularExpression, 1, 0, 1, 2);
    layout->addWidget(Caption(this, QStringLiteral("Opis wyrażenia")), 2, 0, 1, 2);
    layout->addWidget(edDescription, 3, 0, 1, 2);
    layout->addWidget(
        Caption(this, QStringLiteral("Liczba dni do wymuszenia/przypomnienia o zmianie hasła (0 - brak działania)")), 4,
        0);
    layout->addWidget(sePeriod, 4, 1);
    layout->addWidget(kindBox, 5, 0, 1, 2);
    layout->addWidget(mmExamples, 6, 0, 1, 2);
    resize(560, 420);
}

TframePasswordParamsLPCParameterEditor::~TframePasswordParamsLPCParameterEditor()
{
    if (fParentFrame) {
        // The handler captures this editor; left in place, it would make the host call a destroyed
        // object at its next validation.
        fParentFrame->OnBeforeValidate = nullptr;
        fParentFrame->Errors().Clear();
    }
}

void TframePasswordParamsLPCParameterEditor::PrepareGUI()
{
    TframeBaseParameterEditor::PrepareGUI();
    // The hooking runs once, so a repeated PrepareGUI does not add the error mark again. With a
    // host of another class the pointer stays null and no check is hooked.
    if (!fParentFrame) {
        if (auto *host = qobject_cast<TframeBaseEditorEx *>(ParentFrame())) {
            fParentFrame = host;
            // The host frame usually goes first, taking this editor with it: by then it is no
            // longer a frame whose handler and marks could be taken back.
            connect(host, &QObject::destroyed, this, [this] { fParentFrame.clear(); });
            host->Errors().Add(edRegularExpression, RegularExpressionMark);
            host->OnBeforeValidate = [this](QObject *) { CheckRegularExpression(); };
        }
    }
    const TLPCPasswordParamsParameters *set = Set();
    edRegularExpression->setText(set->RegularExpression());
    edDescription->setPlainText(set->Description());
    sePeriod->setValue(set->DaysPeriod());
    // A stored kind without a button leaves the selection as it was.
    if (QAbstractButton *kind = rgKindForce->button(set->KindForce()))
        kind->setChecked(true);
    WatchForChanges();
}

void TframePasswordParamsLPCParameterEditor::GetValuesFromInterface()
{
    TframeBaseParameterEditor::GetValuesFromInterface();
    TLPCPasswordParamsParameters *set = Set();
    set->SetRegularExpression(edRegularExpression->text());
    set->SetDescription(edDescription->toPlainText());
    set->SetDaysPeriod(sePeriod->value());
    // checkedId is -1 when nothing is selected; the kind already in the set then stays.
    if (rgKindForce->checkedId() >= 0)
        set->SetKindForce(rgKindForce->checkedId());
}

void TframePasswordParamsLPCParameterEditor::CheckRegularExpression()
{
    // The same engine tests new passwords against the pattern: one it cannot compile would refuse
    // every password.
    fRegEx->setPattern(edRegularExpression->text());
    // An unclosed "[a-z" marks the field invalid, while "^.{4,8}$" clears the mark. An empty
    // pattern compiles too, so it counts as valid.
    if (fParentFrame)
        fParentFrame->SetControlValid(edRegularExpression, fRegEx->isValid());
}
