/*
 * Edits a street: its place, its name and, when the parameters turn the building dictionary on,
 * its building numbers. The place is held as a TPlace of the frame's own, and its id, not the
 * typed text, tells whether one is chosen; leaving the field or pressing Enter with unmatched text
 * opens the place list. The place and name reach the street in GetValuesFromInterface, while
 * number edits go straight into the street's building list and the tree rows follow it. The end of
 * the code wraps the frame in a modal window and registers it with the screen registry for street
 * items.
 */
#include "territory/widgets/DriverStreetEditor.h"

#include "core/app/MainDM.h"
#include "core/lpc/LPCpersonEditorElementsRequiredParameters.h"
#include "core/lpc/ReloadLPCParametersProc.h"
#include "core/objects/DataModuleCalls.h"
#include "core/objects/FilterList.h"
#include "core/util/UserMessages.h"
#include "core/widgets/VQFormUtils.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/StrUtils.h"
#include "platform/strings/StringList.h"
#include "territory/model/DriverStreet.h"
#include "territory/model/DriverStreetBuilding.h"
#include "territory/model/TerritorialDivision.h"
#include "territory/widgets/DriverStreetPagination.h"
#include "territory/widgets/PlacePagination.h"
#include "territory/widgets/PlaceSearchAddon.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/choice/VQChoiceForms.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int StreetNameMaxLength = 100;
// The row's data slot for the address of its building. The street's list holds the building, so a
// row must not be used after its building is removed.
constexpr int BuildingRole = Qt::UserRole + 1;

QToolButton *NumberButton(QWidget *aParent, const char *aName, const QString &aHint, const QString &aText)
{
    auto *button = new QToolButton(aParent);
    button->setObjectName(QLatin1String(aName));
    button->setText(aText);
    button->setToolTip(aHint);
    return button;
}

// The dialogs of the numbers: a label over one editor, "OK" and "Anuluj", centred on the main window.
QDialog *NumberDialog(QWidget *aParent, const QString &aCaption, const QString &aLabel, QWidget *aEditor)
{
    auto *dialog = new QDialog(aParent);
    dialog->setWindowTitle(aCaption);
    auto *layout = new QVBoxLayout(dialog);
    auto *label = new QLabel(aLabel, dialog);
    // The add dialog is narrow: its label breaks rather than being cut.
    label->setWordWrap(true);
    layout->addWidget(label);
    // The callers create the editor without a parent; from here on the dialog owns it and deletes
    // it with itself. Its text must therefore be read while the dialog still exists.
    aEditor->setParent(dialog);
    layout->addWidget(aEditor);
    auto *buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    PlaceOverWindow(dialog, nullptr);
    return dialog;
}

} // namespace

