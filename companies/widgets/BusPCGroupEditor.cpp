/*
 * Shows a TBusPCGroup in a form and writes the edited values back to it. DoPrepareInterface
 * empties the form, fills two check lists from the database and ticks the rows whose ids the group
 * holds. GetValuesFromInterface goes the other way and replaces the group's id lists with the ids
 * of the ticked rows, while Validate checks the name. Each row carries its id in a data role of
 * column 0, and that id is the only link between a row and the group. In read-only mode a row also
 * carries its original tick, which RowChanged restores while FLocked is set.
 */
#include "companies/widgets/BusPCGroupEditor.h"

#include "cards/model/FarePriceReductionNumbering.h"
#include "companies/model/BusPCGroup.h"
#include "core/app/MainDM.h"
#include "core/objects/DataModuleCalls.h"
#include "platform/dataset/DataSet.h"
#include "platform/datetime/DateTime.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/widgets/ControlTag.h"

#include <QCheckBox>
#include <QDate>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

constexpr int GroupEditorIdRole = Qt::UserRole;

QTreeWidget *GroupEditorList(QWidget *aParent, const QString &aName, const QStringList &aColumns)
{
    auto *list = new QTreeWidget(aParent);
    list->setObjectName(aName);
    list->setRootIsDecorated(false);
    list->setColumnCount(aColumns.size());
    list->setHeaderLabels(aColumns);
    list->setUniformRowHeights(true);
    return list;
}

// The row is created without a parent, so it belongs to no list until addTopLevelItems takes it
// over. The check state has to be set explicitly because Qt draws no box for an item without one,
// and GroupEditorTick relies on it starting unticked.
QTreeWidgetItem *GroupEditorRow(const QString &aCaption, const QString &aSubItem, int aId)
{
    auto *row = new QTreeWidgetItem(QStringList{aCaption, aSubItem});
    row->setData(0, GroupEditorIdRole, aId);
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(0, Qt::Unchecked);
    return row;
}

// Each column as wide as its widest text: the rows differ only in their texts, so the widest one
// is found by the font alone and only its row is measured as the list draws it (measuring every
// row cost the list of hundreds of rows more than reading them). A text repeated down the column
// (a reduction's group) is measured once.
void GroupEditorSizeColumns(QTreeWidget *aList)
{
    const QFontMetrics metrics(aList->font());
    QHash<QString, int> measured;
    for (int column = 0; column < aList->columnCount(); ++column) {
        // Starting from -1 lets a column of empty texts still choose row 0, as an advance of 0
        // beats -1; widest stays -1 only when there are no rows. With advances 40, 75 and 75 row 1
        // is kept, because an equal advance does not replace it.
        int widest = -1;
        int widestAdvance = -1;
        measured.clear();
        for (int i = 0; i < aList->topLevelItemCount(); ++i) {
            const QString text = aList->topLevelItem(i)->text(column);
            auto known = measured.constFind(text);
            if (known == measured.constEnd())
                known = measured.insert(text, metrics.horizontalAdvance(text));
            const int advance = *known;
            if (advance > widestAdvance) {
                widestAdvance = advance;
                widest = i;
            }
        }
        // The header's own hint is the lower bound, so a caption wider than the row texts is not
        // cut and an empty list is sized by its captions alone.
        int width = aList->header()->sectionSizeHint(column);
        if (widest >= 0) {
            const QModelIndex index = aList->model()->index(widest, column);
            const int indent = column == 0 && aList->rootIsDecorated() ? aList->indentation() : 0;
            width = std::max(width, aList->sizeHintForIndex(index).width() + indent);
        }
        aList->setColumnWidth(column, width);
    }
}

// Only ticks and never unticks, so it needs freshly filled rows. The set makes repeated ids count
// once and costs one lookup per row; an id that has no row ticks nothing.
void GroupEditorTick(QTreeWidget *aList, const QList<int> &aIds)
{
    const QSet<int> ids(aIds.cbegin(), aIds.cend());
    for (int i = 0; i < aList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = aList->topLevelItem(i);
        if (ids.contains(row->data(0, GroupEditorIdRole).toInt()))
            row->setCheckState(0, Qt::Checked);
    }
}

// The ids come back in row order, not in the order in which the group held them.
QList<int> GroupEditorTicked(const QTreeWidget *aList)
{
    QList<int> ids;
    for (int i = 0; i < aList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = aList->topLevelItem(i);
        if (row->checkState(0) == Qt::Checked)
            ids.append(row->data(0, GroupEditorIdRole).toInt());
    }
    return ids;
}

} // namespace

