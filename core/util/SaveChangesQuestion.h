#pragma once

#include "core/util/UserMessages.h"

// Message boxes that put the question about unsaved changes with buttons of its own ("Zapisz",
// "Odrzuć", "Anuluj") implement this beside IUserMessages.
class ISaveChangesQuestion
{
public:
    virtual ~ISaveChangesQuestion() = default;
    // Yes for "Zapisz", No for "Odrzuć", Cancel for "Anuluj".
    virtual TQuestionAnswer AskSaveChanges(const QString &aText) = 0;
};

// The question about unsaved changes ("Zapisać zmiany?") put by the installed user messages: with
// their own buttons where they have them, else as their Yes/No/Cancel question.
TQuestionAnswer AskSaveChanges(const QString &aText);
