// The person editor's address area: the registered and the residence address on two pages that
// share one panel, the place found from a postal code or chosen in the place picker, and the
// street and building lists of parameter set 560.
#include "residents/widgets/editor/PersonEditorFrame.h"

#include "core/app/MainDM.h"
#include "core/objects/FilterList.h"
#include "core/lpc/LPCpersonEditorElementsRequiredParameters.h"
#include "core/rest/ServerContext.h"
#include "core/rest/ServerLog.h"
#include "core/util/UserMessages.h"
#include "core/util/VQUtils.h"
#include "platform/dataset/DataSet.h"
#include "platform/strings/StrUtils.h"
#include "platform/strings/StringList.h"
#include "residents/model/Person.h"
#include "residents/widgets/StreetCombos.h"
#include "residents/widgets/editor/EditEvents.h"
#include "territory/model/DBClassesTerritorialDivision.h"
#include "territory/model/TerritorialDivision.h"
#include "territory/model/TerritorialDivisionObjectFromJSON.h"
#include "territory/widgets/PlacePagination.h"
#include "territory/widgets/PlaceSearchAddon.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/choice/VQChoiceForms.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/CommonDM.h"
#include "ui/widgets/ControlTag.h"
#include "ui/widgets/Named.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Shows one address at a time in a panel shared by two tab pages and writes the clerk's changes
// back to the person. ShowAddresses puts the main page first and decides whether the second is
// visible; ShowAddressPage fills the panel for the current page and keeps a snapshot of it.
// StoreAddressPage later compares the panel with that snapshot and sets the fields that differ, so
// one page has to be stored before the other is shown. A newly found place goes to the person
// through TakeOverPlace, whether it came from the picker or from a postal code. ValidateAddresses
// judges the person's values, not the panel's.
constexpr int MailAddressTag = 1;
// The lengths the server keeps of a person's address fields.
constexpr int AddressLength = 100;
constexpr int ZipCodeLength = 10;
constexpr int AddressNumberLength = 30;

QToolButton *PlaceButton(const char *aName, const QString &aText, const QString &aHint)
{
    auto *button = Named(new QToolButton, aName);
    button->setText(aText);
    button->setToolTip(aHint);
    return button;
}

// The buddy may be null: the street and building labels are made before their combo boxes, and
// BuildStreetCombos gives them their buddies afterwards.
QLabel *BuddyLabel(const QString &aCaption, QWidget *aBuddy, const char *aName = nullptr)
{
    auto *label = new QLabel(aCaption);
    if (aName)
        label->setObjectName(QLatin1String(aName));
    label->setBuddy(aBuddy);
    return label;
}

// Both sides are trimmed, so a stray space around a typed name or code does not make it look like
// a different place.
bool SameTrimmed(const QString &a, const QString &b)
{
    return SameText(Trim(a), Trim(b));
}

// Asked afresh: the program's place list keeps a place read once for the rest of the run. A
// request that fails is no answer; the save then meets the server's failure itself.
bool PlaceStillExists(int aPlaceId)
{
    // Goes straight to the server with a client of the current user instead of asking the person's
    // own TPlace, which may hold what was read when the page was shown.
    const auto client = CurrentUserClient<TTerritorialDivisionObjectFromJSON>();
    const std::unique_ptr<TPlace> place = client->GetPlace(aPlaceId);
    // A failed request counts as "exists", so a lost connection does not mark the place as faulty.
    // Only a successful answer carrying another id than the one asked for means the place is gone.
    return !client->LastOutcome().Succeeded() || place->Id() == aPlaceId;
}

} // namespace

// ---- construction ----

