/*
 * Shows a person's card assignments as rows and runs the actions on the selected one: adding,
 * editing, deleting, duplicating and printing. The rows hold plain pointers to assignments owned
 * by the person's list, so they have to be refilled when the person is replaced. Each action works
 * on the objects, redraws the row and sets the buttons anew from the assignment's dates, and
 * reports changes to the host. Apart from printing, which writes the person first, the actions
 * here leave the writing of the person to others.
 */
#include "residents/widgets/cards/PersonCardsFrame.h"

#include "cards/model/EmCard.h"
#include "cards/model/EmCardXPassanger.h"
#include "core/lpc/LPCCityCardValidDateParameters.h"
#include "core/objects/DatabaseItemList.h"
#include "core/users/CurrentUser.h"
#include "core/users/Users.h"
#include "core/util/UserMessages.h"
#include "platform/datetime/DateTime.h"
#include "residents/model/Person.h"
#include "residents/widgets/cards/PersonCardRows.h"
#include "ui/lists/FrameGlossaryBaseToolColumn.h"
#include "ui/widgets/IconTable.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

constexpr int CardRowRole = Qt::UserRole + 1;

// The pointer comes back through void*, so it must have been stored from exactly this type, as
// AddRow does; a missing row gives null.
TEmCardXPassanger *CardRowAssignment(const QTreeWidgetItem *aRow)
{
    return aRow ? static_cast<TEmCardXPassanger *>(aRow->data(0, CardRowRole).value<void *>()) : nullptr;
}

// 0 when there is no current user.
int ClerkId()
{
    const TDatabaseItem *user = CurrentUser();
    return user ? user->Id() : 0;
}

// Empty when there is no current user or it is not a TUser.
QString ClerkName()
{
    const auto *user = dynamic_cast<const TUser *>(CurrentUser());
    return user ? user->Name() : QString();
}

bool CardDateSet(TDateTime aValue)
{
    return aValue.DatePart() != 0;
}

} // namespace

