/*
 * Lets the user split a report's columns between a sorted list of omitted ones and a hand-ordered
 * list of shown ones. An item's identity is its column index, kept under Qt::UserRole; the
 * helper's caption list and pure-name list are both read with that index, so they must run in
 * parallel. The helper has to be set before LoadColumns, which fills both lists. After that,
 * buttons, double clicks and dragging change only the list widgets, and the getters read the shown
 * list directly. FVisibleColumns is therefore just the input of the last loading and does not
 * follow later moves.
 */
#include "reports/widgets/ReportColumnsFrame.h"

#include "core/util/UserMessages.h"
#include "reports/model/ReportPrintHelper.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Recognised only as the whole text: followed by a line end it would be looked up as a column name
// like any other.
const QString ShowAllColumns = QStringLiteral("SHOW_ALL");

QToolButton *ColumnButton(QWidget *aParent, const char *aName, Qt::ArrowType aArrow)
{
    auto *button = new QToolButton(aParent);
    button->setObjectName(QLatin1String(aName));
    button->setArrowType(aArrow);
    return button;
}

} // namespace

TFrameReportColumns::TFrameReportColumns(QWidget *AOwner) : QWidget(AOwner)
{
    setObjectName(QStringLiteral("FrameReportColumns"));
    resize(525, 441);
    lbl1 = new QLabel(QStringLiteral("Kolumny pomijane w raporcie"), this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl2 = new QLabel(QStringLiteral("Kolejność kolumn wyświetlanych w raporcie"), this);
    lbl2->setObjectName(QStringLiteral("lbl2"));
    lstAvailableColumns = new QListWidget(this);
    lstAvailableColumns->setObjectName(QStringLiteral("lstAvailableColumns"));
    lstAvailableColumns->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // With sorting on, the list itself picks the row of an added item, so columns can be added in
    // any order and still appear by caption.
    lstAvailableColumns->setSortingEnabled(true);
    lstShowColumns = new QListWidget(this);
    lstShowColumns->setObjectName(QStringLiteral("lstShowColumns"));
    lstShowColumns->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Dragged within itself only: an item dropped elsewhere stays where it was.
    lstShowColumns->setDragDropMode(QAbstractItemView::InternalMove);
    lstShowColumns->setDefaultDropAction(Qt::MoveAction);
    btnMoveColumnsRight = ColumnButton(this, "btnMoveColumnsRight", Qt::RightArrow);
    btnMoveColumnsLeft = ColumnButton(this, "btnMoveColumnsLeft", Qt::LeftArrow);
    btnUp = ColumnButton(this, "btnUp", Qt::UpArrow);
    btnDown = ColumnButton(this, "btnDown", Qt::DownArrow);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(lbl1, 0, 0);
    grid->addWidget(lbl2, 0, 2);
    grid->addWidget(lstAvailableColumns, 1, 0);
    auto *middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(btnMoveColumnsRight);
    middle->addWidget(btnMoveColumnsLeft);
    middle->addStretch(1);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(lstShowColumns, 1, 2);
    auto *right = new QVBoxLayout;
    right->addStretch(1);
    right->addWidget(btnUp);
    right->addWidget(btnDown);
    right->addStretch(1);
    grid->addLayout(right, 1, 3);

    connect(btnMoveColumnsRight, &QToolButton::clicked, this, &TFrameReportColumns::MoveColumnsRight);
    connect(btnMoveColumnsLeft, &QToolButton::clicked, this, &TFrameReportColumns::MoveColumnsLeft);
    connect(btnUp, &QToolButton::clicked, this, &TFrameReportColumns::MoveUp);
    connect(btnDown, &QToolButton::clicked, this, &TFrameReportColumns::MoveDown);
    // An item that the double click leaves unselected, as one with Ctrl can, is not moved. The
    // shown list gets a new item with the same index, and deleting the old one takes it out of its
    // list.
    connect(lstAvailableColumns, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *aItem) {
        if (!aItem || !aItem->isSelected())
            return;
        lstShowColumns->addItem(NewItem(aItem->data(Qt::UserRole).toInt()));
        delete aItem;
    });
    connect(lstShowColumns, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *aItem) {
        if (!aItem || !aItem->isSelected())
            return;
        // The item has to be gone before the refill, which offers only the indexes no longer found
        // in the shown list.
        delete aItem;
        RefillAvailable();
    });
    // The lists have the keyboard focus, so the frame sees their key presses only through this
    // filter.
    lstAvailableColumns->installEventFilter(this);
    lstShowColumns->installEventFilter(this);
}

TFrameReportColumns::~TFrameReportColumns() = default;

