/*
 * Edits the assignment of one card to one person, with its dates, its codes, the pick-up place and
 * the card's program. DoPrepareInterface fills the controls from the record and works out which
 * parts are locked, and ApplyControlStates turns those locks into enabled states and colours. A
 * card arrives from the hidden reader or from the choice grid; both ways end in TakeCard, which
 * changes the working copy FEmCard and not the record. Validate is meant to run before
 * GetValuesFromInterface, which writes the controls and the working copy into the record. Both ask
 * GetsAutoBarcode, so they agree on whether the code is assigned automatically.
 */
#include "cards/widgets/TEmCardXPassangerEditorFrame.h"

#include "cards/model/DBClassesEmCardXPassangerCode.h"
#include "cards/model/EMCardProgram.h"
#include "cards/model/EmCard.h"
#include "cards/model/EmCardXPassanger.h"
#include "cards/model/EmCardXPassangerCode.h"
#include "cards/widgets/EmCardReaderChoiceFrame.h"
#include "cards/widgets/EmCardsPagination.h"
#include "core/app/Globals.h"
#include "core/app/MainDM.h"
#include "core/lpc/LPCCityCardValidDateParameters.h"
#include "core/lpc/ReloadLPCParametersProc.h"
#include "core/objects/DataModuleCalls.h"
#include "core/objects/DatabaseItemList.h"
#include "core/objects/FilterList.h"
#include "core/users/UserSettings.h"
#include "core/users/Users.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "platform/strings/StringList.h"
#include "residents/model/Person.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/choice/VQChoiceForms.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/lists/FramePagination.h"
#include "ui/widgets/CommonDM.h"
#include "ui/widgets/DateTimePicker.h"
#include "ui/widgets/Named.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QToolButton>

namespace {

Q_LOGGING_CATEGORY(lcAssignmentEditor, "tessaria.cards.assignment")

const QString QRCodeCaption = QStringLiteral("Kod QR");
const QString RequiredMessage = QStringLiteral("To pole jest wymagane");
const QString AssignedToPersonText = QStringLiteral("Karta przypisana do osoby: ");

// The user's name from the program's user cache; a user not cached yet is read (without lists)
// and cached. Empty when the user cannot be read.
QString UserName(int aUserId)
{
    // An id of 0 means no user was recorded, so neither the cache nor the server is asked.
    if (aUserId <= 0)
        return {};
    if (const auto *cached = dynamic_cast<const TUser *>(GetCachedUser(aUserId)))
        return cached->Name();
    try {
        std::unique_ptr<TUser> user = Create<TUser>();
        user->SetReadParams(rpNoList);
        if (!user->ReadFromDatabase(aUserId))
            return {};
        CacheUser(user.get());
        return user->Name();
    } catch (const std::exception &e) {
        // A failed read costs no more than the name: ShowUser still shows the caption, beside an
        // empty label.
        qCWarning(lcAssignmentEditor).noquote() << "user" << aUserId << "not read:" << e.what();
        return {};
    }
}

// The person's first and last name, read without lists; empty when it cannot be read.
QString PersonName(int aPersonId)
{
    try {
        std::unique_ptr<TPerson> person = Create<TPerson>();
        person->SetReadParams(rpNoList);
        if (!person->ReadFromDatabase(aPersonId))
            return {};
        return person->FirstName() + QLatin1Char(' ') + person->LastName();
    } catch (const std::exception &e) {
        // The caller's warning then appears without a name, but the card is still refused.
        qCWarning(lcAssignmentEditor).noquote() << "person" << aPersonId << "not read:" << e.what();
        return {};
    }
}

// No selection counts as 0, the same value the placeholder entries of both boxes carry.
int SelectedValue(const QComboBox *aBox)
{
    return aBox->currentIndex() < 0 ? 0 : aBox->currentData().toInt();
}

// The label is made without a parent; it gets one when it is placed in the frame's grid.
QLabel *CaptionFor(QWidget *aControl, const QString &aText)
{
    auto *label = new QLabel(aText);
    label->setBuddy(aControl);
    return label;
}

} // namespace

// The reader is created after the controls and without a handler. DoPrepareInterface installs one
// once a record is loaded for editing.
TFrameEmCardXPassanger::TFrameEmCardXPassanger(QWidget *aParent, const TWinSCardFunctions &aWinSCard)
    : TframeBaseEditorEx(aParent), FEmCard(Create<TEmCard>())
{
    setObjectName(QStringLiteral("FrameEmCardXPassanger"));
    BuildControls();
    // Only its polling is used: it is never shown.
    fReaderFrame = new TFrameEmCardReaderChoice(this, aWinSCard);
    fReaderFrame->setObjectName(QStringLiteral("frameEmCardReaderChoice"));
    fReaderFrame->hide();
    // Registers the QR field with the error frames, which lets Validate show the mark on it.
    Errors().Add(edQRCode, QRCodeCaption + QLatin1Char('|') + RequiredMessage + QStringLiteral("|0"));
}

// The reader is a child widget and is destroyed in the base destructor, after members such as
// FEmCard. Taking its handler away and stopping recognition keeps it from calling into a
// half-destroyed frame.
TFrameEmCardXPassanger::~TFrameEmCardXPassanger()
{
    // The reader's handler reaches into this frame: it goes first.
    fReaderFrame->SetOnCardRecognized({});
    fReaderFrame->SetDisableCardRecognization(true);
}

