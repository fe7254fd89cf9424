// The browse frame's form: the caption bar with the help button, the three toolbars of the tool
// column with their pictures and the message line above the hosted list.
#include "ui/lists/FrameGlossaryBase.h"

#include "ui/widgets/CommonDM.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr int ButtonSize = 32;
constexpr int ToolBarGap = 5;
constexpr int ChoicePanelHeight = 35;

} // namespace

void TframeGlossaryBase::BuildForm()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    stxtCaption = new QWidget(this);
    stxtCaption->setObjectName(QStringLiteral("stxtCaption"));
    stxtCaption->setAttribute(Qt::WA_StyledBackground);
    stxtCaption->setStyleSheet(QStringLiteral("#stxtCaption { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                              "stop:0 #d6d6d6, stop:1 palette(window)); }"));
    auto *captionLayout = new QHBoxLayout(stxtCaption);
    captionLayout->setContentsMargins(4, 2, 4, 2);
    lblCaption = new QLabel(stxtCaption);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    QFont captionFont(QStringLiteral("Tahoma"));
    captionFont.setPixelSize(16);
    captionFont.setBold(true);
    lblCaption->setFont(captionFont);
    captionLayout->addWidget(lblCaption, 1);
    btnHelp = new QToolButton(stxtCaption);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setText(QStringLiteral("?"));
    btnHelp->setAutoRaise(true);
    connect(btnHelp, &QToolButton::clicked, this, &TframeGlossaryBase::HelpRequested);
    captionLayout->addWidget(btnHelp);
    layout->addWidget(stxtCaption);

    pnlChoice = new QWidget(this);
    pnlChoice->setObjectName(QStringLiteral("pnlChoice"));
    pnlChoice->setFixedHeight(ChoicePanelHeight);
    pnlChoice->hide();
    layout->addWidget(pnlChoice);

    auto *body = new QWidget(this);
    auto *bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    layout->addWidget(body, 1);

    panTool = new QWidget(body);
    panTool->setObjectName(QStringLiteral("panTool"));
    panTool->setFixedWidth(ButtonSize + 8);
    auto *toolLayout = new QVBoxLayout(panTool);
    toolLayout->setContentsMargins(0, 0, 0, 0);
    toolLayout->setSpacing(ToolBarGap);
    bodyLayout->addWidget(panTool);
    toolbarBase = NewToolBar(QStringLiteral("toolbarBase"));
    tbtnFirst = NewButton(toolbarBase, QStringLiteral("tbtnFirst"), QStringLiteral("Pierwszy"),
                          QStringLiteral("Pierwsza pozycja"), ggFirst, false);
    tbtnPrior = NewButton(toolbarBase, QStringLiteral("tbtnPrior"), QStringLiteral("Poprzedni"),
                          QStringLiteral("Poprzednia pozycja"), ggPrior, false);
    tbtnNext = NewButton(toolbarBase, QStringLiteral("tbtnNext"), QStringLiteral("Następny"),
                         QStringLiteral("Następna pozycja"), ggNext, false);
    tbtnLast = NewButton(toolbarBase, QStringLiteral("tbtnLast"), QStringLiteral("Ostatni"),
                         QStringLiteral("Ostatnia pozycja"), ggLast, false);
    tbtnRefresh = NewButton(toolbarBase, QStringLiteral("tbtnRefresh"), QStringLiteral("Odśwież"),
                            QStringLiteral("Odśwież widok"), ggRefresh, true);
    toolbarEdit = NewToolBar(QStringLiteral("toolbarEdit"));
    tbtnInsert = NewButton(toolbarEdit, QStringLiteral("tbtnInsert"), QStringLiteral("Dodaj"),
                           QStringLiteral("Dodaj pozycję"), ggInsert, true);
    tbtnDelete = NewButton(toolbarEdit, QStringLiteral("tbtnDelete"), QStringLiteral("Usuń"),
                           QStringLiteral("Usuń pozycję"), ggDelete, true);
    tbtnEdit = NewButton(toolbarEdit, QStringLiteral("tbtnEdit"), QStringLiteral("Edytuj"),
                         QStringLiteral("Edytuj pozycję"), ggEdit, true);
    tbtnCopy = NewButton(toolbarEdit, QStringLiteral("tbtnCopy"), QStringLiteral("Kopia"),
                         QStringLiteral("Kopiowanie pozycji"), ggCopy, true);
    tbRemote = NewButton(toolbarEdit, QStringLiteral("tbRemote"), QStringLiteral("Pobierz zmiany"),
                         QStringLiteral("Pobierz zmiany z serwera Corvanti"), ggRemote, false);
    tbtnHistory = NewButton(toolbarEdit, QStringLiteral("tbtnHistory"), QStringLiteral("Historia"),
                            QStringLiteral("Pokaż historię"), ggHistory, true);
    tbtnMerge = NewButton(toolbarEdit, QStringLiteral("tbtnMerge"), QStringLiteral("Scalanie"),
                          QStringLiteral("Scalanie..."), ggMerge, true);
    tllbarProperty = NewToolBar(QStringLiteral("tllbarProperty"));
    tbtnProperies = NewButton(tllbarProperty, QStringLiteral("tbtnProperies"), QStringLiteral("Właściwości"),
                              QStringLiteral("Właściwości pozycji"), ggProperties, true);
    tbtnCurrency = NewButton(tllbarProperty, QStringLiteral("tbtnCurrency"), QStringLiteral("Kursy walut"),
                             QStringLiteral("Kursy walut na dzień"), ggCurrency, false);
    tbtnCompare = NewButton(tllbarProperty, QStringLiteral("tbtnCompare"), QStringLiteral("Porównaj zmiany"),
                            QStringLiteral("Porównanie zmian"), ggCompare, true);
    tbtnRestore = NewButton(tllbarProperty, QStringLiteral("tbtnRestore"), QStringLiteral("tbtnRestore"),
                            QStringLiteral("Przywracanie wersji"), ggRestore, true);
    tbtnCustom1 = NewButton(tllbarProperty, QStringLiteral("tbtnCustom1"), QString(), QString(), -1, false);
    tbtnCustom2 = NewButton(tllbarProperty, QStringLiteral("tbtnCustom2"), QString(), QString(), -1, false);
    tbtnCustom3 =
        NewButton(tllbarProperty, QStringLiteral("tbtnCustom3"), QStringLiteral("tbtnCustom3"), QString(), -1, false);
    tbtnCustom4 =
        NewButton(tllbarProperty, QStringLiteral("tbtnCustom4"), QStringLiteral("tbtnCustom4"), QString(), -1, false);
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

    for (QMenu **menu : {&ppmInsert, &ppmEdit, &ppmCopy, &ppmCustom1, &ppmCustom2, &ppmCustom3, &ppmCustom4})
        *menu = new QMenu(this);

    connect(tbtnFirst, &QToolButton::clicked, this, &TframeGlossaryBase::FirstClick);
    connect(tbtnPrior, &QToolButton::clicked, this, &TframeGlossaryBase::PriorClick);
    connect(tbtnNext, &QToolButton::clicked, this, &TframeGlossaryBase::NextClick);
    connect(tbtnLast, &QToolButton::clicked, this, &TframeGlossaryBase::LastClick);
    connect(tbtnRefresh, &QToolButton::clicked, this, &TframeGlossaryBase::RefreshClick);
    connect(tbtnInsert, &QToolButton::clicked, this, &TframeGlossaryBase::InsertClick);
    connect(tbtnDelete, &QToolButton::clicked, this, &TframeGlossaryBase::DeleteClick);
    connect(tbtnEdit, &QToolButton::clicked, this, &TframeGlossaryBase::EditClick);
    connect(tbtnCopy, &QToolButton::clicked, this, &TframeGlossaryBase::CopyClick);
    connect(tbRemote, &QToolButton::clicked, this, &TframeGlossaryBase::RemoteClick);
    connect(tbtnHistory, &QToolButton::clicked, this, &TframeGlossaryBase::HistoryClick);
    connect(tbtnMerge, &QToolButton::clicked, this, &TframeGlossaryBase::MergeClick);
    connect(tbtnProperies, &QToolButton::clicked, this, &TframeGlossaryBase::PropertiesClick);
    connect(tbtnCurrency, &QToolButton::clicked, this, &TframeGlossaryBase::CurrencyClick);
    connect(tbtnCompare, &QToolButton::clicked, this, &TframeGlossaryBase::CompareClick);
    connect(tbtnRestore, &QToolButton::clicked, this, &TframeGlossaryBase::RestoreClick);
    const std::array<QToolButton *, 4> custom{tbtnCustom1, tbtnCustom2, tbtnCustom3, tbtnCustom4};
    for (int i = 0; i < 4; ++i)
        connect(custom[static_cast<size_t>(i)], &QToolButton::clicked, this, [this, i]() {
            QObject *button = sender();
            if (FCustomClick[i])
                FCustomClick[i](button);
            else
                CustomClick(i + 1, button);
        });
    ArrangeToolBars();
}

QWidget *TframeGlossaryBase::NewToolBar(const QString &aName)
{
    auto *bar = new QWidget(panTool);
    bar->setObjectName(aName);
    auto *barLayout = new QVBoxLayout(bar);
    barLayout->setContentsMargins(4, 0, 4, 0);
    barLayout->setSpacing(0);
    panTool->layout()->addWidget(bar);
    return bar;
}

QToolButton *TframeGlossaryBase::NewButton(QWidget *aToolBar, const QString &aName, const QString &aCaption,
                                           const QString &aHint, int aImageIndex, bool aVisible)
{
    auto *button = new QToolButton(aToolBar);
    button->setObjectName(aName);
    button->setText(aCaption);
    button->setToolTip(aHint);
    button->setAutoRaise(true);
    button->setFixedSize(ButtonSize, ButtonSize);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    SetButtonImage(button, aImageIndex);
    button->setVisible(aVisible);
    aToolBar->layout()->addWidget(button);
    return button;
}

// The three pictures of a tool button come from the shared image lists: normal, greyed for a
// disabled button and the lighter one under the mouse.
void TframeGlossaryBase::SetButtonImage(QToolButton *aButton, int aImageIndex)
{
    TdmCommon &images = dmCommon();
    if (!images.imglGlossaryBaseFrame.IsValidIndex(aImageIndex)) {
        aButton->setIcon(QIcon());
        return;
    }
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(images.imglGlossaryBaseFrame.Image(aImageIndex)), QIcon::Normal);
    if (images.imglGlossaryBaseFrameDisable.IsValidIndex(aImageIndex))
        icon.addPixmap(QPixmap::fromImage(images.imglGlossaryBaseFrameDisable.Image(aImageIndex)), QIcon::Disabled);
    if (images.imglGlossaryBaseFrameHot.IsValidIndex(aImageIndex))
        icon.addPixmap(QPixmap::fromImage(images.imglGlossaryBaseFrameHot.Image(aImageIndex)), QIcon::Active);
    aButton->setIcon(icon);
    aButton->setIconSize(images.imglGlossaryBaseFrame.Size());
    aButton->setProperty("ImageIndex", aImageIndex);
}

// Each toolbar is as tall as its visible buttons and the three stand one under the other, 5 pixels
// apart (the layouts keep that when a button is shown or hidden), below the choice panel's place
// unless that panel is shown.
void TframeGlossaryBase::ArrangeToolBars()
{
    panTool->layout()->setContentsMargins(0, pnlChoice->isVisibleTo(this) ? 0 : pnlChoice->height(), 0, 0);
}

QToolButton *TframeGlossaryBase::ToolButton(const QString &aName) const
{
    return findChild<QToolButton *>(aName);
}
