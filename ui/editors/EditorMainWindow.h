#pragma once

#include <QPointer>

#include <functional>
#include <vector>

class QLabel;
class QObject;
class QWidget;

// Answers whether the main window may close now.
using TMainFormCloseHandler = std::function<bool()>;

// What an editor window needs of the main window to show itself inside it: the main area it
// covers, the floating panel and its caption, the stack of wizard panels, the program's end, the
// main window's close handling, its help and its start action. The main window implements it;
// tests fill it with a host window of their own.
class IEditorMainWindow
{
public:
    virtual ~IEditorMainWindow() = default;

    // The main window itself (MainFormRef): its caption, minimum size and close are borrowed.
    virtual QWidget *MainForm() = 0;
    virtual QWidget *MainAreaPanel() = 0;
    // Hidden until an editor floats in it; its parent is where wizard panels float too.
    virtual QWidget *FloatingEditorPanel() = 0;
    virtual QLabel *FloatingEditorCaption() = 0;
    // The wizard panels shown, the upper last; owns nothing.
    virtual std::vector<QPointer<QObject>> &FloatingPanels() = 0;
    virtual bool ApplicationTerminating() const = 0;
    // The handler asked when the main window is about to close; none means it may close.
    virtual TMainFormCloseHandler MainFormCloseHandler() const = 0;
    virtual void SetMainFormCloseHandler(TMainFormCloseHandler aHandler) = 0;
    virtual void ShowHelp() = 0;
    // Brings the main window back to its start page (another user logged in meanwhile).
    virtual void ExecuteStartAction() = 0;
};

// The installed main window; nullptr before the main window exists (editors then show as
// ordinary modal windows).
IEditorMainWindow *EditorMainWindow();
// Installs aMainWindow (not owned; nullptr removes it). Returns the previous one.
IEditorMainWindow *SetEditorMainWindow(IEditorMainWindow *aMainWindow);
