/*
 * Shows one set of card-issuing settings as a form and writes the form back into that set. The
 * constructor builds the controls without touching the set; PrepareGUI then copies the stored
 * values in, and GetValuesFromInterface copies them out once the reminder days pass their check.
 * The default validity rule and the two reduction rules share one structure and one page builder,
 * so they load and save alike. Which controls are enabled is worked out from the controls
 * themselves, after loading and again on the user's choices. Set 0 must be added, and be of this
 * editor's kind, before the form is prepared, because both directions use it directly.
 */
#include "shell/params/editors/TCityCardValidDateLPCParameterEditor.h"

#include "cards/model/DBClassesEmCardXPassangerCode.h"
#include "core/app/MainDM.h"
#include "core/objects/DataModuleCalls.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "platform/strings/StrUtils.h"
#include "core/lpc/LPCCityCardValidDateParameters.h"
#include "shell/params/editors/ParameterEditorControls.h"
#include "ui/widgets/DateTimePicker.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Caption of the entry that carries id 0 in the reduction lists. It is also the fallback when the
// set's reduction is not among the entries.
const QString NoReduction = QStringLiteral("nie dotyczy");
const QString ReminderDaysMessage =
    QStringLiteral("Pole może być puste lub wypełnione liczbami rozdzielone przecinkiem");

// The range also limits what PrepareGUI can show: QSpinBox moves a value outside it to the nearest
// bound. With the range 1 to 3000 a stored 0 appears as 1, and 1 is what gets written back.
QSpinBox *Spin(QWidget *AParent, const char *AName, int AMin, int AMax)
{
    auto *spin = NamedControl<QSpinBox>(AParent, AName);
    spin->setRange(AMin, AMax);
    return spin;
}

// The set keeps these switches as the numbers 0 and 1. PrepareGUI ticks a box only for exactly 1,
// so another stored number shows as unticked and is written back as 0.
int Flag(const QCheckBox *ABox)
{
    return ABox->isChecked() ? 1 : 0;
}

// The number of free bar codes in the pool of pre-generated card codes; 0 when the server's
// answer is not a number. Server errors reach the caller.
int ReadFreeBarcodeCount()
{
    TdmMain *dm = GlobaldmMain();
    if (!dm)
        return 0;
    return TDBEmCardXPassangerCodeActions::ReadFreeBarcodeCount(dm);
}

} // namespace

// The three pages fill FDefault and both FReductions entries through the reference they are given.
// NewOptions must run too before any enabling rule is applied, since those rules also read the ZTM
// check boxes it creates.
TframeCityCardValidDateLPCParameterEditor::TframeCityCardValidDateLPCParameterEditor(QWidget *AOwner)
    : TframeTypedParameterEditor(AOwner)
{
    auto *validity = new QGroupBox(QStringLiteral("  Domyślna data ważności kart  "), this);
    pcValidDate = NamedControl<QTabWidget>(validity, "pcValidDate");
    pcValidDate->addTab(NewValidityPage(FDefault, QStringLiteral("rbDateType"), 0), QStringLiteral("Domyślna"));
    pcValidDate->addTab(NewValidityPage(FReductions[0], QStringLiteral("rReduction1DateType"), 1),
                        QStringLiteral("Dla ulgi 1"));
    pcValidDate->addTab(NewValidityPage(FReductions[1], QStringLiteral("rReduction2DateType"), 2),
                        QStringLiteral("Dla ulgi 2"));
    auto *validityLayout = new QVBoxLayout(validity);
    validityLayout->addWidget(pcValidDate);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(validity);
    layout->addWidget(NewOptions());
    resize(900, 560);
}

