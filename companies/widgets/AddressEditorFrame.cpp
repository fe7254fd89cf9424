/*
 * Edits one address: shows it in controls, finds its place on the server and writes the fields
 * back on request. The place and the map point change on the address object at once, in SetPlace,
 * while the plain fields stay in the controls until GetValuesFromInterface. Leaving the postal
 * code or place field, pressing Enter in the latter and the list button all lead to SetPlace,
 * directly or through the choice window. While code fills the controls, fPreparing keeps that from
 * being reported as a change. DoPrepareInterface has to run first, since the place actions do
 * nothing without an address.
 */
#include "companies/widgets/AddressEditorFrame.h"

#include "core/app/Globals.h"
#include "core/app/MainDM.h"
#include "core/dictionaries/BasicParamList.h"
#include "core/objects/FilterList.h"
#include "core/objects/GeoPoint.h"
#include "core/util/VQUtils.h"
#include "platform/dataset/DataSet.h"
#include "platform/strings/StrUtils.h"
#include "platform/strings/StringList.h"
#include "territory/model/Address.h"
#include "territory/model/TerritorialDivision.h"
#include "territory/widgets/GeoPointShowFrame.h"
#include "territory/widgets/PlacePagination.h"
#include "territory/widgets/PlaceSearchAddon.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/choice/VQChoiceForms.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/DateTimePicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int AddressLookupDataSetTag = 1;

// The widgets from these helpers have no parent at first. The frame becomes their parent when its
// layouts take them in, and from then on Qt deletes them with it.
QToolButton *NewAddressButton(const char *aName, const QString &aText, const QString &aHint)
{
    auto *button = new QToolButton;
    button->setObjectName(QLatin1String(aName));
    button->setText(aText);
    button->setToolTip(aHint);
    return button;
}

QLineEdit *NewAddressEdit(const char *aName)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(aName));
    return edit;
}

// Starts unchecked and disabled because the dates belong to a legal title, and the combo starts at
// the entry that stands for none.
TDateTimePicker *NewAddressDatePicker(const char *aName)
{
    auto *picker = new TDateTimePicker;
    picker->setObjectName(QLatin1String(aName));
    picker->SetShowCheckbox(true);
    picker->SetChecked(false);
    picker->setEnabled(false);
    return picker;
}

// A value of 0 or less means no date. The picker then shows the current time but stays unchecked,
// and GetValuesFromInterface turns an unchecked picker back into an empty date, so that time is
// not stored.
void ShowAddressDate(TDateTimePicker *aPicker, TDateTime aValue)
{
    if (aValue.Value() <= 0) {
        aPicker->SetDateTime(Now());
        aPicker->SetChecked(false);
    } else {
        aPicker->SetDateTime(aValue);
        aPicker->SetChecked(true);
    }
}

} // namespace