// Creates the controls without parents and places them in a grid on this frame, which adopts them.
// The rows are numbered by one running counter, so the order of the calls below is the order on
// screen.
void TFrameEmCardXPassanger::BuildControls()
{
    const auto picker = [](const char *aName, bool aCheckBox) {
        auto *result = Named(new TDateTimePicker, aName);
        result->SetShowCheckbox(aCheckBox);
        return result;
    };
    const auto line = [](const char *aName, int aMaxLength) {
        auto *edit = Named(new QLineEdit, aName);
        // A length of 0 leaves the field at Qt's own limit.
        if (aMaxLength > 0)
            edit->setMaxLength(aMaxLength);
        return edit;
    };
    const auto userLabels = [](const char *aCaptionName, const QString &aCaption, const char *aName) {
        auto *caption = Named(new QLabel(aCaption), aCaptionName);
        auto *name = Named(new QLabel, aName);
        // Caption and name stay hidden until ShowUser has a user to show for the date beside them.
        caption->hide();
        name->hide();
        return std::make_pair(caption, name);
    };

    edEmCard_ID_number = line("edEmCard_ID_number", 0);
    edEmCard_ID_number->setReadOnly(true);
    bitbtnChoiceEmCard = Named(new QToolButton, "bitbtnChoiceEmCard");
    bitbtnChoiceEmCard->setText(QStringLiteral("..."));
    bitbtnChoiceEmCard->setToolTip(QStringLiteral("wybierz..."));
    lCardType = Named(new QLabel, "lCardType");
    edCreateDate = picker("edCreateDate", false);
    edPrintDate = picker("edPrintDate", true);
    edDeliveryDate = picker("edDeliveryDate", true);
    std::tie(lDeliveryPersonCaption, lDeliveryPerson) =
        userLabels("lDeliveryPersonCaption", QStringLiteral("wydał:"), "lDeliveryPerson");
    edValidToDate = picker("edValidToDate", true);
    edBlockDate = picker("edBlockDate", true);
    std::tie(lBlockPersonCaption, lBlockPerson) =
        userLabels("lBlockPersonCaption", QStringLiteral("zastrzegł:"), "lBlockPerson");
    edReturnDate = picker("edReturnDate", true);
    std::tie(lReturnPersonCaption, lReturnPerson) =
        userLabels("lReturnPersonCaption", QStringLiteral("zwrócił:"), "lReturnPerson");
    edDisposalDate = picker("edDisposalDate", true);
    std::tie(lDisposalUserCaption, lDisposalUser) =
        userLabels("lDisposalUserCaption", QStringLiteral("zlikwidował:"), "lDisposalUser");
    edPrintDesc = line("edPrintDesc", 0);
    cbNoAuto = Named(new QCheckBox(QStringLiteral(" Wprowadź ręcznie")), "cbNoAuto");
    edBarCode = line("edBarCode", CodeMaxLength);
    labFreeBarCode = Named(new QLabel, "labFreeBarCode");
    edQRCode = line("edQRCode", CodeMaxLength);
    cbCompanyAddress = Named(new QComboBox, "cbCompanyAddress");
    cbEMCardProgram = Named(new QComboBox, "cbEMCardProgram");

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(4, 1);
    int row = 0;
    auto *cardRow = new QHBoxLayout;
    cardRow->setSpacing(4);
    cardRow->addWidget(edEmCard_ID_number, 1);
    cardRow->addWidget(bitbtnChoiceEmCard);
    grid->addWidget(CaptionFor(edEmCard_ID_number, QStringLiteral("Nr karty")), row, 0);
    grid->addLayout(cardRow, row, 1);
    grid->addWidget(Named(new QLabel(QStringLiteral("typ karty:")), "lCardTypeCaption"), row, 2);
    grid->addWidget(lCardType, row, 3, 1, 2);
    // Moves to the next row before placing anything, since row 0 already holds the card number.
    // The user labels are optional.
    const auto dateRow = [&](TDateTimePicker *aPicker, const QString &aCaption, QLabel *aUserCaption = nullptr,
                             QLabel *aUser = nullptr) {
        ++row;
        grid->addWidget(CaptionFor(aPicker, aCaption), row, 0);
        grid->addWidget(aPicker, row, 1);
        if (aUserCaption) {
            grid->addWidget(aUserCaption, row, 2);
            grid->addWidget(aUser, row, 3, 1, 2);
        }
    };
    dateRow(edCreateDate, QStringLiteral("Data utworzenia"));
    dateRow(edPrintDate, QStringLiteral("Data wydruku"));
    dateRow(edDeliveryDate, QStringLiteral("Data odebrania"), lDeliveryPersonCaption, lDeliveryPerson);
    dateRow(edValidToDate, QStringLiteral("Data ważności"));
    dateRow(edBlockDate, QStringLiteral("Data zastrzeżenia"), lBlockPersonCaption, lBlockPerson);
    dateRow(edReturnDate, QStringLiteral("Data zwrotu"), lReturnPersonCaption, lReturnPerson);
    dateRow(edDisposalDate, QStringLiteral("Data likwidacji"), lDisposalUserCaption, lDisposalUser);
    // The control spans columns 1 to 4, up to the stretching column, so it grows with the frame.
    const auto wideRow = [&](QWidget *aControl, const QString &aCaption) {
        ++row;
        grid->addWidget(CaptionFor(aControl, aCaption), row, 0);
        grid->addWidget(aControl, row, 1, 1, 4);
    };
    ++row;
    grid->addWidget(cbNoAuto, row, 1);
    grid->addWidget(labFreeBarCode, row, 2, 1, 3);
    wideRow(edBarCode, QStringLiteral("Kod kreskowy"));
    wideRow(edPrintDesc, QStringLiteral("Opis karty"));
    wideRow(edQRCode, QRCodeCaption);
    wideRow(cbCompanyAddress, QStringLiteral("Miejsce odbioru karty"));
    wideRow(cbEMCardProgram, QStringLiteral("Program karty"));
    // The card takes row 0, the dates rows 1 to 7, the manual entry box row 8 and the wide rows 9
    // to 13. The stretch on row 14 takes up the spare height below them.
    grid->setRowStretch(row + 1, 1);
    for (TDateTimePicker *aPicker :
         {edCreateDate, edPrintDate, edDeliveryDate, edValidToDate, edBlockDate, edReturnDate, edDisposalDate})
        aPicker->setMinimumWidth(150);
    edEmCard_ID_number->setMinimumWidth(180);
    resize(620, 400);

    connect(bitbtnChoiceEmCard, &QToolButton::clicked, this, [this] { bitbtnChoiceEmCardClick(); });
    // Qt emits clicked for the user's click but not for setChecked. With toggled, the setChecked
    // call in DoPrepareInterface could run cbNoAutoClick and overwrite codes just filled in.
    connect(cbNoAuto, &QCheckBox::clicked, this, [this] { cbNoAutoClick(); });
}

