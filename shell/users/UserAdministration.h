#pragma once

#include "platform/seam/Seam.h"
#include "platform/variant/Variant.h"

#include <functional>

class TframeUser;
class TUser;

// Installs the user and group editor forms as the users' and groups' edit and insert operations,
// and the copyable box that shows a new user's password, for as long as aSeams lives. Called once
// at start-up.
void InstallUserEditors(TSeamGuards &aSeams);

// The editor of the person linked to a user, opened by the user panel's "..." button with the
// edited user; without one installed the button stays hidden.
using TUserPersonEditor = std::function<void(TframeUser &aFrame, TUser &aUser)>;
TUserPersonEditor SetUserPersonEditor(TUserPersonEditor aEditor);
// The installed person editor; empty for none.
TUserPersonEditor UserPersonEditor();