TDriverStreetEditorFrame::TDriverStreetEditorFrame(QWidget *aParent)
    : TframeBaseEditor(aParent), FPlace(Create<TPlace>()), panPlace(new QWidget(this)),
      edDriverPlace(new QLineEdit(panPlace)), BitBtnPlace(new QToolButton(panPlace)),
      edStreetName(new QLineEdit(panPlace)), Panel1(new QWidget(this))
{
    setObjectName(QStringLiteral("DriverStreetEditorFrame"));
    panPlace->setObjectName(QStringLiteral("panPlace"));
    edDriverPlace->setObjectName(QStringLiteral("edDriverPlace"));
    edDriverPlace->setPlaceholderText(QStringLiteral("wpisz kod pocztowy lub miejscowość"));
    // The filter lets eventFilter see focus leaving this field and Enter pressed in it, the two
    // moments when typed text has to be turned into a chosen place.
    edDriverPlace->installEventFilter(this);
    BitBtnPlace->setObjectName(QStringLiteral("BitBtnPlace"));
    BitBtnPlace->setText(QStringLiteral("..."));
    BitBtnPlace->setToolTip(QStringLiteral("Wybierz miejscowość"));
    edStreetName->setObjectName(QStringLiteral("edStreetName"));
    edStreetName->setMaxLength(StreetNameMaxLength);
    KeepOneLine(edDriverPlace);
    KeepOneLine(edStreetName);

    auto *top = new QGridLayout(panPlace);
    top->setContentsMargins(8, 8, 8, 4);
    top->addWidget(new QLabel(QStringLiteral("Miejscowość"), panPlace), 0, 0);
    top->addWidget(edDriverPlace, 0, 1);
    top->addWidget(BitBtnPlace, 0, 2);
    top->addWidget(new QLabel(QStringLiteral("Nazwa ulicy"), panPlace), 1, 0);
    top->addWidget(edStreetName, 1, 1, 1, 2);

    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *tools = new QVBoxLayout;
    tbAdd = NumberButton(Panel1, "tbAdd", QStringLiteral("Dodaj numery"), QStringLiteral("+"));
    tbEdit = NumberButton(Panel1, "tbEdit", QStringLiteral("Popraw numer"), QStringLiteral("✎"));
    tbDelete = NumberButton(Panel1, "tbDelete", QStringLiteral("Usuń numer"), QStringLiteral("−"));
    tools->addWidget(tbAdd);
    tools->addWidget(tbEdit);
    tools->addWidget(tbDelete);
    tools->addStretch(1);
    lvNumbers = new QTreeWidget(Panel1);
    lvNumbers->setObjectName(QStringLiteral("lvNumbers"));
    lvNumbers->setHeaderLabels({QStringLiteral("Numer budynku")});
    lvNumbers->setRootIsDecorated(false);
    auto *numbers = new QHBoxLayout(Panel1);
    numbers->setContentsMargins(8, 4, 8, 8);
    numbers->addLayout(tools);
    numbers->addWidget(lvNumbers, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panPlace);
    layout->addWidget(Panel1, 1);
    resize(400, 420);

    connect(BitBtnPlace, &QToolButton::clicked, this, [this] { (void)BitBtnPlaceClick(); });
    connect(tbAdd, &QToolButton::clicked, this, &TDriverStreetEditorFrame::ShowAddDialog);
    connect(tbEdit, &QToolButton::clicked, this, &TDriverStreetEditorFrame::ShowEditDialog);
    connect(tbDelete, &QToolButton::clicked, this, &TDriverStreetEditorFrame::AskDeleteNumber);
    // A double click does not pass through the button, so its enabled state is tested here to keep
    // a read-only street from opening the edit dialog.
    connect(lvNumbers, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (tbEdit->isEnabled())
            ShowEditDialog();
    });
    // Keeps the edit and delete buttons in step with the selection, also when rows are added or
    // removed by code.
    connect(lvNumbers, &QTreeWidget::currentItemChanged, this, &TDriverStreetEditorFrame::UpdateNumberButtons);

    TLPCpersonEditorElementsRequiredParameters parameters;
    try {
        LoadLPCParameters(parameters);
        FUseBuildings = parameters.UseStreetBuildingDictionary();
    } catch (const Exception &) {
        // Without the set there is no building dictionary to keep.
        FUseBuildings = false;
    }
    // Without the dictionary the numbers panel is hidden, not left out, so the code that fills the
    // tree and sets the buttons works the same in both cases. The frame shrinks to the height of
    // the place panel.
    if (!FUseBuildings) {
        Panel1->hide();
        resize(400, panPlace->sizeHint().height());
    }
    FErrors.Add(edDriverPlace, QStringLiteral("Miejscowość|Wybierz miejscowość, do której należy ulicę.|0"));
    FErrors.Add(edStreetName, QStringLiteral("Nazwa ulicy|Nazwa ulicy nie może być pusta.|0"));
}

TDriverStreetEditorFrame::~TDriverStreetEditorFrame() = default;

int TDriverStreetEditorFrame::PlaceId() const
{
    return FPlace ? FPlace->Id() : 0;
}

void TDriverStreetEditorFrame::Clear()
{
    const TFillingControls filling(*this);
    edDriverPlace->clear();
    edStreetName->clear();
    lvNumbers->clear();
    FPlace->Clear();
    // An id of 0 is what the rest of the frame reads as no place chosen: Validate refuses it and
    // edDriverPlaceExit offers the list.
    FPlace->SetId(0);
    FStreet = nullptr;
}

