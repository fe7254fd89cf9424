#pragma once

// The browse frame of tree lists: the browse frame's caption bar, tool column and message line
// around one hosted list frame (a tree list in the program). Its buttons call the hosted frame's
// list operations and follow the record focused in the tree: a record the server marks deleted
// cannot be deleted again, but can still be edited and looked at.
#include "ui/lists/FrameGlossaryBasic.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QToolButton;
class TFilterList;
class TGlossaryToolColumn;
class TframeTreeViewWithSearch;

// Makes the hosted list frame, parented to the given panel.
using TGlossaryFrameClass = std::function<TframeGlossaryBasic *(QWidget *aParent)>;

class TframeGlossaryBaseTreeView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeGlossaryBaseTreeView)

public:
    // Without a frame class the hosted frame is a plain tree list.
    explicit TframeGlossaryBaseTreeView(QWidget *aParent = nullptr, TGlossaryFrameClass aFrameClass = {});
    ~TframeGlossaryBaseTreeView() override;

    // The hosted frame, owned by this one.
    TframeGlossaryBasic *Frame() const { return FFrame; }
    // The hosted frame when it is a tree list, else nullptr.
    TframeTreeViewWithSearch *TreeFrame() const;

    bool InsertEnabled = true;
    bool EditEnabled = true;
    bool DeleteEnabled = true;
    bool HistoryEnabled = false;
    bool MergeEnabled = false;

    // Binds the frame to a page's data (AFilters, AlphaFilter and AGroupFilter are accepted for
    // the pages' sake and not used); answers true.
    bool Initialize(QAction *AAction, const QString &ACaption, TDatabaseItem *aDatabaseItem, TFilterList *AFilters,
                    bool ATree, bool AlphaFilter = false, bool AGroupFilter = false);
    void Finalize();
    // The buttons from the list's state: position, rows, and the Enabled flags.
    void SetToolBtnEnabled(TframeGlossaryBasic *aframeDatabaseItemSet);
    // The buttons from the record focused in the tree (nullptr without one).
    void SetToolBtnEnabledBySelection(TDatabaseItem *aSelected);
    void InitializeMenuPopupItems(QObject *Sender);

    // The message line's text while it is shown; empty when hidden.
    QString MessageText() const;
    QToolButton *ToolButton(const QString &aName) const;

    QToolButton *tbtnFirst = nullptr;
    QToolButton *tbtnPrior = nullptr;
    QToolButton *tbtnNext = nullptr;
    QToolButton *tbtnLast = nullptr;
    QToolButton *tbtnRefresh = nullptr;
    QToolButton *tbtnInsert = nullptr;
    QToolButton *tbtnDelete = nullptr;
    QToolButton *tbtnEdit = nullptr;
    QToolButton *tbRemote = nullptr;
    QToolButton *tbtnHistory = nullptr;
    QToolButton *tbtnMerge = nullptr;
    QToolButton *tbtnProperies = nullptr;
    QToolButton *btnHelp = nullptr;

Q_SIGNALS:
    // The "?" button: the main window opens its help topic.
    void HelpRequested();
    // The remote button: the page fetches the record (Sender: this frame).
    void RemoteClicked(QObject *Sender);

protected:
    // The tool column, for a descendant's own buttons and their handlers.
    TGlossaryToolColumn &ToolColumn() const { return *FForm; }

private:
    void BuildButtons();
    void FirstClick();
    void PriorClick();
    void NextClick();
    void LastClick();
    void RefreshClick();
    // Runs a record operation of the hosted frame with the tool column disabled, then shows aDone.
    void RunOperation(const std::function<void()> &aOperation, const QString &aDone);
    void RemoteClick();
    void HistoryClick();
    void MergeClick();

    std::unique_ptr<TGlossaryToolColumn> FForm;
    TframeGlossaryBasic *FFrame = nullptr;
};
