#pragma once

#include "platform/variant/Variant.h"
#include "ui/editors/BaseEditorForm.h"

#include <memory>

class TframeUserGroup;
class TUserGroup;

// The group editor: the group panel in the editor window, on a working copy of the group that
// is written to the server on "Zapisz".
class TfrmUserGroup final : public TfrmBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmUserGroup)

public:
    explicit TfrmUserGroup(QWidget *aOwner = nullptr);
    ~TfrmUserGroup() override;

    TframeUserGroup *frameUserGroup() const { return FGroupFrame; }
    TUserGroup &UserGroup() const { return *FUserGroup; }
    void Initialize(const TUserGroup &AUserGroup, bool AReadOnly);

private:
    TframeUserGroup *FGroupFrame;
    std::unique_ptr<TUserGroup> FUserGroup;
};

// The group's edit and insert operations: AParams[0] is the application id. Edit: true when
// saved (and, with "resetuj uprawnienia użytkowników" ticked, when the users took the group's
// privileges). Insert: AGroup starts with the full catalogue and is editable; true when saved.
bool EditUserGroup(TUserGroup &AGroup, const TVariantArray &AParams, int ATop, int ALeft);
bool InsertUserGroup(TUserGroup &AGroup, const TVariantArray &AParams, int ATop, int ALeft);