// AReduction is 0 for the default rule, which gets no reduction list, so its Reduction pointer
// stays null and ApplyEnablingRules treats it apart from the others. For 1 and 2 the number goes
// into the control names, for example "seReduction1ValidPerMonth" against "seValidPerMonth" on the
// default page.
QWidget *TframeCityCardValidDateLPCParameterEditor::NewValidityPage(TValidity &AValidity, const QString &APrefix,
                                                                    int AReduction)
{
    auto *page = new QWidget(this);
    auto *layout = new QGridLayout(page);
    int row = 0;
    if (AReduction > 0) {
        AValidity.Reduction =
            NamedControl<QComboBox>(page, QStringLiteral("cbxReduction%1").arg(AReduction).toLatin1());
        layout->addWidget(Caption(page, QStringLiteral("Ulga")), row, 0);
        layout->addWidget(AValidity.Reduction, row++, 1);
        // This signal also fires when the program changes the list, so FillReductions sets off the
        // enabling rules while it works. Here the list is still empty, so nothing fires before the
        // rest of the form exists.
        connect(AValidity.Reduction, &QComboBox::currentIndexChanged, this,
                &TframeCityCardValidDateLPCParameterEditor::ApplyEnablingRules);
    }
    AValidity.DateType = new QButtonGroup(page);
    const QStringList captions{QStringLiteral("Karta ważna do daty"),
                               QStringLiteral("Karta ważna przez ilość miesięcy"), QStringLiteral("bezterminowo")};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QRadioButton(captions.at(i), page);
        button->setObjectName(APrefix + QString::number(i + 1));
        AValidity.DateTypes[i] = button;
        // The button ids are the date type numbers stored in the set, while the array counts from
        // 0: DateTypes[0] has id 1 (to a date), DateTypes[1] id 2 (months) and DateTypes[2] id 3
        // (no end). Reordering the captions would change the meaning of stored values.
        AValidity.DateType->addButton(button, i + 1);
    }
    const QString suffix = AReduction > 0 ? QStringLiteral("Reduction%1").arg(AReduction) : QString();
    AValidity.ValidToDate = new TDateTimePicker(page);
    AValidity.ValidToDate->setObjectName(QStringLiteral("dtp%1ValidToDate").arg(suffix));
    AValidity.ValidPerMonth = NamedControl<QSpinBox>(page, QStringLiteral("se%1ValidPerMonth").arg(suffix).toLatin1());
    AValidity.ValidPerMonth->setRange(1, 1000);
    layout->addWidget(AValidity.DateTypes[0], row, 0);
    layout->addWidget(AValidity.ValidToDate, row++, 1);
    layout->addWidget(AValidity.DateTypes[1], row, 0);
    layout->addWidget(AValidity.ValidPerMonth, row++, 1);
    layout->addWidget(AValidity.DateTypes[2], row++, 0);
    layout->setRowStretch(row, 1);
    // idClicked answers only to clicks, not to setChecked, which is why PrepareGUI has to apply
    // the rules itself after loading.
    connect(AValidity.DateType, &QButtonGroup::idClicked, this,
            &TframeCityCardValidDateLPCParameterEditor::ApplyEnablingRules);
    return page;
}

