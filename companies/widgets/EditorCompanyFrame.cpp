/*
 * Builds the company editor's widgets and wires them together, so that the other methods only have
 * to fill, check and read them. The constructor creates most controls in its member list, lets the
 * Build methods place them in panels and tab pages, then connects signals and callbacks, registers
 * the error texts and loads the dictionaries last. User edits reported through those callbacks end
 * in ControlChanged, while address events go to the address tab methods. The type and status
 * combos own copies of the dictionary entries, which the destructor frees.
 */
#include "companies/widgets/EditorCompanyFrame.h"

#include "companies/widgets/AddressEditorFrame.h"
#include "companies/widgets/CompanyCooperationFrame.h"
#include "core/app/Globals.h"
#include "core/app/MainDM.h"
#include "core/dictionaries/BasicParamList.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/widgets/ControlTag.h"
#include "ui/widgets/DateTimePicker.h"
#include "ui/widgets/PageControlCloseButton.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The page comes back without a layout, and the caller gives it one or leaves it bare. Tabs appear
// in the order of the calls, so moving a call moves the tab.
QWidget *NewCompanyPage(QTabWidget *aPages, const char *aName, const QString &aCaption)
{
    auto *page = new QWidget;
    page->setObjectName(QLatin1String(aName));
    aPages->addTab(page, aCaption);
    return page;
}

TDateTimePicker *NewCompanyDatePicker(const char *aName)
{
    auto *picker = new TDateTimePicker;
    picker->setObjectName(QLatin1String(aName));
    picker->SetShowCheckbox(true);
    return picker;
}

QToolButton *NewCompanyButton(const char *aName, const QString &aText, const QString &aHint = {})
{
    auto *button = new QToolButton;
    button->setObjectName(QLatin1String(aName));
    button->setText(aText);
    button->setToolTip(aHint);
    return button;
}

// Hands back the same pointer with its concrete type, which lets a control be created and named in
// one expression of the member list.
template <class T> T *NamedCompanyControl(T *aControl, const char *aName)
{
    aControl->setObjectName(QLatin1String(aName));
    return aControl;
}

} // namespace

