/*
 * Edits the print settings of a card face next to a designer for the card's layout. The
 * constructor builds a panel with a page of switches and a page of texts; PrepareGUI adds the
 * designer once, loading the print-out type that the set's id selects, and copies the set into the
 * controls. GetValuesFromInterface goes the other way and ends by saving the designer's layout.
 * Both directions loop over FSwitches for the check boxes and use CheckChoice and ChosenOr for the
 * radio groups. The click handlers keep dependent controls in step and run on clicks, not on
 * loading.
 */
#include "shell/params/editors/TPrintMIFARE1LPCParameterEditor.h"

#include "reports/widgets/designer/PrintEditorFrame.h"
#include "shell/params/editors/ParameterEditorControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A titled group of radio buttons, the group box named after the choice; ids follow the captions.
QButtonGroup *CardFaceChoices(QWidget *AParent, const char *AName, const QString &ATitle, const QStringList &ACaptions,
                              QGroupBox **ABox = nullptr)
{
    auto *box = NamedControl<QGroupBox>(AParent, AName, ATitle);
    auto *layout = new QVBoxLayout(box);
    auto *group = new QButtonGroup(box);
    // The group carries the same object name as its box, so a lookup by name must also give the
    // type: findChild<QGroupBox *> returns the box and not the group inside it.
    group->setObjectName(QString::fromLatin1(AName));
    for (int i = 0; i < ACaptions.size(); ++i) {
        auto *button = new QRadioButton(ACaptions[i], box);
        // The id is the caption's position from 0 and is also the number stored in the set.
        // Captions may therefore be added at the end, while inserting or reordering them would
        // change the meaning of values already stored.
        group->addButton(button, i);
        layout->addWidget(button);
    }
    if (ABox)
        *ABox = box;
    return group;
}

// Shows a stored number as the checked button of its group. With ids 0 to 2, the value 2 checks
// the third button, while 5 finds no button and leaves the whole group unchecked, which ChosenOr
// later recognises.
void CheckChoice(QButtonGroup *AGroup, int AId)
{
    if (QAbstractButton *button = AGroup->button(AId)) {
        button->setChecked(true);
        return;
    }
    // A value no button stands for shows no choice; the item keeps it until one is picked.
    const bool exclusive = AGroup->exclusive();
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while the
    // buttons are cleared and then put back as it was.
    AGroup->setExclusive(false);
    for (QAbstractButton *button : AGroup->buttons())
        button->setChecked(false);
    AGroup->setExclusive(exclusive);
}

// The checked choice, or AFormer when none is.
int ChosenOr(const QButtonGroup *AGroup, int AFormer)
{
    // checkedId is -1 when nothing is checked. A stored 5 that CheckChoice could not show thus
    // comes back as AFormer, 5, and saving does not turn it into -1.
    const int id = AGroup->checkedId();
    return id < 0 ? AFormer : id;
}

} // namespace

TframePrintMIFARE1LPCParameterEditor::TframePrintMIFARE1LPCParameterEditor(QWidget *AOwner)
    : TframeTypedParameterEditor(AOwner)
{
    pnlPrintParameters = NamedControl<QWidget>(this, "pnlPrintParameters");
    pcParameters = NamedControl<QTabWidget>(pnlPrintParameters, "pcParameters");
    // The pages scroll, so that the editor with its designer fits a small screen.
    pcParameters->addTab(ScrollingPage(NewParametersPage()), QStringLiteral("Parametry"));
    pcParameters->addTab(ScrollingPage(NewTextsPage()), QStringLiteral("Teksty"));
    auto *panelLayout = new QVBoxLayout(pnlPrintParameters);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(pcParameters, 1);
    // The panel keeps its width, so the designer added later in CreatePrintEditor takes all the
    // extra width when the window grows.
    pnlPrintParameters->setFixedWidth(350);

    // CreatePrintEditor casts this layout back to QHBoxLayout to append the designer, so the two
    // must be changed together.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlPrintParameters);
    resize(1100, 640);
}