// The host's Person, ReadOnly, Validate and ReadBack are called unchecked and must be supplied;
// MarkChanged, DataModule, Reductions and SetCaption may be left empty. ReadOnly is already called
// during construction, by the last line.
TframePersonCards::TframePersonCards(const TLPCCityCardValidDateParameters &aCardParams, TPersonCardsHost aHost,
                                     QWidget *aParent)
    : QWidget(aParent), FCardParams(aCardParams), FHost(std::move(aHost)), lviewCard(new QTreeWidget)
{
    setObjectName(QStringLiteral("framePersonCards"));
    lviewCard->setObjectName(QStringLiteral("lviewCard"));
    lviewCard->setRootIsDecorated(false);
    lviewCard->setColumnCount(pccCount);
    lviewCard->setHeaderLabels(PersonCardColumnCaptions());
    lviewCard->setSelectionBehavior(QAbstractItemView::SelectRows);
    lviewCard->setSelectionMode(QAbstractItemView::SingleSelection);
    lviewCard->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The rows keep the order of the person's list, on which AddRow's last row depends.
    lviewCard->setSortingEnabled(false);
    lviewCard->header()->setSectionsClickable(false);
    // A column starts wide enough for its caption.
    for (int column = 0; column < lviewCard->columnCount(); ++column)
        lviewCard->header()->resizeSection(
            column, std::max(lviewCard->header()->sectionSize(column), lviewCard->header()->sectionSizeHint(column)));

    tbtnCardPrint = ToolButton("tbtnCardPrint", ggPrint, QStringLiteral("Drukowanie"));
    tbtnCardInsert = ToolButton("tbtnCardInsert", ggInsert, QStringLiteral("Dodanie karty"));
    tbtnCardDel = ToolButton("tbtnCardDel", ggDelete, QStringLiteral("Usuwanie karty"));
    tbtnCardEdit = ToolButton("tbtnCardEdit", ggExtendValidity, QStringLiteral("Edycja terminu ważnośći"));
    tbtnCardProperties = ToolButton("tbtnCardProperties", ggProperties, QStringLiteral("Właściwości"));
    tbtnDuplicate = ToolButton("tbtnDuplicate", ggCopy, QStringLiteral("Duplikuj kartę"));
    tbtnCardDelivery = ToolButton("tbtnCardDelivery", ggNext, QStringLiteral("Wydanie karty"));
    tbtnCardReturn = ToolButton("tbtnCardReturn", ggPrior, QStringLiteral("Zwrot karty"));
    tbtnCardBlocked = ToolButton("tbtnCardBlocked", ggClose, QStringLiteral("Zastrzeżenie karty"));

    auto *tools = new QToolBar;
    tools->setOrientation(Qt::Vertical);
    // The order here is the order of the buttons from top to bottom.
    for (QToolButton *button : {tbtnCardPrint, tbtnCardInsert, tbtnCardDel, tbtnCardEdit, tbtnCardProperties,
                                tbtnDuplicate, tbtnCardDelivery, tbtnCardReturn, tbtnCardBlocked})
        tools->addWidget(button);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tools);
    layout->addWidget(lviewCard, 1);

    connect(tbtnCardInsert, &QToolButton::clicked, this, &TframePersonCards::tbtnCardInsertClick);
    connect(tbtnCardEdit, &QToolButton::clicked, this, &TframePersonCards::tbtnCardEditClick);
    connect(tbtnCardDelivery, &QToolButton::clicked, this, &TframePersonCards::tbtnCardDeliveryClick);
    connect(tbtnCardReturn, &QToolButton::clicked, this, &TframePersonCards::tbtnCardReturnClick);
    connect(tbtnCardBlocked, &QToolButton::clicked, this, &TframePersonCards::tbtnCardBlockedClick);
    connect(tbtnCardDel, &QToolButton::clicked, this, &TframePersonCards::tbtnCardDelClick);
    connect(tbtnCardProperties, &QToolButton::clicked, this, &TframePersonCards::tbtnCardPropertiesClick);
    connect(tbtnDuplicate, &QToolButton::clicked, this, &TframePersonCards::tbtnDuplicateClick);
    // The current row can be unselected, so the selection is asked for as well; without it the row
    // actions are switched off.
    connect(lviewCard, &QTreeWidget::itemSelectionChanged, this,
            [this] { SelectedCardItem(lviewCard->currentItem() && lviewCard->currentItem()->isSelected()); });
    connect(lviewCard, &QTreeWidget::itemDoubleClicked, this, &TframePersonCards::lviewCardDblClick);
    SetUpPrintButton(aCardParams.PrintCardAndConfirmation());
    SelectedCardItem(false);
}

TframePersonCards::~TframePersonCards() = default;

QToolButton *TframePersonCards::ToolButton(const char *aName, int aImage, const QString &aHint)
{
    auto *button = new QToolButton(this);
    button->setObjectName(QLatin1String(aName));
    button->setAutoRaise(true);
    button->setToolTip(aHint);
    TGlossaryToolColumn::SetButtonImage(*button, aImage);
    return button;
}

// Chooses what the print button does: 0 prints the card face, 1 opens a menu with both printouts,
// 2 prints the confirmation. With any other value a click does nothing.
void TframePersonCards::SetUpPrintButton(int aPrintCardAndConfirmation)
{
    switch (aPrintCardAndConfirmation) {
    case 0:
        FPrintAction = [this] { PrintCard(TCardPrintKind::CardFace); };
        break;
    case 1: {
        // FPrintAction stays empty in this case, so a double click on a row prints nothing; the
        // clerk has to pick from the menu.
        ppmPrintCard = new QMenu(this);
        ppmPrintCard->setObjectName(QStringLiteral("ppmPrintCard"));
        QAction *face = ppmPrintCard->addAction(QStringLiteral("Drukuj kartę"));
        face->setObjectName(QStringLiteral("miPrintCard"));
        connect(face, &QAction::triggered, this, [this] { PrintCard(TCardPrintKind::CardFace); });
        QAction *confirmation = ppmPrintCard->addAction(QStringLiteral("Drukuj potwierdzenie (aplikacja mobilna)"));
        confirmation->setObjectName(QStringLiteral("miPrintConfirmation"));
        connect(confirmation, &QAction::triggered, this, [this] { PrintCard(TCardPrintKind::Confirmation); });
        tbtnCardPrint->setMenu(ppmPrintCard);
        tbtnCardPrint->setPopupMode(QToolButton::InstantPopup);
        break;
    }
    case 2:
        FPrintAction = [this] { PrintCard(TCardPrintKind::Confirmation); };
        break;
    default:
        break;
    }
    if (FPrintAction)
        connect(tbtnCardPrint, &QToolButton::clicked, this, [this] { FPrintAction(); });
}

