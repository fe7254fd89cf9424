/*
 * Lets the user arrange the reductions of one order type by dragging. FillNumberingList turns the
 * numbering's rows into list entries, each pointing at one row or, for an unused position, at
 * none. From then on the order lives only in the entries' places: DropEntry and Button1Click
 * change it, and GetValuesFromInterface writes place + 1 back to the rows. The entries hold raw
 * pointers, so the rows must outlive them. When docked, the editor takes over the form's save and
 * cancel buttons, whose enabled state also serves as the mark of unsaved changes.
 */
#include "cards/widgets/TFarePriceReductionNumberingEditorFrame.h"

#include "cards/model/FarePriceReductionNumbering.h"
#include "core/app/Globals.h"
#include "core/objects/DatabaseItemList.h"
#include "core/util/FormatSettings.h"
#include "core/util/UserMessages.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/CommonDM.h"
#include "ui/widgets/IconTable.h"
#include "ui/export/PrintPreview.h"
#include "core/widgets/InterfaceFont.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QGridLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int RowRole = Qt::UserRole + 1;
constexpr int DragDistance = 3;
// Lower bounds for the last position of the two sale lists, so that free positions up to there are
// listed even when few are used.
constexpr int BusMinimum = 99;
constexpr int StationaryMinimum = 199;

// Packs both numbers into one hash key: group 2 and number 5 give 2 * 2^32 + 5. The cast through
// quint32 keeps a negative number from spreading its sign bits over the group half.
quint64 Key(int aGroup, int aNumber)
{
    return (static_cast<quint64>(static_cast<quint32>(aGroup)) << 32) | static_cast<quint32>(aNumber);
}

// The default order identifies a reduction by Lp instead of its number; sameAsLast in
// FillNumberingList makes the same distinction.
quint64 ReductionKey(const TFarePriceReductionNumber &aRow, bool aDefault)
{
    return Key(aRow.GroupId(), aDefault ? aRow.Lp() : aRow.ReductionNumber());
}

QTreeWidget *NewList(QWidget *aParent, const char *aName, const QStringList &aColumns)
{
    auto *list = new QTreeWidget(aParent);
    list->setObjectName(QLatin1String(aName));
    list->setColumnCount(static_cast<int>(aColumns.size()));
    list->setHeaderLabels(aColumns);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->setSectionsClickable(false);
    return list;
}

// In the program's date format, as every list shows dates; empty when unset.
QString DateText(TDateTime aDate)
{
    return DateDisplayText(aDate, true);
}

// The sort key of a history line: the company and the name right-aligned in 1000 characters each,
// then the start as yyyymmdd (so shorter company names come first).
QString HistoryKey(const TFarePriceReductionNumber &aRow)
{
    // The padding makes a text comparison go by length first: "Z" comes before "AA". A line
    // without a start date has nothing after the names, so it sorts before the dated lines with
    // the same names.
    return aRow.CompanyName().rightJustified(1000, QLatin1Char(' ')) +
           aRow.Name().rightJustified(1000, QLatin1Char(' ')) +
           (aRow.ValidFrom().Value() == 0 ? QString()
                                          : aRow.ValidFrom().ToQDate().toString(QStringLiteral("yyyyMMdd")));
}

} // namespace

// ---- the order list ----

TNumberingListView::TNumberingListView(TframeFarePriceReductionNumberingEditor *aEditor, QWidget *aParent)
    : QTreeWidget(aParent), FEditor(aEditor)
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(true);
}

// Marks a drag as coming from an order list; the drag handlers ignore anything else. The data
// under it is the dragged entry's index as decimal text.
QString TNumberingListView::MimeType()
{
    return QStringLiteral("application/x-tessaria-numbering-entry");
}

