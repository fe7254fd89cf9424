// The company frame's managers: persons of the managers' type, listed by the rows the residents'
// screens register and edited in their own windows, in memory until the company is saved.
#include "companies/widgets/EditorCompanyFrame.h"

#include "companies/model/Companies.h"
#include "core/objects/DatabaseItemList.h"
#include "core/util/UserMessages.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Lists the company's managers in a tree and lets them be shown, added, edited and deleted through
// windows that the person objects open themselves. What a row displays and how a person is made
// ready come from functions registered with the screens, so either may be absent. A row stores the
// manager's index in the company's list, and this stays valid because DeleteManager marks entries
// and does not take them out. Editing and showing work on a copy built by NewManager.
constexpr int ManagerIndexRole = Qt::UserRole + 2;

} // namespace

void TframeEditorCompany::BuildManagerPage()
{
    lviewManagers = new QTreeWidget(tsZarzad);
    lviewManagers->setObjectName(QStringLiteral("lviewManagers"));
    lviewManagers->setRootIsDecorated(false);
    lviewManagers->setHeaderLabels({QStringLiteral("Imię"), QStringLiteral("Nazwisko"), QStringLiteral("PESEL"),
                                    QStringLiteral("Telefon"), QStringLiteral("Telefon kom."),
                                    QStringLiteral("E-mail")});
    auto *bar = new QHBoxLayout;
    for (const auto &[name, text, hint] :
         {std::tuple{"btnShowManager", "Właściwości", "Właściwości pozycji"},
          std::tuple{"btnAddManager", "Dodaj", "Dodaj pozycję"}, std::tuple{"btnDelManager", "Usuń", "Usuń pozycję"},
          std::tuple{"btnEditManager", "Edytuj", "Edytuj pozycję"}}) {
        auto *button = new QToolButton(tsZarzad);
        button->setObjectName(QLatin1String(name));
        button->setText(QString::fromUtf8(text));
        button->setToolTip(QString::fromUtf8(hint));
        bar->addWidget(button);
        // The order of the entries above gives the positions used below: 0 shows, 1 adds, 2
        // deletes, 3 edits.
        fManagerButtons.append(button);
    }
    bar->addStretch(1);
    auto *layout = new QVBoxLayout(tsZarzad);
    layout->addLayout(bar);
    layout->addWidget(lviewManagers, 1);
    connect(lviewManagers, &QTreeWidget::itemSelectionChanged, this, [this]() { UpdateManagerButtons(); });
    connect(lviewManagers, &QTreeWidget::itemDoubleClicked, this, [this]() {
        if (fManagerButtons.at(3)->isEnabled())
            EditManager();
    });
    connect(fManagerButtons.at(0), &QToolButton::clicked, this, [this]() { ShowManager(); });
    connect(fManagerButtons.at(1), &QToolButton::clicked, this, [this]() { InsertManager(); });
    connect(fManagerButtons.at(2), &QToolButton::clicked, this, [this]() { DeleteManager(); });
    connect(fManagerButtons.at(3), &QToolButton::clicked, this, [this]() { EditManager(); });
}

void TframeEditorCompany::ShowManagerRow(QTreeWidgetItem *aItem, int aIndex)
{
    const TCompanyManagerRows rows = Screens().CompanyManagerRows();
    const TDatabaseItem *manager = fCompany->CompanyManagers()->Items(aIndex);
    // Without a registered row function the cells stay empty, but the index is still stored below,
    // so the row can be selected and acted on.
    const QStringList texts = rows.Row && manager ? rows.Row(*manager) : QStringList();
    for (int column = 0; column < texts.size(); ++column)
        aItem->setText(column, texts.at(column));
    aItem->setData(0, ManagerIndexRole, aIndex);
}

void TframeEditorCompany::FillManagers()
{
    lviewManagers->clear();
    // The list index goes to the row, not the row's position: with managers 0, 1 and 2 and manager
    // 1 deleted, the two rows store 0 and 2.
    if (fCompany)
        for (int ix = 0; ix < fCompany->CompanyManagers()->Count(); ++ix)
            if (!fCompany->CompanyManagers()->Items(ix)->Deleted())
                ShowManagerRow(new QTreeWidgetItem(lviewManagers), ix);
    UpdateManagerButtons();
}

