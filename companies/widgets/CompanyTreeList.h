#pragma once

// The companies page's tree list: the tree list with a filter tree whose record operations (the
// browse frame's Dodaj, Edytuj, Usuń and Właściwości) are the page's own.
#include "ui/lists/LPCTreeViewWithSearchFrame.h"

#include <QPointer>

class QToolButton;

class TframeCompanyTreeList : public TframeLPCTreeViewWithSearch
{
public:
    using TframeLPCTreeViewWithSearch::TframeLPCTreeViewWithSearch;

    // Each answers whether the record was written (the browse frame then shows its message).
    std::function<bool()> OnInsert;
    std::function<bool()> OnEdit;
    std::function<bool()> OnDelete;
    std::function<void()> OnProperties;

    void InsertItem() override { FItemOperationDone = OnInsert && OnInsert(); }
    void Edititem() override { FItemOperationDone = OnEdit && OnEdit(); }
    void DeleteItem() override { FItemOperationDone = OnDelete && OnDelete(); }
    void ShowItemProperty() override
    {
        if (OnProperties)
            OnProperties();
    }

    // Run after every reload: a paged list shows the server's count, not the rows it holds.
    std::function<void()> AfterRefresh;
    void RefreshItems(TObject *Sender) override
    {
        TframeLPCTreeViewWithSearch::RefreshItems(Sender);
        if (AfterRefresh)
            AfterRefresh();
    }

    // The insert menu's entry the next insert is for (nullptr: the button itself).
    QObject *PendingInsertSender() const { return FPendingInsertSender; }
    void SetPendingInsertSender(QObject *aSender) { FPendingInsertSender = aSender; }
    // An entry of the insert button's menu runs the browse frame's insert as the button does.
    static void InsertItemFromMenu(QToolButton &aInsert);

private:
    QPointer<QObject> FPendingInsertSender;
};
