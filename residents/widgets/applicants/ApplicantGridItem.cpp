/*
 * Holds the persons shown in the applicant dialog's lists and draws them. Each tree node carries
 * its own copy of a TGridItem, and the tree hands out references into that copy. Callers change
 * the flags there and then call Repaint, since nothing else carries a flag change over to the
 * fonts and colours.
 */
#include "residents/widgets/applicants/ApplicantGridItem.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QHeaderView>
#include <QPainter>

namespace {

// The node keeps the item by value, so deleting the node ends the item and every pointer or
// reference to it.
class TGridNode final : public QTreeWidgetItem
{
public:
    explicit TGridNode(const TGridItem &aItem) : Item(aItem) {}
    TGridItem Item;
};

// The order must match the header labels set in the TApplicantTree constructor, since these values
// are used as column numbers.
enum TGridColumn
{
    gcFirstName,
    gcLastName,
    gcPESEL,
    gcEMail,
};

} // namespace

void TGridItem::Assign(const TGridItem &Source)
{
    Driver_ID = Source.Driver_ID;
    DriverType_ID = Source.DriverType_ID;
    FirstName = Source.FirstName;
    LastName = Source.LastName;
    PESEL = Source.PESEL;
    EMail = Source.EMail;
    Deleted = false;
    Selected = false;
}

TGridItem TGridItem::FromRow(const TClientDataSet &aRow)
{
    // The four flags keep their false defaults; whoever adds the row to a list sets them.
    TGridItem item;
    item.Driver_ID = aRow.FieldByName(QStringLiteral("Driver_ID")).AsInteger();
    item.DriverType_ID = aRow.FieldByName(QStringLiteral("DriverType_ID")).AsInteger();
    item.FirstName = aRow.FieldByName(QStringLiteral("FirstName")).AsString();
    item.LastName = aRow.FieldByName(QStringLiteral("LastName")).AsString();
    item.PESEL = aRow.FieldByName(QStringLiteral("PESEL")).AsString();
    item.EMail = aRow.FieldByName(QStringLiteral("Email")).AsString();
    return item;
}

TApplicantTree::TApplicantTree(QWidget *aParent) : QTreeWidget(aParent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHeaderLabels(
        {QStringLiteral("Imię"), QStringLiteral("Nazwisko"), QStringLiteral("PESEL"), QStringLiteral("e-mail")});
    headerItem()->setTextAlignment(gcPESEL, Qt::AlignCenter);
    header()->setStretchLastSection(true);
    setColumnWidth(gcFirstName, 110);
    setColumnWidth(gcLastName, 140);
    setColumnWidth(gcPESEL, 100);
}

QTreeWidgetItem *TApplicantTree::AddItem(const TGridItem &aItem)
{
    auto *node = new TGridNode(aItem);
    node->setText(gcFirstName, aItem.FirstName);
    node->setText(gcLastName, aItem.LastName);
    node->setText(gcPESEL, aItem.PESEL);
    node->setTextAlignment(gcPESEL, Qt::AlignCenter);
    node->setText(gcEMail, aItem.EMail);
    addTopLevelItem(node);
    // Comes after the texts, because Repaint walks the columns the node has and a new node has
    // none until they are set.
    Repaint(*node);
    return node;
}

TGridItem &TApplicantTree::Item(QTreeWidgetItem &aNode)
{
    // The cast is unchecked: every node of the tree has to be one made by AddItem.
    return static_cast<TGridNode &>(aNode).Item;
}

QTreeWidgetItem *TApplicantTree::SelectedNode() const
{
    const QList<QTreeWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

TGridItem *TApplicantTree::SelectedItem() const
{
    QTreeWidgetItem *node = SelectedNode();
    return node ? &Item(*node) : nullptr;
}

QTreeWidgetItem *TApplicantTree::FindNode(int aDriverId) const
{
    // Returns the first match; AddItem does not look for duplicates, so callers who want a person
    // listed once ask here first.
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (Item(*topLevelItem(i)).Driver_ID == aDriverId)
            return topLevelItem(i);
    return nullptr;
}

void TApplicantTree::Repaint(QTreeWidgetItem &aNode)
{
    const TGridItem &item = Item(aNode);
    for (int column = 0; column < aNode.columnCount(); ++column) {
        QFont font = aNode.font(column);
        font.setBold(item.Selected);
        font.setStrikeOut(item.Deleted);
        aNode.setFont(column, font);
        // An empty QVariant removes the red again, and the text falls back to the palette's
        // colour.
        aNode.setData(column, Qt::ForegroundRole, item.Deleted ? QVariant(QBrush(Qt::red)) : QVariant());
    }
}

void TApplicantTree::paintEvent(QPaintEvent *aEvent)
{
    // The base class paints first, so the hint lands on top of the empty list's background. It is
    // drawn on the viewport, which is the surface this event is for.
    QTreeWidget::paintEvent(aEvent);
    if (topLevelItemCount() > 0)
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(viewport()->rect().adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("Brak wpisów"));
}
