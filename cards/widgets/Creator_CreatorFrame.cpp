/*
 * Runs a multi-step wizard inside an editor window: it turns the configured step classes into
 * pages of a stack and keeps the button bar and the route map in line with the active step.
 * FActive, an index into fPages, is the shared state; -1 means that no page is active. Page
 * changes go through SelectPage, which lets the old step leave before the new one is entered. Next
 * asks the active step first, while the other moves go straight to an enabled page. SetOptions has
 * to come before PrepareInterface, which builds the pages from those options.
 */
#include "cards/widgets/Creator_CreatorFrame.h"

#include "core/objects/BasicClasses.h"
#include "ui/editors/BaseEditorForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The light yellow of a message under a step.
const QColor MessageColour(0xFF, 0xFF, 0x73);

// aFont a few points larger (pixels where the font is sized so).
void Enlarge(QFont &aFont, int aPoints)
{
    // A Qt font sized in pixels reports a point size of -1, which leads to the pixel branch. A
    // 9-point font enlarged by 2 becomes 11 points.
    if (aFont.pointSize() > 0)
        aFont.setPointSize(aFont.pointSize() + aPoints);
    else if (aFont.pixelSize() > 0)
        aFont.setPixelSize(aFont.pixelSize() + aPoints);
}

QLabel *NewHeaderLabel(QWidget *aParent, const char *aName, int aPointDelta, bool aBold)
{
    auto *label = new QLabel(aParent);
    label->setObjectName(QLatin1String(aName));
    QFont font = label->font();
    Enlarge(font, aPointDelta);
    font.setBold(aBold);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

} // namespace

// ---- a page ----

TMyJvWizardInteriorPage::TMyJvWizardInteriorPage(QWidget *AOwner, const TCreatorStepClass &aFrameClass, TdmMain *dmMain)
    : QWidget(AOwner), fdmMain(dmMain)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    FHeader = new QWidget(this);
    FHeader->setObjectName(QStringLiteral("pHeader"));
    FHeader->setAutoFillBackground(true);
    FHeader->setBackgroundRole(QPalette::Base);
    auto *header = new QVBoxLayout(FHeader);
    header->setContentsMargins(10, 8, 10, 8);
    FTitle = NewHeaderLabel(FHeader, "lblTitle", 2, true);
    FSubtitle = NewHeaderLabel(FHeader, "lblSubtitle", 0, false);
    header->addWidget(FTitle);
    header->addWidget(FSubtitle);
    layout->addWidget(FHeader);

    auto *body = new QWidget(this);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(10, 10, 10, 10);
    // The step is built before its data module is handed over, so a step's constructor cannot
    // count on fdmMain yet. Title() and Subtitle(), asked further down, can.
    fFrame = aFrameClass(body);
    fFrame->setParent(body);
    fFrame->fdmMain = dmMain;
    bodyLayout->addWidget(fFrame);
    layout->addWidget(body, 1);

    pMessage = new QLabel(this);
    pMessage->setObjectName(QStringLiteral("pMessage"));
    pMessage->setFixedHeight(30);
    pMessage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pMessage->setAutoFillBackground(true);
    QFont font = pMessage->font();
    font.setBold(true);
    Enlarge(font, 2);
    pMessage->setFont(font);
    QPalette palette = pMessage->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    pMessage->setPalette(palette);
    auto *messageRow = new QHBoxLayout;
    messageRow->setContentsMargins(10, 0, 10, 5);
    messageRow->addWidget(pMessage);
    layout->addLayout(messageRow);

    const QString title = fFrame->Title();
    const QString subtitle = fFrame->Subtitle();
    FTitle->setText(title);
    FSubtitle->setText(subtitle);
    FTitle->setVisible(!title.trimmed().isEmpty());
    FSubtitle->setVisible(!subtitle.trimmed().isEmpty());
    // isVisibleTo() answers as if the header were shown; isVisible() would be false here, since
    // the page is not on screen yet. A header with neither title nor subtitle is hidden whole.
    FHeader->setVisible(FTitle->isVisibleTo(FHeader) || FSubtitle->isVisibleTo(FHeader));
    if (!title.trimmed().isEmpty() && !subtitle.trimmed().isEmpty())
        FHeader->setFixedHeight(100);
}

TMyJvWizardInteriorPage::~TMyJvWizardInteriorPage()
{
    // From here on PageExit and NextButtonClick leave the step alone, should either be called
    // while the page is torn down.
    FDestroying = true;
}