void TNumberingListView::mousePressEvent(QMouseEvent *aEvent)
{
    // The base class goes first, as it makes the pressed entry current, and mouseMoveEvent drags
    // the current entry.
    QTreeWidget::mousePressEvent(aEvent);
    FPressed = aEvent->button() == Qt::LeftButton;
    FPressPos = aEvent->position().toPoint();
}

// Starts the drag itself instead of leaving it to the base class, which is not called. The
// distance is the sum of both axes: 2 pixels across and 1 down are enough.
void TNumberingListView::mouseMoveEvent(QMouseEvent *aEvent)
{
    if (!FPressed || !(aEvent->buttons() & Qt::LeftButton) ||
        (aEvent->position().toPoint() - FPressPos).manhattanLength() < DragDistance || !currentItem())
        return;
    // Cleared before the drag, so that one press starts one drag at most.
    FPressed = false;
    auto *data = new QMimeData;
    data->setData(MimeType(), QByteArray::number(indexOfTopLevelItem(currentItem())));
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    // exec returns only when the drag is over, so the flag covers exactly that time.
    FDragging = true;
    drag->exec(Qt::MoveAction);
    FDragging = false;
}

void TNumberingListView::dragEnterEvent(QDragEnterEvent *aEvent)
{
    if (aEvent->mimeData()->hasFormat(MimeType()))
        aEvent->acceptProposedAction();
    else
        aEvent->ignore();
}

// The base class is not asked, so its own rules on which entries accept a drop play no part;
// DropEntry decides what a drop does.
void TNumberingListView::dragMoveEvent(QDragMoveEvent *aEvent)
{
    if (aEvent->mimeData()->hasFormat(MimeType()))
        aEvent->acceptProposedAction();
    else
        aEvent->ignore();
}

void TNumberingListView::dropEvent(QDropEvent *aEvent)
{
    if (!aEvent->mimeData()->hasFormat(MimeType())) {
        aEvent->ignore();
        return;
    }
    bool ok = false;
    const int source = aEvent->mimeData()->data(MimeType()).toInt(&ok);
    QTreeWidgetItem *target = itemAt(aEvent->position().toPoint());
    // DropEntry moves the entry itself, so the drag's source is told that no move took place and
    // has nothing to remove.
    aEvent->setDropAction(Qt::IgnoreAction);
    aEvent->accept();
    // A drop on the empty area below the entries has no target and is passed as -1, meaning the
    // end of the list.
    if (ok)
        FEditor->DropEntry(source, target ? indexOfTopLevelItem(target) : -1);
}

// ---- the editor ----