QWidget *TframeCityCardValidDateLPCParameterEditor::NewOptions()
{
    auto *options = new QWidget(this);
    auto *layout = new QVBoxLayout(options);
    chkSavePrintOut =
        NamedControl<QCheckBox>(options, "chkSavePrintOut", QStringLiteral("zapis wydruku kart do bazy danych"));
    chkWaitOnPrint =
        NamedControl<QCheckBox>(options, "chkWaitOnPrint", QStringLiteral("po wydruku czekaj na przyłożenie karty"));
    chkAutoBarCode =
        NamedControl<QCheckBox>(options, "chkAutoBarCode", QStringLiteral("nadaj kod kreskowy automatycznie"));
    lbBarcodeFreeCount = NamedControl<QLabel>(options, "lbBarcodeFreeCount");
    auto *barcodeRow = new QHBoxLayout;
    barcodeRow->addWidget(chkAutoBarCode);
    barcodeRow->addWidget(lbBarcodeFreeCount, 1);
    layout->addWidget(chkSavePrintOut);
    layout->addWidget(chkWaitOnPrint);
    layout->addLayout(barcodeRow);
    // The clicked signal is not sent by setChecked, so loading the set does not query the count
    // here; PrepareGUI asks for it once at the end.
    connect(chkAutoBarCode, &QCheckBox::clicked, this, [this]() { RefreshFreeCodeCount(); });

    // Kept in the set and written back, not offered to the user.
    auto *mailBox = NamedControl<QGroupBox>(options, "rdgAutoSendMailOnPrintCard",
                                            QStringLiteral("Powiadomienie, że karta jest gotowa do odbioru"));
    rdgAutoSendMailOnPrintCard = new QButtonGroup(mailBox);
    auto *mailLayout = new QHBoxLayout(mailBox);
    for (const QString &caption : {QStringLiteral("automatyczne"), QStringLiteral("ręczne")}) {
        auto *button = new QRadioButton(caption, mailBox);
        // The size is read before the button joins the group, so the ids become 0 for
        // "automatyczne" and 1 for "ręczne". PrepareGUI and GetValuesFromInterface rely on 0
        // meaning automatic.
        rdgAutoSendMailOnPrintCard->addButton(button, rdgAutoSendMailOnPrintCard->buttons().size());
        mailLayout->addWidget(button);
    }
    mailBox->hide();
    auto *layoutLabel = Caption(options, QStringLiteral("Szablon kart plastikowych"));
    CB_MifareLayout = NamedControl<QComboBox>(options, "CB_MifareLayout");
    // The stored layout number is the list index plus 1: a stored 2 selects index 1, "MIFARE2",
    // and is written back as 1 + 1 = 2. A stored 0 gives index -1, no selection, and returns as 0.
    CB_MifareLayout->addItems({QStringLiteral("MIFARE1"), QStringLiteral("MIFARE2")});
    layoutLabel->hide();
    CB_MifareLayout->hide();

    auto *ratio = new QGroupBox(QStringLiteral("Proporcje fotografii"), options);
    seRatioWidth = Spin(ratio, "seRatioWidth", 1, 3000);
    seRatioHeigth = Spin(ratio, "seRatioHeigth", 1, 3000);
    auto *ratioLayout = new QHBoxLayout(ratio);
    ratioLayout->addWidget(Caption(ratio, QStringLiteral("Szerokość")));
    ratioLayout->addWidget(seRatioWidth);
    ratioLayout->addWidget(Caption(ratio, QStringLiteral("Wysokość")));
    ratioLayout->addWidget(seRatioHeigth);
    layout->addWidget(ratio);

    cbQRCode = NamedControl<QCheckBox>(options, "cbQRCode", QStringLiteral("przy wydaniu wymagaj kod QR"));
    layout->addWidget(cbQRCode);
    auto *duplicate = new QGroupBox(QStringLiteral(" Duplikat karty "), options);
    CheckBox1 = NamedControl<QCheckBox>(duplicate, "CheckBox1", QStringLiteral("kopiuj opis karty"));
    CheckBox2 = NamedControl<QCheckBox>(duplicate, "CheckBox2", QStringLiteral("kopiuj kod kreskowy"));
    CheckBox3 = NamedControl<QCheckBox>(duplicate, "CheckBox3", QStringLiteral("kopiuj kod QR"));
    auto *duplicateLayout = new QHBoxLayout(duplicate);
    for (QCheckBox *box : {CheckBox1, CheckBox2, CheckBox3})
        duplicateLayout->addWidget(box);
    layout->addWidget(duplicate);

    cbxPrintCardConfirmation = NamedControl<QComboBox>(options, "cbxPrintCardConfirmation");
    // The position in this list is itself the stored value, 0 to 2, so new entries belong at the
    // end and the order must stay.
    cbxPrintCardConfirmation->addItems({QStringLiteral("kartę"),
                                        QStringLiteral("kartę i potwierdzenie (aplikacja mobilna)"),
                                        QStringLiteral("potwierdzenie (aplikacja mobilna)")});
    auto *printRow = new QHBoxLayout;
    printRow->addWidget(Caption(options, QStringLiteral("Drukuj")));
    printRow->addWidget(cbxPrintCardConfirmation, 1);
    layout->addLayout(printRow);

    auto *reminder = new QGroupBox(QStringLiteral("Powiadomienie o zbliżającym się końcu ważności karty"), options);
    edCardExpireDaysReminder = NamedControl<QLineEdit>(reminder, "edCardExpireDaysReminder");
    // The sample includes negative days on purpose: CheckReminderDays parses signed numbers, so
    // "-1" is accepted like "30".
    edCardExpireDaysReminder->setPlaceholderText(QStringLiteral("np. 30,15,5,1,-1,-5"));
    auto *reminderLayout = new QHBoxLayout(reminder);
    reminderLayout->addWidget(Caption(reminder, QStringLiteral("Dni przed")));
    reminderLayout->addWidget(edCardExpireDaysReminder, 1);
    layout->addWidget(reminder);

    auto *filters = new QGroupBox(QStringLiteral("  Filtry w rejestrze mieszkańców  "), options);
    // These day counts may be 0, unlike the photograph's proportions, which start at 1.
    seNoDelivery = Spin(filters, "seNoDelivery", 0, 3000);
    seDaysNotifyEndValidityFarePriceReduction = Spin(filters, "seDaysNotifyEndValidityFarePriceReduction", 0, 3000);
    seDaysNotifyEndValidityCard = Spin(filters, "seDaysNotifyEndValidityCard", 0, 3000);
    auto *filtersLayout = new QGridLayout(filters);
    filtersLayout->addWidget(Caption(filters, QStringLiteral("nieodebrane przez min.")), 0, 0);
    filtersLayout->addWidget(seNoDelivery, 0, 1);
    filtersLayout->addWidget(Caption(filters, QStringLiteral("dni (obsługa przez www)")), 0, 2);
    filtersLayout->addWidget(Caption(filters, QStringLiteral("koniec wazności ulgi w ciągu")), 1, 0);
    filtersLayout->addWidget(seDaysNotifyEndValidityFarePriceReduction, 1, 1);
    filtersLayout->addWidget(Caption(filters, QStringLiteral("dni")), 1, 2);
    filtersLayout->addWidget(Caption(filters, QStringLiteral("koniec ważności karty w ciągu")), 2, 0);
    filtersLayout->addWidget(seDaysNotifyEndValidityCard, 2, 1);
    filtersLayout->addWidget(Caption(filters, QStringLiteral("dni")), 2, 2);
    auto *note = Caption(filters, QStringLiteral("ta liczba dni oznacza również na ile dni przed końcem ważności karty "
                                                 "można składać wniosek o przedłużenie przez www"));
    note->setWordWrap(true);
    // Its height follows the lines it wraps into; the group must not squeeze it to one line.
    note->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    filtersLayout->addWidget(note, 3, 0, 1, 3);
    layout->addWidget(filters);

    ztmFormatCode =
        NamedControl<QCheckBox>(options, "ztmFormatCode", QStringLiteral("kod kreskowy karty w formacie ZTM"));
    ztmUpdateBarcode = NamedControl<QCheckBox>(options, "ztmUpdateBarcode", QStringLiteral("zmień kod kreskowy"));
    ztmUpdatePrintDesc = NamedControl<QCheckBox>(options, "ztmUpdatePrintDesc", QStringLiteral("zmień opis karty"));
    layout->addWidget(ztmFormatCode);
    layout->addWidget(ztmUpdateBarcode);
    layout->addWidget(ztmUpdatePrintDesc);
    layout->addStretch();
    // Only a click triggers this, so the two dependent ZTM boxes get their state after loading
    // from the call in PrepareGUI.
    connect(ztmFormatCode, &QCheckBox::clicked, this, &TframeCityCardValidDateLPCParameterEditor::ApplyEnablingRules);
    return options;
}