TframeBusPCgroupEditor::TframeBusPCgroupEditor(QWidget *aParent)
    : TframeBaseEditor(aParent), edName(new QLineEdit(this)), memDesc(new QPlainTextEdit(this)),
      cbTicketControl(new QCheckBox(QStringLiteral("Kontrola biletów"), this)),
      cbLojalityCard(new QCheckBox(QStringLiteral("Karta lojalnościowa"), this)),
      cbName(new QCheckBox(QStringLiteral("Imię i nazwisko"), this)),
      lvDocumentTypes(
          GroupEditorList(this, QStringLiteral("lvDocumentTypes"), {QStringLiteral("Nazwa"), QStringLiteral("Opis")})),
      CheckBox1(new QCheckBox(QStringLiteral("Zaznacz wszystko"), this)),
      lvReductions(
          GroupEditorList(this, QStringLiteral("lvReductions"), {QStringLiteral("Grupa"), QStringLiteral("Nazwa")})),
      CheckBox2(new QCheckBox(QStringLiteral("Zaznacz wszystko"), this))
{
    setObjectName(QStringLiteral("frameBusPCgroupEditor"));
    resize(620, 560);
    edName->setObjectName(QStringLiteral("edName"));
    // The tag is what ties this field to the MarkRequiredControls call in DoPrepareInterface.
    SetControlTag(edName, RequiredControlTag);
    memDesc->setObjectName(QStringLiteral("memDesc"));
    // Without this the Tab key would be typed into the description instead of moving to the next
    // field.
    memDesc->setTabChangesFocus(true);
    memDesc->setMaximumHeight(60);
    cbTicketControl->setObjectName(QStringLiteral("cbTicketControl"));
    cbLojalityCard->setObjectName(QStringLiteral("cbLojalityCard"));
    cbName->setObjectName(QStringLiteral("cbName"));
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    auto *nameLabel = new QLabel(QStringLiteral("Nazwa"), this);
    nameLabel->setBuddy(edName);
    auto *descriptionLabel = new QLabel(QStringLiteral("Opis"), this);
    descriptionLabel->setBuddy(memDesc);
    layout->addWidget(nameLabel, 0, 0);
    layout->addWidget(edName, 1, 0, 1, 3);
    layout->addWidget(descriptionLabel, 2, 0);
    layout->addWidget(memDesc, 3, 0, 1, 3);
    layout->addWidget(cbTicketControl, 4, 0);
    layout->addWidget(cbLojalityCard, 4, 1);
    layout->addWidget(cbName, 4, 2);
    auto *documents = new QGroupBox(QStringLiteral("Typy dokumentów"), this);
    auto *documentsLayout = new QVBoxLayout(documents);
    documentsLayout->addWidget(lvDocumentTypes);
    documentsLayout->addWidget(CheckBox1);
    auto *reductions = new QGroupBox(QStringLiteral("Ulgi"), this);
    auto *reductionsLayout = new QVBoxLayout(reductions);
    reductionsLayout->addWidget(lvReductions);
    reductionsLayout->addWidget(CheckBox2);
    layout->addWidget(documents, 5, 0, 1, 3);
    layout->addWidget(reductions, 6, 0, 1, 3);
    layout->setRowStretch(5, 1);
    layout->setRowStretch(6, 1);

    // The clicked signal answers only the user, so a setChecked from code would not change the
    // rows.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { SelectAllClicked(CheckBox1, lvDocumentTypes); });
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { SelectAllClicked(CheckBox2, lvReductions); });
    for (QTreeWidget *list : {lvDocumentTypes, lvReductions})
        connect(list, &QTreeWidget::itemChanged, this, &TframeBusPCgroupEditor::RowChanged);
    // Validate shows and hides this frame by naming the same control, so the field has to be
    // registered here.
    fErrors.Add(edName, QStringLiteral("Nazwa|Pole nie może być puste.|0"));
}

TframeBusPCgroupEditor::~TframeBusPCgroupEditor() = default;

// Leaves the form unlocked and editable; DoPrepareInterface applies the read-only state again
// after filling it. The lock goes first, so that new rows, which have no remembered tick yet, are
// not turned back by RowChanged.
void TframeBusPCgroupEditor::Clear()
{
    FLocked = false;
    edName->clear();
    edName->setMaxLength(32767);
    memDesc->clear();
    SetReadOnlyToControls(false, edName);
    SetReadOnlyToControls(false, memDesc);
    lvDocumentTypes->clear();
    lvReductions->clear();
}