// Gives the left edge of the window holding this frame, or -1 when the frame is itself the window.
int TFrameEmCardXPassanger::ParentLeft() const
{
    const QWidget *form = window();
    return form && form != this ? form->x() : -1;
}

int TFrameEmCardXPassanger::ParentTop() const
{
    const QWidget *form = window();
    return form && form != this ? form->y() : -1;
}

// Reads position 2 as the list of assignments being edited together and position 3 as the mode.
// The options start from their defaults, so a value left out now does not survive from an earlier
// call.
void TFrameEmCardXPassanger::ReadParams(const TVariantArray &AParams)
{
    RefuseUnknownParams(AParams, 4);
    TEmCardXPassangerFrameOptions options;
    // An object that is not a list gives null, and the checks against the other assignments are
    // then skipped.
    if (AParams.size() > 2 && !AParams[2].IsEmptyOrNull())
        options.Assignments = dynamic_cast<TDatabaseItemList *>(AParams[2].AsObject());
    if (AParams.size() > 3 && !AParams[3].IsEmptyOrNull()) {
        options.Mode = AParams[3].AsInteger();
        // Keeps a mode that was passed apart from one left out.
        options.HasMode = true;
    }
    SetOptions(options);
}

// Brings the frame to its empty state, with no card, no codes and no handler on the reader.
// DoPrepareInterface starts with it, so whatever it does not set afterwards stays empty.
void TFrameEmCardXPassanger::Clear()
{
    const TFillingControls filling(*this);
    // Taken away first, so that no card can be handed in while the fields are being emptied.
    fReaderFrame->SetOnCardRecognized({});
    FEmCard->Clear();
    const TDateTime now = Now();
    for (TDateTimePicker *aPicker :
         {edCreateDate, edPrintDate, edDeliveryDate, edValidToDate, edBlockDate, edReturnDate, edDisposalDate}) {
        // An unticked picker keeps this moment too. In modes 2 to 4 DoPrepareInterface just ticks
        // one picker, and the date it offers comes from here.
        aPicker->SetDateTime(now);
        if (aPicker != edCreateDate)
            aPicker->SetChecked(false);
    }
    for (QLabel *label : {lDeliveryPersonCaption, lDeliveryPerson, lBlockPersonCaption, lBlockPerson,
                          lReturnPersonCaption, lReturnPerson, lDisposalUserCaption, lDisposalUser})
        label->hide();
    edEmCard_ID_number->clear();
    lCardType->clear();
    edBarCode->clear();
    edQRCode->clear();
    edPrintDesc->clear();
    // Forgets the last card read, so a card still lying on the reader is looked at again for the
    // next record.
    fCardID = 0;
    fQRcodeRequired = false;
}

bool TFrameEmCardXPassanger::IsNewRecord() const
{
    return FEmCardXPassanger && FEmCardXPassanger->Id() == 0;
}

// True for an unsaved assignment when the parameters ask for automatic codes, the record brought
// none of its own and the user has not chosen manual entry.
bool TFrameEmCardXPassanger::GetsAutoBarcode() const
{
    return IsNewRecord() && fAutoBarcode && !fPresetBarcode && !cbNoAuto->isChecked();
}

// Gives nullptr when the parameters cannot be read, so callers test the pointer before using it.
std::unique_ptr<TLPCCityCardValidDateParameters> TFrameEmCardXPassanger::LoadCardParameters()
{
    auto parameters = std::make_unique<TLPCCityCardValidDateParameters>();
    try {
        LoadLPCParameters(*parameters);
    } catch (const std::exception &e) {
        // Without the card office's parameters barcodes are typed and no QR code is required.
        qCWarning(lcAssignmentEditor).noquote() << "parameter set 306 not read:" << e.what();
        return nullptr;
    }
    return parameters;
}

