#pragma once

#include <QString>

// The answer to a question that may also be cancelled.
enum class TQuestionAnswer
{
    Yes,
    No,
    Cancel,
};

// Which file dialog is asked for: one to open an existing file or one to name a file to save.
enum class TFileDialogKind
{
    Open,
    Save,
};

// What core code needs of the user's screen: a message box of each kind, the file dialogs and the
// hourglass. The program's composition installs message boxes; tests install one that records and
// answers.
class IUserMessages
{
public:
    virtual ~IUserMessages() = default;
    virtual void ShowInformation(const QString &aText) = 0;
    virtual void ShowError(const QString &aText) = 0;
    // A warning box "Ostrzeżenie": something the user asked for is refused, nothing went wrong.
    virtual void ShowWarning(const QString &aText) = 0;
    // Yes/No question; true for Yes.
    virtual bool ShowQuestion(const QString &aText) = 0;
    // Yes/No/Cancel question.
    virtual TQuestionAnswer AskYesNoCancel(const QString &aText) = 0;
    // A file dialog starting at aFileName (a file or a folder; may be empty). aFilter is in the
    // platform's form, descriptions and patterns joined by bars ("Wszystkie pliki|*.*"). The
    // chosen path; empty when the user cancelled.
    virtual QString ChooseFile(TFileDialogKind aKind, const QString &aFilter, const QString &aFileName) = 0;
    virtual void SetBusy(bool aBusy) = 0;
};

// The installed implementation; without one, messages go to the log output, questions answer No
// (Cancel where that can be answered) and file dialogs are cancelled.
IUserMessages &UserMessages();
// The Yes/No question box "Pytanie" of the installed implementation; true for Yes.
bool AskYesNo(const QString &aText);

// Installs aMessages (not owned; nullptr restores the default). Returns the previous one.
IUserMessages *SetUserMessages(IUserMessages *aMessages);
