/*
 * Runs the group editor as a modal window around the group panel. Both entry points pass through
 * RunGroupEditor, which sets up the form and, once it is accepted, copies the form's working group
 * into the caller's. Cancelling an edit leaves the caller's group as it was, whereas an insert has
 * already cleared and refilled it before the form opens.
 */
#include "shell/users/TUserGroupEditorFrm.h"

#include "core/users/Users.h"
#include "core/widgets/VQFormUtils.h"
#include "shell/users/TUserGroupEditorFrame.h"

#include <QCheckBox>

namespace {

int ApplicationIdOf(const TVariantArray &AParams)
{
    // The empty check comes first because it guards the index: {} gives -1, a null first value
    // gives -1, and {9} gives 9.
    return AParams.empty() || AParams[0].IsEmptyOrNull() ? -1 : AParams[0].AsInteger();
}

// Shows the form on AGroup; on "Zapisz" AGroup takes the saved group.
bool RunGroupEditor(TUserGroup &AGroup, const TVariantArray &AParams, int ATop, int ALeft, bool AInsert)
{
    TfrmUserGroup form;
    form.SetCaption(AInsert ? QStringLiteral("Dodanie...") : QStringLiteral("Edycja..."));
    form.frameUserGroup()->SetApplicationID(ApplicationIdOf(AParams));
    form.frameUserGroup()->ShowResetUsers();
    form.frameUserGroup()->cbUserReset()->setEnabled(!AInsert);
    // One non-negative coordinate is enough to position the form: (-1, 100) is passed on, (-1, -1)
    // is not.
    if (ATop >= 0 || ALeft >= 0)
        PositionForm(&form, ATop, ALeft);
    form.Initialize(AGroup, false);
    if (form.ShowModal() != mrOk)
        return false;
    AGroup.Assign(&form.UserGroup());
    // AGroup already holds the saved values here, so a false result from the reset does not undo
    // them.
    if (!AInsert && form.frameUserGroup()->cbUserReset()->isChecked())
        return AGroup.ResetUsersPrivilages();
    return true;
}

} // namespace

TfrmUserGroup::TfrmUserGroup(QWidget *aOwner)
    : TfrmBaseEditor(aOwner), FGroupFrame(new TframeUserGroup), FUserGroup(Create<TUserGroup>())
{
    setObjectName(QStringLiteral("frmUserGroup"));
    FGroupFrame->resize(494, 374);
    SetFrame(FGroupFrame);
    SetTitle(QStringLiteral("Grupa"));
    SetCaption(QStringLiteral("Grupa"));
}

TfrmUserGroup::~TfrmUserGroup() = default;

void TfrmUserGroup::Initialize(const TUserGroup &AUserGroup, bool AReadOnly)
{
    FUserGroup->Assign(&AUserGroup);
    TfrmBaseEditor::Initialize(FUserGroup.get(), AReadOnly, {});
}

bool EditUserGroup(TUserGroup &AGroup, const TVariantArray &AParams, int ATop, int ALeft)
{
    return RunGroupEditor(AGroup, AParams, ATop, ALeft, false);
}

bool InsertUserGroup(TUserGroup &AGroup, const TVariantArray &AParams, int ATop, int ALeft)
{
    AGroup.Clear();
    AGroup.BuildFullPrivileges();
    AGroup.SetEditable(true);
    return RunGroupEditor(AGroup, AParams, ATop, ALeft, true);
}