// Gives 0 when there is no data module as well as when the count fails.
int TFrameEmCardXPassanger::FreeBarcodeCount() const
{
    TdmMain *module = dmMain() ? dmMain() : GlobaldmMain();
    try {
        return module ? TDBEmCardXPassangerCodeActions::ReadFreeBarcodeCount(module) : 0;
    } catch (const std::exception &e) {
        // The pool then counts as empty: an automatic barcode is refused.
        qCWarning(lcAssignmentEditor).noquote() << "free barcodes not counted:" << e.what();
        return 0;
    }
}

// Loads a record in a fixed order: locks, card, parameters, stored dates, codes, and then the
// control states that depend on all of them. The reader's handler comes near the end, so a card
// cannot arrive while the record is half loaded. With an item of another type the frame is just
// left empty.
void TFrameEmCardXPassanger::DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly)
{
    TframeBaseEditor::DoPrepareInterface(DatabaseItem, AReadOnly);
    const TFillingControls filling(*this);
    Clear();
    SetReadOnly(AReadOnly);
    Errors().HideAllErrorFrames();
    FEmCardXPassanger = dynamic_cast<TEmCardXPassanger *>(DatabaseItem);
    SetDatabaseItem(FEmCardXPassanger);
    if (FEmCardXPassanger) {
        const bool readOnly = AReadOnly;
        // A mode above 0 locks all five parts, and the switch below releases the one that mode is
        // for. In mode 2 of an editable record Delivery becomes false and the other four stay
        // true. Without a mode, or with mode 0, nothing is locked unless the frame is read-only.
        const bool locked = readOnly || (fOptions.HasMode && fOptions.Mode > 0);
        fLocks = {locked, locked, locked, locked, locked};
        if (fOptions.HasMode) {
            switch (fOptions.Mode) {
            case 1:
                fLocks.Card = readOnly;
                break;
            case 2:
                fLocks.Delivery = readOnly;
                edDeliveryDate->SetChecked(true);
                break;
            case 3:
                fLocks.Return = readOnly;
                edReturnDate->SetChecked(true);
                break;
            case 4:
                fLocks.Block = readOnly;
                edBlockDate->SetChecked(true);
                break;
            case 5:
                fLocks.General = readOnly;
                break;
            // A mode above 5 has no part of its own, so everything stays locked.
            default:
                break;
            }
        }
        fReaderFrame->PrepareInterface(nullptr, false, {false, true, 2, QString()});
        // Taken before the locks of a new record are tightened below. For a new record in mode 5
        // General is still false here, so the QR field stays editable; computed later, it would be
        // locked.
        fQRLock = fLocks.Delivery && fLocks.Card && fLocks.General;

        TEmCardXPassanger &record = *FEmCardXPassanger;
        const QString barCode = record.BarCode().trimmed();
        const QString printDesc = record.PrintDesc().trimmed();
        // A new record that already brings both a barcode and a description, neither of them the
        // automatic marker, keeps them. If one is missing or is the marker, the record is treated
        // like any other new one.
        fPresetBarcode = record.Id() == 0 && !barCode.isEmpty() && !printDesc.isEmpty() &&
                         barCode != AutoBarCodeMarker() && printDesc != AutoBarCodeMarker();
        // The frame works on a copy, so a card chosen and then abandoned leaves the record's own
        // card unchanged.
        FEmCard->Assign(record.EMcard());
        FEmCard->SetdmMain(dmMain());
        ShowCard();
        // The card can be chosen unless both Card and General are locked: in mode 1 Card is free
        // and the button works, in mode 2 both are locked and it does not. This has to precede the
        // tightening for a new record, which sets General.
        bitbtnChoiceEmCard->setEnabled(!(fLocks.Card && fLocks.General));
        FillCompanyAddresses();
        // An assignment not saved yet cannot be delivered, returned or blocked, so just the Card
        // lock keeps the value worked out above.
        if (record.Id() == 0)
            fLocks.Delivery = fLocks.Return = fLocks.Block = fLocks.General = true;
        if (record.DeliveryDate().DatePart() > 0) {
            SetDateTimePicker(edDeliveryDate, record.DeliveryDate(), false);
            // Once the card has been handed over it may no longer be exchanged for another.
            bitbtnChoiceEmCard->setEnabled(false);
            ShowUser(lDeliveryPersonCaption, lDeliveryPerson, record.UserDelivery_ID());
        }
        if (record.PrintDate().Value() > 0)
            SetDateTimePicker(edPrintDate, record.PrintDate(), false);

        const std::unique_ptr<TLPCCityCardValidDateParameters> parameters = LoadCardParameters();
        fAutoBarcode = parameters && parameters->AutoBarCode() == 1;
        // The box for manual entry makes sense just for a new record with automatic codes. A saved
        // or preset one shows the codes it has.
        if (record.Id() != 0 || fPresetBarcode) {
            cbNoAuto->hide();
        } else {
            cbNoAuto->setVisible(fAutoBarcode && !AReadOnly);
            if (parameters)
                if (const TDateTime validTo = parameters->GetNormalCardValidTo(); validTo.Value() > 0)
                    edValidToDate->SetDateTime(validTo);
        }
        fQRcodeRequired = parameters && parameters->QRCodeRequired();

        // A validity date stored in the record replaces the one proposed from the parameters
        // above.
        if (record.ValidToDate().Value() > 0)
            SetDateTimePicker(edValidToDate, record.ValidToDate(), false);
        const TEmCard &card = *record.EMcard();
        if (card.BlockedDate().Value() > 0) {
            SetDateTimePicker(edBlockDate, card.BlockedDate(), false);
            ShowUser(lBlockPersonCaption, lBlockPerson, card.BlockedUser_ID());
        }
        if (card.DisposalDate().Value() > 0) {
            SetDateTimePicker(edDisposalDate, card.DisposalDate(), false);
            ShowUser(lDisposalUserCaption, lDisposalUser, card.DisposalUser_ID());
        }
        if (record.ReturnDate().Value() > 0) {
            SetDateTimePicker(edReturnDate, record.ReturnDate(), false);
            ShowUser(lReturnPersonCaption, lReturnPerson, record.UserReturn_ID());
        }
        labFreeBarCode->setVisible(fAutoBarcode && record.Id() == 0 && !fPresetBarcode);
        // There are three cases: a saved or preset record shows its own codes, a new one with
        // automatic codes shows the placeholder text and the number of free codes, and any other
        // new one keeps the empty fields left by Clear.
        if (record.Id() != 0 || fPresetBarcode) {
            edCreateDate->SetDateTime(record.Created());
            edBarCode->setText(record.BarCode());
            edPrintDesc->setText(record.PrintDesc());
        } else if (fAutoBarcode) {
            edBarCode->setText(AutoBarcodeText);
            edPrintDesc->setText(AutoBarcodeText);
            labFreeBarCode->setText(QString::number(FreeBarcodeCount()) + QStringLiteral(" wolnych kodów"));
        }
        cbNoAuto->setChecked(fPresetBarcode);
        edQRCode->setText(record.QRCode());
        // Needs the locks, fQRLock, fAutoBarcode and the working card, so it runs after all of
        // them are set.
        ApplyControlStates();
        // A record already printed, delivered or blocked but without a card number gets the button
        // back, since the missing card could not be supplied otherwise.
        if (record.PrintDate().Value() > 0 || record.DeliveryDate().Value() > 0 || card.BlockedDate().Value() > 0)
            if (!AReadOnly && edEmCard_ID_number->text().isEmpty() && !bitbtnChoiceEmCard->isEnabled())
                bitbtnChoiceEmCard->setEnabled(true);
        // The reader follows the button: where a card cannot be chosen by hand, none is taken from
        // the reader either.
        fReaderFrame->SetDisableCardRecognization(!bitbtnChoiceEmCard->isEnabled());
        if (!AReadOnly)
            fReaderFrame->SetOnCardRecognized(
                [this](qint64 aCardID, int aCardType, int &aError) { CardRecognized(aCardID, aCardType, aError); });
        FillPrograms();
    }
    // Comes after ApplyControlStates, which gives the field its ordinary colours and would
    // overwrite this one.
    if (edQRCode->isEnabled() && !edQRCode->isReadOnly() && fQRcodeRequired)
        SetControlColours(edQRCode, EditorColourScheme().Required);
}