// The controls start without a parent and get one when a layout or tab widget takes them in the
// body. NewEdit is called here while members are still being initialized, so it must not read any
// of them.
TframeEditorCompany::TframeEditorCompany(QWidget *aParent)
    : TframeBaseEditorEx(aParent), pCompany(new QWidget), edCompanyGov(NewEdit("edCompanyGov", 1000)),
      BitBtnCompanyGov(NewCompanyButton("BitBtnCompanyGov", QStringLiteral("..."))), edName(new QPlainTextEdit),
      cbxStatus(NamedCompanyControl(new QComboBox, "cbxStatus")), edShortName(NewEdit("edShortName", NameMaxLength)),
      lbKod(NamedCompanyControl(new QLabel(QStringLiteral("Kod firmy")), "lbKod")),
      edDocumentNumber(NewEdit("edDocumentNumber", 20)), edNIP(NewEdit("edNIP", 50)), edREGON(NewEdit("edREGON", 50)),
      edKRS(NewEdit("edKRS", 50)),
      lbSKPType(NamedCompanyControl(new QLabel(QStringLiteral("Rodzaj stacji")), "lbSKPType")),
      cbSKPType(NamedCompanyControl(new QComboBox, "cbSKPType")),
      edNotices(NamedCompanyControl(new QPlainTextEdit, "edNotices")), edCompanyPESEL(NewEdit("edCompanyPESEL", 11)),
      lNumber(NamedCompanyControl(new QLabel(QStringLiteral("Numer firmy")), "lNumber")),
      edNumber(NamedCompanyControl(new QSpinBox, "edNumber")),
      Label19(NamedCompanyControl(new QLabel(QStringLiteral("Nazwa skrócona")), "Label19")),
      Label21(NamedCompanyControl(new QLabel(QStringLiteral("Uwagi")), "Label21")),
      p2(NamedCompanyControl(new QWidget, "p2")), edDocNumberStartDate(NewCompanyDatePicker("edDocNumberStartDate")),
      edDocNumberEndDate(NewCompanyDatePicker("edDocNumberEndDate")),
      edSuspendedDateFrom(NewCompanyDatePicker("edSuspendedDateFrom")),
      edSuspendedDateTo(NewCompanyDatePicker("edSuspendedDateTo")), pc(NamedCompanyControl(new QTabWidget, "pc")),
      tsAddress(nullptr), AddressTabControl(NamedCompanyControl(new TClosableTabWidget, "AddressTabControl")),
      AddTabs(NewCompanyButton("AddTabs", QStringLiteral("Dodaj"), QStringLiteral("Dodaj adres"))),
      cbxAddressType(NamedCompanyControl(new QComboBox, "cbxAddressType")),
      btAddressType(NewCompanyButton("btAddressType", QStringLiteral("Zarządzaj"))), frameAddress(new TframeAddress),
      tsKontakt(nullptr), edPhone1(NewEdit("edPhone1", 20)), edPhone2(NewEdit("edPhone2", 20)),
      edFax(NewEdit("edFax", 20)), edEMail(NewEdit("edEMail", 100)), edWWW(NewEdit("edWWW", 200)), tsBank(nullptr),
      edBank(NewEdit("edBank", 150)), edAccount(NewEdit("edAccount", 50)), edReceiver(NewEdit("edReceiver", 100)),
      edCKMName(NewEdit("edCKMName", 12)), tsCategories(nullptr)
{
    setObjectName(QStringLiteral("frameEditorCompany"));
    pCompany->setObjectName(QStringLiteral("pCompany"));
    edName->setObjectName(QStringLiteral("edName"));
    // Tab moves to the next field instead of putting a tab character into the name.
    edName->setTabChangesFocus(true);
    edName->setFixedHeight(48);
    // QPlainTextEdit has no length limit of its own, unlike the line edits. The limit equals that
    // of edShortName, which matters because an empty short name is written as the name.
    LimitPlainTextLength(edName, NameMaxLength);
    edNotices->setTabChangesFocus(true);
    edNotices->setFixedHeight(40);
    edNumber->setRange(0, 9999);
    // Qt shows the special text at the range's minimum, so number 0 appears blank and 1 to 9999
    // appear as digits. The text is a space because an empty one would switch the feature off and
    // show 0.
    edNumber->setSpecialValueText(QStringLiteral(" "));
    edNumber->setToolTip(QStringLiteral("numer firmy: liczba, maksymalnie 4 cyfry, do oznaczania firmy i do obsługi "
                                        "urządzeń sprzedaży biletów"));
    edDocumentNumber->setToolTip(
        QStringLiteral("kod firmy: 20 znakowy kod, np. numer akt firmy, kod drukowany na rozkładach jazdy"));
    // Read-only stops typing, but code can still set the text; the user picks an office with the
    // "..." button beside it.
    edCompanyGov->setReadOnly(true);
    SetControlTag(edCompanyGov, 1);
    SetControlTag(edName, RequiredControlTag);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    auto *office = new QHBoxLayout(pCompany);
    office->setContentsMargins(0, 0, 0, 0);
    office->addWidget(new QLabel(QStringLiteral("Urząd prowadzący rejestr")));
    office->addWidget(edCompanyGov, 1);
    office->addWidget(BitBtnCompanyGov);
    layout->addWidget(pCompany);
    layout->addWidget(BuildHeader());
    layout->addWidget(BuildRegister());
    // The stretch of 1 gives the pages the spare height, while the panels above keep their own.
    layout->addWidget(pc, 1);

    // Addresses: the tabs carry no controls, the one address frame below shows the active one.
    tsAddress = NewCompanyPage(pc, "tsAddress", QStringLiteral("Adresy"));
    AddressTabControl->tabBar()->setFixedHeight(24);
    // With a 24 pixel tab bar in a 26 pixel widget, 2 pixels are left for the tab pages. The
    // widget therefore works as a bare strip of tabs, and the address itself is shown by
    // frameAddress below it.
    AddressTabControl->setFixedHeight(26);
    auto *addressBar = new QHBoxLayout;
    addressBar->addWidget(AddressTabControl, 1);
    addressBar->addWidget(AddTabs);
    addressBar->addWidget(new QLabel(QStringLiteral("Typ adresu")));
    addressBar->addWidget(cbxAddressType);
    addressBar->addWidget(btAddressType);
    auto *addressLayout = new QVBoxLayout(tsAddress);
    addressLayout->addLayout(addressBar);
    frameAddress->setParent(tsAddress);
    // The object name differs from the member name, so a lookup by name has to use "panAddress".
    frameAddress->setObjectName(QStringLiteral("panAddress"));
    addressLayout->addWidget(frameAddress, 1);

    tsKontakt = NewCompanyPage(pc, "tsKontakt", QStringLiteral("Kontakt"));
    auto *contact = new QFormLayout(tsKontakt);
    contact->addRow(QStringLiteral("Telefon 1"), edPhone1);
    contact->addRow(QStringLiteral("Telefon 2"), edPhone2);
    contact->addRow(QStringLiteral("Faks"), edFax);
    contact->addRow(QStringLiteral("e-mail"), edEMail);
    contact->addRow(QStringLiteral("www"), edWWW);
    tsBank = NewCompanyPage(pc, "tsBank", QStringLiteral("Pozostałe"));
    auto *bank = new QFormLayout(tsBank);
    bank->addRow(QStringLiteral("Nazwa banku"), edBank);
    bank->addRow(QStringLiteral("Numer konta"), edAccount);
    bank->addRow(QStringLiteral("Odbiorca faktur"), edReceiver);
    bank->addRow(QStringLiteral("Nazwa firmy w czytniku kontrolera"), edCKMName);
    tsZarzad = NewCompanyPage(pc, "tsZarzad", QStringLiteral("Zarząd/Właściciel/Kontakty"));
    BuildManagerPage();
    // This frame is itself the tab page, so it does not go through NewCompanyPage, and its changes
    // are passed on as changes of this editor.
    tsEmar = new TframeCompanyCooperation;
    pc->addTab(tsEmar, QStringLiteral("Współpraca"));
    tsEmar->OnChanged = [this](QObject *aSender) { ControlChanged(aSender); };
    tsDocuments = NewCompanyPage(pc, "tsDocuments", QStringLiteral("Dokumenty"));
    // One builder serves both lists; the number is the kind, 0 for documents and 1 for category
    // entries, which the document methods take as well.
    BuildDocumentPage(tsDocuments, 0);
    tsKategorie = NewCompanyPage(pc, "tsKategorie", QStringLiteral("Kategorie"));
    BuildDocumentPage(tsKategorie, 1);
    tsLoginOSK = NewCompanyPage(pc, "tsLoginOSK", QStringLiteral("Loginy OSK"));
    BuildLoginPage();
    // A second tab captioned "Kategorie": it gets no layout here, whereas tsKategorie above holds
    // the kind 1 list. The object names tell them apart.
    tsCategories = NewCompanyPage(pc, "tsCategories", QStringLiteral("Kategorie"));

    // This callback receives a tab position, but TabClosed below hands over the tab's Tag, the
    // address's index in the company's list. They differ once an address is deleted: with
    // addresses 0, 1 and 2 and 1 deleted, the tab at position 1 carries Tag 2.
    AddressTabControl->HideClose = [this](int aTab) { return AddressTabHidesClose(aTab); };
    // Qt also emits this when code adds, removes or selects tabs, so AddressTabChanged returns at
    // once while fBuildingTabs is set.
    connect(AddressTabControl, &QTabWidget::currentChanged, this, [this]() { AddressTabChanged(); });
    connect(AddressTabControl, &TClosableTabWidget::TabClosed, this, [this](int aTag) { AddressTabClosed(aTag); });
    connect(AddTabs, &QToolButton::clicked, this, [this]() { AddTabsClick(); });
    // activated fires for the user's choice only. Code that sets the index itself must call
    // cbxAddressTypeChange afterwards, as SelectAddressType does, or the address keeps its old
    // type.
    connect(cbxAddressType, &QComboBox::activated, this, [this]() { cbxAddressTypeChange(); });
    connect(btAddressType, &QToolButton::clicked, this, [this]() { btAddressTypeClick(); });
    connect(BitBtnCompanyGov, &QToolButton::clicked, this, [this]() { BitBtnCompanyGovClick(); });
    // textChanged also fires when code sets the text, so values loaded into these edits pass
    // through FilterDigits too. The last accepted texts are kept by object name, so those names
    // must stay distinct.
    for (QLineEdit *edit : {edNIP, edREGON, edPhone1, edPhone2, edFax})
        connect(edit, &QLineEdit::textChanged, this, [this, edit]() { FilterDigits(edit); });
    for (QLineEdit *edit : {edNIP, edREGON, edPhone1})
        edit->installEventFilter(this);
    // Blocks typed characters other than digits, but an empty or short entry such as "123" still
    // matches. The limit of 11 characters comes from NewEdit. The edit is the validator's parent
    // and deletes it.
    edCompanyPESEL->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edCompanyPESEL));
    frameAddress->OnChanging = [this](QObject *aSender) { ControlChanged(aSender); };

    TErrorFrameList &errors = Errors();
    errors.Add(edName, NameErrorMessage);
    errors.Add(edNumber, QStringLiteral("Numer firmy|Wartość musi być unikatowa.|0"));
    errors.Add(edShortName, QStringLiteral("Skrót nazwy|Pole nie może być puste.|0"));
    errors.Add(cbxStatus, QStringLiteral("Status firmy|Określ status wybierając z listy rozwijanej\r\nwartość inną niż "
                                         "\"_wybierz\"\r\n |0"));
    errors.Add(edEMail, EMailErrorMessage);
    errors.Add(edNIP, QStringLiteral("NIP|Wartość nie jest unikatowa.|0"));
    // Only the starting text: AddressTypeValid swaps it for AddressTypeChooseMessage when no type
    // is chosen and puts this one back before it looks for repeats.
    errors.Add(cbxAddressType, AddressTypeRepeatMessage);
    errors.Add(edDocumentNumber, QStringLiteral("Numer ewid.|Pole nie może być puste.|0"));
    errors.Add(edKRS, QStringLiteral("KRS/EDG|Wartość nie jest unikatowa.|0"));
    errors.Add(edREGON, QStringLiteral("REGON|Wartość nie jest unikatowa.|0"));
    errors.Add(edCompanyPESEL, QStringLiteral("PESEL|Wartość nie jest unikatowa.|0"));
    errors.Add(cbSKPType, QStringLiteral("Rodzaj stacji|Pole nie może być puste.|0"));
    errors.Add(edCompanyGov, QStringLiteral("Urząd prowadzący rejestr|Pole nie może być puste.|0"));
    SetMarksValidChecks();
    // Comes after BuildHeader, which creates cbBrands. Filling the combos reports no change, since
    // they are connected through activated.
    FillDictionaries();
}