void TframePersonEditor::BuildAddressPanel()
{
    // The panel starts on the registered address's page, but its parent is not fixed:
    // ShowAddresses and ShowAddressPage add it to the layout of the page on view, and Qt then
    // takes it out of the old one.
    pAddress = Named(new QWidget(pcPlace), "pAddress");
    edDriverZipCode = Named(new QLineEdit, "edDriverZipCode");
    edDriverPlace = Named(new QLineEdit, "edDriverPlace");
    edDriverAddress = Named(new QLineEdit, "edDriverAddress");
    edDriverAddress->setMaxLength(AddressLength);
    edDriverZipCode->setMaxLength(ZipCodeLength);
    BitBtnPlace = PlaceButton("BitBtnPlace", QStringLiteral("..."), QStringLiteral("Wybierz miejscowość"));
    BitBtnPlaceClear = PlaceButton("BitBtnPlaceClear", QStringLiteral("X"), QStringLiteral("Wyczyść miejscowość"));
    BitBtn3 = PlaceButton("BitBtn3", QStringLiteral("?"), QStringLiteral("Podgląd miejscowości"));

    // The street and building lists come in later, by BuildStreetCombos.
    panAddressEx = Named(new QWidget(pAddress), "panAddressEx");
    edAddrNr = Named(new QLineEdit, "edAddrNr");
    edAddrNr->setMaximumWidth(80);
    edAddrNr->setMaxLength(AddressNumberLength);
    lbAddrBuilding = BuddyLabel(QStringLiteral("Numer budynku"), nullptr, "lbAddrBuilding");
    lbAddrNr = BuddyLabel(QStringLiteral("Numer domu/mieszkania"), edAddrNr, "lbAddrNr");
    auto *streets = new QHBoxLayout(panAddressEx);
    streets->setContentsMargins(0, 0, 0, 0);
    streets->addWidget(BuddyLabel(QStringLiteral("Ulica"), nullptr));
    streets->addWidget(lbAddrBuilding);
    // Without the building list the house number moves into its place, 5 pixels after its label.
    streets->addWidget(lbAddrNr);
    streets->addSpacing(5);
    streets->addWidget(edAddrNr);
    // Hidden until ShowAddressPage finds out whether the street dictionary is in use.
    panAddressEx->hide();

    auto *grid = new QGridLayout(pAddress);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->addWidget(BuddyLabel(QStringLiteral("Kod pocztowy"), edDriverZipCode), 0, 0);
    grid->addWidget(edDriverZipCode, 0, 1);
    grid->addWidget(BuddyLabel(QStringLiteral("Miejscowość"), edDriverPlace), 0, 2);
    auto *place = new QHBoxLayout;
    place->setSpacing(2);
    place->addWidget(edDriverPlace, 1);
    place->addWidget(BitBtnPlace);
    place->addWidget(BitBtnPlaceClear);
    place->addWidget(BitBtn3);
    grid->addLayout(place, 0, 3);
    grid->addWidget(BuddyLabel(QStringLiteral("Adres"), edDriverAddress), 1, 0);
    grid->addWidget(edDriverAddress, 1, 1, 1, 3);
    grid->addWidget(panAddressEx, 2, 0, 1, 4);
    grid->setColumnStretch(3, 1);

    connect(BitBtnPlace, &QToolButton::clicked, this, &TframePersonEditor::actDriverPlaceSelectExecute);
    connect(BitBtnPlaceClear, &QToolButton::clicked, this, &TframePersonEditor::actDriverPlaceRemoveExecute);
    connect(BitBtn3, &QToolButton::clicked, this, &TframePersonEditor::actDriverPlacePropsExecute);
    // Marks the code as changed for edDriverZipCodeExit. Code that fills this edit itself blocks
    // its signals first, otherwise showing a person would count as typing and start a place search
    // on leaving the edit.
    connect(edDriverZipCode, &QLineEdit::textChanged, this, [this] { fZipCodeChange = true; });
    new TFocusOut(edDriverZipCode, [this] { edDriverZipCodeExit(); });
    new TFocusOut(edDriverPlace, [this] { edDriverPlaceExit(); });
    // Enter opens the picker even when the name still matches the current place, while leaving the
    // edit opens it only for a name that differs.
    new TEnterKey(edDriverPlace, [this] { actDriverPlaceSelectExecute(); });
}

