/*
 * Builds the common frame around a list inside a host widget and keeps pointers to its parts for
 * the frame that adds the buttons. The constructor lays out the caption above the choice panel,
 * and below them the tool column beside the main panel. Buttons are then created into the
 * toolbars, and ArrangeToolBars has to run again whenever the choice panel is shown or hidden.
 * Visibility is judged relative to the host, so the answers are right even before the window
 * appears on screen.
 */
#include "ui/lists/FrameGlossaryBaseToolColumn.h"

#include "core/widgets/InterfaceFont.h"
#include "ui/widgets/CommonDM.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int ButtonSize = 32;
constexpr int ToolBarGap = 5;
constexpr int ChoicePanelHeight = 35;

} // namespace

// The widgets are children of aHost and are deleted with it, so this object frees none of them.
// The host is kept by reference and must outlive this object.
TGlossaryToolColumn::TGlossaryToolColumn(QWidget &aHost) : FHost(aHost)
{
    auto *layout = new QVBoxLayout(&FHost);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    stxtCaption = new QWidget(&FHost);
    stxtCaption->setObjectName(QStringLiteral("stxtCaption"));
    stxtCaption->setAttribute(Qt::WA_StyledBackground);
    // The name selector keeps the gradient to the caption bar; without it the label and the help
    // button inside would take the background as well.
    stxtCaption->setStyleSheet(QStringLiteral("#stxtCaption { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                              "stop:0 #d6d6d6, stop:1 palette(window)); }"));
    auto *captionLayout = new QHBoxLayout(stxtCaption);
    captionLayout->setContentsMargins(4, 2, 4, 2);
    lblCaption = new QLabel(stxtCaption);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    QFont captionFont = InterfaceFont();
    captionFont.setPixelSize(16);
    captionFont.setBold(true);
    lblCaption->setFont(captionFont);
    captionLayout->addWidget(lblCaption, 1);
    btnHelp = new QToolButton(stxtCaption);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setText(QStringLiteral("?"));
    btnHelp->setAutoRaise(true);
    captionLayout->addWidget(btnHelp);
    layout->addWidget(stxtCaption);

    pnlChoice = new QWidget(&FHost);
    pnlChoice->setObjectName(QStringLiteral("pnlChoice"));
    // The fixed height gives the panel a known size even while hidden, and ArrangeToolBars
    // reserves that space.
    pnlChoice->setFixedHeight(ChoicePanelHeight);
    pnlChoice->hide();
    layout->addWidget(pnlChoice);

    auto *body = new QWidget(&FHost);
    auto *bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    layout->addWidget(body, 1);

    panTool = new QWidget(body);
    panTool->setObjectName(QStringLiteral("panTool"));
    // The extra 8 pixels are the 4 pixel margins NewToolBar puts on each side: 40 - 4 - 4 leaves
    // 32 for a button.
    panTool->setFixedWidth(ButtonSize + 8);
    auto *toolLayout = new QVBoxLayout(panTool);
    toolLayout->setContentsMargins(0, 0, 0, 0);
    toolLayout->setSpacing(ToolBarGap);
    bodyLayout->addWidget(panTool);
    // NewToolBar adds to panTool's layout, so both must exist by now. The order of the three calls
    // is their order from top to bottom.
    toolbarBase = NewToolBar(QStringLiteral("toolbarBase"));
    toolbarEdit = NewToolBar(QStringLiteral("toolbarEdit"));
    tllbarProperty = NewToolBar(QStringLiteral("tllbarProperty"));
    // Takes the spare height below the toolbars, which keeps them at the top of the column.
    toolLayout->addStretch(1);

    pMain = new QWidget(body);
    pMain->setObjectName(QStringLiteral("pMain"));
    auto *mainLayout = new QVBoxLayout(pMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    stxtMessage = new QLabel(pMain);
    stxtMessage->setObjectName(QStringLiteral("stxtMessage"));
    stxtMessage->setFont(captionFont);
    stxtMessage->setFrameShape(QFrame::Box);
    stxtMessage->setStyleSheet(QStringLiteral("#stxtMessage { color: #800000; background: #a6caf0; }"));
    stxtMessage->hide();
    mainLayout->addWidget(stxtMessage);
    bodyLayout->addWidget(pMain, 1);
}

QWidget *TGlossaryToolColumn::NewToolBar(const QString &aName) const
{
    auto *bar = new QWidget(panTool);
    bar->setObjectName(aName);
    auto *barLayout = new QVBoxLayout(bar);
    barLayout->setContentsMargins(4, 0, 4, 0);
    barLayout->setSpacing(0);
    panTool->layout()->addWidget(bar);
    return bar;
}

QToolButton *TGlossaryToolColumn::NewButton(QWidget *aToolBar, const QString &aName, const QString &aCaption,
                                            const QString &aHint, int aImageIndex, bool aVisible) const
{
    auto *button = new QToolButton(aToolBar);
    button->setObjectName(aName);
    button->setText(aCaption);
    button->setToolTip(aHint);
    button->setAutoRaise(true);
    button->setFixedSize(ButtonSize, ButtonSize);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    SetButtonImage(*button, aImageIndex);
    button->setVisible(aVisible);
    aToolBar->layout()->addWidget(button);
    return button;
}

// The three pictures of a tool button come from the shared image lists: normal, greyed for a
// disabled button and the lighter one under the mouse.
void TGlossaryToolColumn::SetButtonImage(QToolButton &aButton, int aImageIndex)
{
    TdmCommon &images = dmCommon();
    // An index outside the image list, such as a negative one, gives a button with an empty icon.
    if (!images.imglGlossaryBaseFrame.IsValidIndex(aImageIndex)) {
        aButton.setIcon(QIcon());
        return;
    }
    aButton.setIcon(images.GlossaryToolIcon(aImageIndex));
    aButton.setIconSize(images.imglGlossaryBaseFrame.Size());
    // The index stays on the button as a dynamic property, since it cannot be read back from the
    // icon.
    aButton.setProperty("ImageIndex", aImageIndex);
}

void TGlossaryToolColumn::SetNavigation(QToolButton *aFirst, QToolButton *aPrior, QToolButton *aNext,
                                        QToolButton *aLast, bool aBof, bool aEof)
{
    // A list with one row or none can report both ends at once, and then all four buttons go off.
    aFirst->setEnabled(!aBof);
    aPrior->setEnabled(!aBof);
    aNext->setEnabled(!aEof);
    aLast->setEnabled(!aEof);
}

bool TGlossaryToolColumn::Enable(QToolButton *aButton, bool aConditions) const
{
    // isVisibleTo asks whether the button would show if the host did. A plain isVisible would be
    // false before the window opens and would disable each button set up by then.
    const bool enabled = aButton->isVisibleTo(&FHost) && aConditions;
    aButton->setEnabled(enabled);
    return enabled;
}

// Each toolbar is as tall as its visible buttons and the three stand one under the other, 5 pixels
// apart (the layouts keep that when a button is shown or hidden), below the choice panel's place
// unless that panel is shown.
void TGlossaryToolColumn::ArrangeToolBars() const
{
    // With the choice panel hidden the column starts 35 pixels lower; with it shown the panel
    // itself takes those 35 pixels and the margin is 0. The buttons therefore keep their height on
    // the screen either way.
    panTool->layout()->setContentsMargins(0, pnlChoice->isVisibleTo(&FHost) ? 0 : pnlChoice->height(), 0, 0);
}

QString TGlossaryToolColumn::MessageText() const
{
    // The label keeps its last text after HideMessage, so its visibility decides whether that text
    // still counts.
    return stxtMessage->isVisibleTo(&FHost) ? stxtMessage->text() : QString();
}

void TGlossaryToolColumn::ShowMessage(const QString &aText) const
{
    stxtMessage->setText(aText);
    stxtMessage->show();
}

void TGlossaryToolColumn::HideMessage() const
{
    stxtMessage->hide();
}
