/*
 * Keeps the two installed interfaces and joins their answers: the main window gives the last
 * action's tag, and the privileges are looked up by it.
 */
#include "core/util/VQPrivilagesUtil.h"

namespace {

IMainWindowActions *GMainWindowActions = nullptr;
IUserPrivileges *GUserPrivileges = nullptr;

} // namespace

IMainWindowActions *SetMainWindowActions(IMainWindowActions *aActions)
{
    IMainWindowActions *previous = GMainWindowActions;
    GMainWindowActions = aActions;
    return previous;
}

IUserPrivileges *SetUserPrivileges(IUserPrivileges *aPrivileges)
{
    IUserPrivileges *previous = GUserPrivileges;
    GUserPrivileges = aPrivileges;
    return previous;
}

bool CurrentActionReadOnly()
{
    // Either side may be absent, for instance before it is installed.
    if (!GMainWindowActions || !GUserPrivileges)
        return false;
    const std::optional<int> tag = GMainWindowActions->LastExecutedActionTag();
    if (!tag || !GUserPrivileges->IsLoggedIn())
        return false;
    // No privilege for the tag counts as not read-only.
    return GUserPrivileges->PrivilegeReadOnly(*tag).value_or(false);
}
