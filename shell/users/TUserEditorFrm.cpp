/*
 * Hosts the user panel in an editor window and ties it to a private copy of the user, so the
 * caller's object changes only if the caller copies the result back.
 */
#include "shell/users/TUserEditorFrm.h"

#include "core/users/Users.h"
#include "core/util/UserMessages.h"
#include "shell/users/TUserEditorFrame.h"

TfrmUser::TfrmUser(QWidget *aOwner) : TfrmBaseEditor(aOwner), FUserFrame(new TframeUser), FUser(Create<TUser>())
{
    setObjectName(QStringLiteral("frmUser"));
    FUserFrame->resize(494, 474);
    SetFrame(FUserFrame);
    SetTitle(QStringLiteral("Użytkownik"));
    SetCaption(QStringLiteral("Użytkownik"));
    OnDatabaseItemWriteError = [](QObject *, TDatabaseItem *) { UserMessages().ShowError(WriteFailedMessage); };
}

TfrmUser::~TfrmUser() = default;

void TfrmUser::Initialize(const TUser &AUser, TDatabaseItem *aPerson, bool AReadOnly, const TVariantArray &aParams)
{
    // Assign fills the existing object, so a reference obtained from User() stays valid across
    // calls.
    FUser->Assign(&AUser);
    FUserFrame->SetPerson(aPerson);
    TfrmBaseEditor::Initialize(FUser.get(), AReadOnly, aParams);
}