// Makes Ctrl+A select the whole list that has the focus. The modifiers must be Ctrl alone, so
// Ctrl+Shift+A goes on to the list; returning true keeps the handled key from it.
bool TFrameReportColumns::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aEvent->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(aEvent);
        if (key->key() == Qt::Key_A && key->modifiers() == Qt::ControlModifier) {
            if (auto *list = qobject_cast<QListWidget *>(aWatched)) {
                list->selectAll();
                return true;
            }
        }
    }
    return QWidget::eventFilter(aWatched, aEvent);
}

// Needs a helper, which it does not check; the methods that fill the lists return early when there
// is none. The caller owns the item until it adds it to a list. An index out of range gives an
// empty caption.
QListWidgetItem *TFrameReportColumns::NewItem(int aIndex) const
{
    auto *item = new QListWidgetItem(FReportPrintHelper->GetReportColumns().value(aIndex));
    item->setData(Qt::UserRole, aIndex);
    return item;
}

// Goes by the stored index and not by the caption, so two columns with the same caption still give
// their own names.
QString TFrameReportColumns::PureName(const QListWidgetItem *aItem) const
{
    return FReportPrintHelper ? FReportPrintHelper->GetReportColumnsPure().value(aItem->data(Qt::UserRole).toInt())
                              : QString();
}

// Puts every column among the omitted ones; ApplyVisibleColumns then takes out those to be shown.
// Without a helper both lists stay empty.
void TFrameReportColumns::FillColumnList()
{
    lstAvailableColumns->clear();
    lstShowColumns->clear();
    if (!FReportPrintHelper)
        return;
    for (int i = 0; i < FReportPrintHelper->GetReportColumns().size(); ++i)
        lstAvailableColumns->addItem(NewItem(i));
}

void TFrameReportColumns::LoadColumns(const QString &AVisibleColumns)
{
    FillColumnList();
    if (AVisibleColumns == ShowAllColumns)
        FVisibleColumns = FReportPrintHelper ? FReportPrintHelper->GetReportColumnsPure() : QStringList();
    else
        FVisibleColumns = AVisibleColumns.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The split leaves the CR of a CR LF line end on the name. "A\r\n\r\nB" gives "A\r", "\r" and
    // "B"; with CR removed these are "A", "" and "B", and the empty one, which SkipEmptyParts
    // could not see, is dropped next.
    for (QString &line : FVisibleColumns)
        line.remove(QLatin1Char('\r'));
    FVisibleColumns.removeAll(QString());
    FSkippedColumns.clear();
    if (FReportPrintHelper) {
        const QStringList &pure = FReportPrintHelper->GetReportColumnsPure();
        for (const QString &name : FVisibleColumns)
            if (!pure.contains(name))
                FSkippedColumns.append(name);
        // Done in a second pass because removing names inside the loop above would change the list
        // it is walking.
        for (const QString &name : FSkippedColumns)
            FVisibleColumns.removeAll(name);
    }
    // Comes before the warning, so the lists are already filled when the user is told what was
    // left out.
    ApplyVisibleColumns();
    if (!FSkippedColumns.isEmpty())
        UserMessages().ShowWarning(QStringLiteral("Pominięto kolumny, których nie ma w raporcie: ") +
                                   FSkippedColumns.join(QStringLiteral(", ")));
}

// Expects FillColumnList to have run and FVisibleColumns to hold known names only, as LoadColumns
// arranges; an unknown one would end the loop with an exception and leave the shown list partly
// filled.
void TFrameReportColumns::ApplyVisibleColumns()
{
    lstShowColumns->clear();
    if (!FReportPrintHelper)
        return;
    const QStringList &pure = FReportPrintHelper->GetReportColumnsPure();
    // Walks from the last row up, since taking a row shifts those below it. takeItem hands the
    // item over, so it must be deleted here.
    for (int row = lstAvailableColumns->count() - 1; row >= 0; --row)
        if (FVisibleColumns.contains(PureName(lstAvailableColumns->item(row))))
            delete lstAvailableColumns->takeItem(row);
    // Follows the order of the given names and not the layout's, which is how a chosen order is
    // restored.
    for (const QString &name : FVisibleColumns) {
        FReportPrintHelper->GetColumnNameByPureName(name); // raises for an unknown column
        lstShowColumns->addItem(NewItem(static_cast<int>(pure.indexOf(name))));
    }
}

// Rebuilds the list from the helper instead of moving items back. With four columns, of which 2
// and 0 are shown, it offers 1 and 3, placed by caption. Any selection in the list is lost.
void TFrameReportColumns::RefillAvailable()
{
    lstAvailableColumns->clear();
    if (!FReportPrintHelper)
        return;
    QList<int> shown;
    for (int row = 0; row < lstShowColumns->count(); ++row)
        shown.append(lstShowColumns->item(row)->data(Qt::UserRole).toInt());
    for (int i = 0; i < FReportPrintHelper->GetReportColumns().size(); ++i)
        if (!shown.contains(i))
            lstAvailableColumns->addItem(NewItem(i));
}

