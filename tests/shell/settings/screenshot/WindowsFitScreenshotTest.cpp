// The windows of the settings page on the smallest desk screen (1366 x 768) under a window manager,
// as the administrator of the demo installation opens them: every parameter set's editor (the
// card faces' and the confirmation's with the layout designer among them) and the editors of the
// page's lists, and the desk's report window over each resident letter, each lie within the
// screen's free area, frame and buttons included, and are saved as PNGs for a look. So do the
// windows the desk ("Tessmira") opens over each of its lists: the editor of a new record and of the
// first record shown (a resident, a card, a group, a device, a reduction), and whatever dialog
// opens in their place.
#include "core/objects/MetaClass.h"
#include "core/print/BasePrintHelper.h"
#include "reports/model/ReportDefClasses.h"
#include "reports/widgets/ReportActions.h"
#include "residents/widgets/desk/CitizenCardFrame.h"
#include "server/demo/DemoMessageTemplates.h"
#include "server/http/Server.h"
#include "server/lists/ParamText.h"
#include "server/methods/Procedures.h"
#include "server/store/Database.h"
#include "shell/params/editors/EditLPCParameter.h"
#include "shell/params/editors/ReportConfigurationWizardStep1.h"
#include "tests/shell/params/editors/DemoParameterSets.h"
#include "tests/shell/params/editors/NextWizard.h"
#include "tests/shell/settings/SettingsFixture.h"
#include "tests/support/SmallScreen.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/lists/FrameGlossaryBase.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/wizard/BaseWizard.h"

#include <QDialog>
#include <QPushButton>

#include <functional>
#include <QSet>
#include <QTest>
#include <QCoreApplication>
#include <QTimer>
#include <QEvent>
#include <QPointer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Runs aLook on the next editor window that shows, wherever it shows (in a window of its own or
// floating in the main window), once it is on the screen, and then cancels it. With aDialogsToo,
// a dialog window that shows first (a choice asked before the editor) is looked at and rejected
// the same way.
class TNextEditor final : public QObject
{
public:
    explicit TNextEditor(std::function<void(TfrmBaseEditor &)> aLook, std::function<void(QDialog &)> aLookAtDialog = {})
        : FLook(std::move(aLook)), FLookAtDialog(std::move(aLookAtDialog))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~TNextEditor() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool Looked() const { return FLooked; }

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override
    {
        if (aEvent->type() == QEvent::Show && !FEditor && !FDialog && FLookAtDialog)
            if (auto *dialog = qobject_cast<QDialog *>(aWatched);
                dialog && dialog->isWindow() && !qobject_cast<TfrmBaseEditor *>(dialog)) {
                FDialog = dialog;
                FTimer.setInterval(50);
                connect(&FTimer, &QTimer::timeout, this, [this]() {
                    if (!FDialog || !FDialog->isVisible()) {
                        FTimer.stop();
                        FDialog.clear();
                        FTimer.disconnect(this);
                        return;
                    }
                    if (!FLooked) {
                        FLooked = true;
                        FLookAtDialog(*FDialog);
                    }
                    FDialog->reject();
                });
                FTimer.start();
            }
        if (aEvent->type() == QEvent::Show && !FEditor && !FDialog)
            if (auto *editor = qobject_cast<TfrmBaseEditor *>(aWatched)) {
                FEditor = editor;
                // Looked at once shown; cancelled until its loop, which may start after the
                // show, has ended.
                FTimer.setInterval(50);
                connect(&FTimer, &QTimer::timeout, this, [this]() {
                    if (!FEditor || !FEditor->isVisible()) {
                        FTimer.stop();
                        return;
                    }
                    if (!FLooked) {
                        FLooked = true;
                        FLook(*FEditor);
                    }
                    FEditor->SetModalResult(mrCancel);
                });
                FTimer.start();
            }
        return QObject::eventFilter(aWatched, aEvent);
    }

private:
    std::function<void(TfrmBaseEditor &)> FLook;
    std::function<void(QDialog &)> FLookAtDialog;
    QPointer<TfrmBaseEditor> FEditor;
    QPointer<QDialog> FDialog;
    QTimer FTimer;
    bool FLooked = false;
};

class WindowsFitScreenshot : public SettingsFixture
{
protected:
    void LogInMaximized()
    {
        LogIn();
        Window->showMaximized();
        ASSERT_TRUE(ShownOnDisplay(*Window));
        Action("actviewSettings")->trigger();
    }
    // Clicks aButton and checks the editor or dialog it opens, saved as aName; whether one opened.
    bool ExpectWhatOpensWithinTheScreen(QToolButton &aButton, const std::string &aName)
    {
        const auto look = [&aName](QWidget &aWindow) {
            if (ShownOnDisplay(aWindow))
                ExpectWithinSmallScreen(aWindow, aName.c_str());
        };
        TNextEditor next([&](TfrmBaseEditor &aEditor) { look(*aEditor.window()); },
                         [&](QDialog &aDialog) { look(aDialog); });
        aButton.click();
        EXPECT_TRUE(WaitUntil([&]() { return next.Looked(); }, std::chrono::seconds(10)))
            << aName << ": " << Messages.Errors.join(u'|').toStdString();
        EXPECT_TRUE(WaitUntil([]() { return QApplication::activeModalWidget() == nullptr; })) << aName;
        return next.Looked();
    }
};

