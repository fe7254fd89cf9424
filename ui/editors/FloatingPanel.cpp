/*
 * Builds a frameless panel, a caption strip above a body widget, and gives it the palette's
 * highlight colours. The colouring is a separate function, so other panels can share the look. It
 * works through an event filter, which needs no paint override in the panel.
 */
#include "ui/editors/FloatingPanel.h"

#include "ui/widgets/ClientAlign.h"
#include "ui/widgets/CommonDM.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Paints the watched panel's background before the panel paints itself.
class THighlightFill final : public QObject
{
public:
    // As a child of the panel, the filter is deleted with it, so FPanel stays valid.
    explicit THighlightFill(QWidget *aPanel) : QObject(aPanel), FPanel(aPanel) { aPanel->installEventFilter(this); }

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override
    {
        if (aWatched == FPanel && aEvent->type() == QEvent::Paint) {
            QPainter painter(FPanel);
            // The colour is read at each paint, so a palette change shows at the next one.
            painter.fillRect(FPanel->rect(), FPanel->palette().color(QPalette::Highlight));
        }
        // False lets the paint event go on to the panel, whose own drawing then lands over the
        // fill.
        return false;
    }

private:
    QWidget *FPanel;
};

} // namespace

void PaintAsFloatingPanel(QWidget *aPanel, QLabel *aCaption)
{
    new THighlightFill(aPanel);
    QPalette captionPalette = aCaption->palette();
    captionPalette.setColor(QPalette::WindowText, captionPalette.color(QPalette::HighlightedText));
    aCaption->setPalette(captionPalette);
}

// The caption, button and body start without a parent; adding them to the layouts hands them to
// the strip and the panel, which then own them.
TFloatingPanel::TFloatingPanel(QWidget *aParent, bool aShowHelpButton)
    : QFrame(aParent), FCaption(new QLabel), FHelp(new QToolButton), FBody(new QWidget)
{
    setObjectName(QStringLiteral("pFloatingPanel"));
    setFrameShape(QFrame::NoFrame);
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

    PaintAsFloatingPanel(this, FCaption);
    new TPanelDragger(strip, this);
    // The caption takes the strip's free width and is a widget of its own, so it gets a second
    // dragger.
    new TPanelDragger(FCaption, this);
}

void TFloatingPanel::resizeEvent(QResizeEvent *aEvent)
{
    QFrame::resizeEvent(aEvent);
    // Resizes while hidden, such as one set before the panel is shown, leave its position alone.
    if (isVisible())
        KeepInsideParent(this);
}