QWidget *TframePrintMIFARE1LPCParameterEditor::NewParametersPage()
{
    auto *page = new QWidget(this);
    auto *print = new QGroupBox(QStringLiteral(" Drukuj "), page);
    auto *grid = new QGridLayout(print);
    struct TRow
    {
        const char *Name;
        const char *Caption;
        TGetter Get;
        TSetter Set;
    };
    using P = TLPCPrintMIFARE1Parameters;
    // Each row ties a check box to the getter and setter of its item. A plain new switch needs
    // only a row here, because PrepareGUI and GetValuesFromInterface both loop over the FSwitches
    // list built from this table.
    const TRow rows[] = {
        {"chkShowLogoOffice", "Logo urzędu", &P::ShowLogoOffice, &P::SetShowLogoOffice},
        {"chkShowOfficeText", "Nazwę urzędu", &P::ShowOfficeText, &P::SetShowOfficeText},
        {"chkShowLogoCompany", "Logo przewoźnika", &P::ShowLogoCompany, &P::SetShowLogoCompany},
        {"chkShowCompanyText", "Nazwę przewoźnika", &P::ShowCompanyText, &P::SetShowCompanyText},
        {"chkShowFoto", "Fotografia", &P::ShowFoto, &P::SetShowFoto},
        {"chkShowLogoCorvanti", "Logo Corvanti", &P::ShowLogoCorvanti, &P::SetShowLogoCorvanti},
        {"chkShowCardNumber", "Numer karty", &P::ShowCardNumber, &P::SetShowCardNumber},
        {"chkShowNameText", "\"Imię:\"", &P::ShowNameText, &P::SetShowNameText},
        {"chkShowName", "Imię", &P::ShowName, &P::SetShowName},
        {"chkShowSurnameText", "\"Nazwisko:\"", &P::ShowSurnameText, &P::SetShowSurnameText},
        {"chkShowSurname", "Nazwisko", &P::ShowSurname, &P::SetShowSurname},
        {"chkShowPESELText", "\"Pesel:\"", &P::ShowPESELText, &P::SetShowPESELText},
        {"chkShowPESEL", "Pesel", &P::ShowPESEL, &P::SetShowPESEL},
        {"chkShowDateOfBirthText", "\"Data urodzenia:\"", &P::ShowDateOfBirthText, &P::SetShowDateOfBirthText},
        {"chkShowDateOfBirth", "Data urodzenia", &P::ShowDateOfBirth, &P::SetShowDateOfBirth},
        {"chkShowAddressText", "\"Adres: \"", &P::ShowAddressText, &P::SetShowAddressText},
        {"chkShowAddress1", "Adres (ulica)", &P::ShowAddress1, &P::SetShowAddress1},
        {"chkShowAddress2", "Adres (kod, miasto)", &P::ShowAddress2, &P::SetShowAddress2},
        {"chkShowAddress2M", "Adres (miasto)", &P::ShowAddress2M, &P::SetShowAddress2M},
        {"chkShowDateText", "\"Data wydania :\"", &P::ShowDateText, &P::SetShowDateText},
        {"chkShowDate", "Data wydania", &P::ShowDate, &P::SetShowDate},
        {"chkShowBarCode", "Kod kreskowy", &P::ShowBarCode, &P::SetShowBarCode},
        {"chkShowBarCodeText", "Kod kreskowy - tekst", &P::ShowBarcodeText, &P::SetShowBarcodeText},
        {"chkShowPrintDesc", "Opis karty", &P::ShowPrintDesc, &P::SetShowPrintDesc},
        {"chkShowValidToDateText", "\"Termin ważności karty:\"", &P::ShowValidToDateText, &P::SetShowValidToDateText},
        {"chkShowValidToDate", "Termin ważności karty", &P::ShowValidToDate, &P::SetShowValidToDate},
        {"chkShowTextH1", "Tekst poziomo nr 1", &P::ShowTextH1, &P::SetShowTextH1},
        {"chkShowTextH2", "Tekst poziomo nr 2", &P::ShowTextH2, &P::SetShowTextH2},
        {"chkShowTextH3", "Tekst poziomo nr 3", &P::ShowTextH3, &P::SetShowTextH3},
        {"chkShowTextV1", "Tekst pionowo nr 1", &P::ShowTextV1, &P::SetShowTextV1},
        {"chkShowTextV2", "Tekst pionowo nr 2", &P::ShowTextV2, &P::SetShowTextV2},
        {"chkShowTextV3", "Tekst pionowo nr 3", &P::ShowTextV3, &P::SetShowTextV3},
        {"chkShowBackPicture", "Tło pokazywać", &P::ShowBackPicture, &P::SetShowBackPicture},
        {"chkPrintBackPicture", "Tło drukować", &P::PrintBackPicture, &P::SetPrintBackPicture},
    };
    // Rounds up, so with an odd number of rows the left column gets the extra one. The 34 rows
    // give (34 + 1) / 2 = 17: row 16 ends the left column and row 17 starts the right one at grid
    // row 0, since 17 % 17 = 0 and 17 / 17 = 1.
    const int perColumn = (int(std::size(rows)) + 1) / 2;
    for (int i = 0; i < int(std::size(rows)); ++i) {
        // The captions are narrow strings with Polish letters, so they are decoded as UTF-8; the
        // control names are plain ASCII.
        auto *box = NamedControl<QCheckBox>(print, rows[i].Name, QString::fromUtf8(rows[i].Caption));
        grid->addWidget(box, i % perColumn, i / perColumn);
        FSwitches.append({box, rows[i].Get, rows[i].Set});
    }
    // The boxes that the click handlers work on are fetched by the names used in the table.
    // findChild returns null for a name it does not find, so a renamed row has to be renamed here
    // as well.
    chkShowAddress2 = print->findChild<QCheckBox *>(QStringLiteral("chkShowAddress2"));
    chkShowAddress2M = print->findChild<QCheckBox *>(QStringLiteral("chkShowAddress2M"));
    chkShowBackPicture = print->findChild<QCheckBox *>(QStringLiteral("chkShowBackPicture"));
    chkPrintBackPicture = print->findChild<QCheckBox *>(QStringLiteral("chkPrintBackPicture"));
    chkShowTextH3 = print->findChild<QCheckBox *>(QStringLiteral("chkShowTextH3"));
    chkShowTextV3 = print->findChild<QCheckBox *>(QStringLiteral("chkShowTextV3"));
    // The clicked signal is sent for the user's clicks but not for setChecked. Filling the form in
    // PrepareGUI therefore does not run these handlers, and a handler that changes the other box
    // does not set off that box's handler in turn.
    connect(chkShowAddress2, &QCheckBox::clicked, this, &TframePrintMIFARE1LPCParameterEditor::chkShowAddress2Click);
    connect(chkShowAddress2M, &QCheckBox::clicked, this, &TframePrintMIFARE1LPCParameterEditor::chkShowAddress2MClick);
    connect(chkShowBackPicture, &QCheckBox::clicked, this, &TframePrintMIFARE1LPCParameterEditor::BackPictureClick);
    connect(chkPrintBackPicture, &QCheckBox::clicked, this, &TframePrintMIFARE1LPCParameterEditor::BackPictureClick);

    RG_AdressKind = CardFaceChoices(print, "RG_AdressKind", QStringLiteral(" Rodzaj adresu "),
                                    {QStringLiteral("zamieszkania"), QStringLiteral("zameldowania")});
    // Grid rows 0 to perColumn - 1 hold the switches, so this box goes into the next row and spans
    // both columns.
    grid->addWidget(print->findChild<QGroupBox *>(QStringLiteral("RG_AdressKind")), perColumn, 0, 1, 2);

    chkUpperName = NamedControl<QCheckBox>(page, "chkUpperName", QStringLiteral("Imię WIELKIMI LITERAMI"));
    chkUpperSurname = NamedControl<QCheckBox>(page, "chkUpperSurname", QStringLiteral("Nazwisko WIELKIMI LITERAMI"));
    seLeadingZeros = NamedControl<QSpinBox>(page, "seLeadingZeros");
    seLeadingZeros->setRange(0, 50);
    rgLayoutFor =
        CardFaceChoices(page, "rgLayoutFor", QStringLiteral(" Formatowanie "),
                        {QStringLiteral("Ogólne"), QStringLiteral("Osobne dla każdego użytkownika")}, &rgLayoutForBox);
    // The choice is hidden but still takes part in loading and saving: PrepareGUI checks the
    // stored value and GetValuesFromInterface writes it back, so the item passes through the
    // editor unchanged.
    rgLayoutForBox->hide();

    auto *zeros = new QHBoxLayout;
    zeros->addWidget(Caption(page, QStringLiteral("Ilość zer wiodących w numerze karty")));
    zeros->addWidget(seLeadingZeros);
    zeros->addStretch();
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(print);
    layout->addWidget(chkUpperName);
    layout->addWidget(chkUpperSurname);
    layout->addLayout(zeros);
    layout->addWidget(rgLayoutForBox);
    layout->addStretch();
    return page;
}

