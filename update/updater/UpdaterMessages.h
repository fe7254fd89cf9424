#pragma once

#include "core/util/UserMessages.h"

class QWidget;

// The updater's messages: error boxes over its window. On a screen nobody looks at (the offscreen
// platform of scripts and tests) they go to standard error, so the updater never waits for a click.
class TUpdaterMessages final : public IUserMessages
{
public:
    explicit TUpdaterMessages(QWidget *aWindow);

    void ShowInformation(const QString &aText) override;
    void ShowError(const QString &aText) override;
    void ShowWarning(const QString &aText) override;
    bool ShowQuestion(const QString &aText) override;
    TQuestionAnswer AskYesNoCancel(const QString &aText) override;
    // The updater never asks for a file: the dialog is always cancelled.
    QString ChooseFile(TFileDialogKind, const QString &, const QString &) override { return QString(); }
    void SetBusy(bool) override {}

private:
    QWidget *FWindow;
    bool FQuiet;
};
