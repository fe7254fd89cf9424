/*
 * Builds a batch of new cards from what a card reader reports and lets the clerk look through it
 * and remove entries before it is saved. The reader calls CardRecognized, which checks the card
 * against the open editor, the batch and the server, then shows it and appends it. The visible
 * list and the manager's EmCardList run in parallel, row for index, so code that changes one has
 * to change the other in the same way. The batch is the frame's own copy: DoPrepareInterface
 * copies one in and GetValuesFromInterface copies it out. After a failed save OnWriteError cuts
 * both lists down to the cards not written.
 */
#include "cards/widgets/TEmCardManagerFrame.h"

#include "cards/model/DBClassesEmCards.h"
#include "cards/model/EmCard.h"
#include "cards/readers/EmarDll.h"
#include "cards/widgets/EmCardReaderChoiceFrame.h"
#include "cards/widgets/TEmCardEditorFrame.h"
#include "core/app/Globals.h"
#include "core/objects/DatabaseItemList.h"
#include "core/rest/ServerLog.h"
#include "core/util/UserMessages.h"
#include "platform/datetime/DateTime.h"
#include "ui/widgets/ControlTag.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int ListWidth = 281;
constexpr int ReaderPanelHeight = 153;
// The card editor's labels and its narrowest fields.
constexpr int EditorMinimumWidth = 300;
// A card that joined a batch carries this write error and flag bit 0.
constexpr int NewCardWriteError = -1;
constexpr int NewCardFlag = 0;
const TVariantArray ReaderParams = {false, true, 2, QString()};
// In the batch the card editor shows no company row and the registration data only.
const TVariantArray BatchEditorParams = {false, 1, 1};

} // namespace

// Creates the widgets first and connects the reader and the list last, because the handlers use
// the list, the card editor and the delete action.
TEMCardManagerEditorFrame::TEMCardManagerEditorFrame(QWidget *aParent, const TWinSCardFunctions &aWinSCard)
    : TframeBaseEditor(aParent), fEmCardManager(Create<TEmCardManager>())
{
    setObjectName(QStringLiteral("EMCardManagerEditorFrame"));
    resize(634, 440);

    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("pnlList"));
    left->setFixedWidth(ListWidth);
    lblEmCards = new QLabel(QStringLiteral("Lista odczytanych kart do zapisania w bazie"), left);
    lblEmCards->setObjectName(QStringLiteral("lblEmCards"));
    lblEmCards->setWordWrap(true);
    lbEmCards = new QListWidget(left);
    lbEmCards->setObjectName(QStringLiteral("lbEmCards"));
    actDelete = new QAction(QStringLiteral("Usuń"), this);
    actDelete->setObjectName(QStringLiteral("actDelete"));
    actDelete->setToolTip(QStringLiteral("Usuń wpis"));
    SetControlTag(actDelete, opDeleting);
    btnDelete = new QToolButton(left);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    actDelete->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    btnDelete->setDefaultAction(actDelete);
    btnDelete->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto *buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(btnDelete);
    buttons->addStretch(1);
    auto *listRow = new QHBoxLayout;
    listRow->setContentsMargins(0, 0, 0, 0);
    listRow->addWidget(lbEmCards, 1);
    listRow->addLayout(buttons);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(lblEmCards);
    leftLayout->addLayout(listRow, 1);

    sbEditor = new QScrollArea(this);
    sbEditor->setObjectName(QStringLiteral("sbEditor"));
    sbEditor->setFrameShape(QFrame::NoFrame);
    sbEditor->setWidgetResizable(true);
    auto *editorHost = new QWidget;
    editorHost->setObjectName(QStringLiteral("pnlEditor"));
    fframeEmCardEditor = new TframeEmCardEditor(editorHost);
    // As high as its rows, as wide as the box (its fields follow its width).
    fframeEmCardEditor->setFixedHeight(fframeEmCardEditor->height());
    fframeEmCardEditor->setMinimumWidth(EditorMinimumWidth);
    fframeEmCardEditor->hide();
    auto *editorLayout = new QVBoxLayout(editorHost);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->addWidget(fframeEmCardEditor, 0, Qt::AlignTop);
    editorLayout->addStretch(1);
    sbEditor->setWidget(editorHost);

    pnlReader = new QWidget(this);
    pnlReader->setObjectName(QStringLiteral("pnlReader"));
    pnlReader->setFixedHeight(ReaderPanelHeight);
    fReaderFrame = new TFrameEmCardReaderChoice(pnlReader, aWinSCard);
    // The frames place their controls themselves: in a layout they keep the size they were made.
    fReaderFrame->setFixedSize(fReaderFrame->size());
    auto *readerLayout = new QVBoxLayout(pnlReader);
    readerLayout->setContentsMargins(0, 0, 0, 0);
    readerLayout->addWidget(fReaderFrame, 0, Qt::AlignTop | Qt::AlignLeft);
    readerLayout->addStretch(1);

    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(sbEditor, 1);
    right->addWidget(pnlReader);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(left);
    layout->addLayout(right, 1);

    // The reader passes aError by reference, so the code that CardRecognized sets travels back to
    // the reader frame.
    fReaderFrame->SetOnCardRecognized(
        [this](qint64 aCardID, int aCardType, int &aError) { CardRecognized(aCardID, aCardType, aError); });
    // Reacts to the clerk moving in the list. Code that changes the row under a QSignalBlocker
    // does not get here and has to call ShowCard and actDeleteUpdate itself.
    connect(lbEmCards, &QListWidget::currentRowChanged, this, [this]() {
        lbEmCardsClick();
        actDeleteUpdate();
    });
    connect(actDelete, &QAction::triggered, this, [this]() { actDeleteExecute(); });
    SetOperation(opNone);
}

