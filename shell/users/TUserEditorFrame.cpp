/*
 * Edits one user: name, login, group, switches and privileges. DoPrepareInterface empties the
 * controls and fills them from the user; Validate marks bad entries, and GetValuesFromInterface
 * writes the controls back into a user. FAuthentication picks which login the single login edit
 * stands for, the program login at 0 and the system login otherwise, both when showing and when
 * storing. Choosing a group replaces the flags in the privilege tree, and FFilling holds that back
 * while code fills the combo box. The options must be set, by ReadParams or directly, before the
 * interface is prepared, as they are read there.
 */
#include "shell/users/TUserEditorFrame.h"

#include "core/objects/DataModuleCalls.h"
#include "core/users/Users.h"
#include "platform/strings/StringList.h"
#include "platform/strings/StrUtils.h"
#include "shell/users/PasswordPolicy.h"
#include "shell/users/PrivilegesFrame.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/CommonDM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int UserNameLength = 50;
constexpr int LoginLength = 100;

// The program login a domain login gives: the backslash between domain and name becomes "_".
QString ProgramLoginOf(QString aSysLogin)
{
    // The parameter is a copy, so it can be edited in place; "FIRMA\jan" gives "FIRMA_jan", and a
    // login without a backslash comes back unchanged.
    return aSysLogin.replace(QLatin1Char('\\'), QLatin1Char('_'));
}

QString OptionText(const TVariantArray &AParams, std::size_t aIndex)
{
    return aIndex < AParams.size() && !AParams[aIndex].IsEmptyOrNull() ? VarToStr(AParams[aIndex]) : QString();
}

} // namespace

