#pragma once

#include <QFrame>

class QLabel;
class QToolButton;

// Fills aPanel with the highlight colour and writes aCaption in the highlight's text colour. The
// panel's own palette stays as it is, so a window docked in it keeps the ordinary colours.
void PaintAsFloatingPanel(QWidget *aPanel, QLabel *aCaption);

// The panel a wizard floats in over the main window ("pFloatingPanel"): a caption strip with the
// caption text and a help button, dragged by the strip; it stays inside its parent when resized.
class TFloatingPanel final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(TFloatingPanel)

public:
    static constexpr int CaptionHeight = 25;

    TFloatingPanel(QWidget *aParent, bool aShowHelpButton);

    QLabel *Caption() const { return FCaption; }
    QToolButton *HelpButton() const { return FHelp; }
    // The area below the caption strip, where the window docks.
    QWidget *Body() const { return FBody; }

signals:
    void HelpRequested();

protected:
    void resizeEvent(QResizeEvent *aEvent) override;

private:
    QLabel *FCaption;
    QToolButton *FHelp;
    QWidget *FBody;
};