TframeFarePriceReductionNumberingEditor::TframeFarePriceReductionNumberingEditor(QWidget *aParent)
    : TframeBaseEditor(aParent)
{
    setObjectName(QStringLiteral("frameFarePriceReductionNumberingEditor"));
    resize(900, 560);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    pLeft = new QWidget(this);
    pLeft->setObjectName(QStringLiteral("pNumbering"));
    // The panel accepts drags too, so that an entry held over its edge, title or print button
    // reaches eventFilter, which starts the scrolling.
    pLeft->setAcceptDrops(true);
    pLeft->installEventFilter(this);
    auto *left = new QVBoxLayout(pLeft);
    left->setContentsMargins(4, 4, 4, 4);
    auto *leftTitle = new QLabel(QStringLiteral("Kolejność ulg"), pLeft);
    leftTitle->setObjectName(QStringLiteral("lblNumbering"));
    left->addWidget(leftTitle);
    lvNumbering = new TNumberingListView(this, pLeft);
    lvNumbering->setObjectName(QStringLiteral("lvNumbering"));
    lvNumbering->setColumnCount(4);
    lvNumbering->setHeaderLabels(
        {QStringLiteral("Lp"), QStringLiteral("Grupa"), QStringLiteral("Numer ulgi"), QStringLiteral("Nazwa ulgi")});
    lvNumbering->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    lvNumbering->setRootIsDecorated(false);
    lvNumbering->setUniformRowHeights(true);
    lvNumbering->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvNumbering->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvNumbering->setSelectionMode(QAbstractItemView::SingleSelection);
    lvNumbering->header()->setSectionsClickable(false);
    QFont font = InterfaceFont();
    font.setPixelSize(13);
    lvNumbering->setFont(font);
    left->addWidget(lvNumbering, 1);
    bitbtnPrint = new QToolButton(pLeft);
    bitbtnPrint->setObjectName(QStringLiteral("bitbtnPrint"));
    bitbtnPrint->setIcon(dmCommon().imglButtons16.Icon(bgPrint));
    bitbtnPrint->setIconSize(QSize(16, 16));
    bitbtnPrint->setAutoRaise(false);
    bitbtnPrint->setToolTip(QStringLiteral("Podgląd wydruku"));
    left->addWidget(bitbtnPrint, 0, Qt::AlignLeft);
    grid->addWidget(pLeft, 0, 0);

    auto *right = new QWidget(this);
    right->setObjectName(QStringLiteral("pReduction"));
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(4, 4, 4, 4);
    auto *rightTitle = new QLabel(QStringLiteral("Historia ważności ulgi"), right);
    rightTitle->setObjectName(QStringLiteral("lblReduction"));
    rightLayout->addWidget(rightTitle);
    lvReduction = NewList(right, "lvReduction",
                          {QStringLiteral("Firma"), QStringLiteral("Nazwa ulgi"), QStringLiteral("Ważna od"),
                           QStringLiteral("Ważna do")});
    rightLayout->addWidget(lvReduction, 1);
    Button1 = new QPushButton(QStringLiteral("Domyślna numeracja"), right);
    Button1->setObjectName(QStringLiteral("Button1"));
    rightLayout->addWidget(Button1, 0, Qt::AlignLeft);
    grid->addWidget(right, 0, 1);

    TimerScroll = new QTimer(this);
    TimerScroll->setObjectName(QStringLiteral("TimerScroll"));
    // Not started here: eventFilter starts it during a drag, and TimerScrollTimer stops it.
    TimerScroll->setInterval(100);

    connect(lvNumbering, &QTreeWidget::currentItemChanged, this, [this] { lvNumberingSelectItem(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(bitbtnPrint, &QToolButton::clicked, this, [this] { bitbtnPrintClick(); });
    connect(TimerScroll, &QTimer::timeout, this, [this] { TimerScrollTimer(); });
}

TframeFarePriceReductionNumberingEditor::~TframeFarePriceReductionNumberingEditor() = default;

// An entry for an unused position has no data under RowRole, which reads as 0, so a null result
// also means an empty position. The value must be stored as quintptr, as FillNumberingList does.
TFarePriceReductionNumber *TframeFarePriceReductionNumberingEditor::EntryRow(const QTreeWidgetItem *aEntry)
{
    return aEntry ? reinterpret_cast<TFarePriceReductionNumber *>(aEntry->data(0, RowRole).value<quintptr>()) : nullptr;
}

void TframeFarePriceReductionNumberingEditor::PrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly,
                                                               const TVariantArray &AParams)
{
    fDatabaseItem = dynamic_cast<TFarePriceReductionNumbering *>(ADatabaseItem);
    SetDatabaseItem(ADatabaseItem);
    SetReadOnly(AReadOnly);
    fFrameDock = !AParams.empty() && AParams.front().AsBoolean();
    FillNumberingList(false);
    // Has to follow the filling, which ends by enabling the buttons; a freshly loaded list has
    // nothing to save.
    HookEditorForm(false);
}

void TframeFarePriceReductionNumberingEditor::HookEditorForm(bool aEnabled)
{
    BaseEditorFormButtons(aEnabled);
    TfrmBaseEditor *form = BaseEditorForm();
    if (!fFrameDock || !form)
        return;
    FAskOnDestroy = true;
    auto *save = form->findChild<QPushButton *>(QStringLiteral("bitbtnSave"));
    auto *cancel = form->findChild<QPushButton *>(QStringLiteral("bitbtnCancel"));
    if (save) {
        // Drops every receiver of the click: the form's own handler, and this editor's from an
        // earlier call. ReloadClick comes through here again, and without this each reload would
        // add one more call per click.
        QObject::disconnect(save, &QPushButton::clicked, nullptr, nullptr);
        connect(save, &QPushButton::clicked, this, [this] { SaveClick(); });
    }
    if (cancel) {
        QObject::disconnect(cancel, &QPushButton::clicked, nullptr, nullptr);
        connect(cancel, &QPushButton::clicked, this, [this] { ReloadClick(); });
    }
}

void TframeFarePriceReductionNumberingEditor::BaseEditorFormButtons(bool aEnabled)
{
    TfrmBaseEditor *form = BaseEditorForm();
    // Outside a docked frame the form's buttons are left alone; in read-only mode they stay off
    // whatever is asked.
    if (fFrameDock && form)
        form->SetButtonsEnabled(aEnabled && NotReadOnly());
}

bool TframeFarePriceReductionNumberingEditor::SaveEnabled() const
{
    const TfrmBaseEditor *form = BaseEditorForm();
    return form && form->ButtonsEnabled();
}

// Fills the list again from the numbering object in memory, not from the database, and so drops
// moves that have not been copied into it.
void TframeFarePriceReductionNumberingEditor::ReloadClick()
{
    PrepareInterface(fDatabaseItem, ReadOnly(), {Variant(fFrameDock)});
}

void TframeFarePriceReductionNumberingEditor::SaveClick()
{
    if (!fDatabaseItem)
        return;
    GetValuesFromInterface(fDatabaseItem);
    const bool written = fDatabaseItem->WriteToDatabase();
    // After a failed write the buttons stay enabled, so the user can try again.
    BaseEditorFormButtons(!written);
}

void TframeFarePriceReductionNumberingEditor::EditorFormDestroy()
{
    // The exchange clears the flag while reading it, so repeated calls ask at most once.
    if (!std::exchange(FAskOnDestroy, false))
        return;
    if (fFrameDock && SaveEnabled() && AskYesNo(QStringLiteral("Zapisać zmiany?")))
        SaveClick();
}

void TframeFarePriceReductionNumberingEditor::Clear()
{
    lvNumbering->clear();
    lvReduction->clear();
}

// Chooses one name for a reduction that several companies may hold under the same key. A row
// without a company wins wherever it stands, then the first row of the owner company, then the
// first row found. In that last case lists other than relief tickets add a suffix for foreign
// reductions.
QString TframeFarePriceReductionNumberingEditor::EntryName(const TFarePriceReductionNumber &aRow, bool aDefault) const
{
    const int orderType = fDatabaseItem->OrderType();
    const QString groupSuffix = orderType == otReliefTicket ? QStringLiteral(" ") + aRow.GroupName() : QString();
    if (aRow.CompanyName().isEmpty())
        return aRow.Name();
    const quint64 key = ReductionKey(aRow, aDefault);
    const TFarePriceReductionNumber *owner = nullptr;
    const TFarePriceReductionNumber *any = nullptr;
    const int ownerCompany = OwnerCompanyID();
    for (int i = 0; i < fDatabaseItem->Count(); ++i) {
        const TFarePriceReductionNumber *row = fDatabaseItem->Row(i);
        if (row->GroupId() != aRow.GroupId() || ReductionKey(*row, aDefault) != key)
            continue;
        if (row->CompanyName().isEmpty())
            return row->Name() + groupSuffix;
        if (!owner && ownerCompany > 0 && row->Company_ID() == ownerCompany)
            owner = row;
        if (!any)
            any = row;
    }
    if (owner)
        return owner->Name() + groupSuffix;
    // The row passed in is one of the numbering's own and matches its own key, so at least one row
    // has been found by now.
    return any->Name() + (orderType == otReliefTicket ? groupSuffix : QStringLiteral(" (ulgi obce)"));
}

void TframeFarePriceReductionNumberingEditor::FillNumberingList(bool aDefault)
{
    lvNumbering->setUpdatesEnabled(false);
    // Clearing the list changes the current entry; without the blocker lvNumberingSelectItem would
    // run in the middle of the rebuild.
    const QSignalBlocker quiet(lvNumbering);
    Clear();
    TFarePriceReductionNumbering *numbering = fDatabaseItem;
    const int orderType = numbering ? numbering->OrderType() : 0;
    if (orderType == otReliefTicket) {
        lvNumbering->headerItem()->setText(1, QStringLiteral("Numer ulgi"));
        lvNumbering->headerItem()->setText(2, QStringLiteral("Nazwa ulgi"));
        lvNumbering->headerItem()->setText(3, QStringLiteral("Grupa ulgi"));
    }
    // Stays -1 without a numbering or for an unknown order type, so no position is visited. For
    // bus sales a maximum of 40 gives 99, and 120 stays 120.
    int highest = -1;
    switch (orderType) {
    case otBusSale:
        highest = std::max(numbering->MaxBusSale(), BusMinimum);
        break;
    case otStationarySale:
        highest = std::max(numbering->MaxStationarySale(), StationaryMinimum);
        break;
    case otCard:
        highest = numbering->MaxCard();
        break;
    case otReliefTicket:
        highest = numbering->MaxReliefTicket();
        break;
    default:
        break;
    }
    // The rows by the position they sit at, the last row first.
    QHash<int, QList<TFarePriceReductionNumber *>> atPosition;
    const int count = numbering ? numbering->Count() : 0;
    // Going backwards puts the last row of a position first in its list, and that one is preferred
    // below.
    for (int i = count - 1; i >= 0; --i) {
        TFarePriceReductionNumber *row = numbering->Row(i);
        int position = -1;
        if (orderType == otCard)
            position = row->CardOrder() > 0 ? row->CardOrder() - 1 : -1;
        else
            position = aDefault ? row->Lp() : row->Order(orderType);
        // Rows outside the range are left out of the list, and so keep their order unless a listed
        // row shares their group and number.
        if (position >= 0 && position <= highest)
            atPosition[position].append(row);
    }
    auto addEntry = [this, orderType](TFarePriceReductionNumber *aRow, const QString &aCaption) {
        auto *entry = new QTreeWidgetItem(lvNumbering);
        entry->setText(0, aCaption);
        entry->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        if (aRow) {
            entry->setData(0, RowRole, QVariant::fromValue(reinterpret_cast<quintptr>(aRow)));
            if (orderType == otReliefTicket) {
                entry->setText(1, QString::number(aRow->ReductionNumber()));
                entry->setText(3, aRow->CompanyName().isEmpty() ? QString() : aRow->GroupName());
            } else {
                entry->setText(1, aRow->GroupName());
                entry->setText(2, QString::number(aRow->ReductionNumber()));
                entry->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
            }
        }
        return entry;
    };
    const TFarePriceReductionNumber *lastShown = nullptr;
    // One reduction can have several rows, such as versions or companies. A row that repeats the
    // entry just shown is passed over.
    auto sameAsLast = [&lastShown, aDefault](const TFarePriceReductionNumber *aRow) {
        return lastShown && lastShown->GroupId() == aRow->GroupId() &&
               (aDefault ? lastShown->Lp() == aRow->Lp() : lastShown->ReductionNumber() == aRow->ReductionNumber());
    };
    int atZero = 0;
    // Each position yields one entry at most: the first row that does not repeat the previous
    // entry. Positions without one become empty entries, except in the card list, which has no
    // gaps.
    for (int p = 0; p <= highest; ++p) {
        bool shown = false;
        for (TFarePriceReductionNumber *row : atPosition.value(p)) {
            if (sameAsLast(row))
                continue;
            addEntry(row, orderType == otCard ? QString() : QString::number(p));
            lastShown = row;
            shown = true;
            if (orderType != otCard && p == 0)
                ++atZero;
            break;
        }
        // An entry at position 0 takes up one place, so the empty ones end one position earlier.
        // With a last position of 99 that is 98, and the list still has 99 entries if nothing sits
        // at 99. Without an entry at 0, place i holds position i + 1, which is what
        // GetValuesFromInterface writes.
        if (!shown && orderType != otCard && p > 0 && p <= highest - atZero) {
            addEntry(nullptr, QString::number(p));
            // After a gap the same reduction may be shown again.
            lastShown = nullptr;
        }
    }
    if (orderType == otCard) {
        const TFarePriceReductionNumber *lastAppended = nullptr;
        for (int i = count - 1; i >= 0; --i) {
            TFarePriceReductionNumber *row = numbering->Row(i);
            if (row->CardOrder() != 0)
                continue;
            // Compares only with the entry appended just before, so rows of one reduction merge
            // when no other unplaced row stands between them.
            if (lastAppended && lastAppended->SameReduction(*row))
                continue;
            addEntry(row, QString());
            lastAppended = row;
        }
    }
    for (int i = 0; i < lvNumbering->topLevelItemCount(); ++i) {
        QTreeWidgetItem *entry = lvNumbering->topLevelItem(i);
        if (orderType == otCard)
            entry->setText(0, QString::number(i + 1));
        // Names come last because the column depends on the order type: relief tickets have the
        // name in column 2 and the group in column 3.
        if (const TFarePriceReductionNumber *row = EntryRow(entry))
            entry->setText(orderType == otReliefTicket ? 2 : 3, EntryName(*row, aDefault));
    }
    BaseEditorFormButtons(true);
    for (int column = 0; column < lvNumbering->columnCount(); ++column)
        lvNumbering->resizeColumnToContents(column);
    lvNumbering->setUpdatesEnabled(true);
    // An entry at position 0 does not fit places counted from 1, so the list switches to the
    // default numbering. This must stay the last step, as it removes the entries built above.
    if (atZero > 0 && Button1->isEnabled())
        Button1Click();
}

void TframeFarePriceReductionNumberingEditor::Button1Click()
{
    // Cards are sorted in place, by group and then number: 2/5, 1/9, 1/3 become 1/3, 1/9, 2/5.
    // Other order types are rebuilt from the rows' Lp.
    if (fDatabaseItem && fDatabaseItem->OrderType() == otCard) {
        const QSignalBlocker quiet(lvNumbering);
        QList<QTreeWidgetItem *> entries;
        // Taking an entry out passes its ownership to this function; addTopLevelItems gives it
        // back to the list.
        while (lvNumbering->topLevelItemCount() > 0)
            entries.append(lvNumbering->takeTopLevelItem(0));
        std::stable_sort(entries.begin(), entries.end(), [](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
            const TFarePriceReductionNumber *ra = EntryRow(a);
            const TFarePriceReductionNumber *rb = EntryRow(b);
            // Entries without a row go last. Two of them compare as equal, which the sort needs
            // for a consistent order.
            if (!ra || !rb)
                return ra && !rb;
            if (ra->GroupId() != rb->GroupId())
                return ra->GroupId() < rb->GroupId();
            return ra->ReductionNumber() < rb->ReductionNumber();
        });
        lvNumbering->addTopLevelItems(entries);
        Renumber();
    } else
        FillNumberingList(true);
    BaseEditorFormButtons(true);
}

// The caption is the very number GetValuesFromInterface will store for that place, so it has to
// follow each move.
void TframeFarePriceReductionNumberingEditor::Renumber()
{
    for (int i = 0; i < lvNumbering->topLevelItemCount(); ++i)
        lvNumbering->topLevelItem(i)->setText(0, QString::number(i + 1));
}

// What happens depends on both entries. Two reductions: the dragged one takes the target's place
// and those between shift. A reduction and an empty position: they swap, so all others keep their
// numbers. Two empty positions: nothing moves. A target of -1 or beyond the end sends the entry to
// the end.
void TframeFarePriceReductionNumberingEditor::DropEntry(int aSource, int aTarget)
{
    const int count = lvNumbering->topLevelItemCount();
    QTreeWidgetItem *source = aSource >= 0 && aSource < count ? lvNumbering->topLevelItem(aSource) : nullptr;
    if (!source)
        return;
    if (aTarget >= count)
        aTarget = -1;
    QTreeWidgetItem *selected = nullptr;
    if (aTarget < 0) {
        lvNumbering->takeTopLevelItem(aSource);
        lvNumbering->addTopLevelItem(source);
        selected = source;
    } else {
        QTreeWidgetItem *target = lvNumbering->topLevelItem(aTarget);
        const bool sourceRow = EntryRow(source) != nullptr;
        const bool targetRow = EntryRow(target) != nullptr;
        if (sourceRow != targetRow) {
            const int first = std::min(aSource, aTarget);
            const int second = std::max(aSource, aTarget);
            if (first != second) {
                // The later entry is taken out first so that the earlier index still holds, and
                // they go back in the opposite order for the same reason.
                QTreeWidgetItem *later = lvNumbering->takeTopLevelItem(second);
                QTreeWidgetItem *earlier = lvNumbering->takeTopLevelItem(first);
                lvNumbering->insertTopLevelItem(first, later);
                lvNumbering->insertTopLevelItem(second, earlier);
            }
            // After the swap the dragged entry stands at the target's index.
            selected = lvNumbering->topLevelItem(aTarget);
        } else if (sourceRow && targetRow) {
            if (aSource != aTarget) {
                lvNumbering->takeTopLevelItem(aSource);
                // The index is used after the removal: dragging A onto C in A B C D leaves B C D,
                // and inserting at 2 gives B C A D. The entry ends at the target's old place in
                // either direction.
                lvNumbering->insertTopLevelItem(aTarget, source);
            }
            selected = source;
        } else
            selected = target;
    }
    // Making the entry current also refreshes the history list through the selection handler.
    lvNumbering->setCurrentItem(selected);
    BaseEditorFormButtons(true);
    Renumber();
}

void TframeFarePriceReductionNumberingEditor::lvNumberingSelectItem()
{
    lvReduction->clear();
    // An empty position has no row, so the history list just stays cleared.
    const TFarePriceReductionNumber *row = EntryRow(lvNumbering->currentItem());
    if (!row || !fDatabaseItem)
        return;
    QList<const TFarePriceReductionNumber *> rows;
    for (int i = 0; i < fDatabaseItem->Count(); ++i)
        if (fDatabaseItem->Row(i)->SameReduction(*row))
            rows.append(fDatabaseItem->Row(i));
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TFarePriceReductionNumber *a, const TFarePriceReductionNumber *b) {
                         return HistoryKey(*a).compare(HistoryKey(*b), Qt::CaseInsensitive) < 0;
                     });
    for (const TFarePriceReductionNumber *version : rows) {
        auto *line = new QTreeWidgetItem(lvReduction);
        line->setText(0, version->CompanyName());
        line->setText(1, version->Name());
        line->setText(2, DateText(version->ValidFrom()));
        line->setText(3, DateText(version->ValidTo()));
    }
    for (int column = 0; column < lvReduction->columnCount(); ++column)
        lvReduction->resizeColumnToContents(column);
}

