/*
 * Edits the name of a territorial division and lets the user pick the division above it. The level
 * given to the constructor selects a row of the chooser table, and with it the parent's class, the
 * pick list and the read-only rows on show. DoPrepareInterface copies the item's parent into the
 * working parent and ShowParent spreads it over the edits. ChooseParent runs the pick list and
 * passes the id to TakeChosenParent, which replaces the working parent after a good read. The item
 * itself changes when a derived editor takes the values.
 */
#include "territory/widgets/DivisionLevelEditorFrame.h"

#include "core/app/MainDM.h"
#include "core/objects/FilterList.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/StrUtils.h"
#include "platform/strings/StringList.h"
#include "territory/model/TerritorialDivision.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/choice/VQChoiceForms.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/CommonDM.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

constexpr int DivisionNameMaxLength = 100;

// The parent level's pick list: caption, columns, frame caption, the data module's data set and the
// class of its records.
struct TParentChooser
{
    const char *Caption;
    std::initializer_list<const char *> Columns;
    const char *FrameCaption;
    // A pointer to member, so the data set is looked up on whichever module is in use when the
    // list opens, not when this table is built.
    TClientDataSet *const TdmMain::*ModuleDataSet;
    const TMetaClass &(*Class)();
    const char *ButtonName;
};

const TParentChooser &ParentChooserOf(int aLevel)
{
    // Indexed by TParentLevel, so the entries must stay in the order plCountry, plProvince,
    // plDistrict; aLevel is not checked against the bounds.
    static const TParentChooser choosers[] = {
        {"Wybierz kraj...",
         {"NAME=Nazwa", "SYMBOL=Skrót"},
         "Kraje",
         &TdmMain::cdsStoredProcCountries,
         &TCountry::StaticClass,
         "bitbtnChoiceCountry"},
        {"Wybierz województwo...",
         {"NAME=Nazwa", "COUNTRY_NAME=Kraj"},
         "Województwa",
         &TdmMain::cdsStoredProcProvinces,
         &TProvince::StaticClass,
         "bitbtnChoiceProvince"},
        {"Wybierz powiat...",
         {"COUNTRY_NAME=Kraj", "PROVINCE_NAME=Województwo", "NAME=Nazwa"},
         "Powiaty",
         &TdmMain::cdsStoredProcDistricts,
         &TDistrict::StaticClass,
         "bitbtnChoiceDistrict"},
    };
    return choosers[aLevel];
}

QLineEdit *ParentEdit(QWidget *aParent, const char *aName)
{
    auto *edit = new QLineEdit(aParent);
    edit->setObjectName(QLatin1String(aName));
    edit->setReadOnly(true);
    return edit;
}

} // namespace

TframeDivisionLevel::TframeDivisionLevel(TParentLevel aLevel, const QString &aNameError, const QString &aParentError,
                                         QWidget *aParent)
    : TframeBaseEditor(aParent), edName(new QLineEdit(this)), FLevel(aLevel),
      FParent(static_cast<TDatabaseItem *>(ParentChooserOf(aLevel).Class().Create().release())), FGrid(new QGridLayout),
      edCountryName(ParentEdit(this, "edCountryName")), edCountryShort(ParentEdit(this, "edCountryShort")),
      FChoose(new QToolButton(this))
{
    edName->setObjectName(QStringLiteral("edName"));
    KeepOneLine(edName);
    FChoose->setObjectName(QLatin1String(ParentChooserOf(aLevel).ButtonName));
    FChoose->setText(QStringLiteral("..."));
    FChoose->setToolTip(QStringLiteral("wybierz..."));

    auto *country = new QWidget(this);
    auto *countryLine = new QHBoxLayout(country);
    countryLine->setContentsMargins(0, 0, 0, 0);
    countryLine->addWidget(edCountryName, 1);
    edCountryShort->setFixedWidth(50);
    countryLine->addWidget(edCountryShort);
    AddRow(QStringLiteral("Kraj"), country);
    // The rows add up with the level: plCountry shows the country alone, plProvince adds the
    // province, plDistrict adds the district too. The edits of the levels left out stay nullptr,
    // which Clear and ShowParent test for.
    if (aLevel >= plProvince) {
        edProvinceName = ParentEdit(this, "edProvinceName");
        AddRow(QStringLiteral("Województwo"), edProvinceName);
    }
    if (aLevel >= plDistrict) {
        edDistrictName = ParentEdit(this, "edDistrictName");
        AddRow(QStringLiteral("Powiat"), edDistrictName);
    }
    // The last row at this point is the direct parent's, so the button has to be placed before the
    // name row is added.
    FGrid->addWidget(FChoose, FGrid->rowCount() - 1, 2);
    AddRow(QStringLiteral("Nazwa"), edName);
    FGrid->setColumnStretch(1, 1);
    // Five rows of the borough's in the window's 250 pixels.
    FGrid->setVerticalSpacing(3);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 4, 10, 4);
    layout->addLayout(FGrid);
    layout->addStretch(1);
    resize(400, 250);

    connect(FChoose, &QToolButton::clicked, this, [this] { (void)ChooseParent(); });
    FErrors.Add(edName, aNameError);
    // ParentNameEdit returns one of the edits made above, so it can be registered only after the
    // level's rows exist.
    FErrors.Add(ParentNameEdit(), aParentError);
}

