#pragma once

// A creator: a multi-step wizard shown in an editor window. The host frame holds the wizard (its
// pages in a stack, the button bar, the route map of the steps) and builds one page per step
// class; each page owns its step frame and a message panel and passes the wizard's page events to
// the step. The steps derive from TframeBaseCreator (Creator_BaseFrame.h).
//
//     TframeCreator creator;
//     creator.SetOptions({{CreatorStepClass<TStepOne>(), CreatorStepClass<TStepTwo>()}});
//     window.SetFrame(&creator);
//     window.Initialize(item, false, {});
#include "cards/widgets/Creator_BaseFrame.h"
#include "ui/editors/BaseEditorFrame.h"

#include <QList>

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

// One page of the wizard: the header with the step's title and subtitle, the step frame and the
// message panel under it.
class TMyJvWizardInteriorPage : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TMyJvWizardInteriorPage)

public:
    TMyJvWizardInteriorPage(QWidget *AOwner, const TCreatorStepClass &aFrameClass, TdmMain *dmMain);
    ~TMyJvWizardInteriorPage() override;

    TframeBaseCreator *Frame() const { return fFrame; }
    QLabel *MessagePanel() const { return pMessage; }
    QWidget *Header() const { return FHeader; }
    QLabel *TitleLabel() const { return FTitle; }
    QLabel *SubtitleLabel() const { return FSubtitle; }
    bool Validate() const { return fFrame->Validate(); }
    // The wizard passes a disabled page by.
    bool PageEnabled() const { return FEnabled; }
    void SetPageEnabled(bool aValue) { FEnabled = aValue; }
    TCreatorButtonSet EnabledButtons() const { return fFrame->EnabledButtons(); }
    TCreatorButtonSet VisibleButtons() const { return fFrame->VisibleButtons(); }

    void ShowMessage(const QString &mess);
    void HideMessage();

    // The wizard's page events.
    void PageEnter();
    void PageExit();
    void NextButtonClick(QObject *Sender, bool &Stop);

private:
    void SetMessageColour(bool aHighlight);

    TframeBaseCreator *fFrame = nullptr;
    QLabel *pMessage = nullptr;
    QWidget *FHeader = nullptr;
    QLabel *FTitle = nullptr;
    QLabel *FSubtitle = nullptr;
    TdmMain *fdmMain = nullptr;
    bool FEnabled = true;
    bool FDestroying = false;
};

struct TCreatorOptions
{
    // The steps, in order.
    QList<TCreatorStepClass> Steps;
};

class TframeCreator : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeCreator)

public:
    explicit TframeCreator(QWidget *aParent = nullptr);
    ~TframeCreator() override;

    void SetOptions(TCreatorOptions aOptions) { FOptions = std::move(aOptions); }

    void Clear() override {}
    // Builds one page per step of the options, in order, and enters the first.
    void PrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly, const TVariantArray &AParams) override;
    // Element 0 of the last step's returns, as an id, is read into the item; nothing is read
    // when there is none or asking for them fails.
    void GetValuesFromInterface(TDatabaseItem *ADatabaseItem) override;
    bool Validate() override { return true; }

    const QList<TMyJvWizardInteriorPage *> &Steps() const { return fPages; }
    TMyJvWizardInteriorPage *FindStepByFrame(const TframeBaseCreator *AFrame) const;
    TframeBaseCreator *Page(int APageNum) const;
    // The step after APage; nullptr for the last one, for a frame that is no step and when there
    // are fewer than two steps.
    TframeBaseCreator *NextPage(const TframeBaseCreator *APage) const;
    TMyJvWizardInteriorPage *ActivePage() const;
    int ActivePageIndex() const { return FActive; }
    void GoToNextStep();
    void RefreshWizardRouteMap();
    // The active step's enabled and visible buttons applied again (after the step changed them).
    void RefreshButtons() { UpdateButtons(); }

    // The wizard's buttons, as the user presses them.
    void NextClick();
    void BackClick();
    void FirstClick();
    void LastClick();
    void WizardFinishButtonClick();
    void WizardCancelButtonClick();

    QStackedWidget *Wizard() const { return FWizard; }
    QListWidget *WizardRouteMap() const { return FRouteMap; }
    QPushButton *Button(TCreatorButton aButton) const;

private:
    void DoBeforeClose(QObject *Sender, TModalResult aModalResult, bool &AContinueClose);
    void FreePages();
    void SelectPage(int aIndex);
    int EnabledPageFrom(int aIndex, int aStep) const;
    void UpdateButtons();
    void CloseWindow(TModalResult aResult);

    TCreatorOptions FOptions;
    QList<TMyJvWizardInteriorPage *> fPages;
    QStackedWidget *FWizard = nullptr;
    QListWidget *FRouteMap = nullptr;
    QList<std::pair<TCreatorButton, QPushButton *>> FButtons;
    int FActive = -1;
};
