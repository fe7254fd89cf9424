/*
 * Lets the user edit the entries of one dictionary kind, held in fBasicParams and shown as rows
 * under two fixed groups, editable and read-only. Each row carries a bare pointer to its entry,
 * which the list owns, so list and rows must change together. Execute builds the dialog, loads it
 * and runs it; the add, replace and delete handlers work on the list and its rows, and
 * Button4Click writes the list out. The selected row drives the fields and buttons through
 * SelectionChanged, so code that moves rows must also keep the selection.
 */
#include "companies/widgets/ManageBasicParams.h"

#include "core/dictionaries/BasicParam.h"
#include "core/dictionaries/BasicParamList.h"
#include "core/dictionaries/DBClassesBasic.h"
#include "core/util/UserMessages.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/StrUtils.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

// The item data role under which a row keeps the address of its entry; the two group rows carry
// nothing there.
constexpr int ParamRole = Qt::UserRole + 1;
// For this kind the description and the tag come from the caller of Execute, so the description
// field is hidden.
constexpr TBasicParamKind DescribedByCallerKind = static_cast<TBasicParamKind>(66);

// Turns the stored address back into a pointer. A null item gives nullptr, and so does a group
// row, because its missing data converts to 0. The pointer is good only while fBasicParams still
// holds the entry.
TBasicParam *ParamOf(const QTreeWidgetItem *aItem)
{
    return aItem ? reinterpret_cast<TBasicParam *>(aItem->data(0, ParamRole).value<quintptr>()) : nullptr;
}

QPushButton *NewDictionaryButton(const char *aName, const QString &aText)
{
    auto *button = new QPushButton(aText);
    button->setObjectName(QLatin1String(aName));
    return button;
}

} // namespace

TManageBasicParamsForm::TManageBasicParamsForm(QWidget *aOwner, TBasicParamKind aParamKind)
    : QDialog(aOwner), lvBasicParams(new QTreeWidget), edBasicParamName(new QLineEdit),
      lDescription(new QLabel(QStringLiteral("Symbol/Opis"))), edBasicParamDescription(new QPlainTextEdit),
      btnAdd(NewDictionaryButton("btnAdd", QStringLiteral("Dodaj"))),
      btnReplace(NewDictionaryButton("btnReplace", QStringLiteral("Zastąp"))),
      btnDelete(NewDictionaryButton("btnDelete", QStringLiteral("Usuń"))),
      Button4(NewDictionaryButton("Button4", QStringLiteral("Zapisz"))),
      Button5(NewDictionaryButton("Button5", QStringLiteral("Anuluj"))),
      btnRides(NewDictionaryButton("btnRides", QStringLiteral("Kursy"))),
      fBasicParams(TBasicParamList::New(aParamKind)), fKind(aParamKind)
{
    setObjectName(QStringLiteral("ManageBasicParamsForm"));
    setWindowTitle(QStringLiteral("Basic param editor"));
    resize(333, 522);
    lvBasicParams->setObjectName(QStringLiteral("lvBasicParams"));
    lvBasicParams->setHeaderLabels({QStringLiteral("Nazwa")});
    lvBasicParams->header()->setSectionsClickable(false);
    lvBasicParams->setRootIsDecorated(false);
    edBasicParamName->setObjectName(QStringLiteral("edBasicParamName"));
    edBasicParamDescription->setObjectName(QStringLiteral("edBasicParamDescription"));
    lDescription->setObjectName(QStringLiteral("lDescription"));
    btnRides->hide();
    // The order matters: Group finds the editable group at index 0 and the read-only one at index
    // 1.
    for (const QString &group : {QStringLiteral("Edytowalne"), QStringLiteral("Tylko do odczytu")}) {
        auto *item = new QTreeWidgetItem(lvBasicParams, {group});
        // Without the selectable flag a group heading can't be chosen, so a selected row is one
        // that stands for an entry.
        item->setFlags(Qt::ItemIsEnabled);
        item->setExpanded(true);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lvBasicParams, 1);
    layout->addWidget(new QLabel(QStringLiteral("Nazwa")));
    layout->addWidget(edBasicParamName);
    layout->addWidget(lDescription);
    edBasicParamDescription->setFixedHeight(60);
    layout->addWidget(edBasicParamDescription);
    auto *edits = new QHBoxLayout;
    for (QPushButton *button : {btnAdd, btnReplace, btnDelete, btnRides})
        edits->addWidget(button);
    layout->addLayout(edits);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(Button4);
    bottom->addWidget(Button5);
    layout->addLayout(bottom);

    fErrors.Add(edBasicParamName, NameErrorMessage);
    // Typing in the name field takes away the error frame that an empty name brought up.
    connect(edBasicParamName, &QLineEdit::textChanged, this,
            [this]() { fErrors.SetFrameVisible(edBasicParamName, false); });
    connect(lvBasicParams, &QTreeWidget::itemSelectionChanged, this, [this]() { SelectionChanged(); });
    connect(btnAdd, &QPushButton::clicked, this, [this]() { btnAddClick(); });
    connect(btnReplace, &QPushButton::clicked, this, [this]() { btnReplaceClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this]() { btnDeleteClick(); });
    connect(Button4, &QPushButton::clicked, this, [this]() { (void)Button4Click(); });
    connect(Button5, &QPushButton::clicked, this, &QDialog::reject);
}