TframeDivisionLevel::~TframeDivisionLevel() = default;

void TframeDivisionLevel::AddRow(const QString &aCaption, QWidget *aControl)
{
    const int row = FGrid->rowCount();
    FGrid->addWidget(new QLabel(aCaption, this), row, 0);
    FGrid->addWidget(aControl, row, 1);
}

QLineEdit *TframeDivisionLevel::ParentNameEdit() const
{
    return FLevel == plCountry ? edCountryName : FLevel == plProvince ? edProvinceName : edDistrictName;
}

int TframeDivisionLevel::ParentLeft() const
{
    const QWidget *parent = parentWidget();
    return parent && parent->isWindow() ? parent->x() : -1;
}

int TframeDivisionLevel::ParentTop() const
{
    const QWidget *parent = parentWidget();
    return parent && parent->isWindow() ? parent->y() : -1;
}

void TframeDivisionLevel::ReadParams(const TVariantArray &AParams)
{
    RefuseUnknownParams(AParams, 1);
    // An object of another class casts to nullptr, the same as passing nothing; ChooseParent then
    // uses the module's own data set.
    SetParentDataSet(AParams.empty() ? nullptr : dynamic_cast<TClientDataSet *>(AParams[0].AsObject()));
}

void TframeDivisionLevel::Clear()
{
    const TFillingControls filling(*this);
    ClearEditorControls();
    FParent->Clear();
    // 32767 is QLineEdit's default limit. DoPrepareInterface sets the shorter one again once there
    // is an item to show.
    edName->setMaxLength(32767);
    edName->setReadOnly(false);
    SetControlColours(edName, EditorColourScheme().Pair(false));
    for (QLineEdit *edit : {edCountryName, edCountryShort, edProvinceName, edDistrictName}) {
        if (!edit)
            continue;
        edit->setReadOnly(true);
        SetControlColours(edit, EditorColourScheme().Pair(true));
    }
    FChoose->setEnabled(false);
}

void TframeDivisionLevel::ShowParent()
{
    const TFillingControls filling(*this);
    const TCountry *country = nullptr;
    const TProvince *province = nullptr;
    // Climbs from the lowest level the working parent can have: a district leads to its province,
    // and the province to its country. For a district parent this fills the district, province and
    // country edits; for a country parent the first two casts fail and the country edits alone are
    // filled.
    if (const auto *district = dynamic_cast<const TDistrict *>(FParent.get())) {
        edDistrictName->setText(district->Name());
        province = district->Province();
    } else {
        province = dynamic_cast<const TProvince *>(FParent.get());
    }
    if (province) {
        if (edProvinceName)
            edProvinceName->setText(province->Name());
        country = province->Country();
    } else {
        country = dynamic_cast<const TCountry *>(FParent.get());
    }
    edCountryName->setText(country ? country->Name() : QString());
    edCountryShort->setText(country ? country->Symbol() : QString());
}

