#pragma once

#include <optional>

// What the main window tells about the action the user executed last (its tag).
class IMainWindowActions
{
public:
    virtual ~IMainWindowActions() = default;
    // nullopt until an action has been executed since start.
    virtual std::optional<int> LastExecutedActionTag() const = 0;
};

// What the logged-in user's privileges say about an action.
class IUserPrivileges
{
public:
    virtual ~IUserPrivileges() = default;
    virtual bool IsLoggedIn() const = 0;
    // The ReadOnly flag of the user's privilege whose Tag is aTag; nullopt without such a privilege.
    virtual std::optional<bool> PrivilegeReadOnly(int aTag) const = 0;
};

// The main window and the user module install their answers here (not owned; nullptr removes).
// Each returns the previous one.
IMainWindowActions *SetMainWindowActions(IMainWindowActions *aActions);
IUserPrivileges *SetUserPrivileges(IUserPrivileges *aPrivileges);

// True only when an action was executed, a user is logged in and holds a privilege for that
// action's tag that is marked read-only; false in every other case.
bool CurrentActionReadOnly();