void TDriverStreetEditorFrame::DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly)
{
    TframeBaseEditor::DoPrepareInterface(ADatabaseItem, AReadOnly);
    const TFillingControls filling(*this);
    SetReadOnly(AReadOnly);
    SetDatabaseItem(ADatabaseItem);
    // Borrowed, not owned. For nullptr or an item of another class this is nullptr, and the number
    // methods then do nothing.
    FStreet = dynamic_cast<TDriverStreet *>(ADatabaseItem);
    FErrors.HideAllErrorFrames();
    lvNumbers->clear();
    FPlace->Clear();
    FPlace->SetId(0);
    if (FStreet) {
        // When the place cannot be read, the id goes back to 0 although the street's place name is
        // still shown below. Validate then asks for a new choice instead of passing a place that
        // was not found.
        if (FStreet->Place_ID() > 0 && !FPlace->ReadFromDatabase(FStreet->Place_ID())) {
            FPlace->Clear();
            FPlace->SetId(0);
        }
        edDriverPlace->setText(FStreet->Place());
        edStreetName->setText(FStreet->Name());
        TDriverStreetBuildingList &buildings = FStreet->StreetBuildingList();
        // The rows are made in list order. Each one points at the building in the street's own
        // list, so later edits reach the street without being copied back.
        for (int i = 0; i < buildings.Count(); ++i)
            AddNumberRow(buildings.Building(i));
        if (lvNumbers->topLevelItemCount() > 0)
            lvNumbers->setCurrentItem(lvNumbers->topLevelItem(0));
    }
    SetReadOnlyToControls(AReadOnly);
    BitBtnPlace->setEnabled(!AReadOnly);
    tbAdd->setEnabled(!AReadOnly);
    // Goes last, since it depends on both the selected row and the read-only state set above.
    UpdateNumberButtons();
}

void TDriverStreetEditorFrame::AddNumberRow(TDriverStreetBuilding *aBuilding)
{
    // Giving the tree as the parent appends the row at the end, which AddNumbers relies on when it
    // selects the last row.
    auto *row = new QTreeWidgetItem(lvNumbers, {aBuilding->Name()});
    row->setData(0, BuildingRole, QVariant::fromValue(static_cast<void *>(aBuilding)));
}

bool TDriverStreetEditorFrame::HasNumber(const QString &aNumber) const
{
    return FStreet && FStreet->StreetBuildingList().IndexOfName(aNumber) >= 0;
}

void TDriverStreetEditorFrame::UpdateNumberButtons()
{
    const bool selected = lvNumbers->currentItem() != nullptr && NotReadOnly();
    tbEdit->setEnabled(selected);
    tbDelete->setEnabled(selected);
}

// Takes pasted text with one number a line, trimmed and upper-cased. The lines "12a", an empty
// one, "12A" and "14" add 12A and 14: the empty line is skipped, and the second 12A is found among
// the numbers because the first was added in an earlier turn of the loop.
void TDriverStreetEditorFrame::AddNumbers(const QString &aLines)
{
    if (!FStreet || ReadOnly())
        return;
    TDriverStreetBuildingList &buildings = FStreet->StreetBuildingList();
    const int before = buildings.Count();
    // The pair \r\n is tried first, so a Windows line end counts as one break and not as two.
    for (const QString &line : aLines.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        const QString number = Trim(line).toUpper();
        if (number.isEmpty() || HasNumber(number))
            continue;
        // AddBuilding returns the new entry's index, which is used at once to fetch the building
        // for its row.
        AddNumberRow(buildings.Building(buildings.AddBuilding(0, FStreet->Id(), number)));
    }
    // The counts differ only if a number was added, so text holding nothing but blank lines or
    // known numbers does not mark the street as changed.
    if (buildings.Count() != before) {
        lvNumbers->setCurrentItem(lvNumbers->topLevelItem(lvNumbers->topLevelItemCount() - 1));
        ControlChanged(lvNumbers);
    }
    UpdateNumberButtons();
}