TManageBasicParamsForm::~TManageBasicParamsForm() = default;

int TManageBasicParamsForm::Execute(const QString &aCaption, TBasicParamKind aParamKind, int ItemID, bool aReadOnly,
                                    const QString &aDescription)
{
    TManageBasicParamsForm form(QApplication::activeWindow(), aParamKind);
    form.setWindowTitle(aCaption);
    // Here ItemID also serves as the tag that btnAddClick gives to new entries, besides naming the
    // entry to select.
    if (aParamKind == DescribedByCallerKind) {
        form.FNewDescription = aDescription;
        form.FParamId = ItemID;
    }
    if (!form.Load(ItemID, aReadOnly))
        return -1;
    if (form.exec() != QDialog::Accepted)
        return -1;
    // The entry belongs to the form's list, so its Id is read while the form still exists.
    const TBasicParam *selected = form.SelectedParam();
    return selected ? selected->Id() : 0;
}

// Must succeed before the dialog is shown. The read-only flag is stored before Fill, because Fill
// and SelectionChanged both read it.
bool TManageBasicParamsForm::Load(int ItemID, bool aReadOnly)
{
    if (!fBasicParams->ReadFromDatabase(0))
        return false;
    fReadOnly = aReadOnly;
    Fill(ItemID);
    return true;
}

QTreeWidgetItem *TManageBasicParamsForm::Group(bool aReadOnly) const
{
    return lvBasicParams->topLevelItem(aReadOnly ? 1 : 0);
}

void TManageBasicParamsForm::AddListItem(TBasicParam *aParam, bool aSelect)
{
    auto *item = new QTreeWidgetItem(Group(aParam->ReadOnly()), {aParam->Name()});
    // The address goes in before the row is selected: selecting fires SelectionChanged, which
    // reads it to fill the fields.
    item->setData(0, ParamRole, QVariant::fromValue(reinterpret_cast<quintptr>(aParam)));
    if (aSelect) {
        lvBasicParams->setCurrentItem(item);
        item->setSelected(true);
    }
}

// Rebuilds the rows from the list and selects the entry whose Id is ItemID; with 0 or less nothing
// is preselected.
void TManageBasicParamsForm::Fill(int ItemID)
{
    const bool described = fKind != DescribedByCallerKind;
    lDescription->setVisible(described);
    edBasicParamDescription->setVisible(described);
    // takeChildren only detaches the rows, so they are deleted here; the entries themselves stay
    // in the list.
    for (int group = 0; group < 2; ++group)
        qDeleteAll(Group(group == 1)->takeChildren());
    for (int ix = 0; ix < fBasicParams->Count(); ++ix) {
        TBasicParam *param = fBasicParams->GetItem(ix);
        AddListItem(param, ItemID > 0 && param->Id() == ItemID);
    }
    Sort();
    for (QWidget *control :
         {static_cast<QWidget *>(btnAdd), static_cast<QWidget *>(btnReplace), static_cast<QWidget *>(btnDelete),
          static_cast<QWidget *>(edBasicParamName), static_cast<QWidget *>(edBasicParamDescription)})
        control->setEnabled(!fReadOnly);
    Button4->setVisible(!fReadOnly);
    // Comes after the loop above because it narrows those states: with no selection Replace and
    // Delete go off again, and a read-only entry locks the fields. The direct call is needed since
    // no signal comes when nothing was selected.
    SelectionChanged();
}