TframeAddress::TframeAddress(QWidget *aParent)
    : TframeBaseEditorEx(aParent), edZipCode(NewAddressEdit("edZipCode")), edPlace(NewAddressEdit("edPlace")),
      edStreet(NewAddressEdit("edStreet")), edDescription(NewAddressEdit("edDescription")),
      btnSelectPlace(NewAddressButton("btnSelectPlace", QStringLiteral("..."), QStringLiteral("Wybierz z listy"))),
      bitbtnClear(NewAddressButton("bitbtnClear", QStringLiteral("X"), QStringLiteral("Wyczyść formularz adresu"))),
      pOwnerType(new QWidget), cbOwnerType(new QComboBox), edDateFrom(NewAddressDatePicker("edDateFrom")),
      edDateTo(NewAddressDatePicker("edDateTo")),
      chkNoCityOnPrint(new QCheckBox(QStringLiteral("Pomiń miejscowość na wydruku adresu"))),
      fGeoPointFrame(new TframeGeoPointShow)
{
    setObjectName(QStringLiteral("frameAddress"));
    setMinimumSize(320, 178);
    pOwnerType->setObjectName(QStringLiteral("pOwnerType"));
    cbOwnerType->setObjectName(QStringLiteral("cbOwnerType"));
    chkNoCityOnPrint->setObjectName(QStringLiteral("chkNoCityOnPrint"));
    fGeoPointFrame->setObjectName(QStringLiteral("pnlGeoPoint"));

    auto *grid = new QGridLayout;
    auto *bold = new QLabel(QStringLiteral("Nazwa/Opis"));
    QFont font = bold->font();
    font.setBold(true);
    bold->setFont(font);
    grid->addWidget(bold, 0, 0);
    grid->addWidget(edDescription, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Kod pocztowy")), 1, 0);
    grid->addWidget(edZipCode, 1, 1);
    grid->addWidget(bitbtnClear, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Miejscowość")), 2, 0);
    grid->addWidget(edPlace, 2, 1, 1, 2);
    grid->addWidget(btnSelectPlace, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("Adres")), 3, 0);
    grid->addWidget(edStreet, 3, 1, 1, 3);
    grid->addWidget(chkNoCityOnPrint, 4, 1, 1, 3);
    auto *owner = new QGridLayout(pOwnerType);
    owner->setContentsMargins(0, 0, 0, 0);
    owner->addWidget(new QLabel(QStringLiteral("Tytuł prawny")), 0, 0);
    owner->addWidget(cbOwnerType, 0, 1, 1, 3);
    owner->addWidget(new QLabel(QStringLiteral("Od")), 1, 0);
    owner->addWidget(edDateFrom, 1, 1);
    owner->addWidget(new QLabel(QStringLiteral("Do")), 1, 2);
    owner->addWidget(edDateTo, 1, 3);
    auto *left = new QVBoxLayout;
    left->addLayout(grid);
    left->addWidget(pOwnerType);
    left->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(left, 1);
    layout->addWidget(fGeoPointFrame, 1, Qt::AlignTop);

    Errors().Add(edPlace, PlaceErrorMessage);
    fCompanyAddressOwnerType = TBasicParamList::New(bpkCompanyAddressOwnerType);
    // The titles are not read while the application is shutting down. After a failed read the list
    // is emptied, and the combo offers only the entry added next.
    if (!ApplicationTerminating() && !fCompanyAddressOwnerType->ReadFromDatabase(0))
        fCompanyAddressOwnerType->Clear();
    // This entry has to be the first: the code below takes index 0 as no legal title. With two
    // titles read, the indexes run from 0 to 2.
    cbOwnerType->addItem(NotSpecified);
    for (int ix = 0; ix < fCompanyAddressOwnerType->Count(); ++ix) {
        const TBasicParam *entry = fCompanyAddressOwnerType->GetItem(ix);
        // The combo gets a copy of each entry because the destructor frees the combo's objects,
        // while the list keeps its own.
        AddItemWithObject(cbOwnerType, entry->Name(), entry->Clone());
    }
    cbOwnerType->setCurrentIndex(0);

    edZipCode->installEventFilter(this);
    edPlace->installEventFilter(this);
    // textEdited comes only from typing, not from setText, so filling the field neither sets the
    // flag nor starts a lookup. The flag tells edZipCodeExit that there is a typed code to check.
    connect(edZipCode, &QLineEdit::textEdited, this, [this]() {
        fZipCodeChange = true;
        FireChange(edZipCode);
    });
    connect(edStreet, &QLineEdit::textEdited, this, [this]() { FireChange(edStreet); });
    connect(edDateFrom, &TDateTimePicker::CheckClicked, this, [this]() { FireChange(edDateFrom); });
    connect(edDateTo, &TDateTimePicker::CheckClicked, this, [this]() { FireChange(edDateTo); });
    // activated is sent for the user's choice only; setCurrentIndex, used when the address is
    // shown, does not send it.
    connect(cbOwnerType, &QComboBox::activated, this, [this]() { cbOwnerTypeChange(); });
    connect(btnSelectPlace, &QToolButton::clicked, this, [this]() { (void)btnSelectPlaceClick(); });
    connect(bitbtnClear, &QToolButton::clicked, this, [this]() { bitbtnClearClick(); });
    fGeoPointFrame->OnChanging = [this](QObject *) {
        if (!fPreparing)
            FireChange(fGeoPointFrame);
    };
}

// The result can still be null, so the postal code lookup and the choice window test it before
// they start.
TdmMain *TframeAddress::Module() const
{
    return dmMain() ? dmMain() : GlobaldmMain();
}

TframeAddress::~TframeAddress()
{
    // Emptying the combo tells no one: the editor that listened may be gone already.
    const QSignalBlocker quiet(cbOwnerType);
    ComboBoxFreeObjects(cbOwnerType);
}

void TframeAddress::FireChange(QObject *aSender)
{
    if (!fPreparing)
        ControlChanged(aSender);
}

bool TframeAddress::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    // Focus may also move while the controls are being filled, and that must not start a lookup.
    // The event is passed on afterwards, so the edit still finishes its own handling of it.
    if (aEvent->type() == QEvent::FocusOut && !fPreparing && !ReadOnly()) {
        if (aWatched == edZipCode)
            edZipCodeExit();
        else if (aWatched == edPlace)
            edPlaceExit();
    } else if (aEvent->type() == QEvent::KeyPress && aWatched == edPlace && !ReadOnly()) {
        const int key = static_cast<QKeyEvent *>(aEvent)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            (void)btnSelectPlaceClick();
            // The key ends here. Passed on, Enter could also press the default button of the
            // dialog around the frame.
            return true;
        }
    }
    return TframeBaseEditorEx::eventFilter(aWatched, aEvent);
}

