#include "ui/lists/BaseLPCTreeViewFrame.h"

#include "core/objects/BasicClasses.h"
#include "core/objects/Companies.h"
#include "ui/lists/LPCTreeViewWithSearchFrame.h"

#include <QShowEvent>

TframeLPCBaseTreeView::TframeLPCBaseTreeView(QWidget *aParent)
    : TframeGlossaryBaseTreeView(aParent, [](QWidget *aHost) { return new TframeLPCTreeViewWithSearch(aHost); }),
      FActiveCompany(Create<TCompany>())
{
}
TframeLPCBaseTreeView::~TframeLPCBaseTreeView() = default;
void TframeLPCBaseTreeView::SetGUICommunication(std::unique_ptr<TBaseGUICommunication> aValue)
{
    FGUICommunication = std::move(aValue);
}
int TframeLPCBaseTreeView::SelectedID() const
{
    return FPage ? FPage->SelectedListItemId() : 0;
}
TframeLPCTreeViewWithSearch *TframeLPCBaseTreeView::TreeViewFrame() const
{
    return qobject_cast<TframeLPCTreeViewWithSearch *>(Frame());
}
TDatabaseItem *TframeLPCBaseTreeView::DatabaseItem() const
{
    return Frame()->DatabaseItem();
}
void TframeLPCBaseTreeView::DoReload(bool) {}
bool TframeLPCBaseTreeView::DoReloadItem()
{
    return true;
}
bool TframeLPCBaseTreeView::InsertNew()
{
    return false;
}
bool TframeLPCBaseTreeView::EditItem()
{
    return false;
}
void TframeLPCBaseTreeView::EditClick() {}
void TframeLPCBaseTreeView::ShowItemPropertyClick() {}
void TframeLPCBaseTreeView::DeleteClick() {}
void TframeLPCBaseTreeView::RefreshClick() {}
void TframeLPCBaseTreeView::MultiInsert() {}
void TframeLPCBaseTreeView::MultiEdit() {}
void TframeLPCBaseTreeView::ListDblClick() {}
void TframeLPCBaseTreeView::BusStopFeeListClick() {}
void TframeLPCBaseTreeView::BusStopFeeListReCountClick() {}
void TframeLPCBaseTreeView::SetInsertNewAvailability() {}
void TframeLPCBaseTreeView::SetEditItemAvailability() {}
void TframeLPCBaseTreeView::SetShowItemPropertyAvailability() {}
void TframeLPCBaseTreeView::SetDeleteAvailability() {}
void TframeLPCBaseTreeView::SetHistoryAvailability() {}
void TframeLPCBaseTreeView::SetBusStopFeeListAvailability() {}
void TframeLPCBaseTreeView::SetNavButtons() {}
void TframeLPCBaseTreeView::SetBusStopFeeList(bool) {}
void TframeLPCBaseTreeView::AddInsertMenuPosition(const QString &, std::function<void()>) {}
void TframeLPCBaseTreeView::AddEditMenuPosition(const QString &, std::function<void()>) {}
void TframeLPCBaseTreeView::ClearInsertMenu() {}
void TframeLPCBaseTreeView::FirstClick() {}
void TframeLPCBaseTreeView::PriorClick() {}
void TframeLPCBaseTreeView::NextClick() {}
void TframeLPCBaseTreeView::LastClick() {}
void TframeLPCBaseTreeView::showEvent(QShowEvent *aEvent)
{
    TframeGlossaryBaseTreeView::showEvent(aEvent);
}