// Left to Qt, the reader would be deleted as a child in the base destructor, after the members,
// fEmCardManager among them, are already destroyed.
TEMCardManagerEditorFrame::~TEMCardManagerEditorFrame()
{
    // The reader stops before the batch it reports to goes.
    delete std::exchange(fReaderFrame, nullptr);
}

// The new value is stored before actDeleteUpdate runs, since that reads it through InOperation.
void TEMCardManagerEditorFrame::SetOperation(int aValue)
{
    fOperation = aValue;
    lbEmCards->setEnabled(aValue == opNone);
    fframeEmCardEditor->setVisible(lbEmCards->count() > 0);
    actDeleteUpdate();
}

void TEMCardManagerEditorFrame::actDeleteUpdate()
{
    actDelete->setEnabled(!InOperation() && lbEmCards->count() > 0 && lbEmCards->currentRow() >= 0);
}

// A list row is used directly as an index into the batch. A row outside it, such as -1 for no
// selection, gives nullptr, which ShowCard ignores.
TEmCard *TEMCardManagerEditorFrame::CardAt(int aRow) const
{
    const TDatabaseItemList &cards = *fEmCardManager->EmCardList();
    return aRow >= 0 && aRow < cards.Count() ? static_cast<TEmCard *>(cards.Items(aRow)) : nullptr;
}

void TEMCardManagerEditorFrame::ShowCard(TEmCard *aCard)
{
    if (!aCard)
        return;
    fframeEmCardEditor->PrepareInterface(aCard, true, BatchEditorParams);
    // The height follows the options that PrepareInterface has just read, so it is set afterwards.
    // By the heights in the editor's header, the batch form takes 285 - 120 = 165.
    fframeEmCardEditor->setFixedHeight(fframeEmCardEditor->HGHT_EmCardEDITOR());
}

// Appends to both lists, which keeps row and index equal. The entry takes its text first, because
// the card pointer is empty after the move.
void TEMCardManagerEditorFrame::AddToList(std::unique_ptr<TEmCard> aCard)
{
    auto *entry = new QListWidgetItem(aCard->CardNumber());
    fEmCardManager->EmCardList()->Add(std::move(aCard));
    // CardRecognized has already shown this card, so selecting it must not prepare the editor a
    // second time.
    const QSignalBlocker blocker(lbEmCards);
    lbEmCards->addItem(entry);
    lbEmCards->setCurrentItem(entry);
}

