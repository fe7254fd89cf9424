/*
 * Builds the panel that shows or edits one user group: a name field above the privilege tree, with
 * a reset check box below that stays hidden until ShowResetUsers is called. Preparing the panel
 * loads the group's name and privileges into the widgets, and GetValuesFromInterface writes them
 * back into the group it is given. The check box is not written into the group, so whoever shows
 * it has to read it.
 */
#include "shell/users/TUserGroupEditorFrame.h"

#include "core/users/Users.h"
#include "shell/users/PrivilegesFrame.h"
#include "ui/widgets/CommonDM.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// QLineEdit applies this limit to text set from code as well as to typing, so a 60-character name
// would show only its first 50 characters.
constexpr int GroupNameLength = 50;

} // namespace

TframeUserGroup::TframeUserGroup(QWidget *aParent)
    : TframeBaseEditor(aParent), FName(new QLineEdit(this)),
      FUserReset(new QCheckBox(QStringLiteral("resetuj uprawnienia użytkowników"), this)),
      FPrivilages(new TframePrivilages(this))
{
    setObjectName(QStringLiteral("frameUserGroup"));
    resize(487, 300);
    FName->setObjectName(QStringLiteral("edName"));
    FName->setMaxLength(GroupNameLength);
    FUserReset->setObjectName(QStringLiteral("cbUserReset"));
    FUserReset->hide();
    auto *label = new QLabel(QStringLiteral("Nazwa"), this);
    label->setBuddy(FName);
    auto *nameRow = new QGridLayout;
    nameRow->setContentsMargins(10, 10, 10, 0);
    nameRow->addWidget(label, 0, 0);
    nameRow->addWidget(FName, 0, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->setSpacing(0);
    layout->addLayout(nameRow);
    layout->addWidget(FPrivilages, 1);
    auto *resetRow = new QHBoxLayout;
    resetRow->setContentsMargins(10, 0, 10, 0);
    resetRow->addWidget(FUserReset);
    layout->addLayout(resetRow);
}

TframeUserGroup::~TframeUserGroup() = default;

int TframeUserGroup::ApplicationID() const
{
    return FPrivilages->ApplicationID();
}

void TframeUserGroup::SetApplicationID(int aValue)
{
    FPrivilages->SetApplicationID(aValue);
}

void TframeUserGroup::Clear()
{
    FName->clear();
    FName->setMaxLength(GroupNameLength);
    FUserReset->setChecked(false);
    FPrivilages->Clear();
}

void TframeUserGroup::ShowResetUsers()
{
    FUserReset->show();
}

void TframeUserGroup::DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly)
{
    // Emptying first means that a null item, or one that is not a group, leaves a blank name
    // instead of the group shown before.
    Clear();
    SetReadOnly(AReadOnly);
    SetDatabaseItem(ADatabaseItem);
    const auto *group = dynamic_cast<const TUserGroup *>(ADatabaseItem);
    if (group)
        FName->setText(group->Name());
    FName->setReadOnly(AReadOnly);
    const TEditorColourScheme &colours = EditorColourScheme();
    // The name is marked as required only while it can be edited.
    SetControlColours(FName, AReadOnly ? colours.Pair(true) : colours.Required);
    if (group)
        FPrivilages->PrepareInterface(group->Privileges(), AReadOnly, group->Editable());
}

void TframeUserGroup::GetValuesFromInterface(TDatabaseItem *ADatabaseItem)
{
    auto *group = dynamic_cast<TUserGroup *>(ADatabaseItem);
    if (!group)
        return;
    group->SetName(FName->text());
    FPrivilages->GetValuesFromInterface(group->Privileges());
}
