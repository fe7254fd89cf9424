/*
 * Runs a series of step frames in one editor window, with one button that moves on and finally
 * saves and another that goes back. AddStep fills the step list and the page stack in parallel,
 * and FActualStepIndex indexes both. The steps must be added before StartWizard, which prepares
 * the item and the buttons, enters the first step and shows the window. ChangeActiveStep makes
 * each move between steps, and SaveItem runs only from the last one. The editor mode decides
 * whether steps are validated and which buttons are offered.
 */
#include "ui/wizard/BaseWizard.h"

#include "core/objects/AutoDatabaseItem.h"
#include "core/util/UserMessages.h"
#include "platform/exceptions/Exceptions.h"
#include "ui/widgets/BusyCursor.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QStackedWidget>

namespace {

const QString FileFilter = QStringLiteral("Wszystkie pliki|*.*");

} // namespace

TFrameEditorMode FrameModeOf(TWizardEditorMode aMode)
{
    switch (aMode) {
    case wezInsert:
        return femInsert;
    case wezEdit:
        return femEdit;
    case wezProperties:
        return femProperties;
    }
    // Reached only for a value outside the enumeration.
    return femEdit;
}

TfrmBaseWizard::TfrmBaseWizard(QWidget *aOwner) : TfrmBaseEditor(aOwner), FPages(new QStackedWidget(Body()))
{
    setObjectName(QStringLiteral("frmBaseWizard"));
    setSizeGripEnabled(true);
    FPages->setObjectName(QStringLiteral("pgc1"));
    Body()->layout()->addWidget(FPages);
    BottomBar()->setFixedHeight(50);
    BottomBar()->layout()->setContentsMargins(10, 7, 10, 7);

    FPrior = new QPushButton(QStringLiteral("Wstecz"), BottomBar());
    FPrior->setObjectName(QStringLiteral("btnPrev"));
    // Keeps Enter from pressing this button as the dialog's default.
    FPrior->setAutoDefault(false);
    FPrior->setMinimumSize(75, 30);
    auto *bottom = static_cast<QHBoxLayout *>(BottomBar()->layout());
    // Inserting at the save button's index puts the back button directly in front of it.
    bottom->insertWidget(bottom->indexOf(SaveButton()), FPrior);

    // The wizard's own handlers set its own result: docked in the main window, a button's result
    // would otherwise go to the main window.
    for (QPushButton *button : {SaveButton(), CancelButton(), OkButton()})
        disconnect(button, nullptr, this, nullptr);
    connect(CancelButton(), &QPushButton::clicked, this, [this]() { SetModalResult(mrCancel); });
    // OK is shown for wezProperties, where nothing is saved, so it ends the wizard with the same
    // result as Cancel.
    connect(OkButton(), &QPushButton::clicked, this, [this]() { SetModalResult(mrCancel); });
    connect(FPrior, &QPushButton::clicked, this, [this]() { PriorStep(); });
    connect(SaveButton(), &QPushButton::clicked, this, [this]() { SaveOrNext(); });
    resize(560, 398);
}

TfrmBaseWizard::~TfrmBaseWizard() = default;

// The page and the step are appended together, so index i means the same step in FPages and
// FSteps; adding to just one of them would show the wrong page.
TframeBaseWizardStep *TfrmBaseWizard::AddStep(const TWizardStepClass &AClass)
{
    auto *page = new QWidget(FPages);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    TframeBaseWizardStep *step = AClass(page);
    layout->addWidget(step);
    FPages->addWidget(page);
    FSteps.append(step);
    return step;
}

TframeBaseWizardStep *TfrmBaseWizard::ActualStep() const
{
    // Gives nullptr instead of failing when there are no steps.
    return FSteps.value(FActualStepIndex, nullptr);
}

void TfrmBaseWizard::SetWizardEditorMode(TWizardEditorMode aMode)
{
    FWizardEditorMode = aMode;
    if (aMode == wezProperties) {
        CancelButton()->hide();
        OkButton()->show();
        OkButton()->setEnabled(true);
    }
}

QWidget *TfrmBaseWizard::AttachmentButton() const
{
    return findChild<QWidget *>(QStringLiteral("btnAttachments"));
}

void TfrmBaseWizard::AddMessageWarning(const QString &AMessage, const void *AData)
{
    MessageAdd(vqmtWarning, AMessage, AData);
}

void TfrmBaseWizard::ClearMessages()
{
    MessagesClear();
}

QString TfrmBaseWizard::OpenFileDialog(const QString &aFileName) const
{
    return UserMessages().ChooseFile(TFileDialogKind::Open, FileFilter, aFileName);
}

QString TfrmBaseWizard::SaveFileDialog(const QString &aFileName) const
{
    return UserMessages().ChooseFile(TFileDialogKind::Save, FileFilter, aFileName);
}