void TframeAddress::ReadParams(const TVariantArray &AParams)
{
    // Kept whole because bitbtnClearClick prepares the frame again with the same parameters.
    fVariantParams = AParams;
    fPlaces = AParams.empty() ? nullptr : dynamic_cast<TClientDataSet *>(AParams.front().AsObject());
}

// 0 covers no address, no place object and a place not yet chosen, so callers only need to test
// for a value above 0.
int TframeAddress::AddressPlaceId() const
{
    return fAddress && fAddress->Place() ? fAddress->Place()->Id() : 0;
}

void TframeAddress::DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly)
{
    TframeBaseEditor::DoPrepareInterface(DatabaseItem, AReadOnly);
    // The old value is put back at the end instead of false, so a call made during another filling
    // does not end the outer one's protection.
    const bool wasPreparing = fPreparing;
    fPreparing = true;
    const TFillingControls filling(*this);
    fAddress = dynamic_cast<TAddress *>(DatabaseItem);
    SetDatabaseItem(DatabaseItem);
    if (fAddress && fAddress->dmMain())
        SetdmMain(fAddress->dmMain());
    SetReadOnly(AReadOnly);
    Errors().HideAllErrorFrames();
    fGeoPointFrame->PrepareInterface(fAddress ? fAddress->GeoPoint() : nullptr, AReadOnly, {Variant(true)});
    for (QWidget *control : {static_cast<QWidget *>(chkNoCityOnPrint), static_cast<QWidget *>(btnSelectPlace),
                             static_cast<QWidget *>(bitbtnClear), static_cast<QWidget *>(cbOwnerType)})
        control->setEnabled(!AReadOnly);
    for (QLineEdit *edit : {edZipCode, edPlace, edStreet, edDescription})
        SetControlReadOnly(edit, AReadOnly);
    // An address read with its owner carries its place's id only: the name is read for the edit.
    if (fAddress && fAddress->Place() && fAddress->Place()->Id() > 0 && fAddress->Place()->Name().isEmpty() &&
        Module()) {
        // Reading the place may mark the address as changed although the user has done nothing, so
        // its state is kept and put back.
        const bool changed = fAddress->Changed();
        TPlace *place = fAddress->Place();
        place->SetdmMain(Module());
        if (!place->ReadFromDatabase(place->Id()))
            place->SetName(QString());
        fAddress->SetChanged(changed);
    }
    chkNoCityOnPrint->setChecked(fAddress && fAddress->NoCityOnPrint());
    edDescription->setText(fAddress ? fAddress->Description() : QString());
    edZipCode->setText(fAddress ? fAddress->ZipCode() : QString());
    edPlace->setText(fAddress && fAddress->Place() ? fAddress->Place()->Name() : QString());
    edStreet->setText(fAddress ? fAddress->Street() : QString());
    // The index is -1 when the title is not found and 0 for the empty entry; both show entry 0 and
    // keep the dates disabled. Index 2 selects that title and enables the dates, unless the frame
    // is read-only.
    const int title = fAddress ? IndexOfDatabaseItemId(cbOwnerType, fAddress->CompanyAddressOwnerType()->Id()) : -1;
    cbOwnerType->setCurrentIndex(title > 0 ? title : 0);
    edDateFrom->setEnabled(title > 0 && !AReadOnly);
    edDateTo->setEnabled(title > 0 && !AReadOnly);
    ShowAddressDate(edDateFrom, fAddress ? fAddress->DateFrom() : TDateTime());
    ShowAddressDate(edDateTo, fAddress ? fAddress->DateTo() : TDateTime());
    fGeoPointFrame->ObjectToInterface();
    // The code now shown came from the address, not from typing, so leaving the field has nothing
    // to look up.
    fZipCodeChange = false;
    fPreparing = wasPreparing;
}