TframeUser::TframeUser(QWidget *aParent)
    : TframeBaseEditorEx(aParent), FName(new QLineEdit(this)), FPersonEdit(new QToolButton(this)),
      FLogin(new QLineEdit(this)), FGroup(new QComboBox(this)), FEnable(new QCheckBox(QStringLiteral("aktywny"), this)),
      FLockBranchFilter(new QCheckBox(QStringLiteral("zablokuj zmianę domyślnego filtru dla oddziału"), this)),
      FResetPrivilages(new QCheckBox(QStringLiteral("resetuj uprawnienia"), this)),
      FPrivilages(new TframePrivilages(this))
{
    setObjectName(QStringLiteral("frameUser"));
    resize(487, 402);
    FName->setObjectName(QStringLiteral("edName"));
    FPersonEdit->setObjectName(QStringLiteral("btPersonEdit"));
    FPersonEdit->setText(QStringLiteral("..."));
    FPersonEdit->setFixedSize(25, 25);
    FPersonEdit->hide();
    FLogin->setObjectName(QStringLiteral("edLogin"));
    FGroup->setObjectName(QStringLiteral("cbGroup"));
    FEnable->setObjectName(QStringLiteral("cbEnable"));
    FLockBranchFilter->setObjectName(QStringLiteral("cbLockBranchFilter"));
    FResetPrivilages->setObjectName(QStringLiteral("cbResetPrivilages"));

    auto *fields = new QGridLayout;
    fields->setContentsMargins(10, 10, 10, 0);
    const auto addRow = [this, fields](int aRow, const QString &aCaption, QWidget *aField) {
        auto *label = new QLabel(aCaption, this);
        label->setBuddy(aField);
        fields->addWidget(label, aRow, 0);
        fields->addWidget(aField, aRow, 1);
    };
    auto *nameRow = new QWidget(this);
    auto *nameLayout = new QHBoxLayout(nameRow);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->setSpacing(5);
    nameLayout->addWidget(FName, 1);
    nameLayout->addWidget(FPersonEdit);
    addRow(0, QStringLiteral("Nazwa"), nameRow);
    addRow(1, QStringLiteral("Login"), FLogin);
    addRow(2, QStringLiteral("Grupa"), FGroup);
    fields->addWidget(FEnable, 3, 1);
    fields->addWidget(FLockBranchFilter, 4, 1);
    fields->addWidget(FResetPrivilages, 5, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(fields);
    layout->addWidget(FPrivilages, 1);

    connect(FGroup, &QComboBox::currentIndexChanged, this, [this] { GroupChanged(); });
    // While the reset box is ticked the tree is locked; clearing the box unlocks it, unless the
    // tree was built read-only.
    connect(FResetPrivilages, &QCheckBox::toggled, this, [this](bool aChecked) { FPrivilages->EnableTree(!aChecked); });
    connect(FPersonEdit, &QToolButton::clicked, this, [this] {
        if (FPersonClick)
            FPersonClick();
    });
    PrepareErrorList();
}

TframeUser::~TframeUser() = default;

void TframeUser::PrepareErrorList()
{
    Errors().Clear();
    Errors().Add(FName, NameMessage);
    Errors().Add(FLogin, LoginMessage);
}

int TframeUser::ApplicationID() const
{
    return FPrivilages->ApplicationID();
}

void TframeUser::SetApplicationID(int aValue)
{
    FPrivilages->SetApplicationID(aValue);
}

TUserGroup *TframeUser::SelectedGroup() const
{
    return dynamic_cast<TUserGroup *>(ItemObject(FGroup, FGroup->currentIndex()));
}

void TframeUser::Clear()
{
    const TEditorColourScheme &colours = EditorColourScheme();
    for (QLineEdit *edit : {FName, FLogin}) {
        edit->clear();
        // This is Qt's default length, which lifts the limits DoPrepareInterface set for the
        // previous user.
        edit->setMaxLength(32767);
        edit->setReadOnly(false);
        SetControlColours(edit, colours.Pair(false));
    }
    // Emptying the combo box changes its index, and FFilling keeps GroupChanged from taking that
    // as a choice.
    FFilling = true;
    FGroup->clear();
    FFilling = false;
    FGroup->setEnabled(true);
    for (QCheckBox *box : {FEnable, FLockBranchFilter, FResetPrivilages}) {
        box->setChecked(false);
        box->setEnabled(true);
    }
    FPrivilages->Clear();
    // Needed besides the unticked reset box above: toggled fires only on a change, so a box that
    // was already clear unlocks nothing.
    FPrivilages->EnableTree(true);
    FAuthentication = 0;
}

void TframeUser::FillGroups(bool aLight, int aGroupId)
{
    TStringList groups(false);
    TdmMain *module = dmMain() ? dmMain() : GlobaldmMain();
    if (aLight)
        TUserGroup::AllGroupsLight(groups, module);
    else
        TUserGroup::AllGroups(groups, module);
    std::vector<std::unique_ptr<TUserGroup>> entries;
    for (int i = 0; i < groups.Count(); ++i) {
        // Each object is taken over here at once: a TUserGroup moves on into entries, anything
        // else is deleted at the end of the pass.
        std::unique_ptr<TObject> object(groups.Objects(i));
        if (auto *group = dynamic_cast<TUserGroup *>(object.get())) {
            object.release();
            entries.emplace_back(group);
        }
    }
    const bool found =
        std::any_of(entries.begin(), entries.end(),
                    [aGroupId](const std::unique_ptr<TUserGroup> &aGroup) { return aGroup->Id() == aGroupId; });
    FFilling = true;
    if (!found) {
        // A user whose group is gone (or a new one without a group) must choose one.
        std::unique_ptr<TUserGroup> none = Create<TUserGroup>();
        none->SetName(NoGroupName);
        AddItemWithObject(FGroup, NoGroupName, std::move(none));
    }
    for (std::unique_ptr<TUserGroup> &group : entries) {
        const QString name = group->Name();
        AddItemWithObject(FGroup, name, std::move(group));
    }
    // Relies on Clear having emptied the combo box, so that the placeholder added first sits at
    // index 0.
    FGroup->setCurrentIndex(found ? IndexOfDatabaseItemId(FGroup, aGroupId) : 0);
    FFilling = false;
}

void TframeUser::ReadParams(const TVariantArray &AParams)
{
    RefuseUnknownParams(AParams, 3);
    TUserFrameOptions options{.Authentication = OptionText(AParams, 0).toInt(),
                              .Light = AParams.size() > 1 && !AParams[1].IsEmptyOrNull() && AParams[1].AsBoolean()};
    // The id is left unset when the third parameter is absent, and DoPrepareInterface then keeps
    // the one the tree has. A third parameter that is present but empty gives id 0.
    if (AParams.size() > 2)
        options.ApplicationID = OptionText(AParams, 2).toInt();
    SetOptions(options);
}

void TframeUser::DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly)
{
    Clear();
    // Must come after Clear, which sets FAuthentication to 0.
    FAuthentication = FOptions.Authentication;
    const bool light = FOptions.Light;
    if (FOptions.ApplicationID)
        SetApplicationID(*FOptions.ApplicationID);
    SetReadOnly(AReadOnly);
    // Null for an item of another type: the fields and the tree then stay empty.
    FUser = dynamic_cast<TUser *>(ADatabaseItem);
    SetDatabaseItem(ADatabaseItem);
    if (FUser) {
        // The limit is in force before the text arrives, so a longer stored name is shown cut to
        // 50 characters.
        FName->setMaxLength(UserNameLength);
        FName->setText(FUser->Name());
        FLogin->setMaxLength(LoginLength);
        FLogin->setText(FAuthentication != 0 ? FUser->SysLogin() : FUser->Login());
        FillGroups(light, FUser->GroupId());
        FEnable->setChecked(FUser->Enable());
        FLockBranchFilter->setChecked(FUser->LockBranchFilter());
    }
    // The name is typed only when neither the panel is read-only nor a person gives it.
    ShowNameState(AReadOnly || FPerson);
    const TEditorColourScheme &colours = EditorColourScheme();
    FLogin->setReadOnly(AReadOnly);
    SetControlColours(FLogin, AReadOnly ? colours.Pair(true) : colours.Required);
    FGroup->setEnabled(!AReadOnly);
    SetControlColours(FGroup, AReadOnly ? colours.Pair(true) : colours.Required);
    for (QCheckBox *box : {FEnable, FLockBranchFilter, FResetPrivilages})
        box->setEnabled(!AReadOnly);
    // Built from the user's own privileges, not the group's, and only now that the application id
    // is set. The read-only column is hidden for a user of group 1.
    if (FUser)
        FPrivilages->PrepareInterface(FUser->Privileges(), AReadOnly, FUser->GroupId() != 1);
}

