#pragma once

// The user and group operations that open windows. The windows are the user interface's: the
// item screens registered for "TUser" and "TUserGroup" (core/objects/ItemScreens.h); without
// them the operations answer false.
#include "platform/variant/Variant.h"

#include <QString>

class TUser;
class TUserGroup;

// The user editor operations of TUser (edit, insert, write with the linked person).
bool UserEditHelper(TUser &AUser, const TVariantArray &AParams, int ATop, int ALeft);
// A new user gets a random eight-character password before the form opens; when no person came
// with AParams the password is shown once ("Hasło nowego użytkownika: ...") through the notice
// NewUserPasswordNotice.
bool UserInsertHelper(TUser &AUser, const TVariantArray &AParams, int ATop, int ALeft);
bool UserWriteHelper(TUser &AUser, const TVariantArray &AParams);

// Edits (AInsert false) or adds a group; true when the group was saved.
bool UserGroupEditHelper(TUserGroup &AGroup, const TVariantArray &AParams, int ATop, int ALeft, bool AInsert);

inline constexpr int NewUserPasswordLength = 8;
// The notice that shows a new user's password (the program's is a box the text can be copied from).
inline const QString NewUserPasswordNotice = QStringLiteral("NewUserPassword");
