/*
 * Shows one card and lets the user tick its blocking and disposal dates. The frame edits a working
 * copy, fEmCard: DoPrepareInterface fills it from the card, the tick handlers write the signing
 * user into it, and GetValuesFromInterface adds the fields and copies the whole back to the card.
 * Until that last step the card given by the caller is unchanged. The rows are placed by hand, so
 * hiding the company row means moving the rows below it and recalculating the height.
 */
#include "cards/widgets/TEmCardEditorFrame.h"

#include "cards/model/EmCard.h"
#include "cards/model/DBClassesEmCards.h"
#include "ui/widgets/ControlTag.h"
#include "ui/widgets/DateTimePicker.h"
#include "ui/widgets/Named.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QResizeEvent>

#include <optional>

namespace {

// Row n starts at 8 + 30 x n, so the tenth and last row (n = 9) starts at 278.
constexpr int RowStep = 30;
constexpr int FirstRowTop = 8;
constexpr int CardLabelLeft = 8;
constexpr int LabelWidth = 150;
constexpr int ControlLeft = 160;
constexpr int ControlWidth = 266;
constexpr int ControlHeight = 22;
constexpr int RightMargin = 8;
constexpr int NarrowestField = 100;
// The company row and the four rows of blocking and disposal.
constexpr int CompanyRowHeight = 30;
// Four rows of 30; it has to follow RowStep if the row height changes, as CompanyRowHeight does.
constexpr int BlockingAndDisposalHeight = 120;

const QString CardNumberError =
    QStringLiteral("Numer karty|Pole nie może być puste i musi zawierać prawidłowy numer karty!|0");

// The number text as a 64-bit number; none for a text that is no number.
std::optional<qint64> CardNumberOf(const QString &aText)
{
    // Spaces around the number are ignored. An empty text, letters or a value beyond 64 bits clear
    // ok and give no number.
    bool ok = false;
    const qint64 number = aText.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// A picker's date, or the card's own value when the picker still shows its day: a date the user
// left as it was keeps its time of day.
TDateTime PickedDate(const TDateTimePicker *aPicker, TDateTime aStored)
{
    const TDateTime picked = TframeBaseEditor::GetDateTimePicker(aPicker);
    // With no picked date or no stored one there is nothing to keep, so the picker decides; a
    // cleared date therefore stays cleared.
    if (picked.IsZero() || aStored.IsZero())
        return picked;
    // A stored 5 March 14:20 with the picker still on 5 March returns 14:20 as well; moved to 6
    // March, the picker's own value is returned.
    return picked.DatePart() == aStored.DatePart() ? aStored : picked;
}

} // namespace

TframeEmCardEditor::TframeEmCardEditor(QWidget *aParent) : TframeBaseEditor(aParent), fEmCard(Create<TEmCard>())
{
    setObjectName(QStringLiteral("frameEmCardEditor"));
    resize(DesignWidth, DesignHeight);
    int row = 0;
    // Uses the current row without advancing it, so a caption has to be created before its field;
    // the edit or picker that follows moves on to the next row.
    const auto label = [this, &row](const char *aName, const QString &aCaption) {
        auto *caption = Named(new QLabel(aCaption, this), aName);
        caption->setGeometry(CardLabelLeft, FirstRowTop + row * RowStep + 1, LabelWidth, ControlHeight - 1);
        // A caption shown disabled (its field cannot be changed) stays readable on the panel: a
        // darker grey than the style's, still lighter than an enabled caption.
        QPalette palette = caption->palette();
        const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
        const QColor panel = palette.color(QPalette::Active, QPalette::Window);
        // The mix is 60% text and 40% panel: black text on a white panel gives 0.4 in each
        // channel.
        palette.setColor(QPalette::Disabled, QPalette::WindowText,
                         QColor::fromRgbF(0.6f * text.redF() + 0.4f * panel.redF(),
                                          0.6f * text.greenF() + 0.4f * panel.greenF(),
                                          0.6f * text.blueF() + 0.4f * panel.blueF()));
        caption->setPalette(palette);
        return caption;
    };
    const auto edit = [this, &row](const char *aName) {
        auto *control = Named(new QLineEdit(this), aName);
        control->setGeometry(ControlLeft, FirstRowTop + row++ * RowStep, ControlWidth, ControlHeight);
        return control;
    };
    const auto picker = [this, &row](const char *aName, bool aCheckable) {
        auto *control = Named(new TDateTimePicker(this), aName);
        control->SetShowCheckbox(aCheckable);
        // A date with a check box starts unticked, meaning that the event has not happened.
        if (aCheckable)
            control->SetChecked(false);
        control->setGeometry(ControlLeft, FirstRowTop + row++ * RowStep, ControlWidth / 2, ControlHeight);
        return control;
    };
    lblCardNumber = label("lblCardNumber", QStringLiteral("Numer karty"));
    edCardNumber = edit("edCardNumber");
    lblCardType = label("lblCardType", QStringLiteral("Typ karty"));
    edCardType = edit("edCardType");
    lblCapacity = label("lblCapacity", QStringLiteral("Pojemność"));
    edCapacity = edit("edCapacity");
    lblCompany = label("lblCompany", QStringLiteral("Firma wydająca"));
    edCompany = edit("edCompany");
    lblRegistrationDate = label("lblRegistrationDate", QStringLiteral("Data rejestracji"));
    dtRegistrationDate = picker("dtRegistrationDate", false);
    lblRegistrationUser = label("lblRegistrationUser", QStringLiteral("Użytkownik rejestrujący"));
    edRegistrationUser = edit("edRegistrationUser");
    lblBlockedDate = label("lblBlockedDate", QStringLiteral("Data zastrzeżenia"));
    dtpBlockedDate = picker("dtpBlockedDate", true);
    lblBlockedUser = label("lblBlockedUser", QStringLiteral("Użytkownik zastrzegający"));
    edBlockedUser = edit("edBlockedUser");
    lblDisposalDate = label("lblDisposalDate", QStringLiteral("Data likwidacji"));
    dtDisposalDate = picker("dtDisposalDate", true);
    lblDisposalUser = label("lblDisposalUser", QStringLiteral("Użytkownik likwidujący"));
    edDisposalUser = edit("edDisposalUser");
    for (QWidget *required : {static_cast<QWidget *>(edCardNumber), static_cast<QWidget *>(dtRegistrationDate),
                              static_cast<QWidget *>(edRegistrationUser)})
        SetControlTag(required, RequiredControlTag);

    // Ticking either date also decides the user shown beside it, so both check boxes have their
    // own handler.
    connect(dtDisposalDate, &TDateTimePicker::CheckClicked, this, [this]() { dtDisposalDateClick(); });
    connect(dtpBlockedDate, &TDateTimePicker::CheckClicked, this, [this]() { dtpBlockedDateClick(); });
    fErrors.Add(edCardNumber, CardNumberError);
}

TframeEmCardEditor::~TframeEmCardEditor() = default;

void TframeEmCardEditor::resizeEvent(QResizeEvent *aEvent)
{
    TframeBaseEditor::resizeEvent(aEvent);
    // At a width of 434 the fields get 434 - 160 - 8 = 266, their design width. Below 268 they
    // stop shrinking at 100 and run past the right margin.
    const int fieldWidth = qMax(NarrowestField, width() - ControlLeft - RightMargin);
    // Only direct children are taken, so line edits nested inside other controls keep their size.
    for (QLineEdit *field : findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly))
        field->resize(fieldWidth, field->height());
}