// By the time clicked arrives the box has already flipped, so its new state is the one to give to
// the rows. Each change also reaches RowChanged, which returns at once, since this box is enabled
// only when the form is not locked.
void TframeBusPCgroupEditor::SelectAllClicked(QCheckBox *aBox, QTreeWidget *aList)
{
    const Qt::CheckState state = aBox->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < aList->topLevelItemCount(); ++i)
        aList->topLevelItem(i)->setCheckState(0, state);
    // The caption names what the next click will do, not the present state.
    aBox->setText(aBox->isChecked() ? QStringLiteral("Odznacz wszystko") : QStringLiteral("Zaznacz wszystko"));
}

void TframeBusPCgroupEditor::RowChanged(QTreeWidgetItem *aItem, int aColumn)
{
    // Ticks live in column 0, so changes of other columns need no answer.
    if (!FLocked || aColumn != 0)
        return;
    // Reads the state that DoPrepareInterface stored under this role, one above the id. Both
    // places must use the same role and the same type.
    const Qt::CheckState kept = aItem->data(0, Qt::UserRole + 1).value<Qt::CheckState>();
    if (aItem->checkState(0) != kept) {
        // Putting the tick back is itself a change and would call this slot again. Blocking the
        // list and not its model stops itemChanged, while the view still hears of the change and
        // repaints the box.
        const QSignalBlocker quiet(aItem->treeWidget());
        aItem->setCheckState(0, kept);
    }
}

// Leaves the list empty when there is no data module or the procedure cannot be opened. The texts
// are copied into the rows inside the loop, so nothing needs the data set after it is closed.
void TframeBusPCgroupEditor::FillDocumentTypes()
{
    TdmMain *module = dmMain() ? dmMain() : GlobaldmMain();
    if (!module || !module->StoredProcOpen(DboSchema, QStringLiteral("PLAN_DriverDocumentActionType_SelectAll"),
                                           QString(), GeneralDataSetTag, true))
        return;
    TClientDataSet &rows = *module->CustomDataSet(GeneralDataSetTag);
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.RecordCount());
    // The fields are looked up by name once, before the loop; each read then takes the value of
    // the record the cursor stands on.
    const TField &idField = rows.FieldByName(QStringLiteral("ID"));
    const TField &nameField = rows.FieldByName(QStringLiteral("Name"));
    const TField &descriptionField = rows.FieldByName(QStringLiteral("Description"));
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const int id = idField.AsInteger();
        QTreeWidgetItem *row = GroupEditorRow(nameField.AsString(), descriptionField.AsString(), id);
        // Ids read as 5, 32, 7 are listed as 32, 5, 7: the others keep the order in which they
        // were read.
        if (id == FirstDocumentTypeId)
            items.prepend(row);
        else
            items.append(row);
    }
    module->StoredProcClose(GeneralDataSetTag);
    lvDocumentTypes->addTopLevelItems(items);
    GroupEditorSizeColumns(lvDocumentTypes);
}

// The numbering object owns the entries, and byOrder holds only plain pointers into it, so it has
// to live until the rows are built. The rows themselves keep copies of the texts and the id.
void TframeBusPCgroupEditor::FillReductions()
{
    const std::unique_ptr<TFarePriceReductionNumbering> numbering = Create<TFarePriceReductionNumbering>();
    numbering->SetdmMain(dmMain() ? dmMain() : GlobaldmMain());
    numbering->SetDate(TDateTime::FromQDate(QDate::currentDate()));
    numbering->SetOrderType(ReductionOrderType);
    if (!numbering->ReadFromDatabase(0))
        return;
    const int orderType = numbering->OrderType();
    // The upper bound and orderOf must choose by the same order type, otherwise entries would be
    // measured against the maximum of another numbering. With ReductionOrderType 3 both take the
    // card branch.
    const int maximum = orderType == 1   ? numbering->MaxBusSale()
                        : orderType == 2 ? numbering->MaxStationarySale()
                                         : numbering->MaxCard();
    const auto orderOf = [orderType](const TFarePriceReductionNumber &aEntry) {
        return orderType == 1   ? aEntry.BusSaleOrder()
               : orderType == 2 ? aEntry.StationarySaleOrder()
                                : aEntry.CardOrder();
    };
    // The entries of each order, in list order: one walk of the list, not one per order.
    std::vector<std::vector<const TFarePriceReductionNumber *>> byOrder(static_cast<size_t>(std::max(maximum, 0)) + 1);
    for (int i = 0; i < numbering->Count(); ++i) {
        const TFarePriceReductionNumber *entry = numbering->Row(i);
        // A missing entry gets order -1 and falls out in the range check below, which also keeps
        // the index inside byOrder.
        const int order = entry ? orderOf(*entry) : -1;
        if (order >= 0 && order <= maximum)
            byOrder[static_cast<size_t>(order)].push_back(entry);
    }
    // From the highest order down, each new row goes first: the rows end in ascending order. An
    // entry repeating the group and number of the one taken before it for the same order is one row.
    QList<QTreeWidgetItem *> items;
    // Going backwards twice, over the orders and inside each order, cancels out the prepending. If
    // order 1 holds A and B and order 2 holds C, they are taken as C, B, A and end up as A, B, C.
    // A negative maximum skips the loop and leaves the list empty.
    for (int order = maximum; order >= 0; --order) {
        // The pair starts afresh for each order, so the same reduction under two orders gives two
        // rows.
        int lastGroup = 0;
        int lastNumber = 0;
        const std::vector<const TFarePriceReductionNumber *> &entries = byOrder[static_cast<size_t>(order)];
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            const TFarePriceReductionNumber *entry = *it;
            // Because the walk is backwards, the later of two neighbouring repeats survives: of
            // ids 11 and 12 with the same group and number, 12 gets the row and 11 is skipped.
            if (entry->GroupId() == lastGroup && entry->ReductionNumber() == lastNumber)
                continue;
            lastGroup = entry->GroupId();
            lastNumber = entry->ReductionNumber();
            items.prepend(GroupEditorRow(entry->GroupName(), entry->Name(), entry->Id()));
        }
    }
    lvReductions->addTopLevelItems(items);
    GroupEditorSizeColumns(lvReductions);
}

