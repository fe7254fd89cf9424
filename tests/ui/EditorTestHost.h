#pragma once

// A stand-in main window for the editor tests: a client area holding the main area, the hidden
// floating editor panel and a caption line; it installs itself as the editors' main window for
// its lifetime.
#include "ui/editors/EditorMainWindow.h"

#include <QLabel>
#include <QWidget>

class TEditorTestHost final : public QWidget, public IEditorMainWindow
{
    Q_OBJECT

public:
    TEditorTestHost();
    ~TEditorTestHost() override;

    QWidget *MainForm() override { return this; }
    QWidget *MainAreaPanel() override { return FMainArea; }
    QWidget *FloatingEditorPanel() override { return FFloatingPanel; }
    QLabel *FloatingEditorCaption() override { return FCaption; }
    std::vector<QPointer<QObject>> &FloatingPanels() override { return FPanels; }
    bool ApplicationTerminating() const override { return Terminating; }
    TMainFormCloseHandler MainFormCloseHandler() const override { return FCloseHandler; }
    void SetMainFormCloseHandler(TMainFormCloseHandler aHandler) override { FCloseHandler = std::move(aHandler); }
    void ShowHelp() override { ++HelpShown; }
    void ExecuteStartAction() override { ++StartActions; }

    QWidget *Client() const { return FClient; }
    bool Terminating = false;
    int HelpShown = 0;
    int StartActions = 0;

protected:
    void closeEvent(QCloseEvent *aEvent) override;

private:
    QWidget *FClient;
    QWidget *FMainArea;
    QWidget *FFloatingPanel;
    QLabel *FCaption;
    std::vector<QPointer<QObject>> FPanels;
    TMainFormCloseHandler FCloseHandler;
    IEditorMainWindow *FPrevious;
};
