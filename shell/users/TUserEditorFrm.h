#pragma once

#include "platform/variant/Variant.h"
#include "ui/editors/BaseEditorForm.h"

#include <memory>

class TframeUser;
class TUser;

// The user editor: the user panel in the editor window, on a working copy of the user that is
// written to the server on "Zapisz". A refused write (a login or name already taken) keeps the
// form open with its message.
class TfrmUser final : public TfrmBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmUser)

public:
    static inline const QString WriteFailedMessage =
        QStringLiteral("Nie udało się zapisać nowego użytkownika z powodu duplikowania się jego nazwy lub loginu!");

    explicit TfrmUser(QWidget *aOwner = nullptr);
    ~TfrmUser() override;

    TframeUser *frameUser() const { return FUserFrame; }
    TUser &User() const { return *FUser; }
    // aPerson: the person record linked to the user (not owned), or nullptr.
    void Initialize(const TUser &AUser, TDatabaseItem *aPerson, bool AReadOnly, const TVariantArray &aParams);

private:
    TframeUser *FUserFrame;
    std::unique_ptr<TUser> FUser;
};
