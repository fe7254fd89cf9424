#pragma once

#include "core/util/UserMessages.h"
#include "platform/seam/Seam.h"

#include <QStringList>

// Records every message core code shows and answers questions and file dialogs with preset
// replies. Installs itself for its lifetime.
class TRecordingUserMessages final : public IUserMessages
{
public:
    TRecordingUserMessages() = default;
    TRecordingUserMessages(const TRecordingUserMessages &) = delete;
    TRecordingUserMessages &operator=(const TRecordingUserMessages &) = delete;

    void ShowInformation(const QString &aText) override { Information.append(aText); }
    void ShowError(const QString &aText) override { Errors.append(aText); }
    void ShowWarning(const QString &aText) override { Warnings.append(aText); }
    bool ShowQuestion(const QString &aText) override
    {
        Questions.append(aText);
        return Answer;
    }
    TQuestionAnswer AskYesNoCancel(const QString &aText) override
    {
        Questions.append(aText);
        return ThreeWayAnswer;
    }
    QString ChooseFile(TFileDialogKind aKind, const QString &aFilter, const QString &aFileName) override
    {
        FileDialogs.append(QStringLiteral("%1 %2 %3")
                               .arg(aKind == TFileDialogKind::Open ? QLatin1String("Open") : QLatin1String("Save"),
                                    aFilter, aFileName));
        return ChosenFile;
    }
    void SetBusy(bool aBusy) override { BusyCalls.append(aBusy); }

    QStringList Information;
    QStringList Errors;
    QStringList Warnings;
    QStringList Questions;
    // "Open <filter> <file name>" or "Save ..." for every file dialog asked for.
    QStringList FileDialogs;
    QList<bool> BusyCalls;
    bool Answer = false;
    TQuestionAnswer ThreeWayAnswer = TQuestionAnswer::Cancel;
    QString ChosenFile; // empty: the dialog is cancelled

private:
    const TSeamGuard<IUserMessages *> FInstalled{&SetUserMessages, this};
};