void TframeFarePriceReductionNumberingEditor::GetValuesFromInterface(TDatabaseItem *ADatabaseItem)
{
    auto *numbering = dynamic_cast<TFarePriceReductionNumbering *>(ADatabaseItem);
    if (!numbering)
        return;
    QHash<quint64, QList<TFarePriceReductionNumber *>> rowsOf;
    for (int i = 0; i < numbering->Count(); ++i) {
        TFarePriceReductionNumber *row = numbering->Row(i);
        // Grouped by reduction, because the list shows a single row for all versions and companies
        // of one.
        rowsOf[Key(row->GroupId(), row->ReductionNumber())].append(row);
    }
    const int orderType = numbering->OrderType();
    // Empty positions are passed over but still counted: a reduction at index 4 gets order 5 even
    // if index 3 is empty. Rows are looked up by group and number rather than through the entry's
    // pointer, so the target may be another numbering object than the one displayed.
    for (int i = 0; i < lvNumbering->topLevelItemCount(); ++i)
        if (const TFarePriceReductionNumber *shown = EntryRow(lvNumbering->topLevelItem(i)))
            for (TFarePriceReductionNumber *row : rowsOf.value(Key(shown->GroupId(), shown->ReductionNumber())))
                row->SetOrder(orderType, i + 1);
}

