#pragma once

#include "platform/variant/Variant.h"

#include <QString>

#include <functional>

class TUser;
class TUserGroup;

// What the user editor form is asked to do: edit aUser (a working copy) with the caption, at the
// position. The form lives in the shell; it is reached through the editor installed here.
struct TUserEditorRequest
{
    TUser &User;
    const TVariantArray &Params;
    QString Caption;
    int Top = 0;
    int Left = 0;
    bool ResetPrivilagesEnabled = true;
};

struct TUserEditorResult
{
    bool Accepted = false;
    bool ResetPrivilages = false; // the editor's "resetuj uprawnienia" box
};

using TUserEditor = std::function<TUserEditorResult(TUserEditorRequest &aRequest)>;
// Installs the form (an empty function removes it; without one the operations answer false).
TUserEditor SetUserEditor(TUserEditor aEditor);

// The user editor operations of TUser (edit, insert, write with the linked person).
bool UserEditHelper(TUser &AUser, const TVariantArray &AParams, int ATop, int ALeft);
// A new user gets a random eight-character password before the form opens; when no person came
// with AParams the password is shown once ("Hasło nowego użytkownika: ...").
bool UserInsertHelper(TUser &AUser, const TVariantArray &AParams, int ATop, int ALeft);
bool UserWriteHelper(TUser &AUser, const TVariantArray &AParams);

// How a new user's password is shown (installed by the program: a box the text can be copied
// from; without one, an information message).
using TNewUserPasswordNotice = std::function<void(const QString &aText)>;
TNewUserPasswordNotice SetNewUserPasswordNotice(TNewUserPasswordNotice aNotice);

// The group editor form: edits (AInsert false) or adds a group; true when the group was saved.
// It lives in the shell; without one installed the group operations answer false.
struct TUserGroupEditorRequest
{
    TUserGroup &Group;
    const TVariantArray &Params;
    int Top = 0;
    int Left = 0;
    bool Insert = false;
};
using TUserGroupEditor = std::function<bool(TUserGroupEditorRequest &aRequest)>;
TUserGroupEditor SetUserGroupEditor(TUserGroupEditor aEditor);
bool UserGroupEditHelper(TUserGroup &AGroup, const TVariantArray &AParams, int ATop, int ALeft, bool AInsert);

inline constexpr int NewUserPasswordLength = 8;