// Loads one rule into its page. It sets values only; enabling is left to ApplyEnablingRules, which
// must run afterwards.
void TframeCityCardValidDateLPCParameterEditor::LoadValidity(const TValidity &AValidity, int ADateType,
                                                             TDateTime AValidTo, int AMonths)
{
    // An unset date offers today.
    AValidity.ValidToDate->SetDateTime(AValidTo.Value() <= 0 ? Date() : AValidTo);
    AValidity.ValidPerMonth->setValue(AMonths);
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while the
    // old choice is cleared. Without this, preparing the form again with an unknown type would
    // leave the previous button checked.
    AValidity.DateType->setExclusive(false);
    for (QRadioButton *button : AValidity.DateTypes)
        button->setChecked(false);
    AValidity.DateType->setExclusive(true);
    // A type outside 1 to 3 has no button, so none is checked. The group's checkedId is then -1,
    // and GetValuesFromInterface leaves the stored type as it was.
    if (QAbstractButton *button = AValidity.DateType->button(ADateType))
        button->setChecked(true);
}

// The order matters at the end: the reduction lists must be filled before the enabling rules read
// them, and WatchForChanges comes last so that filling the controls does not count as a change by
// the user.
void TframeCityCardValidDateLPCParameterEditor::PrepareGUI()
{
    TframeBaseParameterEditor::PrepareGUI();
    pcValidDate->setCurrentIndex(0);
    const TLPCCityCardValidDateParameters *set = Set();
    LoadValidity(FDefault, set->DateType(), set->ValidToDate(), set->ValidPerMonth());
    // Reductions count from 0 in the set and in FReductions, so r = 0 is the page titled "Dla ulgi
    // 1".
    for (int r = 0; r < int(FReductions.size()); ++r)
        LoadValidity(FReductions[r], set->ReductionDateType(r), set->ReductionValidToDate(r),
                     set->ReductionValidPerMonth(r));
    chkSavePrintOut->setChecked(set->SavePrintOut() == 1);
    chkWaitOnPrint->setChecked(set->WaitOnPrint() == 1);
    chkAutoBarCode->setChecked(set->AutoBarCode() == 1);
    // Button 0 is the automatic choice, so the flag maps to the id in reverse: true gives 0, false
    // gives 1.
    rdgAutoSendMailOnPrintCard->button(set->AutoSendMailOnPrintCard() ? 0 : 1)->setChecked(true);
    CB_MifareLayout->setCurrentIndex(set->MifareLayout() - 1);
    seRatioWidth->setValue(set->RatioWidth());
    seRatioHeigth->setValue(set->RatioHeigth());
    cbQRCode->setChecked(set->QRCodeRequired());
    CheckBox1->setChecked(set->DuplicateCardDesc());
    CheckBox2->setChecked(set->DuplicateBarCode());
    CheckBox3->setChecked(set->DuplicateQRCode());
    cbxPrintCardConfirmation->setCurrentIndex(set->PrintCardAndConfirmation());
    edCardExpireDaysReminder->setText(set->CardExpireDaysReminder());
    seNoDelivery->setValue(set->NoDelivery());
    seDaysNotifyEndValidityFarePriceReduction->setValue(set->DaysNotifyEndValidityFarePriceReduction());
    seDaysNotifyEndValidityCard->setValue(set->DaysNotifyEndValidityCard());
    ztmFormatCode->setChecked(set->ZTMFormatCardBarcode());
    ztmUpdateBarcode->setChecked(set->ZTMUpdateBarcode());
    ztmUpdatePrintDesc->setChecked(set->ZTMUpdatePrintDesc());
    FillReductions();
    RefreshFreeCodeCount();
    // Needed even though the reduction lists trigger the rules themselves: they signal only when
    // their index changes, and the radio buttons and ZTM boxes were set without any click.
    ApplyEnablingRules();
    WatchForChanges();
}