void TMyJvWizardInteriorPage::SetMessageColour(bool aHighlight)
{
    // The plain background is read from the parent, because the label's own Window colour may
    // still be the yellow of an earlier message. The page therefore needs a parent, which is the
    // wizard's stack.
    QPalette palette = pMessage->palette();
    palette.setColor(QPalette::Window, aHighlight ? MessageColour : parentWidget()->palette().color(QPalette::Window));
    pMessage->setPalette(palette);
}

void TMyJvWizardInteriorPage::ShowMessage(const QString &mess)
{
    pMessage->setVisible(true);
    pMessage->setText(QStringLiteral("   ") + mess);
    SetMessageColour(true);
}

void TMyJvWizardInteriorPage::HideMessage()
{
    pMessage->clear();
    pMessage->setVisible(false);
}

void TMyJvWizardInteriorPage::PageEnter()
{
    // Clears what the last visit left. Prepare runs only while the step says it is not prepared,
    // whereas DoPage runs on every entry.
    pMessage->clear();
    SetMessageColour(false);
    if (!fFrame->Prepared())
        fFrame->Prepare(fdmMain);
    fFrame->DoPage();
}

void TMyJvWizardInteriorPage::PageExit()
{
    if (!FDestroying)
        fFrame->DoExitPage();
}

void TMyJvWizardInteriorPage::NextButtonClick(QObject *Sender, bool &Stop)
{
    if (FDestroying)
        return;
    // The step's hook runs first and may set Stop itself; Validate is then not asked, and a text
    // the hook put in the panel is what gets shown.
    if (fFrame->OnBeforeNextButtonClick)
        fFrame->OnBeforeNextButtonClick(Sender, Stop);
    if (!Stop) {
        Stop = !fFrame->Validate();
        if (Stop)
            pMessage->setText(fFrame->ErrorMessage());
    }
    if (!pMessage->text().isEmpty()) {
        pMessage->setText(QStringLiteral("   ") + pMessage->text());
        SetMessageColour(true);
    } else
        SetMessageColour(false);
}

// ---- the creator ----

TframeCreator::TframeCreator(QWidget *aParent) : TframeBaseEditor(aParent)
{
    setObjectName(QStringLiteral("frameCreator"));
    resize(666, 458);
    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    FRouteMap = new QListWidget(this);
    FRouteMap->setObjectName(QStringLiteral("WizardRouteMap"));
    FRouteMap->setFixedWidth(210);
    FRouteMap->setSelectionMode(QAbstractItemView::NoSelection);
    FRouteMap->setFocusPolicy(Qt::NoFocus);
    FRouteMap->setStyleSheet(QStringLiteral("QListWidget { background: palette(shadow); color: white;"
                                            " font-family: Tahoma; font-size: 8pt; }"));
    root->addWidget(FRouteMap);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    FWizard = new QStackedWidget(right);
    FWizard->setObjectName(QStringLiteral("Wizard"));
    rightLayout->addWidget(FWizard, 1);

    auto *bar = new QWidget(right);
    bar->setObjectName(QStringLiteral("pButtonBar"));
    bar->setFixedHeight(42);
    auto *buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(6, 6, 6, 6);
    const struct
    {
        TCreatorButton Kind;
        const char *Name;
        const char *Caption;
        int Width;
    } kinds[] = {
        {cbStart, "btnStart", "Pierwszy krok", 85}, {cbLast, "btnLast", "Ostatni krok", 85},
        {cbBack, "btnBack", "< Poprzedni", 75},     {cbNext, "btnNext", "Następny >", 75},
        {cbFinish, "btnFinish", "Zakończ", 75},     {cbCancel, "btnCancel", "Anuluj", 75},
        {cbHelp, "btnHelp", "Pomoc", 75},
    };
    for (const auto &kind : kinds) {
        // The stretch in front of Back pushes it and the buttons after it to the right; the two
        // jump buttons stay on the left.
        if (kind.Kind == cbBack)
            buttons->addStretch(1);
        auto *button = new QPushButton(QString::fromUtf8(kind.Caption), bar);
        button->setObjectName(QLatin1String(kind.Name));
        button->setMinimumWidth(kind.Width);
        // Without this, Enter pressed in a step's field could trigger one of these buttons when
        // the frame sits in a dialog.
        button->setAutoDefault(false);
        buttons->addWidget(button);
        FButtons.append({kind.Kind, button});
    }
    rightLayout->addWidget(bar);
    root->addWidget(right, 1);

    connect(Button(cbNext), &QPushButton::clicked, this, [this] { NextClick(); });
    connect(Button(cbBack), &QPushButton::clicked, this, [this] { BackClick(); });
    connect(Button(cbStart), &QPushButton::clicked, this, [this] { FirstClick(); });
    connect(Button(cbLast), &QPushButton::clicked, this, [this] { LastClick(); });
    connect(Button(cbFinish), &QPushButton::clicked, this, [this] { WizardFinishButtonClick(); });
    connect(Button(cbCancel), &QPushButton::clicked, this, [this] { WizardCancelButtonClick(); });
    OnBeforeClose = [this](QObject *Sender, TModalResult aModalResult, bool &AContinueClose) {
        DoBeforeClose(Sender, aModalResult, AContinueClose);
    };
}

