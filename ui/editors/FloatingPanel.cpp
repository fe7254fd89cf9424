#include "ui/editors/FloatingPanel.h"

#include "ui/widgets/ClientAlign.h"
#include "ui/widgets/CommonDM.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

TFloatingPanel::TFloatingPanel(QWidget *aParent, bool aShowHelpButton)
    : QFrame(aParent), FCaption(new QLabel), FHelp(new QToolButton), FBody(new QWidget)
{
    setObjectName(QStringLiteral("pFloatingPanel"));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Highlight));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::HighlightedText));
    setPalette(palette);
    setGeometry(217, 124, 460, 294);
    hide();

    auto *strip = new QWidget;
    strip->setFixedHeight(CaptionHeight);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(10, 0, 6, 0);
    FCaption->setObjectName(QStringLiteral("txtFloatingPanelCaption"));
    QFont font = FCaption->font();
    font.setPixelSize(11);
    FCaption->setFont(font);
    stripLayout->addWidget(FCaption, 1);
    FHelp->setObjectName(QStringLiteral("btnFloatingPanelHelp"));
    FHelp->setAutoRaise(true);
    FHelp->setFixedSize(25, 25);
    FHelp->setIcon(TwoStateGlyphIcon(*dmCommon().GetGlossaryBaseGlyph(ggHelp)));
    FHelp->setVisible(aShowHelpButton);
    stripLayout->addWidget(FHelp);
    connect(FHelp, &QToolButton::clicked, this, &TFloatingPanel::HelpRequested);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip);
    layout->addWidget(FBody, 1);

    new TPanelDragger(strip, this);
    new TPanelDragger(FCaption, this);
}

void TFloatingPanel::resizeEvent(QResizeEvent *aEvent)
{
    QFrame::resizeEvent(aEvent);
    if (isVisible())
        KeepInsideParent(this);
}