// The order matters: rows must exist before they are ticked, ticks must be set before they are
// remembered, and the lock comes only after that. An item that is not a TBusPCGroup leaves both
// lists empty.
void TframeBusPCgroupEditor::DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly)
{
    TframeBaseEditor::DoPrepareInterface(DatabaseItem, AReadOnly);
    Clear();
    SetDatabaseItem(DatabaseItem);
    const auto *group = dynamic_cast<const TBusPCGroup *>(DatabaseItem);
    if (group) {
        // The rows are filled and ticked in silence: each change would reach the read-only lock.
        const QSignalBlocker quietDocuments(lvDocumentTypes);
        const QSignalBlocker quietReductions(lvReductions);
        FillDocumentTypes();
        FillReductions();
        edName->setText(group->Name());
        memDesc->setPlainText(group->Description());
        cbTicketControl->setChecked(group->BusTicketControl());
        cbLojalityCard->setChecked(group->LoyaltyCard());
        cbName->setChecked(group->SendCitizenName());
        GroupEditorTick(lvDocumentTypes, group->DocumentsId());
        GroupEditorTick(lvReductions, group->ReductionsId());
    }
    for (QCheckBox *box : {CheckBox1, CheckBox2, cbTicketControl, cbLojalityCard, cbName})
        box->setEnabled(!AReadOnly);
    SetReadOnlyToControls(AReadOnly, edName);
    SetReadOnlyToControls(AReadOnly, memDesc);
    // In a read-only list each row remembers its state so that a change can be put back.
    if (AReadOnly) {
        for (QTreeWidget *list : {lvDocumentTypes, lvReductions}) {
            // Storing the state is a data change too and would be reported as itemChanged.
            const QSignalBlocker quiet(list);
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                QTreeWidgetItem *row = list->topLevelItem(i);
                row->setData(0, Qt::UserRole + 1, QVariant::fromValue(row->checkState(0)));
            }
        }
    }
    FLocked = AReadOnly;
    if (!AReadOnly)
        MarkRequiredControls(RequiredControlTag);
    SetReadOnly(AReadOnly);
}

// Must run on the form that DoPrepareInterface filled, since both id lists are replaced as a whole
// by what is ticked now. An item of another type is left untouched.
void TframeBusPCgroupEditor::GetValuesFromInterface(TDatabaseItem *DatabaseItem)
{
    auto *group = dynamic_cast<TBusPCGroup *>(DatabaseItem);
    if (!group)
        return;
    group->SetName(edName->text().trimmed());
    group->SetDescription(memDesc->toPlainText().trimmed());
    group->SetBusTicketControl(cbTicketControl->isChecked());
    group->SetLoyaltyCard(cbLojalityCard->isChecked());
    group->SetSendCitizenName(cbName->isChecked());
    group->SetDocumentsId(GroupEditorTicked(lvDocumentTypes));
    group->SetReductionsId(GroupEditorTicked(lvReductions));
}

// The name is trimmed just as GetValuesFromInterface trims it, so a name of spaces alone counts as
// missing. The frame is also switched off here once the name is filled in.
bool TframeBusPCgroupEditor::Validate()
{
    const bool nameMissing = edName->text().trimmed().isEmpty();
    fErrors.SetFrameVisible(edName, nameMissing);
    if (nameMissing)
        fErrors.SetFocusOnFirstError();
    return !nameMissing;
}