TEST_F(WindowsFitScreenshot, EveryParameterSetsEditorFitsTheScreen)
{
    LogInMaximized();
    server::pointDemoWebPortal(Harness.Server());
    Run("actParams");
    int shown = 0;
    for (const auto &set : DemoLeafParameterSets(Harness.Server())) {
        const int id = set.first;
        SCOPED_TRACE(set.second.toStdString());
        const std::string name = "settings-set-" + std::to_string(id);
        TNextWizard next({[&]() {
            TfrmBaseWizard &wizard = *next.Wizard();
            QWidget &window = *wizard.window();
            if (ShownOnDisplay(window)) {
                ExpectWithinSmallScreen(window, name.c_str());
                ++shown;
            }
            wizard.CancelOrCloseButton()->click();
        }});
        EditLPCParameter(id);
        EXPECT_TRUE(next.Finished()) << id;
    }
    EXPECT_GE(shown, 20);
}

TEST_F(WindowsFitScreenshot, TheEditorsOfThePagesListsFitTheScreen)
{
    LogInMaximized();
    // Nothing is typed: an editor that still asks whether to save what it holds drops it.
    Messages.ThreeWayAnswer = TQuestionAnswer::No;
    for (const char *view : {"acMessageTemplates", "acPersonDocumentReportTemplates", "acStreetDictionary"}) {
        SCOPED_TRACE(view);
        Run(view);
        QApplication::processEvents();
        QToolButton *insert = nullptr;
        for (QToolButton *button : Settings()->findChildren<QToolButton *>(QStringLiteral("tbtnInsert")))
            if (button->isVisible() && button->isEnabled())
                insert = button;
        ASSERT_NE(insert, nullptr) << view;
        const std::string name = std::string("settings-") + view;
        // The editor opens in a window of its own or floating in the main window: either way its
        // window must fit, with the editor's buttons.
        TNextEditor next([&](TfrmBaseEditor &aEditor) {
            QWidget &window = *aEditor.window();
            if (ShownOnDisplay(window))
                ExpectWithinSmallScreen(window, name.c_str());
        });
        insert->click();
        EXPECT_TRUE(next.Looked()) << view;
        ASSERT_TRUE(WaitUntil([]() { return QApplication::activeModalWidget() == nullptr; }));
    }
}

// The desk's report window over each resident letter's definition: the letter's editor with its
// layout designer beside the reports list.
TEST_F(WindowsFitScreenshot, TheReportWindowOfEachLetterFitsTheScreen)
{
    LogInMaximized();
    // The report's parameters open in the report window, as the program's composition has it.
    TBasePrintHelper::SetParametersWizard(ExecuteReportConfigurationWizard);
    for (const int id : {71, 72, 73, 74}) {
        SCOPED_TRACE(id);
        std::unique_ptr<TReportDef> definition = Create<TReportDef>();
        ASSERT_TRUE(definition->ReadFromDatabase(id));
        const std::string name = "desk-report-" + std::to_string(id);
        TNextEditor next([&](TfrmBaseEditor &aEditor) {
            QWidget &window = *aEditor.window();
            if (ShownOnDisplay(window))
                ExpectWithinSmallScreen(window, name.c_str());
        });
        RunReportDef(*definition, false);
        EXPECT_TRUE(next.Looked()) << Messages.Errors.join(u'|').toStdString();
    }
    TBasePrintHelper::SetParametersWizard({});
}

// The desk's lists, each with the editor of a new record and of the first record shown where the
// list offers them.
TEST_F(WindowsFitScreenshot, TheDesksWindowsFitTheScreen)
{
    LogInMaximized();
    // Nothing is typed: an editor that still asks whether to save what it holds drops it.
    Messages.ThreeWayAnswer = TQuestionAnswer::No;
    Action("actviewVQ")->trigger();
    auto *desk = Window->findChild<TframeCitizenCard *>();
    ASSERT_NE(desk, nullptr);
    int looked = 0;
    for (const char *view : {"actPerson", "actPersonGroupType", "actPersonGroup", "actEmCard", "actBusPCGroup",
                             "actBusPC", "actReductionGroup", "actReductionAct", "actReduction"}) {
        SCOPED_TRACE(view);
        QAction *action = Action(view);
        ASSERT_NE(action, nullptr);
        // A list the demo's parameters leave out ("Ulgi ustawowe") is not on the desk.
        if (!action->isEnabled())
            continue;
        action->trigger();
        QApplication::processEvents();
        for (const char *buttonName : {"tbtnInsert", "tbtnEdit"}) {
            QToolButton *button = desk->ListFrame()->findChild<QToolButton *>(QLatin1String(buttonName));
            if (!button || !button->isVisible() || !button->isEnabled())
                continue;
            SCOPED_TRACE(buttonName);
            looked += ExpectWhatOpensWithinTheScreen(*button, std::string("desk-") + view + "-" + buttonName) ? 1 : 0;
        }
    }
    EXPECT_GE(looked, 12);

    // The residents' own buttons, each over the first resident it is offered for: the message,
    // the forms and applications, the validity extension and the applicant management (not the
    // erasure of the resident's data).
    Action("actPerson")->trigger();
    QApplication::processEvents();
    TframeGridWithSearch &grid = *desk->ListFrame()->GridWithSearch();
    for (const char *buttonName : {"tbtnCustom1", "tbtnCustom2", "tbtnCustom3", "tbtnCustom4", "tbtnCurrency"}) {
        QToolButton *button = desk->ListFrame()->findChild<QToolButton *>(QLatin1String(buttonName));
        if (!button || !button->isVisible() || button->toolTip().contains(QStringLiteral("Usunięcie")))
            continue;
        SCOPED_TRACE(button->toolTip().toStdString());
        grid.FirstItem();
        for (int row = 0; row < 20 && !button->isEnabled() && !grid.IsLast(); ++row)
            grid.NextItem();
        QApplication::processEvents();
        if (!button->isEnabled())
            continue;
        ExpectWhatOpensWithinTheScreen(*button, std::string("desk-resident-") + buttonName);
    }
}

} // namespace