// Rebuilds both reduction lists and then selects the set's reductions. Clearing first keeps a
// repeated PrepareGUI from adding the entries twice.
void TframeCityCardValidDateLPCParameterEditor::FillReductions()
{
    for (const TValidity &rule : FReductions) {
        rule.Reduction->clear();
        // As the first entry of an empty list this becomes the current one, so the list has a
        // valid selection even if nothing more is added.
        rule.Reduction->addItem(NoReduction, 0);
    }
    if (TdmMain *dm = GlobaldmMain()) {
        TClientDataSet *reductions = dm->cdsStoredProcFarePriceReductionAct;
        // Without the list only "nie dotyczy" is offered.
        if (dm->DataSetOpen(reductions, QString(), false)) {
            // One pass over the records feeds both lists, so they offer the same reductions in the
            // same order, each entry carrying its ID as data.
            for (reductions->First(); !reductions->Eof(); reductions->Next())
                for (const TValidity &rule : FReductions)
                    rule.Reduction->addItem(reductions->FieldByName(QStringLiteral("NAME")).AsString(),
                                            reductions->FieldByName(QStringLiteral("ID")).AsInteger());
            dm->DataSetClose(reductions);
        }
    }
    for (int r = 0; r < int(FReductions.size()); ++r) {
        // The match is by ID, not by position, so the server's order does not matter. An ID that
        // is not listed gives -1, which qMax turns into 0, the "nie dotyczy" entry.
        const int entry = FReductions[r].Reduction->findData(Set()->ReductionID(r));
        FReductions[r].Reduction->setCurrentIndex(qMax(entry, 0));
    }
}