// Sets the enabled state and the colours of each control from the locks. The two are passed
// separately because they do not follow the same condition for every control.
void TFrameEmCardXPassanger::ApplyControlStates()
{
    const TEditorColourScheme &colours = EditorColourScheme();
    const auto enable = [&colours](QWidget *aControl, bool aEnabled, bool aReadOnlyColours) {
        aControl->setEnabled(aEnabled);
        SetControlColours(aControl, colours.Pair(aReadOnlyColours));
    };
    // The number field was made read-only in BuildControls, so it can stay enabled without being
    // open to typing.
    edEmCard_ID_number->setEnabled(true);
    SetControlColours(edEmCard_ID_number, colours.Pair(true));
    // These three dates are shown here but not edited, whatever the mode.
    for (QWidget *always : std::initializer_list<QWidget *>{edCreateDate, edPrintDate, edDisposalDate})
        enable(always, false, true);
    enable(edDeliveryDate, !(fLocks.Delivery && fLocks.General), fLocks.Delivery);
    enable(edValidToDate, !(fLocks.Card && fLocks.General), fLocks.Card && fLocks.General);
    // Blocking needs a card that has an id; one just read and not yet registered has id 0.
    enable(edBlockDate, !fLocks.Block && FEmCard->Id() > 0, fLocks.Block);
    enable(edReturnDate, !fLocks.Return, fLocks.Return);
    // With automatic codes both fields start closed, and cbNoAutoClick opens them when the user
    // chooses manual entry.
    const bool codesEditable = !fLocks.Card && !fAutoBarcode;
    enable(edBarCode, codesEditable, !codesEditable);
    enable(edPrintDesc, edBarCode->isEnabled(), !codesEditable);
    enable(edQRCode, !fQRLock, fQRLock);
    if (ReadOnly()) {
        enable(cbCompanyAddress, false, true);
    } else {
        cbCompanyAddress->setEnabled(true);
        SetControlColours(cbCompanyAddress, colours.Required);
    }
}

// Without a number there is no card, so the type name is left blank.
void TFrameEmCardXPassanger::ShowCard()
{
    edEmCard_ID_number->setText(FEmCard->CardNumber());
    lCardType->setText(FEmCard->CardNumber().isEmpty() ? QString() : FEmCard->CardTypeName());
}

void TFrameEmCardXPassanger::ShowUser(QLabel *aCaption, QLabel *aName, int aUserId)
{
    aName->setText(UserName(aUserId));
    aCaption->show();
    aName->show();
}

