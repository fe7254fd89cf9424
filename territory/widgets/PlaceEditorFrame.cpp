/*
 * Edits one place through a working copy. DoPrepareInterface copies the item into FWork and the
 * controls; the choose buttons go through Choose and TakeChosen, which change the division in
 * FWork and have ShowDivision mirror it in the read-only edits. Changes to name and type stay in
 * their controls until GetValuesFromInterface writes them, together with FWork's division and geo
 * point, into the item handed to it. Validate looks at the controls alone, so the division shown
 * has to match FWork. FLocked closes the division, name and type, while the two letter-case
 * buttons follow AReadOnly.
 */
#include "territory/widgets/PlaceEditorFrame.h"

#include "core/app/MainDM.h"
#include "core/objects/DataModuleCalls.h"
#include "core/objects/FilterList.h"
#include "core/objects/GeoPoint.h"
#include "core/util/UserMessages.h"
#include "core/util/VQStrUtils.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/StrUtils.h"
#include "platform/strings/StringList.h"
#include "territory/model/TerritorialDivision.h"
#include "territory/widgets/GeoPointShowFrame.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/choice/VQChoiceForms.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/CommonDM.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The row that stands for no type chosen. GetValuesFromInterface and Validate recognise it by this
// text, not by its id, so FillTypes has to insert exactly this constant.
const QString ChooseText = QStringLiteral("_wybierz");
constexpr int PlaceNameMaxLength = 100;
constexpr int GeoPointPanelHeight = 200;

QLineEdit *DivisionEdit(QWidget *aParent, const char *aName)
{
    auto *edit = new QLineEdit(aParent);
    edit->setObjectName(QLatin1String(aName));
    edit->setReadOnly(true);
    return edit;
}

QToolButton *ChooseButton(QWidget *aParent, const char *aName)
{
    auto *button = new QToolButton(aParent);
    button->setObjectName(QLatin1String(aName));
    button->setText(QStringLiteral("..."));
    button->setToolTip(QStringLiteral("wybierz..."));
    return button;
}

// One level's pick list: its caption, columns, frame caption and data set of the data module.
struct TPlaceChooser
{
    const char *Caption;
    std::initializer_list<const char *> Columns;
    const char *FrameCaption;
    // Pointers to members, not to data sets: the table is built once, and Choose applies them to
    // its own FOptions and to the module in use.
    TClientDataSet *TframePlace::TOptions::*DataSet;
    TClientDataSet *const TdmMain::*ModuleDataSet;
};

// Indexed by the level's value, so the entries have to keep the order of TLevel: lvDistrict is 2
// and gives the third entry. The table is static, which keeps the returned reference valid.
const TPlaceChooser &ChooserOf(TframePlace::TLevel aLevel)
{
    static const TPlaceChooser choosers[] = {
        {"Wybierz kraj...",
         {"NAME=Nazwa", "SYMBOL=Skrót"},
         "Kraje",
         &TframePlace::TOptions::Countries,
         &TdmMain::cdsStoredProcCountries},
        {"Wybierz województwo...",
         {"COUNTRY_NAME=Kraj", "NAME=Nazwa"},
         "Województwa",
         &TframePlace::TOptions::Provinces,
         &TdmMain::cdsStoredProcProvinces},
        {"Wybierz powiat...",
         {"COUNTRY_NAME=Kraj", "PROVINCE_NAME=Województwo", "NAME=Nazwa"},
         "Powiaty",
         &TframePlace::TOptions::Districts,
         &TdmMain::cdsStoredProcDistricts},
        {"Wybierz gminę...",
         {"COUNTRY_NAME=Kraj", "PROVINCE_NAME=Województwo", "DISTRICT_NAME=Powiat", "NAME=Nazwa", "TYPE_NAME=Typ"},
         "Gminy",
         &TframePlace::TOptions::Boroughs,
         &TdmMain::cdsStoredProcBoroughs},
    };
    return choosers[aLevel];
}

} // namespace