// The count is read only while the box is ticked; unticked, the label is emptied and the server is
// not asked.
void TframeCityCardValidDateLPCParameterEditor::RefreshFreeCodeCount()
{
    lbBarcodeFreeCount->setText(
        chkAutoBarCode->isChecked() ? QStringLiteral("( %1 wolnych kodów )").arg(ReadFreeBarcodeCount()) : QString());
}

// Derives every state afresh from the current choices, so it can be called at any time and
// repeatedly. It only enables or disables: the values stay in the controls, and
// GetValuesFromInterface still reads the disabled ones.
void TframeCityCardValidDateLPCParameterEditor::ApplyEnablingRules()
{
    // Each field follows its own kind: with "to a date" only the date is open, with months only
    // the number, and with no end neither.
    FDefault.ValidToDate->setEnabled(FDefault.DateTypes[0]->isChecked());
    FDefault.ValidPerMonth->setEnabled(FDefault.DateTypes[1]->isChecked());
    ztmUpdateBarcode->setEnabled(ztmFormatCode->isChecked());
    ztmUpdatePrintDesc->setEnabled(ztmFormatCode->isChecked());
    for (const TValidity &rule : FReductions) {
        // While a list is being refilled it can be empty for a moment; its data then converts to 0
        // and the rule counts as having no reduction.
        const bool hasReduction = rule.Reduction->currentData().toInt() != 0;
        for (QRadioButton *button : rule.DateTypes)
            button->setEnabled(hasReduction);
        rule.ValidToDate->setEnabled(hasReduction && rule.DateTypes[0]->isChecked());
        rule.ValidPerMonth->setEnabled(hasReduction && rule.DateTypes[1]->isChecked());
    }
}

// Accepts an empty text or whole numbers between commas, and stops with the message at the first
// part that fails. Spaces around a number are trimmed, so "30, 15,-1" passes, while "1.5" does
// not.
bool TframeCityCardValidDateLPCParameterEditor::CheckReminderDays()
{
    const QString text = Trim(edCardExpireDaysReminder->text());
    if (text.isEmpty())
        return true;
    // Splitting keeps empty parts, and an empty part is not a number, so "30,,5" and a trailing
    // comma as in "30," are refused.
    for (const QString &part : text.split(QLatin1Char(','))) {
        bool ok = false;
        Trim(part).toLongLong(&ok);
        if (!ok) {
            UserMessages().ShowError(ReminderDaysMessage);
            edCardExpireDaysReminder->setFocus();
            return false;
        }
    }
    return true;
}