QWidget *TframePrintMIFARE1LPCParameterEditor::NewTextsPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout;
    edtOfficeText = NamedControl<QPlainTextEdit>(page, "edtOfficeText");
    edtCompanyText = NamedControl<QPlainTextEdit>(page, "edtCompanyText");
    edtOfficeText->setMaximumHeight(70);
    edtCompanyText->setMaximumHeight(70);
    edtValidToDateText = NamedControl<QLineEdit>(page, "edtValidToDateText");
    form->addRow(QStringLiteral("Dane urzędu"), edtOfficeText);
    form->addRow(QStringLiteral("Nazwa przewoźnika"), edtCompanyText);
    form->addRow(QStringLiteral("Określenie terminu ważności"), edtValidToDateText);
    for (int i = 0; i < 3; ++i) {
        // Index 0 to 2 becomes edTextH1 to edTextH3, so edTextH[2] is the field "Tekst poziomo nr
        // 3" that the price reduction choice can take over. The vertical texts below are numbered
        // in the same way.
        edTextH[i] = NamedControl<QLineEdit>(page, QStringLiteral("edTextH%1").arg(i + 1).toLatin1());
        form->addRow(QStringLiteral("Tekst poziomo nr %1").arg(i + 1), edTextH[i]);
    }
    for (int i = 0; i < 3; ++i) {
        edTextV[i] = NamedControl<QLineEdit>(page, QStringLiteral("edTextV%1").arg(i + 1).toLatin1());
        form->addRow(QStringLiteral("Tekst pionowo nr %1").arg(i + 1), edTextV[i]);
    }

    // The order of the captions matters beyond storage: the click handler takes id 1 as the third
    // horizontal text and id 2 as the third vertical one, and PrepareGUI takes every id above 0 as
    // printing designations.
    cbxPrintFarePriceReductionDesignation = CardFaceChoices(
        page, "cbxPrintFarePriceReductionDesignation", QStringLiteral("  Drukuj oznaczenia ulg w polu  "),
        {QStringLiteral("nie drukuj"), QStringLiteral("Tekst poziomo nr 3"), QStringLiteral("Tekst pionowo nr 3")});
    // idClicked comes from a click and not from CheckChoice, which is why PrepareGUI sets the
    // enabled state of the count by itself.
    connect(cbxPrintFarePriceReductionDesignation, &QButtonGroup::idClicked, this,
            &TframePrintMIFARE1LPCParameterEditor::cbxPrintFarePriceReductionDesignationClick);
    sePrintFarePriceReductionCount = NamedControl<QSpinBox>(page, "sePrintFarePriceReductionCount");
    sePrintFarePriceReductionCount->setRange(0, 100);
    // Kept as a member because the label is greyed out and enabled together with its spin box.
    lbPrintFarePriceReductionCount = NamedControl<QLabel>(page, "lbPrintFarePriceReductionCount",
                                                          QStringLiteral("Liczba drukownych ulg (0 - wszystkie)"));
    rgbPrintFarePriceReductionSpacer = CardFaceChoices(
        page, "rgbPrintFarePriceReductionSpacer", QStringLiteral("  Rozdziel oznaczenia ulg za pomocą  "),
        {QStringLiteral("spacja"), QStringLiteral("nowa linia"), QStringLiteral("przecinek")});

    auto *count = new QHBoxLayout;
    count->addWidget(lbPrintFarePriceReductionCount);
    count->addWidget(sePrintFarePriceReductionCount);
    count->addStretch();
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(page->findChild<QGroupBox *>(QStringLiteral("cbxPrintFarePriceReductionDesignation")));
    layout->addLayout(count);
    layout->addWidget(page->findChild<QGroupBox *>(QStringLiteral("rgbPrintFarePriceReductionSpacer")));
    layout->addStretch();
    return page;
}