// Copies the given batch into the frame's own and selects its last card. With an item of another
// type the present batch stays. Recognition is switched on last, when the list is ready to take
// cards.
void TEMCardManagerEditorFrame::DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly)
{
    TframeBaseEditor::DoPrepareInterface(ADatabaseItem, AReadOnly);
    const QScopedValueRollback<bool> preparing(fPreparingInterface, true);
    // The vendor's readers are not offered here; loading their library is harmless without one.
    static_cast<void>(EmarInitialize());
    fReaderFrame->PrepareInterface(nullptr, false, ReaderParams);
    if (auto *manager = dynamic_cast<TEmCardManager *>(ADatabaseItem)) {
        fEmCardManager->Clear();
        fEmCardManager->Assign(manager);
        const QSignalBlocker blocker(lbEmCards);
        lbEmCards->clear();
        for (const TDatabaseItem *card : *fEmCardManager->EmCardList())
            lbEmCards->addItem(static_cast<const TEmCard *>(card)->CardNumber());
        // With an empty batch this is row -1: nothing is selected, CardAt gives nullptr and
        // SetOperation below hides the editor.
        lbEmCards->setCurrentRow(lbEmCards->count() - 1);
        ShowCard(CardAt(lbEmCards->currentRow()));
    }
    SetOperation(opNone);
    fReaderFrame->SetDisableCardRecognization(false);
}

// For example type 4 gives 2 and type 9 gives 4, while type 1 falls through to the default and
// gives 0.
int TEMCardManagerEditorFrame::CapacityOfCardType(int aCardType)
{
    switch (aCardType) {
    case 2:
    case 8:
        return 1;
    case 4:
    case 5:
        return 2;
    case 3:
    case 6:
    case 7:
    case 9:
        return 4;
    default:
        return 0;
    }
}

void TEMCardManagerEditorFrame::InitNewEMCard(TEmCard &AEMCard)
{
    AEMCard.SetRegistrationDate(Now());
    // Id and name come from one signer, so they describe the same user.
    const TCardSigner signer = CurrentCardSigner();
    AEMCard.SetRegistrationUser_ID(signer.Id);
    AEMCard.SetRegistrationUserName(signer.Name);
    AEMCard.SetCompanyIdAndName(OwnerCompanyID(), OwnerCompanyName());
}

// Runs the local checks before the server query, so a card already in the batch costs no request.
// Each refusal sets aError and leaves the batch as it was.
void TEMCardManagerEditorFrame::CardRecognized(qint64 aCardID, int aCardType, int &aError)
{
    // A number of 0 or less is answered with the same code as a repeated card.
    if (aCardID <= 0) {
        aError = 2;
        return;
    }
    const QString number = QString::number(aCardID);
    // The card just added, still on the reader.
    if (!fframeEmCardEditor->isHidden() && fframeEmCardEditor->CardNumber() == aCardID &&
        fframeEmCardEditor->CardType() == aCardType) {
        // The editor counts only while it is not hidden: after the last entry is deleted it still
        // holds that card's values, and the card may be laid on the reader again.
        aError = 2;
        return;
    }
    for (const TDatabaseItem *item : *fEmCardManager->EmCardList()) {
        const auto *card = static_cast<const TEmCard *>(item);
        // Number and type together identify a card here, so the same number with another type is a
        // different card.
        if (card->CardNumber() == number && card->CardType() == aCardType) {
            aError = 2;
            return;
        }
    }
    try {
        TdmMain *module = fEmCardManager->dmMain() ? fEmCardManager->dmMain() : dmMain();
        if (TDBEmCard::IsEmCardRegistered(module, number, aCardType)) {
            aError = 3;
            return;
        }
    } catch (const std::exception &e) {
        // Without the server's answer the card could be a registered one, so it is refused and not
        // added unchecked.
        qCWarning(lcServerAccess).noquote() << "card check failed:" << e.what();
        aError = 1;
        return;
    }

    std::unique_ptr<TEmCard> card = Create<TEmCard>();
    InitNewEMCard(*card);
    card->SetCardNumber(number);
    card->SetCardType(aCardType);
    card->SetCapacity(CapacityOfCardType(aCardType));
    card->SetFlag(NewCardFlag);
    ShowCard(card.get());
    // IsValid looks at the editor's number field, so the card has to be shown before it can be
    // checked.
    if (!fframeEmCardEditor->IsValid()) {
        aError = 1;
        return;
    }
    card->SetWriteError(NewCardWriteError);
    AddToList(std::move(card));
    // For the first card the editor is still hidden, because SetOperation last ran with an empty
    // list.
    fframeEmCardEditor->setVisible(true);
    actDeleteUpdate();
    aError = 0;
}

void TEMCardManagerEditorFrame::lbEmCardsClick()
{
    ShowCard(CardAt(lbEmCards->currentRow()));
}

