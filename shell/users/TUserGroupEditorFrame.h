#pragma once

#include "ui/editors/BaseEditorFrame.h"

class QCheckBox;
class QLineEdit;
class TframePrivilages;
class TUserGroup;

// The group panel: the group's name, its privileges in the privilege tree and, while editing,
// "resetuj uprawnienia użytkowników".
class TframeUserGroup final : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeUserGroup)

public:
    explicit TframeUserGroup(QWidget *aParent = nullptr);
    ~TframeUserGroup() override;

    QLineEdit *edName() const { return FName; }
    QCheckBox *cbUserReset() const { return FUserReset; }
    TframePrivilages *framePrivilages() const { return FPrivilages; }
    int ApplicationID() const;
    void SetApplicationID(int aValue);

    void Clear() override;
    void GetValuesFromInterface(TDatabaseItem *ADatabaseItem) override;
    bool Validate() override { return true; }
    void ShowResetUsers();

protected:
    // ADatabaseItem is the group (or nullptr for an empty panel).
    void DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly) override;

private:
    QLineEdit *FName;
    QCheckBox *FUserReset;
    TframePrivilages *FPrivilages;
};