TframePlace::TframePlace(QWidget *aParent)
    : TframeBaseEditor(aParent), FWork(Create<TPlace>()), edCountryName(DivisionEdit(this, "edCountryName")),
      edCountryShort(DivisionEdit(this, "edCountryShort")), edProvinceName(DivisionEdit(this, "edProvinceName")),
      edDistrictName(DivisionEdit(this, "edDistrictName")), edBoroughName(DivisionEdit(this, "edBoroughName")),
      bitbtnChoiceCountry(ChooseButton(this, "bitbtnChoiceCountry")),
      bitbtnChoiceProvince(ChooseButton(this, "bitbtnChoiceProvince")),
      bitbtnChoiceDistrict(ChooseButton(this, "bitbtnChoiceDistrict")),
      bitbtnChoiceBorough(ChooseButton(this, "bitbtnChoiceBorough")), edName(new QLineEdit(this)),
      BitBtnUppercaseName(new QToolButton(this)), BitBtnRevertName(new QToolButton(this)), cbType(new QComboBox(this)),
      pnlGeoPoint(new TframeGeoPointShow(this))
{
    setObjectName(QStringLiteral("framePlace"));
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMaxLength(PlaceNameMaxLength);
    KeepOneLine(edName);
    BitBtnUppercaseName->setObjectName(QStringLiteral("BitBtnUppercaseName"));
    BitBtnUppercaseName->setText(QStringLiteral("AA"));
    BitBtnUppercaseName->setToolTip(QStringLiteral("Zastosuj wielkie litery w nazwie"));
    BitBtnRevertName->setObjectName(QStringLiteral("BitBtnRevertName"));
    BitBtnRevertName->setText(QStringLiteral("Aa"));
    BitBtnRevertName->setToolTip(QStringLiteral("Przywróć nazwę"));
    cbType->setObjectName(QStringLiteral("cbType"));
    // The geo-point panel 12 pixels below cbType, 10 from the left, the frame's width less 20; a
    // point edited there (in the working copy) makes the place modified.
    pnlGeoPoint->setObjectName(QStringLiteral("pnlGeoPoint"));
    pnlGeoPoint->setFixedHeight(GeoPointPanelHeight);
    pnlGeoPoint->OnChanging = [this](QObject *) {
        if (!FFillingPanel)
            ControlChanged(pnlGeoPoint);
    };

    auto *grid = new QGridLayout;
    const auto row = [grid, this](int aRow, const QString &aCaption, QWidget *aField, QWidget *aExtra) {
        grid->addWidget(new QLabel(aCaption, this), aRow, 0);
        grid->addWidget(aField, aRow, 1);
        if (aExtra)
            grid->addWidget(aExtra, aRow, 2);
    };
    auto *country = new QWidget(this);
    auto *countryLine = new QHBoxLayout(country);
    countryLine->setContentsMargins(0, 0, 0, 0);
    countryLine->addWidget(edCountryName, 1);
    edCountryShort->setFixedWidth(50);
    countryLine->addWidget(edCountryShort);
    row(0, QStringLiteral("Kraj"), country, bitbtnChoiceCountry);
    row(1, QStringLiteral("Województwo"), edProvinceName, bitbtnChoiceProvince);
    row(2, QStringLiteral("Powiat"), edDistrictName, bitbtnChoiceDistrict);
    row(3, QStringLiteral("Gmina"), edBoroughName, bitbtnChoiceBorough);
    auto *names = new QWidget(this);
    auto *nameLine = new QHBoxLayout(names);
    nameLine->setContentsMargins(0, 0, 0, 0);
    nameLine->addWidget(edName, 1);
    nameLine->addWidget(BitBtnUppercaseName);
    nameLine->addWidget(BitBtnRevertName);
    row(4, QStringLiteral("Nazwa"), names, nullptr);
    row(5, QStringLiteral("Typ"), cbType, nullptr);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->addLayout(grid);
    layout->addSpacing(12);
    layout->addWidget(pnlGeoPoint);
    layout->addStretch(1);
    resize(400, 490);

    connect(bitbtnChoiceCountry, &QToolButton::clicked, this, [this] { (void)Choose(lvCountry); });
    connect(bitbtnChoiceProvince, &QToolButton::clicked, this, [this] { (void)Choose(lvProvince); });
    connect(bitbtnChoiceDistrict, &QToolButton::clicked, this, [this] { (void)Choose(lvDistrict); });
    connect(bitbtnChoiceBorough, &QToolButton::clicked, this, [this] { (void)Choose(lvBorough); });
    connect(BitBtnUppercaseName, &QToolButton::clicked, this, &TframePlace::BitBtnUppercaseNameClick);
    connect(BitBtnRevertName, &QToolButton::clicked, this, &TframePlace::BitBtnRevertNameClick);

    // These three are the controls Validate checks. edCountryName stands for the division: the
    // country is required, while province, district and borough may stay empty.
    FErrors.Add(edCountryName, QStringLiteral("Kraj|Pole nie może być puste.|0"));
    FErrors.Add(edName, QStringLiteral("Nazwa|Pole nie może być puste.|0"));
    FErrors.Add(cbType, QStringLiteral("Typ|Wartość musi być wybrana.|0"));
}