// Has to run after BuildAddressPanel, whose row layout it extends, and before ShowAddressPage is
// called with a person, since that method touches the building list whether or not the dictionary
// is used.
void TframePersonEditor::BuildStreetCombos()
{
    // Made in their place: a combo box given another font afterwards builds its drop-down list at
    // once, while one made with its font builds it when first dropped down.
    cbxAddrStreet = Named(new QComboBox(panAddressEx), "cbxAddrStreet");
    cbxAddrStreet->setMinimumWidth(160);
    cbxAddrBuilding = Named(new QComboBox(panAddressEx), "cbxAddrBuilding");
    auto *streets = static_cast<QHBoxLayout *>(panAddressEx->layout());
    // Item 0 is the street label, which has no member of its own and is reached by its position.
    // Placing another widget before it in BuildAddressPanel would make this cast wrong.
    static_cast<QLabel *>(streets->itemAt(0)->widget())->setBuddy(cbxAddrStreet);
    streets->insertWidget(1, cbxAddrStreet, 1);
    lbAddrBuilding->setBuddy(cbxAddrBuilding);
    // The position is looked up because the street list has just shifted the row: the label moved
    // from 1 to 2, so the building list goes to 3 and the house number's label follows at 4.
    streets->insertWidget(streets->indexOf(lbAddrBuilding) + 1, cbxAddrBuilding);
    // The activated signal comes from the user's choice only, so filling the list or setting its
    // index in code does not run cbxAddrStreetChange.
    connect(cbxAddrStreet, &QComboBox::activated, this, &TframePersonEditor::cbxAddrStreetChange);
}

// ---- showing ----

bool TframePersonEditor::StreetDictionary() const
{
    // Without editor parameters the answer is no, and the address is then plain text.
    return editorParams && editorParams->UseStreetDictionary();
}

// The building list depends on the street list: with the street dictionary off, the building
// setting has no effect.
bool TframePersonEditor::BuildingDictionary() const
{
    return StreetDictionary() && editorParams->UseStreetBuildingDictionary();
}

bool TframePersonEditor::MailPageActive() const
{
    // The page's tag is compared, not its tab index, because ShowAddresses may put either page
    // first.
    return ControlTag(pcAddress->currentWidget()) == MailAddressTag;
}

// Null without a person, so callers test the result before using it. The object can be present and
// still hold no place; its Id() tells whether one was read.
TPlace *TframePersonEditor::ActivePlace() const
{
    if (!FPerson)
        return nullptr;
    return MailPageActive() ? FPerson->MailPlace() : FPerson->Place();
}

// The id the person holds, which can be above 0 while ActivePlace() has no place read for it, for
// example after a failed read. The two are therefore checked separately.
int TframePersonEditor::ActivePlaceId() const
{
    if (!FPerson)
        return 0;
    return MailPageActive() ? FPerson->MailPlace_ID() : FPerson->Place_ID();
}

// The main address on the first page (the registered one when fMainAddress, else the residence
// one); the second page only when the person has a second address.
void TframePersonEditor::ShowAddresses()
{
    const QSignalBlocker blockCheck(cbAddress);
    // Moving, hiding and selecting tabs would otherwise emit page changes, and pcAddressChange
    // would store a half-filled panel into the person.
    const QSignalBlocker blockPages(pcAddress);
    cbAddress->setText(fMainAddress ? QStringLiteral("adres zamieszkania inny niż zameldowania")
                                    : QStringLiteral("adres zameldowania inny niż zamieszkania"));
    QWidget *main = fMainAddress ? pcPlace : pcPost;
    QWidget *second = fMainAddress ? pcPost : pcPlace;
    // Moves the main page to index 0, which leaves the other at index 1. cbAddressClick relies on
    // that order.
    if (pcAddress->indexOf(main) != 0)
        pcAddress->tabBar()->moveTab(pcAddress->indexOf(main), 0);
    const TPerson &person = *FPerson;
    {
        const QSignalBlocker zipCode(edDriverZipCode);
        edDriverZipCode->setText(fMainAddress ? person.ZipCode() : person.MailZipCode());
        edDriverAddress->setText(fMainAddress ? person.Address() : person.MailAddress());
    }
    // One filled field is enough: with the registered address as the main one, a person who has
    // just a residence postal code gets the second page and a ticked box. The place id counts from
    // 1, so 0 means no place.
    const bool secondAddress =
        fMainAddress ? person.MailPlace_ID() >= 1 || !person.MailAddress().isEmpty() || !person.MailZipCode().isEmpty()
                     : person.Place_ID() >= 1 || !person.Address().isEmpty() || !person.ZipCode().isEmpty();
    pcAddress->setTabVisible(pcAddress->indexOf(second), secondAddress);
    cbAddress->setChecked(secondAddress);
    // The first page is made visible explicitly, because it may have been the hidden second page
    // for the person shown before.
    pcAddress->setTabVisible(0, true);
    pcAddress->setCurrentIndex(0);
    main->layout()->addWidget(pAddress);
    fShownAddressPage = main;
}