void TframeEditorCompany::UpdateManagerButtons()
{
    const bool chosen = SelectedManager() >= 0;
    fManagerButtons.at(0)->setEnabled(chosen);
    // Adding depends on the registered Prepare function, since NewManager returns null without it.
    fManagerButtons.at(1)->setEnabled(NotReadOnly() && bool(Screens().CompanyManagerRows().Prepare));
    fManagerButtons.at(2)->setEnabled(chosen && NotReadOnly());
    fManagerButtons.at(3)->setEnabled(chosen && NotReadOnly());
}

int TframeEditorCompany::SelectedManager() const
{
    const QTreeWidgetItem *item = lviewManagers->currentItem();
    // A current item may remain when the selection is empty, so the selection is checked as well;
    // -1 means that no manager is chosen.
    if (!item || lviewManagers->selectedItems().isEmpty() || !fCompany)
        return -1;
    const int index = item->data(0, ManagerIndexRole).toInt();
    // The index is held against the list's present size, so callers can use a result of 0 or more
    // directly.
    return index >= 0 && index < fCompany->CompanyManagers()->Count() ? index : -1;
}

std::unique_ptr<TDatabaseItem> TframeEditorCompany::NewManager(const TDatabaseItem *aFrom) const
{
    const TCompanyManagerRows rows = Screens().CompanyManagerRows();
    if (!fCompany || !rows.Prepare)
        return nullptr;
    // The company creates the object, so it has the type that its managers' list expects.
    std::unique_ptr<TDatabaseItem> manager = fCompany->CreateOwnedObjectListItem(TCustomCompany::listCompanyManagers);
    if (aFrom)
        manager->Assign(aFrom);
    // Runs after Assign, so the person type and the company's id are set on top of whatever was
    // copied.
    rows.Prepare(*manager, TCustomCompany::ManagerPersonType, fCompany->Id());
    return manager;
}

void TframeEditorCompany::InsertManager()
{
    if (ReadOnly())
        return;
    std::unique_ptr<TDatabaseItem> manager = NewManager(nullptr);
    // A window not confirmed drops the new person here, before anything reaches the company's
    // list.
    if (!manager || !manager->UserInsert({Variant(true)}, -1, -1))
        return;
    fCompany->CompanyManagers()->Add(std::move(manager));
    auto *item = new QTreeWidgetItem(lviewManagers);
    // The manager was added at the end, so its index is the count less one: the third manager gets
    // 2.
    ShowManagerRow(item, fCompany->CompanyManagers()->Count() - 1);
    // Making the row current selects it, and the selection signal then updates the buttons.
    lviewManagers->setCurrentItem(item);
    ControlChanged(lviewManagers);
}

void TframeEditorCompany::EditManager()
{
    const int index = SelectedManager();
    if (index < 0 || ReadOnly())
        return;
    TDatabaseItem *manager = fCompany->CompanyManagers()->Items(index);
    // The window edits a copy, so giving up leaves the listed manager as it was. Only a confirmed
    // edit is assigned back below.
    const std::unique_ptr<TDatabaseItem> copy = NewManager(manager);
    if (!copy || !copy->UserEdit({Variant(true)}, -1, -1))
        return;
    {
        const TBusyCursor busy;
        manager->Assign(copy.get());
        ShowManagerRow(lviewManagers->currentItem(), index);
    }
    ControlChanged(lviewManagers);
}

void TframeEditorCompany::ShowManager()
{
    const int index = SelectedManager();
    if (index < 0)
        return;
    // Null when no Prepare function is registered, in which case no window opens.
    if (const std::unique_ptr<TDatabaseItem> copy = NewManager(fCompany->CompanyManagers()->Items(index)))
        copy->UserShowProperty({Variant(false)}, -1, -1);
}

void TframeEditorCompany::DeleteManager()
{
    const int index = SelectedManager();
    if (index < 0 || ReadOnly() || !UserMessages().ShowQuestion(QStringLiteral("Usunąć wpis?")))
        return;
    TDatabaseItem *manager = fCompany->CompanyManagers()->Items(index);
    // Marked only: a saved manager is deleted after the company's save, a new one is never sent.
    manager->SetDeleted(true);
    // Just the row goes. The manager keeps its place in the list, so the indexes held by the other
    // rows remain right.
    delete lviewManagers->currentItem();
    UpdateManagerButtons();
    ControlChanged(lviewManagers);
}