// Qt deletes the combos as child widgets but not the entry copies attached to their items, so
// these are freed here while the combos still exist.
TframeEditorCompany::~TframeEditorCompany()
{
    // Emptying the combos tells no one: the window that listened may be gone already.
    for (QComboBox *combo : {cbxAddressType, cbxStatus, cbSKPType, cbBrands}) {
        const QSignalBlocker quiet(combo);
        ComboBoxFreeObjects(combo);
    }
}

// Qt applies the length limit to text set by code as well: a 15 character value put into
// edCKMName, limited to 12, shows its first 12.
QLineEdit *TframeEditorCompany::NewEdit(const char *aName, int aMaxLength)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(aName));
    edit->setMaxLength(aMaxLength);
    return edit;
}

// Creates the brand controls itself, so lbBrand, cbBrands and btnBrands are null until it has run.
QWidget *TframeEditorCompany::BuildHeader()
{
    auto *p1 = new QWidget;
    p1->setObjectName(QStringLiteral("p1"));
    auto *grid = new QGridLayout(p1);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Nazwa")), 0, 0);
    grid->addWidget(edName, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Status")), 0, 4);
    grid->addWidget(cbxStatus, 0, 5);
    grid->addWidget(Label19, 1, 0);
    grid->addWidget(edShortName, 1, 1, 1, 3);
    grid->addWidget(lNumber, 1, 4);
    grid->addWidget(edNumber, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("NIP")), 2, 0);
    grid->addWidget(edNIP, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("REGON")), 2, 2);
    grid->addWidget(edREGON, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("KRS/EDG")), 2, 4);
    grid->addWidget(edKRS, 2, 5);
    grid->addWidget(new QLabel(QStringLiteral("PESEL")), 3, 0);
    grid->addWidget(edCompanyPESEL, 3, 1);
    grid->addWidget(lbKod, 3, 2);
    grid->addWidget(edDocumentNumber, 3, 3);
    grid->addWidget(lbSKPType, 3, 4);
    grid->addWidget(cbSKPType, 3, 5);
    grid->addWidget(Label21, 4, 0);
    grid->addWidget(edNotices, 4, 1, 1, 5);
    // The logo takes column 6 beside rows 0 to 3, so the fields must stay within columns 0 to 5.
    grid->addWidget(BuildLogoPanel(), 0, 6, 4, 1, Qt::AlignTop);
    lbBrand = NamedCompanyControl(new QLabel(QStringLiteral("Marka")), "lbBrand");
    cbBrands = NamedCompanyControl(new QComboBox, "cbBrands");
    btnBrands = NewCompanyButton("btnBrands", QStringLiteral("Zarządzaj"));
    auto *brand = new QHBoxLayout;
    brand->addWidget(cbBrands, 1);
    brand->addWidget(btnBrands);
    grid->addWidget(lbBrand, 5, 0);
    grid->addLayout(brand, 5, 1, 1, 3);
    connect(cbBrands, &QComboBox::activated, this, [this]() { ControlChanged(cbBrands); });
    connect(btnBrands, &QToolButton::clicked, this, [this]() { btnBrandsClick(); });
    return p1;
}

