// The wizard against the project's server: stepping, the save actions, the clone, stacked panels.
#include "tests/ui/EditorFixture.h"
#include "tests/ui/EditorTestHost.h"
#include "tests/ui/ModalScript.h"
#include "ui/wizard/FramesHelpers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Runs wizards through their modal loop with clicks scripted in advance, then checks the button
// texts, the hooks called, the writes to the server and the state of the card. Tests hand
// PrepareWizard the factories made by Step, whose steps append their hook calls to Log, and build
// a TModalScript before RunWizard starts the loop. Where ShowWizard makes the wizard itself, the
// script waits in PendingScript until a step's InitializeDatabaseItem attaches it. These variables
// are shared by all the tests here, so the fixture clears Log before a test and the others after
// it.
QStringList Log;
// The script of the next wizard that starts (for wizards made inside ShowWizard).
QList<TModalScript::TStep> PendingScript;
// Held at file level because the script has to outlive InitializeDatabaseItem, which creates it
// before any of its clicks are due.
std::unique_ptr<TModalScript> ActiveScript;
bool HideOnStart = false;

// A step with one edit; step "B" writes the card's name from it.
class TNameStep final : public TframeBaseWizardStep
{
public:
    TNameStep(QWidget *aParent, const QString &aLabel)
        : TframeBaseWizardStep(aParent), Edit(new QLineEdit), Label(aLabel)
    {
        setObjectName(QStringLiteral("step") + aLabel);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Krok ") + aLabel));
        // The layout already belongs to this step, so adding the parentless edit makes the step
        // its parent, which also deletes it.
        layout->addWidget(Edit);
    }
    void GetValuesFromInterface(TDatabaseItem *ADatabaseItem) override
    {
        // Logged for any label, but only a step "B" with text in its edit changes the card: a test
        // that leaves the edit blank keeps the card's name. The cast below is unchecked and relies
        // on these tests passing nothing but TTestCard items.
        Log << Label + QStringLiteral(":values");
        if (Label == QLatin1String("B") && !Edit->text().isEmpty())
            static_cast<TTestCard *>(ADatabaseItem)->SetName(Edit->text());
    }
    void UpdateFeeList() override
    {
        // The back-button check compares the whole Log with "C:values", so a call of this hook on
        // the way back would add "C:fee" and fail it.
        Log << Label + QStringLiteral(":fee");
        TframeBaseWizardStep::UpdateFeeList();
    }
    void BeforeSave() override
    {
        Log << Label + QStringLiteral(":beforesave");
        TframeBaseWizardStep::BeforeSave();
    }
    void AfterSave() override { Log << Label + QStringLiteral(":aftersave"); }
    void OnShowWizard() override { Log << Label + QStringLiteral(":docked"); }
    void InitializeDatabaseItem(const TVariantArray &) override
    {
        // Each call overwrites DontShow, so HideOnStart has to be set before the wizard starts.
        Wizard->DontShow = HideOnStart;
        // The first step to get here takes the script. std::exchange leaves PendingScript empty,
        // so a later step of the same wizard finds nothing and does not replace ActiveScript.
        if (!PendingScript.isEmpty())
            ActiveScript = std::make_unique<TModalScript>(*Wizard, std::exchange(PendingScript, {}));
    }

    QLineEdit *Edit;
    QString Label;
};

// The wizard whose loop runs: ShowWizard makes its own.
TfrmBaseWizard *RunningWizard()
{
    // Looks among top-level widgets only, so a wizard placed as a child inside another window is
    // not found here.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<TfrmBaseWizard *>(w); found && found->IsInModalLoop())
            return found;
    // Throws instead of answering null, because the scripts use the result at once.
    throw std::runtime_error("no wizard is running");
}

TWizardStepClass Step(const QString &aLabel)
{
    // Gives a factory, not a step: the page exists only when the wizard calls it. The label is
    // captured by value because that call comes after Step has returned.
    return [aLabel](QWidget *aPage) -> TframeBaseWizardStep * { return new TNameStep(aPage, aLabel); };
}

class TWizard : public TEditorFixture
{
protected:
    TWizard() { Log.clear(); }
    ~TWizard() override
    {
        // Runs after a failed assertion too, so neither a script that was never taken nor a hide
        // flag left set can reach the next test's wizard.
        ActiveScript.reset();
        PendingScript.clear();
        HideOnStart = false;
    }
    static QString SaveText(const TfrmBaseWizard &aWizard) { return aWizard.SaveOrNextButton()->text(); }
    // Index 1 is the second step, so the wizard needs at least two, made by Step, for the
    // unchecked cast to hold.
    TNameStep *StepB(const TfrmBaseWizard &aWizard) const { return static_cast<TNameStep *>(aWizard.Steps().at(1)); }
    TOutputWizardParams Output;
};