TframePlace::~TframePlace()
{
    // Emptied in silence: the window that hears of the frame's changes is already going.
    const QSignalBlocker silent(cbType);
    cbType->clear();
}

// The parameters are positional: countries, provinces, districts, boroughs. Fewer than four leave
// the remaining data sets null, and Choose then takes the module's own.
void TframePlace::ReadParams(const TVariantArray &AParams)
{
    // Comes before the loop, which has just four slots to index.
    RefuseUnknownParams(AParams, 4);
    TOptions options;
    TClientDataSet *TOptions::*const members[] = {&TOptions::Countries, &TOptions::Provinces, &TOptions::Districts,
                                                  &TOptions::Boroughs};
    for (std::size_t i = 0; i < AParams.size(); ++i)
        options.*members[i] = dynamic_cast<TClientDataSet *>(AParams[i].AsObject());
    SetOptions(options);
}

// Empties the controls and the working copy together, so that nothing of the place shown before is
// mixed into the next one.
void TframePlace::Clear()
{
    const TFillingControls filling(*this);
    ClearEditorControls();
    FWork->Clear();
    cbType->clear();
}

// Fills the type list and selects the place's own type. A place without a type gets the
// placeholder as row 0. With own type 7 and listed ids 3 and 5 no row matches, so the type is
// appended as row 2 and selected. A place that has a type is not offered the placeholder, so its
// type can be changed here but not unset.
void TframePlace::FillTypes(const TPlace &aPlace)
{
    cbType->clear();
    TStringList types;
    TPlaceType::PlaceTypes(types, dmMain());
    // The combo keeps the types' ids; the list frees the types themselves.
    const int own = aPlace.PlaceType() ? aPlace.PlaceType()->Id() : 0;
    int selected = -1;
    for (int i = 0; i < types.Count(); ++i) {
        const auto *type = dynamic_cast<const TPlaceType *>(types.Objects(i));
        cbType->addItem(types.Strings(i), type ? type->Id() : 0);
        if (type && own > 0 && type->Id() == own)
            selected = i;
    }
    if (selected < 0 && own < 1) {
        cbType->insertItem(0, ChooseText, 0);
        selected = 0;
    } else if (selected < 0) {
        // A type the list lacks stays the place's own, so that saving keeps it.
        cbType->addItem(aPlace.PlaceType()->Name(), own);
        selected = cbType->count() - 1;
    }
    cbType->setCurrentIndex(selected);
}

// Rewrites the edits of each level, not just the changed one, because choosing a higher level
// empties those below it in FWork.
void TframePlace::ShowDivision()
{
    const TFillingControls filling(*this);
    edCountryName->setText(FWork->Country()->Name());
    edCountryShort->setText(FWork->Country()->Symbol());
    edProvinceName->setText(FWork->Province()->Name());
    edDistrictName->setText(FWork->District()->Name());
    edBoroughName->setText(FWork->Borough()->Name());
}

