#pragma once

#include "ui/wizard/TBaseWizardStep.h"

#include <QList>

class QFrame;
class QTreeWidget;
class QTreeWidgetItem;
class TBaseLPCParameters;
class TframeBaseParameterEditor;

// The one step of the configuration wizard: the branches of the edited sets in a tree on the left
// and, beside it, the editor frame the selected set's document names. With one set the tree is
// hidden and the window takes the editor's size. "Zapisz" takes the editor's values into the
// sets and writes each set's whole document to the server.
class TframeLPCConfigurationWizardStep1 : public TframeBaseWizardStep
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeLPCConfigurationWizardStep1)

public:
    explicit TframeLPCConfigurationWizardStep1(QWidget *AOwner = nullptr);
    ~TframeLPCConfigurationWizardStep1() override;

    // Fills the tree; with one set its editor is shown at once.
    void PrepareGUI() override;
    // Each parameter holds a set (an object reference); the sets stay the caller's.
    void InitializeDatabaseItem(const TVariantArray &AParams) override;
    // The editor's values into the sets, then every set written, in order, then the editor told
    // that its sets are stored and closed;
    // a save the server refuses raises "Nieudana próba zapisu!" and the wizard stays open with
    // the editor.
    void BeforeSave() override;
    // The editor's own check, then the step's marks (an editor may register marks on the step).
    bool Validate() override;
    // InitializeDatabaseItem, then PrepareGUI.
    void LoadConfiguration(const TVariantArray &AParams);

    // The set of the selected node (a sub-branch node gives its branch's set); nullptr when none.
    TBaseLPCParameters *SelectedParameters() const;
    // The editor shown; nullptr when none.
    TframeBaseParameterEditor *EditorFrame() const { return frameEditor; }
    int EditorWidth() const { return FEditorWidth; }
    int EditorHeight() const { return FEditorHeight; }

private:
    void tv1Change(QTreeWidgetItem *Node);
    void ShowEditor(const QString &AClassName);
    void CloseEditor();
    void AddParametersToTree(TBaseLPCParameters *ASet);
    QTreeWidgetItem *FindNodeByData(const TBaseLPCParameters *AData) const;

    QTreeWidget *tv1;
    QFrame *pnl1;
    TframeBaseParameterEditor *frameEditor = nullptr;
    int FEditorWidth = 0;
    int FEditorHeight = 0;
    QList<TBaseLPCParameters *> FParametersArray;
};