TframeCreator::~TframeCreator()
{
    // FreePages also clears the route map, so it runs here, while that child still exists; QWidget
    // deletes its children only after this body.
    FreePages();
}

QPushButton *TframeCreator::Button(TCreatorButton aButton) const
{
    for (const auto &[kind, button] : FButtons)
        if (kind == aButton)
            return button;
    return nullptr;
}

void TframeCreator::FreePages()
{
    // The list is copied and the members reset before anything is deleted, so code that runs
    // during the deletes finds no active page and no pointer to a page already gone. OnPage is
    // emptied first so that a dying step has no callback left.
    const QList<TMyJvWizardInteriorPage *> pages = fPages;
    fPages.clear();
    FActive = -1;
    for (TMyJvWizardInteriorPage *page : pages) {
        page->Frame()->OnPage = {};
        delete page;
    }
    FRouteMap->clear();
}

void TframeCreator::PrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly, const TVariantArray &AParams)
{
    TframeBaseEditor::PrepareInterface(ADatabaseItem, AReadOnly, AParams);
    SetDatabaseItem(ADatabaseItem);
    TdmMain *module = ADatabaseItem ? ADatabaseItem->dmMain() : dmMain();
    FRouteMap->hide();
    // Dropping the old pages allows the frame to be prepared again. It also resets FActive to -1;
    // otherwise SelectPage(0) could take page 0 for the active one and not enter it.
    FreePages();
    // Building a step may throw. The route map is then shown again and the exception passed on;
    // pages already built stay in fPages until the next FreePages, with none of them active.
    try {
        for (const TCreatorStepClass &step : FOptions.Steps) {
            auto *page = new TMyJvWizardInteriorPage(FWizard, step, module);
            FWizard->addWidget(page);
            fPages.append(page);
        }
    } catch (...) {
        FRouteMap->show();
        throw;
    }
    FRouteMap->show();
    if (!fPages.isEmpty())
        SelectPage(0);
    RefreshWizardRouteMap();
}

void TframeCreator::GetValuesFromInterface(TDatabaseItem *ADatabaseItem)
{
    if (fPages.isEmpty() || !ADatabaseItem)
        return;
    TCreatorStepReturns returns;
    try {
        // The last step is asked whichever page is active: with three steps the results come from
        // index 2 even if the user finished on index 0.
        returns = fPages.last()->Frame()->Returns();
    } catch (...) {
        // A step that cannot give its results leaves the item as it is.
        return;
    }
    if (!returns.empty())
        (void)ADatabaseItem->ReadFromDatabase(returns.front().AsInteger());
}

TMyJvWizardInteriorPage *TframeCreator::FindStepByFrame(const TframeBaseCreator *AFrame) const
{
    for (TMyJvWizardInteriorPage *page : fPages)
        if (page->Frame() == AFrame)
            return page;
    return nullptr;
}

TframeBaseCreator *TframeCreator::Page(int APageNum) const
{
    // NextPage relies on this check: for the last step it asks for the index after it and gets
    // nullptr.
    if (APageNum < 0 || APageNum >= fPages.size())
        return nullptr;
    return fPages.at(APageNum)->Frame();
}

TframeBaseCreator *TframeCreator::NextPage(const TframeBaseCreator *APage) const
{
    if (fPages.size() < 2)
        return nullptr;
    const TMyJvWizardInteriorPage *page = FindStepByFrame(APage);
    const int index = page ? static_cast<int>(fPages.indexOf(page)) : -1;
    return index >= 0 ? Page(index + 1) : nullptr;
}

TMyJvWizardInteriorPage *TframeCreator::ActivePage() const
{
    return FActive >= 0 && FActive < fPages.size() ? fPages.at(FActive) : nullptr;
}

int TframeCreator::EnabledPageFrom(int aIndex, int aStep) const
{
    // aIndex itself is tested first, then the pages in the direction of aStep, 1 or -1. With page
    // 1 of 0 to 2 disabled, a search from 1 gives 2 forwards and 0 backwards. A start outside the
    // list, such as FActive - 1 on page 0, gives -1 at once.
    for (int i = aIndex; i >= 0 && i < fPages.size(); i += aStep)
        if (fPages.at(i)->PageEnabled())
            return i;
    return -1;
}