// Fills the box with a placeholder of value 0 followed by the places read from the server, then
// selects the record's place or, for a new record without one, the remembered default.
void TFrameEmCardXPassanger::FillCompanyAddresses()
{
    cbCompanyAddress->clear();
    cbCompanyAddress->addItem(QStringLiteral("_wybierz miejsce odbioru karty"), 0);
    const int chosen = FEmCardXPassanger ? FEmCardXPassanger->CompanyAddress_ID() : 0;
    int remembered = -1;
    // The owner company's pick-up places as the server lists them (its addresses of type 20).
    if (TdmMain *module = dmMain(); module && OwnerCompanyID() > 0) {
        // Closes result set 1 on every way out of this block, including a failed open or an
        // exception while reading.
        const auto close = qScopeGuard([module] { module->StoredProcClose(1); });
        if (module->StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("SLS_EmCardXPassanger_CompanyAddress"),
                                   QStringLiteral("@Company_ID=") + QString::number(OwnerCompanyID()), 1, true)) {
            TClientDataSet &rows = *module->CustomDataSet(1);
            for (rows.First(); !rows.Eof(); rows.Next()) {
                const int id = rows.FieldByName(QStringLiteral("ID")).AsInteger();
                cbCompanyAddress->addItem(rows.FieldByName(QStringLiteral("Address")).AsString(), id);
                if (id == chosen && chosen != 0)
                    remembered = cbCompanyAddress->count() - 1;
            }
        }
    }
    // A saved record whose place is no longer listed gives max(-1, 0) = 0 and shows the
    // placeholder, not a default it was never given.
    if (remembered >= 0 || !IsNewRecord()) {
        cbCompanyAddress->setCurrentIndex(std::max(remembered, 0));
    } else {
        // If the remembered place is not in the list, findData gives -1 and nothing is selected,
        // which SelectedValue later reads as 0.
        const int place = cbCompanyAddress->findData(ReadDefaultCardAddress());
        cbCompanyAddress->setCurrentIndex(place);
    }
}

// Starts on the entry of value 0 and moves off it when the record's program is found, so a program
// missing from the list shows as none. The record must be set, as its program id is read here.
void TFrameEmCardXPassanger::FillPrograms()
{
    cbEMCardProgram->clear();
    cbEMCardProgram->setEnabled(!ReadOnly());
    cbEMCardProgram->addItem(QStringLiteral("_brak"), 0);
    cbEMCardProgram->setCurrentIndex(0);
    const TDatabaseItemList *programs = EMCardProgramList();
    if (!programs)
        return;
    for (const TDatabaseItem *item : *programs) {
        const auto *program = static_cast<const TEMCardProgram *>(item);
        cbEMCardProgram->addItem(program->Name(), program->Id());
        if (program->Id() == FEmCardXPassanger->EMCardProgram_Id())
            cbEMCardProgram->setCurrentIndex(cbEMCardProgram->count() - 1);
    }
}

// Looks for the same card number in the other assignments edited together and shows the warning
// itself, so callers just stop on false. Saved and deleted assignments are passed over, and so is
// the one being edited. Without a list or a number there is nothing to compare.
bool TFrameEmCardXPassanger::CheckCardNumberInList(const QString &aCardNumber)
{
    if (!fOptions.Assignments || aCardNumber.isEmpty())
        return true;
    for (const TDatabaseItem *item : *fOptions.Assignments) {
        const auto *other = dynamic_cast<const TEmCardXPassanger *>(item);
        if (!other || other->Id() != 0 || other == FEmCardXPassanger || other->Deleted())
            continue;
        if (other->EMcard()->CardNumber() == aCardNumber) {
            UserMessages().ShowWarning(QStringLiteral("Karta o tym numerze jest już użyta"));
            return false;
        }
    }
    return true;
}

// The common end of both ways to pick a card. A card with an id is read again from the database,
// so the working copy gets its stored data; one with id 0 is taken with the values the caller set.
void TFrameEmCardXPassanger::TakeCard(TEmCard &aCard)
{
    if (!CheckCardNumberInList(aCard.CardNumber()))
        return;
    if (aCard.Id() > 0) {
        const int id = aCard.Id();
        if (!aCard.ReadFromDatabase(id))
            return;
    }
    FEmCard->Assign(&aCard);
    FEmCard->SetdmMain(dmMain());
    ShowCard();
    // The field cannot be typed in, so a new number has to be announced here.
    ControlChanged(edEmCard_ID_number);
}

// Handles a card reported by the reader. The reader may report the same card again while it lies
// there, so a number equal to the last one is ignored. The error argument is left as it came,
// because refusals are shown to the user as messages.
void TFrameEmCardXPassanger::CardRecognized(qint64 aCardID, int aCardType, int &)
{
    if (ReadOnly() || aCardID == 0 || aCardID == fCardID || !FEmCardXPassanger)
        return;
    // Remembered before the checks, so a refused card brings its warning once and not at each
    // report.
    fCardID = aCardID;
    std::unique_ptr<TEmCard> card = Create<TEmCard>();
    card->SetdmMain(dmMain());
    card->SetCardNumber(QString::number(aCardID));
    card->SetCardType(aCardType);
    // Answers in two places: the person's id is returned, and the card's own Id becomes the card's
    // database id, 0 for an unknown card, or one of the negative codes handled below.
    const int personId = card->EmCardFreeGetPersonId(static_cast<int>(FEmCardXPassanger->Driver_ID()));
    if (card->Id() == 0) {
        // A card the server does not know: registered with the assignment's save.
        card->SetRegistrationDate(Now());
        card->SetRegistrationUser_ID(CurrentUser() ? CurrentUser()->Id() : 0);
        card->SetCompany_ID(OwnerCompanyID());
    }
    switch (card->Id()) {
    case -3:
        UserMessages().ShowWarning(QStringLiteral("Karta jest już przypisana do tej osoby."));
        return;
    case -2:
        UserMessages().ShowWarning(QStringLiteral("Karta zlikwidowana"));
        return;
    case -1:
        // The person is looked up by name just when the query gave one.
        UserMessages().ShowWarning(AssignedToPersonText + (personId > 0 ? PersonName(personId) : QString()));
        return;
    // Reached with a card's id or with 0 for a card that is still to be registered.
    default:
        TakeCard(*card);
    }
}

