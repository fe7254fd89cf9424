#pragma once

// The desk page against the project's server with the demo's residents, its user holding the
// residents' and the erasure's privileges; questions answered from a preset list, the person's
// screens recorded instead of opened.
#include "core/objects/ItemScreens.h"
#include "core/util/UserMessages.h"
#include "platform/seam/Seam.h"
#include "residents/widgets/desk/CitizenCardFrame.h"
#include "tests/support/DataModuleFixture.h"
#include "ui/lists/FrameGlossaryBase.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/models/DataSetModel.h"

#include <QAction>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>

// Answers each question with the next preset answer (No when none is left) and records it.
class TAnsweringMessages final : public IUserMessages
{
public:
    void ShowInformation(const QString &aText) override { Information.append(aText); }
    void ShowError(const QString &aText) override { Errors.append(aText); }
    void ShowWarning(const QString &aText) override { Warnings.append(aText); }
    bool ShowQuestion(const QString &aText) override;
    TQuestionAnswer AskYesNoCancel(const QString &aText) override
    {
        Questions.append(aText);
        return TQuestionAnswer::Cancel;
    }
    QString ChooseFile(TFileDialogKind, const QString &, const QString &) override { return {}; }
    void SetBusy(bool) override {}

    std::deque<bool> Answers;
    QStringList Questions;
    QStringList Information;
    QStringList Errors;
    QStringList Warnings;

private:
    const TSeamGuard<IUserMessages *> FInstalled{&SetUserMessages, this};
};

class DeskPage : public ::testing::Test, public TDataModuleFixture
{
protected:
    DeskPage();

    static void GrantClientPrivilege(int aTag);
    static void RevokeClientPrivilege(int aTag);

    bool Show(const char *aAction);
    TframeGlossaryBase &List() const { return *Page->ListFrame(); }
    TframeGridWithSearch &Grid() const { return *List().GridWithSearch(); }
    int Rows() const { return Grid().Model().rowCount(); }
    qint64 Scalar(const QString &aSql, const QList<server::SqlValue> &aParams = {});
    // The resident aId made the newest, so that the list (newest first) starts with it.
    void PutFirst(qint64 aId);
    void SetContacts(qint64 aId, const char *aMail, const char *aPhone, const char *aMobile);
    void Reread();
    int FirstId() const;
    int ProcedureCalls(const char *aName) const;
    qint64 AResident();
    static int Image(const QToolButton *aButton) { return aButton->property("ImageIndex").toInt(); }

    TAnsweringMessages Answers;
    TSeamGuards Seams;
    QList<QPair<TItemScreen, int>> Opened;
    // Before the window: the list keeps its layout under the action's name when it closes.
    QAction Action;
    QWidget Window;
    TframeCitizenCard *Page = nullptr;
};