void TframePersonEditor::ShowAddressPage()
{
    if (!FPerson)
        return;
    // Visibility is set on each showing, as it follows the editor parameters and not the person.
    panAddressEx->setVisible(StreetDictionary());
    lbAddrBuilding->setVisible(BuildingDictionary());
    cbxAddrBuilding->setVisible(BuildingDictionary());

    QWidget *page = pcAddress->currentWidget();
    page->layout()->addWidget(pAddress);
    fShownAddressPage = page;
    const bool mail = MailPageActive();
    {
        // Blocked so that the loaded code does not set fZipCodeChange.
        const QSignalBlocker zipCode(edDriverZipCode);
        edDriverAddress->setText(mail ? FPerson->MailAddress() : FPerson->Address());
        edDriverZipCode->setText(mail ? FPerson->MailZipCode() : FPerson->ZipCode());
    }
    QString placeName;
    if (TPlace *place = ActivePlace()) {
        const int id = ActivePlaceId();
        // A place that cannot be read must not stop the person from being shown: the error is
        // logged and the place edit stays empty, while the id remains in the person for
        // validation.
        try {
            place->SetdmMain(dmMain());
            if (id > 0 && place->ReadFromDatabase(id))
                placeName = place->Name();
            else
                place->Clear();
        } catch (const std::exception &e) {
            qCWarning(lcServerAccess).noquote() << "place" << id << "unreadable:" << e.what();
        }
    }
    edDriverPlace->setText(placeName);
    EnablePlaceButtons();
    LoadStreetCombos(mail);
    // Taken last, after the place name and the street lists are filled. Taken earlier, the values
    // loaded afterwards would differ from it and be stored as if the clerk had entered them.
    fShownAddress = PanelAddress();

    const TEditorColourScheme &colours = EditorColourScheme();
    const bool first = pcAddress->currentIndex() == 0;
    // The required colours go to the first page only, and only when the address is required and
    // the editor is not read-only. The second page and a read-only editor get the ordinary pair
    // for their state.
    const TColourPair &pair = !first || ReadOnly()                      ? colours.Pair(ReadOnly())
                              : editorParams && editorParams->Address() ? colours.Required
                                                                        : colours.Pair(false);
    for (QWidget *edit : {edDriverAddress, edDriverZipCode, edDriverPlace})
        SetControlColours(edit, pair);
}

void TframePersonEditor::EnablePlaceButtons()
{
    const TPlace *place = ActivePlace();
    // Looks at the place actually read, not at the person's place id, so an id without a readable
    // place leaves both buttons disabled.
    const bool placed = place && place->Id() > 0 && NotReadOnly();
    // Tests isHidden, which is true only for a button hidden itself. Testing isVisible would also
    // fail while the tab around it is not on screen, and the button would stay disabled.
    BitBtnPlaceClear->setEnabled(placed && !BitBtnPlaceClear->isHidden());
    BitBtn3->setEnabled(placed && !BitBtn3->isHidden());
}

// ---- storing ----

TframePersonEditor::TShownAddress TframePersonEditor::PanelAddress() const
{
    // The street fields keep their defaults when the dictionary is off, and the building is 0
    // without the building dictionary. Snapshot and current values are both made here, so unused
    // lists never show up as a difference.
    TShownAddress shown;
    shown.ZipCode = edDriverZipCode->text();
    shown.Address = edDriverAddress->text();
    shown.PlaceName = edDriverPlace->text();
    if (StreetDictionary()) {
        shown.Number = edAddrNr->text();
        shown.Street = StreetEntryAt(*cbxAddrStreet, cbxAddrStreet->currentIndex()).ID;
        shown.Building = BuildingDictionary() ? StreetEntryAt(*cbxAddrBuilding, cbxAddrBuilding->currentIndex()).ID : 0;
    }
    return shown;
}