void TDriverStreetEditorFrame::EditSelectedNumber(const QString &aText)
{
    QTreeWidgetItem *row = lvNumbers->currentItem();
    if (!row || !FStreet || ReadOnly())
        return;
    // Upper-cased as the added numbers are; the number itself in other letters may be re-cased.
    const QString number = Trim(aText).toUpper();
    if (number.isEmpty())
        return;
    auto *building = static_cast<TDriverStreetBuilding *>(row->data(0, BuildingRole).value<void *>());
    // A number held by another building is refused. A match on the selected building itself is let
    // through, so a stored 12a can become 12A; if the name is already exactly the same, nothing is
    // changed or reported.
    const int same = FStreet->StreetBuildingList().IndexOfName(number);
    if ((same >= 0 && FStreet->StreetBuildingList().Building(same) != building) || building->Name() == number)
        return;
    building->SetName(number);
    row->setText(0, number);
    ControlChanged(lvNumbers);
}

void TDriverStreetEditorFrame::DeleteSelectedNumber()
{
    QTreeWidgetItem *row = lvNumbers->currentItem();
    if (!row || !FStreet || ReadOnly())
        return;
    const int index = lvNumbers->indexOfTopLevelItem(row);
    // The row's index and building are taken before the row is deleted, as both are needed
    // afterwards.
    auto *building = static_cast<TDriverStreetBuilding *>(row->data(0, BuildingRole).value<void *>());
    // takeTopLevelItem gives the row to the caller, so it has to be deleted here. It goes before
    // the building does, so no row is left pointing at a removed building.
    delete lvNumbers->takeTopLevelItem(index);
    FStreet->StreetBuildingList().Remove(building);
    const int count = lvNumbers->topLevelItemCount();
    // Selects the row that moved into the gap, or the new last one. Deleting index 2 of three rows
    // leaves two, and min(2, 1) selects index 1; deleting index 0 selects the former second row.
    if (count > 0)
        lvNumbers->setCurrentItem(lvNumbers->topLevelItem(std::min(index, count - 1)));
    ControlChanged(lvNumbers);
    UpdateNumberButtons();
}

void TDriverStreetEditorFrame::ShowAddDialog()
{
    auto *memo = new QPlainTextEdit;
    memo->setFixedHeight(300);
    const std::unique_ptr<QDialog> dialog(NumberDialog(this, QStringLiteral("Dodanie..."),
                                                       QStringLiteral("Numery budynków (jeden numer w linii)"), memo));
    dialog->setFixedWidth(250);
    // The dialog is still alive here, so the memo it owns can be read. Checking the lines is left
    // to AddNumbers.
    if (dialog->exec() == QDialog::Accepted)
        AddNumbers(memo->toPlainText());
}

void TDriverStreetEditorFrame::ShowEditDialog()
{
    QTreeWidgetItem *row = lvNumbers->currentItem();
    if (!row)
        return;
    // The dialog edits a copy of the row's text, so a cancel leaves both the row and the building
    // as they were.
    auto *edit = new QLineEdit(row->text(0));
    KeepOneLine(edit);
    const std::unique_ptr<QDialog> dialog(
        NumberDialog(this, QStringLiteral("Edycja..."), QStringLiteral("Numer budynku"), edit));
    if (dialog->exec() == QDialog::Accepted)
        EditSelectedNumber(edit->text());
}

void TDriverStreetEditorFrame::AskDeleteNumber()
{
    QTreeWidgetItem *row = lvNumbers->currentItem();
    if (row &&
        UserMessages().ShowQuestion(QStringLiteral("Potwierdź usunięcie numeru ") + row->text(0) + QStringLiteral("!")))
        DeleteSelectedNumber();
}

bool TDriverStreetEditorFrame::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched == edDriverPlace && aEvent->type() == QEvent::FocusOut)
        edDriverPlaceExit();
    // Enter saves the window: a place typed but not chosen yet is chosen first, as leaving the
    // field does.
    if (aWatched == edDriverPlace && aEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(aEvent)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            edDriverPlaceExit();
    }
    // Both cases above still pass the event on, so the field keeps its normal handling of focus
    // and keys.
    return TframeBaseEditor::eventFilter(aWatched, aEvent);
}

void TDriverStreetEditorFrame::edDriverPlaceExit()
{
    if (ReadOnly() || !FStreet)
        return;
    const QString text = Trim(edDriverPlace->text());
    // Emptying the field drops the chosen place, so that Validate does not accept an old one no
    // longer on show.
    if (text.isEmpty()) {
        FPlace->Clear();
        FPlace->SetId(0);
        return;
    }
    // Text equal to the chosen place's name, apart from case and outer spaces, needs no new
    // choice. With "Warszawa" chosen, typing "warszawa" opens nothing, while "Kraków" opens the
    // list.
    if (PlaceId() > 0 && text.compare(Trim(FPlace->Name()), Qt::CaseInsensitive) == 0)
        return;
    (void)BitBtnPlaceClick();
}

