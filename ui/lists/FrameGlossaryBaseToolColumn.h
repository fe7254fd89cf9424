#pragma once

// The form both browse frames share (the grid's and the tree's): the caption bar with the help
// button, the hidden choice panel, the tool column with its three toolbars and the main panel
// with the hidden message line above the hosted list. The frame adds its own buttons.
#include <QString>

class QLabel;
class QToolButton;
class QWidget;

class TGlossaryToolColumn
{
public:
    // Builds the form into aHost (which gets the layout).
    explicit TGlossaryToolColumn(QWidget &aHost);

    QWidget *stxtCaption = nullptr;
    QLabel *lblCaption = nullptr;
    QToolButton *btnHelp = nullptr;
    QWidget *pnlChoice = nullptr;
    QWidget *panTool = nullptr;
    QWidget *toolbarBase = nullptr;
    QWidget *toolbarEdit = nullptr;
    QWidget *tllbarProperty = nullptr;
    QWidget *pMain = nullptr;
    QLabel *stxtMessage = nullptr;

    // A tool button with its pictures from the shared image lists (none for a negative index).
    QToolButton *NewButton(QWidget *aToolBar, const QString &aName, const QString &aCaption, const QString &aHint,
                           int aImageIndex, bool aVisible) const;
    static void SetButtonImage(QToolButton &aButton, int aImageIndex);
    // A hidden button stays disabled; answers the state set.
    bool Enable(QToolButton *aButton, bool aConditions) const;
    // The navigation buttons from the list's position: first and prior off at the first row, next
    // and last off at the last one.
    static void SetNavigation(QToolButton *aFirst, QToolButton *aPrior, QToolButton *aNext, QToolButton *aLast,
                              bool aBof, bool aEof);
    void ArrangeToolBars() const;
    // The message line's text while it is shown; empty when hidden.
    QString MessageText() const;
    void ShowMessage(const QString &aText) const;
    void HideMessage() const;

private:
    QWidget *NewToolBar(const QString &aName) const;

    QWidget &FHost;
};
