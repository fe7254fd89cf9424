#pragma once

#include "ui/editors/BaseEditorFrameEx.h"

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;
class TframePrivilages;
class TUser;
class TUserGroup;

// What the user panel shows besides the user. Their positional form (the parameters of the
// users' UserEdit and UserInsert): [0] Authentication, [1] Light, [2] ApplicationID.
struct TUserFrameOptions
{
    int Authentication = 0;                // 0: the program's own logins, else the domain's
    bool Light = false;                    // the group list without the groups' privileges
    std::optional<int> ApplicationID = {}; // the privileges' application; as it stands when not given
};

// The user panel: name, login, group, the flags and the user's privileges.
class TframeUser final : public TframeBaseEditorEx
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeUser)

public:
    static inline const QString NameMessage = QStringLiteral("Nazwa|Pole nie może być puste.|0");
    static inline const QString LoginMessage = QStringLiteral("Login|Pole nie może być puste.|0");
    static inline const QString PolishLettersMessage =
        QStringLiteral("Login|Pole nie może zawierać \"polskich znaków\".|0");
    static inline const QString NoGroupName = QStringLiteral("_wybierz");

    explicit TframeUser(QWidget *aParent = nullptr);
    ~TframeUser() override;

    QLineEdit *edName() const { return FName; }
    QLineEdit *edLogin() const { return FLogin; }
    QComboBox *cbGroup() const { return FGroup; }
    QCheckBox *cbEnable() const { return FEnable; }
    QCheckBox *cbLockBranchFilter() const { return FLockBranchFilter; }
    QCheckBox *cbResetPrivilages() const { return FResetPrivilages; }
    QToolButton *btPersonEdit() const { return FPersonEdit; }
    TframePrivilages *framePrivilages() const { return FPrivilages; }

    TUser *User() const { return FUser; }
    // The linked person record (not owned); nullptr for none.
    TDatabaseItem *Person() const { return FPerson; }
    void SetPerson(TDatabaseItem *aPerson) { FPerson = aPerson; }
    int ApplicationID() const;
    void SetApplicationID(int aValue);
    int Authentication() const { return FAuthentication; }
    // Taken by the next preparation.
    void SetOptions(const TUserFrameOptions &aOptions) { FOptions = aOptions; }
    // The group chosen in the combo box; nullptr for none.
    TUserGroup *SelectedGroup() const;

    void Clear() override;
    void GetValuesFromInterface(TDatabaseItem *ADatabaseItem) override;
    void PrepareErrorList() override;
    bool Validate() override;

    // The name can then change only through the person editor the button opens.
    void ShowPersonButton(const std::function<void()> &aClick);
    void HidePersonButton();

protected:
    // ADatabaseItem is the user.
    void DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly) override;
    void ReadParams(const TVariantArray &AParams) override;

private:
    void FillGroups(bool aLight, int aGroupId);
    void GroupChanged();
    void ShowNameState(bool aReadOnly);

    QLineEdit *FName;
    QToolButton *FPersonEdit;
    QLineEdit *FLogin;
    QComboBox *FGroup;
    QCheckBox *FEnable;
    QCheckBox *FLockBranchFilter;
    QCheckBox *FResetPrivilages;
    TframePrivilages *FPrivilages;
    TUser *FUser = nullptr;
    TDatabaseItem *FPerson = nullptr;
    std::function<void()> FPersonClick;
    int FAuthentication = 0;
    TUserFrameOptions FOptions;
    bool FFilling = false;
};