// Builds the address text from the lists. Street "Polna" with number 5 and no building gives
// "Polna 5"; with building 12 it gives "Polna 12/5", and with building 12 and no number "Polna
// 12".
QString TframePersonEditor::StreetAddress() const
{
    const QString number = Trim(edAddrNr->text());
    QString address = cbxAddrStreet->currentText();
    // Index 0 or below counts as no building chosen, so the number then follows the street
    // directly, after a space.
    if (!BuildingDictionary() || cbxAddrBuilding->currentIndex() <= 0) {
        if (!number.isEmpty())
            address += u' ' + number;
    } else {
        address += u' ' + cbxAddrBuilding->currentText();
        if (!number.isEmpty())
            address += u'/' + number;
    }
    return address;
}

void TframePersonEditor::StoreAddressPage()
{
    // Stores the page the panel was filled for, which during a page change is not the current one.
    StoreAddressPage(fShownAddressPage);
}

void TframePersonEditor::StoreAddressPage(QWidget *aPage)
{
    // What the panel showed belongs to the page it was shown on.
    if (!FPerson || !aPage || aPage != fShownAddressPage)
        return;
    // The page's own tag decides which address is set. MailPageActive() would be wrong here,
    // because when pcAddressChange calls this the tab widget has already moved on.
    const bool mail = ControlTag(aPage) == MailAddressTag;
    const TShownAddress now = PanelAddress();
    const TShownAddress &shown = fShownAddress;
    // Only a changed field is set, so looking at a person without editing does not touch these
    // values.
    if (now.ZipCode != shown.ZipCode)
        mail ? FPerson->SetMailZipCode(now.ZipCode) : FPerson->SetZipCode(now.ZipCode);
    QString address = now.Address;
    bool addressChanged = now.Address != shown.Address;
    if (StreetDictionary()) {
        if (now.Street != shown.Street)
            mail ? FPerson->SetMailDriverStreet_ID(now.Street) : FPerson->SetDriverStreet_ID(now.Street);
        if (now.Building != shown.Building)
            mail ? FPerson->SetMailDriverStreetBuilding_ID(now.Building)
                 : FPerson->SetDriverStreetBuilding_ID(now.Building);
        if (now.Number != shown.Number)
            mail ? FPerson->SetMailAddressNumber(Trim(now.Number)) : FPerson->SetAddressNumber(Trim(now.Number));
        // Only a street picked here makes the address; without one the text stays as typed or
        // read, which is all an address entered before the dictionary has.
        const bool picked = now.Street != shown.Street || now.Building != shown.Building || now.Number != shown.Number;
        // After a new place is taken over, the street goes back to 0 and differs from the
        // snapshot, yet nothing is selected. The index test then keeps the address text as it is
        // instead of composing one from an empty street.
        if (picked && cbxAddrStreet->currentIndex() > 0) {
            address = StreetAddress();
            addressChanged = true;
            // The edit follows the composed text but cuts it at its maximum length, while the
            // person gets the whole of it below. ValidateAddresses is what catches a composed
            // address that is too long.
            edDriverAddress->setText(address);
        }
    }
    if (addressChanged)
        mail ? FPerson->SetMailAddress(address) : FPerson->SetAddress(address);
}

void TframePersonEditor::ValidateAddresses(bool &aResult)
{
    if (!FPerson)
        return;
    // Checks the visible pages in tab order and stops at the first fault, so at most one mark is
    // set per call. It reads the person, so edits have to be stored before it is called. A result
    // already false is left alone.
    for (int index = 0; index < pcAddress->count(); ++index) {
        if (!pcAddress->isTabVisible(index))
            continue;
        QWidget *page = pcAddress->widget(index);
        const bool mail = ControlTag(page) == MailAddressTag;
        const QString address = mail ? FPerson->MailAddress() : FPerson->Address();
        const int placeId = mail ? FPerson->MailPlace_ID() : FPerson->Place_ID();
        QWidget *control = nullptr;
        QString text;
        // 100 characters pass, 101 do not. The length is tested first, so an overlong address
        // costs no server request.
        if (address.size() > AddressLength) {
            control = edDriverAddress;
            text = QStringLiteral("Adres|Adres może mieć najwyżej %1 znaków (ma %2).|0")
                       .arg(AddressLength)
                       .arg(address.size());
        } else if (placeId > 0 && !PlaceStillExists(placeId)) {
            control = edDriverPlace;
            text = QStringLiteral("Miejscowość|Tej miejscowości nie ma już w słowniku. Wybierz miejscowość.|0");
        }
        if (!control)
            continue;
        // The panel's edits are both pages': the mark goes on the page at fault, shown.
        pcAddress->setCurrentWidget(page);
        // Marked after the page switch, because switching stores the old page and refills the same
        // edits for the new one.
        MarkControl(control, text);
        aResult = false;
        return;
    }
}

