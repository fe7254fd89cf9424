#pragma once

#include "core/util/SaveChangesQuestion.h"
#include "core/util/UserMessages.h"

// Core code's messages as message boxes and its hourglass as the wait cursor. With aQuiet (the
// smoke test, scripts) messages go to standard error and questions answer No, so nothing waits
// for a person.
class TMessageBoxUserMessages final : public IUserMessages, public ISaveChangesQuestion
{
public:
    explicit TMessageBoxUserMessages(bool aQuiet);

    void ShowInformation(const QString &aText) override;
    void ShowError(const QString &aText) override;
    void ShowWarning(const QString &aText) override;
    bool ShowQuestion(const QString &aText) override;
    TQuestionAnswer AskYesNoCancel(const QString &aText) override;
    TQuestionAnswer AskSaveChanges(const QString &aText) override;
    QString ChooseFile(TFileDialogKind aKind, const QString &aFilter, const QString &aFileName) override;
    void SetBusy(bool aBusy) override;

private:
    bool FQuiet;
    int FBusyDepth = 0;
};
