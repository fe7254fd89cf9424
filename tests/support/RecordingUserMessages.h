#pragma once

#include "core/util/UserMessages.h"
#include "platform/seam/Seam.h"

#include <QStringList>

// Records every message core code shows and answers questions with a preset reply.
// Installs itself for its lifetime.
class TRecordingUserMessages final : public IUserMessages
{
public:
    TRecordingUserMessages() = default;
    TRecordingUserMessages(const TRecordingUserMessages &) = delete;
    TRecordingUserMessages &operator=(const TRecordingUserMessages &) = delete;

    void ShowInformation(const QString &aText) override { Information.append(aText); }
    void ShowError(const QString &aText) override { Errors.append(aText); }
    bool ShowQuestion(const QString &aText) override
    {
        Questions.append(aText);
        return Answer;
    }
    void SetBusy(bool aBusy) override { BusyCalls.append(aBusy); }

    QStringList Information;
    QStringList Errors;
    QStringList Questions;
    QList<bool> BusyCalls;
    bool Answer = false;

private:
    const TSeamGuard<IUserMessages *> FInstalled{&SetUserMessages, this};
};