void TframeUser::ShowNameState(bool aReadOnly)
{
    const bool readOnly = aReadOnly;
    const TEditorColourScheme &colours = EditorColourScheme();
    FName->setReadOnly(readOnly);
    SetControlColours(FName, readOnly ? colours.Pair(true) : colours.Required);
}

void TframeUser::GroupChanged()
{
    if (FFilling)
        return;
    const TBusyCursor busy;
    // Overwrites the ticks in the tree, including those made by hand since it was built; a tag the
    // group lacks ends up with both flags off.
    if (const TUserGroup *group = SelectedGroup())
        FPrivilages->SetValuesToInterface(group->Privileges());
}

bool TframeUser::Validate()
{
    Errors().HideAllErrorFrames();
    SetControlValid(FName, !Trim(FName->text()).isEmpty());
    // An earlier run may have left PolishLettersMessage on this frame, so the default text is put
    // back first.
    Errors().SetFrameMessage(FLogin, LoginMessage);
    const QString login = Trim(FLogin->text());
    if (login.isEmpty()) {
        SetControlValid(FLogin, false);
    } else if (!HasNoPolishLetters(login)) {
        Errors().SetFrameMessage(FLogin, PolishLettersMessage);
        SetControlValid(FLogin, false);
    }
    return TframeBaseEditorEx::Validate();
}

void TframeUser::GetValuesFromInterface(TDatabaseItem *ADatabaseItem)
{
    auto *user = dynamic_cast<TUser *>(ADatabaseItem);
    if (!user)
        return;
    user->SetName(FName->text());
    if (FAuthentication == 0) {
        user->SetLogin(FLogin->text());
    } else {
        // Read before SetSysLogin replaces it, because the comparison below needs the old value.
        // With the old system login "FIRMA\jan" and the program login "FIRMA_jan", entering
        // "FIRMA\anna" gives "FIRMA_anna"; a program login "jan" would stay.
        const QString oldSysLogin = user->SysLogin();
        user->SetSysLogin(FLogin->text());
        // A program login derived from the domain login follows it; one set on its own stays.
        if (user->Login() == ProgramLoginOf(oldSysLogin))
            user->SetLogin(ProgramLoginOf(FLogin->text()));
    }
    const TUserGroup *group = SelectedGroup();
    user->SetGroupId(group ? group->Id() : 0);
    user->SetEnable(FEnable->isChecked());
    user->SetLockBranchFilter(FLockBranchFilter->isChecked());
    // The order counts: the group's privileges go in first and the tree's flags after them, so a
    // tag shown in the tree ends with the ticks seen there.
    if (group)
        TPrivilege::AssignPrivilegeList(group->Privileges(), user->Privileges());
    FPrivilages->GetValuesFromInterface(user->Privileges());
}

void TframeUser::ShowPersonButton(const std::function<void()> &aClick)
{
    FPersonClick = aClick;
    FPersonEdit->show();
    // With the button shown the name comes from the person, so it cannot be typed even in an
    // editable frame.
    ShowNameState(true);
}

void TframeUser::HidePersonButton()
{
    FPersonClick = nullptr;
    FPersonEdit->hide();
    // Goes back to the state of the whole frame, so the name can be typed again only when the
    // frame is editable.
    ShowNameState(ReadOnly());
}