qint64 TframeEmCardEditor::CardNumber() const
{
    // Returns 0 both for a text that is no number and for a typed 0; IsValid tells the two apart.
    return CardNumberOf(edCardNumber->text()).value_or(0);
}

int TframeEmCardEditor::CardType() const
{
    // Read from the working copy, so it is the type of the card last prepared.
    return fEmCard ? fEmCard->CardType() : -1;
}

void TframeEmCardEditor::Clear()
{
    const TFillingControls filling(*this);
    ClearEditorControls();
}

void TframeEmCardEditor::ReadParams(const TVariantArray &AParams)
{
    // A position that is missing, empty or null leaves the default of its option, so callers may
    // pass a shorter array.
    const auto given = [&](std::size_t aIndex) { return aIndex < AParams.size() && !AParams[aIndex].IsEmptyOrNull(); };
    // Starts from fresh defaults, so options of an earlier call do not carry over.
    TEmCardEditorOptions options;
    if (given(0))
        options.CompanyVisible = AParams[0].AsBoolean();
    if (given(1))
        options.CurrentCmd = AParams[1].AsInteger();
    // Only the value 1 turns this on; any other number given turns it off.
    if (given(2))
        options.RegDataOnly = AParams[2].AsInteger() == 1;
    if (given(3))
        options.IsPassanger = AParams[3].AsBoolean();
    SetOptions(options);
}