// Lets the user pick a card from a grid of free cards. The reader is paused meanwhile, so it
// cannot replace the card behind the open window.
void TFrameEmCardXPassanger::bitbtnChoiceEmCardClick()
{
    // A read in progress ends first (it runs in the reader's timer): the click is refused meanwhile.
    if (fReaderFrame->InReadingMifare() || !FEmCardXPassanger || !dmMain())
        return;
    fReaderFrame->SetDisableCardRecognization(true);
    // Recognition resumes on every return below, including a cancelled choice. The button is
    // enabled just where recognition was on before.
    const auto resume = qScopeGuard([this] { fReaderFrame->SetDisableCardRecognization(false); });
    TdmMain *module = dmMain();
    TClientDataSet *rows = module->cdsStoredProcFreeEmCard;
    // Declared before the form and the pagination driver, so it runs after both are destroyed, and
    // the rows are not closed under a living grid.
    const auto closeAtEnd = qScopeGuard([module, rows] { module->DataSetClose(rows); });
    TfrmChoiceGrid form(window());
    form.setWindowTitle(QStringLiteral("Wybierz kartę..."));
    TStringList fields;
    AddChoiceFields(fields, {"CardNumber=Numer karty", "TypName=Typ karty"});
    TFilterList filters;
    TChoiceEmCardPagination driver;
    driver.SetdmMain(module);
    driver.SetDataset(rows);
    form.Initialize(rows, &fields, QStringLiteral("Karty"), &filters, {}, driver, false, false, nullptr, true, false);
    form.Pagination()->DoDataSetRequery();
    if (form.Execute() != QDialog::Accepted || form.IsEmpty())
        return;
    std::unique_ptr<TEmCard> card = Create<TEmCard>();
    card->SetdmMain(module);
    card->SetId(form.GetValue(QStringLiteral("ID")).AsInteger());
    card->SetCardNumber(form.GetValue(QStringLiteral("CardNumber")).AsString());
    card->SetCardType(form.GetValue(QStringLiteral("CardType")).AsInteger());
    // Kept aside, because the query below replaces the card's Id with its answer.
    const int chosenId = card->Id();
    card->EmCardFreeGetPersonId(static_cast<int>(FEmCardXPassanger->Driver_ID()));
    // Here only the answer that this person already has the card stops the choice. For any other,
    // the chosen id is put back and TakeCard reads the card by it.
    if (card->Id() == -3) {
        UserMessages().ShowWarning(QStringLiteral("Karta jest już przypisana do tego pasażera"));
        return;
    }
    card->SetId(chosenId);
    TakeCard(*card);
}

// Switching clears what was there: manual entry starts with two empty open fields, and going back
// closes them and restores the placeholder text, so codes typed before are lost.
void TFrameEmCardXPassanger::cbNoAutoClick()
{
    const bool manual = cbNoAuto->isChecked();
    for (QLineEdit *edit : {edBarCode, edPrintDesc}) {
        edit->setEnabled(manual);
        SetControlColours(edit, EditorColourScheme().Pair(!manual));
        edit->setText(manual ? QString() : AutoBarcodeText);
    }
}

// Checks in turn the QR code, the card's present holder, the supply of automatic codes and
// repeated numbers among the open assignments. The first failure shows its message and ends the
// check.
bool TFrameEmCardXPassanger::Validate()
{
    Errors().HideAllErrorFrames();
    if (fQRcodeRequired && edQRCode->text().trimmed().isEmpty()) {
        Errors().SetFrameVisible(edQRCode, true);
        edQRCode->setFocus();
        return false;
    }
    // A card returned today or earlier may meanwhile belong to someone else, so its holder is not
    // checked. A return date in the future does not lift the check.
    const bool returnedByToday = edReturnDate->Checked() && GetDateTimePicker(edReturnDate).Value() <= Date().Value();
    if (!returnedByToday && !edEmCard_ID_number->text().isEmpty() && FEmCardXPassanger) {
        std::unique_ptr<TEmCard> card = Create<TEmCard>();
        card->SetdmMain(dmMain());
        card->SetCardNumber(edEmCard_ID_number->text());
        card->SetCardType(FEmCard->CardType());
        // Asked with person 0, so the answer does not depend on the person edited here; the
        // comparison with Driver_ID below makes that distinction.
        const int personId = card->EmCardFreeGetPersonId(0);
        if (personId >= 1 && personId != FEmCardXPassanger->Driver_ID() && card->Id() == -1) {
            UserMessages().ShowWarning(AssignedToPersonText + PersonName(personId));
            return false;
        }
    }
    if (GetsAutoBarcode()) {
        // Parameters and count are read again and not taken from the time of opening, so a supply
        // used up since then is noticed. The count stands last in the condition and is asked for
        // just when the rest holds.
        const std::unique_ptr<TLPCCityCardValidDateParameters> parameters = LoadCardParameters();
        const bool poolEmpty =
            parameters && parameters->AutoBarCode() == 1 && !cbNoAuto->isHidden() && FreeBarcodeCount() == 0;
        if (poolEmpty) {
            UserMessages().ShowWarning(QStringLiteral("Brak wolnych kodów kreskowych!\r\nWyłącz automatyczne "
                                                      "nadawanie kodów kreskowych lub nadaj kod ręcznie."));
            return false;
        }
        // One save may hold a single assignment waiting for an automatic code. Another one that is
        // not deleted and already carries the marker stops this one.
        if (fOptions.Assignments)
            for (const TDatabaseItem *item : *fOptions.Assignments) {
                const auto *other = dynamic_cast<const TEmCardXPassanger *>(item);
                if (other && other != FEmCardXPassanger && !other->Deleted() &&
                    other->BarCode() == AutoBarCodeMarker()) {
                    UserMessages().ShowWarning(QStringLiteral("Nie można zapisać więcej niż jednej karty z kodem "
                                                              "kreskowym nadawanym automatycznie."));
                    return false;
                }
            }
    }
    return CheckCardNumberInList(edEmCard_ID_number->text());
}