// ---- streets and buildings ----

void TframePersonEditor::LoadStreetCombos(bool aMailAddress)
{
    if (!StreetDictionary() || !FPerson)
        return;
    // The calls get the person and not a place id, so the place and street have to be set in the
    // person before the lists are filled.
    GetPlaceStreets(*FPerson, aMailAddress, *cbxAddrStreet, dmMain());
    if (BuildingDictionary())
        GetPlaceStreetBuilding(*FPerson, aMailAddress, *cbxAddrBuilding, dmMain());
    edAddrNr->setText(aMailAddress ? FPerson->MailAddressNumber() : FPerson->AddressNumber());
    const int placeId = aMailAddress ? FPerson->MailPlace_ID() : FPerson->Place_ID();
    cbxAddrStreet->setEnabled(placeId > 0 && (!aMailAddress || NotReadOnly()));
    cbxAddrBuilding->setEnabled(NotReadOnly() && cbxAddrStreet->currentIndex() > 0);
}

void TframePersonEditor::cbxAddrStreetChange()
{
    if (!FPerson)
        return;
    // The street is written to the person at once and not left to StoreAddressPage, since the
    // building list below is filled from the person.
    const int street = StreetEntryAt(*cbxAddrStreet, cbxAddrStreet->currentIndex()).ID;
    const bool mail = MailPageActive();
    if (mail)
        FPerson->SetMailDriverStreet_ID(street);
    else
        FPerson->SetDriverStreet_ID(street);
    if (BuildingDictionary())
        GetPlaceStreetBuilding(*FPerson, mail, *cbxAddrBuilding, dmMain());
    cbxAddrBuilding->setEnabled(cbxAddrStreet->isEnabled() && cbxAddrStreet->currentIndex() > 0);
}

// ---- the pages and the second address ----

void TframePersonEditor::cbAddressClick()
{
    // Stored before the tabs change, while the panel still belongs to the page it was filled for.
    StoreAddressPage();
    QWidget *second = pcAddress->widget(1);
    // Hiding or selecting a tab would emit a page change as well. With the signal blocked, the
    // panel is refilled once, by the call below. Unticking the box only hides the second page; the
    // person's values for it are not cleared here.
    const QSignalBlocker blockPages(pcAddress);
    pcAddress->setTabVisible(1, cbAddress->isChecked());
    pcAddress->setCurrentWidget(cbAddress->isChecked() ? second : pcAddress->widget(0));
    ShowAddressPage();
}

void TframePersonEditor::pcAddressChange(int)
{
    // The panel still shows the page being left: that page keeps what it shows.
    StoreAddressPage(fShownAddressPage);
    ShowAddressPage();
}

// ---- places ----