// The order matters: clear, then fill, then lock. An item that is null or no TPlace leaves the
// name, type and division as Clear left them.
void TframePlace::DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly)
{
    TframeBaseEditor::DoPrepareInterface(ADatabaseItem, AReadOnly);
    Clear();
    SetDatabaseItem(ADatabaseItem);
    SetReadOnly(AReadOnly);
    FErrors.HideAllErrorFrames();
    const auto *place = dynamic_cast<const TPlace *>(ADatabaseItem);
    // A place with a base symbol opened for editing has AReadOnly false but FLocked true: its
    // name, type and choose buttons are disabled below, while the letter-case buttons stay
    // enabled.
    FLocked = AReadOnly || (place && !place->BaseSymbol().isEmpty());
    if (place) {
        const TFillingControls filling(*this);
        FWork->Assign(place);
        ShowDivision();
        edName->setText(place->Name().left(PlaceNameMaxLength));
        FillTypes(*place);
    }
    {
        const QScopedValueRollback filling(FFillingPanel, true);
        // The map button, and the place's name for the map's search.
        pnlGeoPoint->PrepareInterface(FWork->GeoPoint(), AReadOnly,
                                      {Variant(true), Variant(place ? place->Name() : QString())});
    }
    // Sets the controls as a group, so the exceptions below have to come after it.
    SetReadOnlyToControls(FLocked);
    // A place only looked at is still looked up on the map (read-only there): the locked controls
    // take every tool button with them, the map button comes back.
    pnlGeoPoint->btnShowMap()->setEnabled(true);
    // The division edits stay read-only even in an unlocked place, since their text has to come
    // from FWork.
    for (QLineEdit *edit : {edCountryName, edCountryShort, edProvinceName, edDistrictName, edBoroughName}) {
        edit->setReadOnly(true);
        SetControlColours(edit, EditorColourScheme().Pair(true));
    }
    edName->setEnabled(!FLocked);
    for (QWidget *control : {static_cast<QWidget *>(cbType), static_cast<QWidget *>(bitbtnChoiceCountry),
                             static_cast<QWidget *>(bitbtnChoiceProvince), static_cast<QWidget *>(bitbtnChoiceDistrict),
                             static_cast<QWidget *>(bitbtnChoiceBorough)})
        control->setEnabled(!FLocked);
    // AReadOnly, not FLocked: the clicks set edName's text by code, which works while the edit is
    // disabled.
    BitBtnUppercaseName->setEnabled(!AReadOnly);
    BitBtnRevertName->setEnabled(!AReadOnly);
    if (!FLocked) {
        SetControlColours(edName, EditorColourScheme().Required);
        SetControlColours(cbType, EditorColourScheme().Required);
    }
}

// The particles are matched in their capitalised form with a blank on both sides, so the replacing
// has to follow CapitalizeWords. "Nowe Miasto Nad Pilicą" becomes "Nowe Miasto nad Pilicą", while
// a name that starts with "Pod " or holds "Podlaski" keeps its capital.
QString TframePlace::RevertName(const QString &aName)
{
    QString name = CapitalizeWords(aName);
    name.replace(QStringLiteral(" K. "), QStringLiteral(" k. "));
    name.replace(QStringLiteral(" Nad "), QStringLiteral(" nad "));
    name.replace(QStringLiteral(" Pod "), QStringLiteral(" pod "));
    return name;
}

// ControlChanged is called by hand, so that text set by code is reported as a change of the name.
void TframePlace::BitBtnUppercaseNameClick()
{
    edName->setText(edName->text().toUpper());
    ControlChanged(edName);
}

void TframePlace::BitBtnRevertNameClick()
{
    edName->setText(RevertName(edName->text()));
    ControlChanged(edName);
}

