#pragma once

#include "ui/editors/BaseEditorFrameEx.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;
class TframePrivilages;
class TUser;
class TUserGroup;

// The user panel: name, login, group, the flags and the user's privileges. Options of
// PrepareInterface by position: [0] authentication (0 = the program's own logins, else the
// domain's), [1] the light group list (without privileges), [2] the application id.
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
    void DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly, const TVariantArray &AParams) override;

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
    bool FFilling = false;
};