void TframePersonEditor::TakeOverPlace(int aPlaceId, bool aKeepZipCode)
{
    // Does nothing when the place is already the active one, so choosing it again keeps the
    // street, building and house number.
    TPlace *place = ActivePlace();
    if (!place || aPlaceId == ActivePlaceId())
        return;
    // The street, building and house number belong to the old place and are dropped with it. This
    // happens before LoadStreetCombos, which would otherwise fill the lists with the old street
    // still set.
    const bool mail = MailPageActive();
    if (mail) {
        FPerson->SetMailPlace_ID(aPlaceId);
        FPerson->SetMailDriverStreet_ID(0);
        FPerson->SetMailDriverStreetBuilding_ID(0);
        FPerson->SetMailAddressNumber(QString());
    } else {
        FPerson->SetPlace_ID(aPlaceId);
        FPerson->SetDriverStreet_ID(0);
        FPerson->SetDriverStreetBuilding_ID(0);
        FPerson->SetAddressNumber(QString());
    }
    place->SetdmMain(dmMain());
    // A place that cannot be read is cleared, so the edits below do not show the previous place
    // under the new id.
    if (!place->ReadFromDatabase(aPlaceId))
        place->Clear();
    edDriverPlace->setText(place->Name());
    // A code the clerk typed stays; a place from the picker brings its own. The code goes to the
    // edit only, and StoreAddressPage later sees that it differs from the snapshot and gives it to
    // the person.
    if (!aKeepZipCode) {
        const QSignalBlocker zipCode(edDriverZipCode);
        edDriverZipCode->setText(place->ZipCode());
    }
    LoadStreetCombos(mail);
}

void TframePersonEditor::actDriverPlaceSelectExecute()
{
    if (!FPerson || ReadOnly() || !dmMain())
        return;
    // Runs on every way out from here, also after a cancelled choice. Declared before the form, it
    // runs once the form has been destroyed.
    const auto finally = qScopeGuard([this] {
        EnablePlaceButtons();
        SnapshotEnabled();
    });
    TChoiceBusy busy;
    TClientDataSet *dataSet = dmMain()->cdsStoredProcPlacesPagination;
    FPlaceDataSet = dataSet;
    TfrmChoiceGrid form(this);
    form.setWindowTitle(QStringLiteral("Wybierz miejscowość"));
    TStringList fields;
    AddChoiceFields(fields, {"NAME=Nazwa", "COMMUNITY_TYPE_NAME=Typ", "COMMUNITY_NAME=Gmina", "DISTRICT_NAME=Powiat",
                             "PROVINCE_NAME=Województwo", "PostCode=Kod pocztowy", "COUNTRY_NAME=Państwo"});
    TFilterList filters;
    TPlacePagination driver;
    form.Initialize(dataSet, &fields, QStringLiteral("Miejsowości"), &filters, {}, driver, true, false, nullptr, true,
                    false);
    driver.SetdmMain(dmMain());
    driver.SetDataset(dataSet);
    form.resize(1000, 600);

    const QString zipCode = Trim(edDriverZipCode->text());
    const TPlace *current = ActivePlace();
    // A code is searched for only when it has at least two characters and is not the current
    // place's own. With "30-001" typed over a place whose code is "00-950" the search goes by
    // code, with the name as second term; with "00-950" left alone it goes by name.
    const bool byZipCode = zipCode.size() >= 2 && !(current && SameTrimmed(zipCode, current->ZipCode()));
    TframePlaceSearchaddon *addon = nullptr;
    // When this search does not take place, the search panel is laid over the grid instead, filled
    // with the typed name, and started at once if there is one. Without a name the clerk starts
    // the search.
    if (form.GridWithSearch()->SearchZipCode(byZipCode ? edDriverZipCode->text() : edDriverPlace->text(),
                                             byZipCode ? edDriverPlace->text() : QString())) {
        if (!Trim(edDriverPlace->text()).isEmpty() && zipCode.size() == 6)
            form.GridWithSearch()->ShowTotalRecordCount(dataSet->Active() ? dataSet->RecordCount() : 0);
    } else {
        addon = new TframePlaceSearchaddon(&form);
        addon->SetGridWithSearch(form.GridWithSearch());
        addon->PlaceOver(form.GridWithSearch());
        addon->SetSearchText(edDriverPlace->text());
        dataSet->Close();
        if (!Trim(edDriverPlace->text()).isEmpty())
            addon->bitbtnSearchClick();
    }
    // The busy state ends before the form is shown, as the form then waits for the clerk.
    busy.Done();
    const bool chosen = form.Execute() == QDialog::Accepted;
    int id = 0;
    if (chosen && !form.ValueIsNull(QStringLiteral("ID")))
        id = form.GetValue(QStringLiteral("ID")).AsInteger();
    // The data set belongs to the data module and is shared, so it is closed after the id has been
    // read and on a cancelled choice too.
    dataSet->Close();
    if (id > 0)
        TakeOverPlace(id, false);
}