void TframeCreator::SelectPage(int aIndex)
{
    // Selecting the active page again does nothing, so its step gets no second exit or entry.
    if (aIndex < 0 || aIndex >= fPages.size() || aIndex == FActive)
        return;
    // The old step leaves while FActive still points at it, and the new one is entered once
    // FActive and the stack show it, so ActivePage() is right inside both calls. The buttons and
    // the map follow because entering a step may change what they show.
    if (TMyJvWizardInteriorPage *leaving = ActivePage())
        leaving->PageExit();
    FActive = aIndex;
    FWizard->setCurrentWidget(fPages.at(aIndex));
    fPages.at(aIndex)->PageEnter();
    UpdateButtons();
    RefreshWizardRouteMap();
}

void TframeCreator::UpdateButtons()
{
    const TMyJvWizardInteriorPage *page = ActivePage();
    const TCreatorButtonSet visible = page ? page->VisibleButtons() : 0;
    const TCreatorButtonSet enabled = page ? page->EnabledButtons() : 0;
    // A step may ask for Next and Last, but they work only if an enabled page follows: on index 1
    // of three pages, with index 2 disabled, both are greyed. Back and Start depend on an enabled
    // page before it in the same way.
    const bool hasNext = EnabledPageFrom(FActive + 1, 1) >= 0;
    const bool hasBack = EnabledPageFrom(FActive - 1, -1) >= 0;
    for (const auto &[kind, button] : FButtons) {
        button->setVisible((visible & kind) != 0);
        bool on = (enabled & kind) != 0;
        if (kind == cbNext || kind == cbLast)
            on = on && hasNext;
        if (kind == cbBack || kind == cbStart)
            on = on && hasBack;
        button->setEnabled(on);
    }
}

void TframeCreator::GoToNextStep()
{
    // Nothing is validated here; NextClick does that before it calls this. Past the last enabled
    // page the call does nothing.
    const int next = EnabledPageFrom(FActive + 1, 1);
    if (next >= 0)
        SelectPage(next);
}

void TframeCreator::NextClick()
{
    TMyJvWizardInteriorPage *page = ActivePage();
    if (!page)
        return;
    bool stop = false;
    page->NextButtonClick(Button(cbNext), stop);
    if (!stop)
        GoToNextStep();
}

void TframeCreator::BackClick()
{
    // Going back does not validate, so a half-filled step can be left; its exit event still runs
    // through SelectPage.
    const int back = EnabledPageFrom(FActive - 1, -1);
    if (back >= 0)
        SelectPage(back);
}

void TframeCreator::FirstClick()
{
    const int first = EnabledPageFrom(0, 1);
    if (first >= 0)
        SelectPage(first);
}

void TframeCreator::LastClick()
{
    // Searches from the end, so a disabled last step is passed by for the one before it. The steps
    // in between are neither entered nor validated.
    const int last = EnabledPageFrom(static_cast<int>(fPages.size()) - 1, -1);
    if (last >= 0)
        SelectPage(last);
}

void TframeCreator::RefreshWizardRouteMap()
{
    // Rebuilt from nothing each time, since titles, enabled states and the active step can all
    // change. A step with a blank title is numbered from 1: index 1 shows as "Krok 2".
    FRouteMap->clear();
    for (int i = 0; i < fPages.size(); ++i) {
        const TframeBaseCreator *frame = fPages.at(i)->Frame();
        const QString title =
            frame->Title().trimmed().isEmpty() ? QStringLiteral("Krok %1").arg(i + 1) : frame->Title();
        auto *item = new QListWidgetItem(title, FRouteMap);
        if (i == FActive)
            item->setForeground(QColor(0x87, 0xCE, 0xEB));
        else if (!fPages.at(i)->PageEnabled())
            item->setForeground(palette().color(QPalette::Mid));
    }
}

void TframeCreator::CloseWindow(TModalResult aResult)
{
    // The editor window that holds the creator: docked in the main window, window() would be the
    // main window itself.
    if (TfrmBaseEditor *form = BaseEditorForm())
        form->SetModalResult(aResult);
}

void TframeCreator::WizardFinishButtonClick()
{
    CloseWindow(mrOk);
}

void TframeCreator::WizardCancelButtonClick()
{
    CloseWindow(mrCancel);
}

void TframeCreator::DoBeforeClose(QObject *, TModalResult, bool &AContinueClose)
{
    // The step is not told the modal result, so it cannot tell OK from Cancel here. Without an
    // active page the caller's value stands.
    if (TMyJvWizardInteriorPage *page = ActivePage())
        AContinueClose = page->Frame()->BeforeClose();
}