bool TframeCityCardValidDateLPCParameterEditor::Validate()
{
    return CheckReminderDays();
}

// The check comes before the base class writes the report columns, so a refusal leaves the whole
// set as it was, not half updated.
void TframeCityCardValidDateLPCParameterEditor::GetValuesFromInterface()
{
    if (!CheckReminderDays())
        return;
    TframeBaseParameterEditor::GetValuesFromInterface();
    TLPCCityCardValidDateParameters *set = Set();
    // Only the day is kept; a time of day held by the picker is cut off. The date and the months
    // are both written whichever kind is chosen, so the kind not in use keeps the value shown.
    set->SetValidToDate(TDateTime(FDefault.ValidToDate->DateTime().DatePart()));
    set->SetValidPerMonth(FDefault.ValidPerMonth->value());
    // checkedId is -1 when no button is checked; the test keeps that from replacing the stored
    // type.
    if (FDefault.DateType->checkedId() > 0)
        set->SetDateType(FDefault.DateType->checkedId());
    for (int r = 0; r < int(FReductions.size()); ++r) {
        const TValidity &rule = FReductions[r];
        // Writes the ID carried by the entry, which is 0 for "nie dotyczy". The rule's type, date
        // and months are still written in that case.
        set->SetReductionID(r, rule.Reduction->currentData().toInt());
        if (rule.DateType->checkedId() > 0)
            set->SetReductionDateType(r, rule.DateType->checkedId());
        set->SetReductionValidToDate(r, TDateTime(rule.ValidToDate->DateTime().DatePart()));
        set->SetReductionValidPerMonth(r, rule.ValidPerMonth->value());
    }
    // Undoes the subtraction made in PrepareGUI. The list is hidden, so the user cannot change
    // this value.
    set->SetMifareLayout(CB_MifareLayout->currentIndex() + 1);
    set->SetSavePrintOut(Flag(chkSavePrintOut));
    set->SetWaitOnPrint(Flag(chkWaitOnPrint));
    set->SetAutoBarCode(Flag(chkAutoBarCode));
    set->SetAutoSendMailOnPrintCard(rdgAutoSendMailOnPrintCard->checkedId() == 0);
    set->SetRatioWidth(seRatioWidth->value());
    set->SetRatioHeigth(seRatioHeigth->value());
    set->SetNoDelivery(seNoDelivery->value());
    set->SetDaysNotifyEndValidityFarePriceReduction(seDaysNotifyEndValidityFarePriceReduction->value());
    set->SetDaysNotifyEndValidityCard(seDaysNotifyEndValidityCard->value());
    set->SetQRCodeRequired(cbQRCode->isChecked());
    set->SetDuplicateCardDesc(CheckBox1->isChecked());
    set->SetDuplicateBarCode(CheckBox2->isChecked());
    set->SetDuplicateQRCode(CheckBox3->isChecked());
    set->SetPrintCardAndConfirmation(cbxPrintCardConfirmation->currentIndex());
    // Only the outer spaces go: " 30, 15 " is stored as "30, 15", so the numbers inside may still
    // have spaces around them.
    set->SetCardExpireDaysReminder(Trim(edCardExpireDaysReminder->text()));
    set->SetZTMFormatCardBarcode(ztmFormatCode->isChecked());
    // Both dependent choices are stored as ticked even while ztmFormatCode is off and they are
    // disabled, so they reappear when it is switched on again.
    set->SetZTMUpdateBarcode(ztmUpdateBarcode->isChecked());
    set->SetZTMUpdatePrintDesc(ztmUpdatePrintDesc->isChecked());
}