void TframePersonEditor::edDriverPlaceExit()
{
    if (!FPerson || ReadOnly())
        return;
    const QString text = Trim(edDriverPlace->text());
    TPlace *place = ActivePlace();
    if (!text.isEmpty()) {
        // A name that matches the place read is left alone. The picker opens when there is no
        // place yet or the typed name differs from it.
        if (ActivePlaceId() < 1 || !place || !SameTrimmed(text, place->Name()))
            actDriverPlaceSelectExecute();
        return;
    }
    // An edit that showed no place (none read for the id) was not emptied by the clerk: the id
    // stays for validation to judge.
    if (!place || place->Id() <= 0)
        return;
    const bool mail = MailPageActive();
    if (mail)
        FPerson->SetMailPlace_ID(0);
    else
        FPerson->SetPlace_ID(0);
    if (place)
        place->Clear();
    // With the place id now 0, this refills the lists and disables the street list.
    LoadStreetCombos(mail);
    EnablePlaceButtons();
}

void TframePersonEditor::edDriverZipCodeExit()
{
    // Without a change since the last check there is no search, so moving through the edits does
    // not ask the server each time.
    if (!fZipCodeChange || !FPerson || ReadOnly() || !dmMain())
        return;
    const QString zipCode = Trim(edDriverZipCode->text());
    // One character is too short to search by. The change flag stays set, so the next exit looks
    // again.
    if (zipCode.size() < 2)
        return;
    // Keeps the formatted code set at the end from counting as typing and starting another search
    // on the next exit.
    const QSignalBlocker typing(edDriverZipCode);
    const auto finally = qScopeGuard([this] {
        fZipCodeChange = false;
        EnablePlaceButtons();
        SnapshotEnabled();
    });
    // Three outcomes: exactly one match gives its id, such as 42, which is taken over; no match or
    // several give -1 and open the picker; a single match that could not be read leaves 0, and the
    // code is only formatted.
    int placeId = 0;
    {
        // Limited to this block, so the busy cursor is gone before the picker may open.
        const TBusyCursor busy;
        if (TDBPlaceActions::PlaceCount(dmMain(), zipCode, QString()) == 1) {
            if (dmMain()->StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("TT_viewPlaceSelectSearchLikeOrderBy"),
                                         QStringLiteral("@search=") + edDriverZipCode->text(), 1, true)) {
                const TClientDataSet *places = dmMain()->CustomDataSet(1);
                if (!places->IsEmpty())
                    placeId = places->FieldByName(QStringLiteral("ID")).AsInteger();
                dmMain()->StoredProcClose(1);
            }
        } else {
            placeId = -1;
        }
    }
    // The typed code is kept here, while a choice made in the picker replaces it with the chosen
    // place's code.
    if (placeId > 0)
        TakeOverPlace(placeId, true);
    else if (placeId < 0)
        actDriverPlaceSelectExecute();
    edDriverZipCode->setText(FormatPostalCode(edDriverZipCode->text()));
}

void TframePersonEditor::actDriverPlaceRemoveExecute()
{
    if (!FPerson || ReadOnly())
        return;
    // Asked before anything is changed, so a refusal leaves the person and the edits as they were.
    if (!UserMessages().ShowQuestion(QStringLiteral("Czy na pewno chcesz usunąć przypisanie miejscowości do osoby?")))
        return;
    for (TPlace *place : {FPerson->Place(), FPerson->MailPlace()})
        if (place)
            place->Clear();
    if (MailPageActive())
        FPerson->SetMailPlace_ID(0);
    else
        FPerson->SetPlace_ID(0);
    edDriverPlace->clear();
    BitBtnPlaceClear->setEnabled(false);
    BitBtn3->setEnabled(false);
    SnapshotEnabled();
}

void TframePersonEditor::actDriverPlacePropsExecute()
{
    // Needs a place that was read: with no place, or with an id of 0, the click does nothing.
    if (TPlace *place = ActivePlace(); place && place->Id() > 0)
        place->UserShowProperty({false}, -1, -1);
}