// Writes into the item passed in, which need not be the one shown. The place is not among the
// values copied, because SetPlace has already put it on the shown address.
void TframeAddress::GetValuesFromInterface(TDatabaseItem *DatabaseItem)
{
    auto *address = dynamic_cast<TAddress *>(DatabaseItem);
    if (!address)
        return;
    address->SetDescription(Trim(edDescription->text()));
    address->SetStreet(Trim(edStreet->text()));
    address->SetZipCode(Trim(edZipCode->text()));
    address->SetNoCityOnPrint(chkNoCityOnPrint->isChecked());
    address->SetDateFrom(edDateFrom->Checked() ? edDateFrom->DateTime() : TDateTime());
    address->SetDateTo(edDateTo->Checked() ? edDateTo->DateTime() : TDateTime());
    address->CompanyAddressOwnerType()->SetId(GetSelectedItemId(cbOwnerType));
    // A moved map point counts as a change of the address. A mark that is already set is left
    // alone, so an unmoved point cannot clear it.
    if (!address->Changed())
        address->SetChanged(address->GeoPoint()->Changed());
}

bool TframeAddress::Validate()
{
    // The id decides, not the text: a place name that was typed but not chosen from the list is
    // invalid.
    const bool valid = AddressPlaceId() > 0;
    Errors().SetFrameVisible(edPlace, !valid);
    return valid;
}

void TframeAddress::SetPlace(int aPlaceId)
{
    if (!fAddress || !fAddress->Place())
        return;
    // The old id and the change mark have to be taken before the read, which overwrites the place
    // and may touch the mark.
    const int previous = AddressPlaceId();
    TPlace *place = fAddress->Place();
    const bool changed = fAddress->Changed();
    place->SetdmMain(Module());
    // A failed read stops here, before the field's text and the address's map point are replaced.
    if (!place->ReadFromDatabase(aPlaceId))
        return;
    {
        const QSignalBlocker blocker(edPlace);
        edPlace->setText(place->Name());
    }
    // Choosing the place already set is no change: from 7 to 7 the earlier mark stays, from 7 to 9
    // the address becomes changed.
    fAddress->SetChanged(changed || aPlaceId != previous);
    // The address takes over the place's map point, even when the same place was chosen again; a
    // point set by hand is replaced.
    fAddress->GeoPoint()->Assign(place->GeoPoint());
    const bool wasPreparing = fPreparing;
    fPreparing = true;
    fGeoPointFrame->PrepareInterface(fAddress->GeoPoint(), ReadOnly(), {Variant(true)});
    fPreparing = wasPreparing;
    if (aPlaceId != previous)
        FireChange(edPlace);
}

