#pragma once

#include <QString>

// What core code needs of the user's screen: a message box of each kind and the hourglass.
// The program's composition installs message boxes; tests install one that records and answers.
class IUserMessages
{
public:
    virtual ~IUserMessages() = default;
    virtual void ShowInformation(const QString &aText) = 0;
    virtual void ShowError(const QString &aText) = 0;
    // Yes/No question; true for Yes.
    virtual bool ShowQuestion(const QString &aText) = 0;
    virtual void SetBusy(bool aBusy) = 0;
};

// The installed implementation; without one, messages go to the log output and questions
// answer No.
IUserMessages &UserMessages();
// Installs aMessages (not owned; nullptr restores the default). Returns the previous one.
IUserMessages *SetUserMessages(IUserMessages *aMessages);