// Fills p2 from the member list and returns it for placing. Call it once, because Qt refuses a
// second layout on the same widget.
QWidget *TframeEditorCompany::BuildRegister()
{
    auto *grid = new QGridLayout(p2);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Wpis do ewidencji")), 0, 0);
    grid->addWidget(edDocNumberStartDate, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Skreślenie z ewid.")), 0, 2);
    grid->addWidget(edDocNumberEndDate, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Zawieszenie działalności gospodarczej:  Od")), 1, 0);
    grid->addWidget(edSuspendedDateFrom, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Do")), 1, 2);
    grid->addWidget(edSuspendedDateTo, 1, 3);
    return p2;
}

void TframeEditorCompany::FillDictionaries()
{
    fAddressType = TBasicParamList::New(bpkAddressType);
    fCompanyStatus = TBasicParamList::New(bpkCompanyStatus);
    fCompanySKPType = TBasicParamList::New(bpkCompanySKPType);
    // When NoChromiumOnStart() is true nothing is read and the lists stay as New made them. A
    // failed read empties its list, so no partial entries reach a combo.
    if (!NoChromiumOnStart())
        for (TBasicParamList *list : {fAddressType.get(), fCompanyStatus.get(), fCompanySKPType.get()})
            if (!list->ReadFromDatabase(0))
                list->Clear();
    // Items carry clones, so a combo does not depend on the list it was filled from;
    // btAddressTypeClick can replace fAddressType and refill afterwards.
    const auto fill = [](QComboBox *aCombo, const TBasicParamList &aList, bool aNotSpecified) {
        ComboBoxFreeObjects(aCombo);
        // This row has no object, which is how the address code recognises "no type chosen". It
        // shifts the entries by one: three types give four rows, with the first type at index 1,
        // the row AddAddressTab selects for a single address.
        if (aNotSpecified)
            aCombo->addItem(NotSpecified);
        for (int ix = 0; ix < aList.Count(); ++ix)
            AddItemWithObject(aCombo, aList.GetItem(ix)->Name(), aList.GetItem(ix)->Clone());
    };
    fill(cbxAddressType, *fAddressType, true);
    // No placeholder here, so row numbers equal the list's indexes.
    fill(cbxStatus, *fCompanyStatus, false);
    // The station kinds offer "<nie określono>" first: a type-11 company must choose one.
    fill(cbSKPType, *fCompanySKPType, true);
    FillBrands(true);
}

// Callers still test the result for null, as CanDelAddress does before its query.
TdmMain *TframeEditorCompany::Module() const
{
    return dmMain() ? dmMain() : GlobaldmMain();
}

void TframeEditorCompany::Clear()
{
    // Only the hierarchy id is reset; the company pointer, the options and the controls' contents
    // stay as they are.
    fCompanyHierarchyId = 0;
}

void TframeEditorCompany::ReadParams(const TVariantArray &AParams)
{
    RefuseUnknownParams(AParams, 1);
    // Replaces the whole options structure. An object that is not a TClientDataSet casts to null,
    // so Places is then null, and AddressTabChanged hands that on to the address frame.
    SetOptions({.Places = dynamic_cast<TClientDataSet *>(AParams.front().AsObject())});
}