void TframeAddress::edZipCodeExit()
{
    if (!fZipCodeChange || !fAddress || !Module())
        return;
    const QString zipCode = Trim(edZipCode->text());
    // Nothing to look up while the place shown is the address's own and the code is that place's.
    // A code typed over a place already set (an address copied from another tab, a seat that moved)
    // finds its place as on a new address: else the address kept a place the code does not name.
    const bool placeShown = fAddress->Place() && AddressPlaceId() > 0 && edPlace->text() == fAddress->Place()->Name();
    // Both codes go through the same formatting, so a difference in form alone does not start a
    // search.
    const bool placesOwnCode =
        placeShown && FormatPostalCode(zipCode) == FormatPostalCode(Trim(fAddress->Place()->ZipCode()));
    // Two characters are too few to search with. Returning here leaves fZipCodeChange set, so the
    // test runs again when the field is next left.
    if (zipCode.size() <= 2 || placesOwnCode)
        return;
    const TBusyCursor busy;
    TdmMain *module = Module();
    // This is an ordinary lambda called by hand at the end, not a scope guard: a return added
    // between here and that call would have to call it as well.
    const auto finally = [this, module]() {
        module->StoredProcClose(AddressLookupDataSetTag);
        fZipCodeChange = false;
    };
    if (module->StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("TT_viewPlaceSelectSearchLikeOrderBy"),
                               QStringLiteral("@search=") + edZipCode->text(), AddressLookupDataSetTag, true)) {
        TClientDataSet &rows = *module->CustomDataSet(AddressLookupDataSetTag);
        const int count = rows.RecordCount();
        // The id is taken and the rows are closed before the next step, which may call the server
        // again or wait for the user in the choice window.
        const int id = count == 1 ? rows.FieldByName(QStringLiteral("ID")).AsInteger() : 0;
        module->StoredProcClose(AddressLookupDataSetTag);
        // A single match is accepted without asking and several open the choice window. With none
        // the address keeps the place it had.
        if (count == 1)
            SetPlace(id);
        else if (count > 1)
            (void)btnSelectPlaceClick();
    }
    {
        // Runs whatever the lookup gave, so a code without a matching place is shown formatted
        // too.
        const QSignalBlocker blocker(edZipCode);
        edZipCode->setText(FormatPostalCode(edZipCode->text()));
    }
    finally();
}

void TframeAddress::edPlaceExit()
{
    if (!fAddress)
        return;
    const QString text = Trim(edPlace->text());
    const QString current = fAddress->Place() ? fAddress->Place()->Name() : QString();
    // Case and outer blanks do not count as a difference: with "Warszawa" set, "warszawa " opens
    // nothing, while "Wars" opens the list. An emptied field opens nothing either, and the address
    // keeps its place.
    if ((!text.isEmpty() && text.compare(Trim(current), Qt::CaseInsensitive) != 0) || AddressPlaceId() <= 0)
        if (!text.isEmpty())
            (void)btnSelectPlaceClick();
}