bool TframeFarePriceReductionNumberingEditor::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched == pLeft && (aEvent->type() == QEvent::DragEnter || aEvent->type() == QEvent::DragMove)) {
        // A drag-enter event derives from the drag-move event, so the cast fits both types.
        auto *drag = static_cast<QDragMoveEvent *>(aEvent);
        if (drag->mimeData()->hasFormat(TNumberingListView::MimeType())) {
            drag->acceptProposedAction();
            // Starting a running timer restarts its interval, so scrolling steps come 100 ms after
            // the latest drag event.
            TimerScroll->start();
        } else
            TimerScroll->stop();
        return true;
    }
    return TframeBaseEditor::eventFilter(aWatched, aEvent);
}

// Scrolls one step per tick while an entry is held above or below the list. In a list 300 pixels
// high, -5 scrolls up and 310 down, while 150 stops the timer, as does the end of the drag. The
// pointer is read globally because it is then outside the list.
void TframeFarePriceReductionNumberingEditor::TimerScrollTimer()
{
    QWidget *viewport = lvNumbering->viewport();
    const QPoint mouse = viewport->mapFromGlobal(QCursor::pos());
    if (lvNumbering->Dragging() && mouse.y() < 0)
        lvNumbering->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (lvNumbering->Dragging() && mouse.y() > viewport->height())
        lvNumbering->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    else
        TimerScroll->stop();
}