// Maps a set's id to the print-out type whose layout the designer opens: the ids of the second,
// third and fourth set give 102, 103 and 104, and an id not listed gives 101. One editor class can
// so serve four kinds of card.
int TframePrintMIFARE1LPCParameterEditor::PrintOutTypeFor(int AParamID)
{
    switch (AParamID) {
    case TLPCPrintMIFARE2Parameters::ID:
        return 102;
    case TLPCPrintMIFARE3Parameters::ID:
        return 103;
    case TLPCPrintMIFARE4Parameters::ID:
        return 104;
    default:
        return 101;
    }
}

// Creates the designer on the first call and does nothing afterwards, so a repeated PrepareGUI
// neither adds a second designer nor loads the layout again. It is called from PrepareGUI and not
// from the constructor because the print-out type depends on the set.
void TframePrintMIFARE1LPCParameterEditor::CreatePrintEditor()
{
    if (FPrintEditor)
        return;
    FPrintEditor = new TframePrintEditor(this, PrintEditorFrame::TFrameEditorMode::femFull);
    FPrintEditor->setObjectName(QStringLiteral("FPrintEditor"));
    layout()->addWidget(FPrintEditor);
    // The cast relies on the QHBoxLayout installed by the constructor; a plain QLayout has no
    // stretch factors.
    static_cast<QHBoxLayout *>(layout())->setStretchFactor(FPrintEditor, 1);
    FPrintEditor->SetDescParent(pnlPrintParameters);
    // An unreadable type is said by the designer itself, which then stays empty.
    FPrintEditor->Load(PrintOutTypeFor(Set() ? Set()->ParamID() : 0), 0, -1);
}