void TDriverStreetEditorFrame::TakePlace(int aId)
{
    // Read into a new object and swapped in after success, so a failed read keeps the place chosen
    // before.
    std::unique_ptr<TPlace> place = Create<TPlace>();
    if (!place->ReadFromDatabase(aId) || place->Id() != aId) {
        UserMessages().ShowError(QStringLiteral("Nie można odczytać wybranego rekordu."));
        return;
    }
    FPlace = std::move(place);
    const TFillingControls filling(*this);
    edDriverPlace->setText(FPlace->Name());
    // Reported explicitly as a change of the place field, after the new name is in it.
    ControlChanged(edDriverPlace);
}

bool TDriverStreetEditorFrame::BitBtnPlaceClick()
{
    TdmMain *module = dmMain() ? dmMain() : GlobaldmMain();
    if (ReadOnly() || !module)
        return false;
    TChoiceBusy busy;
    TClientDataSet *dataSet = module->cdsStoredProcPlacesPagination;
    TfrmChoiceGrid form(this);
    form.setWindowTitle(QStringLiteral("Wybierz miejscowość"));
    TStringList fields;
    AddChoiceFields(fields, {"NAME=Nazwa", "COMMUNITY_TYPE_NAME=Typ", "COMMUNITY_NAME=Gmina", "DISTRICT_NAME=Powiat",
                             "PROVINCE_NAME=Województwo", "PostCode=Kod pocztowy", "COUNTRY_NAME=Państwo"});
    TFilterList filters;
    TPlacePagination driver;
    form.Initialize(dataSet, &fields, QStringLiteral("Miejsowości"), &filters, {}, driver, true, false, nullptr, true,
                    false);
    // The driver is handed to Initialize first and is given its module and data set here, before a
    // search below can use them.
    driver.SetdmMain(module);
    driver.SetDataset(dataSet);
    form.resize(1000, 600);
    const QString text = edDriverPlace->text();
    // The typed text is tried as a postal code first. If that search succeeds, its rows are shown
    // with their total; otherwise the search panel is laid over the grid with the same text.
    if (form.GridWithSearch()->SearchZipCode(text, QString())) {
        form.GridWithSearch()->ShowTotalRecordCount(dataSet->Active() ? dataSet->RecordCount() : 0);
    } else {
        // The form is its parent and deletes it when this method returns.
        auto *addon = new TframePlaceSearchaddon(&form);
        addon->SetGridWithSearch(form.GridWithSearch());
        addon->PlaceOver(form.GridWithSearch());
        addon->SetSearchText(text);
        // Drops what the postal code attempt left, so the list stays empty until the panel's own
        // search runs. That search starts at once when there is text to look for.
        dataSet->Close();
        if (!Trim(text).isEmpty())
            addon->bitbtnSearchClick();
    }
    busy.Done();
    const bool chosen = form.Execute() == QDialog::Accepted;
    int id = 0;
    if (chosen && !form.ValueIsNull(QStringLiteral("ID")))
        id = form.GetValue(QStringLiteral("ID")).AsInteger();
    // The id is read first and the data set closed after. It belongs to the module and outlives
    // this form, so it is not left open.
    dataSet->Close();
    // A cancel, a missing ID and the place already chosen end alike: nothing is taken and false is
    // returned.
    if (id <= 0 || id == PlaceId())
        return false;
    TakePlace(id);
    // TakePlace can fail and keep the former place, so the result is checked by id and not
    // assumed.
    return PlaceId() == id;
}

void TDriverStreetEditorFrame::GetValuesFromInterface(TDatabaseItem *ADatabaseItem)
{
    auto *street = dynamic_cast<TDriverStreet *>(ADatabaseItem);
    if (!street)
        return;
    // The numbers are not written here, because the add, edit and delete actions have already
    // changed the street's own list.
    street->SetName(Trim(edStreetName->text()));
    street->SetPlace_ID(PlaceId());
    // The id and name are stored together from the same place object, so the typed text is not
    // what is saved. With no place chosen the name is left empty.
    street->SetPlace(PlaceId() > 0 ? FPlace->Name() : QString());
}