void TframeDivisionLevel::DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly)
{
    TframeBaseEditor::DoPrepareInterface(ADatabaseItem, AReadOnly);
    // Goes before the item is shown: it empties the working parent, makes the name writable and
    // disables the choose button, and the lines below set these again for the new item.
    Clear();
    SetDatabaseItem(ADatabaseItem);
    SetReadOnly(AReadOnly);
    FErrors.HideAllErrorFrames();
    if (ADatabaseItem) {
        const TFillingControls filling(*this);
        // An item without a parent keeps the emptied working parent, so nothing of the previously
        // shown item remains.
        if (const TDatabaseItem *parent = ItemParent(*ADatabaseItem))
            FParent->Assign(parent);
        ShowParent();
        edName->setMaxLength(DivisionNameMaxLength);
        edName->setText(ItemName(*ADatabaseItem).left(DivisionNameMaxLength));
        PrepareOwnControls(*ADatabaseItem, AReadOnly);
    }
    // Done without an item as well, since Clear has just left the name writable whatever AReadOnly
    // says.
    edName->setReadOnly(AReadOnly);
    SetControlColours(edName, AReadOnly ? EditorColourScheme().Pair(true) : EditorColourScheme().Required);
    FChoose->setEnabled(!AReadOnly);
}

void TframeDivisionLevel::TakeChosenParent(int aId)
{
    // The record is read into a separate object, so a failed read cannot leave the working parent
    // half filled.
    const std::unique_ptr<TBasicPersistent> made = ParentChooserOf(FLevel).Class().Create(dmMain());
    auto *chosen = static_cast<TDatabaseItem *>(made.get());
    bool read = false;
    try {
        // The id is compared too: a read that reports success but holds another record counts as
        // failed, just as an exception does.
        read = chosen->ReadFromDatabase(aId) && chosen->Id() == aId;
    } catch (const Exception &) {
        read = false;
    }
    if (!read) {
        UserMessages().ShowError(QStringLiteral("Nie można odczytać wybranego rekordu."));
        return;
    }
    FParent->Assign(chosen);
    ShowParent();
    ControlChanged(ParentNameEdit());
}

bool TframeDivisionLevel::ChooseParent()
{
    TdmMain *module = dmMain() ? dmMain() : GlobaldmMain();
    if (ReadOnly() || !module)
        return false;
    const TParentChooser &chooser = ParentChooserOf(FLevel);
    // A data set given through the options wins over the module's own list for this level.
    TClientDataSet *dataSet = FParentDataSet ? FParentDataSet : module->*(chooser.ModuleDataSet);
    TChoiceBusy busy;
    TfrmChoiceGrid form(this);
    form.setWindowTitle(QString::fromUtf8(chooser.Caption));
    TStringList fields;
    AddChoiceFields(fields, chooser.Columns);
    // The levels offer no filters: the lists open with an empty filter list.
    TFilterList filters;
    form.Initialize(dataSet, &fields, QString::fromUtf8(chooser.FrameCaption), FLevel == plCountry ? nullptr : &filters,
                    {}, false, false, nullptr, true, true);
    // Opens the list on the current parent. The data set must be set up by Initialize before a row
    // can be looked for.
    LocateChoiceId(dataSet, FParent->Id());
    busy.Done();
    // OK on a list with no ID under the cursor is treated like a cancel, and the parent stays.
    if (form.Execute() != QDialog::Accepted || form.ValueIsNull(QStringLiteral("ID")))
        return false;
    const TBusyCursor reading;
    TakeChosenParent(form.GetValue(QStringLiteral("ID")).AsInteger());
    return true;
}

bool TframeDivisionLevel::Validate()
{
    // Both frames are updated before the result is tested, so a missing name and a missing parent
    // are marked together. The parent is judged by the name on show, not by its id.
    FErrors.SetFrameVisible(edName, Trim(edName->text()).isEmpty());
    FErrors.SetFrameVisible(ParentNameEdit(), Trim(ParentNameEdit()->text()).isEmpty());
    if (FErrors.ErrorsExists()) {
        FErrors.SetFocusOnFirstError();
        return false;
    }
    return true;
}