void TFrameReportColumns::MoveColumnsRight()
{
    // The sorted list's own order is the order the user sees.
    for (int row = 0; row < lstAvailableColumns->count();) {
        QListWidgetItem *item = lstAvailableColumns->item(row);
        if (!item->isSelected()) {
            ++row;
            continue;
        }
        lstShowColumns->addItem(NewItem(item->data(Qt::UserRole).toInt()));
        // The row number stays, because the next item slides into it. With rows 1 and 2 selected,
        // taking row 1 brings the old row 2 to 1, where the next pass takes it too.
        delete lstAvailableColumns->takeItem(row);
    }
}

// Selected items are deleted from the bottom up, so the rows still to be checked keep their
// numbers; the refill then offers their columns again.
void TFrameReportColumns::MoveColumnsLeft()
{
    for (int row = lstShowColumns->count() - 1; row >= 0; --row)
        if (lstShowColumns->item(row)->isSelected())
            delete lstShowColumns->takeItem(row);
    RefillAvailable();
}

// Moves the selected rows one place up as a group. A selected first row stops the whole move,
// otherwise the others would close up on it. Going from the top, A B C with B and C selected
// becomes B A C and then B C A.
void TFrameReportColumns::MoveUp()
{
    const int count = lstShowColumns->count();
    if (count == 0 || lstShowColumns->item(0)->isSelected())
        return;
    for (int row = 1; row < count; ++row) {
        if (!lstShowColumns->item(row)->isSelected())
            continue;
        QListWidgetItem *item = lstShowColumns->takeItem(row);
        lstShowColumns->insertItem(row - 1, item);
        // The selection belongs to the view and is lost when the item is taken out; restoring it
        // lets the user press the button again.
        item->setSelected(true);
    }
}

// The mirror of MoveUp: a selected last row stops the move, and the rows are walked from the
// bottom so that neighbouring selected ones do not swap with each other.
void TFrameReportColumns::MoveDown()
{
    const int count = lstShowColumns->count();
    if (count == 0 || lstShowColumns->item(count - 1)->isSelected())
        return;
    for (int row = count - 2; row >= 0; --row) {
        if (!lstShowColumns->item(row)->isSelected())
            continue;
        QListWidgetItem *item = lstShowColumns->takeItem(row);
        lstShowColumns->insertItem(row + 1, item);
        item->setSelected(true);
    }
}

QStringList TFrameReportColumns::VisibleColumnList() const
{
    QStringList names;
    for (int row = 0; row < lstShowColumns->count(); ++row)
        names.append(PureName(lstShowColumns->item(row)));
    return names;
}

// Gives the form LoadColumns reads, so a stored choice can be loaded again. With nothing shown the
// text is empty, which loads as no columns and not as all of them.
QString TFrameReportColumns::GetVisibleColumns() const
{
    QString text;
    for (const QString &name : VisibleColumnList())
        text += name + QLatin1String("\r\n");
    return text;
}

// Holds captions, so it is no input for LoadColumns, which looks for pure names.
QString TFrameReportColumns::GetVisibleColumnsFullName() const
{
    QString text;
    for (int row = 0; row < lstShowColumns->count(); ++row)
        text += lstShowColumns->item(row)->text() + QLatin1String("\r\n");
    return text;
}

QStringList TFrameReportColumns::GetVisibleColumnsForSchedulerAsList() const
{
    QStringList lines;
    for (int row = 0; row < lstShowColumns->count(); ++row)
        lines.append(PureName(lstShowColumns->item(row)) + QLatin1Char('=') + lstShowColumns->item(row)->text());
    return lines;
}

QString TFrameReportColumns::GetVisibleColumnsForScheduler() const
{
    QString text;
    for (const QString &line : GetVisibleColumnsForSchedulerAsList())
        text += line + QLatin1String("\r\n");
    // Only the CR is replaced and the LF stays: "a=X\r\n" becomes "a=X~~\n".
    return text.replace(QLatin1Char('\r'), QLatin1String("~~"));
}

// The comparison is made on captions, so a pure name is first turned into its caption. An unknown
// pure name gives an empty caption; without a helper the name is compared as it stands.
bool TFrameReportColumns::IsReportColumnShow(const QString &AColumnName, bool AColumnNameIsPure) const
{
    QString caption = AColumnName;
    if (AColumnNameIsPure && FReportPrintHelper) {
        const qsizetype at = FReportPrintHelper->GetReportColumnsPure().indexOf(AColumnName);
        caption = at < 0 ? QString() : FReportPrintHelper->GetReportColumns().value(at);
    }
    for (int row = 0; row < lstShowColumns->count(); ++row)
        if (lstShowColumns->item(row)->text() == caption)
            return true;
    return false;
}
