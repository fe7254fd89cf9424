/*
 * Passes messages and questions to the installed IUserMessages, or to a logging fallback when
 * there is none. The pointer sits in MessagesSeam and is read again on each call, so
 * SetUserMessages takes effect from the next one.
 */
#include "core/util/UserMessages.h"
#include "core/util/SaveChangesQuestion.h"

#include "platform/seam/Seam.h"

#include <QDebug>

namespace {

// With nobody to ask, it gives the declining answer to each question, so no caller takes silence
// for consent.
class TLogUserMessages final : public IUserMessages
{
public:
    void ShowInformation(const QString &aText) override { qInfo().noquote() << aText; }
    void ShowError(const QString &aText) override { qWarning().noquote() << aText; }
    void ShowWarning(const QString &aText) override { qWarning().noquote() << aText; }
    bool ShowQuestion(const QString &aText) override
    {
        qInfo().noquote() << aText;
        return false;
    }
    TQuestionAnswer AskYesNoCancel(const QString &aText) override
    {
        qInfo().noquote() << aText;
        return TQuestionAnswer::Cancel;
    }
    QString ChooseFile(TFileDialogKind, const QString &, const QString &) override { return QString(); }
    void SetBusy(bool) override {}
};

TSeam<IUserMessages *> &MessagesSeam()
{
    static TSeam<IUserMessages *> seam;
    return seam;
}

} // namespace

IUserMessages &UserMessages()
{
    // Holds nothing: it only writes to the log output.
    static TLogUserMessages fallback;
    // Not owned, so whoever installed it must replace it before destroying it.
    IUserMessages *installed = MessagesSeam().Get();
    return installed ? *installed : fallback;
}

bool AskYesNo(const QString &aText)
{
    return UserMessages().ShowQuestion(aText);
}

IUserMessages *SetUserMessages(IUserMessages *aMessages)
{
    return MessagesSeam().Set(aMessages);
}

TQuestionAnswer AskSaveChanges(const QString &aText)
{
    IUserMessages &messages = UserMessages();
    // The two interfaces are unrelated, so only a run-time cast can tell whether the installed
    // object implements both. The fallback does not, and its answer is Cancel.
    if (auto *own = dynamic_cast<ISaveChangesQuestion *>(&messages))
        return own->AskSaveChanges(aText);
    return messages.AskYesNoCancel(aText);
}