void TframePrintMIFARE1LPCParameterEditor::PrepareGUI()
{
    TframeTypedParameterEditor::PrepareGUI();
    CreatePrintEditor();
    pcParameters->setCurrentIndex(0);
    // The designer is already in place at this point, so without a set the form still shows it,
    // while the controls stay unfilled and WatchForChanges is not called.
    TLPCPrintMIFARE1Parameters *set = Set();
    if (!set)
        return;
    for (const TSwitch &s : std::as_const(FSwitches))
        s.Box->setChecked((set->*s.Get)());
    CheckChoice(RG_AdressKind, set->AdressKind());
    chkUpperName->setChecked(set->UpperName());
    chkUpperSurname->setChecked(set->UpperSurname());
    seLeadingZeros->setValue(set->LeadingZeros());
    CheckChoice(rgLayoutFor, set->LayoutFor());
    edtOfficeText->setPlainText(set->OfficeText());
    edtCompanyText->setPlainText(set->CompanyText());
    edtValidToDateText->setText(set->ValidToDateText());
    // The numbered items have separate getters, so they are gathered in arrays whose index matches
    // edTextH and edTextV: index 0 holds text 1.
    const QString h[3] = {set->TextH1(), set->TextH2(), set->TextH3()};
    const QString v[3] = {set->TextV1(), set->TextV2(), set->TextV3()};
    for (int i = 0; i < 3; ++i) {
        edTextH[i]->setText(h[i]);
        edTextV[i]->setText(v[i]);
    }
    CheckChoice(cbxPrintFarePriceReductionDesignation, set->PrintFarePriceReductionDesignation());
    sePrintFarePriceReductionCount->setValue(set->PrintFarePriceReductionCount());
    CheckChoice(rgbPrintFarePriceReductionSpacer, set->PrintFarePriceReductionSpacer());
    // Both 0, "nie drukuj", and -1, a stored value without a button, count as printing no
    // designations and disable the count.
    const bool designations = cbxPrintFarePriceReductionDesignation->checkedId() > 0;
    sePrintFarePriceReductionCount->setEnabled(designations);
    lbPrintFarePriceReductionCount->setEnabled(designations);
    // Comes after the last fill; new controls should be filled above it, so that loading is
    // finished before watching starts.
    WatchForChanges();
}