// True only when a place was chosen in the window and handed to SetPlace; a cancelled window or a
// row without an id gives false.
bool TframeAddress::btnSelectPlaceClick()
{
    if (!fAddress || ReadOnly() || !Module())
        return false;
    TChoiceBusy busy;
    TClientDataSet *dataSet = Module()->cdsStoredProcPlacesPagination;
    TfrmChoiceGrid form(this);
    form.setWindowTitle(QStringLiteral("Wybierz miejscowość"));
    TStringList fields;
    AddChoiceFields(fields, {"NAME=Nazwa", "COMMUNITY_TYPE_NAME=Typ", "COMMUNITY_NAME=Gmina", "DISTRICT_NAME=Powiat",
                             "PROVINCE_NAME=Województwo", "PostCode=Kod pocztowy", "COUNTRY_NAME=Państwo"});
    TFilterList filters;
    TPlacePagination driver;
    form.Initialize(dataSet, &fields, QStringLiteral("Miejsowości"), &filters, {}, driver, true, false, nullptr, true,
                    false);
    driver.SetdmMain(Module());
    driver.SetDataset(dataSet);
    form.resize(1000, 600);
    const QString zipCode = Trim(edZipCode->text());
    const QString placeZip = fAddress->Place() ? Trim(fAddress->Place()->ZipCode()) : QString();
    QString code, name;
    // Six characters is the length of a full code such as "00-950". When it differs from the
    // place's own code, the search takes both the code and the typed name. A code of another
    // length leads straight to the search panel below.
    if (edZipCode->text().size() == 6 && zipCode.compare(placeZip, Qt::CaseInsensitive) != 0) {
        code = edZipCode->text();
        name = edPlace->text();
    } else if (edZipCode->text().size() == 6) {
        code = edPlace->text();
    }
    if (code.isEmpty() || !form.GridWithSearch()->SearchZipCode(code, name)) {
        // The form is the panel's parent and deletes it. The panel starts with the typed name and
        // searches at once if there is one; otherwise it waits for the user.
        auto *addon = new TframePlaceSearchaddon(&form);
        addon->SetGridWithSearch(form.GridWithSearch());
        addon->PlaceOver(form.GridWithSearch());
        addon->SetSearchText(edPlace->text());
        dataSet->Close();
        if (!Trim(edPlace->text()).isEmpty())
            addon->bitbtnSearchClick();
    }
    // The busy state has to end before Execute, which waits for the user.
    busy.Done();
    const bool chosen = form.Execute() == QDialog::Accepted;
    int id = 0;
    // The id is read while the data set is still open. A cancelled window or an empty ID leaves 0,
    // which ends the method below without touching the address.
    if (chosen && !form.ValueIsNull(QStringLiteral("ID")))
        id = form.GetValue(QStringLiteral("ID")).AsInteger();
    dataSet->Close();
    if (id <= 0)
        return false;
    SetPlace(id);
    // The chosen place's own code replaces the typed one, because GetValuesFromInterface stores
    // whatever this field shows.
    if (fAddress->Place() && edZipCode->text() != fAddress->Place()->ZipCode()) {
        const QSignalBlocker blocker(edZipCode);
        edZipCode->setText(fAddress->Place()->ZipCode());
    }
    return true;
}

void TframeAddress::bitbtnClearClick()
{
    if (!fAddress)
        return;
    // The address object itself is emptied and then shown again; clearing only the controls would
    // leave the place and the map point on it.
    fAddress->Clear();
    PrepareInterface(fAddress, ReadOnly(), fVariantParams);
}

void TframeAddress::cbOwnerTypeChange()
{
    const bool none = cbOwnerType->currentIndex() <= 0;
    // Without a legal title the dates have no meaning: unchecking them makes
    // GetValuesFromInterface store empty ones.
    for (TDateTimePicker *picker : {edDateFrom, edDateTo}) {
        picker->setEnabled(!none && !ReadOnly());
        if (none)
            picker->SetChecked(false);
    }
    // The address keeps its dates until the values are written back, so choosing no title and then
    // a title again restores the check marks from it.
    if (!none && fAddress) {
        edDateFrom->SetChecked(fAddress->DateFrom().Value() > 0);
        edDateTo->SetChecked(fAddress->DateTo().Value() > 0);
    }
    FireChange(cbOwnerType);
}