QString TframeFarePriceReductionNumberingEditor::PrintTitle() const
{
    const TfrmBaseEditor *form = BaseEditorForm();
    return form ? form->Title() : QStringLiteral("Kolejność ulg");
}

void TframeFarePriceReductionNumberingEditor::bitbtnPrintClick()
{
    TTableReport report;
    report.Title = PrintTitle();
    for (int column = 0; column < lvNumbering->columnCount(); ++column)
        report.Headers.append(lvNumbering->headerItem()->text(column));
    for (int i = 0; i < lvNumbering->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *entry = lvNumbering->topLevelItem(i);
        // Empty positions are not printed, so the printed numbers can have gaps.
        if (!EntryRow(entry))
            continue;
        const bool relief = fDatabaseItem && fDatabaseItem->OrderType() == otReliefTicket;
        // The flag is set for the columns that hold numbers: the position, and the reduction
        // number, which is in column 1 for relief tickets and in column 2 otherwise.
        report.Rows.append(
            {{entry->text(0), true}, {entry->text(1), relief}, {entry->text(2), !relief}, {entry->text(3), false}});
    }
    // Built before the report is moved into the preview, since its title cannot be relied on
    // afterwards.
    const TPrintPreviewOptions options(report.Title);
    TListPrintPreview preview(std::move(report), options, window());
    RunPrintPreview(preview);
}