// Copies the controls into the set and then saves the layout, so a call has an effect beyond the
// set. Without a set it returns early and the layout is not saved either.
void TframePrintMIFARE1LPCParameterEditor::GetValuesFromInterface()
{
    TframeTypedParameterEditor::GetValuesFromInterface();
    TLPCPrintMIFARE1Parameters *set = Set();
    if (!set)
        return;
    for (const TSwitch &s : std::as_const(FSwitches))
        (set->*s.Set)(s.Box->isChecked());
    // The item's present value is passed as the fallback, so a group with nothing checked leaves
    // it as it was. The other radio choices below follow the same pattern.
    set->SetAdressKind(ChosenOr(RG_AdressKind, set->AdressKind()));
    set->SetUpperName(chkUpperName->isChecked());
    set->SetUpperSurname(chkUpperSurname->isChecked());
    set->SetLeadingZeros(seLeadingZeros->value());
    set->SetLayoutFor(ChosenOr(rgLayoutFor, set->LayoutFor()));
    set->SetOfficeText(edtOfficeText->toPlainText());
    set->SetCompanyText(edtCompanyText->toPlainText());
    set->SetValidToDateText(edtValidToDateText->text());
    set->SetTextH1(edTextH[0]->text());
    set->SetTextH2(edTextH[1]->text());
    // A disabled field still returns its text, so the third text is kept in the set even while the
    // designations take its place on the card.
    set->SetTextH3(edTextH[2]->text());
    set->SetTextV1(edTextV[0]->text());
    set->SetTextV2(edTextV[1]->text());
    set->SetTextV3(edTextV[2]->text());
    set->SetPrintFarePriceReductionDesignation(
        ChosenOr(cbxPrintFarePriceReductionDesignation, set->PrintFarePriceReductionDesignation()));
    set->SetPrintFarePriceReductionCount(sePrintFarePriceReductionCount->value());
    set->SetPrintFarePriceReductionSpacer(
        ChosenOr(rgbPrintFarePriceReductionSpacer, set->PrintFarePriceReductionSpacer()));
    // The designer can exist without a layout, as when its type could not be loaded; there is then
    // nothing to save.
    if (FPrintEditor && FPrintEditor->PrintLayout())
        FPrintEditor->Save(-1);
}

// The address line with postcode and city and the one with the city alone exclude each other:
// ticking one unticks the other. Unticking has no further effect, so both may be off, which a
// radio group would not allow.
void TframePrintMIFARE1LPCParameterEditor::chkShowAddress2Click()
{
    if (chkShowAddress2->isChecked())
        chkShowAddress2M->setChecked(false);
}

void TframePrintMIFARE1LPCParameterEditor::chkShowAddress2MClick()
{
    if (chkShowAddress2M->isChecked())
        chkShowAddress2->setChecked(false);
}

// Handles clicks on both background boxes. Ticking print also ticks show, and unticking show while
// print is ticked sets it straight back, so print has to be cleared first to hide the background.
void TframePrintMIFARE1LPCParameterEditor::BackPictureClick()
{
    // A background that is printed is also shown.
    if (chkPrintBackPicture->isChecked() && !chkShowBackPicture->isChecked())
        chkShowBackPicture->setChecked(true);
}

// Gives the third horizontal or the third vertical text over to the designations. Choice 1 ticks
// and locks the horizontal switch, disables its text field, and unticks and unlocks the vertical
// one; choice 2 does the reverse. Choice 0 unticks both switches, leaves both fields open for
// editing and disables the count.
void TframePrintMIFARE1LPCParameterEditor::cbxPrintFarePriceReductionDesignationClick()
{
    const int choice = cbxPrintFarePriceReductionDesignation->checkedId();
    const bool designations = choice == 1 || choice == 2;
    sePrintFarePriceReductionCount->setEnabled(designations);
    lbPrintFarePriceReductionCount->setEnabled(designations);
    // The designations take the place of the chosen field's own text.
    chkShowTextH3->setChecked(choice == 1);
    // The switch is locked while its field carries the designations, so the user cannot turn off
    // the field they are printed in.
    chkShowTextH3->setEnabled(choice != 1);
    edTextH[2]->setEnabled(choice != 1);
    chkShowTextV3->setChecked(choice == 2);
    chkShowTextV3->setEnabled(choice != 2);
    edTextV[2]->setEnabled(choice != 2);
}