TModalResult TfrmBaseWizard::StartWizard(QWidget *ADockParent, TAutoDatabaseItem *AItem,
                                         TWizardEditorMode AWizardEditorMode, const TVariantArray &AParams,
                                         TSaveWizardAction ASaveWizardAction)
{
    FActualStepIndex = 0;
    SetDatabaseItem(AItem);
    FSaveWizardAction = ASaveWizardAction;
    SetWizardEditorMode(AWizardEditorMode);
    FPrior->setVisible(StepsCount() > 1);
    FPrior->setEnabled(false);
    if (StepsCount() > 1)
        SaveButton()->setText(QStringLiteral("Dalej"));
    else if (AWizardEditorMode == wezProperties)
        SaveButton()->hide();
    // Has to stand before FSteps.first(), which must not be called on an empty list.
    if (FSteps.isEmpty())
        return mrCancel;
    UpdateCaptions();
    TframeBaseWizardStep *first = FSteps.first();
    first->InitializeDatabaseItem(AParams);
    // An offset of 0 reads no values but still calls LeaveStep and then EnterStep on the first
    // step, so a step's LeaveStep must cope with coming before its first EnterStep.
    ChangeActiveStep(0);
    // Tested only now, so a DontShow set while the first step is initialised or entered still
    // keeps the window from opening.
    if (DontShow)
        return mrCancel;
    return ShowModalWizard(
        ADockParent, [first]() { first->OnShowWizard(); }, !first->StepShowCaption);
}

// Does not check the range: callers make sure that the index plus AOffset is a valid step.
void TfrmBaseWizard::ChangeActiveStep(int AOffset)
{
    TframeBaseWizardStep *current = ActualStep();
    if (AOffset != 0) {
        // Values are taken over when going back too, so what was entered is not lost; the fee list
        // is updated only on the way forward.
        current->GetValuesFromInterface(DatabaseItem());
        if (AOffset > 0 && FWizardEditorMode != wezProperties)
            current->UpdateFeeList();
    }
    current->LeaveStep();
    FActualStepIndex += AOffset;
    // The new step is entered before its page is shown, so it appears already filled.
    ActualStep()->EnterStep();
    FPages->setCurrentIndex(FActualStepIndex);
    UpdateCaptions();
}

void TfrmBaseWizard::UpdateCaptions()
{
    const TframeBaseWizardStep *step = ActualStep();
    if (!step)
        return;
    // Without a caption of its own, the second of three steps is titled "Krok: 2 z 3".
    SetTitle(step->StepCaption.isEmpty() ? QStringLiteral("Krok: %1 z %2").arg(FActualStepIndex + 1).arg(StepsCount())
                                         : step->StepCaption);
    // An empty WizardCaption leaves the window caption of the earlier step standing.
    if (!step->WizardCaption.isEmpty())
        SetCaption(step->WizardCaption);
    Header()->setVisible(step->StepShowCaption);
}

void TfrmBaseWizard::NextStep()
{
    if (IsLastStep())
        return;
    if (FWizardEditorMode != wezProperties && !ActualStep()->Validate())
        return;
    ChangeActiveStep(1);
    if (IsLastStep()) {
        // A properties view has nothing to save, so at its last step the button is disabled
        // instead of becoming "Zapisz".
        if (FWizardEditorMode == wezProperties)
            SaveButton()->setEnabled(false);
        else
            SaveButton()->setText(QStringLiteral("Zapisz"));
    }
    FPrior->setEnabled(true);
}

void TfrmBaseWizard::PriorStep()
{
    if (FActualStepIndex <= 0)
        return;
    ChangeActiveStep(-1);
    // A step reached by going back is never the last, so this undoes whichever change NextStep
    // made there.
    SaveButton()->setText(QStringLiteral("Dalej"));
    SaveButton()->setEnabled(true);
    FPrior->setEnabled(FActualStepIndex > 0);
}

void TfrmBaseWizard::SaveOrNext()
{
    if (!IsLastStep()) {
        NextStep();
        return;
    }
    if (FWizardEditorMode != wezProperties && !ActualStep()->Validate())
        return;
    // When SaveItem answers false, the window stays open with the last step.
    if (SaveItem())
        SetModalResult(mrOk);
}

bool TfrmBaseWizard::SaveItem()
{
    const TBusyCursor busy;
    // Lets pending events such as repaints through before the write keeps the event loop waiting.
    QCoreApplication::processEvents();
    TframeBaseWizardStep *step = ActualStep();
    step->UpdateFeeList();
    step->BeforeSave();
    // Without an item there is nothing to write, and the wizard still finishes as saved.
    bool result = true;
    if (DatabaseItem()) {
        switch (FSaveWizardAction) {
        case swaSave:
            result = DatabaseItem()->WriteToDatabase();
            break;
        case swaNotSave:
            // Counts as success without writing: the AfterSave methods run and the wizard closes
            // with mrOk.
            result = true;
            break;
        case swaNotSaveNotExit:
            // Skips the AfterSave methods and keeps the wizard open.
            result = false;
            break;
        default:
            throw Exception(QStringLiteral("Brak obsługi opcji: FSaveWizardAction"));
        }
    }
    if (result) {
        // The method for the mode comes before the general AfterSave; wezProperties has none of
        // its own.
        if (FWizardEditorMode == wezInsert)
            step->AfterSaveInsertMode();
        else if (FWizardEditorMode == wezEdit)
            step->AfterSaveEditMode();
        step->AfterSave();
    }
    return result;
}
