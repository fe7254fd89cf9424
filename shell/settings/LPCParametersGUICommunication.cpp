#include "shell/settings/LPCParametersGUICommunication.h"

#include "platform/dataset/DataSet.h"
#include "shell/params/editors/EditLPCParameter.h"
#include "shell/settings/LPCParametersListHelper.h"
#include "ui/widgets/EventBoundary.h"

namespace {

// The selected entry of the list, nullptr when no parameter entry is selected.
TLPCParametersListItem *SelectedParameter(const TBaseListHelper *aHelper)
{
    return aHelper ? dynamic_cast<TLPCParametersListItem *>(aHelper->GetSelectedItem()) : nullptr;
}

} // namespace

bool TLPCParametersGUICommunication::EditItem()
{
    const TLPCParametersListItem *item = SelectedParameter(ListHelper());
    if (!item)
        return false;
    // A set the program has no class for is refused with its message right here: the list stays
    // as it is.
    const int id = item->ID;
    AtEventBoundary([id]() { static_cast<void>(EditLPCParameter(id)); });
    return false;
}

bool TLPCParametersGUICommunication::CanEditItem()
{
    const TClientDataSet *dataSet = DataSet();
    if (!dataSet || !dataSet->Active() || dataSet->RecordCount() < 1)
        return false;
    const TLPCParametersListItem *item = SelectedParameter(ListHelper());
    return item && item->ShowEditor && !IsReadOnly();
}