// Writes the frame into the record. The card is copied first, because the blocking and disposal
// dates further down are written to the record's copy of it.
void TFrameEmCardXPassanger::GetValuesFromInterface(TDatabaseItem *DatabaseItem)
{
    auto *record = dynamic_cast<TEmCardXPassanger *>(DatabaseItem);
    if (!record)
        return;
    const bool cardChanged = FEmCard->IsChanged();
    record->SetEmCard_ID(FEmCard->Id());
    record->EMcard()->Assign(FEmCard.get());
    // A change made to the card alone has to mark the assignment as changed too.
    if (cardChanged)
        record->SetChanged(true);
    if (GetsAutoBarcode()) {
        // The record gets the automatic marker, not the placeholder text shown in the fields.
        SetAutoBarCode(*record);
    } else if (!(record->Id() != 0 && IsAutoBarCode(*record) && edBarCode->text() == AutoBarCodeMarker() &&
                 edPrintDesc->text() == AutoBarCodeMarker())) {
        // A saved assignment still waiting for its code keeps the marker; any other "-" is no code.
        const auto code = [](const QLineEdit *aEdit) {
            // For example " 123 " is stored as "123", while a lone marker is stored as an empty
            // code.
            const QString text = aEdit->text().trimmed();
            return text == AutoBarCodeMarker() ? QString() : text;
        };
        record->SetBarCode(code(edBarCode));
        record->SetPrintDesc(code(edPrintDesc));
    }
    record->SetQRCode(edQRCode->text().trimmed());
    // The creation date is written once, with the new record; later saves leave it alone.
    if (record->Id() == 0)
        record->SetCreated(GetDateTimePicker(edCreateDate));
    // A date set now is the current user's; one kept as it was stays with the user who set it.
    const int userId = CurrentUser() ? CurrentUser()->Id() : 0;
    // Picks the user to store with a date. If user 7 set the stored date and the day is the same,
    // 7 stays even if the time differs; another day gives the current user, and an empty date
    // gives 0. A stored date without a user also gets the current one.
    const auto userFor = [userId](TDateTime aDay, TDateTime aStored, int aStoredUser) {
        if (aDay.Value() <= 0)
            return 0;
        return aDay.DatePart() == aStored.DatePart() && aStoredUser > 0 ? aStoredUser : userId;
    };
    // A delivery date without a card number is dropped, as there is no card that could have been
    // handed over.
    const TDateTime delivered = edDeliveryDate->Checked() && !edEmCard_ID_number->text().isEmpty()
                                    ? GetDateTimePicker(edDeliveryDate)
                                    : TDateTime();
    // The user is set before the date, because userFor compares the new day with the one still
    // stored. The other way round the days would be equal and the former user would be kept. The
    // same order holds for blocking, return and disposal below.
    record->SetUserDelivery_ID(userFor(delivered, record->DeliveryDate(), record->UserDelivery_ID()));
    record->SetDeliveryDate(delivered);
    record->SetPrintDate(GetDateTimePicker(edPrintDate));
    record->SetValidToDate(GetDateTimePicker(edValidToDate));
    TEmCard &card = *record->EMcard();
    const TDateTime blocked = GetDateTimePicker(edBlockDate);
    card.SetBlockedUser_ID(userFor(blocked, card.BlockedDate(), card.BlockedUser_ID()));
    card.SetBlockedDate(blocked);
    const TDateTime returned = GetDateTimePicker(edReturnDate);
    record->SetUserReturn_ID(userFor(returned, record->ReturnDate(), record->UserReturn_ID()));
    record->SetReturnDate(returned);
    const TDateTime disposed = GetDateTimePicker(edDisposalDate);
    card.SetDisposalUser_ID(userFor(disposed, card.DisposalDate(), card.DisposalUser_ID()));
    card.SetDisposalDate(disposed);
    record->SetCompanyAddress_ID(SelectedValue(cbCompanyAddress));
    // The place chosen here becomes the default that FillCompanyAddresses offers for the next new
    // assignment. Saving without a place stores 0, which selects the placeholder there.
    WriteDefaultCardAddress(record->CompanyAddress_ID());
    record->SetEMCardProgram_Id(SelectedValue(cbEMCardProgram));
}
