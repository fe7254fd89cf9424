/*
 * Builds and runs a modal dialog that extends the validity of a resident's one active card.
 * Execute creates it, and Fill copies in the resident, the card and the date ProposedValidTo
 * suggests, or turns to the error sheet unless exactly one card row came. FCardId and
 * FCurrentValidTo, set by Fill, carry the card to the later steps: accept asks
 * ShorteningConfirmed, then calls WriteValidTo, and closes the dialog only when both agree. Fill
 * therefore has to run before the dialog is shown.
 */
#include "residents/widgets/desk/CardExtendEditorForm.h"

#include "core/app/MainDM.h"
#include "core/lpc/LPCCityCardValidDateParameters.h"
#include "core/lpc/ReloadLPCParametersProc.h"
#include "core/util/DBProcedures.h"
#include "core/util/FormatSettings.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "ui/widgets/DateTimePicker.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString NoActiveCard = QStringLiteral("Mieszkaniec nie posiada aktywnej karty.");
const QString SeveralActiveCards = QStringLiteral("Mieszkaniec posiada więcej niż jedną aktywną kartę.");
const QString Indefinitely = QStringLiteral("bezterminowo");

// The text can be selected with the mouse, so a card number or PESEL can be copied from the
// dialog.
QLabel *ValueLabel(QWidget *aParent, const char *aName)
{
    auto *label = new QLabel(aParent);
    label->setObjectName(QLatin1String(aName));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A missing column and a NULL value both give an empty text, so a result set without one of the
// descriptive columns still fills the dialog.
QString ColumnText(const TClientDataSet &cds, const char *aName)
{
    const TField *field = cds.FindField(QLatin1String(aName));
    return field && !field->IsNull() ? field->AsString() : QString();
}

} // namespace