// ---- rows ----

TEmCardXPassanger *TframePersonCards::SelectedAssignment() const
{
    const QTreeWidgetItem *row = lviewCard->currentItem();
    return row && row->isSelected() ? CardRowAssignment(row) : nullptr;
}

// Writes the texts by position and leaves the stored pointer alone, so it also serves to refresh a
// row.
void TframePersonCards::ShowRow(QTreeWidgetItem *aRow, const TEmCardXPassanger &aAssignment)
{
    const QStringList texts = PersonCardRowTexts(aAssignment);
    for (int column = 0; column < texts.size(); ++column)
        aRow->setText(column, texts.at(column));
}

QTreeWidgetItem *TframePersonCards::AddRow(TEmCardXPassanger *aAssignment)
{
    auto *row = new QTreeWidgetItem(lviewCard);
    // Stored before the row becomes current: the selection signal makes SelectedCardItem read the
    // assignment from the row.
    row->setData(0, CardRowRole, QVariant::fromValue(static_cast<void *>(aAssignment)));
    ShowRow(row, *aAssignment);
    lviewCard->setCurrentItem(row);
    // Each added row sets the button anew, so after Fill the last row decides: a further card can
    // be added when that one is no longer active and the editor is not read-only.
    tbtnCardInsert->setEnabled(!PersonCardActive(*aAssignment, Date()) && !FHost.ReadOnly());
    return row;
}

void TframePersonCards::Fill()
{
    // Deletes the rows only; the assignments belong to the person.
    lviewCard->clear();
    tbtnCardInsert->setEnabled(!FHost.ReadOnly());
    if (const TPerson *person = FHost.Person())
        for (TDatabaseItem *item : *person->EmCardPassangerList())
            AddRow(static_cast<TEmCardXPassanger *>(item));
    // With an empty list no row has set the buttons, so it is done here in any case.
    SelectedCardItem(SelectedAssignment() != nullptr);
}

void TframePersonCards::tsCardShow()
{
    SelectedCardItem(SelectedAssignment() != nullptr);
}

// Sets the buttons that depend on the row. Adding is set by Fill and AddRow, and duplicating
// checks its conditions when clicked.
void TframePersonCards::SelectedCardItem(bool Selected)
{
    TPersonCardActions actions;
    try {
        actions = PersonCardActionsFor(Selected ? SelectedAssignment() : nullptr, FHost.ReadOnly());
    } catch (const std::exception &) {
        // A row that cannot be judged gets no actions, rather than keeping those of the row
        // selected before.
        actions = TPersonCardActions{};
    }
    tbtnCardReturn->setEnabled(actions.Return);
    tbtnCardBlocked->setEnabled(actions.Block);
    tbtnCardProperties->setEnabled(actions.Properties);
    tbtnCardPrint->setEnabled(actions.Print);
    tbtnCardDel->setEnabled(actions.Delete);
    tbtnCardEdit->setEnabled(actions.Edit);
    tbtnCardDelivery->setEnabled(actions.Delivery);
}

void TframePersonCards::lviewCardDblClick()
{
    if (tbtnCardPrint->isEnabled() && FPrintAction)
        FPrintAction();
}

void TframePersonCards::PersonChanged()
{
    if (FHost.MarkChanged)
        FHost.MarkChanged();
}

// ---- adding, editing, deleting ----

std::unique_ptr<TEmCardXPassanger> TframePersonCards::NewAssignment() const
{
    // Dereferenced below, so callers make sure that there is a person first.
    TPerson *person = FHost.Person();
    std::unique_ptr<TEmCardXPassanger> assignment = Create<TEmCardXPassanger>();
    assignment->SetOwner(person);
    assignment->SetdmMain(person->dmMain());
    assignment->SetDriver_ID(person->Id());
    return assignment;
}

