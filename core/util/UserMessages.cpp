#include "core/util/UserMessages.h"

#include <QDebug>

namespace {

class TLogUserMessages final : public IUserMessages
{
public:
    void ShowInformation(const QString &aText) override { qInfo().noquote() << aText; }
    void ShowError(const QString &aText) override { qWarning().noquote() << aText; }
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

IUserMessages *GUserMessages = nullptr;

}  // namespace

IUserMessages &UserMessages()
{
    static TLogUserMessages fallback;
    return GUserMessages ? *GUserMessages : fallback;
}

IUserMessages *SetUserMessages(IUserMessages *aMessages)
{
    IUserMessages *previous = GUserMessages;
    GUserMessages = aMessages;
    return previous;
}