// The script goes A, B, C, back to B and on to C, where it saves, so the page indexes noted are 0,
// 1, 2, 1, 2.
TEST_F(TWizard, ThreeStepsReadDalejDalejZapiszAndWsteczGoesBack)
{
    std::unique_ptr<TTestCard> card = NewCard();
    TfrmBaseWizard wizard;
    PrepareWizard(&wizard, card.get(), {.Steps = {Step("A"), Step("B"), Step("C")}, .EditorMode = wezInsert}, Output);
    EXPECT_EQ(wizard.Caption(), "Dodanie...");
    QStringList seen;
    const auto note = [&]() {
        // Makes one line per script step, such as "Dalej|Krok: 1 z 3|-|0". It has to run before
        // the click, which changes the page. The three texts go in together and the index then
        // fills the remaining %4.
        seen << QStringLiteral("%1|%2|%3|%4")
                    .arg(SaveText(wizard), wizard.Title(), wizard.PriorButton()->isEnabled() ? "wstecz" : "-")
                    .arg(wizard.Pages()->currentIndex());
    };
    TModalScript script(wizard, {
                                    [&]() {
                                        note();
                                        // Shown and enabled are separate matters: with several
                                        // steps the first one shows the back button disabled,
                                        // while a wizard of one step hides it.
                                        EXPECT_FALSE(wizard.PriorButton()->isHidden());
                                        wizard.SaveOrNextButton()->click();
                                    },
                                    [&]() {
                                        note();
                                        // Typed only once. The edit keeps its text while the
                                        // script visits C and returns, so the second pass through
                                        // B writes the same name.
                                        StepB(wizard)->Edit->setText(QStringLiteral("Nowa karta"));
                                        wizard.SaveOrNextButton()->click();
                                    },
                                    [&]() {
                                        note();
                                        // Emptied just before the click, so the next script step
                                        // sees only what going back has logged.
                                        Log.clear();
                                        wizard.PriorButton()->click();
                                    },
                                    [&]() {
                                        note();
                                        // Back copies the values without the forward step's update.
                                        EXPECT_EQ(Log, QStringList{"C:values"});
                                        wizard.SaveOrNextButton()->click();
                                    },
                                    [&]() {
                                        note();
                                        // Moving between the steps must write nothing; the single
                                        // write counted after the loop comes from the click below.
                                        EXPECT_EQ(Writes(), 0);
                                        wizard.SaveOrNextButton()->click();
                                    },
                                });
    EXPECT_TRUE(RunWizard(nullptr, &wizard, nullptr, card.get(), {.EditorMode = wezInsert, .UseOriginalItem = true}));
    EXPECT_EQ(seen, QStringList({"Dalej|Krok: 1 z 3|-|0", "Dalej|Krok: 2 z 3|wstecz|1", "Zapisz|Krok: 3 z 3|wstecz|2",
                                 "Dalej|Krok: 2 z 3|wstecz|1", "Zapisz|Krok: 3 z 3|wstecz|2"}));
    EXPECT_EQ(Writes(), 1);
    // A fatal check, because reading the card back needs the id that the save gave it.
    ASSERT_GT(card->Id(), 0);
    EXPECT_EQ(ReadBack(card->Id())->Name(), "Nowa karta");
    EXPECT_TRUE(Log.contains("C:beforesave"));
    EXPECT_TRUE(Log.contains("C:aftersave"));
}

TEST_F(TWizard, NotSaveNotExitRunsTheSaveHooksAndStaysOpen)
{
    std::unique_ptr<TTestCard> card = StoredCard(QStringLiteral("Karta"));
    TfrmBaseWizard wizard;
    PrepareWizard(&wizard, card.get(), {.Steps = {Step("A")}, .EditorMode = wezEdit}, Output);
    TModalScript script(wizard, {
                                    [&]() {
                                        // A single step is also the last one, so the button offers
                                        // the save at once.
                                        EXPECT_EQ(SaveText(wizard), "Zapisz");
                                        EXPECT_TRUE(wizard.PriorButton()->isHidden());
                                        wizard.SaveOrNextButton()->click();
                                    },
                                    [&]() {
                                        // That this second script step runs with the loop still on
                                        // shows that the save click did not close the wizard. The
                                        // hook before the save has run and the one after it has
                                        // not, so only the cancel below ends the loop.
                                        EXPECT_TRUE(wizard.IsInModalLoop());
                                        EXPECT_TRUE(Log.contains("A:beforesave"));
                                        EXPECT_FALSE(Log.contains("A:aftersave"));
                                        wizard.CancelOrCloseButton()->click();
                                    },
                                });
    EXPECT_FALSE(RunWizard(nullptr, &wizard, nullptr, card.get(),
                           {.EditorMode = wezEdit, .UseOriginalItem = true, .SaveWizardAction = swaNotSaveNotExit}));
    EXPECT_EQ(Writes(), 0);
}