bool TDriverStreetEditorFrame::Validate()
{
    // Judged by the id: text typed without a place having been chosen is marked as an error even
    // though the field is not empty.
    FErrors.SetFrameVisible(edDriverPlace, PlaceId() <= 0);
    FErrors.SetFrameVisible(edStreetName, Trim(edStreetName->text()).isEmpty());
    if (FErrors.ErrorsExists()) {
        FErrors.SetFocusOnFirstError();
        return false;
    }
    return true;
}

// ---- the street's editing actions ----

namespace {

bool ShowDriverStreetEditor(TDriverStreet &aStreet, bool aReadOnly, const QString &aCaption)
{
    const auto window = std::make_unique<TfrmBaseEditor>();
    {
        // The inner block ends the busy cursor before the window goes modal, so it covers the
        // building of the frame and the first reading of the place but not the user's work.
        const TBusyCursor busy;
        auto *frame = new TDriverStreetEditorFrame;
        // Uses the street's own module if it has one, else the global one. It is set before
        // Initialize, which fills the frame.
        frame->SetdmMain(aStreet.dmMain() ? aStreet.dmMain() : GlobaldmMain());
        window->SetFrame(frame);
        window->SaveToDatabase = !aReadOnly;
        window->ShowModalOldStyle = true;
        window->SetCaption(aCaption);
        window->SetTitle(QStringLiteral("Ulica"));
        // The street stays the caller's; a failed write keeps the window with the clerk's edits.
        window->OnDatabaseItemWriteError = [](QObject *, TDatabaseItem *aItem) {
            // A refusal the save already explained is not followed by a second box.
            const auto *actions = aItem ? dynamic_cast<const TDBDriverStreet *>(aItem->DBActions()) : nullptr;
            if (!actions || !actions->WriteFailureShown())
                UserMessages().ShowError(DriverStreetSaveFailedMessage);
        };
        PlaceOverWindow(window.get(), nullptr);
        window->Initialize(&aStreet, aReadOnly, {});
        // Enter in a field saves, as in the program's other small editors.
        if (auto *save = window->findChild<QPushButton *>(QStringLiteral("bitbtnSave")); save && !aReadOnly)
            save->setDefault(true);
    }
    // True means the street was edited and confirmed. A read-only window gives false however it
    // was closed.
    return window->ShowModal() == mrOk && !aReadOnly;
}

} // namespace

void RegisterDriverStreetScreens(TScreenRegistry &aRegistry)
{
    aRegistry.RegisterEditor(TDriverStreet::StaticClass().ClassName(),
                             [](TItemScreen aScreen, TDatabaseItem &aItem, int, int, const TVariantArray &) {
                                 // The cast is unchecked: it relies on this entry being registered
                                 // under TDriverStreet's class name and called for items of that
                                 // class.
                                 auto &street = static_cast<TDriverStreet &>(aItem);
                                 switch (aScreen) {
                                 case TItemScreen::Edit:
                                     return ShowDriverStreetEditor(street, false, QStringLiteral("Edycja..."));
                                 case TItemScreen::Insert:
                                     return ShowDriverStreetEditor(street, false, QStringLiteral("Dodanie..."));
                                 // Viewing changes nothing, so false is returned whatever the
                                 // window gave.
                                 case TItemScreen::ShowProperty:
                                     (void)ShowDriverStreetEditor(street, true, QStringLiteral("Właściwości..."));
                                     return false;
                                 case TItemScreen::ShowHistory:
                                     return false;
                                 }
                                 return false;
                             });
    // Both entries are factories: each call makes a fresh object that the caller owns, so lists
    // opened side by side share neither a prototype nor a pagination driver.
    aRegistry.RegisterNamedList(QStringLiteral("Słownik ulic"),
                                {.Prototype = [] { return std::unique_ptr<TDatabaseItem>(Create<TDriverStreet>()); },
                                 .Pagination = [] { return std::make_unique<TDriverStreetPagination>(); }});
}