void TManageBasicParamsForm::Sort()
{
    // Taking the items out loses the selection: it is given back afterwards.
    const QList<QTreeWidgetItem *> selected = lvBasicParams->selectedItems();
    // Detaching the selected row would otherwise fire SelectionChanged and wipe the name and
    // description fields in the middle of the sort.
    const QSignalBlocker blocker(lvBasicParams);
    for (int group = 0; group < 2; ++group) {
        QTreeWidgetItem *parent = Group(group == 1);
        QList<QTreeWidgetItem *> items = parent->takeChildren();
        // Letter case is ignored, and the stable sort leaves names that differ only in case in
        // their former order.
        std::stable_sort(items.begin(), items.end(), [](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
            return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
        });
        parent->addChildren(items);
    }
    for (QTreeWidgetItem *item : selected) {
        lvBasicParams->setCurrentItem(item);
        item->setSelected(true);
    }
}

// Compares the text shown in the rows, not the entries, so a row's text has to follow its entry's
// name. Read-only rows are searched too, which means a new name may not repeat one of theirs.
QTreeWidgetItem *TManageBasicParamsForm::FindItem(const QString &aText) const
{
    for (int group = 0; group < 2; ++group)
        for (int ix = 0; ix < Group(group == 1)->childCount(); ++ix)
            if (Group(group == 1)->child(ix)->text(0).compare(aText, Qt::CaseInsensitive) == 0)
                return Group(group == 1)->child(ix);
    return nullptr;
}

TBasicParam *TManageBasicParamsForm::SelectedParam() const
{
    const QList<QTreeWidgetItem *> selected = lvBasicParams->selectedItems();
    return selected.isEmpty() ? nullptr : ParamOf(selected.first());
}

// Brings the fields and buttons in line with the selected entry. An entry can be changed only when
// neither it nor the whole dialog is read-only.
void TManageBasicParamsForm::SelectionChanged()
{
    const TBasicParam *param = SelectedParam();
    if (!param) {
        edBasicParamName->clear();
        edBasicParamDescription->clear();
        btnReplace->setEnabled(false);
        btnDelete->setEnabled(false);
        btnRides->hide();
        return;
    }
    edBasicParamName->setText(param->Name());
    edBasicParamDescription->setPlainText(param->Description());
    const bool editable = !param->ReadOnly() && !fReadOnly;
    for (QWidget *control : {static_cast<QWidget *>(btnReplace), static_cast<QWidget *>(btnDelete),
                             static_cast<QWidget *>(edBasicParamDescription), static_cast<QWidget *>(edBasicParamName)})
        control->setEnabled(editable);
    // An entry just added has Id 0, so the button stays hidden for it even in these two kinds.
    btnRides->setVisible((fKind == 1 || fKind == 60) && param->Id() >= 1);
}

void TManageBasicParamsForm::btnAddClick()
{
    // Blanks at the ends don't count: "  Jan " becomes "Jan", and a name of blanks alone is
    // refused as empty.
    const QString name = Trim(edBasicParamName->text());
    if (name.isEmpty()) {
        fErrors.SetFrameVisible(edBasicParamName, true);
        return;
    }
    // The check ignores letter case, so "vip" is refused when "VIP" is in either group.
    if (FindItem(name)) {
        UserMessages().ShowError(QStringLiteral("Wpis o takiej treści już istnieje."));
        return;
    }
    std::unique_ptr<TBasicParam> param = TBasicParam::New(fKind);
    param->SetName(name);
    param->SetDescription(fKind == DescribedByCallerKind ? FNewDescription
                                                         : Trim(edBasicParamDescription->toPlainText()));
    if (fKind == DescribedByCallerKind)
        param->SetTag(FParamId);
    param->SetReadOnly(false);
    // Id 0 can't match a preselected ItemID in Fill, which takes only positive ones.
    param->SetId(0);
    const TDateTime now = Now();
    param->SetCreated(now);
    param->SetModified(now);
    // The bare pointer is kept because the move hands the entry to the list, while the new row
    // still needs its address.
    TBasicParam *added = param.get();
    fBasicParams->Add(std::move(param));
    // This can fire SelectionChanged and empty both fields, which is why the name and description
    // were read before it.
    lvBasicParams->clearSelection();
    AddListItem(added, true);
    Sort();
}