void TframePersonCards::AppendAssignment(std::unique_ptr<TEmCardXPassanger> aAssignment)
{
    // The row takes its pointer before the ownership moves to the person's list, since aAssignment
    // is empty afterwards; the object itself stays where it is.
    AddRow(aAssignment.get());
    FHost.Person()->EmCardPassangerList()->Add(std::move(aAssignment));
    PersonChanged();
    SelectedCardItem(SelectedAssignment() != nullptr);
}

void TframePersonCards::tbtnCardInsertClick()
{
    TPerson *person = FHost.Person();
    if (!person)
        return;
    std::unique_ptr<TEmCardXPassanger> assignment = NewAssignment();
    // When the clerk gives up, the new assignment is freed here and neither the person nor the
    // list has changed.
    if (!assignment->UserInsert({Variant(false), Variant(false), Variant(person->EmCardPassangerList())}, -1, -1))
        return;
    assignment->EMcard()->SetRegistrationUser_ID(ClerkId());
    AppendAssignment(std::move(assignment));
}

// Edits the selected assignment in the way fParam asks for. The same value then tells whose id is
// recorded: 2 the clerk who delivered the card, 3 the one who took it back, 4 the one who blocked
// it; other values record none.
void TframePersonCards::CardEdit(int fParam)
{
    TPerson *person = FHost.Person();
    TEmCardXPassanger *assignment = SelectedAssignment();
    if (!person || !assignment)
        return;
    TEmCard &card = *assignment->EMcard();
    // An assignment without a card id takes it over from its card object before the edit.
    if (assignment->EmCard_ID() == 0)
        assignment->SetEmCard_ID(card.Id());
    if (!assignment->UserEdit({Variant(false), Variant(assignment->Driver_ID() > 0),
                               Variant(person->EmCardPassangerList()), Variant(fParam)},
                              -1, -1))
        return;
    // A stored assignment is read again, so that the row shows what the database holds; one
    // without an id has nothing to read. When the reading fails the row stays as it was and no
    // clerk is recorded.
    if (assignment->Id() > 0 && !assignment->ReadFromDatabase(assignment->Id()))
        return;
    ShowRow(lviewCard->currentItem(), *assignment);
    // Recorded after the reading, which would otherwise overwrite the ids.
    if (fParam == 2)
        assignment->SetUserDelivery_ID(ClerkId());
    else if (fParam == 3)
        assignment->SetUserReturn_ID(ClerkId());
    else if (fParam == 4)
        assignment->EMcard()->SetBlockedUser_ID(ClerkId());
    if (assignment->Changed())
        PersonChanged();
    SelectedCardItem(true);
}

void TframePersonCards::tbtnCardDelClick()
{
    QTreeWidgetItem *row = lviewCard->currentItem();
    TEmCardXPassanger *assignment = SelectedAssignment();
    if (!assignment || !AskYesNo(QStringLiteral("Usunąć wpis?")))
        return;
    // The assignment is only marked and stays in the person's list; just its row goes.
    assignment->SetDeleted(true);
    delete row;
    PersonChanged();
    // The deleted row may have passed the selection to another one, whose actions are now due.
    SelectedCardItem(SelectedAssignment() != nullptr);
}

void TframePersonCards::tbtnCardPropertiesClick()
{
    // The result is not used: nothing is marked as changed and the row is not redrawn.
    if (TEmCardXPassanger *assignment = SelectedAssignment())
        assignment->UserEdit({Variant(true), Variant(false), Variant(static_cast<TObject *>(nullptr))}, -1, -1);
}

