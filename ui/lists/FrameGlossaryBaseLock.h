#pragma once

#include "core/util/UserMessages.h"
#include "ui/lists/FrameGlossaryBasic.h"

#include <QApplication>
#include <QWidget>

// Holds the tool column disabled while one action runs, so that a second one cannot start, and
// gives it back however the action ends. With aBusy the hourglass is shown meanwhile.
class TToolColumnLock
{
public:
    TToolColumnLock(QWidget *aToolColumn, bool aBusy) : FToolColumn(aToolColumn), FBusy(aBusy)
    {
        if (FToolColumn)
            FToolColumn->setEnabled(false);
        if (FBusy) {
            UserMessages().SetBusy(true);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    ~TToolColumnLock()
    {
        if (FBusy)
            UserMessages().SetBusy(false);
        if (FToolColumn)
            FToolColumn->setEnabled(true);
    }
    TToolColumnLock(const TToolColumnLock &) = delete;
    TToolColumnLock &operator=(const TToolColumnLock &) = delete;

private:
    QWidget *FToolColumn;
    bool FBusy;
};

// The list's controls stay disabled while the list is read again and re-positioned.
class TListControlsLock
{
public:
    explicit TListControlsLock(TframeGlossaryBasic *aList) : FList(aList)
    {
        if (FList)
            FList->DisableControls();
    }
    ~TListControlsLock()
    {
        if (FList)
            FList->EnableControls();
    }
    TListControlsLock(const TListControlsLock &) = delete;
    TListControlsLock &operator=(const TListControlsLock &) = delete;

private:
    TframeGlossaryBasic *FList;
};