// The list supplies just the id: the record is read into a temporary object of the level's class
// and handed to the matching setter of FWork.
void TframePlace::TakeChosen(TLevel aLevel, int aId)
{
    const TMetaClass *classes[] = {&TCountry::StaticClass(), &TProvince::StaticClass(), &TDistrict::StaticClass(),
                                   &TBorough::StaticClass()};
    const std::unique_ptr<TBasicPersistent> made = classes[aLevel]->Create(dmMain());
    auto *chosen = static_cast<TDatabaseItem *>(made.get());
    bool read = false;
    try {
        // Counts as read only if the read succeeds and the object then bears the id asked for; an
        // exception ends in the same message as a missing record.
        read = chosen->ReadFromDatabase(aId) && chosen->Id() == aId;
    } catch (const Exception &) {
        read = false;
    }
    if (!read) {
        UserMessages().ShowError(QStringLiteral("Nie można odczytać wybranego rekordu."));
        return;
    }
    switch (aLevel) {
    case lvCountry:
        FWork->SetCountry(static_cast<TCountry *>(chosen));
        break;
    case lvProvince:
        FWork->SetProvince(static_cast<TProvince *>(chosen));
        break;
    case lvDistrict:
        FWork->SetDistrict(static_cast<TDistrict *>(chosen));
        break;
    case lvBorough:
        FWork->SetBorough(static_cast<TBorough *>(chosen));
        break;
    }
    ShowDivision();
    // Reported on edCountryName whichever level was chosen: that control stands for the whole
    // division, as in Validate.
    ControlChanged(edCountryName);
}

// Opens the level's list and passes the picked id to TakeChosen. Returns false without opening
// anything when the place is locked or there is no data module.
bool TframePlace::Choose(TLevel aLevel)
{
    TdmMain *module = dmMain() ? dmMain() : GlobaldmMain();
    if (FLocked || !module)
        return false;
    const TPlaceChooser &chooser = ChooserOf(aLevel);
    TClientDataSet *dataSet = FOptions.*(chooser.DataSet);
    if (!dataSet)
        dataSet = module->*(chooser.ModuleDataSet);
    // Covers the preparation of the list; Done ends it before Execute, so that the user does not
    // pick under a busy sign.
    TChoiceBusy busy;
    TfrmChoiceGrid form(this);
    form.setWindowTitle(QString::fromUtf8(chooser.Caption));
    TStringList fields;
    AddChoiceFields(fields, chooser.Columns);
    // The levels offer no filters: the lists open with an empty filter list.
    TFilterList filters;
    form.Initialize(dataSet, &fields, QString::fromUtf8(chooser.FrameCaption), &filters, {}, false, false, nullptr,
                    true, true);
    busy.Done();
    // Accepting a row without an ID counts as no choice.
    if (form.Execute() != QDialog::Accepted || form.ValueIsNull(QStringLiteral("ID")))
        return false;
    const TBusyCursor reading;
    TakeChosen(aLevel, form.GetValue(QStringLiteral("ID")).AsInteger());
    return true;
}

// An item that is no TPlace is left alone. Each level is copied into the place's own object with
// Assign; the division's setters would empty the levels below the one being set.
void TframePlace::GetValuesFromInterface(TDatabaseItem *ADatabaseItem)
{
    auto *place = dynamic_cast<TPlace *>(ADatabaseItem);
    if (!place)
        return;
    place->Country()->Assign(FWork->Country());
    place->Province()->Assign(FWork->Province());
    place->District()->Assign(FWork->District());
    place->Borough()->Assign(FWork->Borough());
    place->SetGeoPoint(FWork->GeoPoint());
    place->SetName(Trim(edName->text()));
    // The id kept with the row by FillTypes; this also carries a type the list lacks back into the
    // place.
    const int type = cbType->currentData().toInt();
    if (cbType->currentIndex() >= 0 && cbType->currentText() != ChooseText) {
        place->PlaceType()->SetId(type);
        place->PlaceType()->SetName(cbType->currentText());
    } else {
        place->PlaceType()->Clear();
    }
}

// The three frames are set before the result is looked at, so that the errors show together and
// the frame of a corrected field goes away. Blanks alone do not count as a name.
bool TframePlace::Validate()
{
    FErrors.SetFrameVisible(edCountryName, Trim(edCountryName->text()).isEmpty());
    FErrors.SetFrameVisible(edName, Trim(edName->text()).isEmpty());
    FErrors.SetFrameVisible(cbType, cbType->currentIndex() < 0 || cbType->currentText() == ChooseText);
    if (FErrors.ErrorsExists()) {
        FErrors.SetFocusOnFirstError();
        return false;
    }
    return true;
}