TEST_F(TWizard, APropertiesWizardOfOneStepHasOnlyOkAndWritesNothing)
{
    std::unique_ptr<TTestCard> card = StoredCard(QStringLiteral("Karta"));
    TfrmBaseWizard wizard;
    PrepareWizard(&wizard, card.get(), {.Steps = {Step("A")}, .EditorMode = wezProperties}, Output);
    TModalScript script(wizard, {[&]() {
                            EXPECT_TRUE(wizard.SaveOrNextButton()->isHidden());
                            EXPECT_TRUE(wizard.CancelOrCloseButton()->isHidden());
                            // The OK button is reached by its object name; findChild gives null if
                            // that name changes.
                            EXPECT_FALSE(wizard.findChild<QPushButton *>(QStringLiteral("btnOk"))->isHidden());
                            wizard.findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
                        }});
    // OK is not a save here: RunWizard answers false, as it does after a cancel.
    EXPECT_FALSE(
        RunWizard(nullptr, &wizard, nullptr, card.get(), {.EditorMode = wezProperties, .UseOriginalItem = true}));
    EXPECT_EQ(Writes(), 0);
}

TEST_F(TWizard, OnACloneSaveGivesTheCallerOnlyTheNewIdAndNotSaveGivesItTheValues)
{
    // Both actions get the same clicks, which change "Stara" to "Nowa" on the second step. With
    // swaSave the server holds "Nowa" after one write, while the caller's card keeps "Stara" and
    // gains an id. With swaNotSave nothing is written, and the card takes "Nowa" and keeps id 0.
    for (const TSaveWizardAction action : {swaSave, swaNotSave}) {
        // Keeps the write of the swaSave pass out of the zero expected for swaNotSave.
        Server.Harness.ClearJournal();
        std::unique_ptr<TTestCard> card = NewCard(QStringLiteral("Stara"));
        TOutputWizardParams output;
        // The lambdas capture nothing and look the wizard up when they run, since ShowWizard has
        // not made it yet.
        PendingScript = {
            []() { RunningWizard()->SaveOrNextButton()->click(); },
            []() {
                static_cast<TNameStep *>(RunningWizard()->Steps().at(1))->Edit->setText(QStringLiteral("Nowa"));
                RunningWizard()->SaveOrNextButton()->click();
            }};
        EXPECT_TRUE(ShowWizard(card.get(),
                               {.ItemClass = &TTestCard::StaticClass(),
                                .Steps = {Step("A"), Step("B")},
                                .EditorMode = wezInsert,
                                .SaveWizardAction = action},
                               output));
        if (action == swaSave) {
            EXPECT_EQ(Writes(), 1);
            EXPECT_EQ(card->Name(), "Stara");
            ASSERT_GT(card->Id(), 0);
            EXPECT_EQ(ReadBack(card->Id())->Name(), "Nowa");
        } else {
            EXPECT_EQ(Writes(), 0);
            EXPECT_EQ(card->Name(), "Nowa");
            EXPECT_EQ(card->Id(), 0);
        }
        // Without this the old script would be destroyed only when the next pass assigns its own,
        // in the middle of that wizard's start.
        ActiveScript.reset();
    }
}

TEST_F(TWizard, DontShowSetOnTheFirstStepEndsWithCancelWithoutShowing)
{
    std::unique_ptr<TTestCard> card = NewCard();
    HideOnStart = true;
    TfrmBaseWizard wizard;
    PrepareWizard(&wizard, card.get(), {.Steps = {Step("A")}, .EditorMode = wezInsert}, Output);
    // No script is made here, so a wizard that did enter its loop would wait for a click that
    // never comes. StartWizard is called directly to see the modal result itself.
    EXPECT_EQ(wizard.StartWizard(nullptr, card.get(), wezInsert, {}, swaSave), mrCancel);
    EXPECT_FALSE(wizard.isVisible());
}

TEST_F(TWizard, StepsPickFilesThroughTheFileDialogs)
{
    TfrmBaseWizard wizard;
    // The harness answers the dialogs with ChosenFile and records each request. Clearing it below
    // gives the wizard an empty path, as when nothing is chosen.
    Server.Messages.ChosenFile = QStringLiteral("/tmp/karty.csv");
    EXPECT_EQ(wizard.OpenFileDialog(), "/tmp/karty.csv");
    Server.Messages.ChosenFile.clear();
    EXPECT_EQ(wizard.SaveFileDialog(QStringLiteral("wynik.csv")), QString());
    // An entry holds the kind, the filter and the proposed name; the first one ends in a space
    // because no name was given.
    EXPECT_EQ(Server.Messages.FileDialogs,
              QStringList({"Open Wszystkie pliki|*.* ", "Save Wszystkie pliki|*.* wynik.csv"}));
}