void TframeEmCardEditor::DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly)
{
    TframeBaseEditor::DoPrepareInterface(ADatabaseItem, AReadOnly);
    const TFillingControls filling(*this);
    fPreparingInterface = true;
    // Everything is emptied first, so an item that is not a TEmCard leaves blank fields instead of
    // those of the previous card.
    Clear();
    fErrors.HideAllErrorFrames();
    SetReadOnly(AReadOnly);
    SetReadOnlyAndMarkRequired(AReadOnly, RequiredControlTag);

    if (const auto *card = dynamic_cast<const TEmCard *>(ADatabaseItem)) {
        SetDatabaseItem(ADatabaseItem);
        // Later edits go to this copy, which also holds the original dates that PickedDate
        // compares with.
        fEmCard->Assign(card);
        edCardNumber->setText(card->CardNumber());
        SetDateTimePicker(dtDisposalDate, card->DisposalDate(), false);
        SetDateTimePicker(dtpBlockedDate, card->BlockedDate(), false);
        SetDateTimePicker(dtRegistrationDate, card->RegistrationDate(), false);
        edCapacity->setText(QString::number(card->Capacity()) + QStringLiteral(" kb"));
        edCardType->setText(card->CardTypeName());
        edCompany->setText(card->CompanyName());
        edBlockedUser->setText(card->BlockedUserName());
        edDisposalUser->setText(card->DisposalUserName());
        edRegistrationUser->setText(card->RegistrationUserName());
        // A text wider than its field shows from its start.
        for (QLineEdit *field : findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly))
            field->setCursorPosition(0);
    }

    // ShowCompanyRow moves the rows relative to where they are, so it may run only on a real
    // change; a second call with the same value would shift them by another 30.
    if (fOptions.CompanyVisible != fCompanyVisible)
        ShowCompanyRow(fOptions.CompanyVisible);
    for (QWidget *control : {static_cast<QWidget *>(lblBlockedDate), static_cast<QWidget *>(dtpBlockedDate),
                             static_cast<QWidget *>(lblBlockedUser), static_cast<QWidget *>(edBlockedUser),
                             static_cast<QWidget *>(lblDisposalDate), static_cast<QWidget *>(dtDisposalDate),
                             static_cast<QWidget *>(lblDisposalUser), static_cast<QWidget *>(edDisposalUser)})
        control->setHidden(fOptions.RegDataOnly);
    // The width stays as it is; the height follows the options just applied.
    resize(width(), HGHT_EmCardEDITOR());
    // Comes after the general read-only setting above, because it opens single dates again.
    ApplyReadOnly();
    fPreparingInterface = false;
}

void TframeEmCardEditor::ShowCompanyRow(bool aShow)
{
    fCompanyVisible = aShow;
    lblCompany->setVisible(aShow);
    edCompany->setVisible(aShow);
    // The rows below the company close the gap or make room for it. Hidden rows move too, so they
    // are in the right place when shown again.
    const int shift = aShow ? RowStep : -RowStep;
    for (QWidget *control : {static_cast<QWidget *>(lblRegistrationDate), static_cast<QWidget *>(dtRegistrationDate),
                             static_cast<QWidget *>(lblRegistrationUser), static_cast<QWidget *>(edRegistrationUser),
                             static_cast<QWidget *>(lblBlockedDate), static_cast<QWidget *>(dtpBlockedDate),
                             static_cast<QWidget *>(lblBlockedUser), static_cast<QWidget *>(edBlockedUser),
                             static_cast<QWidget *>(lblDisposalDate), static_cast<QWidget *>(dtDisposalDate),
                             static_cast<QWidget *>(lblDisposalUser), static_cast<QWidget *>(edDisposalUser)})
        control->move(control->x(), control->y() + shift);
}

