/*
 * Lets the user pick two printers, one for program documents and one for plastic cards, through
 * two identical groups built by NewChoice. Each group pairs radio buttons with a printer list,
 * kept together in a TPrinterChoice. PrepareGUI fills both groups from the set through Load, and
 * GetValuesFromInterface reads them back through ChosenPrinter. The set holds a name and an index
 * for each printer, and the two are written together so that they agree.
 */
#include "shell/params/editors/TPrinterNameVQLPCParameterEditor.h"

#include "core/lpc/LPCPrinterNameVQParameters.h"
#include "core/users/UserPrinters.h"
#include "shell/params/editors/ParameterEditorControls.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// These values serve both as button ids in the radio groups and as the printer index kept in the
// set, so changing one changes the meaning of stored settings.
constexpr int SystemDefault = 0;
constexpr int Chosen = 1;

} // namespace

TframePrinterNameVQLPCParameterEditor::TframePrinterNameVQLPCParameterEditor(QWidget *AOwner)
    : TframeTypedParameterEditor(AOwner)
{
    auto *program = NamedControl<QGroupBox>(this, "rgPrinter", QStringLiteral(" Drukarka w programie "));
    rgPrinter = NewChoice(program, "CB_Printers");
    auto *cards = NamedControl<QGroupBox>(this, "rgPrinterVQ", QStringLiteral(" Drukarka kart plastikowych "));
    rgPrinterVQ = NewChoice(cards, "CB_PrintersVQ");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(program);
    layout->addWidget(cards);
    layout->addStretch();
    resize(440, 240);
}

TframePrinterNameVQLPCParameterEditor::TPrinterChoice
TframePrinterNameVQLPCParameterEditor::NewChoice(QGroupBox *ABox, const char *AListName)
{
    TPrinterChoice choice{new QButtonGroup(ABox), NamedControl<QComboBox>(ABox, AListName)};
    auto *systemDefault = new QRadioButton(QStringLiteral("domyślna Windows"), ABox);
    auto *chosen = new QRadioButton(QStringLiteral("wybrana"), ABox);
    choice.Kind->addButton(systemDefault, SystemDefault);
    choice.Kind->addButton(chosen, Chosen);
    auto *layout = new QGridLayout(ABox);
    layout->addWidget(systemDefault, 0, 0);
    layout->addWidget(chosen, 1, 0);
    layout->addWidget(choice.Printers, 1, 1);
    layout->setColumnStretch(1, 1);
    return choice;
}

void TframePrinterNameVQLPCParameterEditor::Load(const TPrinterChoice &AChoice, const QStringList &AInstalled,
                                                 int AIndex, const QString &AName)
{
    // Load may run again on a filled form, so the old names go first. Adding items to an empty
    // combo box selects the first one, which is why the index is set explicitly at the end. With
    // printers A and B installed, index 1 and name B select row 1, while name C gives -1.
    AChoice.Printers->clear();
    AChoice.Printers->addItems(AInstalled);
    if (QAbstractButton *kind = AChoice.Kind->button(AIndex))
        kind->setChecked(true);
    // A printer that is no longer installed leaves the list without a selection.
    AChoice.Printers->setCurrentIndex(AIndex != SystemDefault ? AInstalled.indexOf(AName) : -1);
}

std::pair<QString, int> TframePrinterNameVQLPCParameterEditor::ChosenPrinter(const TPrinterChoice &AChoice)
{
    // Choosing "wybrana" without picking a printer counts as the system default, so index 1 is not
    // returned for an empty selection.
    if (AChoice.Kind->checkedId() == Chosen && AChoice.Printers->currentIndex() >= 0)
        return {AChoice.Printers->currentText(), Chosen};
    return {QString(), SystemDefault};
}

void TframePrinterNameVQLPCParameterEditor::PrepareGUI()
{
    TframeBaseParameterEditor::PrepareGUI();
    const QStringList installed = UserPrinters().InstalledPrinters();
    const TLPCPrinterNameVQParameters *set = Set();
    Load(rgPrinter, installed, set->PrinterIndex(), set->PrinterName());
    Load(rgPrinterVQ, installed, set->PrinterIndexVQ(), set->PrinterNameVQ());
    WatchForChanges();
}

void TframePrinterNameVQLPCParameterEditor::GetValuesFromInterface()
{
    TframeBaseParameterEditor::GetValuesFromInterface();
    TLPCPrinterNameVQParameters *set = Set();
    const auto [name, index] = ChosenPrinter(rgPrinter);
    set->SetPrinterName(name);
    set->SetPrinterIndex(index);
    const auto [nameVQ, indexVQ] = ChosenPrinter(rgPrinterVQ);
    set->SetPrinterNameVQ(nameVQ);
    set->SetPrinterIndexVQ(indexVQ);
}

void TframePrinterNameVQLPCParameterEditor::ParametersSaved()
{
    ApplyUserPrinter(QString(), UserPrinters());
}
