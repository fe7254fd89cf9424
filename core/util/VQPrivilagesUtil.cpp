#include "core/util/VQPrivilagesUtil.h"

#include "platform/seam/Seam.h"

namespace {

TSeam<const IMainWindowActions *> &MainWindowActionsSeam()
{
    static TSeam<const IMainWindowActions *> seam;
    return seam;
}

TSeam<const IUserPrivileges *> &UserPrivilegesSeam()
{
    static TSeam<const IUserPrivileges *> seam;
    return seam;
}

} // namespace

const IMainWindowActions *SetMainWindowActions(const IMainWindowActions *aActions)
{
    return MainWindowActionsSeam().Set(aActions);
}

const IUserPrivileges *SetUserPrivileges(const IUserPrivileges *aPrivileges)
{
    return UserPrivilegesSeam().Set(aPrivileges);
}

bool CurrentActionReadOnly()
{
    const IMainWindowActions *actions = MainWindowActionsSeam().Get();
    const IUserPrivileges *privileges = UserPrivilegesSeam().Get();
    if (!actions || !privileges)
        return false;
    const std::optional<int> tag = actions->LastExecutedActionTag();
    if (!tag || !privileges->IsLoggedIn())
        return false;
    return privileges->PrivilegeReadOnly(*tag).value_or(false);
}