void TManageBasicParamsForm::btnReplaceClick()
{
    TBasicParam *param = SelectedParam();
    if (!param) {
        UserMessages().ShowError(QStringLiteral("Najpierw wybierz wpis do edycji."));
        return;
    }
    if (param->ReadOnly()) {
        UserMessages().ShowError(QStringLiteral("Wpis tylko do odczytu."));
        return;
    }
    const QString name = Trim(edBasicParamName->text());
    if (name.isEmpty()) {
        fErrors.SetFrameVisible(edBasicParamName, true);
        return;
    }
    const QTreeWidgetItem *found = FindItem(name);
    // Finding the selected row itself is no clash, so "bus" may be renamed to "Bus" or keep its
    // name while the description changes.
    if (found && ParamOf(found) != param) {
        UserMessages().ShowError(QStringLiteral("Wpis o takiej treści już istnieje."));
        return;
    }
    param->SetName(name);
    param->SetDescription(fKind == DescribedByCallerKind ? FNewDescription
                                                         : Trim(edBasicParamDescription->toPlainText()));
    param->SetReadOnly(false);
    // Only the modification time moves; the creation time set by btnAddClick is left alone.
    param->SetModified(Now());
    // FindItem and Sort work on the row's text, so it must take the new name before sorting.
    lvBasicParams->selectedItems().first()->setText(0, name);
    Sort();
}

void TManageBasicParamsForm::btnDeleteClick()
{
    const QList<QTreeWidgetItem *> selected = lvBasicParams->selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem *item = selected.first();
    TBasicParam *param = ParamOf(item);
    // The name is copied from the row for the messages that follow.
    const QString caption = item->text(0);
    // An entry in use is refused before the user is asked to confirm.
    if (param->IsUses()) {
        UserMessages().ShowWarning(
            QStringLiteral("Nie można usunąć wpisu \"%1\" ponieważ jest on używany.").arg(caption));
        return;
    }
    if (!UserMessages().ShowQuestion(QStringLiteral("Potwierdź usunięcie wpisu \"%1\"").arg(caption)))
        return;
    // When the list refuses the deletion, the row stays and still matches its entry.
    if (!fBasicParams->Delete(param))
        return;
    // The group and position must be taken first; once the row is deleted they can't be asked for.
    QTreeWidgetItem *group = item->parent();
    int position = group->indexOfChild(item);
    delete item;
    // The next focus stays in the same group where it can: backwards first, then forwards.
    QTreeWidgetItem *next = nullptr;
    // childCount is already one less here. Deleting row 1 of 3 leaves 2, and min(1, 2) - 0 = 1 is
    // the row that followed; deleting row 2, the last, gives min(2, 2) - 1 = 1, the row before it.
    if (group->childCount() > 0)
        next = group->child(std::min(position, group->childCount()) - (position >= group->childCount() ? 1 : 0));
    // The group is now empty, so the first row of the editable group, or else of the read-only
    // one, is taken. With both empty nothing is selected.
    if (!next)
        for (int g = 0; g < 2 && !next; ++g)
            if (Group(g == 1)->childCount() > 0)
                next = Group(g == 1)->child(0);
    lvBasicParams->clearSelection();
    if (next) {
        lvBasicParams->setCurrentItem(next);
        next->setSelected(true);
    }
}

bool TManageBasicParamsForm::Button4Click()
{
    // An Exception thrown by the write is handled like a false result: the dialog stays open with
    // its edits and the same message is shown.
    try {
        if (fBasicParams->WriteToDatabase()) {
            accept();
            return true;
        }
    } catch (const Exception &) {
    }
    // The server's reason (an entry a record still names ...) follows the message when it gave one.
    const auto *actions = dynamic_cast<const TDBBasicParamList *>(fBasicParams->DBActions());
    // When the list's actions are of another class the cast gives null, and the message goes out
    // without a second line.
    const QString why = actions ? actions->LastWriteError() : QString();
    UserMessages().ShowError(QStringLiteral("Błąd podczas zapisu do bazy danych.") +
                             (why.isEmpty() ? QString() : QLatin1Char('\n') + why));
    return false;
}