// Replaces a delivered card: the old one is blocked and disposed of, and a new assignment takes
// over its validity end and, where the parameters say so, its description, bar code and QR code.
// The print, delivery and return dates are not copied.
void TframePersonCards::tbtnDuplicateClick()
{
    TPerson *person = FHost.Person();
    TEmCardXPassanger *old = SelectedAssignment();
    if (!person || !old)
        return;
    if (!CardDateSet(old->DeliveryDate())) {
        UserMessages().ShowWarning(QStringLiteral("Utworzenie duplikatu możliwe tylko dla karty wydanej!"));
        return;
    }
    TEmCard &card = *old->EMcard();
    if (old->EmCard_ID() == 0)
        old->SetEmCard_ID(card.Id());
    // One moment for all dates set here, so blocking, disposal and the duplicate's creation agree.
    const TDateTime now = Now();
    // Dates already there are kept with their clerk: a card blocked last week gets only the
    // disposal of today.
    if (!CardDateSet(card.BlockedDate())) {
        card.SetBlockedDate(now);
        card.SetBlockedUserName(ClerkName());
        card.SetBlockedUser_ID(ClerkId());
        // The dates belong to the card, but the change is flagged on the assignment, which
        // PrintCard asks before it decides on writing.
        old->SetChanged(true);
    }
    if (!CardDateSet(card.DisposalDate())) {
        card.SetDisposalDate(now);
        card.SetDisposalUserName(ClerkName());
        card.SetDisposalUser_ID(ClerkId());
        old->SetChanged(true);
    }
    // Has to come before the duplicate is appended, because AddRow makes the new row the current
    // one.
    ShowRow(lviewCard->currentItem(), *old);

    std::unique_ptr<TEmCardXPassanger> duplicate = NewAssignment();
    duplicate->SetCreated(now);
    duplicate->EMcard()->SetRegistrationUser_ID(ClerkId());
    duplicate->SetValidToDate(old->ValidToDate());
    if (FCardParams.DuplicateCardDesc())
        duplicate->SetPrintDesc(old->PrintDesc());
    if (FCardParams.DuplicateBarCode())
        duplicate->SetBarCode(old->BarCode());
    if (FCardParams.DuplicateQRCode())
        duplicate->SetQRCode(old->QRCode());
    // Also marks the person as changed, which covers the old card's new dates.
    AppendAssignment(std::move(duplicate));
}

// ---- printing ----

void TframePersonCards::PrintCard(TCardPrintKind aKind)
{
    TPerson *person = FHost.Person();
    TEmCardXPassanger *assignment = SelectedAssignment();
    if (!person || !assignment)
        return;
    // The row and the assignment are held across all the host calls below, so none of those may
    // refill the list or replace the person.
    QTreeWidgetItem *row = lviewCard->currentItem();
    if (!FHost.Validate())
        return;
    // The layout and the printer first: a print that cannot go ahead changes nothing, neither the
    // validity nor the person nor the mobile card numbers.
    TCardPrintRequest request;
    if (!PrepareCardPrint(aKind, FHost.DataModule ? FHost.DataModule() : nullptr, request))
        return;
    // A card face its layout refuses (no bar code, no photograph, no card number) is refused now,
    // on the data as the clerk has entered them, before the validity is asked or anything written.
    FHost.ReadBack();
    if (!CheckCardFaceData(request, *person, *assignment))
        return;
    // Starts from the present end, which is kept when no reduction asks for a choice.
    TDateTime validTo = assignment->ValidToDate();
    if (!ChooseCardValidTo(FCardParams, FHost.Reductions ? FHost.Reductions() : QList<TCardReductionRow>(), validTo,
                           this))
        return;
    assignment->SetValidToDate(validTo);

    FHost.ReadBack();
    int oldId = -1;
    // A validity end chosen just now changes only the assignment: it is written too, or reading
    // the assignment again below would lose it.
    if (person->Changed() || person->AnyChanged() || assignment->Changed()) {
        // Taken before the write, so that the print step can tell the former id from the one the
        // assignment has afterwards.
        oldId = assignment->Id();
        if (!person->WriteToDatabase())
            return;
    }
    // The print works on the assignment as it is stored; when it cannot be read, nothing is
    // printed.
    if (assignment->Id() > 0 && !assignment->ReadFromDatabase(assignment->Id()))
        return;
    {
        // Runs at the end of this block even when the print throws, so the editor gets its caption
        // and cursor back before the row is redrawn.
        const auto finally = qScopeGuard([this] {
            if (FHost.SetCaption)
                FHost.SetCaption(QStringLiteral("Edycja..."));
            // Override cursors form a stack and each call removes one, hence the loop until none
            // is left.
            while (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
        });
        PrintPersonCard(request, *person, *assignment, oldId, FHost.DataModule ? FHost.DataModule() : nullptr);
    }
    // The print may have changed the assignment, for instance its card number, so the texts and
    // the actions are taken from it once more.
    ShowRow(row, *assignment);
    SelectedCardItem(SelectedAssignment() != nullptr);
}