TEST_F(TWizard, AnUpperWizardPanelReenablesTheLowerOneAndTheMainAreaWaitsForTheLast)
{
    TEditorTestHost host;
    host.show();
    std::unique_ptr<TTestCard> lowerCard = StoredCard(QStringLiteral("Dolna"));
    std::unique_ptr<TTestCard> upperCard = StoredCard(QStringLiteral("Górna"));
    TfrmBaseWizard lower;
    PrepareWizard(&lower, lowerCard.get(), {.Steps = {Step("A")}, .EditorMode = wezEdit}, Output);
    // Asks the host anew each time, because the list grows and shrinks while the two loops run.
    const auto panels = [&]() { return host.FloatingPanels(); };
    const auto panelWidget = [&](int aIndex) { return qobject_cast<QWidget *>(panels().at(aIndex).data()); };

    TModalScript lowerScript(
        lower, {
                   [&]() {
                       ASSERT_EQ(panels().size(), 1u);
                       EXPECT_EQ(panelWidget(0)->objectName(), "pFloatingPanel");
                       EXPECT_FALSE(host.MainAreaPanel()->isEnabled());
                       // The upper wizard lives inside the lower script's first step, so panel 0
                       // belongs to the lower one and panel 1 to the upper.
                       TfrmBaseWizard upper;
                       PrepareWizard(&upper, upperCard.get(), {.Steps = {Step("B")}, .EditorMode = wezEdit}, Output);
                       TModalScript upperScript(upper, {[&]() {
                                                    ASSERT_EQ(panels().size(), 2u);
                                                    EXPECT_FALSE(panelWidget(0)->isEnabled());
                                                    EXPECT_TRUE(panelWidget(1)->isEnabled());
                                                    EXPECT_FALSE(host.MainAreaPanel()->isEnabled());
                                                    upper.CancelOrCloseButton()->click();
                                                }});
                       // Blocks this script step until the upper wizard is closed; only then does
                       // the lower script go on and find one panel left.
                       EXPECT_FALSE(RunWizard(nullptr, &upper, nullptr, upperCard.get(),
                                              {.EditorMode = wezEdit, .UseOriginalItem = true}));
                   },
                   [&]() {
                       ASSERT_EQ(panels().size(), 1u);
                       EXPECT_TRUE(panelWidget(0)->isEnabled());
                       // The lower panel is usable again, but the main area stays disabled until
                       // the list of panels is empty, which is checked after the loop.
                       EXPECT_FALSE(host.MainAreaPanel()->isEnabled());
                       // The wizard is not a direct child of the panel: one widget lies between
                       // them.
                       EXPECT_EQ(lower.parentWidget()->parentWidget(), panelWidget(0));
                       lower.CancelOrCloseButton()->click();
                   },
               });
    EXPECT_FALSE(
        RunWizard(nullptr, &lower, nullptr, lowerCard.get(), {.EditorMode = wezEdit, .UseOriginalItem = true}));
    EXPECT_TRUE(panels().empty());
    EXPECT_TRUE(host.MainAreaPanel()->isEnabled());
    EXPECT_EQ(host.windowTitle(), "Tessaria");
    EXPECT_EQ(Writes(), 0);
}

// The first step's after-dock hook runs when the wizard docks into the main window, never when it
// floats.
TEST_F(TWizard, TheAfterDockHookRunsOnlyWhenDocked)
{
    TEditorTestHost host;
    host.show();
    std::unique_ptr<TTestCard> card = StoredCard(QStringLiteral("Karta"));
    for (const bool dock : {false, true}) {
        // Each pass has to be judged by its own entries, since Log outlives the wizard.
        Log.clear();
        TfrmBaseWizard wizard;
        PrepareWizard(&wizard, card.get(), {.Steps = {Step("A")}, .EditorMode = wezEdit}, Output);
        // The only difference between the passes, set before RunWizard puts the wizard on the
        // screen.
        wizard.MainFormDock = dock;
        TModalScript script(wizard, {[&]() { wizard.CancelOrCloseButton()->click(); }});
        EXPECT_FALSE(
            RunWizard(nullptr, &wizard, nullptr, card.get(), {.EditorMode = wezEdit, .UseOriginalItem = true}));
        // One comparison covers both passes: the entry must be there when docked and missing when
        // floating.
        EXPECT_EQ(Log.contains(QStringLiteral("A:docked")), dock) << (dock ? "docked" : "floating");
    }
}

} // namespace