// Deletes the entry from both lists at the same index and then selects a neighbour. If the clerk
// answers no, the same row is selected again.
void TEMCardManagerEditorFrame::actDeleteExecute()
{
    if (InOperation() || lbEmCards->currentRow() < 0)
        return;
    const int position = lbEmCards->currentRow();
    // Disables the list and the delete action while the question is open, so the clerk cannot
    // select or delete another entry meanwhile.
    SetOperation(opDeleting);
    if (UserMessages().ShowQuestion(QStringLiteral("Usunąć wpis?"))) {
        const QSignalBlocker blocker(lbEmCards);
        // takeItem hands the entry over to the caller, so it is deleted here.
        delete lbEmCards->takeItem(position);
        fEmCardManager->EmCardList()->Delete(position);
    }
    SetOperation(opNone);
    if (lbEmCards->count() > 0) {
        // Deleting row 2 of three leaves two entries and selects min(2, 1) = 1; deleting row 0
        // selects the entry that moved up to 0.
        const int row = qMin(position, lbEmCards->count() - 1);
        {
            const QSignalBlocker blocker(lbEmCards);
            lbEmCards->setCurrentRow(row);
        }
        ShowCard(CardAt(row));
    }
    actDeleteUpdate();
}

// Empties the card editor; the batch and its list stay.
void TEMCardManagerEditorFrame::Clear()
{
    const TFillingControls filling(*this);
    fframeEmCardEditor->Clear();
}

void TEMCardManagerEditorFrame::GetValuesFromInterface(TDatabaseItem *ADatabaseItem)
{
    auto *manager = dynamic_cast<TEmCardManager *>(ADatabaseItem);
    if (!manager)
        return;
    manager->Clear();
    manager->Assign(fEmCardManager.get());
}

bool TEMCardManagerEditorFrame::Validate()
{
    if (lbEmCards->count() > 0)
        return true;
    UserMessages().ShowError(QStringLiteral("Brak kart do zapisu w bazie!"));
    return false;
}

// Collects the numbers of the unwritten cards with the reasons for them, removes the other cards
// from both lists, and then shows one message.
void TEMCardManagerEditorFrame::OnWriteError(QObject *, TDatabaseItem *aDatabaseItem)
{
    const auto *unwritten = dynamic_cast<const TEmCardManager *>(aDatabaseItem);
    if (!unwritten)
        return;
    TdmMain *module = fEmCardManager->dmMain() ? fEmCardManager->dmMain() : dmMain();
    QStringList numbers;
    QStringList reasons;
    bool onlyRepeated = true;
    for (const TDatabaseItem *item : *unwritten->EmCardList()) {
        const auto *card = static_cast<const TEmCard *>(item);
        numbers.append(card->CardNumber());
        bool repeated = false;
        try {
            repeated = TDBEmCard::IsEmCardRegistered(module, card->CardNumber(), card->CardType());
        } catch (const std::exception &e) {
            // A card whose check fails counts as not repeated, so the message gives the write
            // reasons and does not blame the number.
            qCWarning(lcServerAccess).noquote() << "card check failed:" << e.what();
        }
        if (repeated)
            continue;
        onlyRepeated = false;
        const auto *actions = dynamic_cast<const TDBEmCard *>(card->DBActions());
        // Equal reasons are reported once: three cards refused for the same reason give a single
        // line.
        const QString reason = actions ? actions->LastWriteError() : QString();
        if (!reason.isEmpty() && !reasons.contains(reason))
            reasons.append(reason);
    }

    TDatabaseItemList &cards = *fEmCardManager->EmCardList();
    {
        const QSignalBlocker blocker(lbEmCards);
        // Runs from the end, because removing an entry shifts those behind it. Going forward,
        // removing row 1 would bring row 2 to index 1 and the loop would skip it.
        for (int i = cards.Count() - 1; i >= 0; --i) {
            if (numbers.contains(static_cast<const TEmCard *>(cards.Items(i))->CardNumber()))
                continue;
            delete lbEmCards->takeItem(i);
            cards.Delete(i);
        }
        if (lbEmCards->count() > 0 && lbEmCards->currentRow() < 0)
            lbEmCards->setCurrentRow(lbEmCards->count() - 1);
    }
    SetOperation(opNone);
    // The selection changed while signals were blocked, so the editor is refreshed here.
    ShowCard(CardAt(lbEmCards->currentRow()));

    if (onlyRepeated)
        UserMessages().ShowError(QStringLiteral("Numer karty nie może się powtarzać!"));
    else
        UserMessages().ShowError(reasons.isEmpty() ? QStringLiteral("Nieudana próba zapisu!")
                                                   : reasons.join(QLatin1Char('\n')));
}