TFormCardExtendEditor::TFormCardExtendEditor(QWidget *aParent, TdmMain &admMain)
    : QDialog(aParent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      FdmMain(admMain)
{
    setObjectName(QStringLiteral("FormCardExtendEditor"));
    setWindowTitle(QStringLiteral("Przedłużanie ważności Tessaria"));
    setFixedSize(454, 211);

    // Made without a parent: the stacked widget takes this sheet over when it is added below, and
    // the layouts do the same for the parentless labels and buttons.
    auto *main = new QWidget;
    auto *gbResident = new QGroupBox(QStringLiteral(" Mieszkaniec "));
    auto *resident = new QFormLayout(gbResident);
    labelFirstName = ValueLabel(gbResident, "labelFirstName");
    labelLastName = ValueLabel(gbResident, "labelLastName");
    labelPESEL = ValueLabel(gbResident, "labelPESEL");
    resident->addRow(QStringLiteral("Imię:"), labelFirstName);
    resident->addRow(QStringLiteral("Nazwisko:"), labelLastName);
    resident->addRow(QStringLiteral("PESEL:"), labelPESEL);
    auto *gbCard = new QGroupBox(QStringLiteral(" Karta "));
    auto *card = new QFormLayout(gbCard);
    labelPrintDesc = ValueLabel(gbCard, "labelPrintDesc");
    labelBarCode = ValueLabel(gbCard, "labelBarCode");
    labelCardNumber = ValueLabel(gbCard, "labelCardNumber");
    labelValidToDate = ValueLabel(gbCard, "labelValidToDate");
    card->addRow(QStringLiteral("Numer:"), labelPrintDesc);
    card->addRow(QStringLiteral("Kod kreskowy:"), labelBarCode);
    card->addRow(QStringLiteral("Nr mifare:"), labelCardNumber);
    card->addRow(QStringLiteral("Ważna do:"), labelValidToDate);
    for (QFormLayout *form : {resident, card}) {
        form->setContentsMargins(8, 2, 8, 4);
        form->setVerticalSpacing(2);
    }
    auto *groups = new QHBoxLayout;
    groups->addWidget(gbResident, 1);
    groups->addWidget(gbCard, 1);

    LabelToHide = new QLabel(QStringLiteral("Nowa data ważności karty:"));
    LabelToHide->setObjectName(QStringLiteral("LabelToHide"));
    edValidToDate = new TDateTimePicker(nullptr, dtkDate);
    edValidToDate->setObjectName(QStringLiteral("edValidToDate"));
    edValidToDate->SetShowCheckbox(true);
    labelindefinitely = new QLabel(Indefinitely);
    labelindefinitely->setObjectName(QStringLiteral("labelindefinitely"));
    auto *newDate = new QHBoxLayout;
    newDate->addWidget(LabelToHide);
    newDate->addWidget(edValidToDate);
    newDate->addWidget(labelindefinitely);
    newDate->addStretch(1);

    auto *mainLayout = new QVBoxLayout(main);
    mainLayout->setContentsMargins(6, 6, 6, 0);
    mainLayout->addLayout(groups);
    mainLayout->addLayout(newDate);
    mainLayout->addStretch(1);

    panError = new QLabel;
    panError->setObjectName(QStringLiteral("panError"));
    panError->setAlignment(Qt::AlignCenter);
    panError->setWordWrap(true);
    QFont errorFont = panError->font();
    errorFont.setBold(true);
    panError->setFont(errorFont);

    FSheets = new QStackedWidget;
    FSheets->addWidget(main);
    FSheets->addWidget(panError);

    btnOk = new QPushButton(QStringLiteral("Zatwierdź"));
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Anuluj"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(6, 4, 6, 6);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FSheets, 1);
    layout->addLayout(buttons);

    // QDialog::accept is virtual, so this click runs the override of this class, which asks and
    // writes before it lets the dialog close.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The picker's own check box decides between a date and no end, so its toggling has to update
    // the label next to it. If the picker has no such child, only Fill sets the label.
    if (QCheckBox *check = edValidToDate->findChild<QCheckBox *>())
        connect(check, &QCheckBox::toggled, this, [this] { edValidToDateClick(); });
}

TFormCardExtendEditor::~TFormCardExtendEditor() = default;

void TFormCardExtendEditor::Execute(TClientDataSet &cds, TdmMain &dmMain)
{
    // The dialog belongs to the active window, which may go away meanwhile (a log-off closing the
    // forms takes their children along). It is filled without an owner, since the filling reads
    // from the server and events are delivered meanwhile, then given to the window if it is still
    // there; a guard holds it while shown, never the stack, so that it is not destroyed twice.
    const QPointer<QWidget> owner = QApplication::activeWindow();
    const QPointer<TFormCardExtendEditor> dialog = new TFormCardExtendEditor(nullptr, dmMain);
    dialog->Fill(cds);
    // A window closed meanwhile is hidden at once and deleted later, perhaps by the dialog's own
    // event loop: the dialog does not go with it.
    if (owner && owner->isVisible()) {
        // The flags are passed again because setParent with a parent alone would clear the window
        // flags and turn the dialog into a child widget inside the owner. The call also hides the
        // dialog; exec shows it afterwards.
        dialog->setParent(owner, dialog->windowFlags());
        // The dialog's own centre is subtracted to get its top left corner: with the owner's
        // centre at (800, 450) and a size of 454 x 211, whose centre is (226, 105), it moves to
        // (574, 345).
        dialog->move(owner->geometry().center() - dialog->rect().center());
    }
    dialog->exec();
    // The guard is null if the owner destroyed the dialog while it was shown, and deleting null
    // does nothing.
    delete dialog.data();
}

// For example, type 2 with 1 month on 31 January proposes the last day of February. If the card is
// already valid to 30 June, 30 June is returned instead. With any type other than 1 and 2 the
// months and the fixed date are not looked at.
TDateTime TFormCardExtendEditor::ProposedValidTo(int aValidType, TDateTime aFixedDate, int aMonths, TDateTime aToday,
                                                 TDateTime aCurrent, bool &aChecked)
{
    aChecked = true;
    TDateTime proposed;
    switch (aValidType) {
    case 1:
        proposed = aFixedDate;
        break;
    case 2:
        proposed = TDateTime::FromQDate(aToday.ToQDate().addMonths(aMonths));
        break;
    default:
        // The date returned with a cleared box is only what the picker holds until the clerk ticks
        // it; ValidToParam ignores it while the box is clear.
        aChecked = false;
        return TDateTime(aToday.DatePart());
    }
    // An extension never proposes less than the card has: a card valid indefinitely stays so, a
    // card valid past the parameters' date keeps its own.
    if (aCurrent.Value() == 0.0) {
        aChecked = false;
        return TDateTime(aToday.DatePart());
    }
    // Only the days are compared. On the same day the proposal is returned as it is, with its time
    // of day.
    return proposed.DatePart() < aCurrent.DatePart() ? TDateTime(aCurrent.DatePart()) : proposed;
}

void TFormCardExtendEditor::Fill(TClientDataSet &cds)
{
    // A data set that is not open counts as one without rows and leads to the message that there
    // is no active card.
    const int rows = cds.Active() ? cds.RecordCount() : 0;
    if (rows > 0)
        labelFirstName->setText(ColumnText(cds, "FirstName"));
    labelLastName->setText(rows > 0 ? ColumnText(cds, "LastName") : QString());
    labelPESEL->setText(rows > 0 ? ColumnText(cds, "PESEL") : QString());
    // Zero means that there is no card to write. It is reset first, so that a fill ending on the
    // error sheet cannot leave an earlier card's id for accept.
    FCardId = 0;
    if (rows == 1) {
        FCardId = cds.FieldByName(QStringLiteral("ID")).AsLargeInt();
        labelPrintDesc->setText(ColumnText(cds, "PrintDesc"));
        labelBarCode->setText(ColumnText(cds, "BarCode"));
        labelCardNumber->setText(ColumnText(cds, "CardNumber"));
        const TField *validTo = cds.FindField(QStringLiteral("ValidToDate"));
        // A NULL date becomes the zero TDateTime, which ProposedValidTo and ShorteningConfirmed
        // both read as valid indefinitely.
        FCurrentValidTo = validTo && !validTo->IsNull() ? validTo->AsDateTime() : TDateTime();
        const QString validText = FCurrentValidTo.Value() != 0.0 ? DateToStr(FCurrentValidTo) : QString();
        labelValidToDate->setText(validText.trimmed().isEmpty() ? Indefinitely : validText);

        TLPCCityCardValidDateParameters parameters;
        LoadLPCParameters(parameters);
        fValidType = parameters.DateType();
        fValidPerMonth = parameters.ValidPerMonth();
        fValidToDate = parameters.ValidToDate();
        bool checked = true;
        const TDateTime proposed =
            ProposedValidTo(fValidType, fValidToDate, fValidPerMonth, Date(), FCurrentValidTo, checked);
        // The date is set with the box ticked, and the proposed state of the box goes on last. An
        // unticked picker thus still holds a date.
        edValidToDate->SetChecked(true);
        edValidToDate->SetDateTime(proposed);
        edValidToDate->SetChecked(checked);
        // Called directly because the check box signals only a change: if it was ticked before and
        // stays ticked, no toggle would update the label.
        edValidToDateClick();
    } else {
        // Without exactly one card there is nothing to choose. The confirming button is hidden, so
        // the closing button takes over as the default one.
        panError->setText(rows == 0 ? NoActiveCard : SeveralActiveCards);
        FSheets->setCurrentWidget(panError);
        edValidToDate->setEnabled(false);
        LabelToHide->hide();
        labelindefinitely->hide();
        btnOk->hide();
        btnCancel->setText(QStringLiteral("Zamknij"));
        btnCancel->setDefault(true);
    }
}

void TFormCardExtendEditor::edValidToDateClick()
{
    labelindefinitely->setVisible(!edValidToDate->Checked());
}

bool TFormCardExtendEditor::ShowsError() const
{
    return FSheets->currentWidget() == panError;
}

QString TFormCardExtendEditor::ErrorText() const
{
    return ShowsError() ? panError->text() : QString();
}

QString TFormCardExtendEditor::ValidToParam() const
{
    return edValidToDate->Checked() ? DateTimeToParam(edValidToDate->DateTime(), TDateTime()) : QString();
}

// Only a positive answer of the procedure counts as written; zero or less shows a message, and so
// does an exception. For card 812 made valid indefinitely the parameters are "@id=812" and an
// empty "@valid_to=".
bool TFormCardExtendEditor::WriteValidTo()
{
    try {
        const int answer =
            FdmMain.StoredProc(QStringLiteral("dbo"), QStringLiteral("PLAN_DriverSetCardValidToDate"),
                               QStringLiteral("@id=%1\r\n@valid_to=%2").arg(FCardId).arg(ValidToParam()));
        if (answer > 0)
            return true;
        UserMessages().ShowError(QStringLiteral("Serwer nie zapisał nowej daty ważności karty."));
    } catch (const std::exception &e) {
        UserMessages().ShowError(
            QStringLiteral("Nie zapisano nowej daty ważności karty.\n%1").arg(QString::fromUtf8(e.what())));
    }
    return false;
}

// Clearing the box never shortens a validity, so it needs no question. A card valid to 30 June is
// extended without asking for 30 June or later and with a question for 29 June. For a card valid
// indefinitely any date is a shortening.
bool TFormCardExtendEditor::ShorteningConfirmed() const
{
    if (!edValidToDate->Checked())
        return true;
    const TDateTime chosen = edValidToDate->DateTime();
    if (FCurrentValidTo.Value() == 0.0)
        return AskYesNo(QStringLiteral("Karta jest ważna bezterminowo. Czy na pewno skrócić jej ważność do %1?")
                            .arg(DateToStr(chosen)));
    if (chosen.DatePart() >= FCurrentValidTo.DatePart())
        return true;
    return AskYesNo(QStringLiteral("Nowa data ważności karty (%1) jest wcześniejsza niż obecna (%2). Czy na pewno "
                                   "skrócić ważność karty?")
                        .arg(DateToStr(chosen), DateToStr(FCurrentValidTo)));
}

void TFormCardExtendEditor::accept()
{
    // The slot can be called without the button, so the hidden button alone would not keep a
    // dialog without a card from writing.
    if (ShowsError() || FCardId <= 0)
        return;
    // "Nie" leaves the dialog open with the date chosen, nothing written.
    if (!ShorteningConfirmed())
        return;
    if (WriteValidTo())
        QDialog::accept();
}