void TframeEmCardEditor::ApplyReadOnly()
{
    // Everything is locked first and then the permitted dates are opened, so a control added later
    // is locked unless it is released here.
    SetReadOnlyToControls(true);
    // A date that can be ticked shows its caption as enabled.
    if (!ReadOnly()) {
        SetReadOnlyToControls(false, dtpBlockedDate);
        lblBlockedDate->setEnabled(true);
    }
    // Disposal needs one condition more than blocking: with IsPassanger set, only the blocking
    // date can be ticked.
    if (!ReadOnly() && !fOptions.IsPassanger) {
        SetReadOnlyToControls(false, dtDisposalDate);
        lblDisposalDate->setEnabled(true);
    }
}

int TframeEmCardEditor::HGHT_EmCardEDITOR() const
{
    // The two reductions add up: without the company row and with registration data only, the
    // frame is 30 + 120 = 150 lower.
    int height = DesignHeight;
    if (!fOptions.CompanyVisible)
        height -= CompanyRowHeight;
    if (fOptions.RegDataOnly)
        height -= BlockingAndDisposalHeight;
    return height;
}

void TframeEmCardEditor::dtDisposalDateClick()
{
    // Ticking signs the disposal with the current user; unticking puts a default signer in place
    // of the earlier one. The signer goes into the working copy and reaches the card only through
    // GetValuesFromInterface.
    const TCardSigner signer = dtDisposalDate->Checked() ? CurrentCardSigner() : TCardSigner();
    fEmCard->SetDisposalUser_ID(signer.Id);
    fEmCard->SetDisposalUserName(signer.Name);
    edDisposalUser->setText(fEmCard->DisposalUserName());
    ControlChanged(dtDisposalDate);
}

void TframeEmCardEditor::dtpBlockedDateClick()
{
    // Works as for the disposal, on the blocking user; the two signers are independent of each
    // other.
    const TCardSigner signer = dtpBlockedDate->Checked() ? CurrentCardSigner() : TCardSigner();
    fEmCard->SetBlockedUser_ID(signer.Id);
    fEmCard->SetBlockedUserName(signer.Name);
    edBlockedUser->setText(fEmCard->BlockedUserName());
    ControlChanged(dtpBlockedDate);
}

void TframeEmCardEditor::GetValuesFromInterface(TDatabaseItem *ADatabaseItem)
{
    auto *card = dynamic_cast<TEmCard *>(ADatabaseItem);
    if (!card)
        return;
    fEmCard->SetCardNumber(edCardNumber->text());
    // The second argument is the date still held by the copy, so it is read before the setter
    // replaces it.
    fEmCard->SetDisposalDate(PickedDate(dtDisposalDate, fEmCard->DisposalDate()));
    fEmCard->SetBlockedDate(PickedDate(dtpBlockedDate, fEmCard->BlockedDate()));
    fEmCard->SetRegistrationDate(PickedDate(dtRegistrationDate, fEmCard->RegistrationDate()));
    // The owner is taken before Assign and put back after it, so the card keeps its place whatever
    // Assign copies from the working copy, which was not made under that owner.
    TDatabaseItem *owner = card->Owner();
    card->Assign(fEmCard.get());
    card->SetOwner(owner);
}

bool TframeEmCardEditor::IsValid() const
{
    // -1 stands for a text that is no number, and is refused as one.
    return CardNumberOf(edCardNumber->text()).value_or(-1) != -1;
}

bool TframeEmCardEditor::Validate()
{
    const bool valid = IsValid();
    // Set on every call, so the mark disappears once the number has been corrected.
    fErrors.SetFrameVisible(edCardNumber, !valid);
    if (!valid)
        fErrors.SetFocusOnFirstError();
    return valid;
}
